#pragma once

#include <cstdint>

namespace engine {

// The one seedable random source of the game. The generator and the range mapping are our own,
// so a seed gives the same sequence on every platform.
namespace Random {
void Seed(std::uint64_t seed);
// Integer in [min, max): the upper bound is excluded; max <= min gives min.
int Range(int min, int max);
// Float in [min, max]: both bounds included.
float Range(float min, float max);
// Float in [0, 1].
float value();
std::uint64_t NextBits();
}  // namespace Random

}  // namespace engine
