// What the behaviours are told when colliders begin to touch, and the layer matrix that keeps
// pairs apart.
#include <gtest/gtest.h>

#include <map>

#include "PhysicsFixture.h"

namespace lw::test {
namespace {

using PhysicsContacts = PhysicsFixture;

// A touch is told when it begins, not while it lasts: 100 steps of 0.02 s are 2 s, the 1 m drop
// takes about 0.45 s of them, and the crate lies on the floor for the rest without a second entry.
TEST_F(PhysicsContacts, CollisionEnterComesOncePerTouchToBothSides) {
    // The crate first: Bullet then orders this pair the other way round from the child test's.
    Rigidbody& crate = BodyBox("crate", {0, 1.5f, 0}, {1, 1, 1});
    auto& crateLog = crate.GetGameObject().AddComponent<ContactLog>();
    auto& floorLog = StaticBox("floor", {0, -0.5f, 0}, {10, 1, 10}).AddComponent<ContactLog>();
    Steps(100);  // falls, lands, rests
    ASSERT_EQ(crateLog.collisions.size(), 1u);
    ASSERT_EQ(floorLog.collisions.size(), 1u);
    EXPECT_EQ(crateLog.collisions[0].other, "floor");
    EXPECT_FALSE(crateLog.collisions[0].otherHasBody);
    EXPECT_LT(crateLog.collisions[0].relativeVelocity.y, -3.0f);  // it came down at about 4.4 m/s
    ASSERT_FALSE(crateLog.collisions[0].contacts.empty());
    EXPECT_NEAR(crateLog.collisions[0].contacts[0].normal.y, 1.0f, 1e-3f);  // from the floor to the crate
    EXPECT_EQ(floorLog.collisions[0].other, "crate");
    EXPECT_TRUE(floorLog.collisions[0].otherHasBody);
    // Each side gets its own velocity less the other's: about -4.4 - 0 for the crate, 0 - (-4.4)
    // for the floor. The normals are mirrored in the same way.
    EXPECT_GT(floorLog.collisions[0].relativeVelocity.y, 3.0f);
    ASSERT_FALSE(floorLog.collisions[0].contacts.empty());
    EXPECT_NEAR(floorLog.collisions[0].contacts[0].normal.y, -1.0f, 1e-3f);

    // Held just clear (within Bullet's 2 cm) and let down again, it is still the same touch.
    Vector3 resting = crate.Position();
    // Without gravity the crate stays 1.5 cm up for all five steps instead of dropping straight
    // back.
    crate.SetUseGravity(false);
    crate.GetTransform().SetPosition(resting + Vector3{0, 0.015f, 0});
    Steps(5);
    crate.SetUseGravity(true);
    Steps(50);
    EXPECT_EQ(crateLog.collisions.size(), 1u);

    crate.GetTransform().SetPosition({0, 1.5f, 0});  // lifted: they separate, and it lands anew
    Steps(100);
    EXPECT_EQ(crateLog.collisions.size(), 2u);
    EXPECT_EQ(floorLog.collisions.size(), 2u);
}

// The body and its log sit on the bike, the collider on its child. The floor must be told of the
// child, and the bike's log must still hear of a touch that only the child makes.
TEST_F(PhysicsContacts, AChildColliderReachesTheHandlersWithItsObjectTagLayerAndContactPoints) {
    auto& floor = StaticBox("floor", {0, -0.5f, 0}, {10, 1, 10});
    auto& floorLog = floor.AddComponent<ContactLog>();
    GameObject& bike = Object("bike", {0, 2, 0});
    GameObject& fender = Object("fender", {0, -0.5f, 0.8f}, &bike.GetTransform());
    fender.SetTag("Ramp");
    fender.SetLayer(5);
    BoxCollider& fenderBox = Box(fender, {0.6f, 0.2f, 0.6f});
    auto& body = bike.AddComponent<Rigidbody>();
    // The fender carries the bike 0.8 m ahead of its origin, so a body free to turn would tip
    // over.
    body.SetConstraints(RigidbodyConstraints::FreezeRotation);
    auto& bikeLog = bike.AddComponent<ContactLog>();  // on the body's object, not the child's
    Steps(100);

    ASSERT_EQ(floorLog.collisions.size(), 1u);
    const SeenCollision& seenByFloor = floorLog.collisions[0];
    EXPECT_EQ(seenByFloor.other, "fender");
    EXPECT_EQ(seenByFloor.tag, "Ramp");
    EXPECT_EQ(seenByFloor.layer, 5);
    EXPECT_TRUE(seenByFloor.otherHasBody);
    ASSERT_FALSE(seenByFloor.contacts.empty());
    for (const ContactPoint& p : seenByFloor.contacts) {
        EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
        // The fender is 0.6 deep, so its contacts lie between 0.5 and 1.1.
        EXPECT_NEAR(p.point.z, 0.8f, 0.31f);    // under the fender, not under the bike's origin
        EXPECT_NEAR(p.normal.y, -1.0f, 1e-3f);  // from the fender towards the floor
        EXPECT_EQ(p.thisCollider, floor.GetComponent<BoxCollider>());
        EXPECT_EQ(p.otherCollider, &fenderBox);
    }

    ASSERT_EQ(bikeLog.collisions.size(), 1u);
    EXPECT_EQ(bikeLog.collisions[0].other, "floor");
    EXPECT_EQ(bikeLog.collisions[0].thisCollider, &fenderBox);
    ASSERT_FALSE(bikeLog.collisions[0].contacts.empty());
    EXPECT_NEAR(bikeLog.collisions[0].contacts[0].normal.y, 1.0f, 1e-3f);
    // The fender's underside is 0.5 + 0.1 = 0.6 below the bike's origin, and the floor's top is at
    // 0.
    EXPECT_NEAR(bike.GetTransform().Position().y, 0.6f, 0.05f);  // resting on the fender
}

TEST_F(PhysicsContacts, TriggersFireOncePerEntryOnBothSidesAndAgainAfterReactivation) {
    GameObject& zone = StaticBox("zone", {0, 0, 0}, {4, 4, 4}, true);
    auto& zoneLog = zone.AddComponent<ContactLog>();
    Rigidbody& mover = BodyBox("mover", {0, 0, -4}, {1, 1, 1});
    mover.SetUseGravity(false);
    auto& rider = mover.GetGameObject().AddComponent<Rider>();
    // The mover gains 0.04 m a step. Its front starts at -3.5 and reaches the zone's face at -2
    // after 1.5 m, in about 38 steps, so the 50 below end inside.
    rider.velocity = {0, 0, 2};
    rider.keepFall = false;
    auto& moverLog = mover.GetGameObject().AddComponent<ContactLog>();
    auto entries = [&] { return std::make_pair(zoneLog.triggers.size(), moverLog.triggers.size()); };

    Steps(50);  // 2 m in: inside
    EXPECT_EQ(entries(), std::make_pair(size_t{1}, size_t{1}));
    EXPECT_EQ(zoneLog.triggers[0], "mover");
    EXPECT_EQ(moverLog.triggers[0], "zone");
    EXPECT_NEAR(mover.Position().z, -2.0f, 0.01f);  // a trigger never pushes

    zone.SetActive(false);
    // One step runs while the zone is off, so its return counts as a new entry although the mover
    // never left the volume.
    Steps(1);
    zone.SetActive(true);
    Steps(1);
    EXPECT_EQ(entries(), std::make_pair(size_t{2}, size_t{2}));

    mover.GetGameObject().SetActive(false);
    Steps(1);
    mover.GetGameObject().SetActive(true);
    Steps(1);
    EXPECT_EQ(entries(), std::make_pair(size_t{3}, size_t{3}));

    // From about -2 the mover rides 6 m on to about 4, its rear at 3.5 and past the zone's far
    // face at 2. Leaving adds no entry.
    Steps(150);  // through and out
    EXPECT_EQ(entries(), std::make_pair(size_t{3}, size_t{3}));
    EXPECT_TRUE(zoneLog.collisions.empty());
    EXPECT_TRUE(moverLog.collisions.empty());
}

TEST_F(PhysicsContacts, ACompoundIsToldOncePerObjectItTouchesHoweverManyOfItsCollidersDo) {
    // A body of three boxes on its own object and one on a child, side by side, all landing on
    // the floor in one step; then passing along a coin-like trigger that its boxes enter one after
    // another.
    GameObject& floor = StaticBox("floor", {0, -0.5f, 0}, {10, 1, 10});
    auto& floorLog = floor.AddComponent<ContactLog>();
    GameObject& bike = Object("bike", {0, 1, -3});
    for (float x : {-0.5f, 0.0f, 0.5f}) Box(bike, {0.4f, 0.4f, 0.4f}).SetCenter({x, 0, 0});
    GameObject& arm = Object("arm", {1.0f, 0, 0}, &bike.GetTransform());
    Box(arm, {0.4f, 0.4f, 0.4f});
    auto& body = bike.AddComponent<Rigidbody>();
    body.SetConstraints(RigidbodyConstraints::FreezeRotation);
    auto& bikeLog = bike.AddComponent<ContactLog>();
    Steps(80);  // falls and rests on all four boxes
    ASSERT_NEAR(bike.GetTransform().Position().y, 0.2f, 0.03f);
    EXPECT_EQ(bikeLog.collisions.size(), 1u);    // the floor, once
    EXPECT_EQ(floorLog.collisions.size(), 2u);   // the bike's object and the arm's
    ASSERT_FALSE(bikeLog.collisions.empty());
    EXPECT_EQ(bikeLog.collisions[0].other, "floor");

    // Across the road: the boxes come into the zone one by one, and leave it one by one.
    GameObject& coin = StaticBox("coin", {0, 0.2f, 0}, {4, 1, 0.2f}, true);
    auto& coinLog = coin.AddComponent<ContactLog>();
    auto& rider = bike.AddComponent<Rider>();
    rider.velocity = {0, 0, 2};
    bike.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));  // the boxes now lie along z
    Steps(200);  // 4 m: in and out
    EXPECT_GT(bike.GetTransform().Position().z, 0.8f);
    EXPECT_EQ(bikeLog.triggers.size(), 1u);
    EXPECT_EQ(coinLog.triggers.size(), 2u);
    EXPECT_EQ(bikeLog.collisions.size(), 1u);  // still resting: the floor is not new

