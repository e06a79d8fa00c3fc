// The synthesised clips: audible, in range, as long as they say, loops without a seam, one-shots
// that start and end in silence, the same to the bit on every build, and kept by their world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "sounds/Sounds.h"
#include "sounds/Synth.h"

namespace lw::content {
namespace {

struct Expectation {
    SoundId id;
    double minSeconds, maxSeconds;  // s
};
const Expectation kExpected[] = {
    {SoundId::EngineHum, 1, 4},    {SoundId::Boost, 1, 4},       {SoundId::Siren, 1.5, 5},
    {SoundId::MusicRide, 8, 20},   {SoundId::MusicResults, 8, 20}, {SoundId::MusicMenu, 8, 20},
    {SoundId::Crash, 0.8, 3},
    {SoundId::Coin, 0.1, 1},       {SoundId::Landing, 0.2, 1.5}, {SoundId::Click, 0.01, 0.2},
    {SoundId::CarPetrol, 0.5, 3},  {SoundId::CarDiesel, 0.5, 3}, {SoundId::CarElectric, 0.5, 3},
    {SoundId::TyreSqueal, 1, 4},   {SoundId::GravelSkid, 1, 4},  {SoundId::VergeRumble, 1, 4},
    {SoundId::Cash, 0.3, 1.5},     {SoundId::Refused, 0.1, 0.6},
    {SoundId::EngineSport, 1, 4},  {SoundId::EngineSupermoto, 1, 4}, {SoundId::EngineNaked, 1, 4},
    {SoundId::EngineTouring, 1, 4}, {SoundId::EngineCruiser, 1, 4},
    {SoundId::LoadSport, 1, 4},    {SoundId::LoadSupermoto, 1, 4}, {SoundId::LoadNaked, 1, 4},
    {SoundId::LoadTouring, 1, 4},  {SoundId::LoadCruiser, 1, 4},
    {SoundId::Overtake, 0.1, 1},   {SoundId::Pickup, 0.1, 1},    {SoundId::Scrape, 0.15, 0.6},
};

Expectation ExpectationFor(SoundId id) {
    for (const Expectation& e : kExpected)
        if (e.id == id) return e;
    return {id, 0.15, 1.2};  // a voice line: a short exclamation
}

std::string Name(const ClipRef& clip) { return clip ? clip->name : "(none)"; }

float Percentile(std::vector<float> values, double fraction) {
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1))];
}

TEST(Sounds, EveryClipIsAudibleInRangeAndAsLongAsItSays) {
    World world{1};
    WarmUp(world);  // made as the window's start-up makes them, several at once
    for (int i = 0; i < kSoundCount; ++i) {
        auto id = static_cast<SoundId>(i);
        ClipRef clip = Sound(world, id);
        ASSERT_TRUE(clip) << "sound " << i;
        SCOPED_TRACE(Name(clip));
        ASSERT_TRUE(clip->HasSamples());
        const std::vector<float>& s = clip->Samples();
        ASSERT_FALSE(s.empty());
        // The length a clip gives before it is made is the length it makes: playback ends by
        // the first while the mixer plays the second.
        EXPECT_EQ(Synthesize(id)->Samples().size(), s.size());
        EXPECT_NEAR(clip->lengthSeconds, double(s.size()) / AudioClip::kSampleRate, 0.5 / AudioClip::kSampleRate);
        Expectation e = ExpectationFor(id);
        EXPECT_GE(clip->lengthSeconds, e.minSeconds);
        EXPECT_LE(clip->lengthSeconds, e.maxSeconds);
        double energy = 0;
        float peak = 0;
        for (float x : s) {
            ASSERT_TRUE(std::isfinite(x));
            ASSERT_LE(std::fabs(x), 1.0f);
            energy += double(x) * x;
            peak = std::max(peak, std::fabs(x));
        }
        EXPECT_GT(peak, 0.3f) << "too quiet to use";
        EXPECT_GT(std::sqrt(energy / double(s.size())), 0.03) << "all but silent";
        if (!Loops(id)) {
            // A one-shot played from its first sample to its last must not click at either end.
            EXPECT_LT(std::fabs(s.front()), 1e-3f);
            EXPECT_LT(std::fabs(s.back()), 1e-3f);
        }
    }
}

