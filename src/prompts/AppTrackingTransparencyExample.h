#pragma once
// Starts the advertising: before its first frame it initialises the manager's provider.
#include "platform/core/Engine.h"

namespace lw {

class AppTrackingTransparencyExample : public Behaviour {
public:
    void Start() override;
};

}  // namespace lw