    // Out of the floor's reach and back: a new touch, told once again.
    rider.velocity = {};
    bike.GetTransform().SetPosition(bike.GetTransform().Position() + Vector3{0, 1.5f, 0});
    Steps(80);
    EXPECT_EQ(bikeLog.collisions.size(), 2u);
    EXPECT_EQ(floorLog.collisions.size(), 4u);
}

// The layer setting and the outcome it should have; rests also decides whether one touch or none
// is expected from the road and the marker.
struct MatrixCase {
    bool ignore;
    bool rests;
};
class PhysicsLayerMatrix : public PhysicsFixture, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(PhysicsLayerMatrix, IgnoredLayersNeverTouchNorTrigger) {
    constexpr int kRoad = 8, kTraffic = 12;
    Physics::IgnoreLayerCollision(kTraffic, kRoad, GetParam().ignore);
    // Set as traffic and road but read as road and traffic: the order of the two layers must not
    // matter.
    EXPECT_EQ(Physics::GetIgnoreLayerCollision(kRoad, kTraffic), GetParam().ignore);
    GameObject& road = StaticBox("road", {0, -0.5f, 0}, {10, 1, 10});
    road.SetLayer(kRoad);
    auto& roadLog = road.AddComponent<ContactLog>();
    GameObject& marker = StaticBox("marker", {0, 1.5f, 0}, {10, 0.1f, 10}, true);
    marker.SetLayer(kRoad);
    auto& markerLog = marker.AddComponent<ContactLog>();
    // The car's underside starts at 2.5 - 0.8 = 1.7, above the marker's top at 1.55, so it can
    // enter the marker only by falling.
    Rigidbody& car = BodyBox("car", {0, 2.5f, 0}, {2, 1.6f, 4.5f});
    car.GetGameObject().SetLayer(kTraffic);
    Steps(60);
    // On the road the car's centre is at half its height, 0.8. The 60 steps are 1.2 s, and the 1.7
    // m fall takes about 0.6 s; with the layers ignored the car has by then dropped some 7 m, far
    // below the road.
    bool rests = std::fabs(car.Position().y - 0.8f) < 0.05f;
    EXPECT_EQ(rests, GetParam().rests);
    EXPECT_EQ(roadLog.collisions.size(), GetParam().rests ? 1u : 0u);
    // At rest the car spans 0 to 1.6 and still holds the marker at 1.5, so the entry stays a
    // single one.
    EXPECT_EQ(markerLog.triggers.size(), GetParam().rests ? 1u : 0u);
}
INSTANTIATE_TEST_SUITE_P(Physics, PhysicsLayerMatrix,
                         ::testing::Values(MatrixCase{false, true}, MatrixCase{true, false}));

