#pragma once
// A wheel collider's configuration: the tyre's size and mass, the suspension, the torques the
// wheel is driven and braked with and its steer angle, and whether it is on (the component's
// enabled flag). It does not act on the body yet: no ray is cast and no force is applied until
// the wheel simulation lands. Traffic vehicles carry four and switch them off.
#include "platform/core/Component.h"

namespace lw {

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

private:
    bool Take(float& field, float value, bool mayBeNegative, const char* what);

    float radius_ = 0.35f;
    float suspensionDistance_ = 0.2f;
    float suspensionSpring_ = 35000.0f;
    float suspensionDamper_ = 4500.0f;
    float mass_ = 20.0f;
    float motorTorque_ = 0.0f;
    float brakeTorque_ = 0.0f;
    float steerAngle_ = 0.0f;
};

}  // namespace lw
