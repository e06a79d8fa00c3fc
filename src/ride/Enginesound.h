#pragma once
#include "platform/core/Engine.h"

namespace lw {

class AudioSource;
class Gamecontrol;

// Raises the engine hum's pitch with the bike's speed, and a little more while boosting, so that
// the rider hears the throttle.
class Enginesound : public Behaviour {
public:
    Ref<Gamecontrol> bike;  // absent on the rival, whose player controller is removed
    float idlePitch = 0.55f;     // at a standstill
    float pitchPerSpeed = 0.012f; // per m/s
    float boostPitch = 0.12f;

    void LateUpdate() override;
};

}  // namespace lw
