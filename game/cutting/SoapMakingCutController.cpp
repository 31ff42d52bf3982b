/*
 * Builds a cutting scene from three stored indices (soap, item and knife) and ends it with a short
 * celebration. Awake publishes the instance and resets the state; Start sets gravity, spawns the
 * soap, parents the item to it and then readies the knife; Update only watches for the drag that
 * hides the hint. SetLevelComplete starts a coroutine that plays the effects, waits and opens the
 * finish panel, and SceneSwitch loads the hub. A missing template is logged and skipped, so the
 * scene goes on with what it has.
 */
#include "game/cutting/SoapMakingCutController.h"

#include <chrono>

#include "engine/anim/TweenAnimation.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "game/audio/SoundManager.h"
#include "game/cutting/CutSoapShow.h"
#include "game/economy/getTopBarInfo.h"
#include "game/flow/SwipeHint.h"
#include "game/state/StoreKeys.h"

namespace lather {

namespace {

// The stored index, or -1 with an error naming the list when the list has no template there.
int CheckedIndex(const std::vector<engine::Ref<engine::GameObject>>& list, int index, const char* listName,
                 const std::string& owner) {
    // The range is tested before list[index] is read, because the index comes from the store and
    // may not fit this scene's list. With three templates, -1 and 3 are both refused, and so is 1
    // if that slot is empty.
    if (index >= 0 && index < static_cast<int>(list.size()) && list[index]) return index;
    engine::Log::Error("SoapMakingCutController on '{}': {} has no template at {} (it holds {})", owner,
                       listName, index, list.size());
    return -1;
}

}  // namespace

void SoapMakingCutController::Awake() {
    // A Ref tests false once its object is gone, so the controller of a newly loaded scene can
    // replace a destroyed one, while a second live controller leaves the first in place.
    if (!Instance) Instance = this;
    // The state is static and outlives a scene load, so each new controller puts it back.
    gameState = GameState::GAME;
}

void SoapMakingCutController::Start() {
    engine::Physics::SetGravity({0, -40, 0});
    soapNum = Read(keys::kMakingSoap);
    itemNum = Read(keys::kFillingItem);
    currenKnifeSelected = Read(keys::kKnife);
    // The soap comes first because the item is created under the soap copy's transform; without a
    // soap there is no item either.
    if (CheckedIndex(Soaps, soapNum, "Soaps", name()) >= 0) {
        CurrentSoap = engine::Instantiate(*Soaps[soapNum]);
        // An empty Items list means a scene without items and logs nothing; only a filled list
        // with a bad index is reported.
        if (!Items.empty() && CheckedIndex(Items, itemNum, "Items", name()) >= 0) {
            CurrentItem = engine::Instantiate(*Items[itemNum], &CurrentSoap->transform(), false);
        }
    }
    GenerateKnife();
    if (engine::GameObject* hint = SwipeIndication.Get()) hint->SetActive(true);
}

void SoapMakingCutController::Update() {
    HideSwipeHintOnDownwardDrag(SwipeIndication);
}

void SoapMakingCutController::GenerateKnife() {
    engine::GameObject* rig = CurrentKnifeParent.Get();
    if (!rig) {
        engine::Log::Error("SoapMakingCutController on '{}': CurrentKnifeParent is not set", name());
        return;
    }
    rig->SetActive(true);
    if (CheckedIndex(Knives, currenKnifeSelected, "Knives", name()) < 0) return;
    // This refers to the template in the list, not to the copy made under the rig on the next
    // line.
    CurrentKnife = Knives[currenKnifeSelected];
    engine::GameObject* knife = engine::Instantiate(*CurrentKnife, &rig->transform(), false);
    if (auto* preset = knife ? knife->GetComponent<engine::TweenAnimation>() : nullptr) preset->DORestart();
}

void SoapMakingCutController::SetLevelComplete() {
    StartCoroutine(LevelComplete());
}

engine::Routine SoapMakingCutController::LevelComplete() {
    using namespace std::chrono_literals;
    if (SoundManager* sound = SoundManager::instance.Get()) sound->PlaySingle(sound->confetti);
    if (engine::GameObject* confetti = Confetti.Get()) confetti->SetActive(true);
    if (engine::GameObject* rig = CurrentKnifeParent.Get()) rig->SetActive(false);
    // The soap just cut shows at once, whole and split open, instead of an empty table until the panel.
    CutSoapShow* show = GetComponent<CutSoapShow>();
    // soapNum keeps the stored value even when Start refused it, so the range is tested again
    // before the list is indexed.
    if (show && CurrentSoap && soapNum >= 0 && soapNum < static_cast<int>(Soaps.size()) && Soaps[soapNum])
        show->Show(*Soaps[soapNum], *CurrentSoap);
    // The effects above start before this wait, so they have three seconds to themselves before
    // the panel opens.
    co_await engine::Delay{3000ms};
    if (engine::GameObject* panel = FinishPanel.Get())
        panel->SetActive(true);
    else
        engine::Log::Error("SoapMakingCutController on '{}': FinishPanel is not set", name());
    if (getTopBarInfo* topBar = getTopBarInfo::Instance.Get()) topBar->MoveToUnknownLocation();
}

void SoapMakingCutController::SceneSwitch() {
    engine::SceneManager::LoadScene("SoapCutting");
}

void SoapMakingCutController::Describe(engine::TypeInfo<SoapMakingCutController>& type) {
    // CurrentSoap, CurrentItem and CurrentKnife are not registered, as they are filled at run time
    // from the lists.
    type.field("Soaps", &SoapMakingCutController::Soaps)
        .field("Items", &SoapMakingCutController::Items)
        .field("Knives", &SoapMakingCutController::Knives)
        .field("CurrentKnifeParent", &SoapMakingCutController::CurrentKnifeParent)
        .field("FinishPanel", &SoapMakingCutController::FinishPanel)
        .field("Confetti", &SoapMakingCutController::Confetti)
        .field("SwipeIndication", &SoapMakingCutController::SwipeIndication)
        .method("SetGame", &SoapMakingCutController::SetGame)
        .method("SetLevelComplete", &SoapMakingCutController::SetLevelComplete)
        .method("SceneSwitch", &SoapMakingCutController::SceneSwitch);
}

}  // namespace lather
