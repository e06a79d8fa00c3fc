/*
 * Turns a SoundId into a clip, either through a world's AssetCache or freshly made. Ids below
 * FirstVoiceLine index a table of length and make functions, and ids from there on become voice
 * line numbers. A cached clip starts with just its name and length, and its samples follow on the
 * first request or in WarmUp. The named functions at the end are shorthands that choose an id and
 * go through Sound, so a clip's name, which is its cache key, has to stay unique.
 */
#include "sounds/Sounds.h"

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/AssetCache.h"
#include "platform/core/World.h"
#include "sounds/Synth.h"

namespace lw::content {

namespace {

// Plain function pointers, so a row can hold a synth function directly or a lambda without
// captures that fixes its arguments.
struct Recipe {
    const char* name;
    size_t (*length)();
    std::vector<float> (*make)();
};

// Indexed by SoundId's value, so the rows must keep the enum's order. An engine's load row takes
// its length from the same call as the plain row, which gives both layers the same number of
// samples.
const Recipe kRecipes[] = {
    {"EngineHum", synth::EngineHumLength, synth::MakeEngineHum},
    {"Boost", synth::BoostLength, synth::MakeBoost},
    {"Siren", synth::SirenLength, synth::MakeSiren},
    {"MusicRide", synth::MusicRideLength, synth::MakeMusicRide},
    {"MusicResults", synth::MusicResultsLength, synth::MakeMusicResults},
    {"MusicMenu", synth::MusicMenuLength, synth::MakeMusicMenu},
    {"Crash", synth::CrashLength, synth::MakeCrash},
    {"Coin", synth::CoinLength, synth::MakeCoin},
    {"Landing", synth::LandingLength, synth::MakeLanding},
    {"Click", synth::ClickLength, synth::MakeClick},
    {"CarPetrol", synth::CarPetrolLength, synth::MakeCarPetrol},
    {"CarDiesel", synth::CarDieselLength, synth::MakeCarDiesel},
    {"CarElectric", synth::CarElectricLength, synth::MakeCarElectric},
    {"TyreSqueal", synth::TyreSquealLength, synth::MakeTyreSqueal},
    {"GravelSkid", synth::GravelSkidLength, synth::MakeGravelSkid},
    {"VergeRumble", synth::VergeRumbleLength, synth::MakeVergeRumble},
    {"Cash", synth::CashLength, synth::MakeCash},
    {"Refused", synth::RefusedLength, synth::MakeRefused},
    {"EngineSport", [] { return synth::EngineNoteLength("EngineSport"); }, [] { return synth::MakeEngineNote("EngineSport", false); }},
    {"EngineSupermoto", [] { return synth::EngineNoteLength("EngineSupermoto"); }, [] { return synth::MakeEngineNote("EngineSupermoto", false); }},
    {"EngineNaked", [] { return synth::EngineNoteLength("EngineNaked"); }, [] { return synth::MakeEngineNote("EngineNaked", false); }},
    {"EngineTouring", [] { return synth::EngineNoteLength("EngineTouring"); }, [] { return synth::MakeEngineNote("EngineTouring", false); }},
    {"EngineCruiser", [] { return synth::EngineNoteLength("EngineCruiser"); }, [] { return synth::MakeEngineNote("EngineCruiser", false); }},
    {"EngineSportLoad", [] { return synth::EngineNoteLength("EngineSport"); }, [] { return synth::MakeEngineNote("EngineSport", true); }},
    {"EngineSupermotoLoad", [] { return synth::EngineNoteLength("EngineSupermoto"); }, [] { return synth::MakeEngineNote("EngineSupermoto", true); }},
    {"EngineNakedLoad", [] { return synth::EngineNoteLength("EngineNaked"); }, [] { return synth::MakeEngineNote("EngineNaked", true); }},
    {"EngineTouringLoad", [] { return synth::EngineNoteLength("EngineTouring"); }, [] { return synth::MakeEngineNote("EngineTouring", true); }},
    {"EngineCruiserLoad", [] { return synth::EngineNoteLength("EngineCruiser"); }, [] { return synth::MakeEngineNote("EngineCruiser", true); }},
    {"Overtake", [] { return synth::ChimeLength("Overtake"); }, [] { return synth::MakeChime("Overtake"); }},
    {"Pickup", [] { return synth::ChimeLength("Pickup"); }, [] { return synth::MakeChime("Pickup"); }},
    {"Scrape", synth::ScrapeLength, synth::MakeScrape},
};
// Catches a missing or surplus row, but not two rows swapped: those would compile and play each
// other's sound.
static_assert(std::size(kRecipes) == static_cast<size_t>(SoundId::FirstVoiceLine));

// Negative for an id that belongs to kRecipes, otherwise the line's index from 0. FirstVoiceLine
// is 31, so id 33 gives 2 and id 30 gives -1.
int VoiceLineOf(SoundId id) { return static_cast<int>(id) - static_cast<int>(SoundId::FirstVoiceLine); }

// A voice line has to lie within both the enum's range and the synthesis's own count, which is
// asked at run time. NameOf, Deferred and Synthesize index without checking, so this test comes
// before them.
bool Known(SoundId id) {
    int i = static_cast<int>(id);
    if (i < 0 || i >= kSoundCount) return false;
    int line = VoiceLineOf(id);
    return line < 0 || line < synth::VoiceLineCount();
}

std::string NameOf(SoundId id) {
    int line = VoiceLineOf(id);
    return line < 0 ? kRecipes[static_cast<size_t>(id)].name : "VoiceLine" + std::to_string(line);
}

// A clip that makes its samples when first asked for them.
ClipRef Deferred(SoundId id) {
    // The length is worked out now, the samples later. The lambda holds the line by value because
    // it outlives this call.
    int line = VoiceLineOf(id);
    if (line >= 0) return std::make_shared<AudioClip>(NameOf(id), synth::VoiceLineLength(line), [line] { return synth::MakeVoiceLine(line); });
    const Recipe& r = kRecipes[static_cast<size_t>(id)];
    return std::make_shared<AudioClip>(r.name, r.length(), r.make);
}

}  // namespace

// Runs the synthesis in full before returning, on every call, and hands the finished samples to
// the clip.
ClipRef Synthesize(SoundId id) {
    if (!Known(id)) return nullptr;
    int line = VoiceLineOf(id);
    return std::make_shared<AudioClip>(NameOf(id), line >= 0 ? synth::MakeVoiceLine(line) : kRecipes[static_cast<size_t>(id)].make());
}

// A list kept by hand: a new looping sound has to be added here, or it counts as a one-shot. Voice
// lines and ids out of range fall to the default.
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
        case SoundId::TyreSqueal:
        case SoundId::GravelSkid:
        case SoundId::VergeRumble:
        case SoundId::EngineSport:
        case SoundId::EngineSupermoto:
        case SoundId::EngineNaked:
        case SoundId::EngineTouring:
        case SoundId::EngineCruiser:
        case SoundId::LoadSport:
        case SoundId::LoadSupermoto:
        case SoundId::LoadNaked:
        case SoundId::LoadTouring:
        case SoundId::LoadCruiser:
        case SoundId::MusicMenu: return true;
        default: return false;
    }
}

