#pragma once
#include "platform/core/Engine.h"

namespace lw {

// The day or night, one- or two-way page.
class Daynightmodeselection : public Behaviour {
public:
    static inline Ref<Daynightmodeselection> Obj;

    void Awake() override { Obj = this; }
};

}  // namespace lw
