// The wheel-physics bike in its own scene: standing, the gearbox, reverse, the limiter, brakes,
// the boost and its wheelie, skid smoke by surface, a crash, and the manual gearbox.
#include <gtest/gtest.h>

#include <vector>

#include "bikes/AIControlBike.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "state/Vocabulary.h"
#include "support/GameFixture.h"

namespace lw::test {
namespace {

class WheelBike : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        LoadScene(Scenes::Wheelride);
        bike = world->FindObjectOfType<AIControl>();
        ASSERT_NE(bike, nullptr);
        body = bike->GetGameObject().GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
    }
    // Frames of one physics step each, the keyboard's axes following the keys held.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            axes.Update(world->Module<InputSystem>(), static_cast<float>(World::kFixedStep));
            world->Frame(World::kFixedStep);
        }
    }
    void Hold(Key key, bool down = true) { world->Module<InputSystem>().SetKey(key, down); }
    float Speed() const { return body->Velocity().Magnitude(); }  // m/s
    WheelCollider& Front() { return *bike->wheels[0].collider; }
    WheelCollider& Rear() { return *bike->wheels[1].collider; }
    // Throttle until the gearbox reaches `gear`, at most `seconds`.
    void RideUpTo(int gear, float seconds) {
        Hold(Key::Up);
        for (int i = 0; i < static_cast<int>(seconds / 0.02f) && bike->currentGear < gear; ++i) Step();
    }

    AIControl* bike = nullptr;
    Rigidbody* body = nullptr;
    KeyAxes axes;
};

TEST_F(WheelBike, StandsStillOnItsBrakesWithTheBrakeLightsOn) {
    EXPECT_TRUE(Log::Contains("Calling Ai Script..."));
    Step(100);
    Vector3 settled = body->Position();
    Step(250);
    EXPECT_LT(Vector3::Distance(body->Position(), settled), 1e-3f);
    EXPECT_LT(bike->speed, 1.0f);
    for (WheelCollider* w : {&Front(), &Rear()}) {
        EXPECT_EQ(w->BrakeTorque(), 3000.0f);
        EXPECT_TRUE(w->IsGrounded());
    }
    ASSERT_FALSE(bike->bikeLights.brakeLights.empty());
    for (Light* l : bike->bikeLights.brakeLights) EXPECT_GT(l->Intensity(), 7.9f);
    // The axles rest where the suspension holds the wheels, within their travel.
    for (const WheelComponent& w : bike->wheels) {
        float hang = w.startPos.y - w.axle->LocalPosition().y;
        EXPECT_NEAR(hang, w.collider->SuspensionDistance() - w.collider->Compression(), 1e-3f);
        EXPECT_LT(hang, bike->bikeWheels.setting.Distance);
    }
}

TEST_F(WheelBike, ThrottleFromRestClimbsThroughEveryGearAtMostOncePerSecond) {
    Step(50);
    ASSERT_EQ(bike->currentGear, 0);  // the automatic gearbox starts in reverse
    Hold(Key::Up);
    std::vector<std::pair<int, double>> shifts;  // gear, time
    for (int i = 0; i < 40 * 50 && bike->currentGear < 5; ++i) {
        int before = bike->currentGear;
        Step();
        if (bike->currentGear != before) shifts.push_back({bike->currentGear, world->TimeSinceSceneLoad()});
    }
    ASSERT_EQ(shifts.size(), 5u);
    for (size_t i = 0; i < shifts.size(); ++i) {
        EXPECT_EQ(shifts[i].first, static_cast<int>(i) + 1);
        if (i > 0) EXPECT_GE(shifts[i].second - shifts[i - 1].second, 1.0 - 1e-6);
    }
    EXPECT_LT(shifts[0].second, 1.1);  // into first at once
    Step(20 * 50);  // top gear pulls on
    EXPECT_EQ(bike->currentGear, 5);
    EXPECT_GT(Speed(), 15.0f);
    EXPECT_GT(bike->motorRPM, 0.0f);
    EXPECT_LE(bike->motorRPM, 5500.0f);
}

TEST_F(WheelBike, ThrottleBackAtRestReversesUpToTheBackwardLimit) {
    Step(50);
    RideUpTo(1, 2);
    Hold(Key::Up, false);
    ASSERT_EQ(bike->currentGear, 1);
    Step(20);
    Hold(Key::Down);
    Step(150);
    EXPECT_EQ(bike->currentGear, 0);
    EXPECT_TRUE(bike->Backward);
    EXPECT_LT(body->Velocity().z, -0.5f);  // going backwards
    // Past the backward limit the driven wheel is braked and not driven.
    body->SetVelocity({0, 0, -25});  // a speed of 67.5
    Step();
    EXPECT_EQ(Rear().MotorTorque(), 0.0f);
    EXPECT_EQ(Rear().BrakeTorque(), 2000.0f);
}

TEST_F(WheelBike, TheLimiterKnocksTheEngineBackInTheSameStep) {
    Step(50);
    bike->motorRPM = 5900;  // 0.95 × 5900 alone is past 5500
    Step();
    EXPECT_EQ(bike->motorRPM, 5200.0f);
}

