#include "platform/anim/Animator.h"

#include <algorithm>

#include "platform/anim/TwoBoneIk.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace lw {

void Animator::SetTrigger(std::string_view name) {
    // Make sure the module runs the IK pass for this world.
    GetWorld().Module<AnimationSystem>();
    history_.push_back({std::string(name), GetWorld().Now()});
    if (history_.size() > 256) history_.erase(history_.begin(), history_.begin() + 128);
    if (std::find(pendingTriggers_.begin(), pendingTriggers_.end(), name) == pendingTriggers_.end())
        pendingTriggers_.emplace_back(name);
}

void Animator::ResetTrigger(std::string_view name) {
    auto it = std::find(pendingTriggers_.begin(), pendingTriggers_.end(), name);
    if (it != pendingTriggers_.end()) pendingTriggers_.erase(it);
}

bool Animator::ConsumeTrigger(std::string_view name) {
    auto it = std::find(pendingTriggers_.begin(), pendingTriggers_.end(), name);
    if (it == pendingTriggers_.end()) return false;
    pendingTriggers_.erase(it);
    return true;
}

void Animator::SetBool(std::string_view name, bool value) {
    for (auto& b : bools_)
        if (b.first == name) {
            b.second = value;
            return;
        }
    bools_.emplace_back(std::string(name), value);
}

bool Animator::GetBool(std::string_view name) const {
    for (const auto& b : bools_)
        if (b.first == name) return b.second;
    return false;
}

int Animator::TriggerCount(std::string_view name) const {
    return static_cast<int>(std::count_if(history_.begin(), history_.end(), [&](const Fired& f) { return f.name == name; }));
}

void Animator::SetLimb(AvatarIKGoal goal, Transform* upper, Transform* lower, Transform* end) {
    IkGoal& g = Goal(goal);
    g.upper = upper;
    g.lower = lower;
    g.end = end;
    ikPass_ = true;
    GetWorld().Module<AnimationSystem>();
}

void Animator::SolveIk() {
    for (int side = 0; side < 2; ++side) {
        IkGoal& g = goals_[side];
        if (!g.upper || !g.lower || !g.end) continue;
        const IkHint& hint = hints_[side];
        SolveTwoBoneIk(*g.upper, *g.lower, *g.end, g.position, g.positionWeight, hint.position, hint.weight);
        if (g.rotationWeight > 0)
            g.end->SetRotation(Quaternion::Slerp(g.end->Rotation(), g.rotation, g.rotationWeight));
    }
}

void AnimationSystem::AfterLateUpdate(double) {
    for (const auto& o : world_.Objects()) {
        if (!o->ActiveInHierarchy()) continue;
        Animator* anim = o->GetComponent<Animator>();
        if (!anim || !anim->IsActiveAndEnabled() || !anim->IkPass()) continue;
        for (const auto& c : o->Components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->IsActiveAndEnabled() && b->Started())
                b->OnAnimatorIK(0);
        anim->SolveIk();
    }
}

}  // namespace lw