TEST(Sounds, LoopsWrapWithoutAClick) {
    World world{1};
    for (SoundId id : {SoundId::EngineHum, SoundId::Boost, SoundId::Siren, SoundId::MusicRide, SoundId::MusicResults,
                       SoundId::MusicMenu, SoundId::CarPetrol, SoundId::CarDiesel, SoundId::CarElectric,
                       SoundId::TyreSqueal, SoundId::GravelSkid, SoundId::VergeRumble, SoundId::EngineSport,
                       SoundId::EngineSupermoto, SoundId::EngineNaked, SoundId::EngineTouring, SoundId::EngineCruiser,
                       SoundId::LoadSport, SoundId::LoadSupermoto, SoundId::LoadNaked, SoundId::LoadTouring,
                       SoundId::LoadCruiser}) {
        ASSERT_TRUE(Loops(id));
        ClipRef clip = Sound(id);
        SCOPED_TRACE(Name(clip));
        const std::vector<float>& s = clip->Samples();
        ASSERT_GT(s.size(), 2u);
        // From the last sample back to the first must look like any step within the clip, in
        // value and in slope.
        std::vector<float> steps, bends;
        for (size_t i = 2; i < s.size(); ++i) {
            steps.push_back(std::fabs(s[i] - s[i - 1]));
            bends.push_back(std::fabs(s[i] - 2 * s[i - 1] + s[i - 2]));
        }
        size_t n = s.size();
        EXPECT_LE(std::fabs(s[0] - s[n - 1]), Percentile(steps, 0.99));
        EXPECT_LE(std::fabs(s[0] - 2 * s[n - 1] + s[n - 2]), Percentile(bends, 0.99));
        EXPECT_LE(std::fabs(s[1] - 2 * s[0] + s[n - 1]), Percentile(bends, 0.99));
    }
}

// How a clip's energy spreads over frequency: Hann windows of 2048 samples, averaged.
struct Spectrum {
    std::vector<double> power;  // by bin, kBinHz apart
    static constexpr size_t kWindow = 2048;
    static constexpr double kBinHz = double(AudioClip::kSampleRate) / kWindow;

    explicit Spectrum(const std::vector<float>& s) : power(kWindow / 2, 0.0) {
        std::vector<double> cosines(kWindow), sines(kWindow), hann(kWindow);
        for (size_t i = 0; i < kWindow; ++i) {
            cosines[i] = std::cos(synth::kTau * double(i) / kWindow);
            sines[i] = std::sin(synth::kTau * double(i) / kWindow);
            hann[i] = 0.5 - 0.5 * cosines[i];
        }
        std::vector<double> frame(kWindow);
        for (size_t start = 0; start + kWindow <= s.size() && start < 12 * kWindow; start += kWindow) {
            for (size_t i = 0; i < kWindow; ++i) frame[i] = s[start + i] * hann[i];
            for (size_t k = 1; k < kWindow / 2; ++k) {
                double re = 0, im = 0;
                for (size_t i = 0, j = 0; i < kWindow; ++i, j = (j + k) % kWindow) {
                    re += frame[i] * cosines[j];
                    im -= frame[i] * sines[j];
                }
                power[k] += re * re + im * im;
            }
        }
    }
    size_t Bin(double hz) const { return std::min(power.size(), size_t(hz / kBinHz)); }
    double Energy(double fromHz, double toHz) const {
        double e = 0;
        for (size_t k = Bin(fromHz); k < Bin(toHz); ++k) e += power[k];
        return e;
    }
    double Centroid() const {
        double e = 0, m = 0;
        for (size_t k = Bin(40); k < power.size(); ++k) e += power[k], m += power[k] * double(k) * kBinHz;
        return e > 0 ? m / e : 0;
    }
    // The strongest frequency above `fromHz`, and the share of the energy above it that lies
    // within 90 Hz of it: near 1 for a whistle, small for a hiss.
    std::pair<double, double> Peak(double fromHz) const {
        size_t best = Bin(fromHz);
        for (size_t k = Bin(fromHz); k < power.size(); ++k)
            if (power[k] > power[best]) best = k;
        double near = 0;
        for (size_t k = best >= 4 ? best - 4 : 0; k <= best + 4 && k < power.size(); ++k) near += power[k];
        double all = Energy(fromHz, double(power.size()) * kBinHz);
        return {double(best) * kBinHz, all > 0 ? near / all : 0};
    }
};

