/*
 * Ends the making scene in a single coroutine: after a second's wait it hides the mold's liquids,
 * shows the finished soap, and starts the soap's clip and the camera's slide together. It does not
 * call currentActivityEnd, since the way out is the clip's own event and not another activity.
 */
#include "game/making/JoinMeshController.h"

#include <chrono>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"
#include "game/making/MakingScene.h"
#include "game/making/MoldController.h"
#include "game/making/SoapMakingController.h"

namespace lather {

namespace {
// Where the camera looks at the joined soap on its way to cutting, in the scene's layout.
constexpr float kCameraFollowX = 0.51f;
constexpr float kCameraSeconds = 1.0f;
}  // namespace

void JoinMeshController::Start() {
    StartCoroutine(Join());
}

engine::Routine JoinMeshController::Join() {
    using namespace std::chrono_literals;
    // The mold is looked up only after this wait, so the liquids stay visible for the first
    // second.
    co_await engine::Delay{1000ms};
    const std::string who = "JoinMeshController on '" + name() + "'";
    MoldController* mold = CurrentMoldOrError(who);
    if (!mold) co_return;
    SetShown(mold->FirstBlendShape, false);
    SetShown(mold->SeedmoldLiquid, false);
    SetShown(mold->SeedmoldLiquid2, false);
    engine::GameObject* joined = mold->FinalMesh.Get();
    if (!joined) {
        engine::Log::Error("{}: the mold '{}' has no FinalMesh", who, mold->name());
        co_return;
    }
    joined->SetActive(true);
    if (auto* animator = joined->GetComponent<engine::Animator>()) {
        animator->SetEnabled(true);
        animator->Play("JoinMeshMoveToCutting");
    } else {
        // Without an animator the soap is still shown and the camera still slides, but no clip
        // runs to send the event that leaves the scene.
        engine::Log::Error("{}: the FinalMesh '{}' has no animator", who, joined->name());
    }
    SoapMakingController* scene = SoapMakingController::Instance.Get();
    // A missing scene controller or camera is passed over without an error; only the slide is
    // lost.
    if (engine::GameObject* camera = scene ? scene->MainCamera.Get() : nullptr) {
        engine::DOLocalMoveX(camera->transform(), kCameraFollowX, kCameraSeconds)
            .SetEase(engine::Ease::Linear);
    }
}

void JoinMeshController::Describe(engine::TypeInfo<JoinMeshController>& type) {
    (void)type;
}

}  // namespace lather
