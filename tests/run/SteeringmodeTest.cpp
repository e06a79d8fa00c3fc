// The steering mode in a run: the control set the run opens with, and the two HUD buttons that
// switch between tilt and the arrow buttons while riding.
#include <gtest/gtest.h>

#include "Ride.h"
#include "support/RideFixture.h"

namespace lw {
namespace {

class SteeringmodeTest : public test::RideFixture {
protected:
    UIcontrol& Ui() { return *UIcontrol::Obj; }
    // Which of the four objects show: the tilt set, the arrow set, and the two switches.
    void ExpectShown(bool tilt, const char* when) {
        EXPECT_EQ(Ui().Tiltcontrols->ActiveSelf(), tilt) << when;
        EXPECT_EQ(Ui().Arrowcontrolbutton->ActiveSelf(), tilt) << when;
        EXPECT_EQ(Ui().Arrowkeycontrols->ActiveSelf(), !tilt) << when;
        EXPECT_EQ(Ui().Tiltcontrolbutton->ActiveSelf(), !tilt) << when;
        EXPECT_EQ(UIcontrol::IsTilt, tilt) << when;
    }
    // Steering after one step with the left button held and the device tilted right.
    float SteerWithLeftHeldAndTiltedRight() {
        InputSystem::Get().SetAcceleration({0.5f, -1, 0});
        Control("Leftmove").Press();
        Step();
        float steer = Gamecontrol::Steerinput;
        Control("Leftmove").Release();
        InputSystem::Get().SetAcceleration({0, -1, 0});
        Step(30);
        return steer;
    }
};

TEST_F(SteeringmodeTest, TheRunOpensWithTheChosenSetAndTheSwitchToTheOther) {
    for (bool tilt : {true, false}) {
        StartRide(tilt);
        Step();
        ExpectShown(tilt, tilt ? "opened with tilt" : "opened with arrows");
        // The switch buttons are the HUD's: named after their handlers, bound to the fields.
        EXPECT_EQ(&Control("Showarrowcontrol").GetGameObject(), Ui().Tiltcontrolbutton);
        EXPECT_EQ(&Control("ShowTitlcontrol").GetGameObject(), Ui().Arrowcontrolbutton);
    }
}

TEST_F(SteeringmodeTest, TheSwitchesChangeTheSteeringDuringARun) {
    StartRide(false);
    Release();
    EXPECT_NEAR(SteerWithLeftHeldAndTiltedRight(), -0.05f, 1e-6f);  // the lean button steers

    Control("Showarrowcontrol").Click();
    ExpectShown(true, "after switching to tilt");
    EXPECT_NEAR(SteerWithLeftHeldAndTiltedRight(), 1.0f, 1e-6f);  // the device steers

    Control("ShowTitlcontrol").Click();
    ExpectShown(false, "after switching back to arrows");
    EXPECT_NEAR(SteerWithLeftHeldAndTiltedRight(), -0.05f, 1e-6f);
}

TEST_F(SteeringmodeTest, ScriptedTapsReachTheSwitches) {
    app::RideOptions options;
    options.arrows = true;
    std::string error;
    for (const char* text : {"Showarrowcontrol@7", "ShowTitlcontrol@8"}) {
        app::Press p;
        ASSERT_TRUE(app::ParsePress(text, p, error)) << error;
        options.presses.push_back(p);
    }
    // One ride, looked at between the taps: the script's times run from launch.
    ASSERT_TRUE(app::StartRide(options, error)) << error;
    app::RideDriver driver(options);
    ASSERT_TRUE(driver.Bind(*world, error)) << error;
    driver.RunUntil(*world, 7.5);
    ExpectShown(true, "after the tap at 7 s");
    driver.RunUntil(*world, 9);
    ExpectShown(false, "after the tap at 8 s");
    EXPECT_TRUE(driver.Missed().empty());
}

}  // namespace
}  // namespace lw
