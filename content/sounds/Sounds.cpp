#include "sounds/Sounds.h"

#include <array>
#include <future>
#include <mutex>

#include "sounds/Synth.h"

namespace lw::content {

namespace {

struct Cache {
    std::array<std::once_flag, kSoundCount> built;
    std::array<ClipRef, kSoundCount> clips;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

}  // namespace

ClipRef Synthesize(SoundId id) {
    switch (id) {
        case SoundId::EngineHum: return synth::BuildEngineHum();
        case SoundId::Boost: return synth::BuildBoost();
        case SoundId::Siren: return synth::BuildSiren();
        case SoundId::MusicRide: return synth::BuildMusicRide();
        case SoundId::MusicResults: return synth::BuildMusicResults();
        case SoundId::MusicMenu: return synth::BuildMusicMenu();
        case SoundId::Crash: return synth::BuildCrash();
        case SoundId::Coin: return synth::BuildCoin();
        case SoundId::Landing: return synth::BuildLanding();
        case SoundId::Click: return synth::BuildClick();
        case SoundId::CarPetrol: return synth::BuildCarPetrol();
        case SoundId::CarDiesel: return synth::BuildCarDiesel();
        case SoundId::CarElectric: return synth::BuildCarElectric();
        default: break;
    }
    int line = static_cast<int>(id) - static_cast<int>(SoundId::FirstVoiceLine);
    if (line >= 0 && line < kVoiceLineCount && line < synth::VoiceLineCount()) return synth::BuildVoiceLine(line);
    return nullptr;
}

bool Loops(SoundId id) {
    switch (id) {
        case SoundId::EngineHum:
        case SoundId::Boost:
        case SoundId::Siren:
        case SoundId::MusicRide:
        case SoundId::MusicResults:
        case SoundId::CarPetrol:
        case SoundId::CarDiesel:
        case SoundId::CarElectric:
        case SoundId::MusicMenu: return true;
        default: return false;
    }
}

ClipRef Sound(SoundId id) {
    int i = static_cast<int>(id);
    if (i < 0 || i >= kSoundCount) return nullptr;
    Cache& cache = TheCache();
    std::call_once(cache.built[static_cast<size_t>(i)], [&] { cache.clips[static_cast<size_t>(i)] = Synthesize(id); });
    return cache.clips[static_cast<size_t>(i)];
}

void WarmUp() {
    // The music loops are most of the work: they build beside the rest. Each clip has its own
    // noise, so what is built where makes no difference to a single sample.
    std::future<ClipRef> ride = std::async(std::launch::async, [] { return Sound(SoundId::MusicRide); });
    std::future<ClipRef> results = std::async(std::launch::async, [] { return Sound(SoundId::MusicResults); });
    std::future<ClipRef> menu = std::async(std::launch::async, [] { return Sound(SoundId::MusicMenu); });
    for (int i = 0; i < kSoundCount; ++i) {
        auto id = static_cast<SoundId>(i);
        if (id != SoundId::MusicRide && id != SoundId::MusicResults && id != SoundId::MusicMenu) Sound(id);
    }
    ride.get();
    results.get();
    menu.get();
}

ClipRef EngineHum() { return Sound(SoundId::EngineHum); }
ClipRef Boost() { return Sound(SoundId::Boost); }
ClipRef Siren() { return Sound(SoundId::Siren); }
ClipRef MusicRide() { return Sound(SoundId::MusicRide); }
ClipRef MusicResults() { return Sound(SoundId::MusicResults); }
ClipRef VehicleEngine(std::string_view kind) {
    if (kind == "petrol") return Sound(SoundId::CarPetrol);
    if (kind == "diesel") return Sound(SoundId::CarDiesel);
    if (kind == "electric") return Sound(SoundId::CarElectric);
    return nullptr;
}
ClipRef MusicMenu() { return Sound(SoundId::MusicMenu); }
ClipRef Crash() { return Sound(SoundId::Crash); }
ClipRef Coin() { return Sound(SoundId::Coin); }
ClipRef Landing() { return Sound(SoundId::Landing); }
ClipRef Click() { return Sound(SoundId::Click); }

ClipRef VoiceLine(int index) {
    if (index < 0 || index >= kVoiceLineCount) return nullptr;
    return Sound(static_cast<SoundId>(static_cast<int>(SoundId::FirstVoiceLine) + index));
}

}  // namespace lw::content
