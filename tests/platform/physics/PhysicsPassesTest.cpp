// Bullet's passes over its bodies (islands, integration, sleep, gravity, forces) go over only the
// bodies it steps, not the traffic the step moves itself. A busy scene, stepped once that way and
// once with Bullet walking every body, must come out the same to the bit: crashes into traffic,
// a stack that settles and falls asleep, a kinematic pusher, bodies put to sleep and woken, and
// bodies leaving and entering the world, which reorders Bullet's lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace lw::test {
namespace {

constexpr int kTraffic = 12;
constexpr int kRoad = 10;

// Every body's pose, velocities and sleep after each step, and every touch told, as raw bits.
struct Record {
    std::vector<uint32_t> bits;
    std::vector<std::string> told;
    int asleep = 0;  // body-steps spent asleep: the stack must have settled
    void Add(float v) {
        uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        bits.push_back(b);
    }
    void Add(const Vector3& v) { Add(v.x), Add(v.y), Add(v.z); }
    void Add(const Quaternion& q) { Add(q.x), Add(q.y), Add(q.z), Add(q.w); }
};

Rigidbody& LaneBody(World& w, const std::string& name, const Vector3& at, float speed) {
    GameObject& car = w.CreateObject(name);
    car.SetLayer(kTraffic);
    car.GetTransform().SetPosition(at);
    auto& body = car.AddComponent<Rigidbody>();
    body.SetMass(1200);
    body.SetUseGravity(false);
    body.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    car.AddComponent<BoxCollider>().SetSize({2, 1.4f, 4.5f});
    // A riding trigger, as traffic's overtaking sense.
    GameObject& sense = w.CreateObject(name + " sense", &car.GetTransform());
    sense.SetLayer(kTraffic);
    sense.GetTransform().SetLocalPosition({-3, 0, 0});
    auto& box = sense.AddComponent<BoxCollider>();
    box.SetSize({1.5f, 1, 4});
    box.SetTrigger(true);
    auto& rider = car.AddComponent<Rider>();
    rider.velocity = {0, 0, speed};
    rider.keepFall = false;
    return body;
}

Rigidbody& Crate(World& w, const std::string& name, const Vector3& at, float mass = 40) {
    GameObject& o = w.CreateObject(name);
    o.GetTransform().SetPosition(at);
    o.AddComponent<BoxCollider>().SetSize({1, 1, 1});
    auto& body = o.AddComponent<Rigidbody>();
    body.SetMass(mass);
    return body;
}

Record RideTheBusyScene(bool skip) {
    World w{11};
    auto& physics = w.Module<PhysicsWorld>();
    physics.SetSkipCruisers(skip);
    Physics::IgnoreLayerCollision(kTraffic, kRoad);
    GameObject& road = w.CreateObject("road");
    road.SetLayer(kRoad);
    road.GetTransform().SetPosition({0, -0.5f, 150});
    road.AddComponent<BoxCollider>().SetSize({30, 1, 400});

    std::vector<Rigidbody*> bodies;
    std::vector<ContactLog*> logs;
    auto watch = [&](Rigidbody& b) {
        bodies.push_back(&b);
        logs.push_back(&b.GetGameObject().AddComponent<ContactLog>());
    };
    // Traffic in four lanes, faster and slower, so that the riding triggers pass over each other.
    for (int i = 0; i < 12; ++i) {
        float x = -6.0f + 4.0f * static_cast<float>(i % 4);
        watch(LaneBody(w, "car " + std::to_string(i), {x, 0.7f, 12.0f * static_cast<float>(i)},
                       12.0f + 2.0f * static_cast<float>(i % 5)));
    }
    // A stack of crates in the second lane, which traffic runs into, and one in the open that
    // settles and falls asleep.
    for (int i = 0; i < 3; ++i) watch(Crate(w, "stack " + std::to_string(i), {-2, 0.5f + 1.0f * i, 70}));
    Rigidbody& resting = Crate(w, "resting", {10, 0.5f, 20});
    watch(resting);
    // A rider that falls, turns freely and crashes into the first lane's traffic from the side.
    Rigidbody& bike = Crate(w, "bike", {-12, 0.6f, 40}, 200);
    bike.GetGameObject().AddComponent<Rider>().velocity = {9, 0, 14};
    watch(bike);
    // A kinematic pusher driven through the stack's remains.
    GameObject& pusherObject = w.CreateObject("pusher");
    pusherObject.GetTransform().SetPosition({-2, 0.6f, 90});
    pusherObject.AddComponent<BoxCollider>().SetSize({3, 1, 1});
    auto& pusher = pusherObject.AddComponent<Rigidbody>();
    pusher.SetKinematic(true);
    watch(pusher);

    Record record;
    for (int step = 0; step < 400; ++step) {
        pusher.MovePosition({-2, 0.6f, 90.0f - 0.05f * static_cast<float>(step)});
        if (step == 60) bodies[5]->Sleep();
        if (step == 90) bodies[5]->WakeUp();
        // Pooled traffic: parked, and back further on; a crate made and one destroyed.
        if (step == 120) bodies[2]->GetGameObject().SetActive(false);
        if (step == 150) {
            bodies[2]->GetTransform().SetPosition({-2, 0.7f, 60});
            bodies[2]->GetGameObject().SetActive(true);
        }
        if (step == 170) watch(Crate(w, "dropped", {2, 3, 160}));
        if (step == 200) {
            w.Destroy(bodies[0]->GetGameObject());
            bodies[0] = nullptr;
        }
        w.Frame(World::kFixedStep);
        for (Rigidbody* b : bodies) {
            if (!b) continue;
            record.Add(b->Position());
            record.Add(b->Rotation());
            record.Add(b->Velocity());
            record.Add(b->AngularVelocity());
            record.bits.push_back(b->IsSleeping());
            record.asleep += b->IsSleeping();
        }
    }
    for (size_t i = 0; i < logs.size(); ++i) {
        if (!bodies[i]) continue;
        for (const SeenCollision& c : logs[i]->collisions)
            record.told.push_back(bodies[i]->GetGameObject().Name() + " hit " + c.other);
        for (const std::string& t : logs[i]->triggers)
            record.told.push_back(bodies[i]->GetGameObject().Name() + " in " + t);
    }
    return record;
}

TEST(PhysicsPasses, SkippingTheBodiesTheStepMovesItselfChangesNothing) {
    Record skipped = RideTheBusyScene(true);
    Registry::Clear();
    Record walked = RideTheBusyScene(false);
    Registry::Clear();

    // The scene does what it is for: crashes, triggers and sleep.
    size_t hits = 0, entered = 0;
    for (const std::string& t : walked.told) (t.find(" hit ") != std::string::npos ? hits : entered)++;
    EXPECT_GE(hits, 6u);
    EXPECT_GE(entered, 6u);
    EXPECT_GT(walked.asleep, 100);

    EXPECT_EQ(skipped.told, walked.told);
    ASSERT_EQ(skipped.bits.size(), walked.bits.size());
    for (size_t i = 0; i < walked.bits.size(); ++i) ASSERT_EQ(skipped.bits[i], walked.bits[i]) << "value " << i;
}

}  // namespace
}  // namespace lw::test

