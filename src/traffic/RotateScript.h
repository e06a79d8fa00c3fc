#pragma once
#include <bit>
#include <cstdint>

#include "platform/core/Engine.h"

namespace lw {

// Spins its object about its own vertical axis: 50 degrees a second times `counterwise`.
class RotateScript : public Behaviour {
public:
    int counterwise = 1;  // direction and multiple of the spin
    static constexpr float kDegreesPerSecond = 50.0f;

    void Update() override {
        // Rotate in its own space, with the turn kept while the frame's angle stays the same to the
        // bit: every frame of a steady ride spins by the same angle, and a dozen pickups spin.
        const float yaw = Time::DeltaTime() * kDegreesPerSecond * static_cast<float>(counterwise);
        const uint32_t bits = std::bit_cast<uint32_t>(yaw);
        if (!hasTurn_ || bits != turnYawBits_) {
            turn_ = Quaternion::Euler(0, yaw, 0);
            turnYawBits_ = bits;
            hasTurn_ = true;
        }
        Transform& t = GetTransform();
        t.SetLocalRotation(t.LocalRotation() * turn_);
    }

private:
    Quaternion turn_;  // the turn of the last frame, of yaw turnYawBits_
    uint32_t turnYawBits_ = 0;
    bool hasTurn_ = false;
};

}  // namespace lw
