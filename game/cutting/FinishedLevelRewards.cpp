#include "game/cutting/FinishedLevelRewards.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "game/cutting/BonusLevelController.h"
#include "game/cutting/CurrentLevelCoinsGeneration.h"
#include "game/cutting/SoapCuttingController.h"
#include "game/economy/RewardPanelController.h"

namespace lather {

namespace {

void SetText(const engine::Ref<engine::Text>& text, int value, const char* what) {
    if (engine::Text* t = text.Get())
        t->text = std::to_string(value);
    else
        engine::Log::Error("RewardPanelController: {} is not set", what);
}

// Twice the pay on the bonus level's finish text, or on the level counter's everywhere else. `panel`
// names the reward panel that asks, for the errors.
void ShowDoubledLevelPay(const std::string& panel, int doubledPay) {
    if (engine::SceneManager::GetActiveScene().name == "Bonuslevel") {
        BonusLevelController* bonus = BonusLevelController::Instance.Get();
        if (bonus)
            SetText(bonus->FinishCoins, doubledPay, "the bonus level's FinishCoins");
        else
            engine::Log::Error("RewardPanelController on '{}': there is no BonusLevelController", panel);
    } else {
        CurrentLevelCoinsGeneration* counter = CurrentLevelCoinsGeneration::Instance.Get();
        if (counter)
            SetText(counter->CurrentCoinsText, doubledPay, "the level counter's CurrentCoinsText");
        else
            engine::Log::Error("RewardPanelController on '{}': there is no CurrentLevelCoinsGeneration",
                               panel);
    }
}

// From the hub on to its next scene; from any other scene back to the hub.
void LeaveFinishedLevel(const std::string& panel) {
    if (engine::SceneManager::GetActiveScene().name == "SoapCutting") {
        if (SoapCuttingController* cutting = SoapCuttingController::Instance.Get())
            cutting->MoveToNextScene();
        else
            engine::Log::Error("RewardPanelController on '{}': there is no SoapCuttingController", panel);
    } else {
        engine::SceneManager::LoadScene("SoapCutting");
    }
}

}  // namespace

void InstallFinishedLevelRewards() {
    RewardPanelController::sceneRewards.showDoubledPay = ShowDoubledLevelPay;
    RewardPanelController::sceneRewards.leaveFinishedLevel = LeaveFinishedLevel;
}

}  // namespace lather
