#include "ride/Enginesound.h"

#include "platform/audio/AudioSource.h"
#include "ride/Gamecontrol.h"

namespace lw {

void Enginesound::LateUpdate() {
    if (!bike || !bike->Bikesound) return;
    float target = idlePitch;
    if (!Gamecontrol::Intronow && !Gamecontrol::Gamestopnow)
        target += bike->speed * pitchPerSpeed + (bike->IsBooster ? boostPitch : 0.0f);
    // Ease toward the target so that gear-like jumps in speed do not click.
    AudioSource& hum = *bike->Bikesound;
    hum.pitch = Lerp(hum.pitch, target, 6.0f * Time::DeltaTime());
}

}  // namespace lw
