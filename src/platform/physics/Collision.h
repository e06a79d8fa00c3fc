#pragma once
// What a contact handler is told: the other side of a new touch and where the two touch.
#include <cstddef>

#include "platform/core/Math.h"

namespace lw {

class Collider;
class GameObject;
class PhysicsWorld;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point;         // m, world, midway between the two surfaces
    Vector3 normal;        // unit, world, pointing from the other collider towards this one
    float separation = 0;  // m, negative while the two overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// Valid only during the OnCollisionEnter call that receives it.
struct Collision {
    Collider* collider = nullptr;    // the other side's collider
    Rigidbody* rigidbody = nullptr;  // the other side's body; null for a static collider
    Vector3 relativeVelocity;        // m/s: this side's velocity minus the other's, as the step began

    GameObject& GetGameObject() const;  // the other collider's object
    Transform& GetTransform() const;
    size_t ContactCount() const { return contactCount_; }
    const ContactPoint& GetContact(size_t index) const;

private:
    friend class PhysicsWorld;
    const ContactPoint* contacts_ = nullptr;
    size_t contactCount_ = 0;
};

}  // namespace lw
