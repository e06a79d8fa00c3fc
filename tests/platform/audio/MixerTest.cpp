// The mixer on plain buffers: gains, distance, panning, looping, pitch and the limiter; what it
// collects from an audio system; and, over time, how it follows the sources it plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"

namespace lw {
namespace {

constexpr int kRate = AudioClip::kSampleRate;
constexpr double kTwoPi = 6.283185307179586;

ClipRef MakeClip(std::vector<float> samples) { return std::make_shared<AudioClip>("test", std::move(samples)); }
ClipRef Constant(float value, size_t count) { return MakeClip(std::vector<float>(count, value)); }
// Rises evenly from -0.4 to 0.4: the value played tells where in the clip the mixer is.
ClipRef Ramp(size_t count) {
    std::vector<float> s(count);
    for (size_t i = 0; i < count; ++i) s[i] = -0.4f + 0.8f * static_cast<float>(i) / static_cast<float>(count);
    return MakeClip(std::move(s));
}
ClipRef Sine(double periodSamples, size_t count, float amplitude, double phase = 0) {
    std::vector<float> s(count);
    for (size_t i = 0; i < count; ++i) s[i] = amplitude * static_cast<float>(std::sin(kTwoPi * i / periodSamples + phase));
    return MakeClip(std::move(s));
}

MixVoice Voice(ClipRef clip) {
    MixVoice v;
    v.clip = std::move(clip);
    return v;
}
MixVoice Placed(ClipRef clip, Vector3 position, float minDistance = 1, float maxDistance = 500) {
    MixVoice v = Voice(std::move(clip));
    v.positional = true;
    v.spatialBlend = 1;
    v.position = position;
    v.minDistance = minDistance;
    v.maxDistance = maxDistance;
    return v;
}

struct Stereo {
    std::vector<float> left, right;
};
Stereo Mix(const std::vector<MixVoice>& voices, int frames, ListenerPose listener = {}, float listenerVolume = 1,
           int rateHz = kRate) {
    std::vector<float> out(2 * static_cast<size_t>(frames), -7.0f);  // garbage the mix must overwrite
    MixVoices(voices, listener, listenerVolume, out.data(), frames, rateHz);
    Stereo s;
    for (int f = 0; f < frames; ++f) {
        s.left.push_back(out[2 * f]);
        s.right.push_back(out[2 * f + 1]);
    }
    return s;
}

TEST(Mixer, VolumeAndListenerVolumeScaleTheOutput) {
    struct Case {
        float volume, listenerVolume, expected;
    };
    const Case cases[] = {{1, 1, 0.5f},      {0.5f, 1, 0.25f}, {1, 0.25f, 0.125f},
                          {0.5f, 0.5f, 0.125f}, {0, 1, 0},     {2, 1, 0.5f}};  // volumes stop at 1
    for (const Case& c : cases) {
        MixVoice v = Voice(Constant(0.5f, 1000));
        v.volume = c.volume;
        Stereo s = Mix({v}, 256, {}, c.listenerVolume);
        EXPECT_NEAR(s.left[100], c.expected, 1e-6f) << "volume " << c.volume << ", listener " << c.listenerVolume;
        EXPECT_NEAR(s.right[100], c.expected, 1e-6f);
    }
    // Two voices add.
    Stereo two = Mix({Voice(Constant(0.2f, 1000)), Voice(Constant(0.3f, 1000))}, 64);
    EXPECT_NEAR(two.left[10], 0.5f, 1e-6f);
}

TEST(Mixer, AttenuatesWithDistanceToSilenceAtMaxDistance) {
    // Straight ahead, so both ears hear the same; relative to the level within minDistance.
    auto level = [](float distance, float blend = 1) {
        MixVoice v = Placed(Constant(0.5f, 1000), {0, 0, distance}, 2, 50);
        v.spatialBlend = blend;
        return Mix({v}, 64).left[10];
    };
    float full = level(1);
    ASSERT_GT(full, 0.3f);
    EXPECT_FLOAT_EQ(level(0), full);
    EXPECT_FLOAT_EQ(level(2), full);                // full volume up to minDistance
    EXPECT_NEAR(level(4) / full, 0.5f, 0.01f);       // then inverse distance: twice as far, half as loud
    EXPECT_NEAR(level(8) / full, 0.25f, 0.01f);
    float previous = full;
    for (float d = 10; d < 50; d += 5) {
        float now = level(d);
        EXPECT_LT(now, previous) << d << " m";
        previous = now;
    }
    EXPECT_LT(level(49) / full, 0.002f);             // fades to nothing on the way to maxDistance...
    EXPECT_EQ(level(50), 0.0f);                      // ...and is silent there
    EXPECT_EQ(level(500), 0.0f);
    // A voice half placed in 3D keeps the plain half of its loudness however far it is.
    EXPECT_NEAR(level(500, 0.5f), 0.25f, 1e-6f);
}

TEST(Mixer, PansAlongTheListenersRight) {
    ClipRef clip = Constant(0.5f, 1000);
    const ListenerPose facingForward{{0, 0, 0}, {1, 0, 0}};
    const ListenerPose facingBack{{0, 0, 0}, {-1, 0, 0}};
    const ListenerPose elsewhere{{10, 0, 0}, {1, 0, 0}};
    struct Case {
        Vector3 at;
        float blend;
        ListenerPose listener;
        float left, right;  // per unit of the clip's level
    };
    const float centre = std::cos(kPi / 4);
    const Case cases[] = {
        {{0, 0, 1}, 1, facingForward, centre, centre},  // ahead
        {{0, 0, -1}, 1, facingForward, centre, centre}, // behind
        {{1, 0, 0}, 1, facingForward, 0, 1},            // to the right
        {{-1, 0, 0}, 1, facingForward, 1, 0},           // to the left
        {{1, 0, 0}, 1, facingBack, 1, 0},               // turned round, the right is on the left
        {{9, 0, 0}, 1, elsewhere, 1, 0},                // relative to where the listener is
        {{1, 0, 0}, 0, facingForward, 1, 1},            // plain stereo ignores the place
        {{1, 0, 0}, 0.5f, facingForward, 0.5f, 1},
    };
    for (const Case& c : cases) {
        MixVoice v = Placed(clip, c.at);
        v.spatialBlend = c.blend;
        Stereo s = Mix({v}, 64, c.listener);
        EXPECT_NEAR(s.left[10], 0.5f * c.left, 1e-5f) << c.at.x << "," << c.at.z << " blend " << c.blend;
        EXPECT_NEAR(s.right[10], 0.5f * c.right, 1e-5f) << c.at.x << "," << c.at.z << " blend " << c.blend;
    }
}

TEST(Mixer, LoopingClipWrapsSeamlesslyAndAOneShotStopsAtItsEnd) {
    // 44 whole cycles of a cosine 100 samples long: played round, one unbroken wave. Starting
    // half a sample in, every output sample is interpolated, the one across the seam too.
    ClipRef sine = Sine(100, 4400, 0.5f, kTwoPi / 4);
    auto wave = [](double position) { return 0.5 * std::cos(kTwoPi * position / 100.0); };
    MixVoice loop = Voice(sine);
    loop.loop = true;
    loop.startSeconds = 4000.5 / kRate;
    Stereo looped = Mix({loop}, 3000);
    for (int f = 0; f < 3000; ++f) ASSERT_NEAR(looped.left[f], wave(4000.5 + f), 5e-4) << "frame " << f;

    MixVoice once = Voice(sine);
    once.startSeconds = 4000.5 / kRate;
    Stereo played = Mix({once}, 1000);
    for (int f = 0; f < 399; ++f) ASSERT_NEAR(played.left[f], looped.left[f], 1e-6f) << "frame " << f;
    for (int f = 400; f < 1000; ++f) ASSERT_EQ(played.left[f], 0.0f) << "frame " << f;
    // Started past its end, it is silent at once.
    once.startSeconds = 2.0;
    Stereo past = Mix({once}, 100);
    EXPECT_TRUE(std::all_of(past.left.begin(), past.left.end(), [](float x) { return x == 0.0f; }));
}

TEST(Mixer, PitchIsThePlaybackRate) {
    // On a ramp the value heard says where in the clip playback is, and linear interpolation is
    // exact, so every output sample must be the ramp at rate * frame.
    const size_t count = 4000;
    ClipRef ramp = Ramp(count);
    auto rampAt = [&](double position) { return -0.4 + 0.8 * position / count; };
    struct Case {
        float pitch;
        int outputRateHz;
        int audibleFrames;
    };
    const Case cases[] = {
        {1.0f, kRate, 4000}, {2.0f, kRate, 2000},  // twice the pitch, half the time
        {0.5f, kRate, 8000}, {1.0f, 48000, 4354},  // a card at 48 kHz plays the clip at its own speed
    };
    for (const Case& c : cases) {
        MixVoice v = Voice(ramp);
        v.pitch = c.pitch;
        Stereo s = Mix({v}, 9000, {}, 1, c.outputRateHz);
        double step = c.pitch * double(kRate) / c.outputRateHz;
        int audible = 0;
        for (int f = 0; f < 9000; ++f) {
            if (f * step < count - 1) {
                ASSERT_NEAR(s.left[f], rampAt(f * step), 1e-5) << "pitch " << c.pitch << " frame " << f;
            }
            if (s.left[f] != 0.0f) audible = f + 1;
        }
        EXPECT_NEAR(audible, c.audibleFrames, 1) << "pitch " << c.pitch << " at " << c.outputRateHz << " Hz";
    }
    // A frozen voice is silent rather than a held value.
    MixVoice frozen = Voice(ramp);
    frozen.pitch = 0;
    EXPECT_EQ(Mix({frozen}, 64).left[10], 0.0f);
}

TEST(Mixer, LimiterKeepsManyVoicesFromClippingAndLeavesQuietOnesAlone) {
    ClipRef sine = Sine(100, 44100, 0.8f);
    std::vector<MixVoice> crowd(40, Voice(sine));
    Stereo loud = Mix(crowd, 8000);
    float peak = 0;
    double dot = 0, selfLoud = 0, selfRef = 0;
    for (int f = 0; f < 8000; ++f) {
        peak = std::max(peak, std::fabs(loud.left[f]));
        if (f < 400) continue;  // once the limiter has settled the shape must still be a sine
        double ref = std::sin(kTwoPi * f / 100.0);
        dot += loud.left[f] * ref;
        selfLoud += loud.left[f] * loud.left[f];
        selfRef += ref * ref;
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.8f);  // limited, not crushed
    EXPECT_GT(dot / std::sqrt(selfLoud * selfRef), 0.995) << "40 voices came out distorted";

    Stereo quiet = Mix({Voice(sine)}, 400);
    for (int f = 0; f < 400; ++f) ASSERT_NEAR(quiet.left[f], 0.8 * std::sin(kTwoPi * f / 100.0), 1e-4);
    // Whatever a voice holds, nothing but numbers in range comes out, and nothing lingers.
    MixVoice lost = Voice(Constant(0.5f, 100)), nowhere = Placed(Constant(0.5f, 100), {NAN, 0, 0}),
             wild = Voice(Constant(0.5f, 100));
    lost.startSeconds = NAN;
    lost.loop = true;
    wild.pitch = NAN;
    const std::vector<MixVoice> broken = {Voice(Constant(NAN, 100)), Voice(Constant(1e30f, 100)), lost, nowhere, wild};
    for (float x : Mix(broken, 50).left) ASSERT_TRUE(std::isfinite(x) && std::fabs(x) <= 1.0f) << x;
    Mixer mixer(kRate);
    MixSnapshot snapshot;
    snapshot.voices = broken;
    mixer.Submit(snapshot);
    std::vector<float> out(2 * 4096);
    for (int block = 0; block < 4; ++block) mixer.Render(out.data(), 4096);
    for (float x : out) ASSERT_TRUE(std::isfinite(x) && std::fabs(x) <= 1.0f) << x;
    mixer.Submit(MixSnapshot{});
    mixer.Render(out.data(), 4096);
    EXPECT_EQ(mixer.VoiceCount(), 0u);
}

TEST(Mixer, CollectsWhatTheAudioSystemPlays) {
    World world{1};
    AudioSystem& system = world.Module<AudioSystem>();
    ClipRef clip = Constant(0.5f, 44100), shot = Constant(0.25f, 44100);
    auto source = [&](Vector3 at) -> AudioSource& {
        GameObject& o = world.CreateObject("src");
        o.GetTransform().SetPosition(at);
        AudioSource& s = o.AddComponent<AudioSource>();
        s.SetClip(clip);
        return s;
    };
    AudioSource& engine = source({3, 0, 4});
    engine.loop = true;
    engine.pitch = 1.5f;
    engine.volume = 0.8f;
    engine.spatialBlend = 1;
    engine.minDistance = 2;
    engine.maxDistance = 90;
    engine.dopplerLevel = 0.5f;
    engine.Play();
    engine.PlayOneShot(shot, 0.5f);
    AudioSource& held = source({});
    held.Play();
    held.Pause();
    AudioSource& muted = source({});
    muted.mute = true;
    muted.Play();
    AudioSource& idle = source({});
    (void)idle;
    world.RunFrames(6);
    system.listenerVolume = 0.7f;

    MixSnapshot snapshot;
    ListenerPose listener{{1, 2, 3}, {0, 0, 1}};
    CollectVoices(system, listener, 12.5, snapshot);
    EXPECT_EQ(snapshot.realTime, 12.5);
    EXPECT_EQ(snapshot.listenerVolume, 0.7f);
    EXPECT_EQ(snapshot.listener.position, listener.position);
    ASSERT_EQ(snapshot.voices.size(), 2u) << "only the engine and its one-shot are audible";
    const MixVoice& v = snapshot.voices[0];
    EXPECT_EQ(v.clip, clip);
    EXPECT_FALSE(v.oneShot);
    EXPECT_EQ(v.startSeconds, engine.PlaybackTime());
    EXPECT_GT(v.startSeconds, 0.0);
    EXPECT_TRUE(v.loop);
    EXPECT_EQ(v.pitch, 1.5f);
    EXPECT_EQ(v.volume, 0.8f);
    EXPECT_TRUE(v.positional);
    EXPECT_EQ(v.position, Vector3(3, 0, 4));
    EXPECT_EQ(v.minDistance, 2.0f);
    EXPECT_EQ(v.maxDistance, 90.0f);
    EXPECT_EQ(v.spatialBlend, 1.0f);
    EXPECT_EQ(v.dopplerLevel, 0.5f);
    const MixVoice& o = snapshot.voices[1];
    EXPECT_EQ(o.clip, shot);
    EXPECT_TRUE(o.oneShot);
    EXPECT_FALSE(o.loop);
    EXPECT_EQ(o.startSeconds, engine.OneShots()[0].position);
    EXPECT_FLOAT_EQ(o.volume, 0.8f * 0.5f);
    EXPECT_EQ(o.sourceId, v.sourceId);

    // All sound held: nothing, and the snapshot's old voices are gone.
    system.paused = true;
    CollectVoices(system, listener, 13.0, snapshot);
    EXPECT_TRUE(snapshot.voices.empty());
}

// A clip given only its length and a recipe: playback that nobody hears (headless) never makes
// its samples, the mixer never makes them on the audio thread, and the first collection of a
// voice playing it makes them once.
TEST(Mixer, AClipIsMadeWhenFirstHeardAndOnlyOnce) {
    World world{1};
    int made = 0;
    auto clip = std::make_shared<AudioClip>("later", 4410, [&made] {
        ++made;
        return std::vector<float>(4410, 0.5f);
    });
    EXPECT_FLOAT_EQ(clip->lengthSeconds, 0.1f);
    AudioSource& s = world.CreateObject("src").AddComponent<AudioSource>();
    s.SetClip(clip);
    s.Play();
    world.RunFrames(3);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_EQ(made, 0) << "played unheard, its samples are never needed";
    EXPECT_FALSE(clip->HasSamples());

    MixSnapshot snapshot;
    ListenerPose listener;
    std::vector<float> out(2 * 256, 0.0f);
    MixVoice early = Voice(clip);
    MixVoices({&early, 1}, listener, 1, out.data(), 256, kRate);
    EXPECT_EQ(made, 0) << "the audio thread does not make samples";
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f);

