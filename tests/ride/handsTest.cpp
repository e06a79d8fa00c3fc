// The rider's hands: the handlebar follows the steering quickly, comes back slowly and stays within
// its lock, and the arms hold its grips in the same frame. A small rig checks the arithmetic with
// chosen frame times; the bikes of every style check their arms reach in the first-person view.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "BikeTable.h"
#include "platform/anim/Animator.h"
#include "ride/hands.h"
#include "support/RideFixture.h"

namespace lw {
namespace {

// Gives 0 for equal rotations. The absolute value makes q and -q, which are the same rotation,
// compare as equal. The gap is 1 - cos(half the angle), so it grows very slowly near zero: a limit
// of 1e-6 still lets about 0.16 degrees through.
float QuaternionGap(const Quaternion& a, const Quaternion& b) { return 1.0f - std::fabs(Quaternion::Dot(a, b)); }

// A handlebar tipped back like a fork, two grips on it, two arms from shoulders behind it, and
// the hands component on an object of its own with the animator.
class HandsRig : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        GameObject& body = world->CreateObject("Body");
        bar = &world->CreateObject("Handlebar", &body.GetTransform());
        bar->GetTransform().SetLocalPosition({0, 1.0f, 0.5f});
        bar->GetTransform().SetLocalEulerAngles({-25, 0, 0});
        handsObj = &world->CreateObject("Hands", &body.GetTransform());
        anim = &handsObj->AddComponent<Animator>();
        h = &handsObj->AddComponent<hands>();
        h->Steeringobj = bar;
        torso = &world->CreateObject("Rider", &body.GetTransform());
        h->Riderbody = {torso};
        for (int i = 0; i < 2; ++i) {
            // Index 0 is the left arm and index 1 the right in each array of the rig, and side
            // carries the matching sign of x.
            float side = i == 0 ? -1.0f : 1.0f;
            grip[i] = &world->CreateObject("Grip", &bar->GetTransform()).GetTransform();
            grip[i]->SetLocalPosition({side * 0.3f, 0, 0});
            hint[i] = &world->CreateObject("Hint", &handsObj->GetTransform()).GetTransform();
            hint[i]->SetLocalPosition({side * 0.6f, 1.0f, 0});
            shoulder[i] = &world->CreateObject("Shoulder", &body.GetTransform()).GetTransform();
            // The straight bar's grip is about 0.68 m from the shoulder, and the forward grip at
            // full lock about 0.77 m. Both are less than the 0.82 m of the two bones, so the arm
            // can reach and still bend. Moving a shoulder or grip must keep this margin.
            shoulder[i]->SetLocalPosition({side * 0.22f, 1.3f, -0.1f});
            elbow[i] = &world->CreateObject("Elbow", shoulder[i]).GetTransform();
            // Both bones run along local z, so each arm starts stretched straight ahead with its
            // hand about 0.38 m from the grip. A hand found on the grip was therefore put there by
            // the component.
            elbow[i]->SetLocalPosition({0, 0, kUpperArm});
            hand[i] = &world->CreateObject("Hand", elbow[i]).GetTransform();
            hand[i]->SetLocalPosition({0, 0, kForearm});
            anim->SetLimb(i == 0 ? AvatarIKGoal::LeftHand : AvatarIKGoal::RightHand, shoulder[i], elbow[i], hand[i]);
        }
        h->leftIkTarget = grip[0];
        h->rightIkTarget = grip[1];
        h->hintLeft = hint[0];
        h->hintRight = hint[1];
        // Taken before the first frame, while the bar is still straight. The expected turns are
        // built on this rotation.
        barStart = bar->GetTransform().LocalRotation();
        // Shown as the first-person view shows it: activated once set up.
        handsObj->SetActive(false);
        // The component was first enabled when it was added, with its fields still empty.
        // Switching the object off and on enables it again with the rider's body and the targets
        // filled in.
        handsObj->SetActive(true);
    }
    static constexpr float kUpperArm = 0.42f, kForearm = 0.40f;  // m
    void Frame(double seconds) { world->Frame(seconds); }
    // Distance left between a hand and its grip, 0 when the hand holds it.
    float Reach(int i) const { return Vector3::Distance(hand[i]->Position(), grip[i]->Position()); }

    GameObject* bar = nullptr;
    GameObject* handsObj = nullptr;
    GameObject* torso = nullptr;
    Animator* anim = nullptr;
    hands* h = nullptr;
    Transform* grip[2]{};
    Transform* hint[2]{};
    Transform* shoulder[2]{};
    Transform* elbow[2]{};
    Transform* hand[2]{};
    Quaternion barStart;
};

