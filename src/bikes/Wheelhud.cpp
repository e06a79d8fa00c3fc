#include "bikes/Wheelhud.h"

#include <cmath>
#include <string>

#include "bikes/AIControlBike.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Widget.h"

namespace lw {

namespace {
constexpr float kAtRest = 0.01f;  // m/s: slower than this the bike stands still
}

void Wheelhud::Update() {
    if (!bike) return;
    if (Bikespeedtext) {
        const Rigidbody* body = bike->GetGameObject().GetComponent<Rigidbody>();
        float metresPerSecond = body ? body->Velocity().Magnitude() : 0.0f;
        // Whole m/s rounded up, as the run's HUD shows them; but a bike at rest on its springs
        // still trembles by a few um/s, which reads 0, not 1.
        if (!std::isfinite(metresPerSecond) || metresPerSecond < kAtRest) metresPerSecond = 0;
        Bikespeedtext->text = std::to_string(static_cast<long long>(std::ceil(Clamp(metresPerSecond, 0.0f, 1e6f))));
    }
    if (Boosterfillimg) Boosterfillimg->fillAmount = Clamp01(bike->powerShift / 100.0f);
}

}  // namespace lw
