/*
 * Copies the bike's speed and boost reservoir to the HUD each frame, skipping unset widgets.
 */
#include "bikes/Wheelhud.h"

#include <cmath>
#include <string>

#include "bikes/AIControlBike.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Widget.h"

namespace lw {

void Wheelhud::Update() {
    if (!bike) return;
    if (Bikespeedtext) {
        const Rigidbody* body = bike->GetGameObject().GetComponent<Rigidbody>();
        float metresPerSecond = body ? body->Velocity().Magnitude() : 0.0f;
        // Rounded up in m/s, so 12.1 shows 13; bike->speed is scaled by 2.7 and would read higher.
        Bikespeedtext->text = std::to_string(static_cast<long long>(std::ceil(metresPerSecond)));
    }
    if (Boosterfillimg) Boosterfillimg->fillAmount = Clamp01(bike->powerShift / 100.0f);
}

}  // namespace lw
