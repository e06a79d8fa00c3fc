/*
 * The out-of-line part of the synthesis toolkit: seeded noise, filter design, a shared sine table
 * and the finishing steps on whole sample buffers. Each Biquad factory gets its cosine and alpha
 * from Cookbook and passes raw coefficients through Normalized, which returns a filter with
 * cleared state.
 */
#include "sounds/Synth.h"

#include <algorithm>
#include <memory>

namespace lw::content::synth {

std::vector<float> NoiseTable(size_t length, uint64_t seed) {
    Noise noise(seed);
    std::vector<float> table(length);
    for (float& v : table) v = noise.Bipolar();
    return table;
}

namespace {

struct Cookbook {
    double cosw, alpha;
    Cookbook(double hz, double q) {
        // Held below half the sample rate, so w stays under pi and alpha positive for a positive
        // q.
        double w = kTau * std::clamp(hz, 1.0, kRateHz * 0.49) / kRateHz;
        cosw = std::cos(w);
        alpha = std::sin(w) / (2 * q);
    }
};

// Divides through by a0, because Biquad::Process has no such term and takes it as 1.
Biquad Normalized(double b0, double b1, double b2, double a0, double a1, double a2) {
    Biquad f;
    f.b0 = static_cast<float>(b0 / a0);
    f.b1 = static_cast<float>(b1 / a0);
    f.b2 = static_cast<float>(b2 / a0);
    f.a1 = static_cast<float>(a1 / a0);
    f.a2 = static_cast<float>(a2 / a0);
    return f;
}

}  // namespace

Biquad Biquad::LowPass(double hz, double q) {
    Cookbook k(hz, q);
    return Normalized((1 - k.cosw) / 2, 1 - k.cosw, (1 - k.cosw) / 2, 1 + k.alpha, -2 * k.cosw, 1 - k.alpha);
}

Biquad Biquad::HighPass(double hz, double q) {
    Cookbook k(hz, q);
    return Normalized((1 + k.cosw) / 2, -(1 + k.cosw), (1 + k.cosw) / 2, 1 + k.alpha, -2 * k.cosw, 1 - k.alpha);
}

Biquad Biquad::BandPass(double hz, double q) {
    Cookbook k(hz, q);
    return Normalized(k.alpha, 0, -k.alpha, 1 + k.alpha, -2 * k.cosw, 1 - k.alpha);
}

const float* SineTable() {
    // Built once, on first use; the language makes that initialisation thread-safe, which matters
    // as WarmUp makes clips on several threads.
    static const std::vector<float> table = [] {
        // The extra entry lets FastSine read table[i + 1] at the last index, 4095.
        std::vector<float> t(kSineTableSize + 1);
        for (size_t i = 0; i <= kSineTableSize; ++i)
            t[i] = static_cast<float>(std::sin(kTau * static_cast<double>(i) / kSineTableSize));
        return t;
    }();
    return table.data();
}

void Normalize(std::vector<float>& samples, float peak) {
    float loudest = 0;
    for (float s : samples) loudest = std::max(loudest, std::fabs(s));
    // Silence would otherwise divide by zero.
    if (loudest <= 0) return;
    float gain = peak / loudest;
    for (float& s : samples) s *= gain;
}

void FadeEnds(std::vector<float>& samples, double inSeconds, double outSeconds) {
    size_t n = samples.size();
    // Ramps are cut to the clip's length; in a very short clip they overlap and both apply.
    size_t in = std::min(Samples(inSeconds), n), out = std::min(Samples(outSeconds), n);
    for (size_t i = 0; i < in; ++i) samples[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (size_t i = 0; i < out; ++i) samples[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

void AddWrapped(std::vector<float>& out, size_t start, const std::vector<float>& sound, float gain) {
    size_t n = out.size();
    if (n == 0) return;
    // A start past the end wraps too: with n = 10, start 28 and five samples, positions 8, 9, 0,
    // 1, 2 are added to.
    size_t at = start % n;
    for (float s : sound) {
        out[at] += gain * s;
        if (++at == n) at = 0;
    }
}

}  // namespace lw::content::synth
