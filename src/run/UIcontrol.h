#pragma once
#include "platform/core/Engine.h"
#include "state/Sharedflags.h"

namespace lw {

// The run's HUD director.
class UIcontrol : public Behaviour, public Hudflags {
public:
    static inline Ref<UIcontrol> Obj;

    void Awake() override { Obj = this; }
};

}  // namespace lw