TEST_F(WheelBike, BrakeAndThrottleTogetherBrakeTheRearOnlyAndLetItsGripGo) {
    Step(50);
    RideUpTo(2, 10);
    Step(50);
    float frontBefore = Front().BrakeTorque();
    Hold(Key::Space);
    Step(100);
    EXPECT_EQ(Rear().BrakeTorque(), 8000.0f);
    EXPECT_EQ(Front().BrakeTorque(), frontBefore);
    EXPECT_EQ(bike->wantedRPM, 0.0f);
    EXPECT_GT(bike->slip, 1.5f);  // on its way towards slipBrake, 3
    EXPECT_LT(bike->slip, 3.0f);
    EXPECT_NEAR(Rear().ForwardFriction().stiffness, 1.0f / bike->slip, 1e-4f);
}

TEST_F(WheelBike, TheBoostDoesNothingSlowOrInTheLowGears) {
    Step(50);
    Hold(Key::Up);
    Hold(Key::LeftShift);
    Step(100);  // first gear, slow
    EXPECT_FALSE(bike->shifting);
    EXPECT_EQ(bike->powerShift, 100.0f);
    EXPECT_EQ(bike->Wheelie, 0.0f);
}

TEST_F(WheelBike, TheBoostDrainsTheReservoirAndLiftsTheFrontWhichThenThrowsNothing) {
    Step(50);
    RideUpTo(3, 30);
    Hold(Key::Up);
    for (int i = 0; i < 1500 && bike->speed <= 52; ++i) Step();
    ASSERT_GT(bike->speed, 52.0f);
    Hold(Key::LeftShift);
    Step(30);
    EXPECT_TRUE(bike->shifting);
    EXPECT_LT(bike->powerShift, 100.0f - 0.02f * 10 * 2 * 29);  // twice a step, one per wheel
    EXPECT_EQ(bike->curTorque, bike->bikeSetting.shiftPower);
    EXPECT_GT(bike->Wheelie, 0.0f);
    EXPECT_GT(bike->ShiftEmission(0), 1.0f);
    const WheelComponent& front = bike->wheels[0];
    EXPECT_FLOAT_EQ(front.axle->LocalPosition().y, front.startPos.y - bike->bikeWheels.setting.Distance);
    if (bike->Particle[0]) EXPECT_FALSE(bike->Particle[0]->Emitting());
    EXPECT_GT(bike->WheelieSeconds(), 0.3f);
}

TEST_F(WheelBike, SkidSmokeTakesTheColourOfTheSurfaceUnderTheWheel) {
    Step(50);
    RideUpTo(3, 30);
    Hold(Key::Up, false);
    Hold(Key::Space);  // a hard brake at speed on the tarmac
    Step(10);
    ASSERT_NE(bike->Particle[1], nullptr);
    EXPECT_EQ(bike->Particle[1]->GetGameObject().Name(), "WheelParticle");
    EXPECT_TRUE(bike->Particle[1]->Emitting());
    EXPECT_TRUE(bike->Particle[1]->StartColor() == bike->bikeSetting.hitGround[0].brakeColor);
    Step(400);  // stopped: the smoke stops
    EXPECT_FALSE(bike->Particle[1]->Emitting());

    // On the verge at speed the tyres throw up dust without a skid.
    Hold(Key::Space, false);
    body->GetTransform().SetPosition(body->Position() + Vector3{14, 0.1f, 0});
    body->SetVelocity({0, 0, 10});
    Step(10);
    ASSERT_GT(bike->speed, 5.0f);
    WheelHit hit;
    ASSERT_TRUE(Rear().GetGroundHit(hit));
    EXPECT_EQ(hit.collider->GetGameObject().Tag(), Tags::Verge);
    EXPECT_TRUE(bike->Particle[1]->Emitting());
    EXPECT_TRUE(bike->Particle[1]->StartColor() == bike->bikeSetting.hitGround[1].brakeColor);
}

TEST_F(WheelBike, ACrashSwitchesTheWheelsOffAndLetsTheBodyGo) {
    Step(50);
    bike->crash = true;
    Step(2);
    EXPECT_FALSE(Front().Enabled());
    EXPECT_FALSE(Rear().Enabled());
    EXPECT_EQ(body->Constraints(), RigidbodyConstraints::None);
    EXPECT_TRUE(bike->bikeSetting.MainBody->LocalRotation() == Quaternion::Identity());
    bike->crash = false;
    Step(2);
    EXPECT_TRUE(Front().Enabled());
    EXPECT_EQ(body->Constraints(), RigidbodyConstraints::FreezeRotationZ);
}

TEST_F(WheelBike, TheManualGearboxGoesThroughNeutralBothWays) {
    bike->bikeSetting.automaticGear = false;
    bike->currentGear = 0;
    bike->NeutralGear = false;  // reverse
    struct Move {
        bool up;
        int gear;
        bool neutral;
    } moves[] = {{true, 0, true},   {true, 1, false}, {true, 2, false},  {false, 1, false},
                 {false, 0, true},  {false, 0, false}, {false, 0, false}, {true, 0, true}};
    for (const Move& m : moves) {
        Step(60);  // past the delay after an up-shift
        if (m.up) {
            Hold(Key::PageUp);
            Step();
            Hold(Key::PageUp, false);
        } else {
            Hold(Key::PageDown);
            Step();
            Hold(Key::PageDown, false);
        }
        Step();
        EXPECT_EQ(bike->currentGear, m.gear) << (m.up ? "up" : "down");
        EXPECT_EQ(bike->NeutralGear, m.neutral) << (m.up ? "up" : "down");
    }
    // Within a second of an up-shift the next one is ignored.
    Step(60);
    bike->ShiftUp();
    int gear = bike->currentGear;
    bike->ShiftUp();
    EXPECT_EQ(bike->currentGear, gear);
}

}  // namespace
}  // namespace lw::test
