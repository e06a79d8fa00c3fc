#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"

namespace lw {

class AudioSource;

// The results page's music after its jingle: once the jingle has played out on the music
// source, a softer loop of the same tune carries on under the page on a source of its own, so
// that the page never falls into digital silence. The jingle itself is left as the run plays it.
// LateUpdate: the results page opens from scheduled calls and button handlers, which run
// before it in the same frame.
class Resultsmusic : public Behaviour {
public:
    AudioSource* Jinglesource = nullptr;  // the run's music source
    ClipRef Jingleclip;                   // what it plays on the results page
    AudioSource* Bedsource = nullptr;     // plays the bed
    ClipRef Bedclip;
    float Bedvolume = 0.3f;  // 0..1, under the jingle's 0.5

    void LateUpdate() override;
};

}  // namespace lw