namespace lw::test {
namespace {

// Traffic far out along the road, both ways, changing lanes and speed and stopping a while, so
// that its boxes are carried over ranges of origins of every kind.
struct CarriedRun {
    std::vector<uint64_t> fingerprints;
    std::vector<uint32_t> bits;
    uint64_t kept = 0, misses = 0;
};
CarriedRun RideFarOut(bool windows, bool check) {
    World w{13};
    auto& physics = w.Module<PhysicsWorld>();
    physics.SetCheckCarriedBoxes(windows, check);
    Physics::IgnoreLayerCollision(kTraffic, kRoad);
    GameObject& road = w.CreateObject("road");
    road.SetLayer(kRoad);
    road.GetTransform().SetPosition({0, -0.5f, 3000});
    road.AddComponent<BoxCollider>().SetSize({30, 1, 800});
    std::vector<Rigidbody*> cars;
    for (int i = 0; i < 8; ++i) {
        float x = -6.0f + 4.0f * static_cast<float>(i % 4);
        float z = 2800.0f + 37.0f * static_cast<float>(i);
        float speed = (i % 2 ? -1.0f : 1.0f) * (9.0f + 3.0f * static_cast<float>(i));
        cars.push_back(&LaneBody(w, "car " + std::to_string(i), {x, 0.7f, z}, speed));
    }
    CarriedRun run;
    for (int step = 0; step < 300; ++step) {
        for (size_t i = 0; i < cars.size(); ++i) {
            Rider& rider = *cars[i]->GetGameObject().GetComponent<Rider>();
            float sign = i % 2 ? -1.0f : 1.0f;
            float speed = sign * (9.0f + 3.0f * static_cast<float>(i));
            // A lane change to the left and back, a slowing, a stop.
            float side = (step / 40 + static_cast<int>(i)) % 5 == 0 ? 2.5f : 0.0f;
            if (i == 3 && step > 100 && step < 160) speed = 0;
            if (i == 5 && step > 60) speed *= 0.5f + 0.001f * static_cast<float>(step);
            rider.velocity = {side * (step % 80 < 40 ? 1.0f : -1.0f), 0, speed};
        }
        // Set back a little, which files its box anew behind it: the range worked out for the old
        // box must not be used with the new one.
        if (step % 50 == 25) cars[0]->MovePosition(cars[0]->Position() - Vector3{0, 0, 0.6f});
        // A new layer matrix files every box anew, as Bullet computes it: tighter than the one
        // each range was worked out for.
        if (step % 100 == 70) Physics::IgnoreLayerCollision(kTraffic, 20, step % 200 == 70);
        w.Frame(World::kFixedStep);
        run.fingerprints.push_back(physics.BroadphaseFingerprint());
        for (Rigidbody* car : cars) {
            for (float v : {car->Position().x, car->Position().z, car->Velocity().x, car->Velocity().z}) {
                uint32_t b;
                std::memcpy(&b, &v, sizeof b);
                run.bits.push_back(b);
            }
        }
    }
    run.kept = physics.CarriedBoxesKept();
    run.misses = physics.CarriedBoxMisses();
    return run;
}

// As the game runs it, and then with every box checked and filed anew by Bullet's own update:
// the broadphase must come out of each step the same, and every range keep be one the check makes.
TEST(PhysicsPasses, ACruisingBoxKeptOverItsRangeIsOneItsCheckWouldKeep) {
    CarriedRun fast = RideFarOut(true, false);
    Registry::Clear();
    CarriedRun checked = RideFarOut(false, true);
    Registry::Clear();
    CarriedRun both = RideFarOut(true, true);
    Registry::Clear();

    EXPECT_GT(both.kept, 1000u) << "most cruising steps are kept by range: the comparison means something";
    EXPECT_EQ(checked.kept, 0u);
    EXPECT_EQ(both.misses, 0u) << "a box kept by range that its check would have filed anew";
    for (const CarriedRun* run : {&fast, &both}) {
        EXPECT_EQ(run->bits, checked.bits);
        ASSERT_EQ(run->fingerprints.size(), checked.fingerprints.size());
        for (size_t i = 0; i < checked.fingerprints.size(); ++i)
            ASSERT_EQ(run->fingerprints[i], checked.fingerprints[i]) << "after step " << i + 1;
    }
}

}  // namespace
}  // namespace lw::test