// The name is the key and Deferred the factory given to the cache. An unknown id returns before
// either is used, so it leaves no entry behind.
ClipRef Sound(World& world, SoundId id) {
    if (!Known(id)) return nullptr;
    return world.Module<AssetCache>().Get<const AudioClip>(NameOf(id), [id] { return Deferred(id); });
}

ClipRef Sound(SoundId id) { return Sound(World::Current(), id); }

// Every lookup in the cache happens on the calling thread. The three tasks started here only ask a
// clip for its samples.
void WarmUp(World& world) {
    std::vector<ClipRef> clips;
    for (int i = 0; i < kSoundCount; ++i)
        if (ClipRef c = Sound(world, static_cast<SoundId>(i))) clips.push_back(std::move(c));
    // The music loops are most of the work: they are made beside the rest. Each clip has its own
    // noise, so what is made where makes no difference to a single sample.
    ClipRef ride = Sound(world, SoundId::MusicRide), results = Sound(world, SoundId::MusicResults),
            menu = Sound(world, SoundId::MusicMenu);
    // The tasks refer to the local clips, which are declared before the futures. Should the loop
    // below throw, the futures are destroyed first, and that waits for their tasks while the clips
    // still exist.
    std::future<void> rideMade = std::async(std::launch::async, [&ride] { ride->Samples(); });
    std::future<void> resultsMade = std::async(std::launch::async, [&results] { results->Samples(); });
    std::future<void> menuMade = std::async(std::launch::async, [&menu] { menu->Samples(); });
    // The remaining clips are made one after another on this thread. Comparing pointers leaves out
    // the three that the tasks are making.
    for (const ClipRef& c : clips)
        if (c != ride && c != results && c != menu) c->Samples();
    // Waits for the task and rethrows here anything it threw.
    rideMade.get();
    resultsMade.get();
    menuMade.get();
}

