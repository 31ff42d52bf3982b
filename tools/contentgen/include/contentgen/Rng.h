#pragma once

#include <cstdint>

namespace lather::contentgen {

// Seeded xoshiro128** generator: every asset is drawn from its own seed so the output never changes
// between runs, machines or build types.
class Rng {
public:
    explicit Rng(uint64_t seed);

    uint32_t NextU32();
    // Uniform in [0, 1).
    float Next01();
    // Uniform in [lo, hi).
    float Range(float lo, float hi);
    // Uniform integer in [lo, hi), hi excluded.
    int RangeInt(int lo, int hi);
    // Uniform in [-1, 1).
    float Signed();

private:
    uint32_t state_[4];
};

}  // namespace lather::contentgen