    CollectVoices(world.Module<AudioSystem>(), listener, world.RealTime(), snapshot);
    CollectVoices(world.Module<AudioSystem>(), listener, world.RealTime(), snapshot);
    EXPECT_EQ(made, 1);
    ASSERT_EQ(snapshot.voices.size(), 1u);
    MixVoices(snapshot.voices, listener, 1, out.data(), 256, kRate);
    EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.1f);
    world.RunFrames(6);
    EXPECT_FALSE(s.IsPlaying()) << "it ends by the length it was given";
}

TEST(Mixer, ADeferredClipKeepsItsGivenLengthAndIsMadeOnceAcrossThreads) {
    struct Case {
        size_t given, made;
    };
    for (Case c : {Case{100, 100}, Case{100, 60}, Case{100, 150}, Case{0, 10}}) {
        std::atomic<int> calls{0};
        AudioClip clip("odd", c.given, [&calls, c] {
            ++calls;
            return std::vector<float>(c.made, 0.25f);
        });
        std::vector<std::thread> askers;
        for (int i = 0; i < 4; ++i) askers.emplace_back([&clip] { clip.Samples(); });
        for (std::thread& t : askers) t.join();
        EXPECT_EQ(calls.load(), 1) << c.given << " " << c.made;
        ASSERT_EQ(clip.Samples().size(), c.given) << c.made;
        if (c.given > c.made) {
            EXPECT_EQ(clip.Samples().back(), 0.0f) << "padded with silence";
        }
        EXPECT_TRUE(clip.HasSamples());
    }
}

