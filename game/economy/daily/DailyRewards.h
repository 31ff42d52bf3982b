#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeInfoFwd.h"
#include "engine/ui/Text.h"
#include "game/economy/daily/RewardItemButton.h"
#include "game/economy/daily/RewardsDatabase.h"

namespace lather::DailyRewardSystem {

class DailyRewardsFixture;

// The calendar of daily rewards: it pays one entry per claim, in order, and opens again once
// nextRewardDelay hours have passed on the device's clock since the last claim. The first check
// after installation opens it at once. One per run; it survives scene loads.
class DailyRewards : public engine::Component {
public:
    static constexpr const char* NextRewardIndexPrefName = "Next_Reward_Index";
    static constexpr const char* RewardClaimDateTimePrefName = "Reward_Claim_Datetime";
    static constexpr const char* FirstTimeOpenPrefName = "First_Time_Open";

    engine::Ref<engine::Text> coins;
    // Says when the next reward comes, in the device's culture; optional.
    engine::Ref<engine::Text> nextRewardTime;

    static inline engine::Ref<DailyRewards> Instance;

    void Awake() override;
    void Start() override;
    void OnDisable() override;

    void CheckAndShowDailyReward();
    void OnClaimButtonClick();

    bool isRewardReady() const { return _isRewardReady; }
    int nextRewardIndex() const { return _nextRewardIndex; }
    // The button of the reward on offer, or null when none is offered.
    RewardItemButton* DueItemButton() const {
        return _isRewardReady ? ItemButton(_nextRewardIndex) : nullptr;
    }

    static void Describe(engine::TypeInfo<DailyRewards>& type);

private:
    friend class DailyRewardsFixture;

    engine::Routine CheckRoutine();
    void ActivateReward();
    engine::Routine DeActivateReward();
    // Button `index`, or null with an error when the editor gave fewer buttons.
    RewardItemButton* ItemButton(int index) const;
    void MarkCollectedBelowNext() const;
    void ShowCoins() const;
    void ShowNextRewardTime() const;

    std::vector<engine::Ref<RewardItemButton>> rewardItemButtons;
    engine::Ref<engine::GameObject> dailyRewardCanvas;
    engine::Ref<RewardsDatabase> rewardsDB;
    double nextRewardDelay = 23.0;
    int _nextRewardIndex = 0;
    bool _isRewardReady = false;
    bool deactivateTimeScale = false;
    bool activateOnStart = false;

    // The claim time that no longer reads in this culture is reported once a run.
    bool _reportedUnreadableClaimTime = false;
    bool _pausedTime = false;
};

}  // namespace lather::DailyRewardSystem
