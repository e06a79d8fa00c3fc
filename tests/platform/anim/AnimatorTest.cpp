// The animator: recorded triggers, and two-bone arms bent toward their goals.
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"

namespace lw {
namespace {

class Grip : public Behaviour {
public:
    Vector3 goal, hint;
    void OnAnimatorIK(int) override {
        Animator* a = GetGameObject().GetComponent<Animator>();
        a->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
        a->SetIKPosition(AvatarIKGoal::RightHand, goal);
        a->SetIKHintPositionWeight(AvatarIKHint::RightElbow, 1);
        a->SetIKHintPosition(AvatarIKHint::RightElbow, hint);
    }
};

TEST(Animator, TriggersAreRecordedAndArmsReachTheirGoals) {
    World world{1};
    GameObject& rider = world.CreateObject("rider");
    Animator& anim = rider.AddComponent<Animator>();
    anim.SetTrigger("Jump");
    anim.SetTrigger("Jump");
    anim.SetBool("rightOpen", false);
    EXPECT_EQ(anim.TriggerCount("Jump"), 2);
    EXPECT_FALSE(anim.GetBool("rightOpen"));
    EXPECT_TRUE(anim.ConsumeTrigger("Jump"));
    EXPECT_FALSE(anim.ConsumeTrigger("Jump"));  // pending once, however often fired

    // An arm of 0.3 m + 0.3 m along x from the shoulder.
    GameObject& shoulder = world.CreateObject("shoulder", &rider.GetTransform());
    GameObject& elbow = world.CreateObject("elbow", &shoulder.GetTransform());
    GameObject& hand = world.CreateObject("hand", &elbow.GetTransform());
    elbow.GetTransform().SetLocalPosition({0.3f, 0, 0});
    hand.GetTransform().SetLocalPosition({0.3f, 0, 0});
    anim.SetLimb(AvatarIKGoal::RightHand, &shoulder.GetTransform(), &elbow.GetTransform(), &hand.GetTransform());
    Grip& grip = rider.AddComponent<Grip>();
    grip.goal = {0.3f, 0, 0.3f};
    grip.hint = {0.3f, 1, 0};  // elbow up
    world.RunFrames(2);
    EXPECT_LT(Vector3::Distance(hand.GetTransform().Position(), grip.goal), 1e-3f);
    EXPECT_GT(elbow.GetTransform().Position().y, 0.1f);
    // The bones keep their lengths.
    EXPECT_NEAR(Vector3::Distance(shoulder.GetTransform().Position(), elbow.GetTransform().Position()), 0.3f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(elbow.GetTransform().Position(), hand.GetTransform().Position()), 0.3f, 1e-4f);
}

}  // namespace
}  // namespace lw