// The audio thread's side over time, simulated: game frames every 1/60 s take snapshots of a
// world, and audio blocks of 512 frames mix from the latest one, each on its own clock.
class MixerStream : public ::testing::Test {
protected:
    static constexpr int kBlock = 512;
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    AudioSource& AddSource(ClipRef clip, bool loop, Vector3 at = {}) {
        GameObject& o = world.CreateObject("src");
        o.GetTransform().SetPosition(at);
        AudioSource& s = o.AddComponent<AudioSource>();
        s.SetClip(std::move(clip));
        s.loop = loop;
        return s;
    }
    // Runs until `seconds` more have passed. `beforeFrame` gets the game's real time before each
    // frame; `afterBlock` gets each block's first frame and the block's start time.
    void Run(double seconds, const std::function<void(double)>& beforeFrame = {},
             const std::function<void(size_t, double)>& afterBlock = {}) {
        double end = world.RealTime() + seconds;
        while (world.RealTime() < end) {
            if (audioTime < world.RealTime() + kFrameSeconds) {
                if (hasPending) {
                    mixer.Submit(pending, audioTime - pendingTakenAt);
                    hasPending = false;
                }
                std::vector<float> block(2 * kBlock);
                mixer.Render(block.data(), kBlock);
                size_t first = left.size();
                for (int f = 0; f < kBlock; ++f) left.push_back(block[2 * f]);
                if (afterBlock) afterBlock(first, audioTime);
                audioTime += double(kBlock) / kRate;
            } else {
                if (beforeFrame) beforeFrame(world.RealTime());
                world.Frame(kFrameSeconds);
                CollectVoices(world.Module<AudioSystem>(), listener, world.RealTime(), pending);
                pendingTakenAt = world.RealTime();
                hasPending = true;
            }
        }
    }
    // Where a source is heard at `time` on the audio clock, from its state at the last frame.
    double Expected(const AudioSource& s, double time) const {
        return s.PlaybackTime() + s.pitch * (time - world.RealTime());
    }
    float LargestStep(size_t from, size_t to) const {
        float largest = 0;
        for (size_t i = std::max<size_t>(from, 1); i < std::min(to, left.size()); ++i)
            largest = std::max(largest, std::fabs(left[i] - left[i - 1]));
        return largest;
    }
    static double PositionOnRamp(float value, double clipSeconds) { return (value + 0.4) / 0.8 * clipSeconds; }

