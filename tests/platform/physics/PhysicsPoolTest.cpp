// Bodies that leave the simulation and come back, as pooled traffic and coin sets do: they keep
// their Bullet objects when they come back as they left, and move exactly as a body built anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "PhysicsFixture.h"

namespace lw::test {
namespace {

constexpr int kTraffic = 12;
constexpr int kRoad = 10;

using PhysicsPool = PhysicsFixture;

struct Car {
    Rigidbody* body;
    BoxCollider* roof;
    GameObject* wall;
};
// A two-box vehicle with a trigger wall across its middle on a child, driving along z.
Car MakeCar(World& w, const Vector3& at) {
        GameObject& car = w.CreateObject("car");
        car.SetLayer(kTraffic);
        car.GetTransform().SetPosition(at);
        auto& body = car.AddComponent<Rigidbody>();
        body.SetMass(1200);
        body.SetUseGravity(false);
        body.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
        auto& chassis = car.AddComponent<BoxCollider>();
        chassis.SetSize({2, 1, 4.5f});
        chassis.SetCenter({0, 0.5f, 0});
        auto& roof = car.AddComponent<BoxCollider>();
        roof.SetSize({1.8f, 0.6f, 2.5f});
        roof.SetCenter({0, 1.3f, -0.3f});
        GameObject& wall = w.CreateObject("wall", &car.GetTransform());
        wall.SetLayer(kTraffic);
        auto& sides = wall.AddComponent<BoxCollider>();
        sides.SetSize({8, 2, 0.5f});
        sides.SetTrigger(true);
        car.AddComponent<Rider>().velocity = {0, 0, 20};
        return {&body, &roof, &wall};
}

// A car rides, is parked, comes back 100 m on and rides again past a sensor; with rebuild set,
// its roof is swapped while it is away for an identical new one, which forces a new build.
struct PoolRun {
    std::vector<float> trace;
    uint64_t builtAcrossReturn = 0;
    size_t sensed = 0;
};
PoolRun RideAndReturn(bool rebuild) {
    World w{3};
    auto& physics = w.Module<PhysicsWorld>();
    Physics::IgnoreLayerCollision(kTraffic, kRoad);
    GameObject& road = w.CreateObject("road");
    road.SetLayer(kRoad);
    road.GetTransform().SetPosition({0, -0.5f, 500});
    road.AddComponent<BoxCollider>().SetSize({12, 1, 1200});
    GameObject& sensor = w.CreateObject("sensor");
    sensor.GetTransform().SetPosition({3, 1, 160});
    auto& sensorBox = sensor.AddComponent<BoxCollider>();
    sensorBox.SetSize({1, 1, 1});
    sensorBox.SetTrigger(true);
    auto& log = sensor.AddComponent<ContactLog>();
    auto car = MakeCar(w, {0, 0.2f, 0});
    w.RunFor(1.0, World::kFixedStep);

    GameObject& object = car.body->GetGameObject();
    object.SetActive(false);
    w.RunFor(0.5, World::kFixedStep);
    if (rebuild) {
        // The new one is made before the old one goes, so that it cannot take its memory.
        auto& roof = object.AddComponent<BoxCollider>();
        roof.SetSize(car.roof->Size());
        roof.SetCenter(car.roof->Center());
        w.Destroy(*car.roof);
    }
    object.GetTransform().SetPosition({0, 0.2f, 120});
    uint64_t built = physics.ObjectsBuilt();
    object.SetActive(true);
    PoolRun run;
    for (int i = 0; i < 150; ++i) {
        w.Frame(World::kFixedStep);
        Vector3 p = car.body->Position(), v = car.body->Velocity();
        RaycastHit hit;
        float seen = Physics::Raycast(p + Vector3{0, 0.5f, -20}, {0, 0, 1}, hit, 30.0f) ? hit.distance : -1.0f;
        run.trace.insert(run.trace.end(), {p.x, p.y, p.z, v.x, v.y, v.z, seen});
    }
    run.builtAcrossReturn = physics.ObjectsBuilt() - built;
    run.sensed = log.triggers.size();
    return run;
}

TEST_F(PhysicsPool, AParkedBodyComesBackWithItsBulletObjectsAndRidesAsANewOneWould) {
    PoolRun kept = RideAndReturn(false), rebuilt = RideAndReturn(true);
    EXPECT_EQ(kept.builtAcrossReturn, 0u);
    EXPECT_EQ(rebuilt.builtAcrossReturn, 2u);  // the body and its wall: the comparison means something
    ASSERT_EQ(kept.trace.size(), rebuilt.trace.size());
    EXPECT_EQ(std::memcmp(kept.trace.data(), rebuilt.trace.data(), kept.trace.size() * sizeof(float)), 0);
    EXPECT_EQ(kept.sensed, 1u);  // the wall that came back still passes through what it meets
    EXPECT_EQ(rebuilt.sensed, 1u);
    EXPECT_NEAR(kept.trace[kept.trace.size() - 5], 120.0f + 150 * 0.4f, 1e-3f);
    EXPECT_NEAR(kept.trace.back(), 20.0f - 2.25f, 1e-3f);  // found by rays where it is
}

TEST_F(PhysicsPool, ABodyChangedWhileAwayIsBuiltToItsNewShape) {
    Physics::IgnoreLayerCollision(kTraffic, kRoad);
    auto car = MakeCar(world, {0, 0.2f, 0});
    Steps(5);
    GameObject& object = car.body->GetGameObject();
    struct Change {
        const char* what;
        void (*apply)(Car&);
        float distance;  // m from a ray 20 m behind the car's centre, at the roof's height
    };
    const Change changes[] = {
        {"nothing", [](Car&) {}, 20.0f - 1.55f},
        {"a longer roof", [](Car& c) { c.roof->SetSize({1.8f, 0.6f, 4.5f}); }, 20.0f - 2.55f},
        {"a heavier body", [](Car& c) { c.body->SetMass(3000); }, 20.0f - 2.55f},
        {"a roof taken off", [](Car& c) { c.roof->SetEnabled(false); }, -1.0f},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        object.SetActive(false);
        change.apply(car);
        uint64_t built = Module().ObjectsBuilt();
        object.SetActive(true);
        RaycastHit hit;
        Vector3 from = car.body->Position() + Vector3{0, 1.4f, -20};
        bool found = Physics::Raycast(from, {0, 0, 1}, hit, 30.0f, 1u << kTraffic, QueryTriggerInteraction::Ignore);
        if (change.distance < 0) {
            EXPECT_FALSE(found);
        } else {
            ASSERT_TRUE(found);
            EXPECT_NEAR(hit.distance, change.distance, 1e-3f);
        }
        bool same = change.apply == changes[0].apply;
        EXPECT_EQ(Module().ObjectsBuilt() - built, same ? 0u : 2u);
        Steps(2);
    }
    EXPECT_FLOAT_EQ(car.body->Mass(), 3000.0f);
    EXPECT_NEAR(car.body->Velocity().z, 20.0f, 1e-4f);
}

TEST_F(PhysicsPool, ATriggerThatLeavesItsBodyWaitsOnItForItsReturn) {
    // A coin set: a body of trigger coins, kinematic while it waits behind, laid again ahead.
    GameObject& set = Object("coinset", {0, 0, 20});
    auto& body = set.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    std::vector<GameObject*> coins;
    std::vector<ContactLog*> logs;
    for (int i = 0; i < 3; ++i) {
        GameObject& coin = Object("coin", {0, 1, 3.0f * i}, &set.GetTransform());
        auto& touch = coin.AddComponent<SphereCollider>();
        touch.SetTrigger(true);
        touch.SetRadius(0.6f);
        logs.push_back(&coin.AddComponent<ContactLog>());
        coins.push_back(&coin);
    }
    Rigidbody& bike = BodyBox("bike", {0, 1, 0}, {0.6f, 1.2f, 2.0f}, 180.0f);
    bike.SetUseGravity(false);
    bike.GetGameObject().AddComponent<Rider>().velocity = {0, 0, 40};
    Steps(2);
    uint64_t built = Module().ObjectsBuilt();

    // Collected as the bike rides through, one by one; parked behind; laid again with every coin.
    for (int lap = 0; lap < 3; ++lap) {
        SCOPED_TRACE(lap);
        for (int i = 0; i < 40; ++i) {
            Steps(1);
            for (GameObject* coin : coins)
                if (coin->ActiveSelf() && coin->GetComponent<ContactLog>()->triggers.size() > static_cast<size_t>(lap))
                    coin->SetActive(false);
        }
        for (size_t i = 0; i < coins.size(); ++i) EXPECT_EQ(logs[i]->triggers.size(), static_cast<size_t>(lap + 1));
        body.SetKinematic(true);
        set.GetTransform().SetPosition({0, 0, bike.Position().z + 20});
        for (GameObject* coin : coins) coin->SetActive(true);
        body.SetKinematic(false);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(bike.Position() + Vector3{0, 0, 1.5f}, {0, 0, 1}, hit, 40.0f));
        EXPECT_EQ(hit.gameObject, coins[0]);
        EXPECT_EQ(Module().ObjectsBuilt(), built);
    }

