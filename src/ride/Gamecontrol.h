#pragma once
#include "platform/core/Engine.h"
#include "state/Sharedflags.h"

namespace lw {

// The player's bike controller. Registered by the player's spawner, not by itself.
class Gamecontrol : public Behaviour, public Ridestate {
public:
    static inline Ref<Gamecontrol> Obj;

};

}  // namespace lw