void WarmUp() { WarmUp(World::Current()); }

ClipRef EngineHum() { return Sound(SoundId::EngineHum); }
ClipRef Boost() { return Sound(SoundId::Boost); }
ClipRef Siren() { return Sound(SoundId::Siren); }
ClipRef MusicRide() { return Sound(SoundId::MusicRide); }
ClipRef MusicResults() { return Sound(SoundId::MusicResults); }
// The kind must match exactly, capitals included.
ClipRef VehicleEngine(std::string_view kind) {
    if (kind == "petrol") return Sound(SoundId::CarPetrol);
    if (kind == "diesel") return Sound(SoundId::CarDiesel);
    if (kind == "electric") return Sound(SoundId::CarElectric);
    return nullptr;
}
ClipRef MusicMenu() { return Sound(SoundId::MusicMenu); }
ClipRef TyreSqueal() { return Sound(SoundId::TyreSqueal); }
ClipRef GravelSkid() { return Sound(SoundId::GravelSkid); }
ClipRef VergeRumble() { return Sound(SoundId::VergeRumble); }
ClipRef Crash() { return Sound(SoundId::Crash); }
ClipRef Coin() { return Sound(SoundId::Coin); }
ClipRef Overtake() { return Sound(SoundId::Overtake); }
ClipRef Pickup() { return Sound(SoundId::Pickup); }

ClipRef EngineNote(World& world, std::string_view style, bool underLoad) {
    for (size_t i = 0; i < std::size(kBikeStyles); ++i)
        if (kBikeStyles[i] == style) {
            // The style's place in kBikeStyles is the offset into either run of five ids, so all
            // three orders must agree. "naked" is at 2: under load that gives LoadSport + 2, which
            // is LoadNaked.
            int first = static_cast<int>(underLoad ? SoundId::LoadSport : SoundId::EngineSport);
            return Sound(world, static_cast<SoundId>(first + static_cast<int>(i)));
        }
    return nullptr;
}
ClipRef Landing() { return Sound(SoundId::Landing); }
ClipRef Scrape() { return Sound(SoundId::Scrape); }
ClipRef Click() { return Sound(SoundId::Click); }
ClipRef Cash() { return Sound(SoundId::Cash); }
ClipRef Refused() { return Sound(SoundId::Refused); }

ClipRef VoiceLine(int index) {
    // Checked before the addition, since a negative index would otherwise land on another sound:
    // -1 would give Scrape.
    if (index < 0 || index >= kVoiceLineCount) return nullptr;
    return Sound(static_cast<SoundId>(static_cast<int>(SoundId::FirstVoiceLine) + index));
}

}  // namespace lw::content
