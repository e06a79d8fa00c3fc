#pragma once
#include "platform/core/Engine.h"

namespace lw {

// One road piece. Its marker, tagged "Attachtrack", is what the chase camera's probe meets to have
// the next piece laid ahead.
class Trackpiece : public Behaviour {
public:
    GameObject* Triggerobj = nullptr;
};

}  // namespace lw
