#pragma once
#include "platform/core/Engine.h"

namespace lw {

// Spins its object about its own vertical axis: 50 degrees a second times `counterwise`.
class RotateScript : public Behaviour {
public:
    int counterwise = 1;  // direction and multiple of the spin
    static constexpr float kDegreesPerSecond = 50.0f;

    void Update() override {
        GetTransform().Rotate({0, Time::DeltaTime() * kDegreesPerSecond * static_cast<float>(counterwise), 0}, Space::Self);
    }
};

}  // namespace lw
