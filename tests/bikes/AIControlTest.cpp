// The wheel-physics bike in its own scene: standing, the gearbox, reverse, the limiter, brakes,
// the boost and its wheelie, skid smoke by surface, a crash, and the manual gearbox.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bikes/AIControlBike.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widget.h"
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
        if (bike->currentGear != before) {
            shifts.push_back({bike->currentGear, world->TimeSinceSceneLoad()});
            // Each change clicks, from the start of the clip.
            AudioSource* click = bike->bikeSounds.switchGear;
            ASSERT_NE(click, nullptr);
            ASSERT_TRUE(click->Clip());
            EXPECT_TRUE(click->IsPlaying()) << "into gear " << bike->currentGear;
            EXPECT_LE(click->PlaybackTime(), World::kFixedStep + 1e-4f);
        }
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
    // The nitro roars while it lasts, then fades away and stops.
    AudioSource* nitro = bike->bikeSounds.nitro;
    ASSERT_NE(nitro, nullptr);
    ASSERT_TRUE(nitro->Clip());
    EXPECT_TRUE(nitro->IsPlaying());
    EXPECT_GT(nitro->volume, 0.9f);
    Hold(Key::LeftShift, false);
    Step(5);
    EXPECT_TRUE(nitro->IsPlaying());
    EXPECT_LT(nitro->volume, 0.7f);
    Step(20);
    EXPECT_FALSE(nitro->IsPlaying());
    EXPECT_EQ(nitro->volume, 0.0f);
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

TEST_F(WheelBike, TheTyresSoundByTheSurfaceAndTheSkid) {
    Step(50);
    RideUpTo(3, 30);
    ASSERT_NE(bike->Particle[1], nullptr);
    AudioSource* rear = bike->Particle[1]->GetGameObject().GetComponent<AudioSource>();
    ASSERT_NE(rear, nullptr);
    const HitGround& tarmac = bike->bikeSetting.hitGround[0];
    const HitGround& verge = bike->bikeSetting.hitGround[1];
    ASSERT_EQ(tarmac.tag, Tags::Street);
    ASSERT_EQ(verge.tag, Tags::Verge);
    ASSERT_TRUE(tarmac.brakeSound && verge.brakeSound && verge.groundSound);
    EXPECT_EQ(tarmac.brakeSound->name, "TyreSqueal");
    EXPECT_EQ(verge.brakeSound->name, "GravelSkid");
    EXPECT_EQ(verge.groundSound->name, "VergeRumble");

    // In this order, so that each case also shows the last one's sound giving way.
    struct Case {
        const char* what;
        float x;          // m across the road: 0 on the tarmac, 14 on the verge
        bool brake;
        int steps;        // physics steps before it is heard
        ClipRef clip;     // what plays then; none for silence
        float volume;     // its volume, or < 0 for speed ÷ 60
    } cases[] = {
        {"rolling on the tarmac", 0, false, 50, nullptr, 0},
        {"braking on the tarmac", 0, true, 8, tarmac.brakeSound, -1},
        {"rolling onto the verge straight from a squeal", 14, false, 50, verge.groundSound, 0.5f},
        {"braking on the verge", 14, true, 8, verge.brakeSound, -1},
        {"rolling back onto the tarmac", 0, false, 50, nullptr, 0},
        {"braking on the verge, from silence", 14, true, 8, verge.brakeSound, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vector3 at = body->Position();
        body->GetTransform().SetPosition({c.x, at.y + 0.05f, at.z});
        body->SetVelocity({0, 0, 12});
        Hold(Key::Up, !c.brake);
        Hold(Key::Space, c.brake);
        double started = rear->PlaybackTime();
        Step(c.steps);
        ASSERT_GT(bike->speed, 5.0f);
        if (!c.clip) {
            EXPECT_FALSE(rear->IsPlaying());
            EXPECT_EQ(rear->volume, 0.0f);
            continue;
        }
        EXPECT_TRUE(rear->IsPlaying());
        EXPECT_EQ(rear->Clip(), c.clip) << (rear->Clip() ? rear->Clip()->name : "(none)");
        EXPECT_NEAR(rear->volume, c.volume < 0 ? Clamp(bike->speed / 60, 0.0f, 1.0f) : c.volume, 1e-5f);
        // A skid plays on through its loop; set afresh each step it would start over and buzz.
        if (c.brake && started == 0) EXPECT_GT(rear->PlaybackTime(), 3 * World::kFixedStep);
    }

    // Let go of the brake at speed on the tarmac: the squeal fades out and stops.
    body->GetTransform().SetPosition({0, body->Position().y + 0.05f, body->Position().z});
    body->SetVelocity({0, 0, 12});
    Hold(Key::Space);
    Hold(Key::Up, false);
    Step(8);
    ASSERT_EQ(rear->Clip(), tarmac.brakeSound);
    Hold(Key::Space, false);
    Hold(Key::Up);
    Step(3);
    EXPECT_TRUE(rear->IsPlaying());
    EXPECT_LT(rear->volume, 0.5f * Clamp(bike->speed / 60, 0.0f, 1.0f) + 0.05f);
    Step(30);
    EXPECT_FALSE(rear->IsPlaying());
}

TEST_F(WheelBike, TheTyresAreSilentAtRestAndInTheAir) {
    Step(300);  // settled, brakes on
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_NE(bike->Particle[i], nullptr) << i;
        AudioSource* s = bike->Particle[i]->GetGameObject().GetComponent<AudioSource>();
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->IsPlaying()) << i;
    }
    // Rumbling over the verge, then thrown up into the air: both wheels fall silent.
    RideUpTo(3, 30);
    Hold(Key::Up);
    Vector3 at = body->Position();
    body->GetTransform().SetPosition({14, at.y + 0.05f, at.z});
    body->SetVelocity({0, 0, 12});
    Step(30);
    AudioSource* rear = bike->Particle[1]->GetGameObject().GetComponent<AudioSource>();
    ASSERT_TRUE(rear->IsPlaying());
    ASSERT_EQ(rear->Clip(), bike->bikeSetting.hitGround[1].groundSound);
    body->GetTransform().SetPosition(body->Position() + Vector3{0, 10, 0});  // the airborne bike is pulled down hard
    body->SetVelocity({0, 6, 12});
    Step(25);
    ASSERT_FALSE(Rear().IsGrounded());
    ASSERT_FALSE(Front().IsGrounded());
    for (size_t i = 0; i < 2; ++i)
        EXPECT_FALSE(bike->Particle[i]->GetGameObject().GetComponent<AudioSource>()->IsPlaying()) << i;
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

