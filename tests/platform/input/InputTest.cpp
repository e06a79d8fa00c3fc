#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/KeyTilt.h"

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

TEST(InputTilt, HeldKeysLeanToAFifthOfGravityInAQuarterSecondAndBack) {
    TiltSimulator t;
    t.Update(0.125f, true, false);
    EXPECT_NEAR(t.X(), -0.1f, 1e-6f);
    t.Update(0.125f, true, false);
    EXPECT_NEAR(t.X(), -0.2f, 1e-6f);
    t.Update(1.0f, true, false);
    EXPECT_NEAR(t.X(), -0.2f, 1e-6f) << "no further than 0.2 g";
    t.Update(0.25f, false, false);
    EXPECT_NEAR(t.X(), 0.0f, 1e-6f);
    t.Update(0.1f, false, true);
    EXPECT_NEAR(t.X(), 0.08f, 1e-6f);
    t.Update(0.1f, true, true);  // both held: back toward the middle
    EXPECT_NEAR(t.X(), 0.0f, 1e-6f);
}

TEST(InputTilt, KeyAxisRampsAndSnapsThroughZero) {
    KeyAxis a;
    a.Update(0.1f, false, true);
    EXPECT_NEAR(a.Value(), 0.3f, 1e-6f);
    a.Update(1.0f, false, true);
    EXPECT_NEAR(a.Value(), 1.0f, 1e-6f);
    a.Update(0.1f, true, false);
    EXPECT_NEAR(a.Value(), -0.3f, 1e-6f);
}

TEST(InputTilt, AStickOutsideItsDeadZoneSetsTheAxesDirectly) {
    World world{1};
    InputSystem& in = InputSystem::Get();
    KeyAxes axes;
    in.SetKey(Key::Right, true);
    axes.Update(in, 0.1f, -0.5f, 0.6f);
    EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), -0.5f);
    EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), 0.6f);
    axes.Update(in, 0.1f, 0.1f, -0.1f);  // inside the dead zone: the keys again
    EXPECT_NEAR(in.GetAxis("Horizontal"), 0.6f, 1e-6f);
    EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), 0.0f);
}

// The keys' tilt advances by physics steps, so frames of any length lean it alike; it stands in
// for the device's only while it leans, and a device's own tilt shows again once it is level.
TEST(InputTilt, HeldKeysLeanTheDeviceStepByStepAtAnyFrameRate) {
    for (double fps : {30.0, 60.0, 144.0}) {
        World world{1};
        InputSystem& in = InputSystem::Get();
        in.SetAcceleration({0.05f, 0, -1});
        world.RunFrames(3, 1.0 / fps);
        EXPECT_FLOAT_EQ(in.Acceleration().x, 0.05f) << fps;
        in.SetKey(Key::D, true);
        const double before = world.FixedTime();
        world.RunFor(0.1, 1.0 / fps);
        const double steps = std::round((world.FixedTime() - before) / World::kFixedStep);
        EXPECT_NEAR(in.Acceleration().x, 0.2f / 0.25f * World::kFixedStep * steps, 1e-5f) << fps;
        world.RunFor(0.5, 1.0 / fps);
        EXPECT_FLOAT_EQ(in.Acceleration().x, TiltSimulator::kFullTilt) << fps;
        in.SetKey(Key::D, false);
        world.RunFor(0.1, 1.0 / fps);
        EXPECT_GT(in.Acceleration().x, 0.05f) << "leaning back, the keys still show: " << fps;
        world.RunFor(0.3, 1.0 / fps);
        EXPECT_FLOAT_EQ(in.Acceleration().x, 0.05f) << "level again: the device's own tilt" << fps;
    }
}

}  // namespace
}  // namespace lw
