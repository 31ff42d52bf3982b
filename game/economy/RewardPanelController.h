#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeInfoFwd.h"

namespace lather {

// The one dispatcher of the buttons that pay for watching an advert. Each button calls
// OnRewardButtonPressed then OnRewardADButtonPressed; its tag picks what the reward does. The panel
// hides at once; the reward comes later, when the advert reports it.
class RewardPanelController : public engine::Component {
public:
    static inline engine::Ref<RewardPanelController> Instance;

    engine::Ref<engine::GameObject> rewardButton;
    engine::Ref<engine::GameObject> Claim2X;
    engine::Ref<engine::GameObject> NoThanks;

    static constexpr const char* kClaimNewItemTag = "ClaimNewItem";
    static constexpr const char* kTempRewardTag = "TempReward";
    static constexpr const char* kMultiplierTag = "Multiplier";
    static constexpr const char* kFreeCoinsShopTag = "FreeCoinsShop";
    static constexpr const char* kRewardedButtonTag = "RewardedButton";
    static constexpr int kFreeCoinsShopAmount = 50;
    static constexpr int kMoveOnDelayMilliseconds = 1000;

    void OnEnable() override;

    void OnRewardButtonPressed();
    void OnRewardADButtonPressed();

    // The actions a reward runs, by tag.
    void DoubleCoins(const std::string& status);
    void FreeCoinsShop(const std::string& status);

    // The parts of a reward that belong to the scenes above the shop: the finished level's panel and
    // the main menu's free coins. Their folders hand them in as the game's types are registered;
    // `panel` names this panel for their errors.
    struct SceneRewards {
        // Shows twice the level's pay on the finished level's panel.
        std::function<void(const std::string& panel, int doubledPay)> showDoubledPay;
        // Leaves the finished level once its coins have been doubled.
        std::function<void(const std::string& panel)> leaveFinishedLevel;
        // Pays the main menu's free coins; `status` is the advert's.
        std::function<void(const std::string& status)> claimMenuFreeCoins;
    };
    static inline SceneRewards sceneRewards;

    static void Describe(engine::TypeInfo<RewardPanelController>& type);

private:
    engine::Routine DoubleCoinsRoutine();

    engine::Ref<engine::GameObject> buttonPressedGameObject;
    // The level's coins are paid a second time once per panel, however often a reward reports in.
    bool coinsDoubled_ = false;
};

}  // namespace lather
