#pragma once
#include "platform/core/Engine.h"

namespace lw {

// The mission page.
class Missionselectionpage : public Behaviour {
public:
    static inline Ref<Missionselectionpage> Obj;

    void Awake() override { Obj = this; }
};

}  // namespace lw
