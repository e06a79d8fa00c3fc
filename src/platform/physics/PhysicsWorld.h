#pragma once
// The world's physics: one Bullet world holding a collision object for every rigid body (its
// colliders as one shape), every static collider and every trigger riding on a body. Each fixed
// step it applies our forces, drag and constraints, steps Bullet, writes poses back to the
// transforms, sweeps fast bodies through triggers and reports the touches that began.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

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

    // The boxes (m) in which queries now meet the colliders of objects tagged `tagA` or `tagB`:
    // one for each collision object that holds such a collider, around all of its shapes where
    // they stand. Cheap where walking the colliders is not: a vehicle's body is a score of boxes.
    void TaggedBoxes(std::string_view tagA, std::string_view tagB, std::vector<BoundingBox>& out);
    // Whether one of those boxes reaches within `margin` (m) of the box [lo, hi], on every axis:
    // what a look through TaggedBoxes would tell, from the few boxes near it.
    bool TaggedBoxNear(const Vector3& lo, const Vector3& hi, float margin, std::string_view tagA,
                       std::string_view tagB);

    // A forward probe, as traffic casts one every step: Raycast (triggers met), made only where
    // the ray may meet a collider on an object tagged tagA or tagB, that is where TaggedBoxNear
    // finds a box near [lo, hi] and the ray enters one of the objects whose boxes those are; false,
    // with hit empty, elsewhere, whatever else the ray would meet. The casts of a step's many
    // probes meet the boxes along the road from the first.
    bool RaycastNearTagged(const Vector3& lo, const Vector3& hi, float margin, std::string_view tagA,
                           std::string_view tagB, const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, uint32_t layerMask);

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
    // Short rays, such as the traffic's probes, are met against the broadphase's boxes kept in
    // order along the road, which answers exactly as Bullet's tree does; switched off, every ray
    // walks the tree. IndexedRays counts the rays answered the short way.
    void SetIndexShortRays(bool on);
    uint64_t IndexedRays() const;
    // A trigger riding on a body whose new box still lies inside the box the broadphase filed it
    // with is told of it without Bullet's update, which would look through the tree for nothing;
    // the broadphase is left exactly as that update leaves it. On unless switched off, so that a
    // test can step the same world both ways and compare the fingerprints of how the broadphase
    // has filed everything (its trees and boxes, which were told of in which stage, in order).
    void SetKeepFiledBoxes(bool keep);
    uint64_t BoxesKept() const;
    uint64_t BroadphaseFingerprint() const;
    // Bullet's passes over its bodies (islands, integration, sleep, gravity) skip the bodies the
    // step moves itself, which they would leave as they are. On unless switched off, so that a
    // test can step the same world both ways and compare every pose and velocity bit for bit.
    void SetSkipCruisers(bool skip);
    // A cruising body's carried box is known to pass its check over a range of origins, worked
    // out as the check first passes, and kept filed without the check while it stands in that
    // range (CarriedBoxesKept counts those). For tests: windows off, every step checks; with
    // check on, every keep by range is checked as well, and CarriedBoxMisses counts those that
    // the check would not have kept, and a box filed anew is filed by Bullet's own update.
    void SetCheckCarriedBoxes(bool windows, bool check);
    uint64_t CarriedBoxesKept() const;
    uint64_t CarriedBoxMisses() const;
    // A body that keeps its turn from step to step keeps the basis Bullet builds from it, and its
    // triggers' poses and boxes are carried along with it rather than worked out anew; switched
    // off, every step works them out in full, so that a test can compare the two. PoseFingerprint
    // tells every collision object's pose and interpolation pose, bit for bit.
    void SetCarryPoses(bool carry);
    uint64_t PoseFingerprint() const;

    // Rises whenever what a query can meet may have changed: a step, a transform move taken in, a
    // collider or body built, changed or gone. With SyncTransforms first, an unchanged revision
    // means every collider stands where it stood and has the shape it had; a cache of where
    // things are (the traffic's probe neighbours) is good for as long as it holds.
    uint64_t Revision() const;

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
