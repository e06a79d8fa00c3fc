// The two music loops. Every note is placed on a beat grid and written round the loop's end, and
// the echoes run twice round, so the last bar flows into the first without a seam.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "sounds/SoundTable.h"
#include "sounds/Synth.h"

namespace lw::content::synth {

namespace {

constexpr double kPi = kTau / 2;

// Phase is counted in whole cycles, not radians, so callers pass hertz times seconds or add up
// hertz / kRateHz.
inline float Sine(double phase) { return FastSine(phase); }
// A linear rise from 0 to 1. With `seconds` of 0 the comparison is already true at t = 0, so the
// division is not reached.
inline float Attack(double t, double seconds) { return t >= seconds ? 1.0f : static_cast<float>(t / seconds); }

// A loop of whole bars at a tempo.
struct Grid {
    // Both fields must be positive: BeatSeconds divides by bpm, and At takes a remainder by
    // Length(). At 120 bpm a beat lasts 0.5 s.
    double bpm;
    int beats;
    double BeatSeconds() const { return 60.0 / bpm; }
    double BeatSamples() const { return kRateHz * BeatSeconds(); }
    // The whole loop is rounded once, not beat by beat, so fractions of a sample do not add up
    // over many beats.
    size_t Length() const { return static_cast<size_t>(std::llround(BeatSamples() * beats)); }
    // Rounds the absolute position, so late notes do not drift, then wraps it: in a 32-beat grid,
    // beat 32 lands on sample 0 and beat 33 where beat 1 does. Expects a beat of zero or more.
    size_t At(double beat) const { return static_cast<size_t>(std::llround(beat * BeatSamples())) % Length(); }
    double Seconds(double beats) const { return beats * BeatSeconds(); }
};

struct Note {
    // A beat past the loop's end is allowed, because Grid::At wraps it.
    double beat, beats;  // when and how long, in beats
    int note;            // MIDI number
};

// A recipe's tempo and length.
Grid GridOf(const SoundRecipe& r) { return {r.Number("bpm"), r.Int("beats")}; }

// The list must hold at least N numbers, since the indexing is unchecked. Extra numbers are
// ignored and fractions are cut off.
template <size_t N>
std::array<int, N> Notes(const std::vector<double>& list) {
    std::array<int, N> notes{};
    for (size_t i = 0; i < N; ++i) notes[i] = static_cast<int>(list[i]);
    return notes;
}
// Needs at least N rows of at least Voices numbers each, by the same unchecked indexing as Notes.
template <size_t N, size_t Voices>
std::array<std::array<int, Voices>, N> Chords(const std::vector<std::vector<double>>& rows) {
    std::array<std::array<int, Voices>, N> chords{};
    for (size_t i = 0; i < N; ++i) chords[i] = Notes<Voices>(rows[i]);
    return chords;
}
// Each row is start beat, length in beats, note number, in that order, and needs all three. Unlike
// Notes and Chords, the number of rows is free, so a recipe can lengthen a tune without a change
// here.
std::vector<Note> Melody(const std::vector<std::vector<double>>& rows) {
    std::vector<Note> melody;
    for (const std::vector<double>& row : rows) melody.push_back({row[0], row[1], static_cast<int>(row[2])});
    return melody;
}

// The calm loops' levels of drums, bass, keys, flute and room in the final mix.
struct Mix {
    float drums, bass, keys, flute, room;
};
Mix MixOf(const SoundRecipe& r) {
    // The values fill Mix by position, so this order must match the order of its fields.
    return {r.Float("drums_level"), r.Float("bass_level"), r.Float("keys_level"), r.Float("flute_level"),
            r.Float("room_level")};
}

// ---- Drums ----

// The six detuned square waves of a classic drum machine's cymbals: metallic, not tonal.
class Metal {
public:
    float Next() {
        // These are in hertz: dividing by the sample rate gives the part of a cycle each wave
        // advances per sample.
        constexpr std::array<double, 6> kHz = {554.3, 821.9, 997.9, 1411.3, 1458.0, 2160.0};
        float s = 0;
        for (size_t k = 0; k < kHz.size(); ++k) {
            phase_[k] += kHz[k] / kRateHz;
            // One subtraction is enough while every frequency is below the sample rate, as the
            // step is then less than a whole cycle.
            if (phase_[k] >= 1.0) phase_[k] -= 1.0;
            s += phase_[k] < 0.5 ? 1.0f : -1.0f;
        }
        // Six waves of +1 or -1 sum to between -6 and 6, so the result stays within -1 to 1. With
        // four up and two down it is 2 / 6, about 0.33.
        return s / 6.0f;
    }

private:
    std::array<double, 6> phase_{};
};

std::vector<float> Kick(Noise& noise, double lowHz, double sweepHz, double decay) {
    std::vector<float> s(Samples(0.4));
    double phase = 0;
    Biquad click = Biquad::HighPass(3000, 0.7);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = Seconds(i);
        // The pitch falls from lowHz + sweepHz towards lowHz, so the phase is summed step by step;
        // multiplying a changing frequency by t would give the wrong pitch. With lowHz 50 and
        // sweepHz 100 it starts at 150 Hz and is near 87 Hz after 30 ms.
        phase += (lowHz + sweepHz * std::exp(-t / 0.03)) / kRateHz;
        float body = Sine(phase) * static_cast<float>(std::exp(-t / decay));
        float tick = click.Process(noise.Bipolar()) * static_cast<float>(std::exp(-t / 0.002));
        // The decay is applied before Saturate, so the loud start is coloured most and the tail
        // rings purer.
        s[i] = Saturate(1.5f * (body + 0.3f * tick)) * Attack(t, 0.0005);
    }
    // An exponential decay never quite reaches zero, so the end is faded to keep the cut from
    // clicking.
    FadeEnds(s, 0, 0.02);
    return s;
}

std::vector<float> Snare(Noise& noise, double seconds, double toneDecay, double noiseDecay) {
    std::vector<float> s(Samples(seconds));
    Biquad rattle = Biquad::BandPass(3200, 0.8);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = Seconds(i);
        // Both tones hold a fixed pitch, so their phase can come straight from t, with no running
        // sum as in Kick.
        float tone = (Sine(185.0 * t) + 0.5f * Sine(330.0 * t)) * static_cast<float>(std::exp(-t / toneDecay));
        float wires = rattle.Process(noise.Bipolar()) * static_cast<float>(std::exp(-t / noiseDecay));
        s[i] = (0.5f * tone + 1.4f * wires) * Attack(t, 0.0005);
    }
    FadeEnds(s, 0, 0.01);
    return s;
}

