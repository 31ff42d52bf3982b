/*
 * Sets the bonus scene up in Start, then waits to be called. When the last layer of the soap is
 * gone, Cutter calls SetLevelComplete through Instance, and that starts the LevelComplete
 * coroutine, which stores the balance, waits and opens the finish panel. Both knife methods go
 * through ShowKnife with the same refs, so a stored knife and one picked later share one place.
 * TotalBonusCoins is raised from outside and is read here only at the end.
 */
#include "game/cutting/BonusLevelController.h"

#include <chrono>
#include <cstdint>
#include <string>

#include "engine/anim/TweenAnimation.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "game/audio/SoundManager.h"
#include "game/cutting/KnifeModel.h"
#include "game/cutting/SoapCuttingController.h"
#include "game/economy/getTopBarInfo.h"
#include "game/flow/SwipeHint.h"
#include "game/state/StoreKeys.h"

namespace lather {

void BonusLevelController::Awake() {
    // The first controller to wake keeps the slot; a second one leaves it alone.
    if (!Instance) Instance = this;
}

void BonusLevelController::Start() {
    // About four times earth gravity (9.81), for the bodies that are not kinematic.
    engine::Physics::SetGravity({0, -40, 0});
    // The upper bound is exclusive: five soaps give 0 to 4. An empty list makes the bound 0, so
    // the test below leads to the error and not to an index.
    RandomSoap = engine::Random::Range(0, static_cast<int>(BonusLevelSoaps.size()));
    currenKnifeSelected = Read(keys::kKnife);
    if (RandomSoap < static_cast<int>(BonusLevelSoaps.size()) && BonusLevelSoaps[RandomSoap]) {
        CurrentSoap = engine::Instantiate(*BonusLevelSoaps[RandomSoap]);
    } else {
        engine::Log::Error(
            "BonusLevelController on '{}': BonusLevelSoaps has no template at {} (it holds {})", name(),
            RandomSoap, BonusLevelSoaps.size());
    }
    // Runs even when no soap was spawned.
    GenerateKnife();
}

void BonusLevelController::Update() {
    HideSwipeHintOnDownwardDrag(SwipeIndication);
}

std::string BonusLevelController::Owner() const {
    return fmt::format("BonusLevelController on '{}'", name());
}

void BonusLevelController::GenerateKnife() {
    ShowKnife(Knives, currenKnifeSelected, CurrentKnifeParent, CurrentKnife, InstantiatedCurrentKnife,
              Owner(), "for the stored choice");
}

void BonusLevelController::GenerateSelectionKnife(int _val) {
    if (SoundManager* sound = SoundManager::instance.Get()) sound->PlaySingle(sound->SelectionSound);
    ShowKnife(Knives, _val, CurrentKnifeParent, CurrentKnife, InstantiatedCurrentKnife, Owner(), "to choose");
}

void BonusLevelController::SetLevelComplete() {
    // Returns at once; the finish plays out over the following seconds.
    StartCoroutine(LevelComplete());
}

engine::Routine BonusLevelController::LevelComplete() {
    using namespace std::chrono_literals;
    if (SoundManager* sound = SoundManager::instance.Get()) sound->PlaySingle(sound->confetti);
    if (engine::GameObject* rig = CurrentKnifeParent.Get()) rig->SetActive(false);
    // Stores the top bar's count as it stands; TotalBonusCoins is not added here.
    if (getTopBarInfo* topBar = getTopBarInfo::Instance.Get())
        Write(keys::kCoins, topBar->coinsNum);
    else
        engine::Log::Error("BonusLevelController on '{}': there is no top bar holding the balance", name());
    if (engine::GameObject* confetti = Confetti.Get()) confetti->SetActive(true);
    co_await engine::Delay{3000ms};

    if (engine::GameObject* panel = FinishPanel.Get()) panel->SetActive(true);
    // Stored before the count-up, so the figure is complete even if the player leaves while it
    // runs.
    Write(keys::kThisSession, TotalBonusCoins);
    // Counted in 64 bits: a total at the 32-bit limit must not wrap the count.
    for (std::int64_t i = 0; i <= TotalBonusCoins; ++i) {
        // Looked up again at each step, because the label may go away between two waits.
        if (engine::Text* shown = FinishCoins.Get()) shown->text = std::to_string(i);
        co_await engine::Delay{50ms};
    }
    if (getTopBarInfo* topBar = getTopBarInfo::Instance.Get()) topBar->MoveToUnknownLocation();
}

void BonusLevelController::Nothanks() {
    engine::SceneManager::LoadScene("SoapCutting");
}

// CurrentSoap, the current knife refs and TotalBonusCoins are not registered; they are filled
// while the level runs.
void BonusLevelController::Describe(engine::TypeInfo<BonusLevelController>& type) {
    type.field("BonusLevelSoaps", &BonusLevelController::BonusLevelSoaps)
        .field("Knives", &BonusLevelController::Knives)
        .field("CurrentKnifeParent", &BonusLevelController::CurrentKnifeParent)
        .field("BonusCoin", &BonusLevelController::BonusCoin)
        .field("BonusCoinRef", &BonusLevelController::BonusCoinRef)
        .field("BonusCoinParent", &BonusLevelController::BonusCoinParent)
        .field("FinishPanel", &BonusLevelController::FinishPanel)
        .field("Confetti", &BonusLevelController::Confetti)
        .field("FinishCoins", &BonusLevelController::FinishCoins)
        .field("SwipeIndication", &BonusLevelController::SwipeIndication)
        .method("SetLevelComplete", &BonusLevelController::SetLevelComplete)
        .method("GenerateSelectionKnife", &BonusLevelController::GenerateSelectionKnife)
        .method("Nothanks", &BonusLevelController::Nothanks);
}

}  // namespace lather
