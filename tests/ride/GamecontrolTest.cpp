// The player's bike: steering, lean, the lateral limit, speed, boost and the distance mission.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "support/RideFixture.h"

namespace lw {
namespace {

class GamecontrolTest : public test::RideFixture {};

TEST_F(GamecontrolTest, TheBikeWaitsFiveSecondsThenRidesAtForty) {
    StartRide();
    Vector3 start = BikePosition();
    EXPECT_TRUE(Gamecontrol::Intronow);
    Step(249);  // 4.98 s
    EXPECT_TRUE(Gamecontrol::Intronow);
    EXPECT_NEAR(BikePosition().z, start.z, 0.05f);
    Step(2);
    EXPECT_FALSE(Gamecontrol::Intronow);
    Step(50);  // one second of riding, nothing pressed
    EXPECT_NEAR(bike->speed, 40.0f, 1e-4f);
    EXPECT_NEAR(BikePosition().z - start.z, 40.0f, 1.0f);
    EXPECT_NEAR(Gamecontrol::Travelleddistance, (BikePosition().z - start.z) * 0.25f, 0.25f);
}

TEST_F(GamecontrolTest, ButtonSteeringRampsBothWaysWithoutOvershoot) {
    StartRide();
    Release();
    Button& left = Control("Leftmove");
    left.Press();
    for (int i = 1; i <= 20; ++i) {
        Step();
        EXPECT_NEAR(Gamecontrol::Steerinput, -0.05f * static_cast<float>(i), 1e-4f) << "step " << i;
    }
    Step(5);
    EXPECT_EQ(Gamecontrol::Steerinput, -1.0f);  // held at full
    left.Release();
    for (int i = 1; i <= 20; ++i) {
        Step();
        EXPECT_LE(Gamecontrol::Steerinput, 0.0f) << "overshot past the centre at step " << i;
    }
    EXPECT_EQ(Gamecontrol::Steerinput, 0.0f);
    Step();
    EXPECT_EQ(Gamecontrol::Steerinput, 0.0f);
}

TEST_F(GamecontrolTest, TiltSteeringIsSixTimesTheSidewaysAcceleration) {
    StartRide(true);
    Release();
    struct Case {
        float tiltX;  // g
        float steer;
    };
    for (Case c : {Case{1.0f / 6.0f, 1.0f}, Case{0.5f, 1.0f}, Case{-0.05f, -0.3f}, Case{0.0f, 0.0f}}) {
        InputSystem::Get().SetAcceleration({c.tiltX, -1, 0});
        Step();
        EXPECT_NEAR(Gamecontrol::Steerinput, c.steer, 1e-5f) << "tilt " << c.tiltX;
    }
}

TEST_F(GamecontrolTest, LeaningStopsAtTheEdgeOfTheRoadAndStraightensUp) {
    StartRide();
    Release();
    Control("Rightmove").Press();
    Step(20);  // full steering reached
    float x = BikePosition().x;
    Step();
    EXPECT_NEAR(BikePosition().x - x, 0.15f, 1e-3f);  // 0.15 m a step at full steering
    EXPECT_GT(bike->Carbody->GetTransform().EulerAngles().z, 180.0f);  // rolled right (negative z)
    Step(60);
    EXPECT_FLOAT_EQ(BikePosition().x, 5.0f);
    EXPECT_TRUE(bike->Reachedboundarieds);
    Step(30);
    EXPECT_FLOAT_EQ(BikePosition().x, 5.0f);
    // At the limit the roll and the chassis yaw go back to zero.
    Quaternion roll = bike->Carbody->GetTransform().Rotation();
    Quaternion yaw = bike->Chasisobj->GetTransform().Rotation();
    EXPECT_LT(Quaternion::Angle(roll, Quaternion::Identity()), 0.1f);
    EXPECT_LT(Quaternion::Angle(yaw, Quaternion::Identity()), 0.1f);
}

TEST_F(GamecontrolTest, SpeedHoldsAcceleratesAndBrakesWithinItsLimits) {
    StartRide();
    Release();
    Button& gas = Control("Accelnow");
    gas.Press();
    Step(5);
    EXPECT_NEAR(bike->speed, 42.0f, 1e-3f);  // 20 m/s² for 0.1 s
    Step(200);
    EXPECT_EQ(bike->speed, bike->Maxspeed);
    gas.Release();
    Step(50);
    EXPECT_EQ(bike->speed, bike->Maxspeed);  // held: below 60 nothing slows it

    Control("Deaccel").Press();
    Step(200);
    EXPECT_EQ(bike->speed, 5.0f);  // never below 5 without the boost
    // At 5 m/s the position is left to the physics, and the body straightens.
    Control("Deaccel").Release();
    Control("Leftmove").Press();
    float x = BikePosition().x;
    Step(20);
    EXPECT_NEAR(BikePosition().x, x, 0.01f);
    EXPECT_LT(Quaternion::Angle(bike->Carbody->GetTransform().Rotation(), Quaternion::Identity()), 0.1f);

    // Yet a bike left past the road's edge (a crash throws it there) comes back to the limit, on
    // either side, and stays where it is along the road.
    for (float off : {-5.3f, 5.02f}) {
        Vector3 at = BikePosition();
        bike->GetTransform().SetPosition({off, at.y, at.z});
        Step();
        EXPECT_EQ(BikePosition().x, off < 0 ? -5.0f : 5.0f) << off;
        EXPECT_NEAR(BikePosition().z, at.z, 0.2f);
    }
}

TEST_F(GamecontrolTest, ABoostWithThirtyEnergyRunsThreeSecondsAtSixty) {
    StartRide();
    Release();
    ASSERT_EQ(bike->Maxspeed, 50.0f);  // the first bike
    bike->Boostercount = 30;
    Button& boost = Control("BoosterClicked");
    boost.Press();
    Step();
    EXPECT_TRUE(bike->IsBooster);
    EXPECT_EQ(bike->Boostermaxspeed, 60.0f);
    EXPECT_TRUE(bike->Nitroeffect->ActiveSelf());
    Step();
    EXPECT_EQ(bike->Forcedir.z, 60.0f);  // written from the step after the start
    int steps = 1;
    while (bike->IsBooster && steps < 1000) {
        Step();
        ++steps;
    }
    EXPECT_NEAR(steps * World::kFixedStep, 3.0, 0.05);
    EXPECT_FALSE(bike->Nitroeffect->ActiveSelf());
    // Still held with no energy: the limit is skipped and the speed falls only above 60.
    EXPECT_EQ(bike->speed, 60.0f);
    boost.Release();
    Step();
    EXPECT_EQ(bike->speed, 50.0f);

    // With no energy a press starts nothing.
    boost.Press();
    Step(10);
    EXPECT_FALSE(bike->IsBooster);
    EXPECT_FALSE(bike->Nitroeffect->ActiveSelf());
}

TEST_F(GamecontrolTest, TheFirstPersonViewKeepsTheBodysRotation) {
    StartRide();
    Release();
    Control("Leftmove").Press();
    Step(10);
    Quaternion leaned = bike->Carbody->GetTransform().Rotation();
    ASSERT_GT(Quaternion::Angle(leaned, Quaternion::Identity()), 0.5f);
    Camfollow::Obj->Checkcamveiew();
    Camfollow::Obj->Checkcamveiew();
    ASSERT_EQ(Camfollow::Obj->Camviewvalue, 3);
    Step(30);
    EXPECT_LT(Quaternion::Angle(bike->Carbody->GetTransform().Rotation(), leaned), 1e-3f);
}

TEST_F(GamecontrolTest, TheDistanceMissionFinishesOnce) {
    Menupage::Missionmode = true;
    StartRide();
    Release();
    // Over whatever goal the run's mission set at 1 s.
    UIcontrol::Obj->Missiontype = 1;
    UIcontrol::Obj->Distancetarget = 20;  // 80 m
    int finished = 0;
    for (int i = 0; i < 200; ++i) {
        Step();
        finished += UIcontrol::Obj->IsInvoking("ShowmissionFinished") ? 1 : 0;
    }
    EXPECT_TRUE(bike->Missionfinished);
    EXPECT_TRUE(bike->Dontcrashnow);
    EXPECT_TRUE(bike->Shieldobj->ActiveSelf());
    EXPECT_FALSE(UIcontrol::Obj->Challengefailed);  // the completion ran
    EXPECT_LE(finished, 1);
}

TEST_F(GamecontrolTest, ShortcutsWorkDuringTheIntroToo) {
    StartRide();
    InputSystem::Get().SetKey(Key::LeftControl, true);
    Step();
    EXPECT_EQ(bike->Boostercount, 100.0f);
    EXPECT_EQ(UIcontrol::Obj->Boosterfillimg->fillAmount, 1.0f);
    InputSystem::Get().SetKey(Key::Q, true);
    Step();
    EXPECT_EQ(bike->Carjumpanim->TriggerCount("Leftdrift"), 1);
    EXPECT_TRUE(bike->Allwheelparticles[0]->GetGameObject().ActiveSelf());
    InputSystem::Get().SetKey(Key::F, true);
    Step();
    EXPECT_TRUE(Gamecontrol::Magnetpower);
    EXPECT_TRUE(bike->Magneteffect->ActiveSelf());
    Step(static_cast<int>(7.0 / World::kFixedStep) + 1);
    EXPECT_FALSE(Gamecontrol::Magnetpower);
}

// The wheels' turn is worked out once; each frame must leave them where Rotate in their own space
// would have, to the bit, and hold them while the bike is in the air.
TEST_F(GamecontrolTest, TheWheelsTurnAsRotateTurnsThemToTheBit) {
    StartQuietRide();
    Release();
    ASSERT_FALSE(bike->Allwheels.empty());
    GameObject& reference = world->CreateObject("Reference");
    Transform& ref = reference.GetTransform();
    Transform& wheel = *bike->Allwheels[0];
    using Bits = std::array<uint32_t, 4>;
    for (int frame = 0; frame < 30; ++frame) {
        bike->IsInAir = frame >= 10 && frame < 15;
        const bool turns = !bike->IsInAir;
        ref.SetLocalRotation(wheel.LocalRotation());
        Step();
        if (turns) ref.Rotate({Gamecontrol::kWheelTurnPerFrame, 0, 0});
        ASSERT_EQ(std::bit_cast<Bits>(wheel.LocalRotation()), std::bit_cast<Bits>(ref.LocalRotation())) << frame;
    }
}

}  // namespace
}  // namespace lw