    World world{1};
    Mixer mixer{kRate};
    ListenerPose listener;
    MixSnapshot pending;
    bool hasPending = false;
    double pendingTakenAt = 0;
    double audioTime = 0;  // s
    std::vector<float> left;
};

TEST_F(MixerStream, FollowsTheSourcesPlaybackWithoutDrifting) {
    const double clipSeconds = 10.0;
    AudioSource& s = AddSource(Ramp(size_t(clipSeconds * kRate)), true);
    s.Play();
    double worst = 0, last = 0;
    Run(7.0, [&](double now) { s.pitch = now < 3.0 ? 1.0f : 1.25f; },
        [&](size_t first, double time) {
            if (time < 0.1) return;
            double error = std::fabs(PositionOnRamp(left[first], clipSeconds) - Expected(s, time));
            worst = std::max(worst, error);
            last = error;
        });
    // A source applies a new pitch to the frame just gone, which the mixer could not know
    // yet: a quarter faster over a frame and a block is the most it can fall behind.
    EXPECT_LT(worst, 0.25 * (kFrameSeconds + double(kBlock) / kRate) + 0.001) << "s off the source at worst";
    EXPECT_LT(last, 0.002) << "s off at the end";
    // Past its fade-in, the ramp's slope is tiny: any jump is a glitch.
    EXPECT_LT(LargestStep(kRate / 20, left.size()), 1e-4f);
}

