#pragma once
#include "platform/core/Engine.h"

namespace lw {

// The welcome-gift pop-up.
class WelcomeGiftPage : public Behaviour {
public:
    static inline Ref<WelcomeGiftPage> instance;

    void Awake() override { instance = this; }
};

}  // namespace lw
