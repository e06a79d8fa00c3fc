#pragma once
// What game code reaches for: ray casts, the layer collision matrix and gravity of the running
// world, and every physics component.
#include <cstdint>
#include <limits>

#include "platform/core/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace lw {

class GameObject;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's body; null for a static collider
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Vector3 point;       // m, world
    Vector3 normal;      // unit, world, facing the ray
    float distance = 0;  // m from the ray's origin
};

enum class QueryTriggerInteraction { Collide, Ignore };

// A facade over World::Current().Module<PhysicsWorld>().
class Physics {
public:
    static constexpr uint32_t AllLayers = 0xffffffffu;

    // The nearest collider on the ray within maxDistance (m) whose layer is in layerMask. A ray
    // that starts inside a collider does not hit that collider.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(), uint32_t layerMask = AllLayers,
                        QueryTriggerInteraction queryTriggers = QueryTriggerInteraction::Collide);

    // Pairs of layers that ignore each other never touch, trigger nor wake each other.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    // m/s², (0, -9.81, 0) unless set.
    static Vector3 Gravity();
    static void SetGravity(const Vector3& gravity);

    // Brings every collider and body written since the last step into the simulation now.
    static void SyncTransforms();
};

}  // namespace lw