TEST_F(MixerStream, StartsStopsAndJumpsWithoutClicking) {
    const double clipSeconds = 10.0;
    enum class Action { Restart, Stop, PauseAndResume, Silence };
    struct Case {
        Action action;
        const char* name;
    };
    const Case cases[] = {{Action::Restart, "restart"}, {Action::Stop, "stop"},
                          {Action::PauseAndResume, "pause"}, {Action::Silence, "system pause"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.Module<AudioSystem>().paused = false;
        AudioSource& s = AddSource(Ramp(size_t(clipSeconds * kRate)), true);
        s.Play();
        Run(2.0);
        size_t before = left.size();
        switch (c.action) {
            case Action::Restart: s.Play(); break;
            case Action::Stop: s.Stop(); break;
            case Action::PauseAndResume: s.Pause(); break;
            case Action::Silence: world.Module<AudioSystem>().paused = true; break;
        }
        Run(0.5);
        size_t held = left.size();
        if (c.action == Action::PauseAndResume) s.UnPause();
        if (c.action == Action::Silence) world.Module<AudioSystem>().paused = false;
        Run(1.0);
        // A hard cut on the ramp would jump by up to 0.4; a fade moves a few thousandths a sample.
        EXPECT_LT(LargestStep(before - kBlock, left.size()), 0.005f);
        float quiet = 0;
        for (size_t i = held - kBlock; i < held; ++i) quiet = std::max(quiet, std::fabs(left[i]));
        if (c.action == Action::Restart) {
            // Playing again from the top.
            EXPECT_NEAR(PositionOnRamp(left.back(), clipSeconds), Expected(s, audioTime), 0.03);
            EXPECT_NEAR(PositionOnRamp(left.back(), clipSeconds), 1.5, 0.05);
        } else if (c.action == Action::Stop) {
            EXPECT_EQ(quiet, 0.0f);
            EXPECT_EQ(left.back(), 0.0f);
            EXPECT_EQ(mixer.VoiceCount(), 0u);
        } else {
            // Held in silence, then on from where it was held.
            EXPECT_EQ(quiet, 0.0f);
            EXPECT_NEAR(PositionOnRamp(left.back(), clipSeconds), Expected(s, audioTime), 0.03);
            EXPECT_NEAR(PositionOnRamp(left.back(), clipSeconds), 3.0, 0.05);
        }
        s.Stop();
        Run(0.2);
    }
}

TEST_F(MixerStream, DopplerShiftsTheVoicesOfMovingSources) {
    struct Case {
        float speed;  // m/s towards the listener
        float dopplerLevel;
        double factor;
    };
    const Case cases[] = {{34.3f, 1, 1.1}, {-34.3f, 1, 0.9}, {34.3f, 0, 1.0}, {34.3f, 0.5f, 1.05}, {0, 1, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.speed << " m/s, level " << c.dopplerLevel);
        AudioSource& s = AddSource(Sine(100, 44100, 0.5f), true, {2, 0, 0});  // 441 Hz
        s.spatialBlend = 1;
        s.minDistance = 1;
        s.maxDistance = 1000;
        s.dopplerLevel = c.dopplerLevel;
        s.Play();
        const double start = world.RealTime();
        const double startZ = c.speed > 0 ? 120.0 : 10.0;
        auto move = [&](double now) { s.GetTransform().SetPosition({2, 0, float(startZ - c.speed * (now - start))}); };
        Run(0.8, move);  // long enough for the speed to be known
        size_t from = left.size();
        Run(1.5, move);
        int crossings = 0;
        for (size_t i = from + 1; i < left.size(); ++i) crossings += left[i - 1] < 0 && left[i] >= 0;
        double hz = crossings / (double(left.size() - from) / kRate);
        EXPECT_NEAR(hz / 441.0, c.factor, 0.005);
        s.Stop();
        Run(0.2);
    }
}

}  // namespace
}  // namespace lw

