#pragma once
#include "platform/core/Engine.h"

namespace lw {

class AudioSource;
class Gamecontrol;

// Raises the engine hum's pitch with the bike's speed, a little more while boosting, so that
// the rider hears the throttle. The throttle lifts the note a touch and brings in a second,
// rougher layer of the same engine (the load); the brake lets the revs sag and the load fall
// away. The load layer plays while the hum plays, at the hum's pitch.
class Enginesound : public Behaviour {
public:
    Ref<Gamecontrol> bike;  // absent on the rival, whose player controller is removed
    AudioSource* Loadsound = nullptr;  // optional: the rough layer under load
    float idlePitch = 0.55f;     // at a standstill
    float pitchPerSpeed = 0.012f; // per m/s
    float boostPitch = 0.12f;
    float throttlePitch = 0.05f;  // added while accelerating
    float brakePitch = -0.07f;    // added while braking: the revs sag
    float loadVolume = 0.55f;     // 0..1, the load layer at full load
    float cruiseLoad = 0.3f;      // 0..1, how much load a bike holding its speed carries
    float loadPerSecond = 6.0f;   // 1/s: how quickly the load follows the controls

    void LateUpdate() override;
    float Load() const { return load_; }

private:
    float load_ = 0;  // 0..1, smoothed
};

}  // namespace lw