// One recipe serves for hats and crash: `decay` sets how long it rings, `seconds` where it is cut
// off, and `highPassHz` how thin it sounds.
std::vector<float> Cymbal(Noise& noise, double seconds, double decay, double highPassHz) {
    std::vector<float> s(Samples(seconds));
    // Two filters in series cut the lows more steeply than one. They must be separate objects
    // because each remembers its own past samples.
    Biquad air = Biquad::HighPass(highPassHz, 0.7), air2 = Biquad::HighPass(highPassHz, 0.7);
    Metal metal;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = Seconds(i);
        float x = 0.6f * noise.Bipolar() + 0.7f * metal.Next();
        s[i] = air2.Process(air.Process(x)) * static_cast<float>(std::exp(-t / decay)) * Attack(t, 0.0003);
    }
    FadeEnds(s, 0, 0.01);
    return s;
}

std::vector<float> Shaker(Noise& noise) {
    std::vector<float> s(Samples(0.09));
    Biquad beads = Biquad::BandPass(7000, 1.2);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = Seconds(i);
        // The max holds the decay at 1 during the 12 ms rise, so the peak comes at 12 ms and the
        // 25 ms fall starts from there. This slow swell is what sets it apart from the sharp
        // drums.
        float env = Attack(t, 0.012) * static_cast<float>(std::exp(-std::max(0.0, t - 0.012) / 0.025));
        s[i] = beads.Process(noise.Bipolar()) * env;
    }
    FadeEnds(s, 0, 0.01);
    return s;
}

// ---- Pitched voices ----

// Each voice's envelopes decay by a constant factor a sample, cheaper than an exp each.
inline float PerSample(double timeConstantSeconds) {
    // After timeConstantSeconds worth of samples the repeated product has fallen to 1/e, about
    // 0.37. The time must be above zero.
    return static_cast<float>(std::exp(-1.0 / (timeConstantSeconds * kRateHz)));
}

