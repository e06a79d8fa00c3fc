// The ride's sound effects: the engine, the nitro, the siren, crashes, coins, landings, clicks.
#include <algorithm>
#include <array>
#include <cmath>

#include "sounds/Synth.h"

namespace lw::content::synth {

namespace {

constexpr double kPi = kTau / 2;

inline float Attack(double t, double seconds) { return t >= seconds ? 1.0f : static_cast<float>(t / seconds); }
inline float Sine(double phase) { return FastSine(phase); }

// A loop's worth of a sine at a whole number of cycles, so that it wraps without a seam.
inline double LoopPhase(size_t n, size_t length, double cycles) {
    return cycles * static_cast<double>(n) / static_cast<double>(length);
}

}  // namespace

// A 90-degree V-twin: one crank cycle (two turns) is 1470 samples, 30 Hz, about 3600 rpm at
// pitch 1. Its cylinders fire 270 and 450 degrees apart, the lopsided beat of a big twin.
constexpr size_t kCycle = 1470;
constexpr size_t kSecondCylinder = 551;
constexpr size_t kCycles = 60;  // 2 s: long enough that the firings' small differences don't repeat audibly

size_t EngineHumLength() { return kCycle * kCycles; }

std::vector<float> MakeEngineHum() {
    const size_t length = EngineHumLength();
    Noise noise(11);

    // Each firing a short pressure kick, no two quite alike.
    std::vector<float> kick(Samples(0.012));
    for (size_t j = 0; j < kick.size(); ++j) {
        double u = static_cast<double>(j) / 18.0;
        kick[j] = static_cast<float>(u * std::exp(1.0 - u));
    }
    std::vector<float> firings(length, 0.0f);
    for (size_t c = 0; c < kCycles; ++c) {
        for (int cylinder = 0; cylinder < 2; ++cylinder) {
            size_t at = c * kCycle + (cylinder ? kSecondCylinder : 0) + static_cast<size_t>(noise.Uniform() * 4.0f);
            float strength = (cylinder ? 0.88f : 1.0f) * noise.Range(0.9f, 1.1f);
            AddWrapped(firings, at, kick, strength);
        }
    }
    std::vector<float> hiss = NoiseTable(length, 12);

    Biquad pipe = Biquad::BandPass(88, 1.1);     // the exhaust's boom
    Biquad bark = Biquad::BandPass(330, 1.6);    // the chest of the note
    Biquad snarl = Biquad::BandPass(680, 2.0);   // the growl a small speaker carries
    Biquad rasp = Biquad::BandPass(1250, 2.5);   // the crackle on top
    Biquad valves = Biquad::BandPass(3400, 1.3); // tappets and chain
    Biquad intake = Biquad::LowPass(650, 0.7);
    OnePole crack(90.0f), dcBlock(22.0f), roughness(400.0f);
    std::vector<float> out = Circulate(firings, [&](size_t n, float x) {
        float cyclePhase = static_cast<float>(n % kCycle) / kCycle;
        float r = hiss[n];
        float grit = 1.0f + 0.7f * roughness.LowPass(r) * 3.0f;
        float body = 4.0f * pipe.Process(x) + 6.0f * bark.Process(x) + 4.0f * snarl.Process(x) +
                     3.0f * rasp.Process(x * grit) + 0.8f * crack.HighPass(x);
        body = Saturate(2.2f * body);
        // Valve gear ticks four times a cycle; the intake breathes with each firing.
        float tick = std::exp(-std::fmod(cyclePhase * 4.0f, 1.0f) * 9.0f);
        float firingPhase = cyclePhase < 0.375f ? cyclePhase / 0.375f : (cyclePhase - 0.375f) / 0.625f;
        float breath = std::exp(-firingPhase * 4.0f);
        float mechanical = valves.Process(r) * tick * 0.10f + intake.Process(r) * breath * 0.35f;
        return dcBlock.HighPass(body + mechanical);
    });
    Normalize(out, 0.8f);
    return out;
}

size_t BoostLength() { return Samples(2.0); }

std::vector<float> MakeBoost() {
    const size_t length = BoostLength();
    const std::vector<float> white = NoiseTable(length, 21);
    const std::vector<float> white2 = NoiseTable(length, 22);

    // The rush: band-passed noise whose centre swells twice a loop...
    Svf rushFilter;
    std::vector<float> rush = Circulate(white, [&](size_t n, float x) {
        if (n % kSweepStride == 0) rushFilter.Set(1500.0 * (1.0 + 0.3 * FastSine(LoopPhase(n, length, 2.0))), 1.1);
        return rushFilter.Process(x).band;
    });
    // ...through a slowly sweeping comb, the jet's whoosh.
    std::vector<float> whoosh(length);
    for (size_t n = 0; n < length; ++n) {
        double delaySamples = (0.0016 + 0.0014 * (0.5 - 0.5 * std::cos(kTau * LoopPhase(n, length, 1.0)))) * kRateHz;
        double back = static_cast<double>(n) - delaySamples + static_cast<double>(length);
        auto i = static_cast<size_t>(back);
        auto frac = static_cast<float>(back - std::floor(back));
        float delayed = rush[i % length] + (rush[(i + 1) % length] - rush[i % length]) * frac;
        whoosh[n] = rush[n] + 0.85f * delayed;
    }
    Biquad roarFilter = Biquad::LowPass(170, 0.8);
    std::vector<float> roar = Circulate(white2, [&](size_t, float x) { return roarFilter.Process(x); });
    Biquad hissFilter = Biquad::HighPass(6000, 0.7);
    std::vector<float> hiss = Circulate(white2, [&](size_t, float x) { return hissFilter.Process(x); });

    std::vector<float> out(length);
    for (size_t n = 0; n < length; ++n) {
        // The turbine's whine, wavering by a few hertz, a whole number of cycles a loop.
        double whinePhase = 2205.0 * Seconds(n) + 3.0 * std::sin(kTau * LoopPhase(n, length, 3.0));
        float whine = 0.05f * Sine(whinePhase) + 0.02f * Sine(2.0 * whinePhase);
        auto breathing = static_cast<float>(1.0 + 0.15 * std::sin(kTau * LoopPhase(n, length, 2.0) + 1.0));
        float x = (1.6f * whoosh[n] + 5.0f * roar[n] + 0.35f * hiss[n] + whine) * breathing;
        out[n] = Saturate(1.3f * x);
    }
    Normalize(out, 0.8f);
    return out;
}

size_t SirenLength() { return Samples(2.8); }

std::vector<float> MakeSiren() {
    // An electronic wail: up in 1.1 s, easing over the top, down in 1.7 s.
    const size_t length = SirenLength();
    constexpr double kLowHz = 620, kHighHz = 1420, kRise = 0.4;
    std::vector<double> phase(length + 1, 0.0);
    for (size_t n = 0; n < length; ++n) {
        double u = static_cast<double>(n) / static_cast<double>(length);
        double shape = u < kRise ? 1.0 - (1.0 - u / kRise) * (1.0 - u / kRise)
                                 : std::pow(std::cos(0.5 * kPi * (u - kRise) / (1.0 - kRise)), 2.0);
        phase[n + 1] = phase[n] + (kLowHz + (kHighHz - kLowHz) * shape) / kRateHz;
    }
    // Stretch the sweep a hair so a loop holds a whole number of cycles.
    double stretch = std::round(phase[length]) / phase[length];
    // Odd harmonics strong, even ones weak: the buzz of a horn driven hard.
    std::array<float, 7> harmonics{};
    for (int k = 1; k <= 7; ++k) harmonics[k - 1] = static_cast<float>((k % 2 ? 1.0 : 0.35) / std::pow(k, 1.1));
    auto wave = [&](size_t n) {
        double p = phase[n % length] * stretch;
        p -= std::floor(p);
        float s = 0;
        for (int k = 1; k <= 7; ++k) s += harmonics[k - 1] * Sine(k * p);
        return s;
    };
    // A second horn, heard a few milliseconds later off the vehicle's body.
    const size_t echoSamples = Samples(0.009);
    std::vector<float> dry(length);
    for (size_t n = 0; n < length; ++n) dry[n] = wave(n) + 0.35f * wave(n + length - echoSamples);
    Biquad low = Biquad::HighPass(350, 0.7), horn = Biquad::BandPass(1700, 0.6);
    std::vector<float> out = Circulate(dry, [&](size_t, float x) {
        float y = low.Process(x);
        return Saturate(1.8f * (0.6f * horn.Process(y) + 0.4f * y));
    });
    Normalize(out, 0.8f);
    return out;
}

size_t CrashLength() { return Samples(2.2); }

std::vector<float> MakeCrash() {
    const size_t count = CrashLength();
    Noise noise(31);
    std::vector<float> thump(count), burst(count), metal(count), scrape(count), glass(count);

    // The body's blow: a deep, fast-falling knock and a dull burst of noise.
    {
        double phase = 0;
        Biquad dull = Biquad::LowPass(2500, 0.7);
        for (size_t i = 0; i < count; ++i) {
            double t = Seconds(i);
            phase += (38.0 + 52.0 * std::exp(-t / 0.06)) / kRateHz;
            float knock = Sine(2.9 * phase) * static_cast<float>(std::exp(-t / 0.05));  // what a phone can play
            thump[i] = (Sine(phase) + 0.5f * knock) * static_cast<float>(std::exp(-t / 0.13)) * Attack(t, 0.001);
            burst[i] = dull.Process(noise.Bipolar()) * static_cast<float>(std::exp(-t / 0.04)) * Attack(t, 0.0005);
        }
    }
    // Metal: a tumble of blows. Each one crumples the panels, a rush of tiny impacts, and rings
    // them: many short-lived inharmonic modes, a clang that is over in a moment, not a bell.
    {
        struct Blow {
            double at;  // s
            float strength;
        };
        const Blow blows[] = {{0.0, 1.0f}, {0.065, 0.75f}, {0.15, 0.6f}, {0.29, 0.45f}, {0.47, 0.35f}, {0.72, 0.2f}};
        std::vector<float> strikes(count, 0.0f), crumple(count, 0.0f);
        for (const Blow& b : blows) {
            size_t start = Samples(b.at), len = Samples(0.004);
            for (size_t j = 0; j < len && start + j < count; ++j)
                strikes[start + j] += b.strength * noise.Bipolar() * static_cast<float>(std::exp(-Seconds(j) / 0.0012));
            for (int k = 0; k < 160; ++k) {
                double after = -0.03 * std::log(1.0 - 0.95 * noise.Uniform());  // s since the blow
                size_t at = start + Samples(after);
                if (at >= count) continue;
                float tick = b.strength * noise.Bipolar() * static_cast<float>(std::exp(-after / 0.05));
                crumple[at] += tick;
                strikes[at] += 0.3f * tick;
            }
        }
        std::vector<Mode> modes;
        std::vector<float> gains;
        for (int m = 0; m < 40; ++m) {
            double hz = std::exp(std::log(250.0) + noise.Uniform() * (std::log(7000.0) - std::log(250.0)));
            double decay = std::clamp(0.22 * std::sqrt(400.0 / hz), 0.03, 0.25) * noise.Range(0.6f, 1.2f);  // s
            modes.emplace_back(hz, decay);
            gains.push_back(noise.Range(0.3f, 1.0f) * static_cast<float>(std::pow(hz / 400.0, -0.2)) * 0.0035f);
        }
        Biquad crunch = Biquad::BandPass(1800, 0.6), crunchLow = Biquad::BandPass(450, 0.9);
        for (size_t i = 0; i < count; ++i) {
            float s = 0;
            for (size_t m = 0; m < modes.size(); ++m) s += gains[m] * modes[m].Process(strikes[i]);
            metal[i] = s + 0.9f * crunch.Process(crumple[i]) + 0.6f * crunchLow.Process(crumple[i]);
        }
        // Scraping along the tarmac, rough and uneven.
        Biquad grind = Biquad::BandPass(2200, 3.0);
        OnePole wobble(25.0f);
        for (size_t i = 0; i < count; ++i) {
            double t = Seconds(i);
            float env = t < 0.05 ? 0.0f : static_cast<float>(std::exp(-(t - 0.05) / 0.35)) * Attack(t - 0.05, 0.05);
            float rough = std::fabs(wobble.LowPass(noise.Bipolar())) * 6.0f;
            scrape[i] = grind.Process(noise.Bipolar()) * env * (0.3f + rough);
        }
    }
    // Glass: a bright shatter, then shards tinkling down, fewer and fainter.
    {
        Biquad bright = Biquad::HighPass(4000, 0.7);
        size_t shatter = Samples(0.015);
        for (size_t i = shatter; i < count; ++i) {
            double t = Seconds(i - shatter);
            glass[i] = bright.Process(noise.Bipolar()) * static_cast<float>(std::exp(-t / 0.05)) * Attack(t, 0.0005);
        }
        for (int g = 0; g < 80; ++g) {
            double at = 0.03 + std::min(-0.3 * std::log(1.0 - noise.Uniform() * 0.98), 1.5);  // s
            double hz = noise.Range(3000.0f, 9500.0f);
            double decay = noise.Range(0.01f, 0.05f);  // s
            float strength = static_cast<float>(std::exp(-at / 0.4)) * noise.Range(0.2f, 0.6f);
            size_t start = Samples(at), len = Samples(decay * 6.0);
            for (size_t j = 0; j < len && start + j < count; ++j) {
                double t = Seconds(j);
                float ring = Sine(hz * t) + 0.4f * Sine(2.31 * hz * t);
                glass[start + j] += strength * ring * static_cast<float>(std::exp(-t / decay)) * Attack(t, 0.0003);
            }
        }
    }
    std::vector<float> out(count);
    for (size_t i = 0; i < count; ++i) {
        float x = 0.9f * thump[i] + 0.5f * burst[i] + metal[i] + 0.3f * scrape[i] + 0.45f * glass[i];
        out[i] = Saturate(1.4f * x);
    }
    Normalize(out, 0.9f);
    FadeEnds(out, 0.0005, 0.15);
    return out;
}

size_t CoinLength() { return Samples(0.45); }

std::vector<float> MakeCoin() {
    // Two quick bell-like notes a fifth apart, E6 then B6, and a glint of sparkle.
    const size_t count = CoinLength();
    Noise noise(41);
    struct Note {
        double at, hz, decay, cut;  // s, Hz, s, s after its start when it is damped (0 = never)
    };
    const Note notes[] = {{0.0, NoteHz(88), 0.05, 0.075}, {0.07, NoteHz(95), 0.14, 0.0}};
    const double partials[][3] = {{1.0, 1.0, 1.0}, {2.0, 0.35, 0.45}, {3.0, 0.12, 0.3}, {4.2, 0.08, 0.2}};
    std::vector<float> out(count, 0.0f);
    for (const Note& note : notes) {
        for (size_t i = Samples(note.at); i < count; ++i) {
            double t = Seconds(i) - note.at;
            double env = std::exp(-t / note.decay);
            if (note.cut > 0 && t > note.cut) env *= std::exp(-(t - note.cut) / 0.006);
            float s = 0;
            for (const auto& p : partials)
                s += static_cast<float>(p[1] * std::exp(-t / (note.decay * p[2])) * std::sin(kTau * note.hz * p[0] * t));
            out[i] += static_cast<float>(env) * s * Attack(t, 0.001);
        }
    }
    Biquad sparkleFilter = Biquad::HighPass(7500, 0.7);
    for (size_t i = 0; i < count; ++i) {
        double t = Seconds(i);
        double glint = std::exp(-t / 0.02) + (t > 0.07 ? std::exp(-(t - 0.07) / 0.025) : 0.0);
        out[i] += 0.25f * sparkleFilter.Process(noise.Bipolar()) * static_cast<float>(glint);
    }
    Normalize(out, 0.8f);
    FadeEnds(out, 0.0005, 0.03);
    return out;
}

size_t LandingLength() { return Samples(0.75); }

std::vector<float> MakeLanding() {
    // The tyres hit, the bike sinks onto its springs and the suspension creaks as it settles.
    const size_t count = LandingLength();
    Noise noise(51);
    std::vector<float> out(count, 0.0f);
    double phase = 0;
    Biquad dull = Biquad::LowPass(420, 0.7), scrub = Biquad::BandPass(900, 1.5);
    for (size_t i = 0; i < count; ++i) {
        double t = Seconds(i);
        phase += (55.0 + 50.0 * std::exp(-t / 0.04)) / kRateHz;
        // A deep thud with the knock of the frame over it, so it lands on a phone's speaker too.
        float thud = Saturate(1.8f * (Sine(phase) + 0.4f * Sine(3.1 * phase) * static_cast<float>(std::exp(-t / 0.04)))) *
                     static_cast<float>(std::exp(-t / 0.09)) * Attack(t, 0.002);
        float slap = dull.Process(noise.Bipolar()) * static_cast<float>(std::exp(-t / 0.03)) * Attack(t, 0.001);
        float tyre = scrub.Process(noise.Bipolar()) * static_cast<float>(std::exp(-t / 0.05));
        out[i] = 1.0f * thud + 0.9f * slap + 0.25f * tyre;
    }
    // The creak: stick-slip, bursts of friction that speed up and slow down as the spring
    // compresses and rebounds, each ringing the fork's tubes.
    std::vector<float> slips(count, 0.0f);
    constexpr double kStart = 0.06, kEnd = 0.55;  // s
    for (double t = kStart; t < kEnd;) {
        double u = (t - kStart) / (kEnd - kStart);
        double rateHz = 35.0 + 45.0 * std::sin(kPi * u) * std::sin(kPi * u);
        size_t at = Samples(t);
        if (at < count) slips[at] += static_cast<float>(std::sin(kPi * u)) * noise.Range(0.6f, 1.0f);
        t += noise.Range(0.8f, 1.2f) / rateHz;
    }
    Mode tube1(620, 0.012), tube2(1450, 0.008), tube3(2900, 0.004);
    for (size_t i = 0; i < count; ++i) {
        float x = slips[i];
        out[i] += 0.012f * (tube1.Process(x) + 0.8f * tube2.Process(x) + 0.5f * tube3.Process(x));
    }
    Normalize(out, 0.85f);
    FadeEnds(out, 0.0005, 0.08);
    return out;
}

size_t ClickLength() { return Samples(0.04); }

std::vector<float> MakeClick() {
    // A short, crisp tick: a tiny ring, a breath of noise and a touch of body.
    const size_t count = ClickLength();
    Noise noise(61);
    Biquad crisp = Biquad::HighPass(3000, 0.7);
    std::vector<float> out(count);
    for (size_t i = 0; i < count; ++i) {
        double t = Seconds(i);
        float ring = 0.7f * Sine(2400.0 * t) * static_cast<float>(std::exp(-t / 0.004));
        float body = 0.3f * Sine(320.0 * t) * static_cast<float>(std::exp(-t / 0.006));
        float air = 0.4f * crisp.Process(noise.Bipolar()) * static_cast<float>(std::exp(-t / 0.0012));
        out[i] = (ring + body + air) * Attack(t, 0.0001);
    }
    Normalize(out, 0.7f);
    FadeEnds(out, 0.0, 0.01);
    return out;
}

}  // namespace lw::content::synth
