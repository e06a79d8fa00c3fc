// The ride's sound effects: the engine, the nitro, the siren, crashes, coins, landings, clicks.
#include <algorithm>
#include <array>
#include <cmath>

#include "sounds/SoundTable.h"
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
// pitch 1. Its cylinders fire 270 and 450 degrees apart (the second 551 samples after the
// first), the lopsided beat of a big twin. 60 cycles, 2 s: long enough that the firings' small
// differences don't repeat audibly.
size_t EngineHumLength() { return EngineNoteLength("EngineHum"); }
std::vector<float> MakeEngineHum() { return MakeEngineNote("EngineHum", false); }

size_t EngineNoteLength(std::string_view recipe) {
    const SoundRecipe& r = SoundRecipes().Recipe(recipe);
    return r.Count("cycle_samples") * r.Count("cycles");
}

// The bike styles' notes share one engine; their recipes set the firing order, the pipes and
// the growl. Under load the same engine is driven harder: the firings wander more, the
// snarl and the crackle come up and the intake's air roughens them, with firings of their own
// so that the two layers do not comb when mixed.
std::vector<float> MakeEngineNote(std::string_view recipe, bool underLoad) {
    const SoundRecipe& r = SoundRecipes().Recipe(recipe);
    const SoundRecipe& load = SoundRecipes().Recipe("EngineLoad");
    const size_t cycle = r.Count("cycle_samples"), secondCylinder = r.Count("second_cylinder_samples"),
                 cycles = r.Count("cycles");
    const size_t length = EngineNoteLength(recipe);
    Noise noise(underLoad ? r.Seed("seed") ^ load.Seed("seed") : r.Seed("seed"));

    // Each firing a short pressure kick, no two quite alike.
    std::vector<float> kick(Samples(r.Number("kick_s")));
    const double kickRise = r.Number("kick_rise_samples");
    for (size_t j = 0; j < kick.size(); ++j) {
        double u = static_cast<double>(j) / kickRise;
        kick[j] = static_cast<float>(u * std::exp(1.0 - u));
    }
    // The first firing comes 3/8 of a cycle in, so that the loop's seam falls between firings
    // and valve ticks rather than on an onset.
    const size_t lead = cycle * 3 / 8;
    std::vector<float> firings(length, 0.0f);
    const float jitter = underLoad ? load.Float("jitter_samples") : r.Float("jitter_samples"),
                second = r.Float("second_cylinder_strength");
    for (size_t c = 0; c < cycles; ++c) {
        for (int cylinder = 0; cylinder < 2; ++cylinder) {
            size_t at = c * cycle + lead + (cylinder ? secondCylinder : 0) +
                        static_cast<size_t>(noise.Uniform() * jitter);
            float strength = (cylinder ? second : 1.0f) * noise.Range(0.9f, 1.1f);
            AddWrapped(firings, at, kick, strength);
        }
    }
    std::vector<float> hiss = NoiseTable(length, r.Seed("hiss_seed"));

    Biquad pipe = Biquad::BandPass(r.Number("pipe_hz"), r.Number("pipe_q"));        // the exhaust's boom
    Biquad bark = Biquad::BandPass(r.Number("bark_hz"), r.Number("bark_q"));        // the chest of the note
    Biquad snarl = Biquad::BandPass(r.Number("snarl_hz"), r.Number("snarl_q"));     // the growl a small speaker carries
    Biquad rasp = Biquad::BandPass(r.Number("rasp_hz"), r.Number("rasp_q"));        // the crackle on top
    Biquad valves = Biquad::BandPass(r.Number("valves_hz"), r.Number("valves_q"));  // tappets and chain
    Biquad intake = Biquad::LowPass(r.Number("intake_hz"), 0.7);
    const float drive = r.Float("drive") * (underLoad ? load.Float("drive_scale") : 1.0f),
                pipeGain = r.Float("pipe_gain"), barkGain = r.Float("bark_gain"),
                snarlGain = r.Float("snarl_gain") * (underLoad ? load.Float("snarl_scale") : 1.0f),
                raspGain = r.Float("rasp_gain") * (underLoad ? load.Float("rasp_scale") : 1.0f),
                gritAmount = underLoad ? load.Float("grit") : 0.7f;
    OnePole crack(90.0f), dcBlock(22.0f), roughness(400.0f);
    std::vector<float> out = Circulate(firings, [&](size_t n, float x) {
        float cyclePhase = static_cast<float>((n + cycle - lead) % cycle) / cycle;  // 0 at a firing
        float air = hiss[n];
        float grit = 1.0f + gritAmount * roughness.LowPass(air) * 3.0f;
        float body = pipeGain * pipe.Process(x) + barkGain * bark.Process(x) + snarlGain * snarl.Process(x) +
                     raspGain * rasp.Process(x * grit) + 0.8f * crack.HighPass(x);
        body = Saturate(drive * body);
        // Valve gear ticks four times a cycle; the intake breathes with each firing.
        float tick = std::exp(-std::fmod(cyclePhase * 4.0f, 1.0f) * 9.0f);
        float firingPhase = cyclePhase < 0.375f ? cyclePhase / 0.375f : (cyclePhase - 0.375f) / 0.625f;
        float breath = std::exp(-firingPhase * 4.0f);
        float mechanical = valves.Process(air) * tick * 0.10f + intake.Process(air) * breath * 0.35f;
        return dcBlock.HighPass(body + mechanical);
    });
    Normalize(out, underLoad ? load.Float("peak") : r.Float("peak"));
    return out;
}

