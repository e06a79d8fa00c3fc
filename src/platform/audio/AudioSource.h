#pragma once
// A sound source at its object's place. Playback advances in real time (the pause page's time
// scale of 0 does not hold it), scaled by the pitch; a clip that is not looped ends by itself.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/World.h"

namespace lw {

class AudioSource : public Component {
public:
    const ClipRef& Clip() const { return clip_; }
    void SetClip(ClipRef clip);

    bool loop = false;
    float volume = 1.0f;        // 0..1
    float pitch = 1.0f;         // playback rate, 1 = as recorded
    float dopplerLevel = 1.0f;  // 0 turns the Doppler shift off
    float spatialBlend = 0.0f;  // 0 = plain stereo, 1 = fully placed in 3D
    float minDistance = 1.0f;   // m: full volume within
    float maxDistance = 500.0f; // m: silent beyond
    bool playOnAwake = false;
    bool mute = false;
    // A short cue the player must hear (a coin, a pickup): while one rings, the mixer lowers
    // everything that is no cue, so that the cue cuts through however busy the road is.
    bool cue = false;

    void Play();
    void Pause();
    void UnPause();
    void Stop();
    bool IsPlaying() const { return playing_ && !paused_; }
    bool IsPaused() const { return paused_; }
    float PlaybackTime() const { return position_; }  // s into the clip
    // Moves playback to `seconds` into the clip (wrapped into a looped clip, clamped to an
    // unlooped one's length); the mixer follows as it follows any seek.
    void SetPlaybackTime(float seconds);
    // Plays a clip once over whatever else the source plays.
    void PlayOneShot(ClipRef clip, float volumeScale = 1.0f);
    struct OneShot {
        ClipRef clip;
        float position;
        float volume;
    };
    const std::vector<OneShot>& OneShots() const { return oneShots_; }

    void Awake() override;
    void OnDisable() override { Stop(); }

    // Advances playback by real time; called by the audio module each frame.
    void Advance(float realSeconds);
    // Whether a frame moves anything: not paused, and playing its clip or a one-shot.
    bool Moving() const { return !paused_ && (playing_ || !oneShots_.empty()); }

private:
    friend class AudioSystem;
    // Tells the audio module that frames may move it now (after Play, UnPause, PlayOneShot).
    void MayMove();

    ClipRef clip_;
    bool listedMoving_ = false;  // in the audio module's list of sources that frames move
    bool playing_ = false;
    bool paused_ = false;
    float position_ = 0;
    std::vector<OneShot> oneShots_;
};

// The global listener volume, and the sources that are playing, for the mixer.
class AudioSystem : public EngineModule {
public:
    explicit AudioSystem(World& world) : world_(world) {}
    static AudioSystem& Get() { return World::Current().Module<AudioSystem>(); }

    void AfterUpdate(double) override;
    void OnComponentDestroyed(Component& c) override;
    void Add(AudioSource* s);
    void Remove(AudioSource* s);
    const std::vector<AudioSource*>& Sources() const { return sources_; }
    // The sources a frame may move; each that no longer moves leaves as a frame finds it so.
    void ListMoving(AudioSource* s);
    size_t MovingCount() const { return moving_.size(); }

    float listenerVolume = 1.0f;  // 0..1, the settings page's sound switch
    bool paused = false;          // all sound held, e.g. while the window lacks focus

private:
    World& world_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioSource*> moving_;  // a busy road's sources are mostly silent: a frame skips them
};

namespace AudioListener {
inline float Volume() { return AudioSystem::Get().listenerVolume; }
inline void SetVolume(float v) { AudioSystem::Get().listenerVolume = v < 0 ? 0 : (v > 1 ? 1 : v); }
}  // namespace AudioListener

}  // namespace lw
