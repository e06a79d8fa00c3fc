#pragma once
// A road pickup that becomes a magnet or a booster at random each time it is activated, glides
// forward at 25 m/s once well ahead of the bike, and deactivates itself when left 50 m behind.
#include "platform/core/Engine.h"

namespace lw {

class Rigidbody;

class Checkbooster : public Behaviour {
public:
    Checkbooster();

    GameObject* Boosterobj = nullptr;  // the booster look
    GameObject* Magnetobj = nullptr;   // the magnet look
    Rigidbody* _Currentboosterrigidbody = nullptr;
    GameObject* Playerobj = nullptr;
    bool Movenow = false;

    static constexpr float kGlideSpeed = 25.0f;   // m/s
    static constexpr float kGlideAhead = 50.0f;   // m ahead of the bike at a check
    static constexpr float kParkBehind = 50.0f;   // m behind the bike

    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;
    void CheckPlayerDistance();
};

}  // namespace lw