    // A coin that comes back at another size is built to it, in the objects it had.
    coins[2]->SetActive(false);
    coins[2]->GetTransform().SetLocalScale({2, 2, 2});
    coins[2]->SetActive(true);
    RaycastHit hit;
    Vector3 at = coins[2]->GetTransform().Position();
    ASSERT_TRUE(Physics::Raycast(at + Vector3{5, 0, 0}, {-1, 0, 0}, hit, 10.0f));
    EXPECT_NEAR(hit.distance, 5.0f - 1.2f, 1e-3f);
    EXPECT_EQ(Module().ObjectsBuilt(), built);
}

TEST_F(PhysicsPool, ACoinSetLaidInANewPatternTakesBackItsTriggersWhereTheCoinsNowAre) {
    GameObject& set = Object("coinset", {0, 0, 20});
    auto& body = set.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetKinematic(true);
    std::vector<GameObject*> coins;
    for (int i = 0; i < 3; ++i) {
        GameObject& coin = Object("coin", {0, 1, 3.0f * i}, &set.GetTransform());
        auto& touch = coin.AddComponent<SphereCollider>();
        touch.SetTrigger(true);
        touch.SetRadius(0.5f);
        coins.push_back(&coin);
    }
    Steps(2);
    uint64_t built = Module().ObjectsBuilt();
    // Patterns as the coin sets lay them: a line, a zigzag, an arch.
    const Vector3 patterns[3][3] = {{{0, 1, 0}, {0, 1, 3}, {0, 1, 6}},
                                    {{-1.5f, 1, 0}, {1.5f, 1, 3}, {-1.5f, 1, 6}},
                                    {{0, 1, 0}, {0, 1.8f, 3}, {0, 2.4f, 6}}};
    for (int lap = 0; lap < 6; ++lap) {
        SCOPED_TRACE(lap);
        const auto& pattern = patterns[lap % 3];
        for (GameObject* coin : coins) coin->SetActive(false);
        Steps(1);
        set.GetTransform().SetPosition({0, 0, 20.0f + 40.0f * static_cast<float>(lap + 1)});
        for (int i = 0; i < 3; ++i) {
            coins[i]->GetTransform().SetLocalPosition(pattern[i]);
            coins[i]->SetActive(true);
        }
        for (int i = 0; i < 3; ++i) {
            Vector3 at = coins[i]->GetTransform().Position();
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(at + Vector3{5, 0, 0}, {-1, 0, 0}, hit, 10.0f, ~0u, QueryTriggerInteraction::Collide));
            EXPECT_EQ(hit.gameObject, coins[i]);
            EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
        }
        Steps(1);
        EXPECT_EQ(Module().ObjectsBuilt(), built);  // the same Bullet objects, moved
    }
}

