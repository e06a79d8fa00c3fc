/*
 * Holds a sound's samples, either given outright or made by a recipe on the first call to Samples;
 * the length and count are fixed at construction in both cases.
 */
#include "platform/audio/AudioClip.h"

#include <utility>

namespace lw {

// Members initialise in declaration order, so the size is read twice before samples is moved from.
AudioClip::AudioClip(std::string clipName, std::vector<float> samples)
    : name(std::move(clipName)),
      lengthSeconds(static_cast<float>(static_cast<double>(samples.size()) / kSampleRate)),
      sampleCount_(samples.size()),
      samples_(std::move(samples)),
      ready_(true) {}

AudioClip::AudioClip(std::string clipName, size_t sampleCount, Recipe recipe)
    : name(std::move(clipName)),
      lengthSeconds(static_cast<float>(static_cast<double>(sampleCount) / kSampleRate)),
      sampleCount_(sampleCount),
      recipe_(std::move(recipe)),
      ready_(!recipe_) {}

const std::vector<float>& AudioClip::Samples() const {
    if (!ready_.load(std::memory_order_acquire)) {
        std::call_once(made_, [this] {
            samples_ = recipe_();
            samples_.resize(sampleCount_, 0.0f);
            recipe_ = nullptr;  // whatever it holds goes with it
            // Stored last: a thread that reads true without taking the once-flag must also see the
            // finished samples.
            ready_.store(true, std::memory_order_release);
        });
    }
    return samples_;
}

}  // namespace lw
