#pragma once
#include "platform/core/Engine.h"
#include "state/Sharedflags.h"

namespace lw {

// A traffic vehicle's driver; the last one created is registered.
class AIvehilcecontrol : public Behaviour, public Trafficflags {
public:
    static inline Ref<AIvehilcecontrol> Obj;

    void Awake() override { Obj = this; }
};

}  // namespace lw
