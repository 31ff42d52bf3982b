#pragma once

#include "game/state/SaturatingAdd.h"

namespace lather {

// Adds `amount` (negative to spend) to the stored coin balance and returns the stored result: every
// payment and purchase of the shop and the reward panels goes through here.
inline int AddToCoinBalance(int amount) {
    return AddTo(keys::kCoins, amount);
}

}  // namespace lather
