#pragma once
#include "platform/core/Engine.h"

namespace lw {

// Spawns the player's chosen bike at its own position, at creation, so that the bike's controller
// is registered before any component of the run starts.
class Createplayer : public Behaviour {
public:
    void Awake() override;
};

}  // namespace lw
