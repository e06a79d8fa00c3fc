#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lw {

// A sound: mono samples at a fixed rate. A clip is made with its samples, or with its length
// and a recipe that makes them when they are first needed, so that a run that hears nothing
// (headless) never pays for them.
class AudioClip {
public:
    static constexpr int kSampleRate = 44100;  // Hz
    using Recipe = std::function<std::vector<float>()>;

    AudioClip() = default;
    AudioClip(std::string clipName, std::vector<float> samples);
    // `recipe` makes `sampleCount` samples; should it make another number, what it made is cut
    // or padded with silence to the length the clip was given, which playback already uses.
    AudioClip(std::string clipName, size_t sampleCount, Recipe recipe);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    std::string name;
    float lengthSeconds = 0;  // s

    // The samples, -1..1, kSampleRate a second; made here first if still to be made (once,
    // whichever thread asks first; the others wait for it).
    const std::vector<float>& Samples() const;
    // Whether the samples are at hand, without making them.
    bool HasSamples() const { return ready_.load(std::memory_order_acquire); }
    size_t SampleCount() const { return sampleCount_; }

private:
    size_t sampleCount_ = 0;
    mutable Recipe recipe_;
    mutable std::vector<float> samples_;
    mutable std::once_flag made_;
    mutable std::atomic<bool> ready_{false};
};

using ClipRef = std::shared_ptr<const AudioClip>;

}  // namespace lw
