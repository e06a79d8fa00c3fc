#pragma once
#include "platform/core/Engine.h"

namespace lw {

// Keys call the same handlers as the on-screen controls: left/right or A/D lean, up or W
// accelerates, down or S brakes, left Shift or B boosts, C cycles the camera view.
class Keyboardcontrols : public Behaviour {
public:
    void Update() override;
};

}  // namespace lw
