#include "run/Resultsmusic.h"

#include "platform/audio/AudioSource.h"

namespace lw {

void Resultsmusic::LateUpdate() {
    if (!Jinglesource || !Bedsource || !Jingleclip || !Bedclip) return;
    if (Jinglesource->Clip() != Jingleclip) {
        // The ride's loop (or nothing) is on the music source: no bed under it.
        if (Bedsource->IsPlaying()) Bedsource->Stop();
        return;
    }
    if (Jinglesource->IsPlaying()) {
        // The bed sets off silently with the jingle and in step with it: when the jingle ends
        // the bed is already at the top of the tune and only its volume rises. It rises in the
        // frame before the jingle's last: the mixer plays each frame's sounds until the next
        // frame's arrive, and a bed that rose only once the jingle had stopped would leave
        // that long (a tenth of a second on a slow machine) of silence. At most a frame of the
        // two together, in step, is what that costs.
        if (!Bedsource->IsPlaying()) {
            Bedsource->SetClip(Bedclip);
            Bedsource->loop = true;
            Bedsource->volume = 0;
            Bedsource->Play();
            Bedsource->SetPlaybackTime(Jinglesource->PlaybackTime());
        }
        const float left = Jingleclip->lengthSeconds - Jinglesource->PlaybackTime();  // s
        if (left <= Time::UnscaledDeltaTime()) Bedsource->volume = Bedvolume;
        return;
    }
    // Paused with the rest of the run's sound is not played out.
    if (Jinglesource->IsPaused() || !Bedsource->IsPlaying()) return;
    Bedsource->volume = Bedvolume;
}

}  // namespace lw
