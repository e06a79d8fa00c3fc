/*
 * Sets the Q key on the input system between frames and counts, in a behaviour's Update, what each
 * frame sees of it.
 */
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
    // Released after three held frames, the key counts as up in the next one and no longer as
    // held.
    InputSystem::Get().SetKey(Key::Q, false);
    world.RunFrames(2);
    EXPECT_EQ(w.downs, 1);
    EXPECT_EQ(w.held, 3);
    EXPECT_EQ(w.ups, 1);
    EXPECT_EQ(Input::GetAxis("Unknown"), 0.0f);
}

}  // namespace
}  // namespace lw
