/*
 * Ties a collider's life and changes to the PhysicsWorld of its world, and works out from the
 * transform which body it belongs to and what space it fills. Enabling enters it in the simulation
 * and disabling takes it out. In between, changes of trigger, centre, layer or shape all pass
 * through ShapeChanged.
 */
#include "platform/physics/Collider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace lw {

void Collider::SetTrigger(bool trigger) {
    if (trigger == trigger_) return;
    trigger_ = trigger;
    ShapeChanged();
}

void Collider::SetCenter(const Vector3& center) {
    if (center == center_) return;
    center_ = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (physicsSlot_ == 0xffffffffu) return;  // not in the simulation: read when it joins
    if (auto* physics = GetWorld().FindModule<PhysicsWorld>()) physics->ColliderChanged(*this);
}

void Collider::OnEnable() { GetWorld().Module<PhysicsWorld>().AddCollider(*this); }

// The module is looked up with a null check, unlike in OnEnable, so that leaving does nothing when
// there is no physics to leave.
void Collider::OnDisable() {
    if (auto* physics = GetWorld().FindModule<PhysicsWorld>()) physics->RemoveCollider(*this);
}

void Collider::OnLayerChanged() { ShapeChanged(); }

// Climbs from the collider's own object to the root and stops at the first simulated body; one
// that is not simulated is passed over, and the climb goes on to its parents.
Rigidbody* Collider::AttachedRigidbody() const {
    for (const Transform* t = &GetTransform(); t; t = t->Parent())
        for (const auto& component : t->GetGameObject().Components())
            if (auto* body = dynamic_cast<Rigidbody*>(component.get()); body && body->IsSimulated()) return body;
    return nullptr;
}

BoundingBox Collider::Bounds() const {
    const Transform& t = GetTransform();
    ColliderShape shape = Shape();
    Vector3 scale = t.LossyScale();
    // Mirrored objects have negative scales, which must not turn the extents negative.
    Vector3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    Quaternion q = t.Rotation();
    Vector3 axes[3] = {q * Vector3::Right(), q * Vector3::Up(), q * Vector3::Forward()};
    auto absolute = [](const Vector3& v) { return Vector3{std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; };
    Vector3 half;
    switch (shape.kind) {
        case ColliderShape::Kind::Box: {
            // Each world extent sums what the three turned axes add to it: half extents (1, 0.5,
            // 2) turned 90 degrees about y give (2, 0.5, 1).
            Vector3 h = Vector3::Scale(s, shape.size) * 0.5f;
            half = absolute(axes[0]) * std::fabs(h.x) + absolute(axes[1]) * std::fabs(h.y) +
                   absolute(axes[2]) * std::fabs(h.z);
            break;
        }
        case ColliderShape::Kind::Sphere: {
            // A ball stays a ball under uneven scale, taking the largest factor: radius 0.5 at
            // scale (1, 2, 1) becomes 1.
            float r = std::fabs(shape.radius) * std::max({s.x, s.y, s.z});
            half = {r, r, r};
            break;
        }
        case ColliderShape::Kind::Capsule: {
            int axis = Clamp(shape.direction, 0, 2);
            float axisScale = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
            float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
            float r = std::fabs(shape.radius) * across;
            // Height 2 and radius 0.5 at scale 1 leave a half segment of 0.5. A radius too large
            // for the height would make it negative, so it stops at 0 and the capsule is a ball.
            float halfSegment = std::max(0.0f, std::fabs(shape.height) * axisScale * 0.5f - r);
            half = absolute(axes[axis]) * halfSegment + Vector3{r, r, r};
            break;
        }
    }
    return {t.TransformPoint(center_), half * 2.0f};
}

}  // namespace lw
