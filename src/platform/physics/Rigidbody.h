#pragma once
// A body moved by the simulation: its colliders (on its object and on child objects) form one
// shape. Velocities, forces and constraints are ours; Bullet detects and solves contacts.
#include <cstdint>
#include <limits>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace lw {

class PhysicsWorld;
namespace detail {
struct Proxy;
}

enum class ForceMode {
    Force,          // N, spread over the next step, divided by the mass
    Impulse,        // N·s, all at the next step, divided by the mass
    Acceleration,   // m/s², spread over the next step, whatever the mass
    VelocityChange  // m/s, all at the next step, whatever the mass
};

namespace RigidbodyConstraints {
constexpr uint32_t None = 0;
constexpr uint32_t FreezePositionX = 1u << 1;
constexpr uint32_t FreezePositionY = 1u << 2;
constexpr uint32_t FreezePositionZ = 1u << 3;
constexpr uint32_t FreezeRotationX = 1u << 4;
constexpr uint32_t FreezeRotationY = 1u << 5;
constexpr uint32_t FreezeRotationZ = 1u << 6;
constexpr uint32_t FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
constexpr uint32_t FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
constexpr uint32_t FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

class Rigidbody : public Component {
public:
    // World velocities. A velocity written before a step is the one that step moves with
    // (gravity and contacts add to it).
    const Vector3& Velocity() const { return velocity_; }  // m/s
    void SetVelocity(const Vector3& velocity);
    const Vector3& AngularVelocity() const { return angularVelocity_; }  // rad/s
    void SetAngularVelocity(const Vector3& angularVelocity);

    float Mass() const { return mass_; }  // kg
    void SetMass(float mass);
    // In the object's frame, m. Until set, the volume-weighted centre of the body's colliders.
    const Vector3& CenterOfMass() const { return centerOfMass_; }
    void SetCenterOfMass(const Vector3& center);
    void ResetCenterOfMass();
    // The inertia about the centre of mass along the object's axes, kg·m² (from the colliders).
    const Vector3& InertiaTensor() const { return inertia_; }

    // A kinematic body ignores gravity, velocity and forces: its transform and MovePosition /
    // MoveRotation place it, and it pushes dynamic bodies without being pushed.
    bool IsKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity) { useGravity_ = useGravity; }
    // Before each step v <- v * max(0, 1 - drag * step); 1/s.
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }  // 1/s
    void SetAngularDrag(float angularDrag);
    // RigidbodyConstraints flags; frozen axes are world axes.
    uint32_t Constraints() const { return constraints_; }
    void SetConstraints(uint32_t constraints);

    // Where a dynamic body may stand, m per world axis (its object's position). After every step
    // a body past a limit is put back on it and loses the velocity that points further out, so
    // that no push of the step leaves it there; an axis from -infinity to infinity (the default)
    // has no limit. A limit with min above max, or NaN, is refused as a set-up fault.
    const Vector3& PositionMin() const { return positionMin_; }
    const Vector3& PositionMax() const { return positionMax_; }
    void SetPositionLimits(const Vector3& min, const Vector3& max);
    void ClearPositionLimits();

    // Forces are gathered and applied at the next step. Force (N) and torque (N·m) in the units
    // of the mode.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // A force along the body's own axes.
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // A force at a world point (m): off the centre of mass it also turns the body.
    void AddForceAtPosition(const Vector3& force, const Vector3& point, ForceMode mode = ForceMode::Force);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const { return sleeping_; }

    // The body's pose: its object's world position (m) and rotation.
    Vector3 Position() const;
    Quaternion Rotation() const;
    // Where the next step places the body. A kinematic body moves there through the step and
    // pushes what is in its way; a dynamic one is set there as the step begins.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    // Render interpolation: the pose between the last two steps at the current frame time.
    // Without interpolation these return the body's pose.
    bool Interpolate() const { return interpolate_; }
    void SetInterpolate(bool interpolate) { interpolate_ = interpolate; }
    Vector3 InterpolatedPosition() const;
    Quaternion InterpolatedRotation() const;

    // True while the body is in the simulation (object active, component enabled).
    bool IsSimulated() const { return physicsSlot_ != 0xffffffffu; }

private:
    friend class PhysicsWorld;
    void OnEnable() override;
    void OnDisable() override;
    void StructureChanged();
    float InterpolationFraction() const;

    Vector3 velocity_;         // m/s
    Vector3 angularVelocity_;  // rad/s
    float mass_ = 1.0f;        // kg
    Vector3 centerOfMass_;     // m, object frame
    bool explicitCenterOfMass_ = false;
    Vector3 inertia_{1.0f / 6.0f, 1.0f / 6.0f, 1.0f / 6.0f};  // kg·m², principal, object axes
    bool kinematic_ = false;
    bool useGravity_ = true;
    float drag_ = 0.0f;          // 1/s
    float angularDrag_ = 0.05f;  // 1/s
    uint32_t constraints_ = RigidbodyConstraints::None;
    bool interpolate_ = false;
    static constexpr float kUnlimited = std::numeric_limits<float>::infinity();
    Vector3 positionMin_{-kUnlimited, -kUnlimited, -kUnlimited};  // m
    Vector3 positionMax_{kUnlimited, kUnlimited, kUnlimited};     // m
    bool hasPositionLimits_ = false;

    // Gathered until the next step.
    Vector3 force_;                  // N
    Vector3 acceleration_;           // m/s²
    Vector3 impulse_;                // N·s
    Vector3 velocityChange_;         // m/s
    Vector3 torque_;                 // N·m
    Vector3 angularAcceleration_;    // rad/s²
    Vector3 angularImpulse_;         // N·m·s
    Vector3 angularVelocityChange_;  // rad/s
    bool hasForces_ = false;
    bool sleeping_ = false;
    bool sleepRequested_ = false;
    bool wakeRequested_ = false;
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vector3 movePosition_;  // m
    Quaternion moveRotation_;

    // The pose after the last two steps, for interpolation.
    Vector3 previousStepPosition_;  // m
    Quaternion previousStepRotation_;
    Vector3 lastStepPosition_;  // m
    Quaternion lastStepRotation_;

    // Physics bookkeeping, owned by PhysicsWorld.
    uint32_t physicsSlot_ = 0xffffffffu;
    uint32_t physicsId_ = 0;
    bool structureDirty_ = false;
    detail::Proxy* proxy_ = nullptr;
    detail::Proxy* parked_ = nullptr;  // its Bullet objects, kept while it is out of the simulation
};

}  // namespace lw