TEST_F(WheelBike, EveryLandingEndsOnBothWheelsAtTheRideHeight) {
    Step(150);
    const float rideHeight = body->Position().y;
    for (float drop : {0.5f, 1.0f, 2.0f, 4.0f, 8.0f}) {
        SCOPED_TRACE(drop);
        Vector3 at = body->Position();
        body->GetTransform().SetPosition({at.x, rideHeight + drop, at.z});
        body->SetVelocity({0, 0, 0});
        body->SetAngularVelocity({0, 0, 0});
        Step(250);
        EXPECT_TRUE(Front().IsGrounded());
        EXPECT_TRUE(Rear().IsGrounded());
        EXPECT_NEAR(body->Position().y, rideHeight, 0.05f) << "on its wheels, not its belly";
        EXPECT_GT(body->GetTransform().Up().y, 0.99f);
        // The rays start inside the body, so the road under it is always in their reach.
        for (WheelCollider* w : {&Front(), &Rear()}) EXPECT_GT(w->GetTransform().Position().y, 0.0f);
    }
}

TEST_F(WheelBike, TheRoadIsLaidAheadForEverAndTheSpeedReadsZeroAtRest) {
    Step(150);
    Text* shown = FindWidget<Text>(*world, "Bikespeedtext");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text, "0") << body->Velocity().Magnitude() << " m/s";
    // Carried along the road a piece and a half at a time, well past where any fixed set of
    // pieces would end: there is always tarmac under the bike and 2 km of it ahead.
    const float y = body->Position().y;
    for (int i = 1; i <= 40; ++i) {
        SCOPED_TRACE(i);
        body->GetTransform().SetPosition({0, y, 3000.0f * static_cast<float>(i)});
        body->SetVelocity({0, 0, 20});
        Step();
        for (float ahead : {0.0f, 1000.0f, 1999.0f}) {
            RaycastHit hit;
            const Vector3 from = body->Position() + Vector3{0, 2, ahead};
            ASSERT_TRUE(Physics::Raycast(from, Vector3{0, -1, 0}, hit, 5.0f, 1u << Layers::Road)) << ahead;
            EXPECT_TRUE(hit.gameObject->CompareTag(Tags::Street)) << ahead;
            EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
        }
    }
    EXPECT_EQ(shown->text, std::to_string(static_cast<long long>(std::ceil(body->Velocity().Magnitude()))));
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
