/*
 * Plays the first pour as a chain of tweens in which each completion callback starts the next
 * step. Start brings the jug in, Update waits for the drag and tilts it, JugEmpties drains it,
 * FillStage runs twice on the mold's liquid, and JugBack returns the jug and ends the activity.
 * Reached is the gate between the automatic entrance and the player's drag. Callbacks hold
 * references, not bare pointers, because the activity can be destroyed while a tween is running.
 */
#include "game/making/MainObjectJugController.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "game/audio/SoundManager.h"
#include "game/audio/VibrationManager.h"
#include "game/making/MakingScene.h"
#include "game/making/MoldController.h"

namespace lather {

namespace {

// The scene's layout puts the jug's pouring place here, beside and above the mold.
constexpr engine::Vector3 kPouringPosition{0.1106f, 0.1878f, 0};
// These numbers are also the blend shape indices on the mold's liquid, so they must match the
// order of the shapes in its mesh.
constexpr int kFirstStage = 0;
constexpr int kSecondStage = 1;

}  // namespace

void MainObjectJugController::Start() {
    JugSceneObjects scene;
    if (!FindJugSceneObjects(scene, "MainObjectJugController on '" + name() + "'")) return;
    Jug = scene.jug;
    MainCamera = scene.camera;
    LiquidMesh = scene.jugLiquid;
    LiquidParticles = scene.liquidParticles;
    JugRotationIndication = scene.jugRotationIndication;
    MoldController* mold = CurrentMoldOrError("MainObjectJugController on '" + name() + "'");
    if (!mold) return;
    if (!Jug) {
        engine::Log::Error("MainObjectJugController on '{}': the scene has no jug", name());
        return;
    }
    // The tint goes on the object's own copy of the material, so other objects that share the
    // material keep their colour.
    TintOwnMaterial(LiquidMesh.Get(), mold->FirstColor, "MainObjectJugController on '" + name() + "'");
    // Must be read before the tween below moves the jug, since JugBack brings the jug home to this
    // position.
    startpos = Jug->transform().localPosition();
    if (engine::SkinnedMeshRenderer* liquid =
            LiquidMesh ? LiquidMesh->GetComponent<engine::SkinnedMeshRenderer>() : nullptr) {
        // For the jug's liquid, weight 0 is full and 100 is empty, the reverse of the mold's
        // liquid, which fills as its weight rises.
        liquid->SetBlendShapeWeight(0, 0);
    }
    engine::Ref<MainObjectJugController> self(this);
    engine::DOLocalMove(Jug->transform(), kPouringPosition, jug::kMoveSeconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete([self] {
            if (MainObjectJugController* jug = self.Get()) {
                SetShown(jug->JugRotationIndication, true);
                // Drags count only from here on; one made while the jug is still coming in is
                // ignored.
                jug->Reached = true;
            }
        });
}

void MainObjectJugController::Update() {
    // A press on the interface must not tilt the jug as well.
    if (engine::IsPointerOverUIObject()) return;
    if (!Reached || !DraggedThisFrame("Mouse X", -1)) return;
    // Cleared before the tilt starts, so that a drag lasting several frames starts one pour and
    // not one per frame.
    Reached = false;
    engine::Ref<MainObjectJugController> self(this);
    engine::DOLocalRotate(Jug->transform(), jug::kTilted, jug::kTiltSeconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete([self] {
            if (MainObjectJugController* jug = self.Get()) jug->JugEmpties();
        });
    // The camera moves out during the half-second tilt and comes back during the next half second,
    // while the jug empties.
    NudgeCamera(MainCamera.Get(), jug::kCameraNudgeX, jug::kTiltSeconds);
    SetShown(JugRotationIndication, false);
    if (VibrationManager* vibration = VibrationManager::instance.Get()) vibration->Vibrate();
}

void MainObjectJugController::JugEmpties() {
    const std::string who = "MainObjectJugController on '" + name() + "'";
    MoldController* mold = CurrentMoldOrError(who);
    if (!mold) return;
    SoundManager* sound = SoundManager::instance.Get();
    if (sound) sound->PlaySeparate(sound->LiquidPour, true);
    // The mold's liquid is shown before its first stage starts to fill, so it is already visible
    // while the jug drains.
    SetShown(mold->FirstBlendShape, true);
    engine::SkinnedMeshRenderer* liquid = LiquidShapes(LiquidMesh.Get(), who);
    if (!liquid) return;
    engine::Ref<MainObjectJugController> self(this);
    LiquidMeshBlendValue = liquid->GetBlendShapeWeight(0);
    FillBlendShape(*liquid, 0, jug::kEmptySeconds, [self](float w) {
        if (MainObjectJugController* jug = self.Get()) jug->LiquidMeshBlendValue = w;
    }).OnComplete([self] {
        MainObjectJugController* jug = self.Get();
        if (!jug) return;
        if (SoundManager* s = SoundManager::instance.Get()) s->StopPlaySeparate();
        // The stream appears only once the jug's own liquid has drained, and it stays on through
        // both fill stages until JugBack hides it.
        SetShown(jug->LiquidParticles, true);
        // The mold is looked up again because this runs half a second later; without it the stream
        // keeps its own colour.
        MoldController* m = MoldController::Instance.Get();
        if (engine::ParticleSystem* stream =
                jug->LiquidParticles ? jug->LiquidParticles->GetComponent<engine::ParticleSystem>()
                                     : nullptr) {
            if (m) stream->SetStartColor(m->FirstColor);
        }
        jug->FillStage(kFirstStage);
    });
}

// The mold's first colour fills blend shape `stage` of the mold's liquid; the second stage follows
// the first, and the jug goes back after the second.
void MainObjectJugController::FillStage(int stage) {
    const std::string who = "MainObjectJugController on '" + name() + "'";
    MoldController* mold = CurrentMoldOrError(who);
    engine::SkinnedMeshRenderer* liquid = mold ? LiquidShapes(mold->FirstBlendShape.Get(), who) : nullptr;
    if (!liquid) return;
    engine::Ref<MainObjectJugController> self(this);
    // The tween starts from the shape's current weight, so this field begins at the same value and
    // then follows each step.
    FirstMeshBlendValue = liquid->GetBlendShapeWeight(stage);
    FillBlendShape(*liquid, stage, jug::kFillSeconds, [self](float w) {
        if (MainObjectJugController* jug = self.Get()) jug->FirstMeshBlendValue = w;
    }).OnComplete([self, stage] {
        MainObjectJugController* jug = self.Get();
        if (!jug) return;
        if (stage == kFirstStage)
            jug->FillStage(kSecondStage);
        else
            jug->JugBack();
    });
}

void MainObjectJugController::JugBack() {
    SetShown(LiquidParticles, false);
    engine::GameObject* jugObject = Jug.Get();
    if (!jugObject) return;
    // These callbacks capture copies and not this component, so the jug still gets home and the
    // mold still moves on if this activity is gone by then.
    engine::Ref<engine::GameObject> jug(jugObject);
    const engine::Vector3 home = startpos;
    const std::string who = "MainObjectJugController on '" + name() + "'";
    engine::DOLocalRotate(jugObject->transform(), jug::kUpright, jug::kTiltSeconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete([jug, home, who] {
            engine::GameObject* j = jug.Get();
            if (!j) return;
            engine::DOLocalMove(j->transform(), home, jug::kMoveSeconds)
                .SetEase(engine::Ease::Linear)
                .OnComplete([who] {
                    // From the drag to this point takes about 6.5 seconds: 0.5 to tilt, 0.5 to
                    // empty, two fills of 2, 0.5 to straighten and 1 to move back. The call
                    // destroys this activity, so it comes last.
                    if (MoldController* mold = CurrentMoldOrError(who)) mold->currentActivityEnd();
                });
        });
}

void MainObjectJugController::Describe(engine::TypeInfo<MainObjectJugController>& type) {
    type.field("LiquidParticles", &MainObjectJugController::LiquidParticles);
}

}  // namespace lather
