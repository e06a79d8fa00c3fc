// After each step a body's pose is written back to its transform and its triggers are placed with
// it; that write is the physics' own, and no move for the next step to take in.
#include <gtest/gtest.h>

#include <vector>

#include "PhysicsFixture.h"

namespace lw::test {
namespace {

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