TEST_F(PhysicsPool, TrafficThatMeetsNothingStillMeetsWhatComesOnALayerItCollidesWith) {
    // Traffic collides with layer 9 alone, and nothing stands on it as the car sets off.
    for (int layer = 0; layer < 32; ++layer) Physics::IgnoreLayerCollision(kTraffic, layer, layer != 9);
    StaticBox("road", {0, -0.5f, 200}, {12, 1, 500}).SetLayer(kRoad);
    auto car = MakeCar(world, {0, 0.2f, 0});
    auto& carLog = car.body->GetGameObject().AddComponent<ContactLog>();
    Steps(50);  // 20 m on, its box moved every step
    GameObject& gate = StaticBox("gate", {0, 1, 60}, {6, 2, 1}, true);
    gate.SetLayer(9);
    auto& gateLog = gate.AddComponent<ContactLog>();
    GameObject& other = StaticBox("other", {0, 1, 90}, {6, 2, 1}, true);  // a layer traffic ignores
    auto& otherLog = other.AddComponent<ContactLog>();
    Steps(250);
    // Chassis and roof both pass through, one object entering the gate once.
    EXPECT_EQ(std::count(gateLog.triggers.begin(), gateLog.triggers.end(), "car"), 1);
    EXPECT_EQ(carLog.triggers, (std::vector<std::string>{"gate"}));
    EXPECT_TRUE(otherLog.triggers.empty());
}

