#pragma once
#include "platform/core/Engine.h"

namespace lw {

// The endless road.
class Loopcontrol : public Behaviour {
public:
    static inline Ref<Loopcontrol> Obj;

    void Awake() override { Obj = this; }
};

}  // namespace lw
