/*
 * Keeps a box's extents finite and non-negative, and reports a new shape only when they differ.
 */
#include "platform/physics/BoxCollider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace lw {

void BoxCollider::SetSize(const Vector3& size) {
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || !std::isfinite(size.z)) {
        // The old size stays in force.
        Log::SetupFault("box collider size on \"{}\" is not finite", GetGameObject().Name());
        return;
    }
    // A mirrored size (-2, 1, 1) becomes (2, 1, 1) before the comparison.
    Vector3 s{std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)};
    if (s == size_) return;
    size_ = s;
    ShapeChanged();
}

ColliderShape BoxCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.size = size_;
    return shape;
}

}  // namespace lw
