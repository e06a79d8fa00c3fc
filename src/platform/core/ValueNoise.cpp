/*
 * Fbm sums octaves of Value, which blends four corner values that Rand draws from Hash after Wrap
 * has folded their coordinates into the period.
 */
#include "platform/core/ValueNoise.h"

#include <cmath>

namespace lw::noise {

uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// 24 bits fit a float exactly, so the result never rounds up to 1.
float Rand(int x, int y, uint32_t seed) { return static_cast<float>(Hash(x, y, seed) & 0xffffffu) / 16777216.0f; }

int Wrap(int v, int period) {
    // The remainder keeps v's sign: -1 % 4 gives -1, moved up to 3.
    int m = v % period;
    return m < 0 ? m + period : m;
}

float Value(float x, float y, int period, uint32_t seed) {
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    auto fade = [](float t) { return t * t * t * (t * (t * 6 - 15) + 10); };
    float ux = fade(fx), uy = fade(fy);
    // With period 4, cell 3 blends corners 3 and 0, which closes the seam.
    int x0 = Wrap(ix, period), x1 = Wrap(ix + 1, period), y0 = Wrap(iy, period), y1 = Wrap(iy + 1, period);
    float a = Rand(x0, y0, seed), b = Rand(x1, y0, seed), c = Rand(x0, y1, seed), d = Rand(x1, y1, seed);
    return (a + (b - a) * ux) + ((c + (d - c) * ux) - (a + (b - a) * ux)) * uy;
}

float Fbm(float u, float v, int basePeriod, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    int period = basePeriod;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * Value(u * static_cast<float>(period), v * static_cast<float>(period), period, seed + static_cast<uint32_t>(i) * 101u);
        norm += amp;
        amp *= 0.5f;
        period *= 2;
    }
    // Three octaves weigh 0.875 in all; octaves must be at least 1, or this is 0/0.
    return sum / norm;
}

}  // namespace lw::noise
