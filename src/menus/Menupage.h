#pragma once
#include "menus/Upgradepage.h"
#include "platform/core/Engine.h"
#include "state/Sharedflags.h"

namespace lw {

// The menu scene's director. Every load of "Menu" creates it, and with it the stored progress
// gets its first-launch values.
class Menupage : public Behaviour, public Menuflags {
public:
    static inline Ref<Menupage> Obj;

    void Awake() override {
        Obj = this;
        Upgradepage::Initializedata();
    }
};

}  // namespace lw
