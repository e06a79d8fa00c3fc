#pragma once
// Every sound of the game, synthesised: no recordings. Each clip is built on first use and kept;
// WarmUp builds them all at once (at start-up, so the ride never waits for one). Builds are
// deterministic, so headless runs and tests hear exactly what a player does.
#include <string_view>

#include "platform/audio/AudioClip.h"

namespace lw::content {

inline constexpr int kVoiceLineCount = 11;

// Loops: play with AudioSource::loop set.
ClipRef EngineHum();     // a V-twin at a cruise; raise the source's pitch with speed
ClipRef Boost();         // the nitro's rushing whoosh
ClipRef Siren();         // an emergency vehicle's wail
// A traffic vehicle's engine note by its kind: "petrol", "diesel" or "electric"; nullptr for
// another name.
ClipRef VehicleEngine(std::string_view kind);
ClipRef MusicRide();     // 128 bpm, 15 s: drums, driving bass, a saw lead
ClipRef MusicResults();  // 90 bpm, 10.7 s: soft drums, electric piano, a breathy lead
ClipRef MusicMenu();     // 100 bpm, 9.6 s: a soft pulse, arpeggios and a flute over Am F C G

// One-shots.
ClipRef Crash();    // metal and glass
ClipRef Coin();     // a bright two-note chime
ClipRef Landing();  // a thud and the suspension's creak
ClipRef Click();    // a UI tick
// The rider's exclamations, 0 .. kVoiceLineCount - 1 ("whoo", "yeah", a grunt, "woo-hoo", "ha",
// "yes", "oh", "whoa", "hup", "aah", "yahoo"); nullptr outside, which PlayOneShot ignores.
ClipRef VoiceLine(int index);

enum class SoundId {
    EngineHum, Boost, Siren, MusicRide, MusicResults, MusicMenu, Crash, Coin, Landing, Click,
    CarPetrol, CarDiesel, CarElectric,
    FirstVoiceLine,
    Count = FirstVoiceLine + kVoiceLineCount
};
inline constexpr int kSoundCount = static_cast<int>(SoundId::Count);

// The cached clip.
ClipRef Sound(SoundId id);
// A clip built afresh, bypassing the cache (the cache is filled by this).
ClipRef Synthesize(SoundId id);
bool Loops(SoundId id);
// Builds every clip not built yet.
void WarmUp();

}  // namespace lw::content
