#pragma once
#include "platform/core/Engine.h"

namespace lw {

// The page that chooses free ride, mission or race.
class Modeselectionpage : public Behaviour {
public:
    static inline Ref<Modeselectionpage> Obj;

    void Awake() override { Obj = this; }
};

}  // namespace lw