// Shapes a note's hold and its release: full until `seconds`, then dying away.
struct Release {
    size_t at;
    float factor, level = 1.0f;
    Release(double seconds, double releaseSeconds) : at(Samples(seconds)), factor(PerSample(releaseSeconds)) {}
    // Each call past `at` lowers the stored level, so call it exactly once per sample, in order,
    // and use a fresh Release for each note.
    float Next(size_t i) { return i < at ? 1.0f : (level *= factor); }
};

std::vector<float> DriveBass(int note, double seconds) {
    double inc = NoteHz(note) / kRateHz;
    // The extra 0.03 s leaves room for the 8 ms release, which falls to about 2% in that time. The
    // other held voices add a tail in the same way, so a buffer is longer than its note.
    std::vector<float> s(Samples(seconds + 0.03));
    Svf filter;
    Release release(seconds, 0.008);
    float sweep = 1.0f, sweepFactor = PerSample(0.06);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // Moving the filter is done only every kSweepStride samples to save work. Sample 0 always
        // qualifies, so the filter is set before its first use. The cutoff falls from 1720 Hz
        // towards 220 Hz, which gives each note its bite.
        if (i % kSweepStride == 0) filter.Set(220.0 + 1500.0 * sweep, 1.3);
        sweep *= sweepFactor;
        phase += inc;
        float x = 0.7f * Saw(phase, inc) + 0.6f * FastSine(phase);
        float y = filter.Process(x).low;
        s[i] = Saturate(1.3f * y) * Attack(Seconds(i), 0.003) * release.Next(i);
    }
    FadeEnds(s, 0, 0.005);
    return s;
}

std::vector<float> RoundBass(int note, double seconds) {
    double inc = NoteHz(note) / kRateHz;
    std::vector<float> s(Samples(seconds + 0.1));
    Release release(seconds, 0.03);
    float decay = 1.0f, decayFactor = PerSample(1.2);
    double p = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        p += inc;
        float env = Attack(Seconds(i), 0.006) * (decay *= decayFactor) * release.Next(i);
        // The envelope multiplies after Saturate, so the blend of overtones stays the same while
        // the note fades.
        s[i] = Saturate(1.2f * (FastSine(p) + 0.25f * FastSine(2 * p) + 0.08f * FastSine(3 * p))) * env;
    }
    FadeEnds(s, 0, 0.02);
    return s;
}

// A bright saw lead: two detuned saws over a square an octave down, with a filter that opens on
// each note and a vibrato that creeps in on long ones.
std::vector<float> SawLead(int note, double seconds) {
    double hz = NoteHz(note);
    std::vector<float> s(Samples(seconds + 0.12));
    Svf filter;
    Release release(seconds, 0.03);
    float sweep = 1.0f, sweepFactor = PerSample(0.12), fall = 1.0f, fallFactor = PerSample(0.2);
    double p1 = 0, p2 = 0, p3 = 0;
    constexpr double kVibratoDepth = 0.2 / 12.0 * 0.693147;  // 0.2 semitone, as a fraction of pitch
    for (size_t i = 0; i < s.size(); ++i) {
        double t = Seconds(i);
        // No vibrato for the first 0.12 s, then it grows to full depth at 0.32 s. Shorter notes
        // stay steady.
        double depth = kVibratoDepth * std::clamp((t - 0.12) / 0.2, 0.0, 1.0);
        double f = hz * (1.0 + depth * FastSine(5.5 * t)) / kRateHz;
        // The two saws sit 0.35% above and below the note, about 6 cents each way, so they beat
        // slowly against each other while the average pitch stays true.
        p1 += f * 1.0035;
        p2 += f * 0.9965;
        p3 += f * 0.5;
        float x = 0.5f * Saw(p1, f) + 0.5f * Saw(p2, f) + 0.3f * Square(p3, f * 0.5);
        if (i % kSweepStride == 0) filter.Set(1200.0 + 3200.0 * sweep, 1.4);
        sweep *= sweepFactor;
        float y = filter.Process(x).low;
        // The level settles from 1 to 0.75 of its start instead of dying away, so long notes carry
        // until the release.
        float env = Attack(t, 0.004) * (0.75f + 0.25f * (fall *= fallFactor)) * release.Next(i);
        s[i] = y * env;
    }
    FadeEnds(s, 0, 0.01);
    return s;
}

