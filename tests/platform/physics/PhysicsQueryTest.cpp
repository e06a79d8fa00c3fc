// Ray casts: the nearest hit, layer masks, triggers, and what was written or switched off just
// before the cast.
#include <gtest/gtest.h>

#include <cmath>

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

// A body of many boxes, as a vehicle's is: a ray meets the nearest box it enters and passes through
// the gaps between the others, turned or not, whichever boxes it grazes on its way.
TEST_F(PhysicsQueries, ARayMeetsTheNearestOfABodysManyBoxesThroughItsGaps) {
    // Twelve 1 m cubes along z, 1 m apart (centres at z = 0, 2, ... 22), every third one raised.
    GameObject& train = Object("train", {0, 0, 0});
    auto& body = train.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetConstraints(RigidbodyConstraints::FreezeAll);
    for (int i = 0; i < 12; ++i) {
        auto& box = train.AddComponent<BoxCollider>();
        box.SetSize({1, 1, 1});
        box.SetCenter({0, i % 3 == 2 ? 2.0f : 0.0f, 2.0f * static_cast<float>(i)});
    }
    Steps(1);
    const struct {
        const char* what;
        float yaw;  // degrees the train is turned about y
        Vector3 from, along;
        float distance;  // m, or -1 for a miss
    } cases[] = {
        {"along the row, from behind", 0, {0, 0, -5}, {0, 0, 1}, 4.5f},
        {"along the row, past a raised box to the next", 0, {0, 0, 3}, {0, 0, 1}, 2.5f},
        {"across, through a gap", 0, {-5, 0, 3}, {1, 0, 0}, -1},
        {"across, through a box", 0, {-5, 0, 6}, {1, 0, 0}, 4.5f},
        {"along the raised ones only", 0, {0, 2, -5}, {0, 0, 1}, 8.5f},
        {"grazing a face", 0, {0.5f, 0, -5}, {0, 0, 1}, 4.5f},
        {"just beside the row", 0, {0.51f, 0, -5}, {0, 0, 1}, -1},
        {"slanting across the row", 0, {-3, 0, 2.2f}, Vector3{1, 0, 1}.Normalized(), 3.3f * std::sqrt(2.0f)},
        {"turned a quarter, along the row", 90, {-5, 0, 0}, {1, 0, 0}, 4.5f},
        {"turned a quarter, through a gap", 90, {3, 0, -5}, {0, 0, 1}, -1},
        {"turned a quarter, through a box", 90, {6, 0, -5}, {0, 0, 1}, 4.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        train.GetTransform().SetRotation(Quaternion::Euler({0, c.yaw, 0}));
        RaycastHit hit;
        const bool found = Physics::Raycast(c.from, c.along, hit, 40.0f);
        if (c.distance < 0) {
            EXPECT_FALSE(found);
        } else {
            ASSERT_TRUE(found);
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        }
    }
}

// Two objects entered at the same distance: the one whose collider came first is met, however
// the broadphase has filed them (one moved about, one made again) and whichever its walk meets first.
TEST_F(PhysicsQueries, ATieBetweenTwoObjectsGoesToTheOneMadeFirst) {
    // Overlapping across the road, their near faces in one plane at z = 4.5; the ray runs through both.
    GameObject& first = StaticBox("first", {-0.25f, 0, 5}, {1.5f, 1, 1});
    Rigidbody& second = BodyBox("second", {0.25f, 0, 5}, {1.5f, 1, 1});
    second.SetUseGravity(false);
    second.SetConstraints(RigidbodyConstraints::FreezeAll);
    auto meets = [&] {
        RaycastHit hit;
        EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10.0f));
        EXPECT_FLOAT_EQ(hit.distance, 4.5f);
        return hit.gameObject ? hit.gameObject->Name() : std::string();
    };
    EXPECT_EQ(meets(), "first");
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        Transform& moved = round % 2 ? first.GetTransform() : second.GetTransform();
        const Vector3 at = moved.Position();
        moved.SetPosition(at + Vector3{0, 0, 50.0f * static_cast<float>(round + 1)});
        Steps(1);
        moved.SetPosition(at);
        Steps(1);
        EXPECT_EQ(meets(), "first");
    }
    // Switched off and on again, the first is now the later of the two.
    first.SetActive(false);
    Steps(1);
    first.SetActive(true);
    Steps(1);
    EXPECT_EQ(meets(), "second");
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

