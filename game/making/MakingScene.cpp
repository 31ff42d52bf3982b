/*
 * Helpers shared by the activities of the making scenes: they find the scene's objects, the mold
 * and the components on them, and build the common tweens. The lookups log an error under the
 * caller's name and return null or false, so a caller can simply leave. SetShown and NudgeCamera
 * pass over a missing object in silence. FillBlendShape hands its tween back so that the caller
 * can chain the next step on its end.
 */
#include "game/making/MakingScene.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "game/making/MoldController.h"
#include "game/making/SoapFillingController.h"
#include "game/making/SoapMakingController.h"

namespace lather {

// On failure `out` is left untouched. A scene with the right name whose controller is not
// registered fails in the same way as an unknown scene.
bool FindJugSceneObjects(JugSceneObjects& out, const std::string& who) {
    const std::string& scene = engine::SceneManager::GetActiveScene().name;
    if (scene == "SoapMaking") {
        if (SoapMakingController* c = SoapMakingController::Instance.Get()) {
            // The values are matched to the struct's fields by position, and all five have the
            // same type, so a swapped pair would still compile.
            out = {c->MainJug, c->MainCamera, c->JugLiquid, c->LiquidParticles, c->JugRotationIndication};
            return true;
        }
    } else if (scene == "SoapFilling") {
        if (SoapFillingController* c = SoapFillingController::Instance.Get()) {
            out = {c->MainJug, c->MainCamera, c->JugLiquid, c->LiquidParticles, c->JugRotationIndication};
            return true;
        }
    }
    engine::Log::Error("{}: scene '{}' has no soap making or filling controller to pour in", who, scene);
    return false;
}

MoldController* CurrentMoldOrError(const std::string& who) {
    MoldController* mold = MoldController::Instance.Get();
    if (!mold) engine::Log::Error("{}: there is no mold", who);
    return mold;
}

engine::Animator* SeedMoldAnimator(const MoldController& mold, const std::string& who) {
    engine::GameObject* seedMold = mold.SeedMold.Get();
    auto* animator = seedMold ? seedMold->GetComponent<engine::Animator>() : nullptr;
    if (!animator) engine::Log::Error("{}: the seed mold of '{}' has no animator", who, mold.name());
    return animator;
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

// An unset object and one without a skinned mesh renderer both give null, and only the name in the
// error tells them apart.
engine::SkinnedMeshRenderer* LiquidShapes(engine::GameObject* liquid, const std::string& who) {
    engine::SkinnedMeshRenderer* shapes =
        liquid ? liquid->GetComponent<engine::SkinnedMeshRenderer>() : nullptr;
    if (!shapes) {
        engine::Log::Error("{}: the liquid '{}' has no blend shapes to fill", who,
                           liquid ? liquid->name() : "(not set)");
    }
    return shapes;
}

engine::Tween FillBlendShape(engine::SkinnedMeshRenderer& liquid, int shape, float seconds,
                             std::function<void(float)> progress) {
    // The tween outlives this call, so it keeps a reference it can test on each step rather than
    // the C++ reference passed in.
    engine::Ref<engine::SkinnedMeshRenderer> target(&liquid);
    // The start is read once, here. From 40 over two seconds the weight is 70 after one second: a
    // partly filled shape takes the same time and rises more slowly.
    const float from = liquid.GetBlendShapeWeight(shape);
    return engine::DOValue(
               from, 100.0f, seconds,
               [target, shape, progress = std::move(progress)](float weight) {
                   // The caller hears of the weight before the mesh gets it, and even when the
                   // renderer is already gone.
                   if (progress) progress(weight);
                   if (engine::SkinnedMeshRenderer* r = target.Get()) r->SetBlendShapeWeight(shape, weight);
               },
               &liquid.gameObject())
        .SetEase(engine::Ease::Linear);
}

void TintOwnMaterial(engine::GameObject* object, const engine::Color& color, const std::string& who) {
    auto* renderer = object ? object->GetComponent<engine::Renderer>() : nullptr;
    if (!renderer || !renderer->material()) {
        engine::Log::Error("{}: '{}' has no material to colour", who, object ? object->name() : "(not set)");
        return;
    }
    renderer->material()->SetColor("_Color", color);
}

void NudgeCamera(engine::GameObject* camera, float offset, float seconds) {
    if (!camera) return;
    engine::Ref<engine::GameObject> ref(camera);
    // `offset` is a target and not a distance: with -0.042 the local x goes to -0.042 and then to
    // 0, wherever it began. The way back starts only when the way out has ended, so the whole
    // takes twice `seconds`.
    engine::DOLocalMoveX(camera->transform(), offset, seconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete([ref, seconds] {
            if (engine::GameObject* c = ref.Get())
                engine::DOLocalMoveX(c->transform(), 0, seconds).SetEase(engine::Ease::Linear);
        });
}

bool DraggedThisFrame(const char* axis, int sign) {
    if (!engine::Input::GetMouseButton(0)) return false;
    const float moved = engine::Input::GetAxis(axis);
    // With sign -1 a movement of -0.2 counts and 0.2 does not; with +1 it is the other way round.
    return sign < 0 ? moved < 0 : moved > 0;
}

}  // namespace lather
