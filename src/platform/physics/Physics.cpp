/*
 * Forwards each static call to the physics module of whichever world is current at that moment; no
 * state is kept here, so layer pairs and gravity set through it belong to that world.
 */
#include "platform/physics/Physics.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace lw {

// Clears hit first, so a miss leaves it empty. Direction need not be unit length: (0, 0, 2) with
// maxDistance 5 still reaches 5 m.
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction queryTriggers) {
    return World::Current().Module<PhysicsWorld>().Raycast(origin, direction, hit, maxDistance, layerMask,
                                                           queryTriggers);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    World::Current().Module<PhysicsWorld>().IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    return World::Current().Module<PhysicsWorld>().GetIgnoreLayerCollision(layerA, layerB);
}

Vector3 Physics::Gravity() { return World::Current().Module<PhysicsWorld>().Gravity(); }

void Physics::SetGravity(const Vector3& gravity) { World::Current().Module<PhysicsWorld>().SetGravity(gravity); }

// Not needed before Raycast, which brings pending writes in itself.
void Physics::SyncTransforms() { World::Current().Module<PhysicsWorld>().SyncTransforms(); }

}  // namespace lw
