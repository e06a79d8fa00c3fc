#pragma once
#include <memory>
#include <string>
#include <vector>

namespace lw {

// A sound: mono samples at a fixed rate. Headless runs may keep only the length.
struct AudioClip {
    static constexpr int kSampleRate = 44100;  // Hz

    std::string name;
    float lengthSeconds = 0;     // s
    std::vector<float> samples;  // -1..1, kSampleRate a second; may be empty headless
};

using ClipRef = std::shared_ptr<const AudioClip>;

}  // namespace lw
