#pragma once
// The world's physics: one Bullet world holding a collision object for every rigid body (its
// colliders as one shape), every static collider and every trigger riding on a body. Each fixed
// step it applies our forces, drag and constraints, steps Bullet, writes poses back to the
// transforms, sweeps fast bodies through triggers and reports the touches that began.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace lw {

class PhysicsWorld : public EngineModule {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void FixedStep(double stepSeconds) override;
    void OnComponentDestroyed(Component& component) override;

    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(), uint32_t layerMask = Physics::AllLayers,
                 QueryTriggerInteraction queryTriggers = QueryTriggerInteraction::Collide);

    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    Vector3 Gravity() const;  // m/s²
    void SetGravity(const Vector3& gravity);

    // Brings pending component changes and transform writes into the simulation now; every step
    // and query does this first.
    void SyncTransforms();

    // Collision objects in the Bullet world: one per simulated body, static collider and trigger
    // riding on a body.
    size_t CollisionObjectCount() const;
    size_t BodyCount() const;

    // Diagnostics. Broadphase pairs and contact points that Bullet holds after the last step, and
    // how many transform moves the simulation has taken in (each a transform written, itself or
    // through a parent, since it was last looked at), and how many collision objects it has built.
    size_t PairCount() const;
    size_t ContactPointCount() const;
    uint64_t MovesTaken() const;
    uint64_t ObjectsBuilt() const;
    // Steps that a body spent cruising: moved by us as Bullet would have moved it, as nothing it
    // could push or be pushed by was near. Off, every body goes through Bullet's own integration,
    // with the same results to the bit.
    uint64_t CruisingSteps() const;
    void SetCruising(bool on);

    struct Impl;

private:
    friend class Collider;
    friend class Rigidbody;
    // Hooks for the components.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ColliderChanged(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void BodyChanged(Rigidbody& body);

    std::unique_ptr<Impl> impl_;
};

}  // namespace lw
