// How a crash and a knock are drawn: the bike down on its side and sliding to a stop with
// sparks, the rider thrown clear and lying still, the flash, the stand-up on a resume, the
// knock's rocking, and that none of it reaches the ride.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/ui/Widget.h"
#include "ride/Bikecrash.h"
#include "support/RideFixture.h"
#include "traffic/MovingAICar.h"

namespace lw {
namespace {

// Every transform under the bike's root, with its local placement and whether it is on.
struct Placement {
    std::string name;
    Vector3 position, scale;
    Quaternion rotation;
    bool active;
};
void Gather(const Transform& t, std::vector<Placement>& out) {
    out.push_back({t.GetGameObject().Name(), t.LocalPosition(), t.LocalScale(), t.LocalRotation(),
                   t.GetGameObject().ActiveSelf()});
    for (const Transform* c : t.Children()) Gather(*c, out);
}

float TiltDegrees(const Transform& t) {  // from upright
    return std::acos(std::clamp(Vector3::Dot(t.Up(), Vector3::Up()), -1.0f, 1.0f)) * kRadToDeg;
}

class BikecrashTest : public test::RideFixture {
protected:
    void SetUp() override {
        RideFixture::SetUp();
        StartQuietRide();
        Release();
        crash = bike->Crashpose;
        ASSERT_NE(crash, nullptr);
        chassis = &bike->Chasisobj->GetTransform();
        carbody = &bike->Carbody->GetTransform();
        rider = carbody->Find("Rider");
        ASSERT_NE(rider, nullptr);
    }
    // A vehicle just ahead in the bike's lane: at 40 m/s the bike rides into it within a second.
    void RideIntoAVehicle() {
        ASSERT_NE(Instantiate(Resources::Vehicle(3), {BikePosition().x + 0.6f, 0, BikePosition().z + 12}), nullptr);
        for (int i = 0; i < 100 && !Gamecontrol::Gamestopnow; ++i) Step();
        ASSERT_TRUE(Gamecontrol::Gamestopnow);
        ASSERT_TRUE(crash->Fallen());
    }
    // A knock on the bike's left, from something well away so that only this contact counts.
    // A vehicle's contact, told to the bike at once: the pose it falls from is the one it rode in.
    void Crash() {
        GameObject* car = Instantiate(Resources::Vehicle(3), {BikePosition().x + 1, 0, BikePosition().z + 500});
        ASSERT_NE(car, nullptr);
        Collision c;
        auto* driver = car->GetTransform().GetChild(0)->GetGameObject().GetComponent<MovingAICar>();
        ASSERT_TRUE(driver && driver->Bodyobj);
        c.collider = driver->Bodyobj->GetComponent<Collider>();
        ASSERT_NE(c.collider, nullptr);
        bike->OnCollisionEnter(c);
        ASSERT_TRUE(crash->Fallen());
    }
    void Knock() {
        GameObject& post = world->CreateObject("Post");
        post.GetTransform().SetPosition(BikePosition() + Vector3{-1, 0, 500});
        Collision c;
        c.collider = &post.AddComponent<BoxCollider>();
        bike->OnCollisionEnter(c);
    }
    int SparksShown() const {
        return static_cast<int>(std::count_if(crash->Sparks.begin(), crash->Sparks.end(),
                                              [](MeshRenderer* s) { return s->GetGameObject().ActiveSelf(); }));
    }

