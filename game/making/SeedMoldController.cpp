/*
 * Brings the mold's seed mold into the scene as soon as the activity starts, then ends the
 * activity when the slide is over. It takes no input, and a missing mold or seed mold stops it
 * before anything moves.
 */
#include "game/making/SeedMoldController.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"
#include "game/making/MakingScene.h"
#include "game/making/MoldController.h"

namespace lather {

namespace {
constexpr float kSlideSeconds = 1.0f;
}

void SeedMoldController::Start() {
    const std::string who = "SeedMoldController on '" + name() + "'";
    MoldController* mold = CurrentMoldOrError(who);
    if (!mold) return;
    SeedMold = mold->SeedMold;
    engine::GameObject* seedMold = SeedMold.Get();
    if (!seedMold) {
        engine::Log::Error("{}: the mold '{}' has no SeedMold", who, mold->name());
        return;
    }
    seedMold->SetActive(true);
    // Off the mold, so that the mold can move without it.
    seedMold->transform().SetParent(transform().parent(), true);
    // Must follow the change of parent: the 0 is a local x, so it is measured in the new parent
    // and not in the mold.
    engine::DOLocalMoveX(seedMold->transform(), 0, kSlideSeconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete([who] {
            if (MoldController* m = CurrentMoldOrError(who)) m->currentActivityEnd();
        });
}

void SeedMoldController::Describe(engine::TypeInfo<SeedMoldController>& type) {
    (void)type;
}

}  // namespace lather
