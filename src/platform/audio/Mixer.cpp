#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/scene/Camera.h"

namespace lw {

namespace {

constexpr double kClipRateHz = AudioClip::kSampleRate;
constexpr float kFadeSeconds = 0.005f;      // s: long enough not to click, short enough not to blur
constexpr double kResyncSeconds = 0.1;      // s off the source before a voice jumps instead of steering
constexpr double kSteerPerSecond = 1.0;     // rate correction per s of error
constexpr double kMaxSteer = 0.01;          // 1 % of rate, about a sixth of a semitone at worst
constexpr float kMaxRate = 8.0f;            // playback rates are clamped to 0..8
constexpr float kPlausibleSpeed = 150.0f;   // m/s: a faster change in distance is a cut, not motion
constexpr float kSpeedSmoothingSeconds = 0.05f;  // s: evens out positions that move in physics steps
constexpr double kPlayOutSeconds = 0.06;    // s: a clip this close to its end is let finish
constexpr float kMinDistanceFloor = 0.01f;  // m

double ClipLength(const AudioClip& clip) { return static_cast<double>(clip.SampleCount()) / kClipRateHz; }
// The audio thread never makes a clip's samples (that could take longer than a block):
// CollectVoices makes them on the game's thread before a voice reaches a mixer.
bool Playable(const AudioClip& clip) { return clip.HasSamples() && clip.SampleCount() > 0; }

// From `from` to `to` in clip time; round a loop, the short way.
double ClipDelta(double from, double to, bool loop, double length) {
    double d = to - from;
    if (loop && length > 0) {
        d = std::fmod(d, length);
        if (d > length * 0.5) d -= length;
        else if (d < -length * 0.5) d += length;
    }
    return d;
}

double WrapInto(double position, double length) {
    if (!(length > 0) || !std::isfinite(position)) return 0;
    position = std::fmod(position, length);
    if (position < 0) position += length;
    return position >= length ? 0 : position;
}

float Distance(const MixVoice& voice, const ListenerPose& listener) {
    return voice.positional ? Vector3::Distance(voice.position, listener.position) : 0.0f;
}

float Blend(const MixVoice& voice) { return voice.positional ? Clamp01(voice.spatialBlend) : 0.0f; }

float Rate(const MixVoice& voice) {
    float pitch = std::isfinite(voice.pitch) ? Clamp(voice.pitch, 0.0f, kMaxRate) : 0.0f;
    return Clamp(pitch * DopplerFactor(voice), 0.0f, kMaxRate);
}

// Linear interpolation between the clip's samples at a fractional sample position.
inline float ReadLooped(const float* s, size_t n, double position) {
    auto i = static_cast<size_t>(position);
    if (i >= n) i = n - 1;
    auto frac = static_cast<float>(position - static_cast<double>(i));
    float a = s[i];
    float b = s[i + 1 < n ? i + 1 : 0];
    return a + (b - a) * frac;
}

inline float ReadOnce(const float* s, size_t n, double position) {
    if (!(position > -1.0) || position >= static_cast<double>(n)) return 0.0f;
    double whole = std::floor(position);
    auto frac = static_cast<float>(position - whole);
    auto i = static_cast<long long>(whole);
    float a = i >= 0 ? s[i] : 0.0f;
    float b = i + 1 < static_cast<long long>(n) ? s[i + 1] : 0.0f;
    return a + (b - a) * frac;
}

struct Ramp {
    StereoGain from, to;
    float fade = 1.0f, fadeTarget = 1.0f, fadeStep = 1.0f;  // fadeStep per frame
};

// Adds one voice into `out`, from `position` (in clip samples) on at `step` clip samples per
// frame, its gains ramping linearly over the block. Returns the position after the block; for
// a clip played once, its length when it ran out.
double AddVoice(float* out, int frames, const AudioClip& clip, bool loop, double position, double step,
                Ramp& ramp) {
    const std::vector<float>& samples = clip.Samples();
    const float* s = samples.data();
    const size_t n = samples.size();
    const auto count = static_cast<double>(n);
    if (n == 0) return position;
    bool silent = ramp.from.left == 0 && ramp.from.right == 0 && ramp.to.left == 0 && ramp.to.right == 0;
    if (silent || (ramp.fade <= 0 && ramp.fadeTarget <= 0)) {
        // Nothing to hear: only the cursor moves.
        ramp.fade = ramp.fadeTarget;
        position += step * frames;
        if (loop) return WrapInto(position, count);
        return std::min(position, count);
    }
    if (loop) position = WrapInto(position, count);
    float invFrames = 1.0f / static_cast<float>(frames);
    float dl = (ramp.to.left - ramp.from.left) * invFrames, dr = (ramp.to.right - ramp.from.right) * invFrames;
    float gl = ramp.from.left, gr = ramp.from.right;
    float fade = ramp.fade;
    float fadeDelta = ramp.fadeTarget > fade ? ramp.fadeStep : -ramp.fadeStep;
    for (int f = 0; f < frames; ++f) {
        float x;
        if (loop) {
            x = ReadLooped(s, n, position);
            position += step;
            if (position >= count) position = position - count < count ? position - count : WrapInto(position, count);
        } else {
            if (position >= count) return count;
            x = ReadOnce(s, n, position);
            position += step;
        }
        if (fade != ramp.fadeTarget) {
            fade += fadeDelta;
            if ((fadeDelta > 0) == (fade > ramp.fadeTarget)) fade = ramp.fadeTarget;
        }
        gl += dl;
        gr += dr;
        x *= fade;
        out[2 * f] += x * gl;
        out[2 * f + 1] += x * gr;
    }
    ramp.fade = fade;
    return loop ? position : std::min(position, count);
}

}  // namespace

float DistanceGain(float distance, float minDistance, float maxDistance) {
    if (!(distance < maxDistance)) return 0.0f;  // beyond, or not a number
    float lo = std::max(minDistance, kMinDistanceFloor);
    if (distance <= lo) return 1.0f;
    float t = (distance - lo) / (maxDistance - lo);
    return Clamp01(lo / distance * (1.0f - t * t));
}

StereoGain VoiceGain(const MixVoice& voice, const ListenerPose& listener, float listenerVolume) {
    float volume = std::isfinite(voice.volume) ? Clamp01(voice.volume) : 0.0f;
    float g = volume * (std::isfinite(listenerVolume) ? Clamp01(listenerVolume) : 0.0f);
    float blend = Blend(voice);
    if (blend <= 0) return {g, g};
    Vector3 offset = voice.position - listener.position;
    float d = offset.Magnitude();
    float attenuation = DistanceGain(d, voice.minDistance, voice.maxDistance);
    float pan = 0;
    if (d > 1e-4f) {
        pan = Vector3::Dot(offset / d, listener.right.Normalized());
        pan = std::isfinite(pan) ? Clamp(pan, -1.0f, 1.0f) : 0.0f;
    }
    float angle = (pan + 1.0f) * kPi * 0.25f;
    float left = (1.0f - blend) + blend * attenuation * std::cos(angle);
    float right = (1.0f - blend) + blend * attenuation * std::sin(angle);
    return {g * left, g * right};
}

float DopplerFactor(const MixVoice& voice) {
    // First order, 1 - v/c: a voice closing at 34 m/s plays 10 % higher. Clamped so that no
    // measurement slip can send a voice to silence or to squeaking.
    float k = Clamp01(voice.dopplerLevel) * Blend(voice);
    if (k <= 0 || !std::isfinite(voice.radialSpeed)) return 1.0f;
    return Clamp(1.0f - k * voice.radialSpeed / kSpeedOfSound, 0.5f, 2.0f);
}

float SoftClip(float sample) {
    constexpr float kKnee = 0.9f, kRoom = 1.0f - kKnee;
    if (!std::isfinite(sample)) return 0.0f;
    float a = std::fabs(sample);
    if (a <= kKnee) return sample;
    return std::copysign(kKnee + kRoom * std::tanh((a - kKnee) / kRoom), sample);
}

void Limiter::Process(float* interleavedStereo, int frames, int sampleRateHz) {
    // Past 42 dB over full scale something is broken; ducking further would silence the game
    // for seconds while the gain recovers.
    constexpr float kMaxInput = 128.0f;
    float rate = static_cast<float>(std::max(sampleRateHz, 1));
    float release = std::pow(10.0f, kReleaseDbPerSecond / 20.0f / rate);
    int hold = static_cast<int>(kHoldSeconds * rate);
    for (int f = 0; f < frames; ++f) {
        float& l = interleavedStereo[2 * f];
        float& r = interleavedStereo[2 * f + 1];
        l = std::isfinite(l) ? Clamp(l, -kMaxInput, kMaxInput) : 0.0f;
        r = std::isfinite(r) ? Clamp(r, -kMaxInput, kMaxInput) : 0.0f;
        if (holdFrames_ > 0) --holdFrames_;
        else gain_ = std::min(1.0f, gain_ * release);
        float peak = std::max(std::fabs(l), std::fabs(r));
        if (peak * gain_ > kCeiling) {
            gain_ = kCeiling / peak;
            holdFrames_ = hold;
        }
        l = SoftClip(l * gain_);
        r = SoftClip(r * gain_);
    }
}

void MixVoices(std::span<const MixVoice> voices, const ListenerPose& listener, float listenerVolume,
               float* out, int frames, int outputRateHz) {
    if (frames <= 0) return;
    std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
    if (outputRateHz <= 0) return;
    for (const MixVoice& v : voices) {
        if (!v.clip || !Playable(*v.clip) || !std::isfinite(v.startSeconds)) continue;
        float rate = Rate(v);
        if (rate <= 0) continue;
        StereoGain g = VoiceGain(v, listener, listenerVolume);
        Ramp ramp{g, g};
        double step = rate * kClipRateHz / outputRateHz;
        AddVoice(out, frames, *v.clip, v.loop, v.startSeconds * kClipRateHz, step, ramp);
    }
    Limiter limiter;
    limiter.Process(out, frames, outputRateHz);
}

ListenerPose MainCameraListener() {
    ListenerPose pose;
    if (Camera* camera = Camera::Main()) {
        const Transform& t = camera->GetTransform();
        pose.position = t.Position();
        pose.right = t.Right();
    }
    return pose;
}

void CollectVoices(const AudioSystem& system, const ListenerPose& listener, double realTime,
                   MixSnapshot& out) {
    out.listener = listener;
    out.listenerVolume = Clamp01(system.listenerVolume);
    out.realTime = realTime;
    out.voices.clear();
    if (system.paused) return;
    for (AudioSource* s : system.Sources()) {
        if (!s || s->Removed() || s->mute || s->IsPaused()) continue;
        MixVoice base;
        base.sourceId = reinterpret_cast<uintptr_t>(s);
        base.pitch = s->pitch;
        base.volume = s->volume;
        base.positional = true;
        base.position = s->GetTransform().Position();
        base.minDistance = s->minDistance;
        base.maxDistance = s->maxDistance;
        base.spatialBlend = s->spatialBlend;
        base.dopplerLevel = s->dopplerLevel;
        base.cue = s->cue;
        if (s->IsPlaying() && s->Clip()) {
            MixVoice& v = out.voices.emplace_back(base);
            v.clip = s->Clip();
            v.clip->Samples();  // made now, when first heard
            v.startSeconds = s->PlaybackTime();
            v.loop = s->loop;
        }
        for (const AudioSource::OneShot& shot : s->OneShots()) {
            if (!shot.clip) continue;
            MixVoice& v = out.voices.emplace_back(base);
            v.oneShot = true;
            v.clip = shot.clip;
            v.clip->Samples();
            v.startSeconds = shot.position;
            v.volume = s->volume * shot.volume;
        }
    }
}

Mixer::Mixer(int outputRateHz, size_t maxVoices)
    : outputRateHz_(std::max(outputRateHz, 1)), maxVoices_(std::max<size_t>(maxVoices, 1)) {
    // Room for a full mix with as many fading out, made once so the audio thread need not.
    tracks_.reserve(maxVoices_ * 4);
    spawned_.reserve(maxVoices_ * 2);
    selected_.reserve(maxVoices_ * 4);
    ranks_.reserve(maxVoices_ * 4);
    cues_.resize(2 * static_cast<size_t>(kMaxBlockFrames));
}

void Mixer::StartTrack(const MixVoice& voice, double age) {
    Track& t = tracks_.emplace_back();
    t.voice = voice;
    t.voice.radialSpeed = 0;
    t.sourcePosition = voice.startSeconds;
    t.snapshotAge = age;
    t.distance = Distance(voice, listener_);
    double pitch = Rate(t.voice);
    // A source sets off in the frame that plays it and has moved on by a frame when first seen.
    // A one-shot that young plays from the top so its attack is heard, and steers to catch up;
    // anything else (a loop, a voice resumed mid-clip) fades in where its source is now.
    double frameSeconds = 1.0 / 30.0;
    bool justStarted = voice.startSeconds <= pitch * frameSeconds + 0.002;
    if (justStarted && !voice.loop) {
        t.cursor = 0;
        t.fade = 1.0f;
    } else {
        t.cursor = voice.startSeconds + pitch * age;
        if (voice.loop) t.cursor = WrapInto(t.cursor, ClipLength(*voice.clip));
        t.fade = 0.0f;
    }
    StereoGain g = VoiceGain(t.voice, listener_, listenerVolume_);
    t.gainLeft = g.left;
    t.gainRight = g.right;
    t.matched = true;
}

void Mixer::Submit(const MixSnapshot& snapshot, double age) {
    listener_ = snapshot.listener;
    listenerVolume_ = snapshot.listenerVolume;
    double dt = snapshot.realTime - lastRealTime_;
    bool continuous = hasSnapshot_ && dt >= 0 && dt <= 1.0;
    hasSnapshot_ = true;
    lastRealTime_ = snapshot.realTime;
    if (!std::isfinite(age) || age < 0) age = 0;

    // Only what can be heard, and of that the nearest maxVoices_. Plain stereo (music, the
    // rider's own sounds) counts as nearest of all. A voice already playing counts as a little
    // nearer than it is, so that two sources at the edge of the mix do not trade places every
    // frame; one that loses its place fades out like a stopped one.
    selected_.clear();
    ranks_.clear();
    for (size_t i = 0; i < snapshot.voices.size(); ++i) {
        const MixVoice& v = snapshot.voices[i];
        if (!v.clip || !Playable(*v.clip) || !std::isfinite(v.startSeconds)) continue;
        StereoGain g = VoiceGain(v, listener_, 1.0f);
        if (!(g.left + g.right > 0)) continue;
        float distance = Blend(v) > 0 ? Distance(v, listener_) : 0.0f;
        if (!std::isfinite(distance)) continue;
        bool heard = std::any_of(tracks_.begin(), tracks_.end(),
                                 [&](const Track& t) { return !t.dying && t.voice.sourceId == v.sourceId; });
        if (heard && v.sourceId != 0) distance *= kKeepBias;
        ranks_.push_back({distance, i});
    }
    if (ranks_.size() > maxVoices_) {
        // Ties go to the earlier voice, so the choice never depends on sort internals.
        std::nth_element(ranks_.begin(), ranks_.begin() + static_cast<std::ptrdiff_t>(maxVoices_), ranks_.end(), [](const Rank& a, const Rank& b) {
            return a.distance < b.distance || (a.distance == b.distance && a.index < b.index);
        });
        ranks_.resize(maxVoices_);
    }
    for (const Rank& r : ranks_) selected_.push_back(r.index);
    std::sort(selected_.begin(), selected_.end());

    for (Track& t : tracks_) t.matched = false;
    for (size_t index : selected_) {
        const MixVoice& v = snapshot.voices[index];
        // The same voice as before is the one from the same source, on the same clip, where the
        // time since the last snapshot has taken it. Anything else is a fresh start or a seek.
        Track* best = nullptr;
        double bestError = std::numeric_limits<double>::infinity();
        if (continuous) {
            double length = ClipLength(*v.clip);
            for (Track& t : tracks_) {
                if (t.matched || t.dying || t.freeRunning || t.voice.sourceId != v.sourceId ||
                    t.voice.oneShot != v.oneShot || t.voice.clip != v.clip)
                    continue;
                double before = std::max(0.0f, t.voice.pitch), now = std::max(0.0f, v.pitch);
                double error = std::min(
                    std::fabs(ClipDelta(t.sourcePosition + before * dt, v.startSeconds, v.loop, length)),
                    std::fabs(ClipDelta(t.sourcePosition + now * dt, v.startSeconds, v.loop, length)));
                double tolerance = 0.004 + 0.25 * std::max(before, now) * dt;
                if (error <= tolerance && error < bestError) {
                    best = &t;
                    bestError = error;
                }
            }
        }
        if (!best) {
            StartTrack(v, age);
            continue;
        }
        Track& t = *best;
        float distance = Distance(v, listener_);
        float k = Clamp01(v.dopplerLevel) * Blend(v);
        float change = distance - t.distance;
        if (k > 0 && dt > 0 && std::fabs(change) <= kPlausibleSpeed * dt) {
            // The sound takes distance / c to arrive: as that delay changes the voice slides
            // against its source, which is the Doppler shift. Tracking the slide keeps the
            // steering from undoing it.
            t.dopplerOffset -= k * std::max(0.0f, v.pitch) * change / kSpeedOfSound;
            float speed = change / static_cast<float>(dt);
            t.radialSpeed += (speed - t.radialSpeed) * std::min(1.0f, static_cast<float>(dt) / kSpeedSmoothingSeconds);
        } else if (k <= 0) {
            t.radialSpeed = 0;
            t.dopplerOffset = 0;
        }
        t.distance = distance;
        t.voice = v;
        t.voice.radialSpeed = t.radialSpeed;
        t.sourcePosition = v.startSeconds;
        t.snapshotAge = age;
        t.matched = true;
    }
    for (Track& t : tracks_) {
        if (t.matched || t.dying || t.freeRunning) continue;
        // Its source stopped. A clip about to end anyway plays out; anything else fades.
        double rate = Rate(t.voice);
        double remaining = rate > 0 ? (ClipLength(*t.voice.clip) - t.cursor) / rate : 1e9;
        if (!t.voice.loop && remaining < kPlayOutSeconds) t.freeRunning = true;
        else t.dying = true;
    }
}

bool Mixer::Mixes(uintptr_t sourceId) const {
    return std::any_of(tracks_.begin(), tracks_.end(),
                       [&](const Track& t) { return !t.dying && t.voice.sourceId == sourceId; });
}

void Mixer::RenderTrack(Track& t, float* out, int frames) {
    const AudioClip& clip = *t.voice.clip;
    double length = ClipLength(clip);
    double rate = Rate(t.voice);
    if (!t.dying && !t.freeRunning) {
        double heard = t.sourcePosition + std::max(0.0f, t.voice.pitch) * t.snapshotAge + t.dopplerOffset;
        if (t.voice.loop) heard = WrapInto(heard, length);
        double errorSeconds = ClipDelta(t.cursor, heard, t.voice.loop, length) / std::max(rate, 0.05);
        if (std::fabs(errorSeconds) > kResyncSeconds) {
            // Lost its place (the audio thread stalled, or the listener jumped): what was
            // playing fades out while the voice fades back in where it should be.
            if (t.fade > 0) {
                Track& old = spawned_.emplace_back(t);
                old.dying = true;
            }
            t.cursor = heard;
            t.fade = 0;
        } else {
            rate *= 1.0 + Clamp(static_cast<float>(errorSeconds * kSteerPerSecond), -kMaxSteer, kMaxSteer);
        }
    }
    StereoGain target;
    if (Rate(t.voice) > 0) target = VoiceGain(t.voice, listener_, listenerVolume_);
    Ramp ramp{{t.gainLeft, t.gainRight}, target, t.fade, t.dying ? 0.0f : 1.0f,
              1.0f / (kFadeSeconds * static_cast<float>(outputRateHz_))};
    double step = rate * kClipRateHz / outputRateHz_;
    double position = AddVoice(out, frames, clip, t.voice.loop, t.cursor * kClipRateHz, step, ramp);
    t.cursor = position / kClipRateHz;
    t.fade = ramp.fade;
    t.gainLeft = target.left;
    t.gainRight = target.right;
    t.snapshotAge += static_cast<double>(frames) / outputRateHz_;
}

void Mixer::Render(float* interleavedStereo, int frames) {
    for (int done = 0; done < frames; done += kMaxBlockFrames)
        RenderBlock(interleavedStereo + 2 * static_cast<size_t>(done), std::min(kMaxBlockFrames, frames - done));
}

namespace {
double Power(const float* interleavedStereo, int frames) {
    double sum = 0;
    for (int i = 0; i < 2 * frames; ++i) sum += double(interleavedStereo[i]) * interleavedStereo[i];
    return frames > 0 ? sum / (2.0 * frames) : 0.0;
}
}  // namespace

void Mixer::RenderBlock(float* out, int frames) {
    if (frames <= 0) return;
    const size_t samples = 2 * static_cast<size_t>(frames);
    std::fill(out, out + samples, 0.0f);
    std::fill(cues_.begin(), cues_.begin() + static_cast<std::ptrdiff_t>(samples), 0.0f);
    spawned_.clear();
    // The cues apart from the rest, so that the rest can give way to them.
    bool cueRinging = false;
    for (const Track& t : tracks_)
        cueRinging |= t.voice.cue && !t.dying && t.cursor < std::min<double>(kCueSeconds, ClipLength(*t.voice.clip));
    const size_t count = tracks_.size();
    for (size_t i = 0; i < count; ++i) RenderTrack(tracks_[i], tracks_[i].voice.cue ? cues_.data() : out, frames);
    // Copies that a jump spawned fade out, and spawn nothing themselves.
    for (size_t i = 0; i < spawned_.size(); ++i)
        RenderTrack(spawned_[i], spawned_[i].voice.cue ? cues_.data() : out, frames);
    float target = 1.0f;
    if (cueRinging) {
        const double rest = Power(out, frames), cue = Power(cues_.data(), frames);
        const double margin = std::pow(10.0, kCueMarginDb / 10.0);  // in power
        const double floor = std::pow(10.0, -kMaxDuckDb / 20.0);
        if (rest > 0 && cue < rest * margin) target = static_cast<float>(std::max(floor, std::sqrt(cue / (rest * margin))));
    }
    if (duck_ != 1.0f || target != 1.0f) {
        const float k = 1.0f - std::exp(-1.0f / ((target < duck_ ? kDuckAttackSeconds : kDuckReleaseSeconds) *
                                                 static_cast<float>(outputRateHz_)));
        for (int f = 0; f < frames; ++f) {
            duck_ += (target - duck_) * k;
            out[2 * f] *= duck_;
            out[2 * f + 1] *= duck_;
        }
        if (std::fabs(duck_ - 1.0f) < 1e-5f) duck_ = 1.0f;
    }
    for (size_t i = 0; i < samples; ++i) out[i] += cues_[i];
    for (Track& t : spawned_) tracks_.push_back(std::move(t));
    spawned_.clear();
    std::erase_if(tracks_, [](const Track& t) {
        bool ended = !t.voice.loop && t.cursor >= ClipLength(*t.voice.clip);
        bool faded = t.dying && t.fade <= 0;
        return ended || faded;
    });
    limiter_.Process(out, frames, outputRateHz_);
}

}  // namespace lw
