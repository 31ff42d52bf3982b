/*
 * Has the DailyRewards calendar check for and show the daily reward whenever this component is
 * enabled; if there is no calendar, it logs an error and does nothing more.
 */
#include "game/economy/daily/DailyRewardCheck.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/economy/daily/DailyRewards.h"

namespace lather::DailyRewardSystem {

void DailyRewardCheck::OnEnable() {
    DailyRewards* calendar = DailyRewards::Instance.Get();
    if (!calendar) {
        engine::Log::Error("DailyRewardCheck on '{}': there is no DailyRewards to check", name());
        return;
    }
    calendar->CheckAndShowDailyReward();
}

void DailyRewardCheck::Describe(engine::TypeInfo<DailyRewardCheck>&) {}

}  // namespace lather::DailyRewardSystem
