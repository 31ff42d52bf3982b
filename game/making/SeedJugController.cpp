/*
 * Runs the seed pour as a chain of tweens, with Update as the one place that reads the player's
 * drags. ReachedSecond, capdown and seedMoveBack each open one gesture; the gesture clears its
 * flag and starts a tween whose end leads to the next step. A pour passes through JugEmpties,
 * FillCavity and JugBack, and JugBack either sets up another pour or goes on to CapHint. The
 * mold's FirstMeshAvailable and secondMeshAvailable choose the cavity and decide whether another
 * pour follows. MainMoldBack closes the chain by ending the mold's activity.
 */
#include "game/making/SeedJugController.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "game/audio/SoundManager.h"
#include "game/making/MakingScene.h"
#include "game/making/MoldController.h"
#include "game/making/SoapMakingController.h"

namespace lather {

namespace {

constexpr float kCapSeconds = 1.0f;
constexpr float kSendBackSeconds = 1.0f;

SoapMakingController* Scene() {
    return SoapMakingController::Instance.Get();
}

// Takes a pointer to member, so the clip is read only once a SoundManager is known to exist;
// without one nothing plays.
void PlaySingle(engine::AudioClipPtr SoundManager::*clip) {
    if (SoundManager* sound = SoundManager::instance.Get()) sound->PlaySingle(sound->*clip);
}

}  // namespace

void SeedJugController::Start() {
    const std::string who = "SeedJugController on '" + name() + "'";
    SoapMakingController* scene = Scene();
    if (!scene) {
        engine::Log::Error("{}: there is no SoapMakingController", who);
        return;
    }
    Jug = scene->MainJug;
    MainCamera = scene->MainCamera;
    LiquidMesh = scene->JugLiquid;
    MoldController* mold = CurrentMoldOrError(who);
    if (!mold) return;
    if (!Jug) {
        engine::Log::Error("{}: the scene has no jug", who);
        return;
    }
    TintOwnMaterial(LiquidMesh.Get(), mold->SecondColor, who);
    // Read before the tween below moves the jug: CapHint sends the jug back to this place.
    startpos = Jug->transform().localPosition();
    // The callbacks hold a Ref and check it when they run, since a tween may end after this
    // component is gone.
    engine::Ref<SeedJugController> self(this);
    engine::DOLocalMove(Jug->transform(), mold->Seed1JugPos, jug::kMoveSeconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete([self] {
            if (SoapMakingController* s = Scene()) SetShown(s->JugRotationIndication, true);
            if (SeedJugController* jug = self.Get()) jug->ReachedSecond = true;
        });
}

void SeedJugController::Update() {
    if (engine::IsPointerOverUIObject()) return;
    SoapMakingController* scene = Scene();
    MoldController* mold = MoldController::Instance.Get();
    if (!scene || !mold) return;
    engine::Ref<SeedJugController> self(this);

    // ReachedSecond turns true only at the end of a jug move, in Start or JugBack, so a drag made
    // while the jug is still travelling does not tilt it.
    if (ReachedSecond && DraggedThisFrame("Mouse X", -1)) {
        SetShown(scene->JugRotationIndication, false);
        // Cleared at once, or the next frame of the same drag would start a second tilt.
        ReachedSecond = false;
        engine::DOLocalRotate(Jug->transform(), jug::kTilted, jug::kTiltSeconds)
            .SetEase(engine::Ease::Linear)
            .OnComplete([self] {
                // Pouring waits for the full tilt.
                if (SeedJugController* jug = self.Get()) jug->JugEmpties();
            });
        NudgeCamera(MainCamera.Get(), jug::kCameraNudgeX, jug::kTiltSeconds);
    }
    // CapHint sets capdown after the last pour, so the cap cannot be closed between two pours.
    if (capdown && DraggedThisFrame("Mouse Y", -1)) {
        SetShown(scene->CapCloseIndication, false);
        PlaySingle(&SoundManager::CapClose);
        if (engine::GameObject* cap = mold->Cap.Get()) {
            engine::DOLocalRotate(cap->transform(), mold->SeedMoldCapRotateValue, kCapSeconds)
                .SetEase(engine::Ease::Linear)
                .OnComplete([self] {
                    if (SoapMakingController* s = Scene()) SetShown(s->SeedMoldMoveBackIndication, true);
                    // The swipe up is accepted only when the cap has finished closing, so the seed
                    // mold does not leave with its cap still turning.
                    if (SeedJugController* jug = self.Get()) jug->seedMoveBack = true;
                });
        } else {
            engine::Log::Error("SeedJugController on '{}': the mold '{}' has no Cap", name(), mold->name());
        }
        // Cleared with or without a Cap, so one swipe gives one sound and either one tween or one
        // logged error.
        capdown = false;
    }
    if (seedMoveBack && DraggedThisFrame("Mouse Y", +1)) {
        SetShown(scene->SeedMoldMoveBackIndication, false);
        PlaySingle(&SoundManager::SeedMoldGoBackWoosh);
        if (engine::GameObject* seedMold = mold->SeedMold.Get()) {
            // OutBack runs a little past SeedMoldSendBackValue and then settles on it.
            engine::DOLocalMoveZ(seedMold->transform(), mold->SeedMoldSendBackValue, kSendBackSeconds)
                .SetEase(engine::Ease::OutBack)
                .OnComplete([self] {
                    if (SeedJugController* jug = self.Get()) jug->MainMoldBack();
                });
        } else {
            engine::Log::Error("SeedJugController on '{}': the mold '{}' has no SeedMold", name(),
                               mold->name());
        }
        seedMoveBack = false;
    }
}

// Runs the jug's blend shape 0 over kEmptySeconds, then shows the stream and starts on a cavity.
// The mold and the scene are looked up again at the end because either may have changed while the
// tween ran.
void SeedJugController::JugEmpties() {
    const std::string who = "SeedJugController on '" + name() + "'";
    engine::SkinnedMeshRenderer* liquid = LiquidShapes(LiquidMesh.Get(), who);
    if (!liquid) return;
    engine::Ref<SeedJugController> self(this);
    // Starts from the weight the mesh really has; the tween's step callback keeps the field in
    // line with it afterwards.
    LiquidMeshBlendValue = liquid->GetBlendShapeWeight(0);
    FillBlendShape(*liquid, 0, jug::kEmptySeconds, [self](float w) {
        if (SeedJugController* jug = self.Get()) jug->LiquidMeshBlendValue = w;
    }).OnComplete([self, who] {
        SeedJugController* jug = self.Get();
        if (!jug) return;
        // Ends the pouring sound that the last line of this method starts.
        if (SoundManager* s = SoundManager::instance.Get()) s->StopPlaySeparate();
        MoldController* mold = CurrentMoldOrError(who);
        SoapMakingController* scene = Scene();
        if (!mold || !scene) return;
        SetShown(scene->LiquidParticles, true);
        if (auto* stream = scene->LiquidParticles
                               ? scene->LiquidParticles->GetComponent<engine::ParticleSystem>()
                               : nullptr) {
            // The stream takes the same colour that Start gave the liquid in the jug.
            stream->SetStartColor(mold->SecondColor);
        }
        // With both flags on, the first pour fills SeedmoldLiquid2; JugBack then switches
        // secondMeshAvailable off, so the next pour fills SeedmoldLiquid. With FirstMeshAvailable
        // alone there is a single pour, into SeedmoldLiquid.
        if (mold->secondMeshAvailable && mold->FirstMeshAvailable) {
            jug->FillCavity(mold->SeedmoldLiquid2.Get());
        } else if (mold->FirstMeshAvailable) {
            jug->FillCavity(mold->SeedmoldLiquid.Get());
        } else {
            engine::Log::Error("{}: the mold '{}' has no seed cavity to fill (FirstMeshAvailable is off)",
                               who, mold->name());
        }
    });
    if (SoundManager* sound = SoundManager::instance.Get()) sound->PlaySeparate(sound->LiquidPour, true);
}

// Fills the given cavity through its blend shape 0 and calls JugBack when it is full. If
// LiquidShapes finds no mesh to fill, the chain stops here.
void SeedJugController::FillCavity(engine::GameObject* cavityLiquid) {
    engine::SkinnedMeshRenderer* liquid = LiquidShapes(cavityLiquid, "SeedJugController on '" + name() + "'");
    if (!liquid) return;
    engine::Ref<SeedJugController> self(this);
    SeedMeshBlendValue = liquid->GetBlendShapeWeight(0);
    FillBlendShape(*liquid, 0, jug::kFillSeconds, [self](float w) {
        if (SeedJugController* jug = self.Get()) jug->SeedMeshBlendValue = w;
    }).OnComplete([self] {
        if (SeedJugController* jug = self.Get()) jug->JugBack();
    });
}

void SeedJugController::JugBack() {
    MoldController* mold = MoldController::Instance.Get();
    SoapMakingController* scene = Scene();
    if (!mold || !scene || !Jug) return;
    engine::Ref<SeedJugController> self(this);
    // Has to test the flags in the same order as JugEmpties, because they still describe the
    // cavity that has just been filled.
    if (mold->secondMeshAvailable && mold->FirstMeshAvailable) {
        SetShown(scene->LiquidParticles, false);
        engine::DOLocalRotate(Jug->transform(), jug::kUpright, jug::kTiltSeconds)
            .SetEase(engine::Ease::Linear);
        // Runs alongside the turn upright; the next drag is accepted when the move ends.
        engine::DOLocalMove(Jug->transform(), mold->Seed2JugPos, jug::kMoveSeconds)
            .SetEase(engine::Ease::Linear)
            .OnComplete([self] {
                if (SoapMakingController* s = Scene()) SetShown(s->JugRotationIndication, true);
                if (SeedJugController* jug = self.Get()) jug->ReachedSecond = true;
            });
        // Uses up the second cavity: the next JugBack takes the other branch and goes on to the
        // cap. FirstMeshAvailable stays on because that pour still needs it.
        mold->secondMeshAvailable = false;
    } else if (mold->FirstMeshAvailable) {
        SetShown(scene->LiquidParticles, false);
        engine::DOLocalRotate(Jug->transform(), jug::kUpright, jug::kTiltSeconds)
            .SetEase(engine::Ease::Linear)
            .OnComplete([self] {
                if (SeedJugController* jug = self.Get()) jug->CapHint();
            });
    }
}

void SeedJugController::CapHint() {
    if (SoapMakingController* scene = Scene()) SetShown(scene->CapCloseIndication, true);
    // Set before the jug starts back, so the player can close the cap while the jug is still
    // leaving.
    capdown = true;
    if (Jug) engine::DOLocalMove(Jug->transform(), startpos, jug::kMoveSeconds).SetEase(engine::Ease::Linear);
}

void SeedJugController::MainMoldBack() {
    const std::string who = "SeedJugController on '" + name() + "'";
    SoapMakingController* scene = Scene();
    engine::GameObject* mainMold = scene ? scene->CurrentMold.Get() : nullptr;
    if (!mainMold) {
        engine::Log::Error("{}: there is no main mold to bring back", who);
        return;
    }
    // The main mold's resting place is local x 0. The next activity must not start before it is
    // there, so the handover sits in the callback.
    engine::DOLocalMoveX(mainMold->transform(), 0, jug::kMoveSeconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete([who] {
            // Captures only the text for the log, so the handover does not depend on this
            // component still being there.
            if (MoldController* mold = CurrentMoldOrError(who)) mold->currentActivityEnd();
        });
}

void SeedJugController::Describe(engine::TypeInfo<SeedJugController>& type) {
    type.field("capdown", &SeedJugController::capdown)
        .field("seedMoveBack", &SeedJugController::seedMoveBack);
}

}  // namespace lather