TEST(Sounds, TyresSoundLikeWhatTheyDo) {
    // The skid on tarmac must sing (one strong, high, wavering tone); the skid on the verge must
    // hiss and crackle (bright, with no tone in it); rolling over the verge must rumble (most of
    // its energy deep). Swapped, blank or one for all, the ride would sound wrong.
    World world{1};
    Spectrum squeal(TyreSqueal()->Samples()), gravel(GravelSkid()->Samples()), rumble(VergeRumble()->Samples());
    auto [squealHz, squealTone] = squeal.Peak(400);
    auto [gravelHz, gravelTone] = gravel.Peak(400);
    auto deep = [](const Spectrum& s) { return s.Energy(20, 300) / s.Energy(20, 20000); };
    EXPECT_GT(squealHz, 800);
    EXPECT_LT(squealHz, 2000);
    EXPECT_GT(squealTone, 0.3) << "a squeal is a tone";
    EXPECT_LT(deep(squeal), 0.2);
    EXPECT_LT(gravelTone, 0.1) << "grit has no tone; peak at " << gravelHz << " Hz";
    EXPECT_GT(gravel.Centroid(), 2000);
    EXPECT_GT(deep(rumble), 0.8) << "a rumble is deep";
    EXPECT_LT(rumble.Centroid(), 300);
}

TEST(Sounds, AKnocksScrapeIsQuickBrightAndGritty) {
    // Metal on metal for a moment: over within a few tenths, its energy up where grit and thin
    // panels ring rather than in a thud, and noisy rather than a tone (a bell or a squeal would
    // say something else happened).
    World world{1};
    const std::vector<float>& s = Scrape()->Samples();
    double early = 0, all = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double e = double(s[i]) * s[i];
        all += e;
        if (i < AudioClip::kSampleRate / 5) early += e;
    }
    EXPECT_GT(early / all, 0.85) << "most of it in its first 0.2 s";
    Spectrum scrape(s);
    EXPECT_GT(scrape.Energy(1500, 20000) / scrape.Energy(20, 20000), 0.7);
    EXPECT_GT(scrape.Centroid(), 2000);
    EXPECT_LT(scrape.Peak(400).second, 0.3) << "grit that rings, not a whistle; peak at " << scrape.Peak(400).first << " Hz";
}

// The lag, in samples, at which a stretch of the clip best matches itself: the engine's beat.
size_t RepeatLag(const std::vector<float>& s, size_t fromLag, size_t toLag) {
    const size_t span = AudioClip::kSampleRate / 4;
    size_t best = fromLag;
    double bestScore = -1e300;
    for (size_t lag = fromLag; lag <= toLag; ++lag) {
        double score = 0;
        for (size_t i = 0; i < span; ++i) score += double(s[i]) * s[(i + lag) % s.size()];
        if (score > bestScore) bestScore = score, best = lag;
    }
    return best;
}

TEST(Sounds, EachBikeStyleHasAnEngineOfItsOwnAndARougherOneUnderLoad) {
    World world{1};
    std::vector<size_t> beats;
    for (std::string_view style : kBikeStyles) {
        SCOPED_TRACE(std::string(style));
        ClipRef note = EngineNote(world, style, false), load = EngineNote(world, style, true);
        ASSERT_TRUE(note && load);
        EXPECT_NE(note, load);
        // One pitch drives both layers: made from the same firings, they loop alike.
        EXPECT_EQ(note->SampleCount(), load->SampleCount());
        // 8 to 50 ms: from a four at high revs to a big twin's lope.
        size_t beat = RepeatLag(note->Samples(), 350, 2200);
        beats.push_back(beat);
        // Rougher: more of the load layer's energy lies in the crackle above 1 kHz.
        Spectrum calm(note->Samples()), rough(load->Samples());
        auto bright = [](const Spectrum& sp) { return sp.Energy(1000, 20000) / sp.Energy(20, 20000); };
        EXPECT_GT(bright(rough), 1.3 * bright(calm)) << bright(calm) << " " << bright(rough);
    }
    for (size_t a = 0; a < beats.size(); ++a)
        for (size_t b = a + 1; b < beats.size(); ++b)
            EXPECT_GT(std::fabs(double(beats[a]) - double(beats[b])), 0.05 * double(std::max(beats[a], beats[b])))
                << kBikeStyles[a] << " and " << kBikeStyles[b] << " beat alike: " << beats[a] << " " << beats[b];
    EXPECT_EQ(EngineNote(world, "scooter", false), nullptr);
}

