#pragma once
#include "platform/core/Engine.h"
#include "state/Storedprogress.h"

namespace lw {

// The garage. Its class-level members (key names, Initializedata, the cash operations and
// Bikeindexvalue) come from Storedprogress and work without an instance.
class Upgradepage : public Behaviour, public Storedprogress {
public:
    static inline Ref<Upgradepage> Obj;

    void Awake() override { Obj = this; }
};

}  // namespace lw
