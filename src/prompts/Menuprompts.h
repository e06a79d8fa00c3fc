#pragma once
// When the menu scene offers its pop-ups by itself: the welcome gift at the first menu start of a
// launch, and the menu ad once a launch, a moment after the player is back from the first run. Each pop-up is reached through its instance and may be absent.
#include "platform/core/Engine.h"
#include "state/Sharedflags.h"

namespace lw {

class Menuprompts : public Behaviour, public Promptflags {
public:
    static constexpr float kGiftDelaySeconds = 0.3f;    // the title page shows first
    static constexpr float kMenuAdDelaySeconds = 1.6f;  // after the page of origin has slid in

    Menuprompts();
    void Awake() override;
    void Start() override;

    void Showwelcomegift();
    void Showmenuad();

private:
    bool firstStart_ = false;  // read at creation, before the menu page's start marks the launch
};

}  // namespace lw
