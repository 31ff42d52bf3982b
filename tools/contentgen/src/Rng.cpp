/*
 * A small deterministic random source: SplitMix64 stretches one 64-bit seed into the four state
 * words of a xoshiro128** generator, and every float or integer helper draws exactly from that
 * stream, so equal seeds and equal call order give equal results.
 */
#include "contentgen/Rng.h"

namespace lather::contentgen {

namespace {

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

Rng::Rng(uint64_t seed) {
    uint64_t s = seed;
    const uint64_t a = SplitMix(s);
    const uint64_t b = SplitMix(s);
    state_[0] = static_cast<uint32_t>(a);
    state_[1] = static_cast<uint32_t>(a >> 32);
    state_[2] = static_cast<uint32_t>(b);
    // Forcing one bit on rules out an all-zero state, which the xors, shift and rotation would
    // never leave.
    state_[3] = static_cast<uint32_t>(b >> 32) | 1u;
}

uint32_t Rng::NextU32() {
    const uint32_t result = Rotl(state_[1] * 5, 7) * 9;
    const uint32_t t = state_[1] << 9;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 11);
    return result;
}

float Rng::Next01() { return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f); }

float Rng::Range(float lo, float hi) { return lo + (hi - lo) * Next01(); }

int Rng::RangeInt(int lo, int hi) {
    // The upper end is exclusive, and an empty range returns without drawing, so the stream does
    // not advance.
    if (hi <= lo) return lo;
    const uint32_t span = static_cast<uint32_t>(hi - lo);
    return lo + static_cast<int>(NextU32() % span);
}

float Rng::Signed() { return Next01() * 2.0f - 1.0f; }

}  // namespace lather::contentgen
