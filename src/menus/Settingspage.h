#pragma once
#include "platform/core/Engine.h"
#include "state/Sharedflags.h"

namespace lw {

// The settings page.
class Settingspage : public Behaviour, public Soundflags {
public:
    static inline Ref<Settingspage> Obj;

    void Awake() override { Obj = this; }
};

}  // namespace lw
