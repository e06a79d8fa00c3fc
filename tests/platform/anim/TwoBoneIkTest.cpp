// The two-bone solver on a small arm: the hand reaches what it can, the bones keep their lengths,
// the elbow bends toward its hint, and a zero weight leaves the limb as it was.
#include <gtest/gtest.h>

#include "platform/anim/TwoBoneIk.h"
#include "platform/core/Engine.h"

namespace lw {
namespace {

constexpr float kUpper = 0.30f;    // m
constexpr float kForearm = 0.25f;  // m

class TwoBoneIkTest : public ::testing::Test {
protected:
    // A straight arm along +x from the origin, or with the forearm folded back onto the upper arm.
    void Build(bool folded = false) {
        GameObject& s = world.CreateObject("shoulder");
        GameObject& e = world.CreateObject("elbow", &s.GetTransform());
        GameObject& h = world.CreateObject("hand", &e.GetTransform());
        e.GetTransform().SetLocalPosition({kUpper, 0, 0});
        h.GetTransform().SetLocalPosition({folded ? -kForearm : kForearm, 0, 0});
        shoulder = &s.GetTransform();
        elbow = &e.GetTransform();
        hand = &h.GetTransform();
    }
    void Solve(const Vector3& goal, float weight, const Vector3& hint, float hintWeight = 1) {
        SolveTwoBoneIk(*shoulder, *elbow, *hand, goal, weight, hint, hintWeight);
    }
    void ExpectLengthsKept() const {
        EXPECT_NEAR(Vector3::Distance(shoulder->Position(), elbow->Position()), kUpper, 1e-4f);
        EXPECT_NEAR(Vector3::Distance(elbow->Position(), hand->Position()), kForearm, 1e-4f);
    }
    // How far the elbow stands off the shoulder-to-hand line, toward `side`.
    float ElbowToward(const Vector3& side) const {
        Vector3 s = shoulder->Position(), u = (hand->Position() - s).Normalized(), e = elbow->Position() - s;
        Vector3 off = e - u * Vector3::Dot(e, u);
        return Vector3::Dot(off, side.Normalized());
    }

    World world{1};
    Transform* shoulder = nullptr;
    Transform* elbow = nullptr;
    Transform* hand = nullptr;
};

TEST_F(TwoBoneIkTest, AReachableGoalIsMetWithTheElbowOnItsHintsSide) {
    struct Case {
        Vector3 goal, hint, side;
    };
    const Case cases[] = {
        {{0.30f, 0, 0.20f}, {0.2f, 1, 0}, {0, 1, 0}},       // forward and across, elbow up
        {{0.30f, 0, 0.20f}, {0.2f, -1, 0}, {0, -1, 0}},     // the same goal, elbow down
        {{0.10f, 0.35f, 0}, {0.3f, 0, 1}, {0, 0, 1}},       // up and close, elbow forward
        {{-0.20f, -0.10f, 0.30f}, {0, 0, -1}, {0, 0, -1}},  // behind, elbow back
        {{0.05f, 0.06f, 0.02f}, {1, 0, 0}, {1, 0, 0}},      // near the tightest fold
    };
    for (const Case& c : cases) {
        Build();
        Solve(c.goal, 1, c.hint);
        SCOPED_TRACE(testing::Message() << "goal " << c.goal.x << "," << c.goal.y << "," << c.goal.z);
        EXPECT_LT(Vector3::Distance(hand->Position(), c.goal), 1e-3f);
        ExpectLengthsKept();
        EXPECT_GT(ElbowToward(c.side), 0.01f);
    }
}

TEST_F(TwoBoneIkTest, AnUnreachableGoalStraightensTheArmTowardIt) {
    for (const Vector3& goal : {Vector3{0, 2, 0}, Vector3{-1, 0, 0.5f}, Vector3{3, 0, 0}}) {
        Build();
        Solve(goal, 1, {0, 0, 1});
        Vector3 along = goal.Normalized() * (kUpper + kForearm);
        EXPECT_LT(Vector3::Distance(hand->Position(), along), 2e-3f);
        EXPECT_LT(std::fabs(ElbowToward({0, 0, 1})) + std::fabs(ElbowToward({0, 1, 0})), 0.02f);
        ExpectLengthsKept();
    }
}

TEST_F(TwoBoneIkTest, AZeroWeightLeavesThePoseAlone) {
    Build();
    elbow->SetLocalEulerAngles({0, 40, 0});
    Vector3 e = elbow->Position(), h = hand->Position();
    Quaternion su = shoulder->Rotation(), el = elbow->Rotation();
    Solve({0, 0.4f, 0}, 0, {0, 1, 0});
    EXPECT_EQ(elbow->Position(), e);
    EXPECT_EQ(hand->Position(), h);
    EXPECT_EQ(shoulder->Rotation(), su);
    EXPECT_EQ(elbow->Rotation(), el);
}

TEST_F(TwoBoneIkTest, AHalfWeightStopsHalfwayToTheGoal) {
    Build();
    elbow->SetLocalEulerAngles({0, -60, 0});
    Vector3 start = hand->Position(), goal{0.2f, 0.3f, 0};
    Solve(goal, 0.5f, {0, 1, 0});
    EXPECT_LT(Vector3::Distance(hand->Position(), (start + goal) * 0.5f), 1e-3f);
    ExpectLengthsKept();
}

TEST_F(TwoBoneIkTest, AFoldedArmOnTheGoalLineStillUnfolds) {
    // Hand back at the shoulder and the hint on the goal line: there is no bend plane to read, and
    // the forearm points exactly away from the goal. The arm must still open and reach.
    Build(true);
    Vector3 goal{0.45f, 0, 0};
    Solve(goal, 1, {1, 0, 0});
    EXPECT_LT(Vector3::Distance(hand->Position(), goal), 1e-3f);
    ExpectLengthsKept();
}

TEST(AimBone, AHalfTurnTurnsTheBoneRound) {
    World world{1};
    Transform& bone = world.CreateObject("bone").GetTransform();
    Transform& tip = world.CreateObject("tip", &bone).GetTransform();
    tip.SetLocalPosition({0, 0, 1});
    AimBone(bone, tip.Position(), {0, 0, -2});
    EXPECT_LT(Vector3::Distance(tip.Position(), {0, 0, -1}), 1e-4f);
}

}  // namespace
}  // namespace lw
