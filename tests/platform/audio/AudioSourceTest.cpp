// Audio sources: playback in real time, scaled by the pitch; looping; pausing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

namespace lw {
namespace {

TEST(AudioSource, PlaybackEndsWhenTheClipsTimeHasPassed) {
    World world{1};
    auto clip = std::make_shared<AudioClip>();
    clip->lengthSeconds = 1.0f;
    struct Case {
        float pitch;
        bool loop;
        bool pause;
        double runFor;
        bool playing;
    };
    const Case cases[] = {
        {1.0f, false, false, 0.9, true},  {1.0f, false, false, 1.1, false},
        {2.0f, false, false, 0.6, false},  // twice as fast, half as long
        {1.0f, true, false, 5.0, true},   {1.0f, false, true, 5.0, false},
    };
    for (const Case& c : cases) {
        AudioSource& s = world.CreateObject("src").AddComponent<AudioSource>();
        s.SetClip(clip);
        s.pitch = c.pitch;
        s.loop = c.loop;
        s.Play();
        if (c.pause) s.Pause();
        world.RunFor(c.runFor);
        EXPECT_EQ(s.IsPlaying(), c.playing) << "pitch " << c.pitch << " for " << c.runFor << " s";
        if (c.pause) {
            s.UnPause();
            world.RunFor(0.5);
            EXPECT_TRUE(s.IsPlaying());  // the pause held its place
        }
    }
    // The pause page's time scale does not hold sound.
    AudioSource& s = world.CreateObject("src").AddComponent<AudioSource>();
    s.SetClip(clip);
    s.Play();
    world.SetTimeScale(0.0f);
    world.RunFor(1.2);
    EXPECT_FALSE(s.IsPlaying());
    // Without a clip or on an inactive object there is nothing to play.
    s.SetClip(nullptr);
    s.Play();
    EXPECT_FALSE(s.IsPlaying());
}

// A component that starts a sound on a child as it is enabled, as a vehicle starts its engine.
class StartsChildSound : public Behaviour {
public:
    void OnEnable() override {
        if (source) source->Play();
    }
    AudioSource* source = nullptr;
};

// A vehicle put away and brought back plays again: its sound is on a child, which is active by
// the time the vehicle's own component is enabled.
TEST(AudioSource, ASoundStartedAsItsParentIsEnabledPlaysAfterEveryActivation) {
    World world{1};
    auto clip = std::make_shared<AudioClip>();
    clip->lengthSeconds = 1.0f;
    GameObject& vehicle = world.CreateObject("vehicle");
    AudioSource& engine = world.CreateObject("engine", &vehicle.GetTransform()).AddComponent<AudioSource>();
    engine.SetClip(clip);
    engine.loop = true;
    vehicle.AddComponent<StartsChildSound>().source = &engine;
    world.Frame(0.01);
    for (int round = 0; round < 3; ++round) {
        vehicle.SetActive(false);
        EXPECT_FALSE(engine.IsPlaying()) << round;  // put away, it falls silent
        vehicle.SetActive(true);
        EXPECT_TRUE(engine.IsPlaying()) << round;
        world.RunFor(0.3);
    }
}

// Each frame moves a source's clip and its one-shots by the real time times the pitch, unless the
// source is paused; a one-shot goes once it has played its length, whatever the clip does.
TEST(AudioSource, SeeksWithinTheClip) {
    World world{1};
    auto clip = std::make_shared<AudioClip>();
    clip->lengthSeconds = 2.0f;
    const struct {
        bool loop;
        float to, at;  // s
    } cases[] = {{true, 0.5f, 0.5f},  {true, 5.5f, 1.5f},  {true, -0.5f, 1.5f}, {false, 1.25f, 1.25f},
                 {false, 9.0f, 2.0f}, {false, -1.0f, 0.0f}, {true, NAN, 0.0f}};
    for (const auto& c : cases) {
        AudioSource& s = world.CreateObject("src").AddComponent<AudioSource>();
        s.SetClip(clip);
        s.loop = c.loop;
        s.Play();
        s.SetPlaybackTime(c.to);
        EXPECT_FLOAT_EQ(s.PlaybackTime(), c.at) << "loop " << c.loop << " to " << c.to;
    }
}

TEST(AudioSource, OneShotsAndClipMoveByEachFrameUnlessPaused) {
    World world{1};
    auto clipOf = [](float seconds) {
        auto c = std::make_shared<AudioClip>();
        c->lengthSeconds = seconds;
        return c;
    };
    auto shortShot = clipOf(0.1f), longShot = clipOf(0.5f), loopClip = clipOf(0.25f);
    struct Case {
        const char* what;
        bool play, pauseAt5;
        float pitch;
    };
    const Case cases[] = {
        {"stopped, shots alone", false, false, 1.0f},
        {"looping under its shots", true, false, 1.5f},
        {"paused after five frames", true, true, 1.0f},
        {"a pitch below 0 holds all", true, false, -1.0f},
    };
    const double frame = 1.0 / 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioSource& s = world.CreateObject("src").AddComponent<AudioSource>();
        s.SetClip(loopClip);
        s.loop = true;
        s.pitch = c.pitch;
        if (c.play) s.Play();
        s.PlayOneShot(shortShot);
        s.PlayOneShot(longShot, 0.5f);
        float clipAt = 0, shotAt = 0;  // where they should stand, summed as playback sums them
        for (int i = 0; i < 40; ++i) {
            if (c.pauseAt5 && i == 5) s.Pause();
            if (c.pauseAt5 && i == 30) s.UnPause();
            const bool moving = !(c.pauseAt5 && i >= 5 && i < 30);
            world.Frame(frame);
            const float step = static_cast<float>(frame) * std::max(0.0f, c.pitch);
            if (moving) {
                shotAt += step;
                if (c.play) {
                    clipAt += step;
                    if (clipAt >= loopClip->lengthSeconds) clipAt = std::fmod(clipAt, loopClip->lengthSeconds);
                }
            }
            ASSERT_EQ(s.PlaybackTime(), clipAt) << "frame " << i;
            std::vector<float> expected;
            if (shotAt < shortShot->lengthSeconds) expected.push_back(shotAt);
            if (shotAt < longShot->lengthSeconds) expected.push_back(shotAt);
            std::vector<float> shots;
            for (const auto& shot : s.OneShots()) shots.push_back(shot.position);
            ASSERT_EQ(shots, expected) << "frame " << i;
        }
        EXPECT_EQ(s.IsPlaying(), c.play);
    }
}

// Frames move only the sources that may move: one stopped or paused leaves their list and comes
// back as it is played, unpaused or given a one-shot, and one destroyed leaves it at once.
TEST(AudioSource, FramesMoveWhatPlaysAndComeBackToWhatPlaysAgain) {
    World world{1};
    auto clip = std::make_shared<AudioClip>();
    clip->lengthSeconds = 10.0f;
    AudioSource& a = world.CreateObject("a").AddComponent<AudioSource>();
    AudioSource& b = world.CreateObject("b").AddComponent<AudioSource>();
    a.SetClip(clip);
    b.SetClip(clip);
    AudioSystem& audio = world.Module<AudioSystem>();
    EXPECT_EQ(audio.MovingCount(), 0u);
    a.Play();
    b.Play();
    world.RunFrames(3, 0.25);
    EXPECT_EQ(a.PlaybackTime(), 0.75f);

    a.Stop();
    b.Pause();
    world.RunFrames(2, 0.25);
    EXPECT_EQ(audio.MovingCount(), 0u);  // both left
    a.Play();
    world.RunFrames(2, 0.25);
    EXPECT_EQ(a.PlaybackTime(), 0.5f);
    b.UnPause();
    world.RunFrames(1, 0.25);
    EXPECT_EQ(b.PlaybackTime(), 1.0f);  // held its place while paused

    b.Stop();
    world.RunFrames(1, 0.25);
    b.PlayOneShot(clip);
    world.RunFrames(2, 0.25);
    ASSERT_EQ(b.OneShots().size(), 1u);
    EXPECT_EQ(b.OneShots()[0].position, 0.5f);
    EXPECT_FALSE(b.IsPlaying());

    world.Destroy(a.GetGameObject());
    EXPECT_EQ(audio.MovingCount(), 1u);
    world.RunFrames(2, 0.25);  // its memory is gone: a frame must not reach it
    EXPECT_EQ(b.OneShots()[0].position, 1.0f);
}

}  // namespace
}  // namespace lw