std::vector<float> Pluck(int note) {
    double inc = NoteHz(note) / kRateHz;
    // The length is fixed and there is no Release: the decay alone ends the note, so the result
    // depends on nothing but the note number.
    std::vector<float> s(Samples(0.16));
    Biquad soft = Biquad::LowPass(2600, 0.8);
    float decay = 1.0f, decayFactor = PerSample(0.06);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        phase += inc;
        s[i] = soft.Process(Square(phase, inc)) * (decay *= decayFactor) * Attack(Seconds(i), 0.002);
    }
    FadeEnds(s, 0, 0.01);
    return s;
}

std::vector<float> Pad(const std::array<int, 3>& chord, double seconds) {
    std::vector<float> s(Samples(seconds + 0.3), 0.0f);
    Biquad warm = Biquad::LowPass(1300, 0.7);
    Release release(seconds, 0.09);
    // Each pair of saws starts 0.3 of a cycle apart, so the two do not begin in step.
    std::array<double, 6> phase = {0, 0.3, 0, 0.3, 0, 0.3}, inc{};
    // Two saws share each chord tone: v / 2 picks the tone and v's parity the detuning. For v = 3
    // that is chord[1], tuned 0.6% low.
    for (size_t v = 0; v < 6; ++v) inc[v] = NoteHz(chord[v / 2]) * (v % 2 ? 0.994 : 1.006) / kRateHz;
    for (size_t i = 0; i < s.size(); ++i) {
        float x = 0;
        for (size_t v = 0; v < 6; ++v) {
            phase[v] += inc[v];
            if (phase[v] >= 1.0) phase[v] -= 1.0;
            x += Saw(phase[v], inc[v]);
        }
        s[i] = warm.Process(x) * Attack(Seconds(i), 0.08) * release.Next(i) / 6.0f;
    }
    FadeEnds(s, 0, 0.02);
    return s;
}

// An electric piano: a frequency-modulated tone whose brightness fades as it rings, and the
// tine's glassy knock at the start.
std::vector<float> Keys(int note, double seconds) {
    double inc = NoteHz(note) / kRateHz;
    std::vector<float> s(Samples(seconds + 0.45));
    Release release(seconds, 0.12);
    float ring = 1.0f, ringFactor = PerSample(1.4), bright = 1.0f, brightFactor = PerSample(0.35);
    float knock = 1.0f, knockFactor = PerSample(0.02);
    double p = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        p += inc;
        // The modulation depth starts near 1.65 and sinks towards 0.25, so the tone mellows but
        // keeps a little colour.
        float index = 1.4f * (bright *= brightFactor) + 0.25f;
        // The depth is in radians, and dividing by kTau turns it into the cycles that FastSine
        // takes.
        float tone = FastSine(p + index * FastSine(p) / kTau);
        float tine = 0.12f * (knock *= knockFactor) * FastSine(14.0 * p);
        s[i] = (tone + tine) * (ring *= ringFactor) * release.Next(i) * Attack(Seconds(i), 0.002);
    }
    FadeEnds(s, 0, 0.02);
    return s;
}

// A breathy flute-like lead for the calm loop.
std::vector<float> Flute(Noise& noise, int note, double seconds) {
    double hz = NoteHz(note);
    std::vector<float> s(Samples(seconds + 0.2));
    // The breath is centred an octave above the note, so it follows the melody.
    Biquad breath = Biquad::BandPass(2.0 * hz, 2.0);
    Release release(seconds, 0.05);
    constexpr double kVibratoDepth = 0.12 / 12.0 * 0.693147;
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = Seconds(i);
        phase += hz * (1.0 + kVibratoDepth * std::min(1.0, t / 0.3) * FastSine(4.8 * t)) / kRateHz;
        float tone = FastSine(phase) + 0.15f * FastSine(2 * phase) + 0.05f * FastSine(3 * phase);
        float air = 0.5f * breath.Process(noise.Bipolar());
        s[i] = (tone + air) * Attack(t, 0.06) * release.Next(i);
    }
    FadeEnds(s, 0, 0.02);
    return s;
}

// Renders each distinct note once: a loop plays the same few notes over and over.
template <typename Render>
class Memo {
public:
    explicit Memo(Render render) : render_(std::move(render)) {}
    // The note number is the only key, so anything else the renderer uses, such as the length,
    // must stay the same for the Memo's life. The returned reference stays valid as more notes are
    // added, because std::map does not move its entries.
    const std::vector<float>& operator()(int note) {
        auto it = rendered_.find(note);
        if (it == rendered_.end()) it = rendered_.emplace(note, render_(note)).first;
        return it->second;
    }

private:
    Render render_;
    std::map<int, std::vector<float>> rendered_;
};

