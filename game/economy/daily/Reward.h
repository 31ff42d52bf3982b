#pragma once

#include <cstdint>

namespace lather::DailyRewardSystem {

enum class RewardType { Coins = 0, Gems = 1 };

// One day of the calendar.
struct Reward {
    RewardType type = RewardType::Coins;
    std::int32_t amount = 0;
};

// "Coins", "Gems", or "Unknown" for a value outside the enumeration.
const char* RewardTypeName(RewardType type);

}  // namespace lather::DailyRewardSystem
