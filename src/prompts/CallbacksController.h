#pragma once
#include "platform/core/Engine.h"

namespace lw {

// Receives the advertising provider's callbacks.
class CallbacksController : public Behaviour {
public:
    static inline Ref<CallbacksController> instance;

    void Awake() override { instance = this; }
};

}  // namespace lw
