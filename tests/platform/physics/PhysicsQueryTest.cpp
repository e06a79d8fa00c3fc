// Ray casts: the nearest hit, layer masks, triggers, and what was written or switched off just
// before the cast.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace lw::test {
namespace {

using PhysicsQueries = PhysicsFixture;

struct RayCase {
    uint32_t mask;
    QueryTriggerInteraction triggers;
    float maxDistance;     // m
    const char* expected;  // object hit, or nullptr
    float distance;        // m
};
class PhysicsRay : public PhysicsFixture, public ::testing::WithParamInterface<RayCase> {};

TEST_P(PhysicsRay, FindsTheNearestColliderItMayHit) {
    constexpr int kProbe = 3;
    StaticBox("gate", {0, 0, 5}, {1, 1, 1}, true);
    StaticBox("far", {0, 0, 20}, {1, 1, 1});
    GameObject& near = StaticBox("near", {0, 0, 10}, {1, 1, 1});
    near.SetLayer(kProbe);
    BodyBox("car", {0.2f, 0, 30}, {2, 1.6f, 4.5f}).SetUseGravity(false);
    Steps(1);

    const RayCase& c = GetParam();
    RaycastHit hit;
    bool found = Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit, c.maxDistance, c.mask, c.triggers);
    if (!c.expected) {
        EXPECT_FALSE(found);
        EXPECT_EQ(hit.collider, nullptr);
        return;
    }
    ASSERT_TRUE(found);
    ASSERT_NE(hit.gameObject, nullptr);
    EXPECT_EQ(hit.gameObject->Name(), c.expected);
    EXPECT_EQ(hit.collider, hit.gameObject->GetComponent<Collider>());
    EXPECT_EQ(hit.transform, &hit.gameObject->GetTransform());
    EXPECT_EQ(hit.rigidbody, hit.gameObject->GetComponent<Rigidbody>());
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
}
constexpr uint32_t kAll = Physics::AllLayers;
constexpr uint32_t kNotProbe = ~(1u << 3);
constexpr float kEndless = std::numeric_limits<float>::infinity();
INSTANTIATE_TEST_SUITE_P(Cases, PhysicsRay,
                         ::testing::Values(RayCase{kAll, QueryTriggerInteraction::Collide, kEndless, "gate", 4.5f},
                                           RayCase{kAll, QueryTriggerInteraction::Ignore, kEndless, "near", 9.5f},
                                           RayCase{kNotProbe, QueryTriggerInteraction::Ignore, kEndless, "far", 19.5f},
                                           RayCase{1u << 3, QueryTriggerInteraction::Collide, kEndless, "near", 9.5f},
                                           RayCase{kAll, QueryTriggerInteraction::Ignore, 9.0f, nullptr, 0},
                                           RayCase{0, QueryTriggerInteraction::Collide, kEndless, nullptr, 0},
                                           RayCase{1u << 0, QueryTriggerInteraction::Ignore, 25.0f, "far", 19.5f},
                                           RayCase{1u << 0, QueryTriggerInteraction::Ignore, 19.0f, nullptr, 0}));

TEST_F(PhysicsQueries, ARayFindsABodyWhereAHitJustSentIt) {
    // Bullet's broadphase boxes cover each body's motion as it was predicted when the step
    // began; a body struck in the step ends up outside its box.
    Rigidbody& bike = BodyBox("bike", {0, 0, 0}, {0.6f, 1.2f, 2.0f}, 180.0f);
    bike.SetUseGravity(false);
    bike.SetVelocity({0, 0, 50});
    Rigidbody& cone = BodyBox("cone", {0, 0, 10}, {0.4f, 0.4f, 0.4f}, 1.0f);
    cone.SetUseGravity(false);
    int step = 0;
    while (cone.Velocity().z < 10 && step++ < 50) Steps(1);
    ASSERT_GT(cone.Position().z, 10.5f);  // launched within the step
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 0, cone.Position().z}, {-1, 0, 0}, hit));
    EXPECT_EQ(hit.rigidbody, &cone);
    EXPECT_NEAR(hit.distance, 4.8f, 1e-3f);
}

struct WriteCase {
    const char* what;
    bool body;
    bool underParent;  // the write moves the parent of the collider's object
};
class PhysicsTransformWrite : public PhysicsFixture, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(PhysicsTransformWrite, MovesTheColliderForTheNextRayCast) {
    GameObject& holder = Object("holder", {0, 0, 0});
    GameObject& o = Object("thing", {0, 0, 10}, GetParam().underParent ? &holder.GetTransform() : nullptr);
    Box(o, {1, 1, 1});
    if (GetParam().body) o.AddComponent<Rigidbody>().SetUseGravity(false);
    Steps(2);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);

    if (GetParam().underParent)
        holder.GetTransform().SetPosition({0, 0, 20});
    else
        o.GetTransform().SetPosition({0, 0, 30});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));  // no step in between
    EXPECT_NEAR(hit.distance, 29.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20.0f));
    Steps(1);
    EXPECT_NEAR(o.GetTransform().Position().z, 30.0f, 1e-4f);  // the body took the new place
}
INSTANTIATE_TEST_SUITE_P(Physics, PhysicsTransformWrite,
                         ::testing::Values(WriteCase{"static", false, false}, WriteCase{"body", true, false},
                                           WriteCase{"static child", false, true}, WriteCase{"body child", true, true}),
                         [](const auto& info) {
                             std::string name = info.param.what;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

TEST_F(PhysicsQueries, ADeactivatedObjectIsNotHitAndComesBackWhereItStands) {
    GameObject& set = Object("coinset", {0, 0, 10});
    GameObject& coin = Object("coin", {0, 0, 0}, &set.GetTransform());
    coin.AddComponent<SphereCollider>().SetTrigger(true);
    Rigidbody& car = BodyBox("car", {0, 0, 40}, {2, 1.6f, 4.5f});
    car.SetUseGravity(false);
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject, &coin);

    set.SetActive(false);
    car.GetGameObject().SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    set.GetTransform().SetPosition({0, 0, 50});  // moved while away
    car.GetTransform().SetPosition({0, 0, 70});
    Steps(1);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    set.SetActive(true);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject, &coin);
    EXPECT_NEAR(hit.distance, 49.5f, 1e-3f);
    set.SetActive(false);
    car.GetGameObject().SetActive(true);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.rigidbody, &car);
    EXPECT_NEAR(hit.distance, 67.75f, 1e-3f);
}

