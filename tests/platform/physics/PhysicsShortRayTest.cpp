// Short rays met through the broadphase's boxes kept along the road: every answer is the one the
// walk of Bullet's tree gives, whatever moved, came, went or was retagged since the boxes were
// taken, and the tagged boxes near a probe are those a look through every tagged box finds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "PhysicsFixture.h"

namespace lw::test {
namespace {

// The same ray through the boxes along the road and through Bullet's tree.
struct BothWays {
    bool foundShort = false, foundTree = false;
    RaycastHit viaShort, viaTree;
    bool answeredShort = false;  // the boxes answered, rather than the tree after a tie
};

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(const Vector3& a, const Vector3& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

class PhysicsShortRays : public PhysicsFixture {
protected:
    BothWays Cast(const Vector3& from, const Vector3& along, float length, uint32_t mask = Physics::AllLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide) {
        BothWays r;
        Module().SetIndexShortRays(false);
        r.foundTree = Physics::Raycast(from, along, r.viaTree, length, mask, triggers);
        Module().SetIndexShortRays(true);
        // A lone ray after a change goes through the tree: the second at one state is the boxes'.
        RaycastHit warm;
        Physics::Raycast(from, along, warm, length, mask, triggers);
        const uint64_t before = Module().IndexedRays();
        r.foundShort = Physics::Raycast(from, along, r.viaShort, length, mask, triggers);
        r.answeredShort = Module().IndexedRays() == before + 1;
        return r;
    }
    static void ExpectSame(const BothWays& r) {
        ASSERT_EQ(r.foundShort, r.foundTree);
        EXPECT_EQ(r.viaShort.collider, r.viaTree.collider);
        EXPECT_EQ(r.viaShort.rigidbody, r.viaTree.rigidbody);
        EXPECT_TRUE(SameBits(r.viaShort.distance, r.viaTree.distance)) << r.viaShort.distance << " " << r.viaTree.distance;
        EXPECT_TRUE(SameBits(r.viaShort.point, r.viaTree.point));
        EXPECT_TRUE(SameBits(r.viaShort.normal, r.viaTree.normal));
    }
    // A vehicle as traffic is made: a body of several boxes, and a wide trigger across its middle
    // reaching into the lanes beside it.
    Rigidbody& Vehicle(const std::string& name, const Vector3& at, float length, float yaw = 0) {
        GameObject& o = Object(name, at);
        o.SetTag("AI");
        o.GetTransform().SetRotation(Quaternion::Euler({0, yaw, 0}));
        auto& body = o.AddComponent<Rigidbody>();
        body.SetUseGravity(false);
        body.SetConstraints(RigidbodyConstraints::FreezeAll);
        const int boxes = 3 + static_cast<int>(length);
        for (int i = 0; i < boxes; ++i) {
            auto& box = o.AddComponent<BoxCollider>();
            const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(boxes);
            box.SetSize({1.8f - 0.1f * static_cast<float>(i % 3), 0.6f + 0.3f * static_cast<float>(i % 2), length / boxes});
            box.SetCenter({0, 0.5f + 0.2f * static_cast<float>(i % 2), (t - 0.5f) * length});
        }
        GameObject& wall = Object(name + " trigger", {0, 1, 0}, &o.GetTransform());
        wall.SetTag("Scoretrigger");
        Box(wall, {8, 2, 0.5f}, true);
        return body;
    }
};

// A small deterministic source, the same on every machine.
struct Lcg {
    uint32_t state;
    float Next() {  // [0, 1)
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

TEST_F(PhysicsShortRays, AnswerEveryRayOfABusyRoadAsTheTreeDoes) {
    StaticBox("road", {0, -0.5f, 1000}, {12, 1, 2000});  // far longer than any ray: met by every ray
    StaticBox("wall", {6.5f, 1, 40}, {1, 2, 60});         // long, but looked up by its place
    StaticBox("gate", {0, 1, 55}, {12, 2, 0.3f}, true);
    GameObject& ball = Object("ball", {-2, 1, 70});
    ball.AddComponent<SphereCollider>().SetRadius(0.6f);
    GameObject& post = Object("post", {3, 1, 25});
    post.AddComponent<CapsuleCollider>();
    Lcg rng{12345};
    std::vector<Rigidbody*> vehicles;
    for (int i = 0; i < 40; ++i) {
        const float lane = -4.0f + 2.0f * static_cast<float>(i % 5);
        vehicles.push_back(&Vehicle("car" + std::to_string(i), {lane, 0, rng.Range(0, 120)}, rng.Range(3, 14),
                                    i % 7 == 0 ? rng.Range(-30, 30) : 0.0f));
    }
    Steps(2);
    // Some moved by a transform write since the step, some switched off, one retagged layer.
    for (size_t i = 0; i < vehicles.size(); i += 6)
        vehicles[i]->GetTransform().SetPosition(vehicles[i]->GetTransform().Position() + Vector3{0, 0, 3.5f});
    vehicles[5]->GetGameObject().SetActive(false);
    vehicles[11]->GetGameObject().SetLayer(3);

    int answeredShort = 0;
    const uint32_t masks[] = {Physics::AllLayers, ~(1u << 3), 1u << 3, 1u << 0};
    for (int i = 0; i < 600; ++i) {
        const Vector3 from{rng.Range(-6, 6), rng.Range(0, 2), rng.Range(-5, 125)};
        Vector3 along{rng.Range(-0.3f, 0.3f), rng.Range(-0.1f, 0.1f), rng.Next() < 0.5f ? 1.0f : -1.0f};
        if (i % 10 == 0) along = {rng.Range(-1, 1), 0, rng.Range(-1, 1)};  // across the road
        const float length = i % 25 == 0 ? 200.0f : rng.Range(1, 12);  // and a few too long to look up
        const uint32_t mask = masks[i % 4];
        const auto triggers = i % 3 == 0 ? QueryTriggerInteraction::Ignore : QueryTriggerInteraction::Collide;
        SCOPED_TRACE(i);
        // Every other ray after the probes' filter has taken the vehicles' own boxes in this
        // state, by which the boxes along the road pass over a body whose own box a ray misses.
        if (i % 2) Physics::TaggedBoxNear(from, from, 0, "AI", "Player");
        const BothWays r = Cast(from, along, length, mask, triggers);
        ExpectSame(r);
        answeredShort += r.answeredShort ? 1 : 0;
    }
    // All but the long rays, and the ties (none here) the tree settles.
    EXPECT_GE(answeredShort, 550);
}

// What a cheaper walk could get wrong, each met after the boxes were taken for the state before.
TEST_F(PhysicsShortRays, SeeWhatChangedSinceTheBoxesWereTaken) {
    Rigidbody& ahead = Vehicle("ahead", {0, 0, 10}, 4);
    Rigidbody& beside = Vehicle("beside", {2, 0, 6}, 4);  // its trigger lies across the lane ahead
    StaticBox("marker", {0, 1, 30}, {1, 1, 1});
    GameObject& late = StaticBox("late", {0, 1, 20}, {1, 1, 1});
    late.GetComponent<BoxCollider>()->SetEnabled(false);
    Steps(2);
    const Vector3 from{0, 1, 0};
    const Vector3 along{0, 0, 1};
    auto expectHit = [&](const char* what, float length, QueryTriggerInteraction triggers, const char* name) {
        SCOPED_TRACE(what);
        const BothWays r = Cast(from, along, length, Physics::AllLayers, triggers);
        ExpectSame(r);
        EXPECT_TRUE(r.answeredShort);
        if (!name) {
            EXPECT_FALSE(r.foundShort);
        } else {
            ASSERT_TRUE(r.foundShort);
            EXPECT_EQ(r.viaShort.gameObject->Name(), name);
        }
    };
    expectHit("the trigger of the vehicle beside, before the one ahead", 40, QueryTriggerInteraction::Collide,
              "beside trigger");
    expectHit("the vehicle ahead, with triggers left out", 40, QueryTriggerInteraction::Ignore, "ahead");
    expectHit("short of everything", 3, QueryTriggerInteraction::Collide, nullptr);

    // Each change below is made after the boxes were taken for the casts above.
    beside.GetTransform().SetPosition({2, 0, -20});
    expectHit("the vehicle beside moved away by a write", 40, QueryTriggerInteraction::Collide, "ahead");
    ahead.GetGameObject().SetActive(false);
    expectHit("the vehicle ahead switched off", 40, QueryTriggerInteraction::Collide, "marker");
    late.GetComponent<BoxCollider>()->SetEnabled(true);
    expectHit("a box switched on where it stands", 40, QueryTriggerInteraction::Collide, "late");
    late.GetComponent<BoxCollider>()->SetEnabled(false);
    expectHit("and off again", 40, QueryTriggerInteraction::Collide, "marker");
    late.GetComponent<BoxCollider>()->SetEnabled(true);
    expectHit("and on again, its parked objects back", 40, QueryTriggerInteraction::Collide, "late");
    ahead.GetGameObject().SetActive(true);
    beside.GetGameObject().SetActive(false);
    Steps(1);
    expectHit("back after a step", 40, QueryTriggerInteraction::Collide, "ahead");
}

// A body is passed over by the shapes' own box only in the state the probes' filter took it in:
// one written into the lane since is met.
TEST_F(PhysicsShortRays, PassOverABodyByItsOwnBoxOnlyInTheStateItWasTakenIn) {
    Rigidbody& car = Vehicle("car", {6, 0, 10}, 6);
    Steps(2);
    const Vector3 from{0, 0.6f, 0}, along{0, 0, 1};
    ASSERT_FALSE(Physics::TaggedBoxNear(from, from + along * 20, 1e-3f, "AI", "Player"));  // beside the lane
    car.GetTransform().SetPosition({0, 0, 10});
    const BothWays r = Cast(from, along, 20);
    ExpectSame(r);
    EXPECT_TRUE(r.answeredShort);
    ASSERT_TRUE(r.foundShort);
    EXPECT_EQ(r.viaShort.gameObject->Name(), "car");
}

// Two objects entered at exactly the same distance: the tree's order settles which is told, so the
// boxes leave such a ray to it. Two boxes of one body entered equally near: the first of them, by
// whichever walk.
TEST_F(PhysicsShortRays, LeaveATieBetweenTwoObjectsToTheTree) {
    StaticBox("left", {-0.5f, 1, 10}, {1, 1, 1});
    StaticBox("right", {0.5f, 1, 10}, {1, 1, 1});
    GameObject& pair = Object("pair", {0, 1, 20});
    auto& body = pair.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetConstraints(RigidbodyConstraints::FreezeAll);
    // The first two are both entered at its back, 0.5 m before its centre; the second's middle is
    // nearer, so a walk nearest side first meets it first. Eight more beside them make it a body
    // of many boxes, walked by its tree.
    std::vector<BoxCollider*> boxes;
    auto add = [&](const Vector3& center, const Vector3& size) {
        boxes.push_back(&pair.AddComponent<BoxCollider>());
        boxes.back()->SetCenter(center);
        boxes.back()->SetSize(size);
    };
    add({0, 0, 0.5f}, {1, 1, 2});
    add({0, 0, 0}, {1, 1, 1});
    for (int i = 0; i < 8; ++i) add({3.0f + static_cast<float>(i), 0, 0}, {1, 1, 1});
    Steps(1);
    const BothWays tie = Cast({0, 1, 0}, {0, 0, 1}, 15);
    ExpectSame(tie);
    EXPECT_FALSE(tie.answeredShort);
    const BothWays inBody = Cast({0, 1, 15}, {0, 0, 1}, 15);
    ExpectSame(inBody);
    EXPECT_TRUE(inBody.answeredShort);
    ASSERT_TRUE(inBody.foundShort);
    EXPECT_EQ(inBody.viaShort.collider, boxes[0]);
}

// TaggedBoxNear tells what a look through every box of TaggedBoxes tells, for every box asked
// about and however the tags stand at that moment.
TEST_F(PhysicsShortRays, TaggedBoxesNearAreThoseALookThroughThemAllFinds) {
    Lcg rng{99};
    std::vector<Rigidbody*> vehicles;
    for (int i = 0; i < 30; ++i)
        vehicles.push_back(&Vehicle("car" + std::to_string(i), {-4.0f + 2.0f * static_cast<float>(i % 5), 0,
                                                                  rng.Range(0, 100)},
                                    rng.Range(3, 20)));
    GameObject& bike = StaticBox("bike", {1, 0.5f, 50}, {0.6f, 1, 2});
    bike.SetTag("Player");
    StaticBox("crate", {-1, 0.5f, 52}, {1, 1, 1}).SetTag("Crate");
    Steps(2);
    std::vector<BoundingBox> all;
    auto lookThroughAll = [&](const Vector3& lo, const Vector3& hi, float margin) {
        Physics::TaggedBoxes("AI", "Player", all);
        for (const BoundingBox& b : all) {
            const Vector3 bLo = b.Min(), bHi = b.Max();
            if (bLo.x <= hi.x + margin && bHi.x >= lo.x - margin && bLo.y <= hi.y + margin &&
                bHi.y >= lo.y - margin && bLo.z <= hi.z + margin && bHi.z >= lo.z - margin)
                return true;
        }
        return false;
    };
    int near = 0;
    for (int i = 0; i < 400; ++i) {
        if (i == 100) vehicles[3]->GetTransform().SetPosition({0, 0, 40});  // written since the last look
        if (i == 200) vehicles[7]->GetGameObject().SetTag("Untagged");      // retagged, nothing moved
        if (i == 300) Steps(1);
        const Vector3 a{rng.Range(-5, 5), rng.Range(0, 1.5f), rng.Range(-10, 120)};
        const Vector3 b = a + Vector3{rng.Range(-0.2f, 0.2f), 0, rng.Range(-5, 5)};
        const Vector3 lo{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
        const Vector3 hi{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
        const float margin = i % 2 ? 1e-3f : 0.5f;
        SCOPED_TRACE(i);
        const bool expected = lookThroughAll(lo, hi, margin);
        EXPECT_EQ(Physics::TaggedBoxNear(lo, hi, margin, "AI", "Player"), expected);
        near += expected ? 1 : 0;
    }
    EXPECT_GT(near, 40);  // both answers were asked for often
    EXPECT_LT(near, 360);
}

// A probe's cast made only where a tagged box is near: the first of a step already meets the boxes
// along the road, and answers as the tree does; none is made where no tagged box is near.
TEST_F(PhysicsShortRays, CastAProbeNearATaggedBoxThroughTheBoxesFromTheFirst) {
    Vehicle("ahead", {0, 0, 10}, 6);
    Vehicle("beside", {3, 0, 8}, 4);
    StaticBox("crate", {-3, 0.5f, 8}, {1, 1, 1});
    Steps(1);
    struct Case {
        Vector3 from;
        bool near, hits;
    };
    const Case cases[] = {
        {{0, 0.6f, 2}, true, true},     // the vehicle ahead, within reach
        {{0, 0.6f, -6}, false, false},  // the same, out of reach
        {{-3, 0.6f, 3}, false, true},   // the crate alone: nothing tagged near, so no cast
        {{3.2f, 0.6f, 2}, true, true},  // the wide trigger of the one beside first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.x);
        const Vector3 to = c.from + Vector3{0, 0, 5};
        const float margin = 1e-3f;
        const BothWays r = Cast(c.from, {0, 0, 1}, 5);
        ASSERT_EQ(Physics::TaggedBoxNear(c.from, to, margin, "AI", "Player"), c.near);
        ASSERT_EQ(r.foundTree, c.hits);
        Steps(1);  // a change: a lone Raycast would go through the tree
        const uint64_t before = Module().IndexedRays();
        RaycastHit hit;
        const bool found = Physics::RaycastNearTagged(c.from, to, margin, "AI", "Player", c.from, {0, 0, 1}, hit, 5,
                                                      Physics::AllLayers);
        EXPECT_EQ(found, c.near && r.foundTree);
        EXPECT_EQ(Module().IndexedRays(), before + (c.near ? 1 : 0));
        EXPECT_EQ(hit.collider, c.near ? r.viaTree.collider : nullptr);
        if (found) EXPECT_TRUE(SameBits(hit.distance, r.viaTree.distance));
    }
}

// A probe's cast is spared where the ray enters no collider of the tagged objects near it,
// whatever else it would meet; where it enters one of any of them, the cast is made as it stands.
TEST_F(PhysicsShortRays, SpareAProbesCastThatEntersNothingTagged) {
    // An arch: a tagged body of two pillars, whose box spans the gap the ray passes through.
    GameObject& arch = Object("arch", {0, 0, 10});
    arch.SetTag("AI");
    auto& body = arch.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetConstraints(RigidbodyConstraints::FreezeAll);
    for (const float x : {-1.0f, 1.0f}) {
        auto& pillar = arch.AddComponent<BoxCollider>();
        pillar.SetSize({0.4f, 2, 1});
        pillar.SetCenter({x, 1, 0});
    }
    StaticBox("gate", {0, 1, 10.8f}, {4, 2, 0.2f}, true);  // untagged, past the arch
    Rigidbody& later = Vehicle("later", {0, 0, 13}, 4);  // its box after the arch's along the road
    later.GetGameObject().SetActive(false);
    Steps(1);
    const Vector3 from{0, 1, 6}, along{0, 0, 1};
    const float length = 8;
    const Vector3 to = from + along * length;
    auto probe = [&](RaycastHit& hit) {
        return Physics::RaycastNearTagged(from, to, 1e-3f, "AI", "Player", from, along, hit, length,
                                          Physics::AllLayers);
    };
    for (const bool laterOn : {false, true}) {
        SCOPED_TRACE(laterOn);
        later.GetGameObject().SetActive(laterOn);
        Steps(1);
        const BothWays r = Cast(from, along, length);
        ASSERT_TRUE(r.foundTree);
        EXPECT_EQ(r.viaTree.gameObject->Name(), "gate");
        const uint64_t before = Module().IndexedRays();
        RaycastHit hit;
        const bool found = probe(hit);
        if (!laterOn) {
            // Only the arch is near, and the ray passes between its pillars.
            EXPECT_FALSE(found);
            EXPECT_EQ(hit.collider, nullptr);
            EXPECT_EQ(Module().IndexedRays(), before);
        } else {
            // The second near is entered: the cast is made, and meets the gate first.
            ASSERT_TRUE(found);
            EXPECT_EQ(hit.collider, r.viaTree.collider);
            EXPECT_TRUE(SameBits(hit.distance, r.viaTree.distance));
            EXPECT_EQ(Module().IndexedRays(), before + 1);
        }
    }
}

// A vehicle's box as TaggedBoxNear finds it is the one TaggedBoxes takes from Bullet, to the bit,
// on every face: while it moves along at one turn (driven, or set where it stands), when it turns,
// and when its shape changes. A point on a face is near with no margin, one float step out is not.
TEST_F(PhysicsShortRays, TaggedBoxNearMeetsTheFacesOfTaggedBoxesToTheBit) {
    Lcg rng{7};
    std::vector<Rigidbody*> vehicles;
    for (int i = 0; i < 12; ++i) {
        // Odd turns, so that the box's arithmetic rounds; far apart, so that boxes do not meet.
        Rigidbody& body = Vehicle("car" + std::to_string(i), {rng.Range(-400, 400), rng.Range(-3, 3), 40.0f * i},
                                  rng.Range(3, 18), rng.Range(-180, 180));
        body.GetTransform().SetRotation(Quaternion::Euler({rng.Range(-20, 20), rng.Range(-180, 180), rng.Range(-20, 20)}));
        if (i % 2) {
            // Driven along its lane at its turn, as traffic is.
            body.SetConstraints(RigidbodyConstraints::FreezeRotation);
            body.SetVelocity({0, 0, rng.Range(5, 30)});
        }
        vehicles.push_back(&body);
    }
    std::vector<BoundingBox> all;
    int faces = 0;
    auto checkFaces = [&] {
        Physics::TaggedBoxes("AI", "Player", all);
        ASSERT_EQ(all.size(), vehicles.size());
        for (const BoundingBox& b : all) {
            const Vector3 lo = b.Min(), hi = b.Max(), c = b.center;
            for (int axis = 0; axis < 3; ++axis) {
                for (const bool upper : {false, true}) {
                    Vector3 on = c;
                    float& at = axis == 0 ? on.x : axis == 1 ? on.y : on.z;
                    const float face = upper ? (axis == 0 ? hi.x : axis == 1 ? hi.y : hi.z)
                                             : (axis == 0 ? lo.x : axis == 1 ? lo.y : lo.z);
                    at = face;
                    EXPECT_TRUE(Physics::TaggedBoxNear(on, on, 0, "AI", "Player")) << axis << upper;
                    at = std::nextafter(face, upper ? INFINITY : -INFINITY);
                    EXPECT_FALSE(Physics::TaggedBoxNear(on, on, 0, "AI", "Player")) << axis << upper;
                    ++faces;
                }
            }
        }
    };
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        if (round % 3 == 1) {
            // Set where it stands, at the turn it has.
            Transform& t = vehicles[static_cast<size_t>(round) % vehicles.size()]->GetTransform();
            t.SetPosition(t.Position() + Vector3{rng.Range(-0.3f, 0.3f), 0, rng.Range(-2, 2)});
        }
        if (round == 10) vehicles[2]->GetTransform().SetRotation(Quaternion::Euler({3, 77, -4}));
        if (round == 20 || round == 25) {
            // A longer body: the same turn, another compound box; made anew, or given to the body
            // it was as it comes back from the pool.
            GameObject& car = vehicles[round == 20 ? 4 : 6]->GetGameObject();
            if (round == 25) car.SetActive(false);
            auto& box = car.AddComponent<BoxCollider>();
            box.SetSize({1, 1, 1});
            box.SetCenter({0, 0.5f, 14});
            if (round == 25) car.SetActive(true);
        }
        Steps(1);
        checkFaces();
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(faces, 30 * 12 * 6);
}

}  // namespace
}  // namespace lw::test
