#pragma once
// The sound mix as arithmetic on buffers: voices in, interleaved stereo floats out. Nothing here
// knows about a sound card; the backend's audio device feeds a Mixer from its callback.
//
// Loudness over distance, for a voice placed in 3D (spatialBlend 1):
//   gain = 1                                 within minDistance,
//   gain = (min / d) * (1 - t * t)           between, t = (d - min) / (max - min),
//   gain = 0                                 from maxDistance on.
// Near the listener this is the natural inverse-distance law (twice as far, half as loud); the
// (1 - t^2) taper only bites towards maxDistance and brings the sound to silence there without a
// step. A voice with spatialBlend b gets Lerp(1, gain, b).
//
// Panning is equal-power along the listener's right vector: a 3D voice straight ahead or behind
// plays at cos 45 deg (-3 dB) in each ear, one hard to the side at full volume in the near ear
// and silence in the far one. Whatever of a voice is not placed in 3D plays at full volume in
// both ears.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"

namespace lw {

class AudioSystem;

inline constexpr float kSpeedOfSound = 343.0f;  // m/s, in air

struct ListenerPose {
    Vector3 position;                  // m
    Vector3 right = Vector3::Right();  // unit vector towards the right ear
};

// One thing to be heard: a clip at a place in it, with everything that shapes its loudness.
struct MixVoice {
    uintptr_t sourceId = 0;  // which source it came from, only ever compared; 0 for none
    bool oneShot = false;    // a one-shot over the source's own clip
    ClipRef clip;
    double startSeconds = 0;  // s into the clip at the first sample rendered
    float pitch = 1.0f;       // playback rate, 1 = as recorded
    float volume = 1.0f;      // 0..1
    bool loop = false;
    bool positional = false;  // has a place in the world; without one the voice is plain stereo
    Vector3 position;         // m
    float minDistance = 1.0f;    // m: full volume within
    float maxDistance = 500.0f;  // m: silent beyond
    float spatialBlend = 0.0f;   // 0 = plain stereo .. 1 = fully placed in 3D
    float dopplerLevel = 1.0f;   // 0 turns the Doppler shift off
    float radialSpeed = 0.0f;    // m/s, > 0 while voice and listener move apart
    bool cue = false;            // a cue: the rest of the mix ducks under it (see Mixer)
};

// What the game sounds like at one moment, taken on the game's thread for the audio thread.
struct MixSnapshot {
    ListenerPose listener;
    float listenerVolume = 1.0f;  // 0..1, scales everything
    double realTime = 0;          // s on the world's real-time clock when taken
    std::vector<MixVoice> voices;
};

struct StereoGain {
    float left = 0, right = 0;
};

// Loudness over distance as described at the top of this file, 0..1.
float DistanceGain(float distance, float minDistance, float maxDistance);
// Both ears' gains of a voice: its volume, distance and panning, times the listener volume.
StereoGain VoiceGain(const MixVoice& voice, const ListenerPose& listener, float listenerVolume);
// The factor the Doppler effect puts on a voice's playback rate, from its radial speed.
float DopplerFactor(const MixVoice& voice);
// Identity below 0.9, then bends smoothly towards (and never past) 1 in magnitude.
float SoftClip(float sample);

// Keeps a mix of many voices from clipping: the gain drops at once when a peak would pass the
// ceiling, holds for 30 ms (longer than a cycle of the lowest note, so it does not wobble within
// a waveform), then recovers at 40 dB a second: loud moments duck instead of distorting.
// SoftClip catches whatever is left.
class Limiter {
public:
    static constexpr float kCeiling = 0.9f;        // of full scale
    static constexpr float kHoldSeconds = 0.03f;   // s
    static constexpr float kReleaseDbPerSecond = 40.0f;
    void Process(float* interleavedStereo, int frames, int sampleRateHz);
    float Gain() const { return gain_; }

private:
    float gain_ = 1.0f;
    int holdFrames_ = 0;
};

// Renders the voices from their start positions into `out` (frames * 2 floats, overwritten),
// each at a fixed rate and gain over the block, through a fresh limiter.
void MixVoices(std::span<const MixVoice> voices, const ListenerPose& listener, float listenerVolume,
               float* out, int frames, int outputRateHz);

// The listener: the main camera, or the origin facing +z when there is none.
ListenerPose MainCameraListener();

// Everything audible in an audio system now: each playing source's clip at its PlaybackTime()
// and each of its one-shots. Nothing when the system is paused; muted and paused sources are
// left out. Makes the samples of a clip heard for the first time (a mixer plays only clips
// whose samples are made). Reuses `out`'s storage.
void CollectVoices(const AudioSystem& system, const ListenerPose& listener, double realTime,
                   MixSnapshot& out);

// The mix over time, for the audio thread. Of many voices only the nearest few play. Each
// Submit brings the game's latest snapshot; each Render plays the next block. A voice keeps its own play cursor between blocks so that blocks
// and game frames need not line up, and is steered (by at most 1 % of rate) to stay with the
// source's PlaybackTime() so the two clocks never drift apart. A source that restarts or seeks
// jumps, and voices that start mid-clip, stop or jump fade over a few milliseconds instead of
// clicking. Moving voices get a Doppler shift from how their distance changes between snapshots.
// While a cue plays (for its first kCueSeconds), everything that is no cue gives way to it as
// far as it must for the cue to stand kCueMarginDb over it, block by block, and never by more
// than kMaxDuckDb: on a quiet road a coin changes nothing, in a jam of trucks the road drops.
// The duck falls within a few milliseconds and comes back over a quarter of a second.
class Mixer {
public:
    static constexpr float kCueMarginDb = 8.0f;     // dB a cue stands over the rest
    static constexpr float kMaxDuckDb = 15.0f;      // dB at most that the rest gives way
    static constexpr float kCueSeconds = 0.3f;      // s of a cue that the mix makes room for
    static constexpr float kDuckAttackSeconds = 0.004f;  // s, time constant going down
    static constexpr float kDuckReleaseSeconds = 0.25f;  // s, time constant coming back
    static constexpr int kMaxBlockFrames = 4096;    // longer renders are mixed in pieces of this
    // Traffic brings sixty engines and a few sirens; beyond the nearest 24 they are too far
    // and too masked by the near ones to hear, and each voice costs the audio thread.
    static constexpr size_t kMaxVoices = 24;
    static constexpr float kKeepBias = 0.9f;  // a voice already playing ranks at 0.9 of its distance

