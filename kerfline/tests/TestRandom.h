#pragma once

// A seeded generator whose every draw is fixed by this file alone: the standard library's
// distributions may give other numbers on another library, so tests that record what they cut
// draw from this one. Integers become floats by exact scaling, never through a library function.
#include <cstdint>

namespace KerflineTest {

class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    // SplitMix64: 64 fresh bits.
    std::uint64_t Bits() {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    // In [0, 1): the top 24 bits, so every value is a float exactly.
    float Unit() { return static_cast<float>(Bits() >> 40) * (1.0f / 16777216.0f); }

    // In [lo, hi).
    float Uniform(float lo, float hi) {
        const float u = Unit();
        return lo + (hi - lo) * u;
    }

    // In [lo, hi], both ends included (the top 32 bits scaled down, so the bias is below 2^-20 for
    // the small ranges tests use).
    int IntIn(int lo, int hi) {
        const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
        return static_cast<int>(lo + static_cast<std::int64_t>(((Bits() >> 32) * span) >> 32));
    }

    bool Chance(float p) { return Unit() < p; }

    // Bell-shaped with mean 0 and variance 1 (four uniform draws summed), enough to scatter
    // directions and offsets; no tails beyond ±2√3.
    float Bell() {
        float sum = 0.0f;
        for (int i = 0; i < 4; ++i) {
            sum += Uniform(-1.0f, 1.0f);
        }
        return sum * 0.8660254f;
    }

private:
    std::uint64_t m_state;
};

}  // namespace KerflineTest
