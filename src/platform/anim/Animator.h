#pragma once
// Named triggers and booleans, recorded so that tests and the renderer can see what fired, and
// an inverse-kinematics pass that bends two-bone limbs (arms) toward goals and hints.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace lw {

enum class AvatarIKGoal { LeftHand = 0, RightHand = 1 };
enum class AvatarIKHint { LeftElbow = 0, RightElbow = 1 };

class Animator : public Component {
public:
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    // True once for a trigger fired since it was last consumed.
    bool ConsumeTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    // Every trigger fired, oldest first, with the game time it fired at (s).
    struct Fired {
        std::string name;
        double time;
    };
    const std::vector<Fired>& History() const { return history_; }
    int TriggerCount(std::string_view name) const;

    // ---- Inverse kinematics, valid inside OnAnimatorIK ----
    // The bones of a limb: the upper bone (shoulder), the lower bone (elbow) and the end (hand).
    void SetLimb(AvatarIKGoal goal, Transform* upper, Transform* lower, Transform* end);
    bool IkPass() const { return ikPass_; }
    void SetIkPass(bool on);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight) { Goal(goal).positionWeight = Clamp01(weight); }
    void SetIKRotationWeight(AvatarIKGoal goal, float weight) { Goal(goal).rotationWeight = Clamp01(weight); }
    void SetIKPosition(AvatarIKGoal goal, const Vector3& p) { Goal(goal).position = p; }
    void SetIKRotation(AvatarIKGoal goal, const Quaternion& q) { Goal(goal).rotation = q; }
    void SetIKHintPositionWeight(AvatarIKHint hint, float weight) { Hint(hint).weight = Clamp01(weight); }
    void SetIKHintPosition(AvatarIKHint hint, const Vector3& p) { Hint(hint).position = p; }
    Vector3 GetIKPosition(AvatarIKGoal goal) const { return goals_[static_cast<int>(goal)].position; }

    // Bends the limbs toward their goals; the animation module calls it after OnAnimatorIK.
    void SolveIk();

private:
    struct IkGoal {
        float positionWeight = 0, rotationWeight = 0;
        Vector3 position;
        Quaternion rotation;
        Transform* upper = nullptr;
        Transform* lower = nullptr;
        Transform* end = nullptr;
    };
    struct IkHint {
        float weight = 0;
        Vector3 position;
    };
    IkGoal& Goal(AvatarIKGoal g) { return goals_[static_cast<int>(g)]; }
    IkHint& Hint(AvatarIKHint h) { return hints_[static_cast<int>(h)]; }

    std::vector<std::pair<std::string, bool>> bools_;
    std::vector<std::string> pendingTriggers_;
    std::vector<Fired> history_;
    IkGoal goals_[2];
    IkHint hints_[2];
    bool ikPass_ = false;
};

// Runs the inverse-kinematics pass of every active animator after LateUpdate. Only animators
// that asked for the pass are looked at: a busy ride holds hundreds of objects and a few limbs.
class AnimationSystem : public EngineModule {
public:
    explicit AnimationSystem(World& world) : world_(world) {}
    void AfterLateUpdate(double deltaSeconds) override;
    void OnComponentDestroyed(Component& component) override;
    // An animator that has an IK pass (or may have one again) is listed once, for good.
    void Enlist(Animator& animator);

private:
    World& world_;
    struct Listed {
        uint64_t order;      // its object's creation order, as a walk of the scene meets them
        Animator* animator;  // null once destroyed, until the next pass closes the gap
    };
    std::vector<Listed> listed_;  // by order
};

}  // namespace lw