TEST_F(PhysicsContacts, EachChildOfABodyCollidesByItsOwnLayerAndALayerChangeRefilesIt) {
    constexpr int kRoad = 8, kSkid = 9;
    // Only the skid is kept from the road. The chassis stays on the default layer, so one body has
    // a child that collides and one that does not.
    Physics::IgnoreLayerCollision(kSkid, kRoad);
    StaticBox("road", {0, -0.5f, 0}, {10, 1, 10}).SetLayer(kRoad);
    GameObject& car = Object("car", {0, 3, 0});
    Box(car, {2, 1, 4});
    GameObject& skid = Object("skid", {0, -1, 0}, &car.GetTransform());
    skid.SetLayer(kSkid);
    Box(skid, {1, 1, 1});
    auto& body = car.AddComponent<Rigidbody>();
    body.SetConstraints(RigidbodyConstraints::FreezeRotation);
    Steps(100);
    EXPECT_NEAR(car.GetTransform().Position().y, 0.5f, 0.05f);  // the chassis rests; the skid sinks in

    // Lifted first, so that the skid's underside is at 3 - 1.5 = 1.5, clear of the road, when its
    // new layer starts to count. The collider is the same one, so the layer change alone must make
    // it collide.
    car.GetTransform().SetPosition({0, 3, 0});
    skid.SetLayer(0);
    Steps(100);
    EXPECT_NEAR(car.GetTransform().Position().y, 1.5f, 0.05f);  // now it stands on the skid
}