// ---- Effects that run round the loop ----

// Echoes every `delaySamples`, each `feedback` as loud as the last.
std::vector<float> Echo(const std::vector<float>& dry, size_t delaySamples, float feedback) {
    size_t n = dry.size();
    std::vector<float> wet(n, 0.0f);
    Biquad dark = Biquad::LowPass(3500, 0.7);
    // The first turn starts from silence. The second reads what the first left near the loop's
    // end, so echoes of the last bar sound over the first.
    for (int turn = 0; turn < 2; ++turn)
        for (size_t i = 0; i < n; ++i) {
            // Steps back by the delay and wraps. Adding n first keeps the unsigned sum from going
            // below zero: with n = 10, a delay of 3 and i = 1, it reads sample 8.
            size_t from = (i + n - delaySamples % n) % n;
            // The first echo is at full level, and `feedback` scales only the repeats. Each repeat
            // passes the filter again and so gets duller. Keep `feedback` below 1 or the echoes do
            // not die away.
            wet[i] = dark.Process(dry[from] + feedback * wet[from]);
        }
    return wet;
}

// A small room: four damped combs in parallel, then two all-passes to blur them.
std::vector<float> Room(const std::vector<float>& dry) {
    struct Delay {
        std::vector<float> line;
        size_t at = 0;
        explicit Delay(size_t n) : line(n, 0.0f) {}
        // Gives the oldest sample, written a full line length ago. Read must come before Write,
        // which replaces that sample and moves on.
        float Read() const { return line[at]; }
        void Write(float v) {
            line[at] = v;
            if (++at == line.size()) at = 0;
        }
    };
    // The lengths all differ, so the combs' repeats do not pile up on the same samples and ring as
    // one pitch.
    std::array<Delay, 4> combs = {Delay(1557), Delay(1617), Delay(1491), Delay(1422)};
    std::array<float, 4> damp{};
    std::array<Delay, 2> allpasses = {Delay(556), Delay(225)};
    return Circulate(dry, [&](size_t, float x) {
        float sum = 0;
        for (size_t c = 0; c < combs.size(); ++c) {
            float y = combs[c].Read();
            // A one-pole low-pass inside the loop takes more treble from each pass. The 0.8 below
            // keeps the loop's gain under 1, so the tail dies out.
            damp[c] += 0.35f * (y - damp[c]);
            combs[c].Write(x + 0.8f * damp[c]);
            sum += y;
        }
        float y = sum * 0.25f;
        for (Delay& a : allpasses) {
            float delayed = a.Read();
            // The same 0.5 is used going in and, negated, coming out. That match makes the stage
            // pass all pitches equally and only smear them in time, so change both together.
            float v = y + 0.5f * delayed;
            a.Write(v);
            y = delayed - 0.5f * v;
        }
        return y;
    });
}

// The drive's pumping: everything but the drums dips under each kick and swells back. One
// beat's worth of the curve, by samples since the beat.
std::vector<float> Duck(const Grid& grid, double depth) {
    // The two spare entries cover the cut-off fraction of a beat and rounding when the mix looks
    // up its last sample.
    std::vector<float> curve(static_cast<size_t>(grid.BeatSamples()) + 2);
    for (size_t i = 0; i < curve.size(); ++i) {
        double t = Seconds(i);
        // Starts at 1, dips within 4 ms, then recovers over about a tenth of a second. With a
        // depth of 0.5 the low point is about 0.52. The short ramp avoids a click on the beat.
        curve[i] = static_cast<float>(1.0 - depth * std::min(1.0, t / 0.004) * std::exp(-t / 0.11));
    }
    return curve;
}

}  // namespace

// Same recipe and same rounding as the render, so this equals the size of MakeMusicRide's result
// without making any sound.
size_t MusicRideLength() { return GridOf(SoundRecipes().Recipe("MusicRide")).Length(); }