// The expected angles fit a move toward input x 30 degrees, input held to -1..1, by 25 x the frame
// time and at most the whole way: 0.02 s covers half, so two frames left give -15, then -22.5.
// Inputs up to 0.05 either way move toward 0 by 2 x the frame time: 0.1 s takes 30 to 24.
TEST_F(HandsRig, TheBarFollowsQuicklyReturnsSlowlyAndStaysWithinItsLock) {
    struct Case {
        const char* what;
        float from, input;  // degrees, steering
        double frame;       // s
        int frames;
        float expected;     // degrees
    };
    const Case cases[] = {
        {"full right, half the way in a 0.02 s frame", 0, 1, 0.02, 1, 15},
        {"full left, two frames", 0, -1, 0.02, 2, -22.5f},
        {"a 0.04 s frame reaches the input at once", 0, 1, 0.04, 1, 30},
        {"a long frame does not overshoot", 0, -1, 0.1, 1, -30},
        {"half steering", 0, 0.5f, 0.04, 3, 15},
        {"just over the dead zone follows quickly", 0, 0.06f, 0.04, 1, 1.8f},
        {"no input returns slowly", 30, 0, 0.1, 1, 24},
        {"0.04 counts as no input", 30, 0.04f, 0.1, 1, 24},
        {"0.05 counts as no input", -30, -0.05f, 0.02, 1, -28.8f},
        {"steering past full is held at the lock", 0, 2, 0.04, 1, 30},
        {"and the other way", 20, -7, 0.1, 4, -30},
        {"not a number counts as no input", 30, std::numeric_limits<float>::quiet_NaN(), 0.1, 1, 24},
    };
    Frame(0.02);  // starts the component
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Writing the angle directly makes each case independent of the one before it.
        h->steerangle = c.from;
        Gamecontrol::Steerinput = c.input;
        for (int i = 0; i < c.frames; ++i) Frame(c.frame);
        EXPECT_NEAR(h->steerangle, c.expected, 1e-3f);
        // Multiplying on the right turns the bar in its own tipped space. Comparing with the start
        // rotation also shows that no error builds up from case to case.
        EXPECT_LT(QuaternionGap(bar->GetTransform().LocalRotation(), barStart * Quaternion::Euler(0, c.expected, 0)), 1e-6f);
    }
}

TEST_F(HandsRig, TheBarTurnsAboutItsOwnTippedAxis) {
    Frame(0.02);
    Vector3 axis = bar->GetTransform().Up(), left = grip[0]->Position(), right = grip[1]->Position();
    Gamecontrol::Steerinput = 1;
    Frame(0.04);
    EXPECT_LT(Vector3::Distance(bar->GetTransform().Up(), axis), 1e-5f);
    // Steering right brings the right grip back toward the rider and the left one forward.
    EXPECT_LT(grip[1]->Position().z, right.z - 0.1f);
    EXPECT_GT(grip[0]->Position().z, left.z + 0.1f);
}

TEST_F(HandsRig, TheHandsHoldTheGripsInTheFrameTheBarTurns) {
    Gamecontrol::Steerinput = -1;
    for (double frame : {0.02, 0.04, 0.04}) {
        // The first frame turns the bar 15 degrees and moves each grip about 0.08 m. Arms solved
        // before the bar turned would miss by that much, far over the 1 mm limit.
        Frame(frame);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i == 0 ? "left" : "right");
            EXPECT_LT(Reach(i), 1e-3f);
            EXPECT_LT(QuaternionGap(hand[i]->Rotation(), grip[i]->Rotation()), 1e-5f);
            // The arm may only rotate at its joints; stretching a bone to reach the grip would
            // fail here.
            EXPECT_NEAR(Vector3::Distance(shoulder[i]->Position(), elbow[i]->Position()), kUpperArm, 1e-4f);
            EXPECT_NEAR(Vector3::Distance(elbow[i]->Position(), hand[i]->Position()), kForearm, 1e-4f);
            // Each elbow bends out toward its own hint.
            float side = i == 0 ? -1.0f : 1.0f;
            Vector3 mid = (shoulder[i]->Position() + hand[i]->Position()) * 0.5f;
            EXPECT_GT((elbow[i]->Position().x - mid.x) * side, 0.02f);
        }
    }
    EXPECT_NEAR(h->steerangle, -30, 1e-3f);
}

TEST_F(HandsRig, ZeroWeightLeavesThatArmAlone) {
    h->ikWeightRight1 = 0;
    Vector3 right = hand[1]->Position();
    Gamecontrol::Steerinput = 1;
    Frame(0.04);
    // Exact equality holds because the shoulder hangs from the body, not the bar, so an arm left
    // alone does not move at all.
    EXPECT_EQ(hand[1]->Position(), right);
    EXPECT_GT(Reach(1), 0.05f);
    EXPECT_LT(Reach(0), 1e-3f);
}

