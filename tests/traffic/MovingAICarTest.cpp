// Traffic vehicles: driving their lane with or against the player, braking behind what the probe
// meets, parking when left behind, the crash throw and the way back into traffic.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/MeshRenderer.h"
#include "support/TrafficFixture.h"

namespace lw {
namespace {

class MovingAICarTest : public test::TrafficFixture {};

float Yaw(const MovingAICar& car) { return car.GetTransform().EulerAngles().y; }

TEST_F(MovingAICarTest, DrivesItsLaneWithOrAgainstThePlayerAndFacesBackAfterParking) {
    PlaceBike({0, 0, -200});
    MovingAICar& car = Make(kCar, {-4, 0, 0}, true);
    Step(10);
    EXPECT_NEAR(Yaw(car), 180.0f, 1e-3f);
    EXPECT_NEAR(Velocity(car).z, -20.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Position(car).x, -4.0f);
    EXPECT_NEAR(Position(car).z, -20.0f * 10 * 0.02f, 1e-3f);  // ten steps at 20 m/s
    EXPECT_FLOAT_EQ(Position(car).y, 0.0f);                    // height frozen, off the road

    car.Makecrashfalse();  // parked: inactive, in the pool, no longer oncoming
    EXPECT_FALSE(car.GetGameObject().ActiveSelf());
    EXPECT_FALSE(car.Istwoway);
    car.GetTransform().SetPosition({2, 0, 100});
    car.GetGameObject().SetActive(true);
    Step(5);
    EXPECT_NEAR(std::fmod(Yaw(car) + 360.0f, 360.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(Velocity(car).z, 20.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Position(car).x, 2.0f);
}

TEST_F(MovingAICarTest, ARampCarrierAlwaysFacesForward) {
    PlaceBike({0, 0, -200});
    MovingAICar& car = Make(kRampCar, {-4, 0, 0}, true);
    ASSERT_NE(car.Rampobj, nullptr);
    Step(3);
    EXPECT_TRUE(car.Rampobj->ActiveSelf());
    EXPECT_TRUE(car.Rampobj->CompareTag(Tags::Ramp));
    EXPECT_NEAR(std::fmod(Yaw(car) + 360.0f, 360.0f), 0.0f, 1e-3f);
}

TEST_F(MovingAICarTest, BrakesBehindTheBikeAndOtherTrafficButNotBehindAnythingElse) {
    MovingAICar& car = Make(kCar, {0, 0, 0});
    Step();
    const float front = car.Raycastobj->GetTransform().Position().z;
    ASSERT_FALSE(car.BrakeLightsOn());  // off from the first frame

    // The bike 4 m ahead: drag up by 15 in that step, brake lights on.
    PlaceBike({0, 0, front + 4.0f + 1.0f});
    Step();
    EXPECT_FLOAT_EQ(car.Myrigidbody->Drag(), 15.0f);
    EXPECT_TRUE(car.Isslowdown);
    EXPECT_TRUE(car.BrakeLightsOn());
    Step();
    EXPECT_FLOAT_EQ(car.Myrigidbody->Drag(), 30.0f);  // 15 more for every step it stays blocked
    // Gone: no drag in the next step, but the lamps stay lit.
    PlaceBike({0, 0, -300});
    Step();
    EXPECT_FLOAT_EQ(car.Myrigidbody->Drag(), 0.0f);
    EXPECT_FALSE(car.Isslowdown);
    EXPECT_TRUE(car.BrakeLightsOn());

    // Another vehicle in the lane ahead brakes it too; a box of any other tag does not.
    MovingAICar& ahead = Make(kCar, {0, 0, Position(car).z + 7.0f});
    ahead.IsRedSignal = true;  // held where it stands
    Step();
    EXPECT_GT(car.Myrigidbody->Drag(), 0.0f);
    ahead.GetGameObject().SetActive(false);
    GameObject& crate = world->CreateObject("Crate");
    crate.AddComponent<BoxCollider>().SetSize({2, 2, 1});
    crate.GetTransform().SetPosition({0, 1, car.Raycastobj->GetTransform().Position().z + 2.0f});
    Step();
    EXPECT_FLOAT_EQ(car.Myrigidbody->Drag(), 0.0f);
}

TEST_F(MovingAICarTest, ParksOnlyWhenMoreThanFiftyMetresBehind) {
    struct Case {
        float behind;  // m behind the bike at the check
        bool parked;
    };
    for (Case c : {Case{49.0f, false}, Case{50.0f, false}, Case{50.01f, true}, Case{120.0f, true}}) {
        SCOPED_TRACE(c.behind);
        MovingAICar& car = Make(kCar, {0, 0, 0});
        car.IsRedSignal = true;  // stands still, so that the distance is what the case says
        Step();
        PlaceBike({0, 0, Position(car).z + c.behind});
        const size_t pooled = spawner->Poolvehicles.size();
        car.checkPlayerDistance();
        EXPECT_EQ(!car.GetGameObject().ActiveSelf(), c.parked);
        EXPECT_EQ(spawner->Poolvehicles.size(), pooled + (c.parked ? 1 : 0));
        if (c.parked) EXPECT_FALSE(car.IsInvoking("checkPlayerDistance"));
    }
    // Far ahead is never parked.
    MovingAICar& ahead = Make(kCar, {0, 0, 5000});
    Step(60);
    EXPECT_TRUE(ahead.GetGameObject().ActiveSelf());
}

TEST_F(MovingAICarTest, SpinsItsWheelsOnlyWithinFiftyMetresOfTheBike) {
    for (float away : {49.0f, 50.0f}) {
        SCOPED_TRACE(away);
        MovingAICar& car = Make(kCar, {4, 0, 0});
        Step();
        // The bike level with the car, `away` m across the road's axis after the coming step.
        PlaceBike({4.0f + away, 0, Position(car).z + 20.0f * 0.02f});
        Quaternion before = car.FrontwheelL->LocalRotation();
        Step();
        float turned = Quaternion::Angle(before, car.FrontwheelL->LocalRotation());
        EXPECT_NEAR(turned, away < 50.0f ? 10.0f : 0.0f, 1e-2f);
        car.GetGameObject().SetActive(false);
    }
}

TEST_F(MovingAICarTest, DuringTheIntroTrafficNeitherMovesNorProbes) {
    Gamecontrol::Intronow = true;  // placed during the intro, as the initial traffic is
    MovingAICar& car = Make(kCar, {0, 0, 0});
    Step();
    PlaceBike({0, 0, car.Raycastobj->GetTransform().Position().z + 2.0f});
    const float z = Position(car).z;
    Step(20);
    EXPECT_FLOAT_EQ(Position(car).z, z);
    EXPECT_FLOAT_EQ(car.Myrigidbody->Drag(), 0.0f);
    EXPECT_FALSE(car.BrakeLightsOn());
}

// What the bike's contact does to a vehicle it strikes.
void Strike(MovingAICar& car, float contactX) {
    car.Bodyobj->SetLayer(Layers::StruckVehicle);
    car.Crashdirection = contactX < 0 ? -1 : 1;
    car.IsCrashed = true;
    car.Invoke("Makecrashfalse", 2.0f);
}

TEST_F(MovingAICarTest, AStruckVehicleIsThrownToTheSideOfTheContactWhileTheRunIsStopped) {
    struct Case {
        float contactX;
        Vector3 throwVelocity;
    };
    for (Case c : {Case{-0.5f, {-25, 0, 25}}, Case{0.0f, {25, 0, 25}}, Case{1.5f, {25, 0, 25}}}) {
        SCOPED_TRACE(c.contactX);
        MovingAICar& car = Make(kCar, {0, 0, 0});
        Step();
        Gamecontrol::Gamestopnow = true;
        Strike(car, c.contactX);
        Step();
        EXPECT_EQ(Velocity(car), c.throwVelocity);
        Gamecontrol::Gamestopnow = false;
        car.GetGameObject().SetActive(false);
    }
}

TEST_F(MovingAICarTest, AStruckVehicleKeepsDrivingWhileTheBikeIsShieldedAndParksTwoSecondsLater) {
    PlaceBike({0, 0, -300});
    MovingAICar& car = Make(kCar, {2, 0, 0}, true);
    Step();
    Strike(car, 0.3f);
    for (int i = 0; i < 99; ++i) {
        Step();
        ASSERT_EQ(Velocity(car), Vector3(0, 0, -20)) << "step " << i;  // the drive overwrites the throw
        ASSERT_NEAR(std::fmod(Yaw(car) + 360.0f, 360.0f), 0.0f, 1e-3f);  // squared to face +z
        ASSERT_TRUE(car.GetGameObject().ActiveSelf());
    }
    Step(2);  // 2 s after the contact
    EXPECT_FALSE(car.GetGameObject().ActiveSelf());
    EXPECT_FALSE(car.IsCrashed);
    EXPECT_FALSE(car.Istwoway);
    EXPECT_EQ(spawner->Poolvehicles.back(), &car.GetGameObject());

    // Back in traffic it drives normally.
    car.GetTransform().SetPosition({4, 0, 200});
    car.GetGameObject().SetActive(true);
    EXPECT_FALSE(car.IsCrashed);
    EXPECT_EQ(car.Bodyobj->Layer(), Layers::LiveVehicle);
    EXPECT_TRUE(car.Bodyobj->CompareTag(Tags::AI));
    EXPECT_TRUE(car.Scoretriggerobj->ActiveSelf());
    Step();
    EXPECT_EQ(Velocity(car), Vector3(0, 0, 20));
}

TEST_F(MovingAICarTest, ItsSetUpSwitchesTheWheelCollidersOffAndPaintsTheBody) {
    MovingAICar& car = Make(kSirenCar, {0, 0, 0});
    Step();
    for (WheelCollider* wheel : {car.FrontLeftWheel, car.FrontRightWheel, car.RearLeftWheel, car.RearRightWheel}) {
        ASSERT_NE(wheel, nullptr);
        EXPECT_FALSE(wheel->Enabled());
        EXPECT_EQ(wheel->Radius(), 0.0f);
        EXPECT_EQ(wheel->GetGameObject().Layer(), Layers::VehicleWheels);
    }
    EXPECT_TRUE(car.Isgrounded);
    EXPECT_EQ(car._Layermaskval & (1u << Layers::VehicleWheels), 0u);
    const Color tint = car.CarBody->GetComponent<MeshRenderer>()->Tint();
    bool oneOfItsPaints = false;
    for (const Color& paint : car.CarBodyMaterial) oneOfItsPaints = oneOfItsPaints || (paint.r == tint.r && paint.g == tint.g && paint.b == tint.b);
    EXPECT_TRUE(oneOfItsPaints);
    ASSERT_NE(car.Thisaudio, nullptr);
    ASSERT_NE(car.Siresound, nullptr);
    EXPECT_TRUE(car.Thisaudio->IsPlaying());
    EXPECT_TRUE(car.Siresound->IsPlaying());
    EXPECT_FLOAT_EQ(car.Siresound->volume, 0.15f);
    EXPECT_EQ(car.Thisaudio->maxDistance, 15.0f);
    car.Muteallsounds();
    EXPECT_TRUE(car.Thisaudio->IsPaused());
    EXPECT_TRUE(car.Siresound->IsPaused());

    car.Setwheelstatus(true);
    EXPECT_TRUE(car.FrontLeftWheel->Enabled());
    EXPECT_EQ(car.FrontLeftWheel->Radius(), 0.75f);
    car.Setmass(1500);
    EXPECT_EQ(car.RearRightWheel->Mass(), 1500.0f);
}

TEST_F(MovingAICarTest, AResetVehicleGetsANewBodyThatTheSpawnerKnowsAndThatHoldsItsHeight) {
    MovingAICar& car = Make(kCar, {0, 0, 0});
    Step();
    car.GetTransform().SetLocalPosition({3, 0, 40});
    car.Resetcar();
    EXPECT_EQ(car.Myrigidbody, nullptr);
    Step(5);  // Resetnow 0.05 s later
    ASSERT_NE(car.Myrigidbody, nullptr);
    EXPECT_FALSE(car.Ismoving);
    EXPECT_EQ(car.GetTransform().LocalPosition(), car.Initialpos);
    EXPECT_EQ(car.Speedofvehicle, 30.0f);
    EXPECT_EQ(spawner->Allvehiclesrigidbodies.back().Get(), car.Myrigidbody);
    const float y = Position(car).y;
    Step(50);
    EXPECT_FLOAT_EQ(Position(car).y, y);  // a new body without the frozen height would fall
}

TEST_F(MovingAICarTest, SlowingDownHoldsTheDragUntilTheNextProbe) {
    MovingAICar& car = Make(kCar, {0, 0, 0});
    Step();
    Gamecontrol::Intronow = true;  // no probe to reset the drag
    car.StartCoroutine(car.Slowdownvehicle());
    EXPECT_TRUE(car.Isslowdown);
    EXPECT_FLOAT_EQ(car.Myrigidbody->Drag(), 10.0f);
    Step(76);  // 1.5 s
    EXPECT_FALSE(car.Isslowdown);
    EXPECT_FLOAT_EQ(car.Myrigidbody->Drag(), 10.0f);
    Gamecontrol::Intronow = false;
    Step();
    EXPECT_FLOAT_EQ(car.Myrigidbody->Drag(), 0.0f);
}

// Each refusal is a set-up fault that names the wheel's object, as random play's checker counts them.
TEST(WheelColliderTest, RefusesValuesThatMeanNothing) {
    Log::SetEcho(false);
    Log::Clear();
    World world;
    WheelCollider& wheel = world.CreateObject("Wheel").AddComponent<WheelCollider>();
    const uint64_t faults = Log::SetupFaultCount();
    EXPECT_TRUE(wheel.SetRadius(0.4f));
    for (float bad : {-0.1f, std::nanf(""), INFINITY}) {
        EXPECT_FALSE(wheel.SetRadius(bad)) << bad;
        EXPECT_FALSE(wheel.SetMass(bad)) << bad;
    }
    EXPECT_EQ(wheel.Radius(), 0.4f);
    EXPECT_TRUE(wheel.SetSteerAngle(-30));  // steering and driving may go either way
    EXPECT_TRUE(wheel.SetMotorTorque(-200));
    EXPECT_FALSE(wheel.SetBrakeTorque(-1));
    EXPECT_FALSE(wheel.SetSteerAngle(std::nanf("")));
    EXPECT_EQ(wheel.SteerAngle(), -30.0f);
    EXPECT_FALSE(wheel.SetForwardFriction({0.8f, 1.0f, 0.4f, 0.5f, 1.0f}));  // asymptote before extremum
    EXPECT_EQ(Log::SetupFaultCount() - faults, 9u);
    EXPECT_NE(Log::LastSetupFault().find("wheel collider on \"Wheel\" refuses forward friction"), std::string::npos)
        << Log::LastSetupFault();
    Log::SetEcho(true);
}

}  // namespace
}  // namespace lw

namespace lw {
namespace {

class RampTest : public test::TrafficFixture {};

// A bike-sized body rolls at a ramp carrier that holds still; it must ride up the sloped plate,
// not stop against it. Ridden at a level box of the same size it would be stopped or thrown.
TEST_F(RampTest, ABodyDrivenAtTheRampRidesUpIt) {
    Physics::IgnoreLayerCollision(Layers::Default, Layers::LiveVehicle, false);  // as once the bike meets traffic
    MovingAICar& car = Make(kRampCar, {0, 0, 0});
    car.IsRedSignal = true;  // holds still
    ASSERT_NE(car.Rampobj, nullptr);
    Step();
    const BoxCollider* slope = car.Rampobj->GetComponentInChildren<BoxCollider>();
    ASSERT_NE(slope, nullptr) << "the ramp has a collider";
    EXPECT_EQ(slope->GetGameObject().Tag(), Tags::Ramp);
    EXPECT_EQ(slope->GetGameObject().Layer(), Layers::LiveVehicle);
    EXPECT_GT(std::fabs(slope->GetTransform().LocalEulerAngles().x), 5.0f) << "the collider is tilted";

    GameObject& ground = world->CreateObject("Ground");
    ground.SetLayer(Layers::Road);
    ground.AddComponent<Rigidbody>().SetKinematic(true);
    ground.AddComponent<BoxCollider>().SetSize({20, 1, 200});
    ground.GetTransform().SetPosition({0, -0.5f, 0});

    GameObject& rider = world->CreateObject("Rider");
    Rigidbody& body = rider.AddComponent<Rigidbody>();
    body.SetMass(200);
    body.SetConstraints(RigidbodyConstraints::FreezeRotation);
    rider.AddComponent<SphereCollider>().SetRadius(0.35f);
    rider.GetTransform().SetPosition({0, 0.36f, Position(car).z - 14});
    float highest = 0, startY = 0;
    Step();
    startY = rider.GetTransform().Position().y;
    for (int i = 0; i < 120; ++i) {
        Vector3 v = body.Velocity();
        body.SetVelocity({0, v.y, 10});  // ridden forward at 10 m/s
        Step();
        highest = std::max(highest, rider.GetTransform().Position().y);
    }
    EXPECT_GT(highest, startY + 0.6f) << "the body rose up the ramp";
    EXPECT_GT(rider.GetTransform().Position().z, Position(car).z - 6) << "and was not stopped at its foot";
}

}  // namespace
}  // namespace lw