std::vector<float> MakeMusicRide() {
    // 128 bpm, eight bars of A minor: Am F C G Am F C E, a turnaround that pulls back to the top.
    const SoundRecipe& r = SoundRecipes().Recipe("MusicRide");
    const Grid grid = GridOf(r);
    // The bar loops below write eight bars of four beats, so the recipe needs 32 beats for the
    // parts to fill the loop exactly once.
    const size_t length = grid.Length();
    Noise noise(r.Seed("seed"));
    std::vector<float> drums(length, 0.0f), bass(length, 0.0f), pads(length, 0.0f), arp(length, 0.0f),
        lead(length, 0.0f);

    // All the drums draw on one noise source in turn, so reordering these lines, or changing a
    // length, changes the noise in the ones after it.
    const std::vector<float> kick = Kick(noise, r.Number("kick_hz"), r.Number("kick_sweep_hz"), r.Number("kick_decay_s"));
    const std::vector<float> snare = Snare(noise, 0.25, 0.05, 0.09);
    const std::vector<float> closedHat = Cymbal(noise, 0.06, 0.012, 7000);
    const std::vector<float> openHat = Cymbal(noise, 0.3, 0.09, 6500);
    const std::vector<float> crash = Cymbal(noise, 1.6, 0.6, 4500);
    for (int beat = 0; beat < grid.beats; ++beat) {
        AddWrapped(drums, grid.At(beat), kick, 0.9f);
        bool fill = beat == grid.beats - 1;
        if (beat % 4 == 1 || (beat % 4 == 3 && !fill)) AddWrapped(drums, grid.At(beat), snare, 0.5f);
        AddWrapped(drums, grid.At(beat + 0.25), closedHat, 0.12f);
        AddWrapped(drums, grid.At(beat + 0.5), openHat, 0.16f);
        AddWrapped(drums, grid.At(beat + 0.75), closedHat, 0.09f);
        // In the last beat, four rising snare hits (0.22, 0.32, 0.42, 0.52) take the place of the
        // single backbeat and lead into the loop's start.
        if (fill)
            for (int k = 0; k < 4; ++k) AddWrapped(drums, grid.At(beat + 0.25 * k), snare, 0.22f + 0.1f * k);
    }
    AddWrapped(drums, grid.At(0), crash, 0.3f);
    AddWrapped(drums, grid.At(16), crash, 0.2f);

    const std::array<int, 8> roots = Notes<8>(r.Lists("roots"));
    const std::array<std::array<int, 3>, 8> chords = Chords<8, 3>(r.Rows("chords"));
    const std::array<int, 8> bounce = Notes<8>(r.Lists("bounce"));  // eighths: the octave-jumping drive
    // At 0.42 of a beat, each note stops short of the next one half a beat later, which keeps the
    // line bouncy.
    Memo bassNote([&](int note) { return DriveBass(note, grid.Seconds(0.42)); });
    Memo pluck([](int note) { return Pluck(note); });
    for (int bar = 0; bar < 8; ++bar) {
        for (int e = 0; e < 8; ++e) {
            double beat = bar * 4 + e * 0.5;
            AddWrapped(bass, grid.At(beat), bassNote(roots[bar] + bounce[e]), 1.0f);
        }
        // The pad's tail runs past the bar into the next chord, and the last bar's tail wraps onto
        // the first.
        AddWrapped(pads, grid.At(bar * 4), Pad(chords[bar], grid.Seconds(3.9)), 1.0f);
        const std::array<int, 4> tones = {chords[bar][0] + 12, chords[bar][1] + 12, chords[bar][2] + 12,
                                          chords[bar][0] + 24};
        for (int s = 0; s < 16; ++s) {
            // Steps on the beat are louder, and the first four bars are held to 0.6 so the second
            // half lifts.
            float accent = (s % 4 == 0 ? 1.0f : 0.7f) * (bar >= 4 ? 1.0f : 0.6f);
            // Multiplying by 3 visits the tones in the order 0, 3, 2, 1: the low root, then down
            // from the root an octave above it. The pattern repeats every beat.
            AddWrapped(arp, grid.At(bar * 4 + s * 0.25), pluck(tones[(s * 3) % 4]), accent);
        }
    }
    for (const Note& n : Melody(r.Rows("melody")))
        AddWrapped(lead, grid.At(n.beat), SawLead(n.note, grid.Seconds(n.beats) * 0.92), 1.0f);
    const std::vector<float> echoes = Echo(lead, grid.At(r.Number("echo_beats")), r.Float("echo_feedback"));

    const std::vector<float> duckCurve = Duck(grid, r.Number("duck_depth"));
    const float bassLevel = r.Float("bass_level"), padsLevel = r.Float("pads_level"), arpLevel = r.Float("arp_level"),
                leadLevel = r.Float("lead_level"), echoLevel = r.Float("echo_level"), drive = r.Float("drive");
    std::vector<float> out(length);
    for (size_t n = 0; n < length; ++n) {
        double beat = static_cast<double>(n) / grid.BeatSamples();
        // Takes the position within the current beat as a sample index. If a beat were 1000
        // samples, n = 2250 would be beat 2.25 and read entry 250.
        float duck = duckCurve[static_cast<size_t>((beat - std::floor(beat)) * grid.BeatSamples())];
        // Only the pads and the arpeggio are multiplied by the duck; drums, bass, lead and echoes
        // keep their level.
        float x = drums[n] + bassLevel * bass[n] + duck * (padsLevel * pads[n] + arpLevel * arp[n]) + leadLevel * lead[n] +
                  echoLevel * echoes[n];
        out[n] = Saturate(drive * x);
    }
    // The peak is set after Saturate, so `drive` changes the colour and density while the final
    // peak is set separately.
    Normalize(out, r.Float("peak"));
    return out;
}

