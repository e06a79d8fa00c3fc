#pragma once
// On the first launch the screen leaves full-screen mode and goes back to it a second later,
// and the stored mark keeps later launches on the platform's own setting. Only in a player's
// window (DeviceSystem::FirstLaunchFullScreenAllowed): elsewhere it touches neither.
#include "platform/core/Engine.h"

namespace lw {

class FullScreenController : public Behaviour {
public:
    static constexpr float kDelaySeconds = 1;

    FullScreenController();
    void Awake() override;
    void ShowFullScreen();
};

}  // namespace lw
