#include "run/Resultsmusic.h"

#include "platform/audio/AudioSource.h"

namespace lw {

void Resultsmusic::Update() {
    if (!Jinglesource || !Bedsource || !Jingleclip || !Bedclip) return;
    const bool jingleOn = Jinglesource->Clip() == Jingleclip;
    if (!jingleOn) {
        // The ride's loop (or nothing) is on the music source: no bed under it.
        jingleHeard_ = false;
        if (Bedsource->IsPlaying()) Bedsource->Stop();
        return;
    }
    if (Jinglesource->IsPlaying()) {
        jingleHeard_ = true;
        return;
    }
    // Paused with the rest of the run's sound is not played out.
    if (!jingleHeard_ || Jinglesource->IsPaused() || Bedsource->IsPlaying()) return;
    Bedsource->SetClip(Bedclip);
    Bedsource->loop = true;
    Bedsource->volume = Bedvolume;
    Bedsource->Play();
}

}  // namespace lw
