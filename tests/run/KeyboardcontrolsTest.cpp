// Keys call the same handlers as the on-screen riding controls.
#include <gtest/gtest.h>

#include "support/RideFixture.h"

namespace lw {
namespace {

class KeyboardcontrolsTest : public test::RideFixture {
protected:
    void Hold(lw::Key k, bool down) {
        InputSystem::Get().SetKey(k, down);
        Step();
    }
};

TEST_F(KeyboardcontrolsTest, KeysPressAndReleaseTheRidingControls) {
    StartRide();
    struct Case {
        lw::Key key;
        bool* flag;
    };
    const Case pedals[] = {{Key::Up, &Gamecontrol::Accel}, {Key::W, &Gamecontrol::Accel},
                           {Key::Down, &Gamecontrol::Deaccel}, {Key::S, &Gamecontrol::Deaccel},
                           {Key::LeftShift, &Gamecontrol::Boosterclicked}, {Key::B, &Gamecontrol::Boosterclicked},
                           {Key::Left, &Gamecontrol::Leftlean}, {Key::A, &Gamecontrol::Leftlean},
                           {Key::Right, &Gamecontrol::Rightlean}, {Key::D, &Gamecontrol::Rightlean}};
    for (const Case& c : pedals) {
        Hold(c.key, true);
        EXPECT_TRUE(*c.flag) << static_cast<int>(c.key);
        Hold(c.key, false);
        EXPECT_FALSE(*c.flag) << static_cast<int>(c.key);
    }

    // Releasing one pedal clears all, as the on-screen release does; a key still held comes back.
    Hold(Key::W, true);
    Hold(Key::S, true);
    Hold(Key::S, false);
    EXPECT_TRUE(Gamecontrol::Accel);
    EXPECT_FALSE(Gamecontrol::Deaccel);
    Hold(Key::W, false);

    // Letting go of one lean key while the other is held leans the other way.
    Hold(Key::A, true);
    Hold(Key::D, true);
    Hold(Key::A, false);
    EXPECT_TRUE(Gamecontrol::Rightlean);
    EXPECT_FALSE(Gamecontrol::Leftlean);
    Hold(Key::D, false);

    Hold(Key::C, true);
    EXPECT_EQ(Camfollow::Obj->Camviewvalue, 2);
}

TEST_F(KeyboardcontrolsTest, ATapShorterThanAFrameStillActs) {
    StartRide();
    Release();
    auto tap = [](lw::Key k) {
        InputSystem::Get().SetKey(k, true);
        InputSystem::Get().SetKey(k, false);
    };
    tap(Key::C);
    Step();
    EXPECT_EQ(Camfollow::Obj->Camviewvalue, 2) << "the camera button's key";
    tap(Key::Right);
    Step();
    EXPECT_FALSE(Gamecontrol::Rightlean) << "a lean pressed and let go again";
    tap(Key::Escape);
    Step();
    EXPECT_TRUE(UIcontrol::Obj->Pauseset->ActiveSelf()) << "a tap of Escape pauses";
}

}  // namespace
}  // namespace lw