TEST_F(PhysicsQueries, RaysMeetEveryShapeExactlyAlongALongRoad) {
    GameObject& road = Object("road", {0, 0, 1000});
    Box(road, {16, 1, 2000}).SetCenter({0, -0.5f, 0});
    GameObject& ball = Object("ball", {20, 0, 0});
    ball.AddComponent<SphereCollider>();
    GameObject& pole = Object("pole", {40, 0, 0});
    auto& capsule = pole.AddComponent<CapsuleCollider>();
    capsule.SetDirection(2);
    capsule.SetHeight(4);
    GameObject& crate = Object("crate", {60, 0, 0});
    crate.GetTransform().SetRotation(Quaternion::Euler(0, 30, 0));
    Box(crate, {2, 2, 2});
    struct Ray {
        Vector3 origin, direction;
        const char* expected;
        float distance;  // m
        Vector3 normal;
    };
    std::vector<Ray> rays = {
        {{20, 5, 0}, {0, -1, 0}, "ball", 4.5f, {0, 1, 0}},
        {{20.3f, 5, 0}, {0, -1, 0}, "ball", 4.6f, {0.6f, 0.8f, 0}},
        {{40, 5, 1}, {0, -1, 0}, "pole", 4.5f, {0, 1, 0}},                                            // its side
        {{40, 0, -10}, {0, 0, 1}, "pole", 8.0f, {0, 0, -1}},                                          // its end
        {{60, 0, -10}, {0, 0, 1}, "crate", 10.0f - 2.0f / std::sqrt(3.0f), {-0.5f, 0, -0.8660254f}},  // turned
    };
    for (float z = 0.5f; z < 2000; z += 37.3f) rays.push_back({{1.3f, 0.9f, z}, {0, -1, 0}, "road", 0.9f, {0, 1, 0}});
    for (const Ray& r : rays) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(r.origin, r.direction, hit, 50.0f)) << r.expected << " z " << r.origin.z;
        EXPECT_EQ(hit.gameObject->Name(), r.expected);
        EXPECT_NEAR(hit.distance, r.distance, 1e-4f) << r.expected << " z " << r.origin.z;
        EXPECT_LT((hit.normal - r.normal).Magnitude(), 1e-3f) << r.expected;
    }
}

TEST_F(PhysicsQueries, ARayFromInsideAColliderPassesOutOfIt) {
    StaticBox("shell", {0, 0, 0}, {4, 4, 4});
    StaticBox("wall", {0, 0, 10}, {4, 4, 1});
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->Name(), "wall");
}

TEST_F(PhysicsQueries, BoundsFollowTheShapeItsTurnAndItsScale) {
    GameObject& truck = Object("truck", {10, 0, 0});
    truck.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    auto& box = Box(truck, {2, 1.6f, 4.5f});
    box.SetCenter({0, 0.8f, 1});
    BoundingBox b = box.Bounds();
    EXPECT_NEAR(b.center.x, 11.0f, 1e-4f);  // the centre turns with the truck: +z becomes +x
    EXPECT_NEAR(b.center.y, 0.8f, 1e-4f);
    EXPECT_NEAR(b.size.x, 4.5f, 1e-4f);
    EXPECT_NEAR(b.size.z, 2.0f, 1e-4f);

    GameObject& set = Object("coinset", {0, 0, 0});
    set.GetTransform().SetLocalScale({2, 2, 2});
    GameObject& pole = Object("pole", {0, 1, 0}, &set.GetTransform());
    auto& capsule = pole.AddComponent<CapsuleCollider>();
    capsule.SetDirection(2);
    capsule.SetRadius(0.25f);
    capsule.SetHeight(3);
    BoundingBox c = capsule.Bounds();
    EXPECT_NEAR(c.center.y, 2.0f, 1e-4f);
    EXPECT_NEAR(c.size.z, 6.0f, 1e-4f);  // tip to tip, scaled
    EXPECT_NEAR(c.size.x, 1.0f, 1e-4f);
    EXPECT_TRUE(c.Contains({0, 2, 2.9f}));
    EXPECT_FALSE(c.Contains({0, 2, 3.1f}));
}

}  // namespace
}  // namespace lw::test
