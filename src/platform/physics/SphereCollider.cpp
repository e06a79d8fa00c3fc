/*
 * Keeps a sphere's radius finite and non-negative, and calls ShapeChanged only when the stored
 * value really changes.
 */
#include "platform/physics/SphereCollider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace lw {

void SphereCollider::SetRadius(float radius) {
    if (!std::isfinite(radius)) {
        Log::SetupFault("sphere collider radius on \"{}\" is not finite", GetGameObject().Name());
        return;
    }
    // The sign is dropped before the comparison, so -0.5 on a 0.5 m sphere changes nothing.
    radius = std::fabs(radius);
    if (radius == radius_) return;
    radius_ = radius;
    ShapeChanged();
}

ColliderShape SphereCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    shape.radius = radius_;
    return shape;
}

}  // namespace lw
