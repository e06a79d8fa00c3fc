#pragma once
// The sound card. The game's thread hands over a snapshot of what is audible once a frame; the
// audio thread mixes from the latest one and touches nothing of the engine.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/audio/Mixer.h"

namespace lw {
class World;
}

namespace lw::backend {

class AudioDevice {
public:
    static constexpr int kPreferredRateHz = 44100;
    static constexpr int kBlockFrames = 512;  // about 12 ms a callback at 44.1 kHz

    // Opens the default output, stereo float, and starts it playing silence. Without a usable
    // sound card it returns nullptr and says why in `error`; the game then runs silent.
    static std::unique_ptr<AudioDevice> Open(std::string& error);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Once a frame, after the world's frame, on the game's thread: what the world sounds like
    // now, from its audio system and the main camera.
    void Update(World& world);

    int SampleRateHz() const { return sampleRateHz_; }

private:
    using Clock = std::chrono::steady_clock;
    AudioDevice() = default;
    static void Callback(void* self, uint8_t* stream, int bytes);
    void Fill(float* interleavedStereo, int frames);

    uint32_t deviceId_ = 0;
    int sampleRateHz_ = kPreferredRateHz;
    MixSnapshot building_;  // the game's thread's, reused each frame

    std::mutex mutex_;      // guards the three below, held only to swap or copy
    MixSnapshot inbox_;
    Clock::time_point inboxTakenAt_;
    bool inboxFresh_ = false;

    Mixer mixer_{kPreferredRateHz};  // the audio thread's alone once playing
};

}  // namespace lw::backend