TEST(Sounds, EveryBuildIsBitIdentical) {
    World world{1};
    for (int i = 0; i < kSoundCount; ++i) {
        auto id = static_cast<SoundId>(i);
        ClipRef cached = Sound(id), fresh = Synthesize(id), again = Synthesize(id);
        ASSERT_TRUE(cached && fresh && again);
        SCOPED_TRACE(Name(cached));
        EXPECT_NE(fresh, again);  // built afresh, not handed the cached one
        EXPECT_EQ(fresh->name, cached->name);
        EXPECT_EQ(fresh->lengthSeconds, cached->lengthSeconds);
        EXPECT_TRUE(fresh->Samples() == cached->Samples());
        EXPECT_TRUE(again->Samples() == cached->Samples());
    }
}

TEST(Sounds, NamedClipsAreCachedAndVoiceLinesAreDistinct) {
    World world{1};
    EXPECT_EQ(EngineHum(), EngineHum());
    EXPECT_EQ(EngineHum(), Sound(SoundId::EngineHum));
    const ClipRef named[] = {EngineHum(), Boost(), Siren(), MusicRide(), MusicResults(), MusicMenu(),
                             Crash(), Coin(), Landing(), Click(), VehicleEngine("petrol"),
                             VehicleEngine("diesel"), VehicleEngine("electric"), TyreSqueal(), GravelSkid(),
                             VergeRumble(), Scrape()};
    std::set<std::string> names;
    for (const ClipRef& c : named) names.insert(Name(c));
    for (int i = 0; i < kVoiceLineCount; ++i) {
        ClipRef line = VoiceLine(i);
        ASSERT_TRUE(line) << i;
        EXPECT_EQ(line, Sound(static_cast<SoundId>(static_cast<int>(SoundId::FirstVoiceLine) + i)));
        names.insert(Name(line));
    }
    EXPECT_EQ(names.size(), std::size(named) + kVoiceLineCount) << "every clip its own";
    for (int outside : {-1, kVoiceLineCount, 1000}) EXPECT_EQ(VoiceLine(outside), nullptr) << outside;
    EXPECT_EQ(Sound(SoundId::Count), nullptr);
    for (const char* kind : {"", "Petrol", "steam"}) EXPECT_EQ(VehicleEngine(kind), nullptr) << kind;
}

TEST(Sounds, EachWorldKeepsItsOwnClipsUnmadeUntilHeardAndLetsThemGo) {
    std::weak_ptr<const AudioClip> firstsHum;
    {
        World first{1};
        ClipRef hum = Sound(first, SoundId::EngineHum);
        firstsHum = hum;
        EXPECT_FALSE(hum->HasSamples()) << "a clip is made when first heard, not when asked for";
        EXPECT_GT(hum->lengthSeconds, 1.0f);
        {
            World second{2};
            ClipRef other = Sound(second, SoundId::EngineHum);
            EXPECT_NE(other, hum) << "two worlds share no clip";
            EXPECT_EQ(Sound(second, SoundId::EngineHum), other);
            EXPECT_EQ(EngineHum(), other) << "the named clips are the current world's";
            other->Samples();
            EXPECT_FALSE(hum->HasSamples());
        }
        EXPECT_EQ(EngineHum(), hum);
    }
    EXPECT_TRUE(firstsHum.expired()) << "a world's clips go with it";
}

TEST(Sounds, BuildingBlocksStayInRange) {
    // The table sine against the real one, over negative and whole-number phases too.
    for (double phase = -3.0; phase <= 3.0; phase += 0.0137)
        ASSERT_NEAR(synth::FastSine(phase), std::sin(synth::kTau * phase), 2e-6) << phase;
    for (double phase : {-1e-17, -1.0, 0.0, 1.0 - 1e-17, 12345.999999}) {
        double f = synth::Fraction(phase);
        EXPECT_TRUE(f >= 0.0 && f <= 1.0) << phase;
        EXPECT_TRUE(std::isfinite(synth::FastSine(phase)));
    }
    for (float x : {-100.0f, -3.0f, -1.0f, 0.0f, 0.5f, 2.9f, 1e9f}) {
        float y = synth::Saturate(x);
        EXPECT_LE(std::fabs(y), 1.0f) << x;
        EXPECT_NEAR(y, std::tanh(x), 0.025f) << x;
    }
    // The band-limited saw stays within its range at any rate.
    for (double increment : {0.001, 0.05, 0.3, 0.7})
        for (double phase = 0; phase < 3; phase += increment)
            ASSERT_LE(std::fabs(synth::Saw(phase, increment)), 1.0f + 1e-6f) << increment;
}

}  // namespace
}  // namespace lw::content
