#pragma once
// The device tilt that a desktop stands in for. The bike steers by the accelerometer's x (in g,
// full steering at 1/6 g); without one, held steering keys lean a simulated device toward
// -0.2 g (left) or +0.2 g (right) over about a quarter of a second and back when released, and
// a gamepad's stick sets the lean directly. Also the keyboard's smoothed "Horizontal" and
// "Vertical" axes. Pure: no SDL, so it is tested on its own.
#include <algorithm>
#include <cmath>

namespace lw::backend {

class TiltSimulator {
public:
    static constexpr float kFullTilt = 0.2f;    // g
    static constexpr float kRampSeconds = 0.25f;

    // Advances by `seconds` with the steering keys held as given; a stick value outside the
    // dead zone overrides the keys.
    void Update(float seconds, bool left, bool right, float stick = 0.0f) {
        if (std::fabs(stick) > kDeadZone) {
            tilt_ = std::clamp(stick, -1.0f, 1.0f) * kFullTilt;
            return;
        }
        float target = left == right ? 0.0f : (left ? -kFullTilt : kFullTilt);
        float step = kFullTilt / kRampSeconds * std::max(seconds, 0.0f);
        if (std::fabs(target - tilt_) <= step) tilt_ = target;
        else tilt_ += target > tilt_ ? step : -step;
    }
    float X() const { return tilt_; }  // g, to the right of the screen
    static constexpr float kDeadZone = 0.15f;

private:
    float tilt_ = 0.0f;
};

// A keyboard axis as desktop games smooth it: toward the held direction at 3 units a second,
// snapping through zero on a reversal, back to rest at 3 a second.
class KeyAxis {
public:
    void Update(float seconds, bool negative, bool positive) {
        float target = negative == positive ? 0.0f : (negative ? -1.0f : 1.0f);
        if (target != 0.0f && value_ * target < 0.0f) value_ = 0.0f;
        float step = 3.0f * std::max(seconds, 0.0f);
        if (std::fabs(target - value_) <= step) value_ = target;
        else value_ += target > value_ ? step : -step;
    }
    float Value() const { return value_; }

private:
    float value_ = 0.0f;
};

}  // namespace lw::backend
