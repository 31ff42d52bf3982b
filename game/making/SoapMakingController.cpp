/*
 * Turns the player's mold choice into the mold in the scene, then leaves for the cut scene.
 * GenerateMolds closes the choice panel, checks the index, makes the mold and stores the index for
 * later scenes to read. SwitchScene comes last, once the exit panel has finished its animation.
 */
#include "game/making/SoapMakingController.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "game/audio/SoundManager.h"
#include "game/state/StoreKeys.h"

namespace lather {

void SoapMakingController::Awake() {
    // A Ref tests false once its object is destroyed, so a later scene's controller can take the
    // slot, while a second one in the same scene leaves it alone.
    if (!Instance) Instance = this;
}

void SoapMakingController::GenerateMolds(int moldItem) {
    if (engine::GameObject* panel = MoldsSelection.Get()) panel->SetActive(false);
    // The range tests come first so that the slot is read only at a valid index: with three molds
    // 0 to 2 pass, while 3, -1 or an unset slot is logged and nothing is made.
    if (moldItem < 0 || moldItem >= static_cast<int>(Molds.size()) || !Molds[moldItem]) {
        engine::Log::Error("SoapMakingController on '{}': Molds has no mold at {} (it holds {})", name(),
                           moldItem, Molds.size());
        return;
    }
    CurrentMold = engine::Instantiate(*Molds[moldItem]);
    // Stored only after the mold is made, so a rejected index leaves the previous choice in the
    // store.
    Write(keys::kMakingSoap, moldItem);
    if (SoundManager* sound = SoundManager::instance.Get()) sound->PlaySingle(sound->SelectionSound);
}

void SoapMakingController::SwitchScene() {
    engine::SceneManager::LoadScene("SoapMakingCut");
}

void SoapMakingController::Describe(engine::TypeInfo<SoapMakingController>& type) {
    type.field("MainJug", &SoapMakingController::MainJug)
        .field("MainCamera", &SoapMakingController::MainCamera)
        .field("JugLiquid", &SoapMakingController::JugLiquid)
        .field("Molds", &SoapMakingController::Molds)
        .field("LiquidParticles", &SoapMakingController::LiquidParticles)
        .field("MoldsSelection", &SoapMakingController::MoldsSelection)
        .field("transitionPanel", &SoapMakingController::transitionPanel)
        .field("JugRotationIndication", &SoapMakingController::JugRotationIndication)
        .field("CapCloseIndication", &SoapMakingController::CapCloseIndication)
        .field("SeedMoldMoveBackIndication", &SoapMakingController::SeedMoldMoveBackIndication)
        .field("CapOpenIndication", &SoapMakingController::CapOpenIndication)
        .field("SeedDragIndication", &SoapMakingController::SeedDragIndication)
        .method("GenerateMolds", &SoapMakingController::GenerateMolds)
        .method("SwitchScene", &SoapMakingController::SwitchScene);
}

}  // namespace lather