size_t MusicResultsLength() { return GridOf(SoundRecipes().Recipe("MusicResults")).Length(); }

std::vector<float> MakeMusicResults() {
    // 90 bpm, four bars of warm seventh chords, Fmaj7 Em7 Dm7 Cmaj7, stepping down and round.
    const SoundRecipe& r = SoundRecipes().Recipe("MusicResults");
    const Grid grid = GridOf(r);
    const size_t length = grid.Length();
    Noise noise(r.Seed("seed"));
    std::vector<float> drums(length, 0.0f), bass(length, 0.0f), keys(length, 0.0f), flute(length, 0.0f);

    const std::vector<float> kick = Kick(noise, r.Number("kick_hz"), r.Number("kick_sweep_hz"), r.Number("kick_decay_s"));
    const std::vector<float> rim = Snare(noise, 0.12, 0.015, 0.03);
    const std::vector<float> shaker = Shaker(noise);
    for (int beat = 0; beat < grid.beats; ++beat) {
        if (beat % 4 == 0) AddWrapped(drums, grid.At(beat), kick, 0.6f);
        // This kick falls on beat 2.5 of the bar, together with the second chord strike below.
        if (beat % 4 == 2) AddWrapped(drums, grid.At(beat + 0.5), kick, 0.45f);
        if (beat % 2 == 1) AddWrapped(drums, grid.At(beat), rim, 0.3f);
        AddWrapped(drums, grid.At(beat), shaker, 0.07f);
        AddWrapped(drums, grid.At(beat + 0.58), shaker, 0.11f);  // a lazy swing
    }

    const std::array<int, 4> roots = Notes<4>(r.Lists("roots"));
    const std::array<std::array<int, 4>, 4> chords = Chords<4, 4>(r.Rows("chords"));
    // Both strikes in a bar share one rendered length, as the Memo needs. Only their gain differs.
    Memo key([&](int note) { return Keys(note, grid.Seconds(1.4)); });
    for (int bar = 0; bar < 4; ++bar) {
        double b = bar * 4;
        for (int note : chords[bar]) {
            AddWrapped(keys, grid.At(b), key(note), 0.8f);
            AddWrapped(keys, grid.At(b + 2.5), key(note), 0.6f);
        }
        // Root and fifth (7 semitones up) alternate, and the four lengths add up to the bar's four
        // beats.
        const Note line[] = {{b, 1.5, roots[bar]}, {b + 1.5, 0.5, roots[bar] + 7}, {b + 2, 1.5, roots[bar]},
                             {b + 3.5, 0.5, roots[bar] + 7}};
        for (const Note& n : line) AddWrapped(bass, grid.At(n.beat), RoundBass(n.note, grid.Seconds(n.beats) * 0.9), 1.0f);
    }
    for (const Note& n : Melody(r.Rows("melody")))
        AddWrapped(flute, grid.At(n.beat), Flute(noise, n.note, grid.Seconds(n.beats) * 0.95), 1.0f);

    std::vector<float> send(length);
    // A separate blend feeds the room, so the reverb's balance can differ from the dry mix. The
    // bass is left out, which keeps the low end from blurring.
    for (size_t n = 0; n < length; ++n) send[n] = 0.5f * keys[n] + 0.6f * flute[n] + 0.15f * drums[n];
    const std::vector<float> room = Room(send);

    const Mix mix = MixOf(r);
    std::vector<float> out(length);
    for (size_t n = 0; n < length; ++n) {
        float x = mix.drums * drums[n] + mix.bass * bass[n] + mix.keys * keys[n] + mix.flute * flute[n] + mix.room * room[n];
        out[n] = Saturate(x);
    }
    Normalize(out, r.Float("peak"));
    return out;
}

