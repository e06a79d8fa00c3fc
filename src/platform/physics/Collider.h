#pragma once
// The base of the shapes that physics knows. A collider on an object with a Rigidbody, or
// on a child of one, belongs to that body; without one it is static (a road surface, a marker).
// A trigger detects what enters it and never pushes.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace lw {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct Proxy;
}

// An axis-aligned box in the world.
struct BoundingBox {
    Vector3 center;  // m
    Vector3 size;    // m, full extents
    Vector3 Min() const { return center - size * 0.5f; }
    Vector3 Max() const { return center + size * 0.5f; }
    bool Contains(const Vector3& p) const {
        Vector3 lo = Min(), hi = Max();
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
    }
};

// A collider's shape in its object's frame, before the object's scale.
struct ColliderShape {
    enum class Kind : uint8_t { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vector3 size{1, 1, 1};  // m, Box: full extents
    float radius = 0.5f;    // m, Sphere and Capsule
    float height = 2.0f;    // m, Capsule: full height, tip to tip
    int direction = 1;      // Capsule: its axis, 0 x, 1 y, 2 z
};

class Collider : public Component {
public:
    bool IsTrigger() const { return trigger_; }
    void SetTrigger(bool trigger);
    // Centre of the shape in the object's frame, m.
    const Vector3& Center() const { return center_; }
    void SetCenter(const Vector3& center);

    // The body this collider belongs to: its own object's Rigidbody or the nearest parent's,
    // among those in the simulation; null for a static collider.
    Rigidbody* AttachedRigidbody() const;
    // The world box around the shape where its object stands now.
    BoundingBox Bounds() const;

    virtual ColliderShape Shape() const = 0;

protected:
    // Subclasses call this when their shape changes, so that physics rebuilds it.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    void OnEnable() override;
    void OnDisable() override;
    void OnLayerChanged() override;

    bool trigger_ = false;
    Vector3 center_;  // m

    // Physics bookkeeping, owned by PhysicsWorld.
    uint32_t physicsSlot_ = 0xffffffffu;
    uint32_t physicsId_ = 0;
    detail::Proxy* proxy_ = nullptr;
    int32_t member_ = -1;
    detail::Proxy* parked_ = nullptr;  // a static collider's Bullet objects, kept while it is away
};

}  // namespace lw