    // `maxVoices` is how many voices mix at most; the game's is kMaxVoices.
    explicit Mixer(int outputRateHz, size_t maxVoices = kMaxVoices);
    // `age` is how long ago the snapshot was taken, in s, on the audio thread's clock.
    void Submit(const MixSnapshot& snapshot, double age = 0.0);
    void Render(float* interleavedStereo, int frames);

    int OutputRateHz() const { return outputRateHz_; }
    size_t MaxVoices() const { return maxVoices_; }
    size_t VoiceCount() const { return tracks_.size(); }
    // The gain on everything that is no cue now: 1, or down to kMaxDuckDb under a cue.
    float DuckGain() const { return duck_; }
    // Whether a voice of this source is in the mix and not fading out.
    bool Mixes(uintptr_t sourceId) const;

private:
    struct Track {
        MixVoice voice;
        double cursor = 0;         // s into the clip of the next sample; < 0 not yet begun
        double sourcePosition = 0; // s, the source's position in the last snapshot
        double snapshotAge = 0;    // s since that snapshot was taken
        double dopplerOffset = 0;  // s of clip the Doppler shift has moved us from the source
        float distance = 0;        // m, in the last snapshot
        float radialSpeed = 0;     // m/s, smoothed
        float gainLeft = 0, gainRight = 0;
        float fade = 1;            // 0..1, the declicking envelope
        bool dying = false;        // fading out, then dropped
        bool freeRunning = false;  // its source let go near the end: plays out unsteered
        bool matched = false;
    };
    void StartTrack(const MixVoice& voice, double age);
    void RenderBlock(float* interleavedStereo, int frames);
    void RenderTrack(Track& track, float* out, int frames);

    int outputRateHz_;
    size_t maxVoices_;
    ListenerPose listener_;
    float listenerVolume_ = 1.0f;
    bool hasSnapshot_ = false;
    double lastRealTime_ = 0;  // s
    std::vector<Track> tracks_;
    std::vector<Track> spawned_;  // fading copies of voices that jumped this block
    struct Rank {
        float distance;  // m, as ranked
        size_t index;    // in the snapshot
    };
    std::vector<size_t> selected_;
    std::vector<Rank> ranks_;
    Limiter limiter_;
    float duck_ = 1.0f;  // the ducking's gain, smoothed per sample
    std::vector<float> cues_;  // the cues of a block, apart from the rest; sized once
};

}  // namespace lw
