// Wheel colliders against cases with known answers: the height a body settles at on its springs,
// a braked body on a slope, slips and grip at the friction curve's points, a driven wheel that
// spins up, and a wheel that is switched off.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "platform/physics/WheelCollider.h"

namespace lw::test {
namespace {

constexpr float kG = 9.81f;

class WheelColliders : public PhysicsFixture {
protected:
    // A flat floor whose top is at y = 0, or one tilted by `slopeDegrees` about x (downhill to +z).
    GameObject& Floor(float slopeDegrees = 0) {
        GameObject& floor = Object("floor", {});
        floor.GetTransform().SetRotation(Quaternion::Euler(slopeDegrees, 0, 0));
        GameObject& top = Object("top", {0, -0.5f, 0}, &floor.GetTransform());
        Box(top, {40, 1, 400});
        top.SetTag("street");
        return floor;
    }
    WheelCollider& Wheel(Rigidbody& body, const Vector3& local, float spring, float damper, float radius = 0.3f,
                         float travel = 0.5f) {
        GameObject& o = Object("wheel", local, &body.GetTransform());
        auto& wheel = o.AddComponent<WheelCollider>();
        wheel.SetSuspensionSpring(spring);
        wheel.SetSuspensionDamper(damper);
        wheel.SetRadius(radius);
        wheel.SetSuspensionDistance(travel);
        wheel.SetMass(20);
        return wheel;
    }
};

struct RestCase {
    float mass;    // kg
    float spring;  // N/m
    float damper;  // N·s/m
    int wheels;
};

class WheelRest : public WheelColliders, public ::testing::WithParamInterface<RestCase> {};

TEST_P(WheelRest, ABodySettlesAtTheSpringsStaticCompressionAndStaysPut) {
    const RestCase c = GetParam();
    Floor();
    Rigidbody& body = BodyBox("body", {0, 1.2f, 0}, {0.6f, 0.2f, 1.6f}, c.mass);
    body.SetConstraints(RigidbodyConstraints::FreezeRotationY | RigidbodyConstraints::FreezeRotationZ);
    std::vector<WheelCollider*> wheels;
    for (int i = 0; i < c.wheels; ++i) {
        float z = c.wheels == 1 ? 0.0f : (i == 0 ? 0.7f : -0.7f);
        wheels.push_back(&Wheel(body, {0, 0, z}, c.spring, c.damper));
    }
    if (c.wheels == 1) body.SetConstraints(RigidbodyConstraints::FreezeRotation);
    Steps(250);
    const float expected = c.mass * kG / (c.spring * static_cast<float>(c.wheels));
    for (WheelCollider* w : wheels) {
        ASSERT_TRUE(w->IsGrounded());
        EXPECT_NEAR(w->Compression(), expected, 1e-3f);
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_NEAR(hit.force, c.mass * kG / static_cast<float>(c.wheels), c.mass * kG * 0.01f);
        EXPECT_EQ(hit.collider->GetGameObject().Tag(), "street");
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    }
    // The wheel's top stands radius + travel - compression above the ground.
    EXPECT_NEAR(body.Position().y, 0.3f + 0.5f - expected, 2e-3f);
    Vector3 settled = body.Position();
    Steps(250);
    EXPECT_LT(Vector3::Distance(body.Position(), settled), 1e-3f);
    EXPECT_LT(body.Velocity().Magnitude(), 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Cases, WheelRest,
                         ::testing::Values(RestCase{100, 20000, 2000, 1}, RestCase{50, 10000, 800, 1},
                                           RestCase{220, 35000, 4000, 2}, RestCase{400, 30000, 5000, 2}));

TEST_F(WheelColliders, BrakesHoldABodyStillOnATenDegreeSlopeAndItRollsWithout) {
    const Quaternion slope = Quaternion::Euler(10, 0, 0);
    Floor(10);
    auto place = [&](float x) -> Rigidbody& {
        Rigidbody& body = BodyBox("bike", slope * Vector3{0, 0.8f, 0} + Vector3{x, 0, 0}, {0.5f, 0.3f, 1.8f}, 220);
        body.GetTransform().SetRotation(slope);
        body.SetConstraints(RigidbodyConstraints::FreezeRotationZ | RigidbodyConstraints::FreezeRotationY);
        return body;
    };
    Rigidbody& held = place(-5);
    Rigidbody& loose = place(5);
    std::vector<WheelCollider*> heldWheels, looseWheels;
    for (float z : {0.7f, -0.7f}) {
        heldWheels.push_back(&Wheel(held, {0, -0.2f, z}, 35000, 4000));
        looseWheels.push_back(&Wheel(loose, {0, -0.2f, z}, 35000, 4000));
    }
    for (WheelCollider* w : heldWheels) w->SetBrakeTorque(3000);
    Steps(100);  // settles on its springs
    Vector3 start = held.Position(), looseStart = loose.Position();
    Steps(300);  // 6 s
    EXPECT_LT(Vector3::Distance(held.Position(), start), 1e-3f);
    for (WheelCollider* w : heldWheels) {
        EXPECT_TRUE(w->IsGrounded());
        EXPECT_EQ(w->Rpm(), 0.0f);
    }
    // Without brakes the same bike runs away down the hill.
    EXPECT_GT(loose.Position().z - looseStart.z, 10.0f);
    EXPECT_GT(looseWheels[0]->Rpm(), 100.0f);
}

TEST(WheelFrictionCurve, GripFollowsTheCurveThroughItsPoints) {
    const WheelFrictionCurve forward{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    const WheelFrictionCurve stiff{0.4f, 1.0f, 0.8f, 0.5f, 2.0f};
    struct Case {
        const WheelFrictionCurve* curve;
        float slip, value;
    } cases[] = {
        {&forward, 0.0f, 0.0f},  {&forward, 0.4f, 1.0f},  {&forward, -0.4f, 1.0f}, {&forward, 0.8f, 0.5f},
        {&forward, 3.0f, 0.5f},  {&forward, -9.0f, 0.5f}, {&forward, 0.6f, 0.75f}, {&stiff, 0.4f, 2.0f},
        {&stiff, 1.0f, 1.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.slip), c.value, 1e-6f) << "slip " << c.slip;
    // Rising to the extremum and falling after it.
    EXPECT_LT(forward.Evaluate(0.1f), forward.Evaluate(0.3f));
    EXPECT_GT(forward.Evaluate(0.5f), forward.Evaluate(0.7f));
}

// Writes a velocity every step, so that the wheel meets the ground at a known speed.
class Slider : public Behaviour {
public:
    void FixedUpdate() override {
        auto* body = GetGameObject().GetComponent<Rigidbody>();
        body->SetVelocity({velocity.x, body->Velocity().y, velocity.z});
    }
    Vector3 velocity;
};

TEST_F(WheelColliders, SlipsAndGripAtTheCurvesExtremum) {
    Floor();
    Rigidbody& body = BodyBox("sled", {0, 0.9f, 0}, {0.5f, 0.2f, 0.5f}, 500);
    body.SetConstraints(RigidbodyConstraints::FreezeRotation);
    WheelCollider& wheel = Wheel(body, {}, 40000, 6000);
    wheel.SetBrakeTorque(1e6f);  // locked: the rim stands still while the ground runs by
    // The forward extremum moved to a slip of 1, where a locked wheel on moving ground sits.
    ASSERT_TRUE(wheel.SetForwardFriction({1.0f, 0.9f, 2.0f, 0.4f, 1.0f}));
    Slider& slider = body.GetGameObject().AddComponent<Slider>();
    slider.velocity = {2.0f, 0, 10.0f};  // sideways slip 2 / 10: the sideways extremum
    Steps(150);
    WheelHit hit;
    ASSERT_TRUE(wheel.GetGroundHit(hit));
    EXPECT_NEAR(hit.forwardSlip, -1.0f, 1e-4f);
    EXPECT_NEAR(hit.sidewaysSlip, 0.2f, 1e-4f);
    EXPECT_NEAR(hit.forwardForce, -0.9f * hit.force, 1e-2f * hit.force);
    EXPECT_NEAR(hit.sidewaysForce, -1.0f * hit.force, 1e-2f * hit.force);
    EXPECT_NEAR(hit.force, 500 * kG, 500 * kG * 0.02f);

    // Past the asymptote the grip levels off: the default sideways curve at a slip of 1.
    slider.velocity = {10.0f, 0, 10.0f};
    Steps(5);
    ASSERT_TRUE(wheel.GetGroundHit(hit));
    EXPECT_NEAR(hit.sidewaysSlip, 1.0f, 1e-4f);
    EXPECT_NEAR(hit.sidewaysForce, -0.75f * hit.force, 1e-2f * hit.force);
}

TEST_F(WheelColliders, AHardBrakeAtSpeedLocksTheWheelAndSkidsAtTheAsymptote) {
    Floor();
    Rigidbody& body = BodyBox("bike", {0, 0.8f, 0}, {0.5f, 0.3f, 1.8f}, 220);
    body.SetConstraints(RigidbodyConstraints::FreezeRotationZ | RigidbodyConstraints::FreezeRotationY);
    WheelCollider& front = Wheel(body, {0, -0.2f, 0.7f}, 35000, 4000);
    WheelCollider& rear = Wheel(body, {0, -0.2f, -0.7f}, 35000, 4000);
    Steps(50);
    ASSERT_TRUE(rear.IsGrounded()) << body.Position().y;
    body.SetVelocity({0, 0, 30});
    Steps(25);
    ASSERT_TRUE(rear.IsGrounded()) << body.Position().y << " " << body.Position().z;
    EXPECT_GT(front.Rpm(), 700.0f);  // rolling: 30 m/s on a 0.3 m wheel is about 955 rev/min
    for (WheelCollider* w : {&front, &rear}) w->SetBrakeTorque(8000);
    Steps(10);
    WheelHit hit;
    ASSERT_TRUE(rear.GetGroundHit(hit));
    EXPECT_EQ(rear.Rpm(), 0.0f);
    EXPECT_LT(hit.forwardSlip, -0.95f);
    float before = body.Velocity().z;
    Steps(50);  // 1 s of skidding at about half of g
    float decel = (before - body.Velocity().z) / 1.0f;
    EXPECT_NEAR(decel, 0.5f * kG, 0.6f);
}

TEST_F(WheelColliders, FullThrottleSpinsTheWheelUpAndLiftsTheFrontOfAPowerfulBike) {
    Floor();
    // A tall bike: its centre of mass stands higher above the road than its rear axle is behind it.
    Rigidbody& body = BodyBox("bike", {0, 1.3f, 0}, {0.5f, 0.3f, 1.2f}, 200);
    body.SetConstraints(RigidbodyConstraints::FreezeRotationZ | RigidbodyConstraints::FreezeRotationY);
    body.SetCenterOfMass({0, 0, -0.2f});
    WheelCollider& front = Wheel(body, {0, -0.6f, 0.6f}, 35000, 4000);
    WheelCollider& rear = Wheel(body, {0, -0.6f, -0.6f}, 35000, 4000);
    ASSERT_TRUE(rear.SetForwardFriction({0.4f, 1.6f, 0.8f, 1.2f, 1.0f}));
    Steps(100);
    ASSERT_TRUE(front.IsGrounded());
    rear.SetMotorTorque(2500);
    bool lifted = false;
    for (int i = 0; i < 100 && !lifted; ++i) {
        Steps(1);
        lifted = !front.IsGrounded();
    }
    EXPECT_TRUE(lifted);
    EXPECT_TRUE(rear.IsGrounded());
    EXPECT_GT(rear.Rpm(), 0.0f);
    EXPECT_GT(body.Velocity().z, 0.1f);  // and it is on its way
}

TEST_F(WheelColliders, ASwitchedOffWheelNeitherHoldsNorDrives) {
    Floor();
    Rigidbody& body = BodyBox("body", {0, 1.2f, 0}, {0.6f, 0.2f, 0.6f}, 100);
    body.SetConstraints(RigidbodyConstraints::FreezeRotation);
    WheelCollider& wheel = Wheel(body, {}, 20000, 2000);
    Steps(100);
    ASSERT_TRUE(wheel.IsGrounded());
    wheel.SetEnabled(false);
    Steps(100);  // falls onto its own box
    EXPECT_FALSE(wheel.IsGrounded());
    WheelHit hit;
    EXPECT_FALSE(wheel.GetGroundHit(hit));
    EXPECT_NEAR(body.Position().y, 0.1f, 0.03f);
}

TEST_F(WheelColliders, RefusesCurvesOutOfOrderAndKeepsTheOld) {
    GameObject& o = Object("wheel", {});
    auto& wheel = o.AddComponent<WheelCollider>();
    const WheelFrictionCurve before = wheel.ForwardFriction();
    EXPECT_FALSE(wheel.SetForwardFriction({0.8f, 1.0f, 0.4f, 0.5f, 1.0f}));  // asymptote before extremum
    EXPECT_FALSE(wheel.SetForwardFriction({0.4f, 1.0f, 0.8f, 0.5f, NAN}));
    EXPECT_FALSE(wheel.SetSidewaysFriction({0.0f, 1.0f, 0.8f, 0.5f, 1.0f}));
    EXPECT_FALSE(wheel.SetForwardFriction({0.4f, -1.0f, 0.8f, 0.5f, 1.0f}));
    EXPECT_EQ(wheel.ForwardFriction().extremumSlip, before.extremumSlip);
    EXPECT_EQ(wheel.ForwardFriction().stiffness, before.stiffness);
}

}  // namespace
}  // namespace lw::test
