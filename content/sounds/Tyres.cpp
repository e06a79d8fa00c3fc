// The tyres on the ground: a squeal on tarmac, a gravelly hiss when they skid on the verge, and
// the rumble of rolling over grass and soil. All three are loops whose level follows the skid.
#include <cmath>
#include <vector>

#include "sounds/SoundTable.h"
#include "sounds/Synth.h"

namespace lw::content::synth {

namespace {

// A whole number of cycles a loop, so that whatever is built of it wraps without a seam.
inline double LoopWave(size_t n, size_t length, double cycles, double offset = 0) {
    return std::sin(kTau * cycles * static_cast<double>(n) / static_cast<double>(length) + offset);
}

// Smoothed noise round a loop, scaled to about -1..1: the unsteady part of a skid.
std::vector<float> Wander(size_t length, uint64_t seed, float cutoffHz) {
    OnePole smooth(cutoffHz), again(cutoffHz);
    std::vector<float> w = Circulate(NoiseTable(length, seed), [&](size_t, float x) { return again.LowPass(smooth.LowPass(x)); });
    float loudest = 0;
    for (float v : w) loudest = std::max(loudest, std::fabs(v));
    if (loudest > 0)
        for (float& v : w) v /= loudest;
    return w;
}

// Grit: short bursts at random times, louder ones rarer, with `perSecond` of them on average.
std::vector<float> Grit(size_t length, uint64_t seed, double perSecond, double burstSeconds) {
    Noise noise(seed);
    std::vector<float> burst(Samples(burstSeconds * 5));
    std::vector<float> out(length, 0.0f);
    const size_t count = static_cast<size_t>(perSecond * Seconds(length));
    for (size_t k = 0; k < count; ++k) {
        size_t at = static_cast<size_t>(noise.Uniform() * static_cast<float>(length));
        float u = noise.Uniform();
        float strength = 0.15f + 0.85f * u * u * u;
        for (size_t j = 0; j < burst.size(); ++j)
            burst[j] = noise.Bipolar() * static_cast<float>(std::exp(-Seconds(j) / burstSeconds));
        AddWrapped(out, at, burst, strength);
    }
    return out;
}

}  // namespace

size_t TyreSquealLength() { return Samples(SoundRecipes().Recipe("TyreSqueal").Number("length_s")); }

std::vector<float> MakeTyreSqueal() {
    // Rubber sliding on tarmac sticks and slips so fast that it sings: a high, wavering tone with
    // a few harmonics, unsteady in pitch and loudness, over the hiss and roar of the scrubbing.
    const SoundRecipe& r = SoundRecipes().Recipe("TyreSqueal");
    const size_t length = TyreSquealLength();
    const std::vector<float> jitter = Wander(length, r.Seed("jitter_seed"), 9.0f);
    const std::vector<float> chatter = Wander(length, r.Seed("chatter_seed"), 14.0f);
    const double toneHz = r.Number("tone_hz");
    std::vector<double> phase(length + 1, 0.0);
    for (size_t n = 0; n < length; ++n) {
        double drift = 0.035 * LoopWave(n, length, 1, 0.3) + 0.02 * LoopWave(n, length, 3, 1.1) + 0.01 * LoopWave(n, length, 7);
        double hz = toneHz * (1.0 + drift + 0.018 * jitter[n]);
        phase[n + 1] = phase[n] + hz / kRateHz;
    }
    // Stretched a hair so that the loop holds a whole number of cycles.
    const double stretch = std::round(phase[length]) / phase[length];

    Biquad scrubFilter = Biquad::BandPass(r.Number("scrub_hz"), 0.9);
    const std::vector<float> scrub =
        Circulate(NoiseTable(length, r.Seed("scrub_seed")), [&](size_t, float x) { return scrubFilter.Process(x); });
    Biquad roarFilter = Biquad::LowPass(r.Number("roar_hz"), 0.7);
    const std::vector<float> roar =
        Circulate(NoiseTable(length, r.Seed("roar_seed")), [&](size_t, float x) { return roarFilter.Process(x); });

    std::vector<float> dry(length);
    for (size_t n = 0; n < length; ++n) {
        double p = phase[n] * stretch;
        float tone = FastSine(p) + 0.38f * FastSine(2 * p) + 0.2f * FastSine(3 * p) + 0.07f * FastSine(5 * p);
        auto swell = static_cast<float>(0.85 + 0.15 * LoopWave(n, length, 2, 0.7));
        float level = swell * (0.72f + 0.28f * chatter[n]);
        dry[n] = 0.55f * tone * level + 0.6f * scrub[n] * (0.6f + 0.4f * level) + 1.6f * roar[n];
    }
    // Rolled off at the very top, as a tyre a few metres away sounds, and no offset.
    Biquad air = Biquad::LowPass(r.Number("air_hz"), 0.7);
    OnePole dcBlock(30.0f);
    std::vector<float> out = Circulate(dry, [&](size_t, float x) { return Saturate(1.3f * dcBlock.HighPass(air.Process(x))); });
    Normalize(out, r.Float("peak"));
    return out;
}

size_t GravelSkidLength() { return Samples(SoundRecipes().Recipe("GravelSkid").Number("length_s")); }

std::vector<float> MakeGravelSkid() {
    // A locked tyre ploughing through grit and soil: a dense crackle of small stones, a rough
    // scraping hiss that comes and goes, and the thud of the ground underneath. No tone.
    const SoundRecipe& r = SoundRecipes().Recipe("GravelSkid");
    const size_t length = GravelSkidLength();
    const std::vector<float> stones = Grit(length, r.Seed("stones_seed"), r.Number("stones_per_s"), 0.00035);
    const std::vector<float> clods = Grit(length, r.Seed("clods_seed"), r.Number("clods_per_s"), 0.004);
    const std::vector<float> surge = Wander(length, r.Seed("surge_seed"), 6.0f);

    Biquad stoneBand = Biquad::BandPass(r.Number("stone_hz"), 0.8);
    Biquad stoneLow = Biquad::HighPass(1500, 0.7);
    const std::vector<float> crackle = Circulate(stones, [&](size_t, float x) { return stoneBand.Process(stoneLow.Process(x)); });
    Biquad scrapeFilter = Biquad::BandPass(r.Number("scrape_hz"), 0.6);
    const std::vector<float> scrape =
        Circulate(NoiseTable(length, r.Seed("scrape_seed")), [&](size_t, float x) { return scrapeFilter.Process(x); });
    Biquad thudFilter = Biquad::LowPass(r.Number("thud_hz"), 0.9);
    Biquad groundFilter = Biquad::LowPass(r.Number("ground_hz"), 0.7);
    const std::vector<float> ground =
        Circulate(NoiseTable(length, r.Seed("ground_seed")), [&](size_t, float x) { return groundFilter.Process(x); });
    const std::vector<float> thuds = Circulate(clods, [&](size_t, float x) { return thudFilter.Process(x); });

    std::vector<float> out(length);
    OnePole dcBlock(25.0f);
    out = Circulate(crackle, [&](size_t n, float x) {
        float push = 0.7f + 0.3f * surge[n];
        float y = 2.2f * x * push + 0.9f * scrape[n] * push * push + 3.0f * ground[n] + 6.0f * thuds[n];
        return Saturate(1.2f * dcBlock.HighPass(y));
    });
    Normalize(out, r.Float("peak"));
    return out;
}

size_t VergeRumbleLength() { return Samples(SoundRecipes().Recipe("VergeRumble").Number("length_s")); }

std::vector<float> MakeVergeRumble() {
    // A tyre rolling fast over a grass verge: the deep rumble of uneven ground through the
    // suspension, soft knocks of tufts and clods, the swish of grass and a pebble now and then.
    const SoundRecipe& r = SoundRecipes().Recipe("VergeRumble");
    const size_t length = VergeRumbleLength();
    const std::vector<float> bumps = Grit(length, r.Seed("bumps_seed"), r.Number("bumps_per_s"), 0.006);
    const std::vector<float> pebbles = Grit(length, r.Seed("pebbles_seed"), r.Number("pebbles_per_s"), 0.0004);
    const std::vector<float> sway = Wander(length, r.Seed("sway_seed"), 3.0f);

    Biquad deep = Biquad::LowPass(r.Number("deep_hz"), 0.9), body = Biquad::BandPass(r.Number("body_hz"), 1.2);
    const std::vector<float> rumble = Circulate(NoiseTable(length, r.Seed("rumble_seed")), [&](size_t, float x) {
        return 2.2f * deep.Process(x) + 0.5f * body.Process(x);
    });
    const double swishHz = r.Number("swish_hz");
    Mode knockLow(62, 0.035), knockHigh(150, 0.02);
    const std::vector<float> knocks =
        Circulate(bumps, [&](size_t, float x) { return 0.02f * knockLow.Process(x) + 0.01f * knockHigh.Process(x); });
    Svf swishFilter;
    const std::vector<float> swish = Circulate(NoiseTable(length, r.Seed("swish_seed")), [&](size_t n, float x) {
        if (n % kSweepStride == 0) swishFilter.Set(swishHz * (1.0 + 0.25 * sway[n]), 0.8);
        return swishFilter.Process(x).band;
    });
    Biquad pebbleFilter = Biquad::BandPass(r.Number("pebble_hz"), 1.2);
    const std::vector<float> ticks = Circulate(pebbles, [&](size_t, float x) { return pebbleFilter.Process(x); });

    OnePole dcBlock(20.0f);
    std::vector<float> out = Circulate(rumble, [&](size_t n, float x) {
        float y = x * (0.85f + 0.15f * sway[n]) + knocks[n] + 0.16f * swish[n] * (0.7f + 0.3f * sway[n]) + 0.5f * ticks[n];
        return Saturate(1.4f * dcBlock.HighPass(y));
    });
    Normalize(out, r.Float("peak"));
    return out;
}

}  // namespace lw::content::synth
