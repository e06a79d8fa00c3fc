#include "bikes/Wheelroad.h"

#include <cmath>

#include "traffic/Loopcontrol.h"

namespace lw {

void Wheelroad::FixedUpdate() {
    if (!bike || !road || road->Alltracks.empty() || !(Piecelength > 0)) return;
    const float z = bike->Position().z;
    if (!std::isfinite(z)) return;
    // A bike carried far ahead at once (a long fall, a test) is caught up with piece by piece;
    // the road's slots are whole pieces, so this ends.
    for (int laid = 0; laid < 64 && road->Trackpos.z + Piecelength * 0.5f < z + Lookahead; ++laid) road->Addtracknow();
}

}  // namespace lw
