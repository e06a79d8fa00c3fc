#pragma once
// What the keyboard stands in for where a phone has its accelerometer and a desktop its gamepad:
// a simulated tilt that held steering keys lean, and the smoothed "Horizontal" and "Vertical"
// axes. The input module advances the tilt every physics step, headless and in the window alike,
// so that one held key steers the same at any frame rate. Pure: tested on its own.
#include <algorithm>
#include <cmath>

namespace lw {

// Held steering keys lean a simulated device toward -0.2 g (left) or +0.2 g (right) over a
// quarter of a second, and back to level when let go (both held: level). The bike steers fully
// from 1/6 g.
class TiltSimulator {
public:
    static constexpr float kFullTilt = 0.2f;      // g
    static constexpr float kRampSeconds = 0.25f;  // s from level to full tilt

    void Update(float seconds, bool left, bool right) {
        float target = left == right ? 0.0f : (left ? -kFullTilt : kFullTilt);
        float step = kFullTilt / kRampSeconds * std::max(seconds, 0.0f);
        if (std::fabs(target - tilt_) <= step) tilt_ = target;
        else tilt_ += target > tilt_ ? step : -step;
    }
    float X() const { return tilt_; }  // g, to the right of the screen
    void Reset() { tilt_ = 0.0f; }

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

}  // namespace lw
