#pragma once

#include <cstdint>
#include <limits>

#include "game/state/StoreKeys.h"

// Every balance and counter the game adds to goes through these, so that a value near the 32-bit
// limit stays at the limit instead of wrapping (a signed overflow is undefined behaviour).
namespace lather {

// a + b, held at the limits of a 32-bit signed integer.
constexpr int SaturatingAdd(int a, int b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + static_cast<std::int64_t>(b);
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

// Reads `key`, adds `amount` (held at the limits), writes the result and returns it.
inline int AddTo(const IntKey& key, int amount) {
    const int total = SaturatingAdd(Read(key), amount);
    Write(key, total);
    return total;
}

}  // namespace lather
