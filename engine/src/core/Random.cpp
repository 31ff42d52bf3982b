/*
 * Keeps one generator state for the whole program and maps its 64-bit output to integers and
 * floats. The same seed followed by the same calls gives the same values.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace engine {
namespace {
// xoshiro256** seeded through splitmix64: small, fast and the same everywhere.
std::uint64_t gState[4];
bool gSeeded = false;

std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) {
    // k must lie in 1 to 63; 0 would shift by 64, which is undefined.
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
    // SplitMix advances the seed through its reference, so the four words differ.
    for (auto& s : gState) s = SplitMix(seed);
    gSeeded = true;
}

std::uint64_t Random::NextBits() {
    // Without a Seed call the sequence is still fixed.
    if (!gSeeded) Seed(0x1A7E5u);
    const std::uint64_t result = Rotl(gState[1] * 5, 7) * 9;
    const std::uint64_t t = gState[1] << 17;
    gState[2] ^= gState[0];
    gState[3] ^= gState[1];
    gState[1] ^= gState[2];
    gState[0] ^= gState[3];
    gState[2] ^= t;
    gState[3] = Rotl(gState[3], 45);
    return result;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened first, since the span may exceed int. max is excluded: Range(3, 7) has span 4 and
    // yields 3 to 6.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t bits;
    do bits = NextBits();
    while (bits >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(bits % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1, so that both 0 and 1 can come out.
    const auto bits = static_cast<std::uint32_t>(NextBits() >> 40);
    return static_cast<float>(bits) / 16777215.0f;
}

float Random::Range(float min, float max) {
    const float v = min + (max - min) * value();
    // Rounding could push v just past an end, so an ordered range is clamped.
    return max >= min ? std::fmin(std::fmax(v, min), max) : v;
}

}  // namespace engine