    Bikecrash* crash = nullptr;
    Transform* chassis = nullptr;
    Transform* carbody = nullptr;
    Transform* rider = nullptr;
};

TEST_F(BikecrashTest, TheBikeGoesDownOnItsSideSlidesToAStopAndTheRiderIsThrownClear) {
    const Vector3 rodeAt = chassis->Position();
    const Vector3 satAt = rider->Position();
    std::vector<BoxCollider*> boxes;
    bike->GetGameObject().GetComponents(boxes);
    std::vector<Vector3> colliders;
    for (BoxCollider* c : boxes) colliders.push_back(c->Center());
    RideIntoAVehicle();
    const Vector3 stoppedAt = BikePosition();
    Image* flash = UIcontrol::Obj->Crashflash;
    ASSERT_NE(flash, nullptr);

    struct Sample {
        float t, tilt, slid, riderAhead, riderAway, riderHeight, flash;
        int sparks;
    };
    std::vector<Sample> samples;
    for (int step = 1; step <= 100; ++step) {  // two seconds
        Step();
        const Vector3 b = chassis->Position(), r = rider->TransformPoint(crash->Ridermiddle);
        const float riderHeight = r.y;
        samples.push_back({step * 0.02f, TiltDegrees(*chassis), b.z - rodeAt.z, rider->Position().z - b.z,
                           Vector3::Distance(rider->Position(), b), riderHeight,
                           flash->GetGameObject().ActiveSelf() ? flash->color.a : 0.0f, SparksShown()});
        // The ride itself stands where it stopped, body and colliders and all.
        ASSERT_EQ(BikePosition(), stoppedAt);
    }
    auto at = [&](float t) { return samples[static_cast<size_t>(std::lround(t / 0.02f)) - 1]; };

    // Down onto its side within a few tenths, and lying there.
    EXPECT_LT(at(0.1f).tilt, 30);
    EXPECT_GT(at(0.5f).tilt, 80);
    EXPECT_LT(at(0.5f).tilt, 90);
    EXPECT_GT(at(2.0f).tilt, 80);
    // Sliding on along the road, ever slower, to a stop.
    for (size_t i = 1; i < samples.size(); ++i) EXPECT_GE(samples[i].slid, samples[i - 1].slid - 1e-4f) << samples[i].t;
    EXPECT_GT(at(0.4f).slid - at(0.2f).slid, at(1.4f).slid - at(1.2f).slid);
    EXPECT_GT(at(1.6f).slid, 2.0f);
    EXPECT_NEAR(at(2.0f).slid, at(1.6f).slid, 1e-4f);
    // The rider over the bars, ahead of the bike and well clear of it, and at the end lying still
    // on the road.
    EXPECT_GT(at(0.3f).riderHeight, at(0.02f).riderHeight);
    EXPECT_GT(at(1.0f).riderAhead, 1.5f);
    EXPECT_GT(at(2.0f).riderAway, 2.5f);
    EXPECT_LT(at(2.0f).riderHeight, 0.5f);
    EXPECT_NEAR(at(1.8f).riderAhead, at(2.0f).riderAhead, 1e-4f);
    EXPECT_GT(Vector3::Distance(rider->Position(), satAt), 4.0f);
    // Sparks only while the bike scrapes along fast, never before it touches nor once it stops.
    int sliding = 0;
    for (const Sample& s : samples) {
        if (s.t < Bikecrash::kFallSeconds * 0.85f || s.t > Bikecrash::kSlideSeconds) EXPECT_EQ(s.sparks, 0) << s.t;
        if (s.t > 0.4f && s.t < 1.0f) sliding += s.sparks;
    }
    EXPECT_GT(sliding, 30 * 5);
    // A flash at the blow, gone within a third of a second.
    EXPECT_GT(at(0.02f).flash, 0.6f);
    EXPECT_GT(at(0.02f).flash, at(0.16f).flash);
    EXPECT_GT(at(0.16f).flash, 0.0f);
    EXPECT_FALSE(flash->GetGameObject().ActiveSelf());
    EXPECT_EQ(at(0.4f).flash, 0.0f);

    ASSERT_EQ(boxes.size(), colliders.size());
    for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxes[i]->Center(), colliders[i]);
}

TEST_F(BikecrashTest, AResumeStandsBikeAndRiderUpExactlyAsTheyRode) {
    struct Case {
        const char* name;
        bool revival;  // the revival itself (a race's, or the countdown's end) rather than the resume button
    };
    bool first = true;
    for (Case c : {Case{"resume button", false}, Case{"revival", true}}) {
        SCOPED_TRACE(c.name);
        if (!first) {  // a fresh ride each
            TearDown();
            SetUp();
        }
        first = false;
        // Leaning and turned into a right-hand move, wheels turned some way.
        Control("Rightmove").Press();
        Step(12);
        std::vector<Placement> before;
        for (const Transform* c : bike->GetTransform().Children()) Gather(*c, before);
        Crash();
        Step(110);  // lying on the road, the resume offer up
        std::vector<Placement> lying;
        for (const Transform* c : bike->GetTransform().Children()) Gather(*c, lying);
        ASSERT_EQ(lying.size(), before.size());
        ASSERT_NE(lying[0].position, before[0].position) << "nothing was drawn down";

        if (c.revival) bike->Resumegamenow();
        else Control("Resumegamenow").Click();
        EXPECT_FALSE(crash->Fallen());
        std::vector<Placement> after;
        for (const Transform* c : bike->GetTransform().Children()) Gather(*c, after);
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i) {
            SCOPED_TRACE(before[i].name);
            EXPECT_EQ(after[i].position, before[i].position);
            EXPECT_EQ(after[i].scale, before[i].scale);
            // The revival sets the chassis straight and raises the shield itself, after standing
            // the bike up.
            if (c.revival && before[i].name == "Chasis")
                EXPECT_LT(Quaternion::Angle(chassis->Rotation(), Quaternion{}), 0.01f);
            else EXPECT_EQ(after[i].rotation, before[i].rotation);
            if (c.revival && before[i].name == "Shield") EXPECT_TRUE(after[i].active);
            else EXPECT_EQ(after[i].active, before[i].active);
        }
        EXPECT_FALSE(UIcontrol::Obj->Crashflash->GetGameObject().ActiveSelf());
    }
}

