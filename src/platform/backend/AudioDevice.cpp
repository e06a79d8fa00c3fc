#include "platform/backend/AudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"

namespace lw::backend {

std::unique_ptr<AudioDevice> AudioDevice::Open(std::string& error) {
    // Subsystem initialisation is counted by SDL: each device holds one count of its own.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<AudioDevice> device(new AudioDevice());
    SDL_AudioSpec want{};
    want.freq = kPreferredRateHz;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kBlockFrames;
    want.callback = &AudioDevice::Callback;
    want.userdata = device.get();
    SDL_AudioSpec have{};
    // SDL converts format and channels to what the card takes; the rate is left to the card and
    // the mixer resamples to it.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        error = std::string("no audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The device opens paused, so the callback cannot yet run while the mixer is set up.
    device->deviceId_ = id;
    device->sampleRateHz_ = have.freq > 0 ? have.freq : kPreferredRateHz;
    device->mixer_ = Mixer(device->sampleRateHz_);
    SDL_PauseAudioDevice(id, 0);
    return device;
}

AudioDevice::~AudioDevice() {
    if (deviceId_ == 0) return;
    SDL_CloseAudioDevice(deviceId_);  // waits for a callback in progress
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Update(World& world) {
    AudioSystem* system = world.FindModule<AudioSystem>();
    if (system) {
        CollectVoices(*system, MainCameraListener(), world.RealTime(), building_);
    } else {
        building_.voices.clear();
        building_.realTime = world.RealTime();
    }
    Clock::time_point now = Clock::now();
    {
        std::lock_guard lock(mutex_);
        std::swap(inbox_, building_);  // the old inbox comes back for reuse, freed on this thread
        inboxTakenAt_ = now;
        inboxFresh_ = true;
    }
}

void AudioDevice::Callback(void* self, uint8_t* stream, int bytes) {
    int frames = bytes / static_cast<int>(2 * sizeof(float));
    static_cast<AudioDevice*>(self)->Fill(reinterpret_cast<float*>(stream), frames);
}

void AudioDevice::Fill(float* interleavedStereo, int frames) {
    {
        std::lock_guard lock(mutex_);
        if (inboxFresh_) {
            double age = std::chrono::duration<double>(Clock::now() - inboxTakenAt_).count();
            mixer_.Submit(inbox_, std::max(age, 0.0));
            inboxFresh_ = false;
        }
    }
    mixer_.Render(interleavedStereo, frames);
}

}  // namespace lw::backend
