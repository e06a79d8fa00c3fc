#pragma once
#include "platform/core/Engine.h"

namespace lw {

// Receives the advertising provider's callbacks. The game offers no rewarded video, so a
// reward is ignored.
class CallbacksController : public Behaviour {
public:
    static inline Ref<CallbacksController> instance;

    void Awake() override { instance = this; }
    void VideoRewardCallback(bool isRewarded) {}
};

}  // namespace lw
