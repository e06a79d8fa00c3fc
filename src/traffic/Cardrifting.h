#pragma once
#include <vector>

#include "platform/core/Engine.h"

namespace lw {

// Drift points of a vehicle. Configuration only: traffic never drifts, so nothing reads them and
// the drift itself does nothing.
class Cardrifting : public Behaviour {
public:
    Cardrifting() { Bind("Makecardrift", &Cardrifting::Makecardrift); }

    std::vector<GameObject*> Movepoints;
    float Timetodrift = 5;  // s

    void Makecardrift() {}
};

}  // namespace lw
