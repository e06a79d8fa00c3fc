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
                       SoundId::MusicMenu, SoundId::CarPetrol, SoundId::CarDiesel, SoundId::CarElectric}) {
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
                             VehicleEngine("diesel"), VehicleEngine("electric")};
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
