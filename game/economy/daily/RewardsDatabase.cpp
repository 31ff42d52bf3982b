/*
 * Holds the bounds-checked lookup of calendar entries and registers how a reward is read from
 * data.
 */
#include "game/economy/daily/RewardsDatabase.h"

#include "engine/content/ValueReaders.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace lather::DailyRewardSystem {

const char* RewardTypeName(RewardType type) {
    switch (type) {
        case RewardType::Coins:
            return "Coins";
        case RewardType::Gems:
            return "Gems";
    }
    // Reached by a number cast to the enumeration that matches neither case, so callers get
    // printable text and not null.
    return "Unknown";
}

// The pointer refers into the rewards vector, so it must not be kept across a change to that list.
const Reward* RewardsDatabase::GetReward(int index) const {
    if (index >= 0 && index < RewardsCount()) return &rewards[static_cast<std::size_t>(index)];
    engine::Log::Error("RewardsDatabase on '{}': no reward at index {} (it holds {})", name(), index,
                       RewardsCount());
    return nullptr;
}

void RewardsDatabase::Describe(engine::TypeInfo<RewardsDatabase>& type) {
    auto& readers = engine::ValueReaders::Get();
    readers.RegisterEnum<RewardType>({{"Coins", RewardType::Coins}, {"Gems", RewardType::Gems}},
                                     "reward type");
    readers.RegisterStruct<Reward>("daily reward")
        .field("type", &Reward::type)
        .field("amount", &Reward::amount, engine::NotNegative());
    type.field("rewards", &RewardsDatabase::rewards);
}

}  // namespace lather::DailyRewardSystem
