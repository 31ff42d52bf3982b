#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeInfoFwd.h"
#include "game/economy/daily/Reward.h"

namespace lather::DailyRewardSystem {

// The calendar's rewards in the order they are paid, as made in the editor.
class RewardsDatabase : public engine::Component {
public:
    std::vector<Reward> rewards;

    int RewardsCount() const { return static_cast<int>(rewards.size()); }
    // Entry `index`, or null with an error naming the index when the list has no such entry.
    const Reward* GetReward(int index) const;

    static void Describe(engine::TypeInfo<RewardsDatabase>& type);
};

}  // namespace lather::DailyRewardSystem
