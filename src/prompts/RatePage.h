#pragma once
#include "platform/core/Engine.h"

namespace lw {

// The rate pop-up.
class RatePage : public Behaviour {
public:
    static inline Ref<RatePage> instance;

    void Awake() override { instance = this; }
};

}  // namespace lw
