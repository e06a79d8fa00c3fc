// Audio sources: playback in real time, scaled by the pitch; looping; pausing.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace lw
