#include "game/cutting/FinishedLevelRewards.h"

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

}  // namespace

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

void InstallFinishedLevelRewards() {
    RewardPanelController::sceneRewards.showDoubledPay = ShowDoubledLevelPay;
    RewardPanelController::sceneRewards.leaveFinishedLevel = LeaveFinishedLevel;
}

}  // namespace lather
