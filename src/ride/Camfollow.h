#pragma once
#include "platform/core/Engine.h"

namespace lw {

// The run's chase camera rig.
class Camfollow : public Behaviour {
public:
    static inline Ref<Camfollow> Obj;

    void Awake() override { Obj = this; }
};

}  // namespace lw
