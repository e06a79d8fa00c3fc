#pragma once
// The engine's one random source. Integers in [a, b) and floats in [a, b]; a seed makes a whole
// run reproducible on every machine (no standard-library distributions, whose output varies).
#include <cstdint>

namespace lw {

class Random {
public:
    explicit Random(uint64_t seed = 0) { Seed(seed); }
    void Seed(uint64_t seed);

    // Uniform in [a, b), upper bound excluded; returns a when b <= a.
    int Range(int a, int b);
    // Uniform in [a, b], both bounds included.
    float Range(float a, float b);
    // Uniform in [0, 1].
    float Value();
    uint32_t NextU32();

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

}  // namespace lw
