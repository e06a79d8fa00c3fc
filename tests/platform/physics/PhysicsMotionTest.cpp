// How bodies move: written velocities, drag, forces in their four modes, kinematic bodies, frozen
// axes, the centre of mass, sleep and render interpolation.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "PhysicsFixture.h"

namespace lw::test {
namespace {

using PhysicsMotion = PhysicsFixture;
constexpr float kStep = static_cast<float>(World::kFixedStep);

TEST_F(PhysicsMotion, VelocityWrittenEachStepMovesStepTimesSpeedWhileGravityAddsToTheFall) {
    Rigidbody& body = BodyBox("bike", {0, 50, 0}, {0.6f, 1.2f, 2.0f}, 180.0f);
    body.GetGameObject().AddComponent<Rider>().velocity = {0, 0, 40};
    Steps(1);
    for (int step = 2; step <= 20; ++step) {
        Vector3 before = body.Position();
        float vyBefore = body.Velocity().y;
        Steps(1);
        Vector3 moved = body.Position() - before;
        EXPECT_NEAR(moved.z, 40.0f * kStep, 1e-4f) << "step " << step;
        EXPECT_NEAR(moved.x, 0.0f, 1e-6f);
        EXPECT_NEAR(body.Velocity().y, vyBefore - 9.81f * kStep, 1e-4f);
        EXPECT_NEAR(moved.y, body.Velocity().y * kStep, 1e-4f);  // the fall moves with the new speed
    }
    EXPECT_NEAR(body.Velocity().z, 40.0f, 1e-5f);
}

struct DragCase {
    float drag;           // 1/s
    float expectedSpeed;  // m/s after one step from 20 m/s
};
class PhysicsDrag : public PhysicsFixture, public ::testing::WithParamInterface<DragCase> {};

TEST_P(PhysicsDrag, BrakesAsVTimesOneMinusDragTimesStep) {
    Rigidbody& body = BodyBox("car", {0, 0, 0}, {2, 1.6f, 4.5f});
    body.SetUseGravity(false);
    body.SetDrag(GetParam().drag);
    body.SetVelocity({0, 0, 20});
    Steps(1);
    EXPECT_NEAR(body.Velocity().z, GetParam().expectedSpeed, 1e-4f);
    EXPECT_NEAR(body.Position().z, GetParam().expectedSpeed * kStep, 1e-5f);  // braked before it moved
}
INSTANTIATE_TEST_SUITE_P(Physics, PhysicsDrag,
                         ::testing::Values(DragCase{0, 20}, DragCase{15, 14}, DragCase{45, 2}, DragCase{60, 0}));

struct ForceCase {
    ForceMode mode;
    float perKg;  // the vector given, over the mass for mass-scaled modes
    bool scaledByMass;
    float expectedChange;  // m/s after one step
};
class PhysicsForce : public PhysicsFixture, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(PhysicsForce, ChangesVelocityByItsModeInOneStep) {
    const float mass = 2.5f;
    Rigidbody& body = BodyBox("body", {0, 0, 0}, {1, 1, 1}, mass);
    body.SetUseGravity(false);
    Steps(1);
    const ForceCase& c = GetParam();
    body.AddForce({0, c.perKg * (c.scaledByMass ? mass : 1.0f), 0}, c.mode);
    EXPECT_EQ(body.Velocity().y, 0.0f);  // gathered for the step, not applied at once
    Steps(1);
    EXPECT_NEAR(body.Velocity().y, c.expectedChange, 1e-5f);
    Steps(1);
    EXPECT_NEAR(body.Velocity().y, c.expectedChange, 1e-5f);  // once, not every step
}
INSTANTIATE_TEST_SUITE_P(Physics, PhysicsForce,
                         ::testing::Values(ForceCase{ForceMode::Impulse, -10, true, -10},
                                           ForceCase{ForceMode::VelocityChange, -10, false, -10},
                                           ForceCase{ForceMode::Force, -10, true, -10 * kStep},
                                           ForceCase{ForceMode::Acceleration, -10, false, -10 * kStep}));

TEST_F(PhysicsMotion, ImpulseAddsToGravityOnAFallingBody) {
    const float mass = 180.0f;
    Rigidbody& body = BodyBox("bike", {0, 100, 0}, {0.6f, 1.2f, 2.0f}, mass);
    Steps(3);
    float before = body.Velocity().y;
    body.AddForce({0, -10 * mass, 0}, ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(body.Velocity().y - before, -10.0f - 9.81f * kStep, 1e-4f);
}

struct RoadCase {
    float speed;    // m/s
    float centerY;  // m, the collider's centre above the object's origin
    float mass;     // kg
    bool upright;   // rotation frozen, as the game's bike has it
};
class PhysicsOnTheRoad : public PhysicsFixture, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(PhysicsOnTheRoad, ABodyDrivenAlongTheRoadKeepsItsSpeed) {
    StaticBox("road", {0, -0.5f, 0}, {16, 1, 2000});
    GameObject& bike = Object("bike", {0, 0.65f - GetParam().centerY, -30});
    auto& box = Box(bike, {0.7f, 1.3f, 2.1f});
    box.SetCenter({0, GetParam().centerY, 0});
    auto& body = bike.AddComponent<Rigidbody>();
    body.SetMass(GetParam().mass);
    if (GetParam().upright) body.SetConstraints(RigidbodyConstraints::FreezeRotation);
    bike.AddComponent<Rider>().velocity = {0, 0, GetParam().speed};
    for (int step = 0; step < 100; ++step) {
        float z = body.Position().z;
        Steps(1);
        // Nothing takes from a written velocity along the road: no friction, no snag. A body free
        // to turn rocks on the road, which moves its origin a little.
        float moved = body.Position().z - z, expected = GetParam().speed * kStep;
        if (GetParam().upright) {
            ASSERT_NEAR(moved, expected, 1e-3f) << "step " << step;
        } else {
            ASSERT_GT(moved, 0.9f * expected) << "step " << step;
        }
    }
    if (GetParam().upright) {
        EXPECT_NEAR(body.Position().y + GetParam().centerY, 0.65f, 0.05f);
    }
}
INSTANTIATE_TEST_SUITE_P(Physics, PhysicsOnTheRoad,
                         ::testing::Values(RoadCase{40, 0.65f, 220, true}, RoadCase{40, 0, 220, true},
                                           RoadCase{90, 0.65f, 180, true}, RoadCase{150, 0.65f, 220, true},
                                           RoadCase{40, 0.65f, 220, false}, RoadCase{90, 0, 180, false}));

TEST_F(PhysicsMotion, KinematicBodyIgnoresGravityVelocityAndForcesAndMovesByItsMoves) {
    Rigidbody& body = BodyBox("lift", {1, 5, 2}, {1, 1, 1});
    body.SetKinematic(true);
    body.SetVelocity({0, 0, 10});
    body.AddForce({0, 100, 0}, ForceMode::VelocityChange);
    Steps(10);
    EXPECT_EQ(body.Position(), (Vector3{1, 5, 2}));

    body.MovePosition({1, 6, 2});
    EXPECT_EQ(body.Position(), (Vector3{1, 5, 2}));  // at the step, not before
    Steps(1);
    EXPECT_EQ(body.Position(), (Vector3{1, 6, 2}));
    Steps(5);
    EXPECT_EQ(body.Position(), (Vector3{1, 6, 2}));
}

TEST_F(PhysicsMotion, SwitchingKinematicOnAndOffKeepsThePose) {
    Rigidbody& body = BodyBox("car", {0, 10, 0}, {2, 1.6f, 4.5f});
    body.GetTransform().SetRotation(Quaternion::Euler(0, 30, 0));
    Steps(10);  // falling
    Vector3 where = body.Position();
    Quaternion how = body.Rotation();
    body.SetKinematic(true);
    Steps(5);
    EXPECT_EQ(body.Position(), where);
    EXPECT_EQ(body.Rotation(), how);
    body.SetKinematic(false);
    EXPECT_EQ(body.Velocity(), Vector3::Zero());
    Steps(1);
    EXPECT_NEAR(body.Position().x, where.x, 1e-5f);
    EXPECT_NEAR(body.Position().y, where.y - 9.81f * kStep * kStep, 1e-4f);  // falls again from rest
    EXPECT_LT(Quaternion::Angle(body.Rotation(), how), 0.1f);
}

TEST_F(PhysicsMotion, FrozenAxesKeepTheirValuesExactly) {
    Rigidbody& car = BodyBox("car", {0.3f, 0.81f, 0}, {2, 1.6f, 4.5f});
    car.GetTransform().SetRotation(Quaternion::Euler(3, 10, 7));
    car.SetCenterOfMass({0.1f, -0.4f, 0.7f});  // Bullet's pose is then off the object's origin
    Quaternion heading = car.Rotation();
    car.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    car.GetGameObject().AddComponent<Rider>().velocity = {0, -3, 30};  // asks to sink: frozen y says no
    car.GetGameObject().GetComponent<Rider>()->keepFall = false;
    Steps(1);
    car.AddTorque({50, 80, -20}, ForceMode::VelocityChange);
    car.AddForceAtPosition({0, 0, 100}, car.Position() + Vector3{1, 0, 0}, ForceMode::Impulse);
    Steps(100);
    EXPECT_EQ(car.Position().y, 0.81f);
    EXPECT_EQ(car.Rotation(), heading);
    EXPECT_EQ(car.Velocity().y, 0.0f);
    EXPECT_EQ(car.AngularVelocity(), Vector3::Zero());
    EXPECT_NEAR(car.Position().x, 0.3f, 1e-5f);  // not frozen: only nothing moved it
    EXPECT_GT(car.Position().z, 100 * 30 * kStep);
}

TEST_F(PhysicsMotion, GravityAndConstraintsChangedMidRideTakeEffectAtTheNextStep) {
    Rigidbody& body = BodyBox("crate", {0, 100, 0}, {1, 1, 1}, 10.0f);
    body.SetConstraints(RigidbodyConstraints::FreezeRotation);
    Steps(5);
    EXPECT_NEAR(body.Velocity().y, -9.81f * 5 * kStep, 1e-4f);

    body.SetUseGravity(false);  // falls on at the speed it had
    float vy = body.Velocity().y;
    Steps(3);
    EXPECT_NEAR(body.Velocity().y, vy, 1e-5f);
    body.SetUseGravity(true);
    Physics::SetGravity({0, -20, 0});
    Steps(1);
    EXPECT_NEAR(body.Velocity().y, vy - 20 * kStep, 1e-4f);

    // Frozen, a torque turns nothing; free again, the same torque turns it.
    body.AddTorque({0, 5, 0}, ForceMode::VelocityChange);
    Steps(1);
    EXPECT_EQ(body.AngularVelocity(), Vector3::Zero());
    body.SetConstraints(RigidbodyConstraints::FreezePositionY);
    body.AddTorque({0, 5, 0}, ForceMode::VelocityChange);
    float y = body.Position().y;
    Steps(2);
    EXPECT_NEAR(body.AngularVelocity().y, 5.0f * (1 - 0.05f * kStep) * (1 - 0.05f * kStep), 1e-3f);
    EXPECT_EQ(body.Position().y, y);  // and y is now the frozen axis

    // Frozen along x after it was free, a block holds a box that runs into it along x.
    Rigidbody& block = BodyBox("block", {0, 0, 20}, {1, 1, 1}, 1.0f);
    block.SetUseGravity(false);
    Steps(2);
    block.SetConstraints(RigidbodyConstraints::FreezePositionX);
    Rigidbody& box = BodyBox("box", {-3, 0, 20}, {1, 1, 1}, 1.0f);
    box.SetUseGravity(false);
    box.SetVelocity({10, 0, 0});
    for (int step = 0; step < 30 && box.Velocity().x > 9.9f; ++step) Steps(1);
    EXPECT_LT(box.Velocity().x, 1.0f);  // stopped at once, not sharing its speed with a free block
    EXPECT_EQ(block.Position().x, 0.0f);
}

TEST_F(PhysicsMotion, PositionLimitsHoldAfterEveryStepAndDropOnlyTheVelocityThatPointsOut) {
    constexpr float kOpen = std::numeric_limits<float>::infinity();
    const Vector3 open{kOpen, kOpen, kOpen};
    struct Case {
        const char* what;
        Vector3 start;     // m
        Vector3 velocity;  // m/s, written once
        bool gravity;
        bool limited;
        Vector3 min, max;  // m
        int steps;
        Vector3 position;      // m, where it ends
        Vector3 endVelocity;   // m/s
    };
    const Case cases[] = {
        {"driven out past the high limit", {0, 0, 0}, {10, 0, 3}, false, true, {-1, -kOpen, -kOpen}, {1, kOpen, kOpen},
         30, {1, 0, 1.8f}, {0, 0, 3}},
        {"driven out past the low limit", {0, 0, 0}, {-10, 0, 0}, false, true, {-1, -kOpen, -kOpen}, {1, kOpen, kOpen},
         30, {-1, 0, 0}, {0, 0, 0}},
        {"moving back in from the limit", {1, 0, 0}, {-5, 0, 0}, false, true, {-1, -kOpen, -kOpen}, {1, kOpen, kOpen},
         10, {0, 0, 0}, {-5, 0, 0}},
        {"falling onto a height limit", {0, 3, 0}, {0, 0, 0}, true, true, {-kOpen, 2, -kOpen}, open, 60, {0, 2, 0},
         {0, 0, 0}},
        {"without limits", {0, 0, 0}, {10, 0, 0}, false, false, {}, {}, 30, {6, 0, 0}, {10, 0, 0}},
    };
    float z = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        z += 50;  // apart, so that the cases do not meet
        Rigidbody& body = BodyBox(c.what, c.start + Vector3{0, 0, z}, {0.5f, 0.5f, 0.5f});
        body.SetUseGravity(c.gravity);
        body.SetAngularDrag(0);
        body.SetConstraints(RigidbodyConstraints::FreezeRotation);
        if (c.limited) body.SetPositionLimits(c.min + Vector3{0, 0, z}, c.max + Vector3{0, 0, z});
        body.SetVelocity(c.velocity);
        float worst = 0;  // m past a limit after any step
        for (int i = 0; i < c.steps; ++i) {
            Steps(1);
            const Vector3 at = body.Position();
            worst = std::max({worst, body.PositionMin().x - at.x, at.x - body.PositionMax().x,
                              body.PositionMin().y - at.y, at.y - body.PositionMax().y});
        }
        EXPECT_LE(worst, 0.0f);
        const Vector3 end = body.Position() - Vector3{0, 0, z};
        EXPECT_NEAR(end.x, c.position.x, 1e-4f);
        EXPECT_NEAR(end.y, c.position.y, 1e-4f);
        EXPECT_NEAR(end.z, c.position.z, 1e-4f);
        EXPECT_NEAR(body.Velocity().x, c.endVelocity.x, 1e-4f);
        EXPECT_NEAR(body.Velocity().y, c.endVelocity.y, 1e-4f);
        EXPECT_NEAR(body.Velocity().z, c.endVelocity.z, 1e-4f);
        body.GetGameObject().SetActive(false);
    }

    // A contact that pushes a body outwards every step leaves it on the limit, not past it.
    StaticBox("wall", {-0.2f, 0, -50}, {1, 1, 1});
    Rigidbody& pressed = BodyBox("pressed", {0.6f, 0, -50}, {1, 1, 1});
    pressed.SetUseGravity(false);
    pressed.SetConstraints(RigidbodyConstraints::FreezeRotation);
    pressed.SetPositionLimits({-kOpen, -kOpen, -kOpen}, {0.7f, kOpen, kOpen});
    float farthest = 0;
    for (int i = 0; i < 50; ++i) {
        Steps(1);
        farthest = std::max(farthest, pressed.Position().x);
    }
    EXPECT_FLOAT_EQ(farthest, 0.7f) << "the wall never pushed it to the limit";

    // A limit that is no range is refused and leaves the body as it was.
    pressed.SetPositionLimits({1, 0, 0}, {-1, 0, 0});
    EXPECT_EQ(pressed.PositionMax().x, 0.7f);
    bool said = false;
    for (const std::string& line : Log::Lines()) said = said || line.find("position limits of \"pressed\"") != std::string::npos;
    EXPECT_TRUE(said);
}

TEST_F(PhysicsMotion, CentreOfMassIsTheVolumeWeightedCentreOfTheCollidersUnlessSet) {
    GameObject& o = Object("dumbbell", {0, 0, 0});
    GameObject& left = Object("left", {-1, 0, 0}, &o.GetTransform());
    GameObject& right = Object("right", {3, 0, 0}, &o.GetTransform());
    Box(left, {1, 1, 1});
    Box(right, {1, 1, 1});
    auto& body = o.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetMass(2);
    Steps(1);
    EXPECT_NEAR(body.CenterOfMass().x, 1.0f, 1e-5f);

    // Pushed through its centre it does not turn; pushed through its object's origin it does.
    body.AddForceAtPosition({0, 10, 0}, {1, 0, 0}, ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(body.AngularVelocity().Magnitude(), 0.0f, 1e-5f);
    EXPECT_NEAR(body.Velocity().y, 5.0f, 1e-5f);
    body.AddForceAtPosition({0, 10, 0}, {0, 0, 0}, ForceMode::Impulse);
    Steps(1);
    EXPECT_LT(body.AngularVelocity().z, -0.1f);  // the force is left of the centre: clockwise about z

    body.SetVelocity({});
    body.SetAngularVelocity({});
    body.SetCenterOfMass({0, 0, 0});
    body.AddForceAtPosition({0, 10, 0}, body.Position(), ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(body.AngularVelocity().Magnitude(), 0.0f, 1e-5f);
}

TEST_F(PhysicsMotion, ARestingBodyFallsAsleepAndAWrittenVelocityWakesIt) {
    StaticBox("road", {0, -0.5f, 0}, {12, 1, 100});
    Rigidbody& body = BodyBox("crate", {0, 0.5f, 0}, {1, 1, 1});
    Steps(200);  // rests, then sleeps after Bullet's two quiet seconds
    EXPECT_TRUE(body.IsSleeping());
    body.SetVelocity({0, 0, 5});
    Steps(1);
    EXPECT_FALSE(body.IsSleeping());
    EXPECT_GT(body.Position().z, 0.05f);

    body.Sleep();
    EXPECT_TRUE(body.IsSleeping());
    Vector3 where = body.Position();
    Steps(5);
    EXPECT_TRUE(body.IsSleeping());
    EXPECT_EQ(body.Position(), where);
    body.WakeUp();
    body.SetVelocity({0, 0, 5});
    Steps(1);
    EXPECT_GT(body.Position().z, where.z);
}

TEST_F(PhysicsMotion, InterpolatedPoseLiesBetweenTheLastTwoStepsAtTheFrameTime) {
    Rigidbody& body = BodyBox("bike", {0, 0, 0}, {1, 1, 1});
    body.SetUseGravity(false);
    body.SetVelocity({0, 0, 10});
    Steps(2);
    Vector3 stepped = body.Position();
    EXPECT_EQ(body.InterpolatedPosition(), stepped);  // interpolation is off
    body.SetInterpolate(true);
    world.Frame(0.01);  // half a step past the last one: no step runs
    EXPECT_EQ(body.Position(), stepped);
    EXPECT_NEAR(body.InterpolatedPosition().z, stepped.z - 10 * kStep * 0.5f, 1e-5f);
    world.Frame(0.01);  // the next step
    EXPECT_NEAR(body.InterpolatedPosition().z, stepped.z, 1e-5f);
    body.GetTransform().SetPosition({0, 0, 100});  // a jump shows as it is
    EXPECT_EQ(body.InterpolatedPosition(), (Vector3{0, 0, 100}));
}

}  // namespace
}  // namespace lw::test
