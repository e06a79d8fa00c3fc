#include "platform/physics/WheelCollider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace lw {

bool WheelCollider::Take(float& field, float value, bool mayBeNegative, const char* what) {
    if (!std::isfinite(value) || (!mayBeNegative && value < 0)) {
        Log::Info("Set-up fault: wheel collider on \"{}\" refuses {} {}", GetGameObject().Name(), what, value);
        return false;
    }
    field = value;
    return true;
}

bool WheelCollider::SetRadius(float m) { return Take(radius_, m, false, "radius"); }
bool WheelCollider::SetSuspensionDistance(float m) { return Take(suspensionDistance_, m, false, "suspension distance"); }
bool WheelCollider::SetSuspensionSpring(float k) { return Take(suspensionSpring_, k, false, "spring"); }
bool WheelCollider::SetSuspensionDamper(float c) { return Take(suspensionDamper_, c, false, "damper"); }
bool WheelCollider::SetMass(float kg) { return Take(mass_, kg, false, "mass"); }
bool WheelCollider::SetMotorTorque(float nm) { return Take(motorTorque_, nm, true, "motor torque"); }
bool WheelCollider::SetBrakeTorque(float nm) { return Take(brakeTorque_, nm, false, "brake torque"); }
bool WheelCollider::SetSteerAngle(float degrees) { return Take(steerAngle_, degrees, true, "steer angle"); }

}  // namespace lw