// A coin taken is shrunk to nothing and stays on; the next lay shows it again at full size. Its
// trigger is made again each time at the size it now has, in the objects it had: riding lay after
// lay builds nothing, and a ray meets the coin at the size it shows.
TEST_F(PhysicsPool, ATriggerShrunkAndGrownAgainKeepsItsObjectsAtEachSize) {
    GameObject& set = Object("coinset", {0, 1, 10});
    auto& body = set.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    std::vector<GameObject*> coins;
    for (int i = 0; i < 3; ++i) {
        GameObject& coin = Object("coin", {0, 0, 3.0f * static_cast<float>(i)}, &set.GetTransform());
        auto& ball = coin.AddComponent<SphereCollider>();
        ball.SetRadius(0.5f);
        ball.SetTrigger(true);
        coins.push_back(&coin);
    }
    Steps(2);
    // From the side, across the middle coin: it is met at its surface, or at its centre when shrunk.
    auto sideways = [&] {
        RaycastHit hit;
        return Physics::Raycast({-5, 1, 13}, {1, 0, 0}, hit, 10.0f) ? hit.distance : -1.0f;
    };
    ASSERT_NEAR(sideways(), 4.5f, 1e-3f);
    const uint64_t built = Module().ObjectsBuilt();
    const struct {
        float scale;
        float distance;  // m
    } lays[] = {{0, 5.0f}, {1, 4.5f}, {0, 5.0f}, {2, 4.0f}, {0, 5.0f}, {1, 4.5f}};
    for (const auto& lay : lays) {
        SCOPED_TRACE(lay.scale);
        coins[1]->GetTransform().SetLocalScale(Vector3::One() * lay.scale);
        Steps(1);
        EXPECT_NEAR(sideways(), lay.distance, 1e-3f);
        EXPECT_EQ(Module().ObjectsBuilt(), built);
    }
}

// A trigger riding on a moving body is entered, and met by rays, where its shape is, never where
// only the room it is filed with in the broadphase reaches, however far ahead that lies.
TEST_F(PhysicsPool, ARidingTriggerIsMetOnlyWhereItsShapeIs) {
    Physics::IgnoreLayerCollision(kTraffic, kRoad);
    auto car = MakeCar(world, {0, 0.2f, 0});  // its wall 0.5 m deep across its middle, at 20 m/s
    GameObject& post = Object("post", {3, 1, 10});
    auto& postBody = post.AddComponent<Rigidbody>();
    postBody.SetUseGravity(false);
    postBody.SetConstraints(RigidbodyConstraints::FreezeAll);
    Box(post, {0.2f, 0.2f, 0.2f});
    auto& log = post.AddComponent<ContactLog>();
    int enteredAt = -1;
    for (int step = 1; step <= 40 && enteredAt < 0; ++step) {
        Steps(1);
        const float wallFront = car.body->Position().z + 0.25f;  // m
        // A ray across the road just ahead of the wall passes it by; one through it meets it.
        RaycastHit hit;
        EXPECT_FALSE(Physics::Raycast({-6, 1, wallFront + 0.05f}, {1, 0, 0}, hit, 4.0f, 1u << kTraffic));
        ASSERT_TRUE(Physics::Raycast({-6, 1, wallFront - 0.1f}, {1, 0, 0}, hit, 4.0f, 1u << kTraffic));
        EXPECT_EQ(hit.gameObject, car.wall);
        if (!log.triggers.empty()) enteredAt = step;
    }
    // The post's near face is at 9.9 m: the wall's front (0.25 m ahead of the car's centre,
    // 0.4 m a step) reaches it in the 25th step, and Bullet meets pairs as a step begins, so the
    // post is told in the 26th; room filed 2 m ahead would have told it five steps early.
    EXPECT_EQ(enteredAt, 26);
}

}  // namespace
}  // namespace lw::test