// A coin as the game has it: counts its pickup and is gone.
class Coin : public Behaviour {
public:
    // Counted by name before the object goes, so a coin entered twice would show a count of 2.
    void OnTriggerEnter(Collider& other) override {
        ++(*pickups)[GetGameObject().Name()];
        Destroy(GetGameObject());
    }
    // Borrowed from the test, and to be set before the first step: the handler uses it without a
    // check.
    std::map<std::string, int>* pickups = nullptr;
};

struct RideCase {
    float speed;        // m/s along the road
    bool compoundBike;  // a centre of mass of its own makes the bike a compound: no Bullet CCD
    bool kinematicTraffic;
    bool manyBoxes = false;  // the same bike as a dozen boxes, as the game's bike and rider are
};
class PhysicsFastBike : public PhysicsFixture, public ::testing::WithParamInterface<RideCase> {
protected:
    Rigidbody& Bike() {
        Rigidbody& bike = BodyBox("bike", {0, 0.6f, 0}, {0.6f, 1.2f, 2.0f}, 180.0f);
        if (GetParam().manyBoxes) {
            // Tiles of the same box, 2 across, 2 up and 3 along: each sweeps its own way.
            auto* whole = bike.GetGameObject().GetComponent<BoxCollider>();
            whole->SetSize({0.3f, 0.6f, 2.0f / 3});
            whole->SetCenter({-0.15f, -0.3f, -2.0f / 3});
            for (int i = 1; i < 12; ++i) {
                auto& tile = bike.GetGameObject().AddComponent<BoxCollider>();
                tile.SetSize({0.3f, 0.6f, 2.0f / 3});
                tile.SetCenter({i % 2 ? 0.15f : -0.15f, i / 2 % 2 ? 0.3f : -0.3f, (static_cast<float>(i / 4) - 1) * 2.0f / 3});
            }
        }
        bike.SetConstraints(RigidbodyConstraints::FreezeRotation);
        if (GetParam().compoundBike) bike.SetCenterOfMass({0, -0.3f, 0});
        bike.GetGameObject().AddComponent<Rider>().velocity = {0, 0, GetParam().speed};
        return bike;
    }
};

TEST_P(PhysicsFastBike, EntersEveryCoinAndPickupOfARow) {
    StaticBox("road", {0, -0.5f, 1000}, {12, 1, 2000});
    std::map<std::string, int> pickups;
    // The coins stand 3 m apart from z 30 to 87. At 400 m/s the bike covers 8 m a step and has to
    // collect several of them in one step.
    GameObject& set = Object("coinset", {0, 1, 30});
    for (int i = 0; i < 20; ++i) {
        GameObject& coin = Object("coin" + std::to_string(i), {0, 0, 3.0f * i}, &set.GetTransform());
        coin.AddComponent<SphereCollider>().SetTrigger(true);
        coin.AddComponent<Coin>().pickups = &pickups;
    }
    GameObject& booster = StaticBox("booster", {0, 0.5f, 100}, {2, 1, 1}, true);
    booster.AddComponent<Coin>().pickups = &pickups;
    Rigidbody& bike = Bike();
    auto& bikeLog = bike.GetGameObject().AddComponent<ContactLog>();
    // The step limit ends the loop for a bike that got stuck, and the assertion after it then
    // fails. At 90 m/s, 1.8 m a step, 120 m take about 67 steps.
    for (int step = 0; step < 500 && bike.Position().z < 120; ++step) Steps(1);
    ASSERT_GE(bike.Position().z, 120.0f);

    EXPECT_EQ(pickups.size(), 21u);
    for (const auto& [name, count] : pickups) EXPECT_EQ(count, 1) << name;
    EXPECT_EQ(bikeLog.triggers.size(), 21u);  // told of each, though each coin destroyed itself first
    EXPECT_NEAR(bike.Position().y, 0.6f, 0.05f);
}

