#pragma once
// Building blocks of the game's synthesised sounds: seeded noise, oscillators, filters and the
// finishing touches every clip gets. Each clip owns its own Noise with a fixed seed, so every
// build of it is the same to the bit.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace lw::content::synth {

inline constexpr int kRateHz = AudioClip::kSampleRate;
inline constexpr double kTau = 6.283185307179586476925;

inline size_t Samples(double seconds) { return static_cast<size_t>(std::llround(seconds * kRateHz)); }
inline double Seconds(size_t samples) { return static_cast<double>(samples) * (1.0 / kRateHz); }
// Equal temperament, A4 = note 69 = 440 Hz.
inline double NoteHz(double note) { return 440.0 * std::exp2((note - 69.0) / 12.0); }

// xorshift64*: cheap, and the same numbers on every machine.
class Noise {
public:
    explicit Noise(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {
        if (state_ == 0) state_ = 1;
    }
    uint64_t Bits() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    float Uniform() { return static_cast<float>(Bits() >> 40) * (1.0f / 16777216.0f); }  // [0, 1)
    float Bipolar() { return Uniform() * 2.0f - 1.0f; }                                  // [-1, 1)
    float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }

private:
    uint64_t state_;
};

// White noise of a loop's length, read round and round so that it repeats seamlessly.
std::vector<float> NoiseTable(size_t length, uint64_t seed);

// One-pole smoothing, low-pass at `cutoffHz`; HighPass is what the low-pass leaves out.
struct OnePole {
    float a = 1.0f, y = 0.0f;
    explicit OnePole(float cutoffHz = 1000.0f) { SetCutoff(cutoffHz); }
    void SetCutoff(float hz) { a = 1.0f - std::exp(static_cast<float>(-kTau) * hz / kRateHz); }
    float LowPass(float x) { return y += a * (x - y); }
    float HighPass(float x) { return x - LowPass(x); }
};

