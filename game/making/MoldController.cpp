/*
 * Steps the mold through its list of activities, with one activity object alive at a time. An
 * activity reports that it is done by calling currentActivityEnd, which destroys it and creates
 * the next entry of Controllers, so the order of that list is the order of play.
 */
#include "game/making/MoldController.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"

namespace lather {

void MoldController::Awake() {
    // The first mold to wake stays registered; a later one is left in place but does not take
    // over.
    if (!Instance) Instance = this;
}

void MoldController::Start() {
    // The first call has no activity to destroy and simply creates one. With StartDefault off,
    // nothing runs until something else makes that call.
    if (StartDefault) currentActivityEnd();
}

void MoldController::currentActivityEnd() {
    engine::Log::Debug("Activity End");
    if (engine::GameObject* finished = currentactivity.Get()) {
        engine::Destroy(finished);
        currentactivity = nullptr;
    }
    // At the end of the list, or at an empty entry, the old activity is already gone and the index
    // stays put, so a repeated call logs the same error.
    if (currentActivitynum < 0 || currentActivitynum >= static_cast<int>(Controllers.size()) ||
        !Controllers[currentActivitynum]) {
        engine::Log::Error("MoldController on '{}': Controllers has no activity at {} (it holds {})", name(),
                           currentActivitynum, Controllers.size());
        return;
    }
    currentactivity = engine::Instantiate(*Controllers[currentActivitynum]);
    // The index names the next activity, not the running one: with three entries and a start at 0,
    // the third call leaves it at 3 and a fourth finds nothing.
    currentActivitynum = currentActivitynum + 1;
}

void MoldController::Describe(engine::TypeInfo<MoldController>& type) {
    type.field("FirstColor", &MoldController::FirstColor)
        .field("SecondColor", &MoldController::SecondColor)
        .field("FirstBlendShape", &MoldController::FirstBlendShape)
        .field("SeedMold", &MoldController::SeedMold)
        .field("SeedmoldLiquid", &MoldController::SeedmoldLiquid)
        .field("SeedmoldLiquid2", &MoldController::SeedmoldLiquid2)
        .field("Cap", &MoldController::Cap)
        .field("SeedMoldSendBackValue", &MoldController::SeedMoldSendBackValue)
        .field("SeedMoldCapRotateValue", &MoldController::SeedMoldCapRotateValue)
        .field("FinalMesh", &MoldController::FinalMesh)
        .field("Controllers", &MoldController::Controllers)
        .field("currentActivitynum", &MoldController::currentActivitynum)
        .field("secondMeshAvailable", &MoldController::secondMeshAvailable)
        .field("FirstMeshAvailable", &MoldController::FirstMeshAvailable)
        .field("StartDefault", &MoldController::StartDefault)
        .field("ItemPosValue", &MoldController::ItemPosValue)
        .field("ItemRotValue", &MoldController::ItemRotValue)
        .field("_SeedtomoldMove", &MoldController::_SeedtomoldMove)
        .field("Seed1JugPos", &MoldController::Seed1JugPos)
        .field("Seed2JugPos", &MoldController::Seed2JugPos)
        .method("currentActivityEnd", &MoldController::currentActivityEnd);
}

}  // namespace lather
