/*
 * Builds a Bullet world holding a static floor plane and one box chassis on a two-wheel ray-cast
 * vehicle, then lets a caller drive and step it. The constructor does all the set-up; SetDrive
 * stores forces on the wheels, Step applies them in one simulation step, and the getters read the
 * state that step left. Wheel 0 is the front and wheel 1 the driven rear.
 */
#include "BulletVehicleBaseline.h"

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

namespace lw {

// Members are destroyed in reverse order, so each stands after what it points to: the world after
// its solver and dispatcher, a body after its shape, the vehicle after its raycaster.
struct BulletVehicleBaseline::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btStaticPlaneShape floorShape{btVector3(0, 1, 0), 0};  // a plane: a long box wanders under ray tests
    std::unique_ptr<btRigidBody> floor;
    std::unique_ptr<btBoxShape> chassisShape;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> chassis;
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;

    // The bodies are freed before the world, whose own destructor walks the objects still
    // registered, so they are taken out first.
    ~Impl() {
        if (vehicle) world.removeAction(vehicle.get());
        if (chassis) world.removeRigidBody(chassis.get());
        if (floor) world.removeRigidBody(floor.get());
    }
};

BulletVehicleBaseline::BulletVehicleBaseline(const VehicleBaselineSetup& s) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.world.setGravity(btVector3(0, -9.81f, 0));
    // Only active bodies get their bounds recomputed each step, which leaves out the sleeping
    // floor.
    m.world.setForceUpdateAllAabbs(false);
    btRigidBody::btRigidBodyConstructionInfo floorInfo(0.0f, nullptr, &m.floorShape);
    floorInfo.m_startWorldTransform = btTransform::getIdentity();
    m.floor = std::make_unique<btRigidBody>(floorInfo);
    m.floor->setActivationState(ISLAND_SLEEPING);
    m.world.addRigidBody(m.floor.get());

    m.chassisShape = std::make_unique<btBoxShape>(btVector3(s.boxSize.x, s.boxSize.y, s.boxSize.z) * 0.5f);
    btVector3 inertia;
    m.chassisShape->calculateLocalInertia(s.mass, inertia);
    m.motion = std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), btVector3(0, s.rideHeight, 0)));
    btRigidBody::btRigidBodyConstructionInfo info(s.mass, m.motion.get(), m.chassisShape.get(), inertia);
    m.chassis = std::make_unique<btRigidBody>(info);
    m.chassis->setActivationState(DISABLE_DEACTIVATION);
    m.chassis->setAngularFactor(btVector3(1, 1, 0));  // no roll, as the bike freezes it
    m.world.addRigidBody(m.chassis.get());

    // Bullet's vehicle takes its spring and damper per kilogram of chassis.
    m.tuning.m_suspensionStiffness = s.spring / s.mass;
    // With the defaults 4000 / 220 is about 18.2, used alike for rebound and compression.
    m.tuning.m_suspensionDamping = s.damper / s.mass;
    m.tuning.m_suspensionCompression = s.damper / s.mass;
    m.tuning.m_maxSuspensionTravelCm = s.travel * 100;
    m.tuning.m_frictionSlip = 1.0f;
    m.tuning.m_maxSuspensionForce = 1e6f;
    m.raycaster = std::make_unique<btDefaultVehicleRaycaster>(&m.world);
    m.vehicle = std::make_unique<btRaycastVehicle>(m.tuning, m.chassis.get(), m.raycaster.get());
    m.vehicle->setCoordinateSystem(0, 1, 2);
    m.world.addAction(m.vehicle.get());
    for (int i = 0; i < 2; ++i) {
        float z = (i == 0 ? 0.5f : -0.5f) * s.wheelBase;
        // Each ray is travel + radius long, 0.5 m by default, from 0.5 m below the origin; at ride
        // height 1.0 it ends at floor level, so the springs start unloaded.
        m.vehicle->addWheel(btVector3(0, -s.axleBelow, z), btVector3(0, -1, 0), btVector3(-1, 0, 0), s.travel, s.radius,
                            m.tuning, i == 0);
    }
}

BulletVehicleBaseline::~BulletVehicleBaseline() = default;

void BulletVehicleBaseline::SetDrive(float engineForce, float brake) {
    impl_->vehicle->applyEngineForce(engineForce, 1);
    impl_->vehicle->setBrake(brake, 0);
    impl_->vehicle->setBrake(brake, 1);
}

// Zero substeps makes Bullet take one step of exactly this length, instead of saving up time for
// fixed steps and interpolating.
void BulletVehicleBaseline::Step(float seconds) { impl_->world.stepSimulation(seconds, 0, seconds); }

Vector3 BulletVehicleBaseline::Position() const {
    const btVector3& p = impl_->chassis->getWorldTransform().getOrigin();
    return {p.x(), p.y(), p.z()};
}

Vector3 BulletVehicleBaseline::Velocity() const {
    const btVector3& v = impl_->chassis->getLinearVelocity();
    return {v.x(), v.y(), v.z()};
}

bool BulletVehicleBaseline::WheelOnGround(int wheel) const {
    return impl_->vehicle->getWheelInfo(wheel).m_raycastInfo.m_isInContact;
}

}  // namespace lw
