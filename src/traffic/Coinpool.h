#pragma once
#include "platform/core/Engine.h"

namespace lw {

// The pool of coins that the magnet draws to the bike.
class Coinpool : public Behaviour {
public:
    static inline Ref<Coinpool> Obj;

    void Awake() override { Obj = this; }
};

}  // namespace lw