size_t BoostLength() { return Samples(SoundRecipes().Recipe("Boost").Number("length_s")); }

std::vector<float> MakeBoost() {
    const SoundRecipe& r = SoundRecipes().Recipe("Boost");
    const size_t length = BoostLength();
    const std::vector<float> white = NoiseTable(length, r.Seed("seed"));
    const std::vector<float> white2 = NoiseTable(length, r.Seed("roar_seed"));
    const double rushHz = r.Number("rush_hz"), rushQ = r.Number("rush_q");

    // The rush: band-passed noise whose centre swells twice a loop...
    Svf rushFilter;
    std::vector<float> rush = Circulate(white, [&](size_t n, float x) {
        if (n % kSweepStride == 0) rushFilter.Set(rushHz * (1.0 + 0.3 * FastSine(LoopPhase(n, length, 2.0))), rushQ);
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
    Biquad roarFilter = Biquad::LowPass(r.Number("roar_hz"), 0.8);
    std::vector<float> roar = Circulate(white2, [&](size_t, float x) { return roarFilter.Process(x); });
    Biquad hissFilter = Biquad::HighPass(r.Number("hiss_hz"), 0.7);
    const double whineHz = r.Number("whine_hz");
    std::vector<float> hiss = Circulate(white2, [&](size_t, float x) { return hissFilter.Process(x); });

    std::vector<float> out(length);
    for (size_t n = 0; n < length; ++n) {
        // The turbine's whine, wavering by a few hertz, a whole number of cycles a loop.
        double whinePhase = whineHz * Seconds(n) + 3.0 * std::sin(kTau * LoopPhase(n, length, 3.0));
        float whine = 0.05f * Sine(whinePhase) + 0.02f * Sine(2.0 * whinePhase);
        auto breathing = static_cast<float>(1.0 + 0.15 * std::sin(kTau * LoopPhase(n, length, 2.0) + 1.0));
        float x = (1.6f * whoosh[n] + 5.0f * roar[n] + 0.35f * hiss[n] + whine) * breathing;
        out[n] = Saturate(1.3f * x);
    }
    Normalize(out, r.Float("peak"));
    return out;
}

size_t SirenLength() { return Samples(SoundRecipes().Recipe("Siren").Number("length_s")); }

std::vector<float> MakeSiren() {
    // An electronic wail: up in 1.1 s, easing over the top, down in 1.7 s.
    const SoundRecipe& r = SoundRecipes().Recipe("Siren");
    const size_t length = SirenLength();
    const double lowHz = r.Number("low_hz"), highHz = r.Number("high_hz"), rise = r.Number("rise");
    std::vector<double> phase(length + 1, 0.0);
    for (size_t n = 0; n < length; ++n) {
        double u = static_cast<double>(n) / static_cast<double>(length);
        double shape = u < rise ? 1.0 - (1.0 - u / rise) * (1.0 - u / rise)
                              : std::pow(std::cos(0.5 * kPi * (u - rise) / (1.0 - rise)), 2.0);
        phase[n + 1] = phase[n] + (lowHz + (highHz - lowHz) * shape) / kRateHz;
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
    const size_t echoSamples = Samples(r.Number("echo_s"));
    std::vector<float> dry(length);
    for (size_t n = 0; n < length; ++n) dry[n] = wave(n) + 0.35f * wave(n + length - echoSamples);
    Biquad low = Biquad::HighPass(r.Number("low_cut_hz"), 0.7), horn = Biquad::BandPass(r.Number("horn_hz"), r.Number("horn_q"));
    std::vector<float> out = Circulate(dry, [&](size_t, float x) {
        float y = low.Process(x);
        return Saturate(1.8f * (0.6f * horn.Process(y) + 0.4f * y));
    });
    Normalize(out, r.Float("peak"));
    return out;
}

size_t CrashLength() { return Samples(SoundRecipes().Recipe("Crash").Number("length_s")); }

std::vector<float> MakeCrash() {
    const SoundRecipe& r = SoundRecipes().Recipe("Crash");
    const size_t count = CrashLength();
    Noise noise(r.Seed("seed"));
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
        std::vector<Blow> blows;
        for (const std::vector<double>& row : r.Rows("blows")) blows.push_back({row[0], static_cast<float>(row[1])});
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
        const int modeCount = r.Int("modes");
        const double lowHz = r.Number("mode_low_hz"), highHz = r.Number("mode_high_hz");
        for (int m = 0; m < modeCount; ++m) {
            double hz = std::exp(std::log(lowHz) + noise.Uniform() * (std::log(highHz) - std::log(lowHz)));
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
        const int shards = r.Int("shards");
        for (int g = 0; g < shards; ++g) {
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
    const float thumpLevel = r.Float("thump_level"), burstLevel = r.Float("burst_level"), metalLevel = r.Float("metal_level"),
                scrapeLevel = r.Float("scrape_level"), glassLevel = r.Float("glass_level"), drive = r.Float("drive");
    std::vector<float> out(count);
    for (size_t i = 0; i < count; ++i) {
        float x = thumpLevel * thump[i] + burstLevel * burst[i] + metalLevel * metal[i] + scrapeLevel * scrape[i] +
                  glassLevel * glass[i];
        out[i] = Saturate(drive * x);
    }
    Normalize(out, r.Float("peak"));
    FadeEnds(out, 0.0005, r.Number("fade_out_s"));
    return out;
}

size_t CoinLength() { return ChimeLength("Coin"); }
// Two quick bell-like notes a fifth apart, E6 then B6, and a glint of sparkle.
std::vector<float> MakeCoin() { return MakeChime("Coin"); }

size_t ChimeLength(std::string_view recipe) { return Samples(SoundRecipes().Recipe(recipe).Number("length_s")); }

std::vector<float> MakeChime(std::string_view recipe) {
    const SoundRecipe& r = SoundRecipes().Recipe(recipe);
    const size_t count = ChimeLength(recipe);
    Noise noise(r.Seed("seed"));
    struct Note {
        double at, hz, decay, cut;  // s, Hz, s, s after its start when it is damped (0 = never)
    };
    std::vector<Note> notes;
    for (const std::vector<double>& row : r.Rows("notes")) notes.push_back({row[0], NoteHz(row[1]), row[2], row[3]});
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
    Biquad sparkleFilter = Biquad::HighPass(r.Number("sparkle_hz"), 0.7);
    for (size_t i = 0; i < count; ++i) {
        double t = Seconds(i);
        double glint = std::exp(-t / 0.02) + (t > 0.07 ? std::exp(-(t - 0.07) / 0.025) : 0.0);
        out[i] += 0.25f * sparkleFilter.Process(noise.Bipolar()) * static_cast<float>(glint);
    }
    Normalize(out, r.Float("peak"));
    FadeEnds(out, 0.0005, r.Number("fade_out_s"));
    return out;
}

size_t LandingLength() { return Samples(SoundRecipes().Recipe("Landing").Number("length_s")); }

std::vector<float> MakeLanding() {
    // The tyres hit, the bike sinks onto its springs and the suspension creaks as it settles.
    const SoundRecipe& r = SoundRecipes().Recipe("Landing");
    const size_t count = LandingLength();
    Noise noise(r.Seed("seed"));
    std::vector<float> out(count, 0.0f);
    double phase = 0;
    Biquad dull = Biquad::LowPass(r.Number("slap_hz"), 0.7), scrub = Biquad::BandPass(r.Number("scrub_hz"), 1.5);
    const float thudLevel = r.Float("thud_level"), slapLevel = r.Float("slap_level"), tyreLevel = r.Float("tyre_level");
    for (size_t i = 0; i < count; ++i) {
        double t = Seconds(i);
        phase += (55.0 + 50.0 * std::exp(-t / 0.04)) / kRateHz;
        // A deep thud with the knock of the frame over it, so it lands on a phone's speaker too.
        float thud = Saturate(1.8f * (Sine(phase) + 0.4f * Sine(3.1 * phase) * static_cast<float>(std::exp(-t / 0.04)))) *
                     static_cast<float>(std::exp(-t / 0.09)) * Attack(t, 0.002);
        float slap = dull.Process(noise.Bipolar()) * static_cast<float>(std::exp(-t / 0.03)) * Attack(t, 0.001);
        float tyre = scrub.Process(noise.Bipolar()) * static_cast<float>(std::exp(-t / 0.05));
        out[i] = thudLevel * thud + slapLevel * slap + tyreLevel * tyre;
    }
    // The creak: stick-slip, bursts of friction that speed up and slow down as the spring
    // compresses and rebounds, each ringing the fork's tubes.
    std::vector<float> slips(count, 0.0f);
    const double creakFrom = r.Number("creak_from_s"), creakTo = r.Number("creak_to_s");
    for (double t = creakFrom; t < creakTo;) {
        double u = (t - creakFrom) / (creakTo - creakFrom);
        double rateHz = 35.0 + 45.0 * std::sin(kPi * u) * std::sin(kPi * u);
        size_t at = Samples(t);
        if (at < count) slips[at] += static_cast<float>(std::sin(kPi * u)) * noise.Range(0.6f, 1.0f);
        t += noise.Range(0.8f, 1.2f) / rateHz;
    }
    const std::vector<std::vector<double>>& tubes = r.Rows("tubes");  // Hz, s
    Mode tube1(tubes[0][0], tubes[0][1]), tube2(tubes[1][0], tubes[1][1]), tube3(tubes[2][0], tubes[2][1]);
    const float creakLevel = r.Float("creak_level");
    for (size_t i = 0; i < count; ++i) {
        float x = slips[i];
        out[i] += creakLevel * (tube1.Process(x) + 0.8f * tube2.Process(x) + 0.5f * tube3.Process(x));
    }
    Normalize(out, r.Float("peak"));
    FadeEnds(out, 0.0005, r.Number("fade_out_s"));
    return out;
}

size_t ScrapeLength() { return Samples(SoundRecipes().Recipe("Scrape").Number("length_s")); }

std::vector<float> MakeScrape() {
    // Metal dragged over metal for a moment: a clack as they meet, then the grating of stick and
    // slip, each catch a burst of grit that rings the panel's few hard, short modes.
    const SoundRecipe& r = SoundRecipes().Recipe("Scrape");
    const size_t count = ScrapeLength();
    Noise noise(r.Seed("seed"));
    const double body = r.Number("body_s");
    // The catches: random in time (a steady rate on average), each of its own strength.
    std::vector<float> catches(count, 0.0f);
    const double rate = r.Number("grains_per_s");
    for (double t = 0;;) {
        t += -std::log(1.0 - 0.999 * noise.Uniform()) / rate;
        const size_t at = Samples(t);
        if (at >= count) break;
        catches[at] += noise.Range(0.3f, 1.0f) * (noise.Uniform() < 0.5f ? -1.0f : 1.0f);
    }
    Biquad clack = Biquad::BandPass(r.Number("hit_hz"), 1.2), grit = Biquad::BandPass(r.Number("grit_hz"), r.Number("grit_q"));
    Biquad edge = Biquad::HighPass(900, 0.7);
    std::vector<Mode> rings;
    for (const std::vector<double>& row : r.Rows("rings")) rings.emplace_back(row[0], row[1]);
    OnePole grain(60.0f);  // the grating's roughness: how fast the catches come and go
    const float hitLevel = r.Float("hit_level"), gritLevel = r.Float("grit_level"), ringLevel = r.Float("ring_level");
    const float drive = r.Float("drive");
    std::vector<float> out(count, 0.0f);
    for (size_t i = 0; i < count; ++i) {
        const double t = Seconds(i);
        const auto held = static_cast<float>(std::exp(-t / body)) * Attack(t, 0.002);
        const float hit = clack.Process(noise.Bipolar()) * static_cast<float>(std::exp(-t / 0.008)) * Attack(t, 0.0005);
        const float rough = 0.35f + 4.0f * std::fabs(grain.LowPass(catches[i] * 40.0f));
        const float scrape = grit.Process(noise.Bipolar()) * rough * held;
        float ring = 0;
        for (Mode& m : rings) ring += m.Process(catches[i] * held);
        out[i] = Saturate(drive * (hitLevel * hit + gritLevel * edge.Process(scrape) + ringLevel * ring));
    }
    Normalize(out, r.Float("peak"));
    FadeEnds(out, 0.0005, r.Number("fade_out_s"));
    return out;
}

size_t ClickLength() { return Samples(SoundRecipes().Recipe("Click").Number("length_s")); }

std::vector<float> MakeClick() {
    // A short, crisp tick: a tiny ring, a breath of noise and a touch of body.
    const SoundRecipe& r = SoundRecipes().Recipe("Click");
    const size_t count = ClickLength();
    Noise noise(r.Seed("seed"));
    Biquad crisp = Biquad::HighPass(r.Number("air_hz"), 0.7);
    const double ringHz = r.Number("ring_hz"), bodyHz = r.Number("body_hz");
    std::vector<float> out(count);
    for (size_t i = 0; i < count; ++i) {
        double t = Seconds(i);
        float ring = 0.7f * Sine(ringHz * t) * static_cast<float>(std::exp(-t / 0.004));
        float body = 0.3f * Sine(bodyHz * t) * static_cast<float>(std::exp(-t / 0.006));
        float air = 0.4f * crisp.Process(noise.Bipolar()) * static_cast<float>(std::exp(-t / 0.0012));
        out[i] = (ring + body + air) * Attack(t, 0.0001);
    }
    Normalize(out, r.Float("peak"));
    FadeEnds(out, 0.0, r.Number("fade_out_s"));
    return out;
}

size_t CashLength() { return Samples(SoundRecipes().Recipe("Cash").Number("length_s")); }

std::vector<float> MakeCash() {
    // A till: the drawer's clack, then a bell struck twice, rising, and a jingle of coins.
    const SoundRecipe& r = SoundRecipes().Recipe("Cash");
    const size_t count = CashLength();
    Noise noise(r.Seed("seed"));
    std::vector<float> out(count, 0.0f);
    Biquad clack = Biquad::BandPass(r.Number("clack_hz"), 1.2);
    const float clackLevel = r.Float("clack_level");
    for (size_t i = 0; i < count; ++i) {
        double t = Seconds(i);
        double hit = std::exp(-t / 0.008) + 0.6 * (t > 0.03 ? std::exp(-(t - 0.03) / 0.006) : 0.0);
        out[i] += clackLevel * clack.Process(noise.Bipolar()) * static_cast<float>(hit);
    }
    // A bell's inharmonic partials, each dying away faster than the one below.
    const double partials[][3] = {{1.0, 1.0, 1.0}, {2.76, 0.45, 0.5}, {5.4, 0.25, 0.3}, {8.93, 0.1, 0.18}};
    for (const std::vector<double>& row : r.Rows("bell_notes")) {
        const double at = row[0], hz = NoteHz(row[1]), decay = row[2];
        for (size_t i = Samples(at); i < count; ++i) {
            double t = Seconds(i) - at;
            float s = 0;
            for (const auto& p : partials)
                s += static_cast<float>(p[1] * std::exp(-t / (decay * p[2])) * std::sin(kTau * hz * p[0] * t));
            out[i] += 0.5f * s * Attack(t, 0.0015);
        }
    }
    Biquad jingleFilter = Biquad::HighPass(r.Number("jingle_hz"), 0.7);
    const float jingleLevel = r.Float("jingle_level");
    for (size_t i = 0; i < count; ++i) {
        double t = Seconds(i);
        // Coins settling: a few glints, each fainter.
        double glints = 0;
        for (int k = 0; k < 5; ++k) {
            double from = 0.1 + 0.07 * k;
            if (t > from) glints += std::pow(0.7, k) * std::exp(-(t - from) / 0.015);
        }
        out[i] += jingleLevel * jingleFilter.Process(noise.Bipolar()) * static_cast<float>(glints);
    }
    Normalize(out, r.Float("peak"));
    FadeEnds(out, 0.0005, r.Number("fade_out_s"));
    return out;
}

size_t RefusedLength() { return Samples(SoundRecipes().Recipe("Refused").Number("length_s")); }

std::vector<float> MakeRefused() {
    // Two short, soft-edged buzzes, the second lower: "uh-uh".
    const SoundRecipe& r = SoundRecipes().Recipe("Refused");
    const size_t count = RefusedLength();
    std::vector<float> out(count, 0.0f);
    Biquad tone = Biquad::LowPass(r.Number("tone_hz"), 0.7);
    for (const std::vector<double>& row : r.Rows("notes")) {
        const double at = row[0], hz = NoteHz(row[1]), length = row[2];
        for (size_t i = Samples(at); i < count; ++i) {
            double t = Seconds(i) - at;
            if (t >= length) break;
            // A square-ish wave from odd harmonics, its edges eased in and out.
            float s = 0;
            for (int k = 1; k <= 9; k += 2) s += Sine(hz * k * t) / static_cast<float>(k);
            double edge = std::min({1.0, t / 0.008, (length - t) / 0.02});
            out[i] += s * static_cast<float>(edge);
        }
    }
    for (float& x : out) x = tone.Process(x);
    Normalize(out, r.Float("peak"));
    FadeEnds(out, 0.0005, r.Number("fade_out_s"));
    return out;
}

}  // namespace lw::content::synth
