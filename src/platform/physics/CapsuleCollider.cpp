/*
 * Checks what is written to a capsule's measures and hands them on as a plain ColliderShape. A
 * setter refuses a bad value with a logged fault and keeps the old one; a real change goes to
 * ShapeChanged.
 */
#include "platform/physics/CapsuleCollider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace lw {

void CapsuleCollider::SetRadius(float radius) {
    if (!std::isfinite(radius)) {
        Log::SetupFault("capsule collider radius on \"{}\" is not finite", GetGameObject().Name());
        return;
    }
    // The sign goes before the comparison, so writing -0.5 over 0.5 counts as no change and causes
    // no rebuild.
    radius = std::fabs(radius);
    if (radius == radius_) return;
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (!std::isfinite(height)) {
        Log::SetupFault("capsule collider height on \"{}\" is not finite", GetGameObject().Name());
        return;
    }
    height = std::fabs(height);
    if (height == height_) return;
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    if (direction < 0 || direction > 2) {
        Log::SetupFault("capsule collider direction {} on \"{}\" is not 0, 1 or 2", direction,
                  GetGameObject().Name());
        return;
    }
    if (direction == direction_) return;
    direction_ = direction;
    ShapeChanged();
}

// The height is passed on as set, even below twice the radius; Collider::Bounds does its own
// clamping for that case.
ColliderShape CapsuleCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.radius = radius_;
    shape.height = height_;
    shape.direction = direction_;
    return shape;
}

}  // namespace lw
