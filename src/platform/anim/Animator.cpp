#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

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

namespace {
// Turns `bone` so that the direction from it to `from` points toward `to`.
void Aim(Transform& bone, const Vector3& from, const Vector3& to) {
    Vector3 origin = bone.Position();
    Vector3 a = (from - origin).Normalized(), b = (to - origin).Normalized();
    if (a.SqrMagnitude() < 1e-12f || b.SqrMagnitude() < 1e-12f) return;
    float d = Clamp(Vector3::Dot(a, b), -1.0f, 1.0f);
    Vector3 axis = Vector3::Cross(a, b);
    if (axis.SqrMagnitude() < 1e-12f) return;
    Quaternion turn = Quaternion::AngleAxis(std::acos(d) * kRadToDeg, axis);
    bone.SetRotation(turn * bone.Rotation());
}
}  // namespace

void Animator::SolveIk() {
    for (int side = 0; side < 2; ++side) {
        IkGoal& g = goals_[side];
        if (!g.upper || !g.lower || !g.end) continue;
        if (g.positionWeight > 0) {
            Vector3 s = g.upper->Position(), e = g.lower->Position(), h = g.end->Position();
            float l1 = (e - s).Magnitude(), l2 = (h - e).Magnitude();
            Vector3 target = Vector3::Lerp(h, g.position, g.positionWeight);
            Vector3 toTarget = target - s;
            float d = Clamp(toTarget.Magnitude(), 1e-4f, std::max(1e-4f, l1 + l2 - 1e-4f));
            Vector3 u = toTarget.Normalized();
            if (u.SqrMagnitude() < 1e-12f) u = (h - s).Normalized();
            // The elbow bends in the plane toward the hint, or keeps its current bend.
            const IkHint& hint = hints_[side];
            Vector3 bendToward = Vector3::Lerp(e, hint.position, hint.weight) - s;
            Vector3 v = bendToward - u * Vector3::Dot(bendToward, u);
            if (v.SqrMagnitude() < 1e-10f) v = Vector3::Cross(u, Vector3::Right());
            v = v.Normalized();
            float a = (l1 * l1 - l2 * l2 + d * d) / (2.0f * d);
            float hgt = std::sqrt(std::max(0.0f, l1 * l1 - a * a));
            Vector3 elbow = s + u * a + v * hgt;
            Aim(*g.upper, e, elbow);
            Aim(*g.lower, g.end->Position(), s + u * d);
        }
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
