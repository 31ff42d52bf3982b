/*
 * Turns animation events into actions on the mold and the scene controllers. Each handler looks up
 * its target at the moment it needs it, and without one logs an error and goes no further. The two
 * seed events work as a pair around the player's drag, and the two scene exits both end in
 * PlayTransitionPanel, one directly and one after a wait in a coroutine.
 */
#include "game/making/AnimatorEvents.h"

#include <chrono>

#include "engine/anim/Animator.h"
#include "engine/anim/TweenAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"
#include "game/audio/SoundManager.h"
#include "game/making/MakingScene.h"
#include "game/making/MoldController.h"
#include "game/making/PeelingSoapController.h"
#include "game/making/SoapFillingController.h"
#include "game/making/SoapMakingController.h"

namespace lather {

namespace {

constexpr float kCapSeconds = 1.0f;
// Off the left of the filling scene's view.
constexpr float kMoldAwayX = -2.0f;
constexpr float kMoldAwaySeconds = 0.5f;

}  // namespace

// The name in owner serves only the error text. A panel without a tween animation is still shown,
// but then nothing is started on it.
void PlayTransitionPanel(engine::GameObject* panel, const char* owner) {
    if (!panel) {
        engine::Log::Error("AnimatorEvents: the {} has no transitionPanel", owner);
        return;
    }
    panel->SetActive(true);
    if (auto* animation = panel->GetComponent<engine::TweenAnimation>())
        animation->DORestart();
    else
        engine::Log::Error("AnimatorEvents: the transition panel '{}' has no tween animation", panel->name());
}

// Freezes the clip through its speed and leaves the animator enabled, so AnimSpeed can resume it
// from there. The flag is raised even when the seed mold has no animator.
void AnimatorEvents::AnimSpeedZero() {
    MoldController* mold = CurrentMoldOrError("AnimatorEvents.AnimSpeedZero");
    if (!mold) return;
    if (engine::Animator* animator = SeedMoldAnimator(*mold, "AnimatorEvents")) animator->SetSpeed(0);
    mold->_SeedtomoldMove = true;
}

void AnimatorEvents::AnimSpeed() {
    MoldController* mold = CurrentMoldOrError("AnimatorEvents.AnimSpeed");
    if (!mold) return;
    // The cap is optional: without one the clip still resumes. With one, its one-second turn and
    // the clip run side by side, as nothing here waits for the tween.
    if (engine::GameObject* cap = mold->Cap.Get()) {
        engine::DOLocalRotate(cap->transform(), mold->SeedMoldCapRotateValue, kCapSeconds)
            .SetEase(engine::Ease::Linear);
    }
    if (engine::Animator* animator = SeedMoldAnimator(*mold, "AnimatorEvents")) animator->SetSpeed(1);
    mold->_SeedtomoldMove = false;
}

void AnimatorEvents::JoinMeshActivation() {
    // This destroys the mold's running activity and creates the next one, so nothing here should
    // rely on the old activity afterwards.
    if (MoldController* mold = CurrentMoldOrError("AnimatorEvents.JoinMeshActivation"))
        mold->currentActivityEnd();
}

void AnimatorEvents::SwitchSceneToMakingCutScene() {
    StartCoroutine(ShowMakingTransition());
}

engine::Routine AnimatorEvents::ShowMakingTransition() {
    using namespace std::chrono_literals;
    // The controller is looked up after the wait, not before it, so a scene that went away during
    // that second is noticed.
    co_await engine::Delay{1000ms};
    SoapMakingController* scene = SoapMakingController::Instance.Get();
    if (!scene) {
        engine::Log::Error("AnimatorEvents.SwitchSceneToMakingCutScene: there is no SoapMakingController");
        co_return;
    }
    PlayTransitionPanel(scene->transitionPanel.Get(), "SoapMakingController");
}

void AnimatorEvents::SceneTransition() {
    SoapFillingController* scene = SoapFillingController::Instance.Get();
    if (!scene) {
        engine::Log::Error("AnimatorEvents.SceneTransition: there is no SoapFillingController");
        return;
    }
    PlayTransitionPanel(scene->transitionPanel.Get(), "SoapFillingController");
}

// Only the local x changes, over half a second. The joined soap stays behind because
// FilledJoinMeshController has already taken it out of the mold.
void AnimatorEvents::MoveCurrentMoldAway() {
    SoapFillingController* scene = SoapFillingController::Instance.Get();
    engine::GameObject* mold = scene ? scene->currentMold.Get() : nullptr;
    if (!mold) {
        engine::Log::Error("AnimatorEvents.MoveCurrentMoldAway: there is no filling mold to move");
        return;
    }
    engine::DOLocalMoveX(mold->transform(), kMoldAwayX, kMoldAwaySeconds).SetEase(engine::Ease::Linear);
}

void AnimatorEvents::Peelcomplete() {
    // The sound stops first, because MoveToNext starts the soap's next step. A missing
    // SoundManager is passed over silently; a missing soap controller is an error.
    if (SoundManager* sound = SoundManager::instance.Get()) sound->StopPlaySingle();
    if (PeelingSoapController* soap = PeelingSoapController::Instance.Get())
        soap->MoveToNext();
    else
        engine::Log::Error("AnimatorEvents on '{}': Peelcomplete, but there is no PeelingSoapController",
                           name());
}

// Clips find these handlers by the strings below, so a changed string also needs a change in the
// clips that use it.
void AnimatorEvents::Describe(engine::TypeInfo<AnimatorEvents>& type) {
    type.method("AnimSpeedZero", &AnimatorEvents::AnimSpeedZero)
        .method("AnimSpeed", &AnimatorEvents::AnimSpeed)
        .method("JoinMeshActivation", &AnimatorEvents::JoinMeshActivation)
        .method("SwitchSceneToMakingCutScene", &AnimatorEvents::SwitchSceneToMakingCutScene)
        .method("SceneTransition", &AnimatorEvents::SceneTransition)
        .method("MoveCurrentMoldAway", &AnimatorEvents::MoveCurrentMoldAway)
        .method("Peelcomplete", &AnimatorEvents::Peelcomplete);
}

}  // namespace lather
