#pragma once
// The wheel ride's road never ends: its pieces are laid one after another through the road's
// Loopcontrol, as a run's are, whenever the bike comes within `Lookahead` of the end of the road
// laid so far. The run's road waits for the chase camera's probe to meet a marker; the wheel
// ride's camera rides on the bike and probes nothing, so the road watches the bike itself.
#include "platform/core/Engine.h"

namespace lw {

class Loopcontrol;

class Wheelroad : public Behaviour {
public:
    Transform* bike = nullptr;
    Loopcontrol* road = nullptr;
    float Piecelength = 2000;  // m, as the road's Addeddistance; the pieces are centred on where they are laid
    float Lookahead = 2000;    // m of road ahead of the bike at the least

    void FixedUpdate() override;
};

}  // namespace lw
