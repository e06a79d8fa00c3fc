#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace lw {

void AudioSource::Awake() {
    GetWorld().Module<AudioSystem>().Add(this);
    if (playOnAwake && clip_) Play();
}

void AudioSource::SetClip(ClipRef clip) {
    clip_ = std::move(clip);
    position_ = 0;
}

void AudioSource::SetPlaybackTime(float seconds) {
    const float length = clip_ ? clip_->lengthSeconds : 0.0f;
    if (!std::isfinite(seconds) || !(length > 0)) {
        position_ = 0;
        return;
    }
    position_ = loop ? std::fmod(std::fmod(seconds, length) + length, length) : Clamp(seconds, 0.0f, length);
    if (position_ >= length) position_ = loop ? 0.0f : length;
}

void AudioSource::Play() {
    if (!clip_ || !GetGameObject().ActiveInHierarchy()) return;
    GetWorld().Module<AudioSystem>().Add(this);
    playing_ = true;
    paused_ = false;
    position_ = 0;
    MayMove();
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() {
    paused_ = false;
    MayMove();
}

void AudioSource::MayMove() {
    if (!listedMoving_ && Moving() && !Removed()) GetWorld().Module<AudioSystem>().ListMoving(this);
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    position_ = 0;
    oneShots_.clear();
}

void AudioSource::PlayOneShot(ClipRef clip, float volumeScale) {
    if (!clip || !GetGameObject().ActiveInHierarchy()) return;
    GetWorld().Module<AudioSystem>().Add(this);
    if (oneShots_.size() >= 8) oneShots_.erase(oneShots_.begin());  // the oldest gives way
    oneShots_.push_back({std::move(clip), 0.0f, volumeScale});
    MayMove();
}

void AudioSource::Advance(float realSeconds) {
    // Paused, neither the clip nor a one-shot moves; stopped with no one-shot, nothing is left to
    // move. Most sources of a busy road are one of the two or a plain loop.
    if (!Moving()) return;
    float step = realSeconds * std::max(0.0f, pitch);
    if (playing_ && clip_) {
        position_ += step;
        float length = clip_->lengthSeconds;
        if (length <= 0) {
            playing_ = false;
        } else if (position_ >= length) {
            if (loop) position_ = std::fmod(position_, length);
            else Stop();
        }
    }
    if (!oneShots_.empty()) {
        bool ended = false;
        for (auto& shot : oneShots_) {
            shot.position += step;
            ended |= shot.position >= shot.clip->lengthSeconds;
        }
        if (ended)
            oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                           [](const OneShot& s) { return s.position >= s.clip->lengthSeconds; }),
                            oneShots_.end());
    }
}

void AudioSystem::Add(AudioSource* s) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioSystem::Remove(AudioSource* s) {
    auto it = std::find(sources_.begin(), sources_.end(), s);
    if (it != sources_.end()) sources_.erase(it);
    if (s->listedMoving_) {
        s->listedMoving_ = false;
        std::erase(moving_, s);
    }
}

void AudioSystem::ListMoving(AudioSource* s) {
    s->listedMoving_ = true;
    moving_.push_back(s);
}

void AudioSystem::OnComponentDestroyed(Component& c) {
    if (auto* s = dynamic_cast<AudioSource*>(&c)) Remove(s);
}

void AudioSystem::AfterUpdate(double) {
    if (paused) return;
    auto dt = static_cast<float>(world_.UnscaledDeltaTime());
    // Each source moves by itself alone, so the order of this list is of no account. One that
    // stopped or paused leaves it, and comes back as it is played, unpaused or given a one-shot.
    size_t kept = 0;
    for (size_t i = 0; i < moving_.size(); ++i) {
        AudioSource* s = moving_[i];
        if (s->Removed() || !s->Moving()) {
            s->listedMoving_ = false;
            continue;
        }
        s->Advance(dt);
        moving_[kept++] = s;
    }
    moving_.resize(kept);
}

}  // namespace lw
