#pragma once
// The menus by keyboard and gamepad: arrows and Tab move the focus over the buttons that can be
// pressed, Enter (or the pad's A) presses the focused one, Escape (or the pad's B) does what the
// showing page's back button does, or, while a pop-up is open, what its close button does.
#include <vector>

#include "platform/core/Engine.h"

namespace lw {

class Button;

class Menukeys : public Behaviour {
public:
    // ---- Configuration, from the scene's set-up ----
    struct Popup {
        GameObject* root = nullptr;  // active while the pop-up is open
        Button* close = nullptr;     // its close button
    };
    std::vector<Popup> Popups;

    void Update() override;

private:
    // True when a pop-up is open: Escape is its, never the page's under it.
    bool EscapePopup();
};

}  // namespace lw
