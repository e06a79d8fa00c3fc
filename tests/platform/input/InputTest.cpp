#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace lw {
namespace {

TEST(Input, AKeyGoesDownForOneFrameAndStaysHeld) {
    World world{1};
    struct Watcher : Behaviour {
        int downs = 0, held = 0, ups = 0;
        void Update() override {
            downs += Input::GetKeyDown(Key::Q);
            held += Input::GetKey(Key::Q);
            ups += Input::GetKeyUp(Key::Q);
        }
    };
    Watcher& w = world.CreateObject("w").AddComponent<Watcher>();
    world.RunFrames(1);
    InputSystem::Get().SetKey(Key::Q, true);
    world.RunFrames(3);
    InputSystem::Get().SetKey(Key::Q, false);
    world.RunFrames(2);
    EXPECT_EQ(w.downs, 1);
    EXPECT_EQ(w.held, 3);
    EXPECT_EQ(w.ups, 1);
    EXPECT_EQ(Input::GetAxis("Unknown"), 0.0f);
}

TEST(Input, ATapBetweenTwoFramesIsDownAndUpInTheNextOne) {
    World world{1};
    struct Watcher : Behaviour {
        int downs = 0, held = 0, ups = 0;
        void Update() override {
            downs += Input::GetKeyDown(Key::C);
            held += Input::GetKey(Key::C);
            ups += Input::GetKeyUp(Key::C);
        }
    };
    Watcher& w = world.CreateObject("w").AddComponent<Watcher>();
    world.RunFrames(1);
    // A 12 ms press at 60 frames a second: down and up before the frame sees it held.
    InputSystem::Get().SetKey(Key::C, true);
    InputSystem::Get().SetKey(Key::C, false);
    world.RunFrames(3);
    EXPECT_EQ(w.downs, 1);
    EXPECT_EQ(w.held, 0);
    EXPECT_EQ(w.ups, 1);

    // Let go and pressed again between two frames: a new press, still held.
    InputSystem::Get().SetKey(Key::C, true);
    world.RunFrames(2);
    InputSystem::Get().SetKey(Key::C, false);
    InputSystem::Get().SetKey(Key::C, true);
    world.RunFrames(1);
    EXPECT_EQ(w.downs, 3);
    EXPECT_EQ(w.ups, 2);
    EXPECT_EQ(w.held, 3);
}

}  // namespace
}  // namespace lw
