// One held steering key moves the bike the same at any frame rate, headless and through the
// window's events alike, whichever way the run steers (the device's tilt, which the keys lean, or
// the lean buttons, which they press).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/backend/Window.h"
#include "support/HiddenWindow.h"
#include "platform/scene/Camera.h"
#include "ride/hands.h"
#include "support/RideFixture.h"

namespace lw {
namespace {

class SteeringkeysTest : public test::RideFixture {
protected:
    // Metres the bike moves across the road for Right held half a second from a second after the
    // release, at `fps` frames a second; through the window's events when one is given.
    float Sideways(bool tilt, double fps, Window* window) {
        StartQuietRide(tilt);
        const double frame = 1.0 / fps;
        auto run = [&](double seconds) {
            for (long i = std::lround(seconds * fps); i > 0; --i) {
                if (window) {
                    EXPECT_TRUE(window->PumpEvents(*world));
                }
                world->Frame(frame);
            }
        };
        auto key = [&](bool down) {
            if (!window) {
                InputSystem::Get().SetKey(Key::Right, down);
                return;
            }
            SyntheticEvent e;
            e.kind = down ? SyntheticEvent::Kind::KeyDown : SyntheticEvent::Kind::KeyUp;
            e.key = Key::Right;
            window->Push(e);
        };
        world->Frame(frame);
        while (Gamecontrol::Intronow) world->Frame(frame);
        run(1.0);
        const float x0 = BikePosition().x;
        key(true);
        run(0.5);
        key(false);
        run(1.0);
        EXPECT_EQ(Gamecontrol::Steerinput, 0.0f) << "straight on again";
        EXPECT_EQ(InputSystem::Get().KeyTiltX(), 0.0f) << "the keys' tilt level again";
        return BikePosition().x - x0;
    }
};

TEST_F(SteeringkeysTest, AHeldKeyMovesTheBikeAlikeAtAnyFrameRateHeadlessAndInTheWindow) {
    std::string error;
    std::unique_ptr<Window> window = test::OpenHiddenWindow(320, 180, error);
    for (bool tilt : {true, false}) {
        const float reference = Sideways(tilt, 60, nullptr);
        // Half a second of full steering is 3.75 m; the ramps in and out take a little of it.
        EXPECT_GT(reference, 2.5f) << (tilt ? "tilt" : "arrows");
        EXPECT_LT(reference, 4.5f) << (tilt ? "tilt" : "arrows");
        for (double fps : {30.0, 60.0, 144.0}) {
            EXPECT_NEAR(Sideways(tilt, fps, nullptr), reference, 1e-3f) << (tilt ? "tilt, " : "arrows, ") << fps;
            if (window) {
                EXPECT_NEAR(Sideways(tilt, fps, window.get()), reference, 1e-3f)
                    << (tilt ? "tilt, " : "arrows, ") << fps << " in the window";
            }
        }
    }
    if (!window) GTEST_SKIP() << "headless only: no window on this machine: " << error;
}

// In the first-person view the camera rides on the bike's body, which turns with the chassis, at
// most Steerinput x 10 degrees, as it was when the view was entered; only the handlebar turns
// further (Steerinput x 30 degrees), and the arms with it.
TEST_F(SteeringkeysTest, AHeldKeyTurnsTheFirstPersonViewNoFurtherThanTheChassis) {
    auto yaw = [](const Transform& t) {
        float y = t.EulerAngles().y;
        return std::fabs(y > 180 ? y - 360 : y);
    };
    for (double fps : {30.0, 60.0, 144.0}) {
        StartQuietRide(true);
        const double frame = 1.0 / fps;
        world->Frame(frame);
        while (Gamecontrol::Intronow) world->Frame(frame);
        // Into a turn, then the first-person view while still turning.
        InputSystem::Get().SetKey(Key::Left, true);
        for (int i = 0; i < fps * 0.5; ++i) world->Frame(frame);
        Camfollow::Obj->Checkcamveiew();
        Camfollow::Obj->Checkcamveiew();
        ASSERT_EQ(Camfollow::Obj->Camviewvalue, 3);
        float most = 0, bar = 0;
        for (int i = 0; i < fps * 1.0; ++i) {
            world->Frame(frame);
            most = std::max(most, yaw(Camfollow::Obj->_Camobj->GetTransform()));
            if (hands* h = bike->Handsobj->GetComponent<hands>()) bar = std::max(bar, std::fabs(h->steerangle));
        }
        InputSystem::Get().SetKey(Key::Left, false);
        EXPECT_LE(most, 10.0f + 1e-3f) << fps;
        EXPECT_GT(bar, 25.0f) << "the handlebar turns with the held key, " << fps;
        EXPECT_LE(bar, 30.0f) << fps;
    }
}

}  // namespace
}  // namespace lw