// A second-order section from the usual cookbook formulas (transposed direct form II).
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    static Biquad LowPass(double hz, double q);
    static Biquad HighPass(double hz, double q);
    static Biquad BandPass(double hz, double q);  // 0 dB at the centre
    float Process(float x) {
        float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// A state-variable filter whose cutoff may move without blowing up. Moving it costs a tan, so
// callers sweeping it do so every few samples.
struct Svf {
    float ic1 = 0, ic2 = 0, k = 1, a1 = 1, a2 = 0, a3 = 0;
    struct Out {
        float low, band, high;
    };
    void Set(double cutoffHz, double q) {
        auto g = static_cast<float>(std::tan(kTau * 0.5 * std::clamp(cutoffHz, 1.0, kRateHz * 0.45) / kRateHz));
        k = static_cast<float>(1.0 / q);
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    Out Process(float x) {
        float v3 = x - ic2;
        float v1 = a1 * ic1 + a2 * v3;
        float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        return {v2, v1, x - k * v1 - v2};
    }
};
inline constexpr size_t kSweepStride = 16;  // samples between a swept filter's updates

// What is left of a phase past its last whole cycle, in [0, 1). Cheaper than floor on plain x86-64;
// phases here stay far inside the range of a 64-bit integer.
inline double Fraction(double phase) {
    if (!(std::fabs(phase) < 1e15)) return 0.0;
    double f = phase - static_cast<double>(static_cast<int64_t>(phase));
    return f < 0.0 ? f + 1.0 : f;
}

// sin(2 pi phase) from a table, interpolated (within 1e-6 of the real thing): phase in cycles.
inline constexpr size_t kSineTableSize = 4096;
const float* SineTable();  // kSineTableSize + 1 entries, the last repeating the first
inline float FastSine(double phase) {
    static const float* const table = SineTable();
    double p = Fraction(phase) * kSineTableSize;
    auto i = static_cast<size_t>(p);
    if (i >= kSineTableSize) i = kSineTableSize - 1;
    auto frac = static_cast<float>(p - static_cast<double>(i));
    return table[i] + (table[i + 1] - table[i]) * frac;
}

// A smooth saturation much like tanh (within 0.025), and far cheaper; exactly +-1 from |x| = 3.
inline float Saturate(float x) {
    if (x >= 3.0f) return 1.0f;
    if (x <= -3.0f) return -1.0f;
    float x2 = x * x;
    return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

// A two-pole resonance of unit gain at 0 Hz, as vowel formants are chained; frequency and
// bandwidth may change every sample.
struct Resonator {
    float y1 = 0, y2 = 0;
    float Process(float x, double hz, double bandwidthHz) {
        double r = std::exp(-kTau * 0.5 * bandwidthHz / kRateHz);
        auto c = static_cast<float>(-r * r);
        auto b = static_cast<float>(2 * r * std::cos(kTau * hz / kRateHz));
        float a = 1.0f - b - c;
        float y = a * x + b * y1 + c * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// A ringing mode of a struck object: a decaying sine at `hz`, falling by 1/e in `decaySeconds`,
// driven by whatever is fed in.
struct Mode {
    float b = 0, c = 0, y1 = 0, y2 = 0;
    Mode(double hz, double decaySeconds) {
        double r = std::exp(-1.0 / (decaySeconds * kRateHz));
        b = static_cast<float>(2 * r * std::cos(kTau * hz / kRateHz));
        c = static_cast<float>(-r * r);
    }
    float Process(float x) {
        float y = x + b * y1 + c * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The step a band-limited edge takes in place of a jump, over one sample each side (polyBLEP).
inline double Blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
// A saw and a square in [-1, 1] whose edges don't fold back into the audible band: phase in
// cycles, advancing `increment` cycles a sample.
inline float Saw(double phase, double increment) {
    double p = Fraction(phase);
    return static_cast<float>(2.0 * p - 1.0 - Blep(p, std::min(increment, 0.5)));
}
inline float Square(double phase, double increment) {
    double p = Fraction(phase), dt = std::min(increment, 0.5);
    double q = p < 0.5 ? p + 0.5 : p - 0.5;
    return static_cast<float>((p < 0.5 ? 1.0 : -1.0) + Blep(p, dt) - Blep(q, dt));
}

// Raises to `peak` the loudest sample; leaves silence silent.
void Normalize(std::vector<float>& samples, float peak);
// Short ramps at the ends of a one-shot so that it starts and stops without a click.
void FadeEnds(std::vector<float>& samples, double inSeconds, double outSeconds);
// Adds `gain * sound` into `out` from `start` on, wrapping past the end (for loops).
void AddWrapped(std::vector<float>& out, size_t start, const std::vector<float>& sound, float gain);
// Pushes a loop through `process` (sample index and input, to output) twice round, keeping the
// second turn: filters reach their steady state, and the end flows into the beginning.
template <typename Process>
std::vector<float> Circulate(const std::vector<float>& input, Process&& process) {
    std::vector<float> out(input.size());
    for (int turn = 0; turn < 2; ++turn)
        for (size_t n = 0; n < input.size(); ++n) out[n] = process(n, input[n]);
    return out;
}

// The clips themselves: each one's length in samples, known without making it, and the making
// of its samples from scratch (exactly that many).
size_t EngineHumLength();
std::vector<float> MakeEngineHum();
size_t BoostLength();
std::vector<float> MakeBoost();
size_t SirenLength();
std::vector<float> MakeSiren();
size_t CrashLength();
std::vector<float> MakeCrash();
size_t CoinLength();
std::vector<float> MakeCoin();
// The engine of a bike style's recipe ("EngineSport", ...), as it idles along or under load.
size_t EngineNoteLength(std::string_view recipe);
std::vector<float> MakeEngineNote(std::string_view recipe, bool underLoad);
// Bell-like notes and a glint, as the coin's: the overtake's and the pickup's cues.
size_t ChimeLength(std::string_view recipe);
std::vector<float> MakeChime(std::string_view recipe);
size_t LandingLength();
std::vector<float> MakeLanding();
size_t ScrapeLength();
std::vector<float> MakeScrape();
size_t ClickLength();
std::vector<float> MakeClick();
size_t CashLength();
std::vector<float> MakeCash();
size_t RefusedLength();
std::vector<float> MakeRefused();
size_t MusicRideLength();
std::vector<float> MakeMusicRide();
size_t MusicResultsLength();
std::vector<float> MakeMusicResults();
size_t MusicMenuLength();
std::vector<float> MakeMusicMenu();
size_t CarPetrolLength();
std::vector<float> MakeCarPetrol();
size_t CarDieselLength();
std::vector<float> MakeCarDiesel();
size_t CarElectricLength();
std::vector<float> MakeCarElectric();
size_t TyreSquealLength();
std::vector<float> MakeTyreSqueal();
size_t GravelSkidLength();
std::vector<float> MakeGravelSkid();
size_t VergeRumbleLength();
std::vector<float> MakeVergeRumble();
int VoiceLineCount();
size_t VoiceLineLength(int index);  // 0 .. VoiceLineCount() - 1
std::vector<float> MakeVoiceLine(int index);

}  // namespace lw::content::synth
