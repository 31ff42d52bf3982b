/*
 * Takes the player's two choices, a mold and then an item, and sets the mold's activities going.
 * MoldGeneration spawns the mold, and the end of its slide opens the item panel. ItemGeneration
 * hangs the chosen item on that mold and raises ItemMoveDown, which makes Update wait for a
 * downward drag. When the item has dropped, control passes to the MoldController through
 * currentActivityEnd.
 */
#include "game/making/SoapFillingController.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "game/audio/SoundManager.h"
#include "game/making/MakingScene.h"
#include "game/making/MoldController.h"
#include "game/state/StoreKeys.h"

namespace lather {

namespace {

constexpr float kMoldSlideSeconds = 1.0f;
constexpr float kItemDropSeconds = 1.0f;

void PlaySelectionSound() {
    if (SoundManager* sound = SoundManager::instance.Get()) sound->PlaySingle(sound->SelectionSound);
}

}  // namespace

void SoapFillingController::Awake() {
    // An instance already in place is kept, so a second controller does not take over.
    if (!Instance) Instance = this;
}

// Stores the choice, closes the panel and spawns the mold. A bad index or an empty entry ends here
// with an error, so the item panel does not open.
void SoapFillingController::MoldGeneration(int moldNum) {
    PlaySelectionSound();
    Write(keys::kMakingSoap, moldNum);
    if (engine::GameObject* panel = MoldSelection.Get()) panel->SetActive(false);
    // Valid indices run from 0 to size - 1: with 5 molds, 4 is accepted and 5 is logged.
    if (moldNum < 0 || moldNum >= static_cast<int>(FilingMolds.size()) || !FilingMolds[moldNum]) {
        engine::Log::Error("SoapFillingController on '{}': FilingMolds has no mold at {} (it holds {})",
                           name(), moldNum, FilingMolds.size());
        return;
    }
    engine::GameObject* mold = engine::Instantiate(*FilingMolds[moldNum]);
    currentMold = mold;
    // The callback takes its own Ref to the panel, so it needs nothing from this component when
    // the slide ends.
    engine::Ref<engine::GameObject> itemPanel = ItemSelection;
    engine::DOLocalMoveX(mold->transform(), 0, kMoldSlideSeconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete([itemPanel] {
            // Items are offered only when the mold is in place, which keeps the player from
            // choosing one during the slide.
            if (engine::GameObject* panel = itemPanel.Get()) panel->SetActive(true);
        });
    auto* moldController = mold->GetComponent<MoldController>();
    if (!moldController) {
        engine::Log::Error("SoapFillingController on '{}': the mold '{}' has no MoldController", name(),
                           mold->name());
        return;
    }
    // Gives the liquid material the mold's first colour, so it has to run again for each new mold.
    if (LiquidMat)
        LiquidMat->SetColor("_Color", moldController->FirstColor);
    else
        engine::Log::Error("SoapFillingController on '{}': LiquidMat is not set", name());
}

void SoapFillingController::ItemGeneration(int Itemnum) {
    PlaySelectionSound();
    Write(keys::kFillingItem, Itemnum);
    if (engine::GameObject* panel = ItemSelection.Get()) panel->SetActive(false);
    MoldController* mold = MoldController::Instance.Get();
    if (Itemnum < 0 || Itemnum >= static_cast<int>(Items.size()) || !Items[Itemnum]) {
        engine::Log::Error("SoapFillingController on '{}': Items has no item at {} (it holds {})", name(),
                           Itemnum, Items.size());
        return;
    }
    // Both are needed: the MoldController supplies the item's place and rotation, and currentMold
    // becomes its parent.
    if (!mold || !currentMold) {
        engine::Log::Error("SoapFillingController on '{}': an item was chosen before a mold", name());
        return;
    }
    // ItemRotValue is in degrees, while Instantiate is given a quaternion.
    const engine::Quaternion rotation = engine::EulerToQuaternion(mold->ItemRotValue);
    currentItem =
        engine::Instantiate(*Items[Itemnum], mold->ItemPosValue, rotation, &currentMold->transform());
    // Raised only after the item exists, so a failed choice leaves Update idle.
    ItemMoveDown = true;
    if (engine::GameObject* hint = ItemPlacingIndication.Get()) hint->SetActive(true);
}

void SoapFillingController::Update() {
    // The flag is tested first, so the drag is looked at only while an item is waiting; a finger
    // over the interface does not drop it.
    if (!ItemMoveDown || engine::IsPointerOverUIObject() || !DraggedThisFrame("Mouse Y", -1)) return;
    SetShown(ItemPlacingIndication, false);
    // Cleared before the item is checked, so one drag gives one drop or one error.
    ItemMoveDown = false;
    engine::GameObject* item = currentItem.Get();
    if (!item) {
        engine::Log::Error("SoapFillingController on '{}': there is no item to drop", name());
        return;
    }
    // Copied for the error text, so the callback does not have to touch this component a second
    // later.
    const std::string owner = name();
    // The item is a child of the mold, so local y 0 is the mold's own origin height.
    engine::DOLocalMoveY(item->transform(), 0, kItemDropSeconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete([owner] {
            // Hands over to the mold's sequence of activities, only after the item has landed.
            if (MoldController* mold = MoldController::Instance.Get())
                mold->currentActivityEnd();
            else
                engine::Log::Error("SoapFillingController on '{}': the dropped item has no mold to start",
                                   owner);
        });
}

void SoapFillingController::SwitchSceneToSoapFillingCutScene() {
    // The scene is found by this name, so the two have to be changed together.
    engine::SceneManager::LoadScene("SoapFillingCut");
}

void SoapFillingController::Describe(engine::TypeInfo<SoapFillingController>& type) {
    // The three methods are registered next to the fields so that they can be reached by name as
    // well as from C++.
    type.field("FilingMolds", &SoapFillingController::FilingMolds)
        .field("Items", &SoapFillingController::Items)
        .field("MainJug", &SoapFillingController::MainJug)
        .field("MainCamera", &SoapFillingController::MainCamera)
        .field("JugLiquid", &SoapFillingController::JugLiquid)
        .field("MoldSelection", &SoapFillingController::MoldSelection)
        .field("ItemSelection", &SoapFillingController::ItemSelection)
        .field("LiquidParticles", &SoapFillingController::LiquidParticles)
        .field("LiquidMat", &SoapFillingController::LiquidMat)
        .field("transitionPanel", &SoapFillingController::transitionPanel)
        .field("JugRotationIndication", &SoapFillingController::JugRotationIndication)
        .field("ItemPlacingIndication", &SoapFillingController::ItemPlacingIndication)
        .method("MoldGeneration", &SoapFillingController::MoldGeneration)
        .method("ItemGeneration", &SoapFillingController::ItemGeneration)
        .method("SwitchSceneToSoapFillingCutScene", &SoapFillingController::SwitchSceneToSoapFillingCutScene);
}

}  // namespace lather
