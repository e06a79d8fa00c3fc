#pragma once
// Every sound of the game, synthesised: no recordings. A world keeps its clips in its own cache:
// a clip knows its length at once and makes its samples when first heard (a headless run, which
// hears nothing, never makes any); WarmUp makes them all beforehand, so that a ride in a window
// never waits for one. Builds are deterministic, so every build of a clip is the same to the bit.
#include <string_view>

#include "platform/audio/AudioClip.h"

namespace lw {
class World;
}

namespace lw::content {

inline constexpr int kVoiceLineCount = 11;

// Loops: play with AudioSource::loop set.
ClipRef EngineHum();     // a V-twin at a cruise; raise the source's pitch with speed
ClipRef Boost();         // the nitro's rushing whoosh
ClipRef Siren();         // an emergency vehicle's wail
// A traffic vehicle's engine note by its kind: "petrol", "diesel" or "electric"; nullptr for
// another name.
ClipRef VehicleEngine(std::string_view kind);
// The tyres, louder the harder they skid: a squeal on tarmac, a gravelly hiss skidding on the
// verge, and the rumble of rolling over it.
ClipRef TyreSqueal();
ClipRef GravelSkid();
ClipRef VergeRumble();
ClipRef MusicRide();     // 128 bpm, 15 s: drums, driving bass, a saw lead
ClipRef MusicResults();  // 90 bpm, 10.7 s: soft drums, electric piano, a breathy lead
ClipRef MusicMenu();     // 100 bpm, 9.6 s: a soft pulse, arpeggios and a flute over Am F C G

// A bike style's engine note ("sport", "supermoto", "naked", "touring" or "cruiser"), or the
// rougher layer it takes on under load; loops at the same firing rate, so one pitch drives both.
// nullptr for another style.
inline constexpr std::string_view kBikeStyles[] = {"sport", "supermoto", "naked", "touring", "cruiser"};
ClipRef EngineNote(World& world, std::string_view style, bool underLoad);

// One-shots.
ClipRef Crash();    // metal and glass
ClipRef Coin();     // a bright two-note chime
ClipRef Overtake(); // a quick rising pair of bells: a vehicle passed
ClipRef Pickup();   // a rising three-note arpeggio: booster energy or the magnet taken
ClipRef Landing();  // a thud and the suspension's creak
ClipRef Scrape();   // a short, gritty scrape of metal on metal: a knock
ClipRef Click();    // a UI tick
ClipRef Cash();     // a till's clack and bell: a purchase
ClipRef Refused();  // two short low buzzes falling: not enough coins
// The rider's exclamations, 0 .. kVoiceLineCount - 1 ("whoo", "yeah", a grunt, "woo-hoo", "ha",
// "yes", "oh", "whoa", "hup", "aah", "yahoo"); nullptr outside, which PlayOneShot ignores.
ClipRef VoiceLine(int index);

enum class SoundId {
    EngineHum, Boost, Siren, MusicRide, MusicResults, MusicMenu, Crash, Coin, Landing, Click,
    CarPetrol, CarDiesel, CarElectric,
    TyreSqueal, GravelSkid, VergeRumble,
    Cash, Refused,
    // The bike styles' engine notes, then each one's rougher layer under load, in kBikeStyles' order.
    EngineSport, EngineSupermoto, EngineNaked, EngineTouring, EngineCruiser,
    LoadSport, LoadSupermoto, LoadNaked, LoadTouring, LoadCruiser,
    Overtake, Pickup,
    Scrape,
    FirstVoiceLine,
    Count = FirstVoiceLine + kVoiceLineCount
};
inline constexpr int kSoundCount = static_cast<int>(SoundId::Count);

// The clip of this world's cache (the named functions above use the current world's); nullptr
// for an id out of range.
ClipRef Sound(World& world, SoundId id);
ClipRef Sound(SoundId id);
// A clip made afresh, samples and all, outside any cache.
ClipRef Synthesize(SoundId id);
bool Loops(SoundId id);
// Makes the samples of every clip of the world that are still to be made, several at once.
void WarmUp(World& world);
void WarmUp();  // the current world's
}  // namespace lw::content
