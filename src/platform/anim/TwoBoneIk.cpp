#include "platform/anim/TwoBoneIk.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"

namespace lw {

namespace {

constexpr float kTiny = 1e-6f;     // m: below it a length or offset counts as none
constexpr float kSlack = 1e-4f;    // m: keeps the law of cosines away from its singular ends

// Any unit direction across `u`.
Vector3 Across(const Vector3& u) {
    Vector3 v = Vector3::Cross(u, Vector3::Up());
    if (v.SqrMagnitude() < 1e-8f) v = Vector3::Cross(u, Vector3::Right());
    return v.Normalized();
}

// The part of `v` across `u` (a unit vector), normalised; zero when `v` runs along `u`.
Vector3 AcrossPart(const Vector3& v, const Vector3& u) {
    Vector3 p = v - u * Vector3::Dot(v, u);
    return p.SqrMagnitude() < 1e-10f ? Vector3{} : p.Normalized();
}

}  // namespace

void AimBone(Transform& bone, const Vector3& from, const Vector3& to) {
    Vector3 origin = bone.Position();
    Vector3 a = (from - origin).Normalized(), b = (to - origin).Normalized();
    if (a.SqrMagnitude() < 0.5f || b.SqrMagnitude() < 0.5f) return;
    float d = Clamp(Vector3::Dot(a, b), -1.0f, 1.0f);
    Vector3 axis = Vector3::Cross(a, b);
    if (axis.SqrMagnitude() < 1e-12f) {
        if (d > 0) return;  // already there
        axis = Across(a);   // exactly opposite: every axis across the bone turns it round
    }
    Quaternion turn = Quaternion::AngleAxis(std::acos(d) * kRadToDeg, axis);
    bone.SetRotation((turn * bone.Rotation()).Normalized());
}

void SolveTwoBoneIk(Transform& upper, Transform& lower, Transform& end, const Vector3& goal, float goalWeight,
                    const Vector3& hint, float hintWeight) {
    goalWeight = Clamp01(goalWeight);
    if (goalWeight <= 0) return;
    Vector3 s = upper.Position(), e = lower.Position(), h = end.Position();
    float l1 = (e - s).Magnitude(), l2 = (h - e).Magnitude();
    if (l1 < kTiny || l2 < kTiny) return;

    Vector3 target = Vector3::Lerp(h, goal, goalWeight);
    Vector3 toTarget = target - s;
    Vector3 u = toTarget.Normalized();
    if (u.SqrMagnitude() < 0.5f) u = (h - s).Normalized();
    if (u.SqrMagnitude() < 0.5f) u = (e - s).Normalized();
    float reach = std::max(l1 + l2 - kSlack, 0.0f);
    float fold = std::min(std::fabs(l1 - l2) + kSlack, reach);
    float d = Clamp(toTarget.Magnitude(), std::max(fold, kSlack), std::max(reach, kSlack));

    // The elbow bends in the plane toward the hint, or keeps the limb's current bend; a limb
    // held straight along the goal line with no hint bends across it.
    Vector3 v = AcrossPart(Vector3::Lerp(e, hint, Clamp01(hintWeight)) - s, u);
    if (v.SqrMagnitude() < 0.5f) v = AcrossPart(e - s, u);
    if (v.SqrMagnitude() < 0.5f) v = Across(u);

    float a = (l1 * l1 - l2 * l2 + d * d) / (2.0f * d);
    float height = std::sqrt(std::max(0.0f, l1 * l1 - a * a));
    Vector3 elbow = s + u * a + v * height;
    AimBone(upper, e, elbow);
    AimBone(lower, end.Position(), s + u * d);
}

}  // namespace lw