TEST_F(BikecrashTest, AKnockRocksTheDrawnBikeAndScrapesWhileTheRideNeverFeelsIt) {
    struct Run {
        std::vector<Quaternion> roll;  // the drawn body's, after each frame
        std::vector<Vector3> lean;     // what the controller took the body's angles to be
        Vector3 at;
        bool scraped = false;
    };
    constexpr int kKnockStep = 20;
    auto ride = [&](bool knock) {
        Run r;
        for (int step = 0; step < 60; ++step) {
            Gamecontrol::Rightlean = step < 15;  // leaning into a move and back: the body's roll moves
            if (knock && step == kKnockStep) {
                Knock();
                const AudioSource* scrape = crash->Scrapesound;
                r.scraped = scrape && scrape->IsPlaying() && scrape->Clip() && scrape->Clip()->name == "Scrape";
            }
            Step();
            r.roll.push_back(carbody->LocalRotation());
            r.lean.push_back(bike->carbodyeuler);
        }
        r.at = BikePosition();
        return r;
    };
    const Run quiet = ride(false);
    TearDown();
    SetUp();
    const Run knocked = ride(true);
    EXPECT_TRUE(knocked.scraped);

    // Rocking this way and that, dying away within a third of a second.
    const int wobbleSteps = static_cast<int>(std::ceil(Bikecrash::kWobbleSeconds / World::kFixedStep));
    float early = 0, late = 0;
    int swings = 0;
    float last = 0;
    for (int i = kKnockStep; i < kKnockStep + wobbleSteps; ++i) {
        const Quaternion off = knocked.roll[static_cast<size_t>(i)] * quiet.roll[static_cast<size_t>(i)].Inverse();
        const float degrees = 2 * std::asin(std::clamp(off.z, -1.0f, 1.0f)) * kRadToDeg * (off.w < 0 ? -1.0f : 1.0f);
        (i < kKnockStep + wobbleSteps / 2 ? early : late) = std::max(i < kKnockStep + wobbleSteps / 2 ? early : late,
                                                                     std::fabs(degrees));
        if (degrees * last < 0) ++swings;
        if (std::fabs(degrees) > 0.05f) last = degrees;
    }
    EXPECT_GT(early, 3.0f);
    EXPECT_LT(late, early / 2);
    EXPECT_GE(swings, 2);
    // Then the riding pose to the bit, and the ride never knew: the controller read the same
    // body angles at every step, and the bike stands where it would have.
    for (size_t i = static_cast<size_t>(kKnockStep + wobbleSteps); i < quiet.roll.size(); ++i)
        EXPECT_EQ(knocked.roll[i], quiet.roll[i]) << i;
    for (size_t i = 0; i < quiet.lean.size(); ++i) EXPECT_EQ(knocked.lean[i], quiet.lean[i]) << i;
    EXPECT_EQ(knocked.at, quiet.at);
}

}  // namespace
}  // namespace lw
