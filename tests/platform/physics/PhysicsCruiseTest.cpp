// A body that cannot turn and meets nothing is moved by the step itself rather than by Bullet
// (traffic on its lane). Whatever it then meets, it must move, touch and be told exactly as a body
// Bullet steps: each scene runs twice, once as it is and once inside a big trigger that touches
// everything all along (so that nothing meets nothing, and Bullet steps it all), and the two runs
// must agree bit for bit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace lw::test {
namespace {

enum class Meets { Trigger, Crate, PassingTrigger };

struct Trace {
    std::vector<Vector3> lane;  // the lane body's position after each step
    std::vector<Vector3> other;
    std::vector<int> laneTold, otherTold;  // the steps in which each was told of a touch
};

constexpr const char* kKeeper = "keeper";

// What it was told of, less the keeping trigger.
size_t Told(const ContactLog& log) {
    size_t n = log.collisions.size();
    for (const std::string& name : log.triggers) n += name != kKeeper;
    return n;
}

// One scene in a world of its own.
struct Scene : PhysicsFixture {
    void TestBody() override {}
    Trace Ride(Meets what, bool kept) {
        Trace run;
        GameObject* other = nullptr;
        ContactLog* otherLog = nullptr;
        if (what == Meets::PassingTrigger) {
            // Made first, so that its trigger is placed after the step before the lane body
            // moves on: the overtaking trigger of a vehicle, sweeping over one in the next lane.
            Rigidbody& passer = BodyBox("passer", {3, 0.5f, -12}, {1, 1, 1});
            passer.SetUseGravity(false);
            passer.SetConstraints(RigidbodyConstraints::FreezeRotation);
            passer.GetGameObject().AddComponent<Rider>().velocity = {0, 0, 30};
            GameObject& sense = Object("sense", {-3, 0, 0}, &passer.GetTransform());
            Box(sense, {1.5f, 1, 3}, true);
            other = &passer.GetGameObject();
            otherLog = &sense.AddComponent<ContactLog>();
        }
        Rigidbody& lane = BodyBox("lane", {0, 0.5f, 0}, {1.8f, 1.4f, 4.2f}, 1200);
        lane.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
        auto& rider = lane.GetGameObject().AddComponent<Rider>();
        rider.velocity = {0, 0, 20};
        rider.keepFall = false;
        auto& laneLog = lane.GetGameObject().AddComponent<ContactLog>();
        if (what == Meets::Trigger) {
            other = &StaticBox("gate", {0, 0.5f, 9}, {4, 3, 0.5f}, true);
            otherLog = &other->AddComponent<ContactLog>();
        } else if (what == Meets::Crate) {
            Rigidbody& crate = BodyBox("crate", {0, 0.5f, 9}, {1, 1, 1}, 50);
            crate.SetUseGravity(false);
            other = &crate.GetGameObject();
            otherLog = &other->AddComponent<ContactLog>();
        }
        if (kept) StaticBox(kKeeper, {0, 0, 0}, {40, 20, 200}, true);
        for (int step = 0; step < 60; ++step) {
            size_t laneSeen = Told(laneLog), otherSeen = Told(*otherLog);
            Steps(1);
            run.lane.push_back(lane.Position());
            run.other.push_back(other->GetTransform().Position());
            if (Told(laneLog) > laneSeen) run.laneTold.push_back(step);
            if (Told(*otherLog) > otherSeen) run.otherTold.push_back(step);
        }
        return run;
    }
};

Trace RideOnce(Meets what, bool kept) {
    Trace run;
    {
        Scene scene;
        run = scene.Ride(what, kept);
    }
    Registry::Clear();
    return run;
}

void ExpectSame(const std::vector<Vector3>& a, const std::vector<Vector3>& b, const char* what) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].x, b[i].x) << what << " after step " << i;
        EXPECT_EQ(a[i].y, b[i].y) << what << " after step " << i;
        EXPECT_EQ(a[i].z, b[i].z) << what << " after step " << i;
    }
}

TEST(PhysicsCruise, ALaneBodyMovesTouchesAndIsToldAsABulletSteppedOne) {
    struct Case {
        Meets what;
        const char* name;
    };
    for (const Case& c : {Case{Meets::Trigger, "a trigger it drives through"},
                          Case{Meets::Crate, "a crate it runs into"},
                          Case{Meets::PassingTrigger, "a trigger placed over it after a step"}}) {
        SCOPED_TRACE(c.name);
        Trace stepped = RideOnce(c.what, true);
        Trace cruised = RideOnce(c.what, false);

        // It rode on at 20 m/s, and met what it was sent to meet.
        EXPECT_GT(stepped.lane.back().z, 8.0f);
        EXPECT_FALSE(stepped.otherTold.empty());
        ExpectSame(stepped.lane, cruised.lane, "lane body");
        ExpectSame(stepped.other, cruised.other, "other");
        EXPECT_EQ(stepped.laneTold, cruised.laneTold);
        EXPECT_EQ(stepped.otherTold, cruised.otherTold);
    }
}

}  // namespace
}  // namespace lw::test
