/*
 * Game code's writes to a body are checked and stored here as plain values and requests, without a
 * call into Bullet. Forces and torques add up in one sum per mode, while target poses and sleep or
 * wake requests wait behind flags for the next step. Changes of mass, centre of mass or kinematic
 * state also go through StructureChanged, which reports a simulated body to PhysicsWorld. Enabling
 * and disabling add and remove the body there, and the interpolated pose is blended from the last
 * two step poses.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace lw {

namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void Rigidbody::SetVelocity(const Vector3& velocity) {
    if (!Finite(velocity)) {
        Log::SetupFault("velocity of \"{}\" is not finite", GetGameObject().Name());
        return;
    }
    velocity_ = velocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& angularVelocity) {
    if (!Finite(angularVelocity)) {
        Log::SetupFault("angular velocity of \"{}\" is not finite", GetGameObject().Name());
        return;
    }
    angularVelocity_ = angularVelocity;
}

void Rigidbody::SetMass(float mass) {
    // NaN fails every comparison, so the negated test refuses it along with zero and negatives;
    // infinity passes it and needs the second test.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        Log::SetupFault("mass {} for \"{}\" is not a positive number of kg", mass, GetGameObject().Name());
        return;
    }
    if (mass == mass_) return;
    mass_ = mass;
    StructureChanged();
}

void Rigidbody::SetCenterOfMass(const Vector3& center) {
    if (!Finite(center)) {
        Log::SetupFault("centre of mass of \"{}\" is not finite", GetGameObject().Name());
        return;
    }
    explicitCenterOfMass_ = true;
    centerOfMass_ = center;
    StructureChanged();
}

void Rigidbody::ResetCenterOfMass() {
    // Only the flag drops: CenterOfMass() returns the old value until a new one is worked out from
    // the colliders.
    explicitCenterOfMass_ = false;
    StructureChanged();
}

void Rigidbody::SetKinematic(bool kinematic) {
    // Without this return, repeating the current state would stop a moving body.
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    // Either way the body starts from rest where it stands.
    velocity_ = {};
    angularVelocity_ = {};
    StructureChanged();
}

void Rigidbody::SetDrag(float drag) {
    if (!std::isfinite(drag)) return;
    // A negative drag would speed the body up: -2 with a step of 0.02 s would give a factor of
    // 1.04.
    drag_ = std::max(0.0f, drag);
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    if (!std::isfinite(angularDrag)) return;
    angularDrag_ = std::max(0.0f, angularDrag);
}

// Bits outside the six flags are dropped: 0x83 is stored as 0x02, FreezePositionX.
void Rigidbody::SetConstraints(uint32_t constraints) { constraints_ = constraints & RigidbodyConstraints::FreezeAll; }

void Rigidbody::SetPositionLimits(const Vector3& min, const Vector3& max) {
    // Negated so that NaN is refused too; min equal to max is allowed and pins that axis.
    if (!(min.x <= max.x && min.y <= max.y && min.z <= max.z)) {
        Log::SetupFault("position limits of \"{}\" are not ranges (min above max, or not numbers)",
                        GetGameObject().Name());
        return;
    }
    positionMin_ = min;
    positionMax_ = max;
    hasPositionLimits_ = true;
}

void Rigidbody::ClearPositionLimits() {
    positionMin_ = {-kUnlimited, -kUnlimited, -kUnlimited};
    positionMax_ = {kUnlimited, kUnlimited, kUnlimited};
    hasPositionLimits_ = false;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    // A NaN let into a sum would stay there, whatever was added later.
    if (!Finite(force)) return;
    switch (mode) {
        case ForceMode::Force:
            force_ += force;
            break;
        case ForceMode::Acceleration:
            acceleration_ += force;
            break;
        case ForceMode::Impulse:
            impulse_ += force;
            break;
        case ForceMode::VelocityChange:
            velocityChange_ += force;
            break;
    }
    hasForces_ = true;
}

// The rotation is read now, so a turn made before the step does not redirect the force.
void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) { AddForce(Rotation() * force, mode); }

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!Finite(torque)) return;
    switch (mode) {
        case ForceMode::Force:
            torque_ += torque;
            break;
        case ForceMode::Acceleration:
            angularAcceleration_ += torque;
            break;
        case ForceMode::Impulse:
            angularImpulse_ += torque;
            break;
        case ForceMode::VelocityChange:
            angularVelocityChange_ += torque;
            break;
    }
    hasForces_ = true;
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) { AddTorque(Rotation() * torque, mode); }

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& point, ForceMode mode) {
    // Both are checked first, or a bad point would still let the push through without its torque.
    if (!Finite(force) || !Finite(point)) return;
    // The automatic centre of mass comes from the colliders: make it current first.
    if (IsSimulated() && (structureDirty_ || !proxy_))
        if (auto* physics = GetWorld().FindModule<PhysicsWorld>()) physics->SyncTransforms();
    Vector3 center = Position() + Rotation() * centerOfMass_;
    AddForce(force, mode);
    // The lever arm adds the turn: 10 N at right angles, 2 m off the centre, gives 20 N·m.
    AddTorque(Vector3::Cross(point - center, force), mode);
}

// The later of Sleep and WakeUp wins, as each clears the other's request; waking does not bring
// back the velocities zeroed here.
void Rigidbody::Sleep() {
    sleeping_ = true;
    sleepRequested_ = true;
    wakeRequested_ = false;
    velocity_ = {};
    angularVelocity_ = {};
}

void Rigidbody::WakeUp() {
    sleeping_ = false;
    sleepRequested_ = false;
    wakeRequested_ = true;
}

Vector3 Rigidbody::Position() const { return GetTransform().Position(); }

Quaternion Rigidbody::Rotation() const { return GetTransform().Rotation(); }

void Rigidbody::MovePosition(const Vector3& position) {
    if (!Finite(position)) return;
    hasMovePosition_ = true;
    movePosition_ = position;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    hasMoveRotation_ = true;
    moveRotation_ = rotation.Normalized();
}

float Rigidbody::InterpolationFraction() const {
    const World& world = GetWorld();
    // With a step of 0.02 s, a frame 0.01 s past the fixed time gives 0.5, halfway between the two
    // poses.
    return Clamp01(static_cast<float>((world.FrameTime() - world.FixedTime()) / World::kFixedStep));
}

Vector3 Rigidbody::InterpolatedPosition() const {
    Vector3 now = GetTransform().Position();
    // A transform written since the last step shows where it was put.
    if (!interpolate_ || !proxy_ || !(now == lastStepPosition_)) return now;
    return Vector3::Lerp(previousStepPosition_, lastStepPosition_, InterpolationFraction());
}

Quaternion Rigidbody::InterpolatedRotation() const {
    Quaternion now = GetTransform().Rotation();
    // Tested apart from the position, so an object turned by hand shows its new rotation at once
    // while its position still glides.
    if (!interpolate_ || !proxy_ || !(now == lastStepRotation_)) return now;
    return Quaternion::Slerp(previousStepRotation_, lastStepRotation_, InterpolationFraction());
}

void Rigidbody::OnEnable() { GetWorld().Module<PhysicsWorld>().AddBody(*this); }

void Rigidbody::OnDisable() {
    if (auto* physics = GetWorld().FindModule<PhysicsWorld>()) physics->RemoveBody(*this);
}

void Rigidbody::StructureChanged() {
    // Outside the simulation there is nobody to tell; the new values simply stay in the fields.
    if (!IsSimulated()) return;
    if (auto* physics = GetWorld().FindModule<PhysicsWorld>()) physics->BodyChanged(*this);
}

}  // namespace lw
