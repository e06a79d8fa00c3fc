#pragma once
#include "platform/core/Engine.h"

namespace lw {

// The menu-ad pop-up.
class MenuAdPage : public Behaviour {
public:
    static inline Ref<MenuAdPage> instance;

    void Awake() override { instance = this; }
};

}  // namespace lw