namespace lw::test {
namespace {

// A road piece as the content builds it: a surface and a marker on child objects of the piece.
struct Piece {
    GameObject* piece;
    GameObject* marker;
};
Piece RoadPiece(PhysicsFixture& f, World& world, float z) {
    GameObject& piece = world.CreateObject("piece");
    piece.GetTransform().SetPosition({0, 0, z});
    GameObject& surface = world.CreateObject("surface", &piece.GetTransform());
    auto& ground = surface.AddComponent<BoxCollider>();
    ground.SetSize({16, 1, 2000});
    ground.SetCenter({0, -0.5f, 0});
    GameObject& marker = world.CreateObject("marker", &piece.GetTransform());
    auto& gate = marker.AddComponent<BoxCollider>();
    gate.SetTrigger(true);
    gate.SetSize({20, 24, 1});
    gate.SetCenter({0, 12, 0});
    return {&piece, &marker};
}

class PhysicsSync : public PhysicsFixture {
protected:
    // Rays down onto the road and along it, from where a bike would look.
    bool Down(float z, RaycastHit& hit) { return Physics::Raycast({1, 5, z}, {0, -1, 0}, hit, 10.0f); }
    bool Ahead(float z, RaycastHit& hit) { return Physics::Raycast({1, 1, z}, {0, 0, 1}, hit, 100.0f); }
};

TEST_F(PhysicsSync, NothingIsTakenInWhenNothingWasWritten) {
    RoadPiece(*this, world, 1000);
    Rigidbody& car = BodyBox("car", {0, 5, 10}, {2, 1.6f, 4.5f});
    car.SetUseGravity(false);
    car.SetVelocity({0, 0, 20});
    GameObject& cone = StaticBox("cone", {3, 0.5f, 30}, {0.5f, 1, 0.5f});
    Steps(3);
    RaycastHit hit;
    ASSERT_TRUE(Down(500, hit));  // brings in whatever the steps left
    uint64_t taken = Module().MovesTaken();
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(Down(500 + static_cast<float>(i), hit));
    EXPECT_EQ(Module().MovesTaken(), taken);  // no write, nothing looked at

    // A body the step moved is found where it is, with nothing to take in for it.
    Steps(1);
    float carZ = car.Position().z;
    ASSERT_TRUE(Physics::Raycast({0, 5, carZ - 20}, {0, 0, 1}, hit, 50.0f));
    EXPECT_EQ(hit.rigidbody, &car);
    EXPECT_NEAR(hit.distance, 20.0f - 2.25f, 1e-3f);
    EXPECT_EQ(Module().MovesTaken(), taken);

    // One write: that transform alone is taken in, and the next ray finds it there.
    cone.GetTransform().SetPosition({3, 0.5f, 60});
    ASSERT_TRUE(Physics::Raycast({3, 0.5f, 40}, {0, 0, 1}, hit, 50.0f));
    EXPECT_EQ(hit.gameObject, &cone);
    EXPECT_NEAR(hit.distance, 19.75f, 1e-3f);
    EXPECT_EQ(Module().MovesTaken(), taken + 1);
}

TEST_F(PhysicsSync, SyncTransformsBringsInAWriteOrANewColliderAtOnceAndOtherwiseDoesNothing) {
    // Traffic calls it before every probe, mostly with nothing written since the last call.
    RoadPiece(*this, world, 1000);
    Rigidbody& car = BodyBox("car", {0, 5, 10}, {2, 1.6f, 4.5f});
    car.SetUseGravity(false);
    car.SetVelocity({0, 0, 20});
    GameObject& cone = StaticBox("cone", {3, 0.5f, 30}, {0.5f, 1, 0.5f});
    Steps(3);
    Physics::SyncTransforms();
    const uint64_t taken = Module().MovesTaken(), built = Module().ObjectsBuilt();
    for (int i = 0; i < 3; ++i) Physics::SyncTransforms();
    EXPECT_EQ(Module().MovesTaken(), taken);

    cone.GetTransform().SetPosition({3, 0.5f, 60});
    Physics::SyncTransforms();
    EXPECT_EQ(Module().MovesTaken(), taken + 1);

    StaticBox("post", {-3, 0.5f, 40}, {0.2f, 1, 0.2f});
    Physics::SyncTransforms();
    EXPECT_EQ(Module().ObjectsBuilt(), built + 1);
    Physics::SyncTransforms();
    EXPECT_EQ(Module().ObjectsBuilt(), built + 1);
    EXPECT_EQ(Module().MovesTaken(), taken + 1);
    // And what was brought in is where queries find it.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 0.5f, 40}, {0, 0, 1}, hit, 50.0f));
    EXPECT_EQ(hit.gameObject, &cone);
    ASSERT_TRUE(Physics::Raycast({-3, 0.5f, 30}, {0, 0, 1}, hit, 50.0f));
    EXPECT_EQ(hit.gameObject->Name(), "post");
}

TEST_F(PhysicsSync, AReLaidRoadPieceIsFoundAtItsNewPlaceWithItsOwnBulletObjects) {
    Piece piece = RoadPiece(*this, world, 1000);
    ContactLog& log = piece.marker->AddComponent<ContactLog>();
    Steps(1);
    uint64_t built = Module().ObjectsBuilt();
    RaycastHit hit;
    ASSERT_TRUE(Ahead(900, hit));
    EXPECT_EQ(hit.gameObject, piece.marker);

    // The camera switches the marker off when it meets it; the road lays the piece again ahead
    // and switches the marker back on, as Loopcontrol does.
    piece.marker->SetActive(false);
    EXPECT_FALSE(Ahead(900, hit));
    piece.piece->GetTransform().SetPosition({0, 0, 7000});
    piece.marker->SetActive(true);

    EXPECT_FALSE(Down(1000, hit));  // the old place is empty
    EXPECT_FALSE(Ahead(900, hit));
    ASSERT_TRUE(Down(6500, hit));
    EXPECT_EQ(hit.gameObject->Name(), "surface");
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    ASSERT_TRUE(Ahead(6900, hit));
    EXPECT_EQ(hit.gameObject, piece.marker);
    EXPECT_NEAR(hit.distance, 99.5f, 1e-3f);
    EXPECT_EQ(Module().ObjectsBuilt(), built);  // moved in place and back, not built again

    // The marker that came back still tells what passes through it.
    Rigidbody& bike = BodyBox("bike", {1, 1, 6990}, {0.6f, 1.2f, 2.0f}, 180.0f);
    bike.SetUseGravity(false);
    bike.SetVelocity({0, 0, 90});
    Steps(10);
    EXPECT_EQ(log.triggers, std::vector<std::string>{"bike"});
}

TEST_F(PhysicsSync, AStaticColliderChangedWhileAwayOrScaledIsBuiltToItsNewSize) {
    Piece piece = RoadPiece(*this, world, 1000);
    Steps(1);
    RaycastHit hit;
    piece.marker->SetActive(false);
    piece.marker->GetComponent<BoxCollider>()->SetSize({20, 24, 5});  // thicker while away
    piece.marker->SetActive(true);
    uint64_t built = Module().ObjectsBuilt();
    ASSERT_TRUE(Ahead(900, hit));
    EXPECT_NEAR(hit.distance, 97.5f, 1e-3f);
    EXPECT_EQ(Module().ObjectsBuilt(), built + 1);

    piece.piece->GetTransform().SetLocalScale({1, 1, 2});  // the marker 10 m thick, the surface 4,000 m long
    ASSERT_TRUE(Ahead(900, hit));
    EXPECT_EQ(hit.gameObject, piece.marker);
    EXPECT_NEAR(hit.distance, 95.0f, 1e-3f);
    ASSERT_TRUE(Down(2900, hit));  // the surface now reaches 2,000 m either way
    EXPECT_EQ(hit.gameObject->Name(), "surface");
}

}  // namespace
}  // namespace lw::test
