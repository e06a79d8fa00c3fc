/*
 * Keeps triggers and booleans in small lists searched by name, and bends limbs in a pass after
 * LateUpdate. Setting a limb or turning the pass on enlists the animator with the system. Each
 * frame the system first lets the behaviours on the same object set goals and hints in
 * OnAnimatorIK, then solves the limbs from them. Goals, hints and weights persist until
 * overwritten, so a handler that sets nothing leaves the last ones in force.
 */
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
    // Bounds the history: the 257th entry drops the oldest 128 and leaves 129. TriggerCount
    // therefore counts only the firings still kept.
    if (history_.size() > 256) history_.erase(history_.begin(), history_.begin() + 128);
    // A name is pending at most once, so two firings before a consume give a single true.
    if (std::find(pendingTriggers_.begin(), pendingTriggers_.end(), name) == pendingTriggers_.end())
        pendingTriggers_.emplace_back(name);
}

// Withdraws the pending trigger only; its firing stays in the history.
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
    // A boolean that was never set reads as false.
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
    SetIkPass(true);
}

void Animator::SetIkPass(bool on) {
    ikPass_ = on;
    // Turning the pass off leaves the entry listed; AfterLateUpdate checks the flag each frame
    // instead.
    if (on) GetWorld().Module<AnimationSystem>().Enlist(*this);
}

void Animator::SolveIk() {
    for (int side = 0; side < 2; ++side) {
        IkGoal& g = goals_[side];
        if (!g.upper || !g.lower || !g.end) continue;
        const IkHint& hint = hints_[side];
        SolveTwoBoneIk(*g.upper, *g.lower, *g.end, g.position, g.positionWeight, hint.position, hint.weight);
        // Comes after the position solve, because turning the upper and lower bones carries the
        // hand round with them and would spoil a rotation set earlier.
        if (g.rotationWeight > 0)
            g.end->SetRotation(Quaternion::Slerp(g.end->Rotation(), g.rotation, g.rotationWeight));
    }
}

void AnimationSystem::Enlist(Animator& animator) {
    for (const Listed& l : listed_)
        if (l.animator == &animator) return;
    const uint64_t order = animator.GetGameObject().CreationOrder();
    // Inserts after entries of equal order, so animators on the same object keep the order they
    // enlisted in.
    auto at = std::upper_bound(listed_.begin(), listed_.end(), order,
                               [](uint64_t o, const Listed& l) { return o < l.order; });
    listed_.insert(at, {order, &animator});
}

void AnimationSystem::OnComponentDestroyed(Component& component) {
    // Left as a gap while a pass may be walking the list; closed by the next pass.
    for (Listed& l : listed_)
        if (static_cast<Component*>(l.animator) == &component) l.animator = nullptr;
}

void AnimationSystem::AfterLateUpdate(double) {
    // Index by index: a handler may enlist another animator, which goes in its place in the order.
    for (size_t i = 0; i < listed_.size(); ++i) {
        // Copied out of the list, since a handler that enlists another animator can move the
        // entries in memory.
        Animator* anim = listed_[i].animator;
        if (!anim) continue;
        GameObject& o = anim->GetGameObject();
        // The pass is the object's first animator's, as a walk of the scene would find it.
        if (o.Destroyed() || !o.ActiveInHierarchy() || o.GetComponent<Animator>() != anim) continue;
        if (!anim->IsActiveAndEnabled() || !anim->IkPass()) continue;
        for (const auto& c : o.Components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->IsActiveAndEnabled() && b->Started())
                b->OnAnimatorIK(0);
        anim->SolveIk();
    }
    // Gaps are closed only after the walk, so that erasing cannot shift entries under the index.
    std::erase_if(listed_, [](const Listed& l) { return !l.animator; });
}

}  // namespace lw