TEST_F(HandsRig, TargetsGoBackToTheirStartAndTheHandsCloseEveryFrame) {
    Vector3 start = grip[1]->LocalPosition();
    Frame(0.02);
    grip[1]->SetLocalPosition({0.5f, 0.2f, 0});
    grip[0]->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    anim->SetBool("rightOpen", true);
    anim->SetBool("leftOpen", true);
    // The grip was moved about 0.28 m. It must be put back before the arms are solved, or the hand
    // would end this same frame at the moved place.
    Frame(0.02);
    EXPECT_EQ(grip[1]->LocalPosition(), start);
    EXPECT_EQ(grip[0]->LocalRotation(), Quaternion{});
    EXPECT_FALSE(anim->GetBool("rightOpen"));
    EXPECT_FALSE(anim->GetBool("leftOpen"));
    EXPECT_LT(Reach(1), 1e-3f);
}

TEST_F(HandsRig, WhileHiddenTheAngleIsKeptAndTheRiderShown) {
    Gamecontrol::Steerinput = 1;
    Frame(0.04);
    EXPECT_FALSE(torso->ActiveSelf());
    handsObj->SetActive(false);
    EXPECT_TRUE(torso->ActiveSelf());
    Gamecontrol::Steerinput = 0;
    for (int i = 0; i < 20; ++i) Frame(0.1);
    // Had the return kept running, 20 frames of 0.1 s would have left 30 x 0.8^20, about 0.35
    // degrees.
    EXPECT_EQ(h->steerangle, 30);
    handsObj->SetActive(true);
    EXPECT_FALSE(torso->ActiveSelf());
    Frame(0.1);
    EXPECT_NEAR(h->steerangle, 24, 1e-3f);
}

TEST_F(HandsRig, ABodyNamedAfterTheComponentWasEnabledIsHiddenAtTheStart) {
    // A set-up that fills the fields of an active object: its OnEnable saw no body yet.
    GameObject& other = world->CreateObject("Otherhands");
    other.AddComponent<Animator>();
    GameObject& body = world->CreateObject("Otherrider");
    // Only the body list is filled, so the first frame also has to run with no bar, grips or hints
    // assigned.
    other.AddComponent<hands>().Riderbody = {&body};
    Frame(0.02);
    EXPECT_FALSE(body.ActiveSelf());
}

// Every style of bike, ridden into the first-person view and steered to full lock both ways.
class HandsOnEveryBike : public test::RideFixture {};

TEST_F(HandsOnEveryBike, TheArmsReachBothGripsAtFullLock) {
    for (const char* style : {"sport", "naked", "cruiser", "supermoto", "touring"}) {
        SCOPED_TRACE(style);
        int index = -1;
        for (const content::BikeSpec& b : content::Bikes())
            if (b.style == style) {
                // Bike numbers count from 1 and the garage index from 0. The first bike of the
                // style stands for all of it, and a style without a bike leaves -1 for the
                // assertion below.
                index = b.number - 1;
                break;
            }
        ASSERT_GE(index, 0);
        ResetSharedState();  // each ride starts as from the garage
        Upgradepage::Bikeindexvalue = index;
        StartRide();
        Release();
        Transform& carbody = bike->Carbody->GetTransform();
        Transform* rider = carbody.Find("Rider");
        ASSERT_NE(rider, nullptr);
        // Two view changes lead from the starting view to the first-person one; the third, at the
        // end of the loop, leaves it and brings the rider back.
        Camfollow::Obj->Checkcamveiew();
        Camfollow::Obj->Checkcamveiew();
        Step();
        hands* h = bike->Handsobj->GetComponent<hands>();
        ASSERT_NE(h, nullptr);
        EXPECT_FALSE(rider->GetGameObject().ActiveSelf());
        struct Arm {
            Transform* grip;
            const char* bone;
        };
        // The bones are looked up by path from the bike's body, so renaming or moving one in a
        // model stops the test at the null check.
        const Arm arms[] = {{h->leftIkTarget, "Leftupperarm/Leftforearm/Lefthand"},
                            {h->rightIkTarget, "Rightupperarm/Rightforearm/Righthand"}};
        for (const char* button : {"Leftmove", "Rightmove"}) {
            Control(button).Press();
            // From the centre the steering needs 20 steps of 0.05 to reach full, which leaves 10
            // for the bar to catch up. The right button is pressed with no step after the left
            // one's release, so that turn starts from the left lock.
            Step(30);
            EXPECT_NEAR(std::fabs(h->steerangle), 30, 0.5f) << button;
            for (const Arm& arm : arms) {
                Transform* hand = carbody.Find(arm.bone);
                ASSERT_NE(hand, nullptr) << arm.bone;
                EXPECT_LT(Vector3::Distance(hand->Position(), arm.grip->Position()), 2e-3f) << button << " " << arm.bone;
            }
            Control(button).Release();
        }
        Camfollow::Obj->Checkcamveiew();
        Step();
        EXPECT_TRUE(rider->GetGameObject().ActiveSelf());
    }
}

}  // namespace
}  // namespace lw
