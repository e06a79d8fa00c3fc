#include "ride/Enginesound.h"

#include "platform/audio/AudioSource.h"
#include "ride/Gamecontrol.h"

namespace lw {

void Enginesound::LateUpdate() {
    Gamecontrol* control = bike.Get();
    if (!control || !control->Bikesound) return;
    float target = idlePitch;
    if (!Gamecontrol::Intronow && !Gamecontrol::Gamestopnow)
        target += control->speed * pitchPerSpeed + (control->IsBooster ? boostPitch : 0.0f);
    // Ease toward the target so that gear-like jumps in speed do not click.
    AudioSource& hum = *control->Bikesound;
    hum.pitch = Lerp(hum.pitch, target, 6.0f * Time::DeltaTime());
}

}  // namespace lw