TEST_P(PhysicsFastBike, NeverPassesThroughAVehicle) {
    constexpr int kRoad = 8, kTraffic = 12;
    Physics::IgnoreLayerCollision(kTraffic, kRoad);
    StaticBox("road", {0, -0.5f, 1000}, {12, 1, 2000}).SetLayer(kRoad);
    // The car's rear starts at 60 - 2.25 = 57.75 and the bike's nose at 1. They close at 70 m/s in
    // the slowest case, so they meet after about 41 of the 100 steps.
    Rigidbody& car = BodyBox("car", {0.3f, 0.8f, 60}, {2, 1.6f, 4.5f}, 1500.0f);
    car.GetGameObject().SetLayer(kTraffic);
    car.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    car.SetKinematic(GetParam().kinematicTraffic);
    Rigidbody& bike = Bike();
    auto& bikeLog = bike.GetGameObject().AddComponent<ContactLog>();
    const Vector3 traffic{0, 0, 20};  // m/s
    if (!GetParam().kinematicTraffic) {
        auto& rider = car.GetGameObject().AddComponent<Rider>();
        rider.velocity = traffic;
        rider.keepFall = false;
    }
    for (int step = 0; step < 100; ++step) {
        // A kinematic car is moved by a target set before each step, 20 * 0.02 = 0.4 m further on;
        // a dynamic one gets the same speed from its Rider.
        if (GetParam().kinematicTraffic) car.MovePosition(car.Position() + traffic * World::kFixedStep);
        Steps(1);
        float carRear = car.Position().z - 2.25f;
        // Checked after each step, not only at the impact, because the rider goes on driving the
        // bike into the car.
        ASSERT_LT(bike.Position().z + 1.0f, carRear + 0.15f) << "step " << step;  // at most grazing in
    }
    auto hitCar = [](const SeenCollision& c) { return c.other == "car"; };
    EXPECT_GE(std::count_if(bikeLog.collisions.begin(), bikeLog.collisions.end(), hitCar), 1);
}

// Placed 4 m on each step, a kinematic body passes over triggers 1 m deep that no pose of it
// overlaps: the step's sweep tells it of each, and tells each of it.
TEST_F(PhysicsContacts, AKinematicBodyMovedFarInAStepEntersEveryTriggerOnTheWay) {
    std::map<std::string, int> pickups;
    for (int i = 0; i < 10; ++i) {
        // The first gate spans 9.75 to 10.25, while the shuttle's poses at 8 and 12 cover 7.5 to
        // 8.5 and 11.5 to 12.5: only the way between them meets it.
        GameObject& gate = StaticBox("gate" + std::to_string(i), {0, 1, 10.0f + 7.0f * i}, {4, 2, 0.5f}, true);
        gate.AddComponent<Coin>().pickups = &pickups;
    }
    GameObject& shuttle = StaticBox("shuttle", {0, 1, 0}, {1, 1, 1});
    auto& body = shuttle.AddComponent<Rigidbody>();
    body.SetKinematic(true);
    auto& log = shuttle.AddComponent<ContactLog>();
    for (int step = 1; step <= 25; ++step) {
        body.MovePosition({0, 1, 4.0f * step});
        Steps(1);
    }
    // An exact comparison: a kinematic body ends right on its last target, 25 * 4 = 100, beyond
    // the last gate at 73.
    ASSERT_EQ(body.Position().z, 100.0f);
    EXPECT_EQ(pickups.size(), 10u);
    EXPECT_EQ(log.triggers.size(), 10u);
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsFastBike,
                         ::testing::Values(RideCase{90, false, false}, RideCase{90, false, true},
                                           RideCase{90, true, false}, RideCase{90, true, true},
                                           RideCase{200, false, false}, RideCase{400, false, true},
                                           RideCase{400, true, false}, RideCase{90, false, false, true},
                                           RideCase{400, false, true, true}));

}  // namespace
}  // namespace lw::test
