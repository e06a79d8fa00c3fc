// After each step a body's pose is written back and its triggers placed and filed. A body that
// keeps its turn keeps the basis Bullet builds from it, and its triggers' poses and boxes are
// carried along with its origin; every pose and box must come out as the full work gives it, bit
// for bit, whatever the bodies do: cruise, turn freely, be turned or resized by game code.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"

namespace lw::test {
namespace {

struct PoseRun {
    std::vector<uint64_t> poses, boxes;  // fingerprints after each step
    std::vector<Vector3> positions;      // every body's, after the last step
    std::vector<Quaternion> rotations;
    uint64_t kept = 0;  // boxes kept filed without Bullet's update
};

struct PoseScene : PhysicsFixture {
    void TestBody() override {}

    PoseRun Ride(bool carry) {
        Module().SetCarryPoses(carry);
        std::mt19937 random(11);
        auto uniform = [&random](float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); };
        std::vector<Rigidbody*> bodies;
        std::vector<GameObject*> resized;
        for (int i = 0; i < 24; ++i) {
            const bool turns = i % 4 == 3;  // free to turn, with a spin of its own
            Rigidbody& body = BodyBox("car", {uniform(-6, 6), 0.5f, uniform(-40, 40)},
                                      {uniform(1, 2.5f), uniform(1, 3), uniform(3, 12)}, uniform(500, 9000));
            body.SetUseGravity(false);
            if (!turns) body.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
            if (i % 3 == 1) body.SetCenterOfMass({uniform(-0.5f, 0.5f), uniform(0, 1), uniform(-1, 1)});
            Transform& t = body.GetTransform();
            t.SetRotation(Quaternion::Euler({uniform(-20, 20), uniform(0, 360), uniform(-20, 20)}));
            if (turns) body.SetAngularVelocity({uniform(-2, 2), uniform(-2, 2), uniform(-2, 2)});
            auto& rider = body.GetGameObject().AddComponent<Rider>();
            rider.velocity = {uniform(-3, 3), 0, uniform(10, 40)};
            rider.keepFall = false;
            // Triggers on child objects, turned and offset within the body: the overtaking wall,
            // a ball, a capsule (whose box the shape is asked for).
            GameObject& wall = Object("wall", {uniform(-1, 1), uniform(0, 2), uniform(-2, 2)}, &t);
            wall.GetTransform().SetLocalEulerAngles({uniform(-30, 30), uniform(-30, 30), uniform(-30, 30)});
            Box(wall, {uniform(3, 9), uniform(1, 3), 0.5f}, true);
            GameObject& ball = Object("ball", {uniform(-1, 1), uniform(0, 2), uniform(-3, 3)}, &t);
            auto& sphere = ball.AddComponent<SphereCollider>();
            sphere.SetRadius(uniform(0.3f, 1.5f));
            sphere.SetTrigger(true);
            GameObject& rod = Object("rod", {0, 1, uniform(-3, 3)}, &t);
            auto& capsule = rod.AddComponent<CapsuleCollider>();
            capsule.SetTrigger(true);
            capsule.SetHeight(3);
            capsule.SetRadius(0.4f);
            bodies.push_back(&body);
            resized.push_back(&wall);
        }
        PoseRun run;
        for (int step = 0; step < 240; ++step) {
            // Game code turns a body that cannot turn, now and then, moves a centre of mass, and
            // resizes a trigger, which remakes its shape where it was.
            if (step % 17 == 5) {
                Transform& t = bodies[static_cast<size_t>(step) % bodies.size()]->GetTransform();
                t.SetRotation(Quaternion::Euler({0, uniform(0, 360), 0}) * t.Rotation());
            }
            if (step % 19 == 9)
                bodies[static_cast<size_t>(step * 7) % bodies.size()]->SetCenterOfMass(
                    {uniform(-0.5f, 0.5f), uniform(0, 1), uniform(-1, 1)});
            if (step % 23 == 7)
                resized[static_cast<size_t>(step) % resized.size()]->GetTransform().SetLocalScale(
                    {uniform(0.5f, 2), 1, uniform(0.5f, 2)});
            Steps(1);
            run.poses.push_back(Module().PoseFingerprint());
            run.boxes.push_back(Module().BroadphaseFingerprint());
        }
        for (Rigidbody* body : bodies) {
            run.positions.push_back(body->GetTransform().Position());
            run.rotations.push_back(body->GetTransform().Rotation());
        }
        run.kept = Module().BoxesKept();
        return run;
    }
};

TEST(PhysicsPoseTest, CarriedPosesAndBoxesAreTheFullWorksToTheBit) {
    PoseScene carried, full;
    PoseRun a = carried.Ride(true), b = full.Ride(false);
    ASSERT_EQ(a.poses.size(), b.poses.size());
    for (size_t i = 0; i < a.poses.size(); ++i) {
        ASSERT_EQ(a.poses[i], b.poses[i]) << "poses part after step " << i + 1;
        ASSERT_EQ(a.boxes[i], b.boxes[i]) << "boxes part after step " << i + 1;
    }
    for (size_t i = 0; i < a.positions.size(); ++i) {
        EXPECT_EQ(std::memcmp(&a.positions[i], &b.positions[i], sizeof(Vector3)), 0) << "body " << i;
        EXPECT_EQ(std::memcmp(&a.rotations[i], &b.rotations[i], sizeof(Quaternion)), 0) << "body " << i;
    }
    // The run did what it is for: the bodies went far and were refiled many times over.
    EXPECT_GT(a.kept, 1000u);
    EXPECT_GT(a.positions[0].z, 60.0f);
}

using PhysicsPoseTaking = PhysicsFixture;

// A body's own write takes the colliders riding on it along, solid or trigger, on child objects
// or its own: the next look finds nothing to take in, until the game moves one of them.
TEST_F(PhysicsPoseTaking, ABodysOwnWriteTakesTheCollidersRidingOnItAlong) {
    std::vector<BoxCollider*> leaving;
    for (bool turns : {false, true}) {
        Rigidbody& van = BodyBox(turns ? "turning" : "van", {turns ? 10.0f : 0.0f, 1, 0}, {2, 2, 5}, 2000);
        van.SetUseGravity(false);
        if (!turns) van.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
        if (turns) van.SetAngularVelocity({0, 0.5f, 0});
        van.GetGameObject().AddComponent<Rider>().velocity = {0, 0, 20};
        Transform& t = van.GetTransform();
        Box(Object("ramp", {0, 1, -2}, &t), {2, 0.2f, 1});
        Box(Object("wall", {0, 1, 0}, &t), {8, 2, 0.5f}, true);
        Box(Object("rail", {0, 0, 3}, &Object("frame", {0, 1, 0}, &t).GetTransform()), {2, 0.1f, 0.1f});
        // Two colliders on one child object, one of which goes later: the other is still taken.
        GameObject& step = Object("step", {0, 0.2f, 2.5f}, &t);
        Box(step, {1, 0.1f, 0.4f});
        leaving.push_back(&Box(step, {1.2f, 0.1f, 0.3f}));
    }
    Steps(3);
    for (BoxCollider* box : leaving) world.Destroy(*box);
    Steps(3);
    Physics::SyncTransforms();
    const uint64_t taken = Module().MovesTaken();
    Steps(10);
    Physics::SyncTransforms();
    EXPECT_EQ(Module().MovesTaken(), taken);
    world.Find("van")->GetTransform().Find("ramp")->SetLocalPosition({0, 1, -2.5f});
    Physics::SyncTransforms();
    EXPECT_EQ(Module().MovesTaken(), taken + 1);
}

}  // namespace
}  // namespace lw::test
