#pragma once
#include <vector>

#include "platform/core/Engine.h"

namespace lw {

class Button;

// Keys call the same handlers as the on-screen controls: left/right or A/D lean, up or W
// accelerates, down or S brakes, left Shift or B boosts, C cycles the camera view. Escape
// pauses (and on the pause page carries on); on a page, left/right/up/down (and Tab) move the
// keyboard's focus between its buttons and Enter takes the focused one. The focus is the one the
// menus use (UISystem's), so it is drawn and taken the same way everywhere.
class Keyboardcontrols : public Behaviour {
public:
    void Update() override;

    // The buttons of the page showing on top (results, pause, resume), in layout order.
    static void PageButtons(std::vector<Button*>& out);

private:
    std::vector<Button*> page_;  // reused from frame to frame
};

}  // namespace lw
