#pragma once
#include "platform/core/Engine.h"

namespace lw {

// Spawns the rival's bike, a random one of the twenty, at its own position, in races only.
class CreateAIplayer : public Behaviour {
public:
    void Awake() override;
};

}  // namespace lw
