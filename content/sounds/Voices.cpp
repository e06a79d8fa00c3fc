// The rider's exclamations: a glottal pulse train through a chain of vowel formants, steered by
// a few keyframes of pitch, vowel, voicing, breath and hiss. They read as a voice, not as words.
#include <algorithm>
#include <cmath>
#include <vector>

#include "sounds/Synth.h"

namespace lw::content::synth {

namespace {

constexpr double kPi = kTau / 2;

struct Vowel {
    double f1, f2, f3;  // Hz
};
// A man's formants, roughly.
constexpr Vowel kU{300, 870, 2240};      // "oo"
constexpr Vowel kW{290, 650, 2200};      // the rounded lips of "w"
constexpr Vowel kO{480, 880, 2500};      // "oh"
constexpr Vowel kA{730, 1090, 2440};     // "ah"
constexpr Vowel kAe{660, 1720, 2410};    // "a" in "yeah"
constexpr Vowel kE{530, 1840, 2480};     // "eh"
constexpr Vowel kI{280, 2250, 3000};     // "ee", the glide of "y"
constexpr Vowel kUh{620, 1190, 2390};    // "uh"
constexpr Vowel kSchwa{500, 1400, 2450};
constexpr Vowel kHum{280, 1100, 2300};   // a closed-mouth murmur

struct Key {
    double t;         // s
    double f0;        // Hz, the voice's pitch
    Vowel vowel;
    double voice;     // 0..1, voicing
    double breath;    // 0..1, aspiration through the vocal tract
    double hiss;      // 0..1, an "s" at the teeth
};

struct Line {
    double roughness;  // how unsteady the pitch is: a shout is steadier than a grunt
    std::vector<Key> keys;
};

const std::vector<Line>& Lines() {
    static const std::vector<Line> lines = {
        {0.01, {{0.00, 170, kW, 0, 0.2, 0},  {0.04, 185, kW, 0.7, 0.1, 0}, {0.12, 220, kU, 1, 0, 0},
                {0.32, 270, kU, 1, 0, 0},    {0.50, 290, kU, 0.8, 0, 0},   {0.62, 250, kU, 0, 0, 0}}},    // "whoo!"
        {0.01, {{0.00, 165, kI, 0, 0, 0},    {0.03, 170, kI, 0.8, 0, 0},   {0.09, 190, kE, 1, 0, 0},
                {0.18, 215, kAe, 1, 0, 0},   {0.32, 185, kAe, 0.9, 0, 0},  {0.45, 140, kSchwa, 0, 0, 0}}},  // "yeah!"
        {0.06, {{0.00, 100, kHum, 0, 0.4, 0}, {0.03, 105, kHum, 0.8, 0.2, 0}, {0.12, 98, kUh, 0.9, 0.1, 0},
                {0.22, 85, kUh, 0.6, 0.2, 0}, {0.28, 80, kUh, 0, 0.1, 0}}},                              // a grunt
        {0.01, {{0.00, 180, kW, 0, 0.1, 0},  {0.04, 190, kW, 0.8, 0, 0},   {0.12, 210, kU, 1, 0, 0},
                {0.24, 215, kU, 0.8, 0, 0},  {0.27, 215, kU, 0, 0.5, 0},   {0.32, 230, kU, 0, 0.5, 0},
                {0.36, 250, kU, 0.9, 0.1, 0}, {0.55, 300, kU, 1, 0, 0},    {0.68, 280, kU, 0.7, 0, 0},
                {0.78, 240, kU, 0, 0, 0}}},                                                            // "woo-hoo!"
        {0.015, {{0.00, 200, kA, 0, 0.7, 0}, {0.06, 205, kA, 0, 0.6, 0},   {0.08, 210, kA, 1, 0.2, 0},
                 {0.20, 175, kA, 0.9, 0, 0}, {0.28, 160, kA, 0.1, 0.3, 0}, {0.33, 150, kA, 0, 0, 0}}},  // "ha!"
        {0.01, {{0.00, 170, kI, 0, 0, 0},    {0.03, 175, kI, 0.8, 0, 0},   {0.10, 195, kE, 1, 0, 0},
                {0.20, 185, kE, 0.8, 0, 0},  {0.23, 180, kE, 0, 0, 0.3},   {0.26, 180, kE, 0, 0, 0.9},
                {0.38, 180, kE, 0, 0, 0.6},  {0.42, 180, kE, 0, 0, 0}}},                                // "yes!"
        {0.015, {{0.00, 210, kO, 0, 0.3, 0}, {0.04, 220, kO, 0.9, 0.1, 0}, {0.15, 215, kO, 1, 0, 0},
                 {0.30, 170, kO, 0.7, 0, 0}, {0.38, 150, kO, 0, 0, 0}}},                                // "oh!"
        {0.01, {{0.00, 175, kW, 0, 0, 0},    {0.05, 185, kW, 0.8, 0, 0},   {0.15, 225, kO, 1, 0, 0},
                {0.32, 210, kA, 1, 0, 0},    {0.48, 160, kA, 0.6, 0, 0},   {0.56, 140, kA, 0, 0, 0}}},  // "whoa!"
        {0.02, {{0.00, 160, kUh, 0, 0.6, 0}, {0.05, 165, kUh, 0.9, 0.1, 0}, {0.12, 170, kUh, 1, 0, 0},
                {0.13, 160, kW, 0, 0, 0},    {0.16, 160, kUh, 0, 0.4, 0.3}, {0.20, 160, kUh, 0, 0, 0}}}, // "hup!"
        {0.04, {{0.00, 250, kA, 0, 0.3, 0},  {0.03, 265, kA, 1, 0.2, 0},   {0.20, 250, kA, 1, 0.15, 0},
                {0.40, 200, kA, 0.8, 0.2, 0}, {0.55, 170, kA, 0, 0.1, 0}}},                             // "aah!"
        {0.01, {{0.00, 175, kI, 0, 0, 0},    {0.03, 180, kI, 0.8, 0, 0},   {0.12, 200, kA, 1, 0, 0},
                {0.20, 190, kA, 0.8, 0, 0},  {0.22, 190, kA, 0, 0.6, 0},   {0.28, 200, kU, 0, 0.5, 0},
                {0.31, 230, kU, 0.9, 0.1, 0}, {0.50, 300, kU, 1, 0, 0},    {0.65, 280, kU, 0.7, 0, 0},
                {0.75, 230, kU, 0, 0, 0}}},                                                            // "yahoo!"
    };
    return lines;
}

double Mix(double a, double b, double u) { return a + (b - a) * u; }

Key Between(const Key& a, const Key& b, double t) {
    double u = b.t > a.t ? std::clamp((t - a.t) / (b.t - a.t), 0.0, 1.0) : 1.0;
    return {t,
            Mix(a.f0, b.f0, u),
            {Mix(a.vowel.f1, b.vowel.f1, u), Mix(a.vowel.f2, b.vowel.f2, u), Mix(a.vowel.f3, b.vowel.f3, u)},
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
    const Line& line = Lines()[static_cast<size_t>(index)];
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
        Key now = Between(line.keys[k], line.keys[std::min(k + 1, line.keys.size() - 1)], t);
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
        y = r3.Process(y, now.vowel.f3, 170);
        y = r2.Process(y, now.vowel.f2, 110);
        y = r1.Process(y, now.vowel.f1, 90);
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
