// Bodies and colliders arriving in any order, leaving with their scene, and runs that repeat to
// the bit.
#include <gtest/gtest.h>

#include <cstring>

#include "PhysicsFixture.h"

namespace lw::test {
namespace {

using PhysicsLifecycle = PhysicsFixture;

TEST_F(PhysicsLifecycle, CollidersBuiltAfterTheBodyAndOnChildrenJoinItsShape) {
    StaticBox("road", {0, -0.5f, 0}, {12, 1, 50});
    GameObject* bike = nullptr;
    {
        World::SetupScope scope(world);  // as a scene builds: everything wakes at the end
        bike = &Object("bike", {0, 3, 0});
        bike->AddComponent<Rigidbody>().SetConstraints(RigidbodyConstraints::FreezeRotation);
        Box(*bike, {0.6f, 0.4f, 2.0f});
        GameObject& wheel = Object("wheel", {0, -0.6f, 0}, &bike->GetTransform());
        wheel.AddComponent<SphereCollider>().SetRadius(0.4f);
    }
    Steps(100);
    EXPECT_EQ(Module().BodyCount(), 1u);
    EXPECT_EQ(Module().CollisionObjectCount(), 2u);               // the bike as one, and the road
    EXPECT_NEAR(bike->GetTransform().Position().y, 1.0f, 0.05f);  // on its wheel

    // A collider added to a running body changes its shape; removing it changes it back.
    GameObject& stand = Object("stand", {0, -1.0f, 0}, &bike->GetTransform());
    BoxCollider& standBox = Box(stand, {0.2f, 0.2f, 0.2f});
    bike->GetTransform().SetPosition({0, 3, 0});
    Steps(100);
    EXPECT_NEAR(bike->GetTransform().Position().y, 1.1f, 0.05f);
    world.Destroy(standBox);
    bike->GetTransform().SetPosition({0, 3, 0});
    Steps(100);
    EXPECT_NEAR(bike->GetTransform().Position().y, 1.0f, 0.05f);
}

TEST_F(PhysicsLifecycle, ObjectsLeaveTheWorldWithTheirScene) {
    Registry::RegisterScene("Ride", [](World& w) {
        GameObject& road = w.CreateObject("road");
        road.AddComponent<BoxCollider>().SetSize({12, 1, 2000});
        road.GetTransform().SetPosition({0, -0.5f, 0});
        GameObject& bike = w.CreateObject("bike");
        bike.GetTransform().SetPosition({0, 1, 0});
        bike.AddComponent<Rigidbody>();
        bike.AddComponent<BoxCollider>().SetSize({0.6f, 1.2f, 2.0f});
        GameObject& magnet = w.CreateObject("magnet", &bike.GetTransform());
        magnet.AddComponent<SphereCollider>().SetTrigger(true);
        bike.AddComponent<ContactLog>();
        GameObject& coin = w.CreateObject("coin");
        coin.GetTransform().SetPosition({0, 1, 0.5f});
        coin.AddComponent<SphereCollider>().SetTrigger(true);
    });
    Registry::RegisterScene("Menu", [](World&) {});
    ASSERT_TRUE(world.LoadSceneNow("Ride"));
    Steps(30);  // touching the road, inside the coin
    EXPECT_EQ(Module().CollisionObjectCount(), 4u);
    EXPECT_EQ(world.Find("bike")->GetComponent<ContactLog>()->collisions.size(), 1u);

    world.LoadScene("Menu");
    Steps(1);  // the load happens at the end of this frame
    EXPECT_EQ(world.SceneName(), "Menu");
    EXPECT_EQ(Module().CollisionObjectCount(), 0u);
    EXPECT_EQ(Module().BodyCount(), 0u);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    Steps(5);
    ASSERT_TRUE(world.LoadSceneNow("Ride"));  // and all of it again, cleanly
    Steps(30);
    EXPECT_EQ(Module().CollisionObjectCount(), 4u);
}

// Destroys the bodies it touches, from inside the handler.
class Crusher : public Behaviour {
public:
    void OnCollisionEnter(const Collision& c) override {
        if (c.rigidbody) Destroy(c.GetGameObject());
    }
};

// Notes what it touches in a list that outlives it.
class Witness : public Behaviour {
public:
    void OnCollisionEnter(const Collision& c) override { seen->push_back(c.GetGameObject().Name()); }
    std::vector<std::string>* seen = nullptr;
};

TEST_F(PhysicsLifecycle, AHandlerMayDestroyTheOtherSide) {
    auto& floorLog = StaticBox("floor", {0, -0.5f, 0}, {10, 1, 10}).AddComponent<ContactLog>();
    Rigidbody& a = BodyBox("a", {-2, 0.5f, 0}, {1, 1, 1});
    a.GetGameObject().AddComponent<Crusher>();
    Rigidbody& b = BodyBox("b", {2, 0.5f, 0}, {1, 1, 1});
    std::vector<std::string> seenByB;
    b.GetGameObject().AddComponent<Witness>().seen = &seenByB;
    b.SetVelocity({-20, 0, 0});
    Steps(50);
    EXPECT_EQ(world.Find("b"), nullptr);
    EXPECT_EQ(Module().BodyCount(), 1u);
    EXPECT_EQ(Module().CollisionObjectCount(), 2u);
    ASSERT_EQ(floorLog.collisions.size(), 2u);                // a and b landing, before the crush
    EXPECT_EQ(seenByB, (std::vector<std::string>{"floor"}));  // gone before it could hear of a
}

// A small busy ride: bodies writing velocities, falling, colliding and triggering.
std::vector<float> Ride(uint64_t seed) {
    World w{seed};
    GameObject& road = w.CreateObject("road");
    road.AddComponent<BoxCollider>().SetSize({12, 1, 500});
    road.GetTransform().SetPosition({0, -0.5f, 200});
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 12; ++i) {
        GameObject& o = w.CreateObject("car");
        o.GetTransform().SetPosition({RandomRange(-4.0f, 4.0f), RandomRange(0.5f, 3.0f), 6.0f * i});
        o.GetTransform().SetRotation(Quaternion::Euler(0, RandomRange(-20.0f, 20.0f), 0));
        o.AddComponent<BoxCollider>().SetSize({2, 1.6f, 4.5f});
        auto& body = o.AddComponent<Rigidbody>();
        body.SetMass(RandomRange(800.0f, 1600.0f));
        auto& rider = o.AddComponent<Rider>();
        rider.velocity = {RandomRange(-2.0f, 2.0f), 0, RandomRange(5.0f, 40.0f)};
        bodies.push_back(&body);
        GameObject& coin = w.CreateObject("coin");
        coin.GetTransform().SetPosition({RandomRange(-4.0f, 4.0f), 1, 20.0f + 9.0f * i});
        coin.AddComponent<SphereCollider>().SetTrigger(true);
        coin.AddComponent<ContactLog>();
    }
    w.RunFor(3.0, World::kFixedStep);
    std::vector<float> out;
    for (Rigidbody* b : bodies) {
        Vector3 p = b->Position(), v = b->Velocity();
        Quaternion q = b->Rotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z});
    }
    for (const auto& o : w.Objects())
        if (auto* log = o->GetComponent<ContactLog>()) out.push_back(static_cast<float>(log->triggers.size()));
    return out;
}

TEST_F(PhysicsLifecycle, ASeededRunRepeatsToTheBit) {
    std::vector<float> first = Ride(11), second = Ride(11), other = Ride(12);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    EXPECT_NE(first, other);  // the seed matters, so the comparison above means something
}

}  // namespace
}  // namespace lw::test
