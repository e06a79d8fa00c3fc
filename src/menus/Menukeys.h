#pragma once
// The menus by keyboard and gamepad: arrows and Tab move the focus over the buttons that can be
// pressed, Enter (or the pad's A) presses the focused one, Escape (or the pad's B) does what the
// showing page's back button does.
#include "platform/core/Engine.h"

namespace lw {

class Menukeys : public Behaviour {
public:
    void Update() override;
};

}  // namespace lw