size_t MusicMenuLength() { return GridOf(SoundRecipes().Recipe("MusicMenu")).Length(); }

std::vector<float> MakeMusicMenu() {
    // 100 bpm, four bars of Am F C G: a patient pulse under rising arpeggios, for browsing.
    const SoundRecipe& r = SoundRecipes().Recipe("MusicMenu");
    const Grid grid = GridOf(r);
    const size_t length = grid.Length();
    Noise noise(r.Seed("seed"));
    std::vector<float> drums(length, 0.0f), bass(length, 0.0f), keys(length, 0.0f), flute(length, 0.0f);

    const std::vector<float> kick = Kick(noise, r.Number("kick_hz"), r.Number("kick_sweep_hz"), r.Number("kick_decay_s"));
    const std::vector<float> shaker = Shaker(noise);
    const std::vector<float> snare = Snare(noise, 0.16, 0.02, 0.05);
    for (int beat = 0; beat < grid.beats; ++beat) {
        // A kick on each beat, softer on the odd ones, gives the pulse without a busy pattern.
        AddWrapped(drums, grid.At(beat), kick, beat % 2 == 0 ? 0.55f : 0.35f);
        if (beat % 4 == 3) AddWrapped(drums, grid.At(beat), snare, 0.22f);
        AddWrapped(drums, grid.At(beat + 0.5), shaker, 0.08f);
    }

    const std::array<int, 4> roots = Notes<4>(r.Lists("roots"));
    const std::array<std::array<int, 4>, 4> chords = Chords<4, 4>(r.Rows("chords"));
    // Notes last 0.9 of a beat but start half a beat apart, so they overlap and the arpeggio
    // sounds joined.
    Memo key([&](int note) { return Keys(note, grid.Seconds(0.9)); });
    for (int bar = 0; bar < 4; ++bar) {
        double b = bar * 4;
        for (int step = 0; step < 8; ++step) {
            // Climbs the four chord notes, then the same four an octave higher: step 5 plays the
            // chord's second note plus 12.
            int note = chords[bar][static_cast<size_t>(step % 4)] + (step >= 4 ? 12 : 0);
            AddWrapped(keys, grid.At(b + step * 0.5), key(note), 0.55f);
        }
        // Holds the root for most of the bar, then jumps an octave for the last half beat to lead
        // into the next chord.
        const Note line[] = {{b, 2, roots[bar]}, {b + 2, 1.5, roots[bar]}, {b + 3.5, 0.5, roots[bar] + 12}};
        for (const Note& n : line) AddWrapped(bass, grid.At(n.beat), RoundBass(n.note, grid.Seconds(n.beats) * 0.9), 1.0f);
    }
    // The flute draws noise after the drums have, so a change to the drum renders above also
    // changes its breath.
    for (const Note& n : Melody(r.Rows("melody")))
        AddWrapped(flute, grid.At(n.beat), Flute(noise, n.note, grid.Seconds(n.beats) * 0.95), 1.0f);

    std::vector<float> send(length);
    for (size_t n = 0; n < length; ++n) send[n] = 0.5f * keys[n] + 0.5f * flute[n] + 0.1f * drums[n];
    const std::vector<float> room = Room(send);

    const Mix mix = MixOf(r);
    std::vector<float> out(length);
    for (size_t n = 0; n < length; ++n) {
        float x = mix.drums * drums[n] + mix.bass * bass[n] + mix.keys * keys[n] + mix.flute * flute[n] + mix.room * room[n];
        out[n] = Saturate(x);
    }
    Normalize(out, r.Float("peak"));
    return out;
}

}  // namespace lw::content::synth
