#pragma once
// The wheel bike's readouts on screen: its speed in whole metres per second and its boost
// reservoir as a gauge, as the run's HUD shows them for the run's bike.
#include "platform/core/Engine.h"

namespace lw {

class AIControl;
class Image;
class Text;

class Wheelhud : public Behaviour {
public:
    AIControl* bike = nullptr;
    Text* Bikespeedtext = nullptr;
    Image* Boosterfillimg = nullptr;

    void Update() override;
};

}  // namespace lw
