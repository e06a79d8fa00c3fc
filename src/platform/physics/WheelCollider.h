#pragma once
// A wheel under a rigid body, simulated by us on a ray cast and forces on the body: a suspension
// spring and damper along the body's down axis, a tyre of a radius and a mass that spins under
// its motor and brake torques, and grip along and across the wheel that follows two slip curves
// (rising to an extremum, falling to an asymptote). The wheel's object is the top of the
// suspension; the wheel's centre hangs up to the suspension distance below it. Each fixed step,
// after the behaviours' FixedUpdate and before the bodies move, every wheel casts its ray and adds
// its forces, so that torques set in FixedUpdate act in that step. The enabled flag switches a wheel off: no ray, no force
// (traffic vehicles carry four, switched off).
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace lw {

class Collider;
class Rigidbody;

// Grip as a share of the wheel's load against slip: from 0 up to extremumValue at extremumSlip,
// then down to asymptoteValue at asymptoteSlip and level beyond, all times stiffness.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;
    // The share of the load for this slip (either sign).
    float Evaluate(float slip) const;
};

// What a grounded wheel stands on this step.
struct WheelHit {
    Collider* collider = nullptr;
    Vector3 point;              // m, world: where the tyre meets the ground
    Vector3 normal;             // unit, world
    Vector3 forwardDir;         // unit, world: the wheel's rolling direction along the ground
    Vector3 sidewaysDir;        // unit, world: to the wheel's right along the ground
    float force = 0;            // N: the suspension's push, the load the tyre grips with
    float forwardSlip = 0;      // (rim speed - ground speed) / max(ground speed, 1 m/s): + spins, - skids
    float sidewaysSlip = 0;     // sideways ground speed / max(ground speed, 1 m/s): + slides right
    float forwardForce = 0;     // N the tyre pushes the body with along forwardDir
    float sidewaysForce = 0;    // N along sidewaysDir
};

class WheelCollider : public Component {
public:
    float Radius() const { return radius_; }  // m
    float SuspensionDistance() const { return suspensionDistance_; }  // m of travel
    float SuspensionSpring() const { return suspensionSpring_; }      // N/m
    float SuspensionDamper() const { return suspensionDamper_; }      // N·s/m
    float Mass() const { return mass_; }                              // kg
    float MotorTorque() const { return motorTorque_; }                // N·m, positive drives forward
    float BrakeTorque() const { return brakeTorque_; }                // N·m
    float SteerAngle() const { return steerAngle_; }                  // degrees, positive to the right

    // Lengths, rates, mass and brake torque are not negative (a radius of 0 is a wheel switched
    // off); a value that is not a finite number, or is negative where that means nothing, is
    // refused with a logged set-up fault and the old value kept. Each returns whether it took.
    bool SetRadius(float m);
    bool SetSuspensionDistance(float m);
    bool SetSuspensionSpring(float newtonsPerMetre);
    bool SetSuspensionDamper(float newtonSecondsPerMetre);
    bool SetMass(float kg);
    bool SetMotorTorque(float newtonMetres);
    bool SetBrakeTorque(float newtonMetres);
    bool SetSteerAngle(float degrees);

    // Friction curves; a curve with a value that is not finite, a negative one, or slips out of
    // order (0 < extremum < asymptote) is refused like the values above.
    const WheelFrictionCurve& ForwardFriction() const { return forwardFriction_; }
    const WheelFrictionCurve& SidewaysFriction() const { return sidewaysFriction_; }
    bool SetForwardFriction(const WheelFrictionCurve& curve);
    bool SetSidewaysFriction(const WheelFrictionCurve& curve);

    // The layers the ray meets (all unless set).
    uint32_t LayerMask() const { return layerMask_; }
    void SetLayerMask(uint32_t mask) { layerMask_ = mask; }

    // State after the last step.
    bool IsGrounded() const { return grounded_; }
    // False, leaving `hit` alone, while the wheel is off the ground.
    bool GetGroundHit(WheelHit& hit) const;
    float Rpm() const { return angularVelocity_ * 60.0f / (2.0f * kPi); }  // rev/min, + rolls forward
    float Compression() const { return compression_; }                     // m, 0 at full extension
    // Where the wheel's centre stands (m, world) and how it is turned (steer and spin).
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    // The body the wheel pushes: on its object or the nearest parent's; null when none.
    Rigidbody* AttachedRigidbody() const;

    // One step of this wheel: ray, suspension, tyre, forces on the body. Run by WheelSystem.
    void Simulate(float stepSeconds, int groundedWheelsOnBody);
    // The ray and contact alone, for counting the wheels that share a body's weight.
    bool Probe();

private:
    void OnEnable() override;
    void OnDisable() override;
    friend class WheelSystem;
    bool Take(float& field, float value, bool mayBeNegative, const char* what);
    bool TakeCurve(WheelFrictionCurve& field, const WheelFrictionCurve& curve, const char* what);

    float radius_ = 0.35f;
    float suspensionDistance_ = 0.2f;
    float suspensionSpring_ = 35000.0f;
    float suspensionDamper_ = 4500.0f;
    float mass_ = 20.0f;
    float motorTorque_ = 0.0f;
    float brakeTorque_ = 0.0f;
    float steerAngle_ = 0.0f;
    WheelFrictionCurve forwardFriction_{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction_{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    uint32_t layerMask_ = 0xffffffffu;

    // Runtime state.
    bool grounded_ = false;
    bool probed_ = false;       // Probe found ground this step
    float probeDistance_ = 0;   // m along the ray to the ground
    WheelHit hit_;
    float compression_ = 0;        // m
    float angularVelocity_ = 0;    // rad/s
    float spinDegrees_ = 0;        // degrees, for the pose
};

// Every enabled wheel collider of a world, stepped by the physics world just before each of its
// steps (after the behaviours' FixedUpdate), in the order they came in.
class WheelSystem : public EngineModule {
public:
    explicit WheelSystem(World&) {}
    void Step(float stepSeconds);
    void OnComponentDestroyed(Component& component) override;
    void Add(WheelCollider& wheel);
    void Remove(WheelCollider& wheel);
    size_t Count() const { return wheels_.size(); }

private:
    std::vector<WheelCollider*> wheels_;
    std::vector<Rigidbody*> bodies_;  // scratch: the body of each wheel this step
    std::vector<int> grounded_;       // scratch
};

}  // namespace lw
