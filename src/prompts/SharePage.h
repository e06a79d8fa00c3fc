#pragma once
#include "platform/core/Engine.h"

namespace lw {

// The share pop-up.
class SharePage : public Behaviour {
public:
    static inline Ref<SharePage> instance;

    void Awake() override { instance = this; }
};

}  // namespace lw
