#include "ride/Enginesound.h"

#include "platform/audio/AudioSource.h"
#include "ride/Gamecontrol.h"

namespace lw {

void Enginesound::LateUpdate() {
    Gamecontrol* control = bike.Get();
    if (!control || !control->Bikesound) return;
    const bool riding = !Gamecontrol::Intronow && !Gamecontrol::Gamestopnow;
    float target = idlePitch;
    float loadTarget = 0;
    if (riding) {
        target += control->speed * pitchPerSpeed + (control->IsBooster ? boostPitch : 0.0f);
        // Braking wins over the throttle, as it does for the bike's speed.
        if (Gamecontrol::Deaccel) {
            target += brakePitch;
        } else if (Gamecontrol::Accel || control->IsBooster) {
            target += throttlePitch;
            loadTarget = 1;
        } else {
            loadTarget = cruiseLoad;
        }
    }
    // Ease toward the target so that gear-like jumps in speed do not click.
    const float dt = Time::DeltaTime();
    AudioSource& hum = *control->Bikesound;
    hum.pitch = Lerp(hum.pitch, target, 6.0f * dt);
    load_ = Lerp(load_, loadTarget, Clamp01(loadPerSecond * dt));
    if (!Loadsound) return;
    Loadsound->pitch = hum.pitch;
    Loadsound->volume = loadVolume * load_;
    if (hum.IsPlaying() && !Loadsound->IsPlaying()) Loadsound->Play();
    else if (!hum.IsPlaying() && Loadsound->IsPlaying()) Loadsound->Stop();
}

}  // namespace lw
