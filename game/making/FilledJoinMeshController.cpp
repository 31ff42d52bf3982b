/*
 * Swaps the poured liquid for the mold's finished soap and detaches that soap in one pass of
 * Start, then leaves a coroutine to play its clip. JoinedMesh carries the soap from one to the
 * other. The clip comes last because its events move the mold away, by which time the soap must no
 * longer hang under it.
 */
#include "game/making/FilledJoinMeshController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/making/MakingScene.h"
#include "game/making/MoldController.h"
#include "game/making/SoapFillingController.h"

namespace lather {

namespace {
constexpr float kClipDelaySeconds = 3.0f;
}

void FilledJoinMeshController::Start() {
    const std::string who = "FilledJoinMeshController on '" + name() + "'";
    MoldController* mold = CurrentMoldOrError(who);
    if (!mold) return;
    JoinedMesh = mold->FinalMesh;
    SetShown(mold->FirstBlendShape, false);
    engine::GameObject* joined = JoinedMesh.Get();
    if (!joined) {
        engine::Log::Error("{}: the mold '{}' has no FinalMesh", who, mold->name());
        return;
    }
    joined->SetActive(true);
    SoapFillingController* scene = SoapFillingController::Instance.Get();
    // The item goes under the soap before the soap changes parent, so both leave the mold
    // together. A missing item is logged, and the soap goes on without it.
    if (engine::GameObject* item = scene ? scene->currentItem.Get() : nullptr) {
        item->transform().SetParent(&joined->transform(), true);
    } else {
        engine::Log::Error("{}: there is no item to set into the soap", who);
    }
    // From here the joined soap stays where it is when the mold moves away.
    joined->transform().SetParent(transform().parent(), true);
    StartCoroutine(PlayJoinedClip());
}

engine::Routine FilledJoinMeshController::PlayJoinedClip() {
    co_await engine::WaitSeconds{kClipDelaySeconds};
    engine::GameObject* joined = JoinedMesh.Get();
    // The soap is checked again because it may have gone during the three-second wait.
    if (!joined) co_return;
    if (auto* animator = joined->GetComponent<engine::Animator>()) {
        animator->SetEnabled(true);
        animator->Play("FilledJoinedMesh");
    } else {
        engine::Log::Error("FilledJoinMeshController on '{}': the joined soap '{}' has no animator", name(),
                           joined->name());
    }
}

void FilledJoinMeshController::Describe(engine::TypeInfo<FilledJoinMeshController>& type) {
    (void)type;
}

}  // namespace lather
