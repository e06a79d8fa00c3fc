#pragma once
#include "platform/core/Engine.h"

namespace lw {

class Animator;

// Plays the camera's shakes: "Shakenow" (a crash or a landing) and "Shakeslight" (a knock),
// fired on the rig's animator by the bike. It jolts the camera's own rotation, which the chase
// rig never sets, and settles back within the shake's time. Counted in game time.
class Camshake : public Behaviour {
public:
    Animator* Shakeanim = nullptr;

    static constexpr float kStrongDegrees = 2.5f, kStrongSeconds = 0.6f;
    static constexpr float kSlightDegrees = 0.8f, kSlightSeconds = 0.3f;

    void LateUpdate() override;
    // Degrees of the shake at its strongest now: 0 when the camera is still.
    float Amplitude() const;

private:
    float degrees_ = 0, seconds_ = 0, elapsed_ = 0;
};

}  // namespace lw
