/*
 * Opens the seed mold and lets the player press the seeds in. Start moves the camera close, and
 * its arrival sets cameraReached, which lets Update take the swipe that opens the cap. When the
 * cap is open CameraBack returns to the usual view and starts the "SeedToMold" clip. From then on
 * the mold's _SeedtomoldMove decides whether Update drives the speed of that clip from the drag.
 */
#include "game/making/SeedMoveIntoMold.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "game/audio/SoundManager.h"
#include "game/making/MakingScene.h"
#include "game/making/MoldController.h"
#include "game/making/SoapMakingController.h"

namespace lather {

namespace {

// Camera places of the "SoapMaking" layout: close over the seed mold, and the usual view.
constexpr engine::Vector3 kCloseUp{0, 0.391f, -0.023f};
constexpr engine::Vector3 kOverview{0, 0.614f, -0.454f};
constexpr float kCameraSeconds = 1.0f;
constexpr float kCapSeconds = 1.0f;

}  // namespace

void SeedMoveIntoMold::Start() {
    SoapMakingController* scene = SoapMakingController::Instance.Get();
    engine::GameObject* camera = scene ? scene->MainCamera.Get() : nullptr;
    if (!camera) {
        engine::Log::Error("SeedMoveIntoMold on '{}': there is no SoapMakingController with a MainCamera",
                           name());
        return;
    }
    engine::Ref<SeedMoveIntoMold> self(this);
    engine::DOLocalMove(camera->transform(), kCloseUp, kCameraSeconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete([self] {
            if (SoapMakingController* s = SoapMakingController::Instance.Get())
                SetShown(s->CapOpenIndication, true);
            // Set on arrival, so a swipe made while the camera is still moving does not open the
            // cap.
            if (SeedMoveIntoMold* activity = self.Get()) activity->cameraReached = true;
        });
}

void SeedMoveIntoMold::Update() {
    SoapMakingController* scene = SoapMakingController::Instance.Get();
    MoldController* mold = MoldController::Instance.Get();
    if (!scene || !mold) return;

    if (cameraReached && DraggedThisFrame("Mouse Y", +1)) {
        SetShown(scene->CapOpenIndication, false);
        if (SoundManager* sound = SoundManager::instance.Get()) sound->PlaySingle(sound->CapOpen);
        if (engine::GameObject* cap = mold->Cap.Get()) {
            engine::Ref<SeedMoveIntoMold> self(this);
            // Keeps the cap's y and takes x and z to 0: a closed rotation of (90, 30, 0) opens to
            // (0, 30, 0).
            const engine::Vector3 open{0, mold->SeedMoldCapRotateValue.y, 0};
            engine::DOLocalRotate(cap->transform(), open, kCapSeconds)
                .SetEase(engine::Ease::Linear)
                .OnComplete([self] {
                    // The camera leaves only when the cap is fully open, so the player sees it
                    // open from close by.
                    if (SeedMoveIntoMold* activity = self.Get()) activity->CameraBack();
                });
        } else {
            engine::Log::Error("SeedMoveIntoMold on '{}': the mold '{}' has no Cap", name(), mold->name());
        }
        // Cleared with or without a Cap, so the sound, the tween and the error each come at most
        // once per arrival of the camera.
        cameraReached = false;
    }

    // Checked every frame and only read here: while it is off the clip runs at its own speed and
    // drags have no effect on it.
    if (mold->_SeedtomoldMove) {
        engine::Animator* animator =
            mold->SeedMold ? mold->SeedMold->GetComponent<engine::Animator>() : nullptr;
        if (!animator) return;
        if (engine::Input::GetMouseButton(0)) {
            // A downward drag plays the clip at normal speed. Holding still or moving up freezes
            // it, so the seeds never travel backwards.
            if (engine::Input::GetAxis("Mouse Y") < 0) {
                animator->SetSpeed(1);
                SetShown(scene->SeedDragIndication, false);
            } else {
                animator->SetSpeed(0);
            }
        }
        // Needed besides the branch above, which no longer runs once the finger is up; without it
        // the clip would go on at its last speed.
        if (engine::Input::GetMouseButtonUp(0)) {
            animator->SetSpeed(0);
            // The seeds are not in yet: the hint comes back rather than leaving a still scene behind.
            SetShown(scene->SeedDragIndication, true);
        }
    }
}

void SeedMoveIntoMold::CameraBack() {
    SoapMakingController* scene = SoapMakingController::Instance.Get();
    engine::GameObject* camera = scene ? scene->MainCamera.Get() : nullptr;
    if (!camera) return;
    // The hint and the clip wait for the end of this move, so the pressing is seen from the usual
    // view.
    engine::DOLocalMove(camera->transform(), kOverview, kCameraSeconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete([] {
            // Nothing is captured: the scene and the mold are looked up when the camera arrives,
            // and if either is gone no clip starts.
            SoapMakingController* s = SoapMakingController::Instance.Get();
            MoldController* mold = MoldController::Instance.Get();
            if (!s || !mold) return;
            SetShown(s->SeedDragIndication, true);
            if (engine::Animator* animator = SeedMoldAnimator(*mold, "SeedMoveIntoMold")) {
                // Enabled before Play, so the clip has a running Animator to play on.
                animator->SetEnabled(true);
                animator->Play("SeedToMold");
            }
        });
}

void SeedMoveIntoMold::Describe(engine::TypeInfo<SeedMoveIntoMold>& type) {
    (void)type;
}

}  // namespace lather
