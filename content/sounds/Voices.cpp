// The rider's exclamations: a glottal pulse train through a chain of vowel formants, steered by
// a few keyframes of pitch, vowel, voicing, breath and hiss. They read as a voice, not as words.
#include <algorithm>
#include <cmath>
#include <vector>

#include "sounds/SoundTable.h"
#include "sounds/Synth.h"

namespace lw::content::synth {

namespace {

constexpr double kPi = kTau / 2;

const std::vector<VoiceLineSpec>& Lines() { return SoundRecipes().voiceLines; }

double Mix(double a, double b, double u) { return a + (b - a) * u; }

VoiceKey Between(const VoiceKey& a, const VoiceKey& b, double t) {
    double u = b.t > a.t ? std::clamp((t - a.t) / (b.t - a.t), 0.0, 1.0) : 1.0;
    return {t,
            Mix(a.f0, b.f0, u),
            Mix(a.f1, b.f1, u),
            Mix(a.f2, b.f2, u),
            Mix(a.f3, b.f3, u),
            Mix(a.voice, b.voice, u),
            Mix(a.breath, b.breath, u),
            Mix(a.hiss, b.hiss, u)};
}

// Air through the vocal folds over one cycle: they open smoothly, snap shut, and stay shut.
double GlottalFlow(double phase) {
    constexpr double kOpening = 0.4, kClosing = 0.16;
    if (phase < kOpening) return 0.5 * (1.0 - std::cos(kPi * phase / kOpening));
    if (phase < kOpening + kClosing) return std::cos(0.5 * kPi * (phase - kOpening) / kClosing);
    return 0.0;
}

}  // namespace

int VoiceLineCount() { return static_cast<int>(Lines().size()); }

size_t VoiceLineLength(int index) { return Samples(Lines()[static_cast<size_t>(index)].keys.back().t + 0.03); }

std::vector<float> MakeVoiceLine(int index) {
    const VoiceLineSpec& line = Lines()[static_cast<size_t>(index)];
    const size_t count = VoiceLineLength(index);
    Noise noise(101 + static_cast<uint64_t>(index));
    Resonator r1, r2, r3, r4, r5;
    Biquad teeth = Biquad::BandPass(5500, 1.5);
    OnePole wander(8.0f), shimmer(14.0f), dcBlock(70.0f), airy(3000.0f);
    double phase = 0, lastFlow = 0;
    float lastOut = 0;
    size_t k = 0;
    std::vector<float> out(count);
    for (size_t i = 0; i < count; ++i) {
        double t = Seconds(i);
        while (k + 2 < line.keys.size() && line.keys[k + 1].t <= t) ++k;
        VoiceKey now = Between(line.keys[k], line.keys[std::min(k + 1, line.keys.size() - 1)], t);
        // The smoothed noise has a spread of about 0.014: scaled so that a roughness of 0.01
        // wavers the pitch by about 1 %, like a steady shout.
        double f0 = now.f0 * (1.0 + line.roughness * 70.0 * wander.LowPass(noise.Bipolar()));
        phase += f0 / kRateHz;
        phase -= std::floor(phase);
        double flow = GlottalFlow(phase);
        double pulse = (flow - lastFlow) * 60.0;
        lastFlow = flow;
        double loudness = now.voice * (1.0 + 6.0 * shimmer.LowPass(noise.Bipolar()) * (1.0 + 30.0 * line.roughness));
        // Every shout is a little breathy, not only its "h".
        double breath = now.breath + 0.08 * now.voice;
        float air = noise.Bipolar();
        double aspiration = breath * air * (0.4 + 0.6 * flow) * 0.3;
        auto x = static_cast<float>(pulse * loudness + aspiration);
        float y = r5.Process(x, 4500, 450);
        y = r4.Process(y, 3500, 350);
        y = r3.Process(y, now.f3, 170);
        y = r2.Process(y, now.f2, 110);
        y = r1.Process(y, now.f1, 90);
        // The lips radiate the highs more than the lows: a gentle lift keeps the voice from
        // sounding muffled.
        float lifted = y - 0.85f * lastOut;
        lastOut = y;
        float s = teeth.Process(noise.Bipolar()) * static_cast<float>(now.hiss) * 0.5f;
        float presence = airy.HighPass(air) * static_cast<float>(now.voice * 0.01);
        out[i] = dcBlock.HighPass(lifted + s + presence);
    }
    Normalize(out, 0.8f);
    FadeEnds(out, 0.002, 0.02);
    return out;
}

}  // namespace lw::content::synth