namespace lw {
namespace {

// Traffic as the mixer hears it: sixty engine loops and a few sirens along the road, the
// listener at the origin, snapshots every 10 ms as the sources play on.
class MixerTraffic : public ::testing::Test {
protected:
    static constexpr int kBlockFrames = kRate / 100;  // 10 ms
    static constexpr double kBlockSeconds = 0.01;

    MixVoice& Add(uintptr_t id, ClipRef clip, Vector3 at) {
        MixVoice v = Placed(std::move(clip), at, 2, 400);
        v.sourceId = id;
        v.loop = true;
        v.volume = 0.75f;
        return snapshot.voices.emplace_back(v);
    }
    // Sixty engines with ids 1..60, the n-th nearest at 10 + 7 n m but added in a scrambled
    // order; three sirens (ids 101..103) beyond them.
    void SixtyEngines(ClipRef clip) {
        for (int k = 0; k < 60; ++k) {
            int n = (k * 37) % 60;  // 37 is prime to 60: every rank once
            Add(static_cast<uintptr_t>(n + 1), clip, {n % 2 ? 2.0f : -2.0f, 0, 10.0f + 7.0f * static_cast<float>(n)});
        }
        for (int s = 0; s < 3; ++s) Add(101 + static_cast<uintptr_t>(s), clip, {0, 0, -450.0f - 10.0f * static_cast<float>(s)});
    }
    // Submits the snapshot, renders a block, and moves the sources' play positions on.
    void Block() {
        mixer.Submit(snapshot);
        std::vector<float> block(2 * kBlockFrames);
        mixer.Render(block.data(), kBlockFrames);
        for (int f = 0; f < kBlockFrames; ++f) left.push_back(block[2 * f]), right.push_back(block[2 * f + 1]);
        snapshot.realTime += kBlockSeconds;
        for (MixVoice& v : snapshot.voices)
            v.startSeconds = std::fmod(v.startSeconds + kBlockSeconds * v.pitch, v.clip->lengthSeconds);
    }
    std::vector<uintptr_t> Mixed() const {
        std::vector<uintptr_t> ids;
        for (const MixVoice& v : snapshot.voices)
            if (mixer.Mixes(v.sourceId)) ids.push_back(v.sourceId);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    static std::vector<uintptr_t> Ids(uintptr_t from, uintptr_t to) {
        std::vector<uintptr_t> ids;
        for (uintptr_t i = from; i <= to; ++i) ids.push_back(i);
        return ids;
    }

    Mixer mixer{kRate};
    MixSnapshot snapshot;
    std::vector<float> left, right;
};

TEST_F(MixerTraffic, OnlyTheNearestTwentyFourVoicesMix) {
    static_assert(Mixer::kMaxVoices == 24);
    SixtyEngines(Sine(100, kRate, 0.3f));
    // Nearest, not loudest: the nearest engine idles so quietly that the 25th sounds louder.
    for (MixVoice& v : snapshot.voices)
        if (v.sourceId == 1) v.volume = 0.02f;
    Block();
    EXPECT_EQ(Mixed(), Ids(1, 24));
    EXPECT_EQ(mixer.VoiceCount(), 24u);

    // Plain stereo (the music) always has a place; it takes the farthest engine's.
    MixVoice music = Voice(Sine(150, kRate, 0.3f));
    music.sourceId = 500;
    music.loop = true;
    snapshot.voices.push_back(music);
    // A voice that cannot be heard takes no place, however near.
    Add(600, Sine(100, kRate, 0.3f), {0, 0, 3}).volume = 0;
    Block();
    std::vector<uintptr_t> expected = Ids(1, 23);
    expected.push_back(500);
    EXPECT_EQ(Mixed(), expected);
    for (int i = 0; i < 3; ++i) Block();
    EXPECT_EQ(mixer.VoiceCount(), 24u) << "the dropped engine has faded and gone";

    // The traffic moves on: the sirens come nearest and the farthest engines give way.
    snapshot.voices.pop_back();
    for (MixVoice& v : snapshot.voices)
        if (v.sourceId > 100 && v.sourceId < 200) v.position.z = 5.0f;
    Block();
    expected = Ids(1, 20);
    for (uintptr_t id : {uintptr_t{101}, uintptr_t{102}, uintptr_t{103}, uintptr_t{500}}) expected.push_back(id);
    EXPECT_EQ(Mixed(), expected);
}

TEST_F(MixerTraffic, AVoiceAtTheEdgeKeepsItsPlaceUntilAnotherIsClearlyNearer) {
    // Engine 24 plays at 171 m; a newcomer takes its place only from under 0.9 of that.
    struct Case {
        float newcomerDistance;  // m
        bool displaces;
    };
    const Case cases[] = {{165.0f, false}, {150.0f, true}, {10.0f, true}, {180.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.newcomerDistance << " m");
        mixer = Mixer(kRate);
        snapshot = MixSnapshot{};
        SixtyEngines(Sine(100, kRate, 0.3f));
        Block();
        ASSERT_TRUE(mixer.Mixes(24));
        // The far side of the road: the same distance from the listener as its z.
        Add(700, Sine(100, kRate, 0.3f), {0, 0, c.newcomerDistance});
        Block();
        EXPECT_EQ(mixer.Mixes(700), c.displaces);
        EXPECT_EQ(mixer.Mixes(24), !c.displaces);
        // Once in, the newcomer holds its place against the engine it pushed out.
        Block();
        EXPECT_EQ(mixer.Mixes(700), c.displaces);
    }
}

TEST_F(MixerTraffic, AVoiceThatDropsOutFadesOverAFewMilliseconds) {
    // Constant clips make each voice a steady level: any step in the output is a voice's edge.
    SixtyEngines(Constant(0.5f, kRate));
    for (int i = 0; i < 5; ++i) Block();  // past every fade-in
    const float before = left.back();
    // A silent newcomer near the listener pushes engine 24 out; nothing else changes.
    Add(700, Constant(0.0f, kRate), {0, 0, 4});
    size_t from = left.size();
    Block();
    Block();
    EXPECT_FALSE(mixer.Mixes(24));
    const MixVoice* dropped = nullptr;
    for (const MixVoice& v : snapshot.voices)
        if (v.sourceId == 24) dropped = &v;
    ASSERT_NE(dropped, nullptr);
    const float share = 0.5f * VoiceGain(*dropped, snapshot.listener, 1).left;
    ASSERT_GT(share, 1e-4f);
    EXPECT_NEAR(left.back(), before - share, share * 0.01f) << "gone after 20 ms";
    float largest = 0;
    size_t settled = from;
    for (size_t i = from; i < left.size(); ++i) {
        largest = std::max(largest, std::fabs(left[i] - left[i - 1]));
        if (std::fabs(left[i] - (before - share)) > share * 0.01f) settled = i;
    }
    EXPECT_LT(largest, share / 100) << "a cut would step by the whole share at once";
    const double fadeMs = 1000.0 * static_cast<double>(settled - from) / kRate;
    EXPECT_GT(fadeMs, 2.0);
    EXPECT_LT(fadeMs, 10.0);
}

TEST_F(MixerTraffic, DopplerRaisesAnApproachingEngineAndLowersARecedingOne) {
    // The other engines are silent clips, so the output is the moving one alone, while the
    // mix around it keeps changing as the traffic passes.
    struct Case {
        float closing;  // m/s towards the listener
        double factor;
    };
    const Case cases[] = {{20.0f, 1.0 + 20.0 / 343.0}, {-20.0f, 1.0 - 20.0 / 343.0}, {0.0f, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.closing << " m/s");
        mixer = Mixer(kRate);
        snapshot = MixSnapshot{};
        left.clear();
        right.clear();
        SixtyEngines(Constant(0.0f, kRate));
        Add(900, Sine(100, kRate, 0.5f), {2, 0, c.closing > 0 ? 60.0f : 15.0f}).volume = 1;  // 441 Hz
        auto step = [&] {
            for (MixVoice& v : snapshot.voices) {
                if (v.sourceId == 900) v.position.z -= c.closing * static_cast<float>(kBlockSeconds);
                else v.position.z -= 10.0f * static_cast<float>(kBlockSeconds);  // the traffic drifts by
            }
            Block();
        };
        for (int i = 0; i < 40; ++i) step();  // long enough for the speed to be known
        ASSERT_TRUE(mixer.Mixes(900));
        size_t from = left.size();
        for (int i = 0; i < 150; ++i) step();
        int crossings = 0;
        for (size_t i = from + 1; i < left.size(); ++i) crossings += left[i - 1] < 0 && left[i] >= 0;
        double hz = crossings / (double(left.size() - from) / kRate);
        EXPECT_NEAR(hz / 441.0, c.factor, 0.006);
    }
}

TEST_F(MixerTraffic, TheRestGivesWayToACueOnlyAsFarAsItMust) {
    const float margin = std::pow(10.0f, Mixer::kCueMarginDb / 20.0f), floor = std::pow(10.0f, -Mixer::kMaxDuckDb / 20.0f);
    const struct {
        const char* what;
        float bed, cue;  // amplitudes of two sines
        float duck;      // the gain the rest settles at under the cue
    } cases[] = {{"a cue already well over the rest", 0.02f, 0.2f, 1.0f},
                 {"a cue in a loud mix", 0.3f, 0.2f, 0.2f / 0.3f / margin},
                 {"a faint cue in a din", 0.8f, 0.02f, floor}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mixer = Mixer(kRate);
        snapshot = {};
        MixVoice& bed = snapshot.voices.emplace_back(Voice(Sine(100, kRate, c.bed)));
        bed.sourceId = 1;
        bed.loop = true;
        for (int i = 0; i < 20; ++i) Block();
        EXPECT_FLOAT_EQ(mixer.DuckGain(), 1.0f) << "no cue, no duck";
        MixVoice cue = Voice(Sine(37, kRate / 2, c.cue));  // half a second
        cue.sourceId = 2;
        cue.oneShot = true;
        cue.cue = true;
        snapshot.voices.push_back(cue);
        for (int i = 0; i < 5; ++i) Block();  // 50 ms
        EXPECT_NEAR(mixer.DuckGain(), c.duck, 0.03f);
        for (int i = 0; i < 20; ++i) Block();  // 250 ms: it holds while the cue rings
        EXPECT_NEAR(mixer.DuckGain(), c.duck, 0.03f);
        for (int i = 0; i < 25; ++i) Block();
        snapshot.voices.pop_back();  // the cue has played out
        for (int i = 0; i < 100; ++i) Block();
        EXPECT_GT(mixer.DuckGain(), 0.95f) << "the rest comes back";
    }
}

TEST_F(MixerTraffic, TheMixOfAllOfThemNeverPassesFullScale) {
    // Sixty loud engines of different notes and three sirens, all close by.
    for (int n = 0; n < 60; ++n)
        Add(static_cast<uintptr_t>(n + 1), Sine(60.0 + 3.0 * n, kRate, 0.95f, 0.1 * n), {static_cast<float>(n % 5) - 2, 0, 1.0f + 0.5f * static_cast<float>(n)})
            .volume = 1.0f;
    for (int s = 0; s < 3; ++s) Add(101 + static_cast<uintptr_t>(s), Sine(40.0 + 7.0 * s, kRate, 1.0f), {0, 0, 2}).volume = 1.0f;
    for (int i = 0; i < 100; ++i) {
        // The traffic passes: the voices that mix change as they go by.
        for (MixVoice& v : snapshot.voices) v.position.z -= 0.2f;
        Block();
    }
    float peak = 0;
    for (size_t i = 0; i < left.size(); ++i) {
        ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i]));
        peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.5f) << "limited, not silenced";
}

}  // namespace
}  // namespace lw
