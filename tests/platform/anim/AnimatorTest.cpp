// The animator: recorded triggers, and two-bone arms bent toward their goals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Writes its object's name into a shared list at each IK pass.
class IkWitness : public Behaviour {
public:
    std::vector<std::string>* seen = nullptr;
    void OnAnimatorIK(int) override { seen->push_back(GetGameObject().Name()); }
};

// Only animators with a pass are visited, but in the order a walk of the scene meets them: by
// their objects' creation, whatever order they asked in, and never one switched off, inactive,
// destroyed or standing second on its object behind an animator without a pass.
TEST(Animator, IkPassesRunInCreationOrderForTheAnimatorsThatAskedOnly) {
    World world{1};
    std::vector<std::string> seen;
    auto rider = [&](const char* name) -> Animator& {
        GameObject& o = world.CreateObject(name);
        Animator& a = o.AddComponent<Animator>();
        o.AddComponent<IkWitness>().seen = &seen;
        return a;
    };
    Animator& a = rider("a");
    Animator& b = rider("b");
    Animator& c = rider("c");
    Animator& d = rider("d");
    Animator& second = d.GetGameObject().AddComponent<Animator>();
    Animator& e = rider("e");
    c.SetIkPass(true);
    a.SetIkPass(true);
    second.SetIkPass(true);  // d's first animator has none: the pass is the first animator's
    e.SetIkPass(true);
    b.SetIkPass(false);
    world.RunFrames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "c", "e"}));

    seen.clear();
    a.SetIkPass(false);
    e.GetGameObject().SetActive(false);
    world.Destroy(c.GetGameObject());
    b.SetIkPass(true);
    b.SetIkPass(true);  // asked twice, visited once
    world.RunFrames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"b"}));

    seen.clear();
    a.SetIkPass(true);
    e.GetGameObject().SetActive(true);
    world.RunFrames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "e"}));
}

}  // namespace
}  // namespace lw
