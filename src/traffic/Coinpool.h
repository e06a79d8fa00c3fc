#pragma once
// Ten coins that serve as the magnet's flying coins: each one taken from a coin set starts where
// the coin was and flies to the bike. What returns a flying coin is its own set-up (a Disableit).
#include <vector>

#include "platform/core/Engine.h"

namespace lw {

class Coinpool : public Behaviour {
public:
    static inline Ref<Coinpool> Obj;

    std::vector<GameObject*> Allcoins;  // the pool coins, made at the first frame
    GameObject* Playerobj = nullptr;

    static constexpr int kPoolSize = 10;
    static constexpr float kFlyingScale = 1.5f;
    static constexpr float kPullPerSecond = 10.0f;  // lerp fraction per second of frame time

    void Awake() override { Obj = this; }
    void Start() override;
    void LateUpdate() override;

    // Starts one flying coin at `pos`; nothing when all ten are in flight.
    void Enablecoinnow(const Vector3& pos);
};

}  // namespace lw
