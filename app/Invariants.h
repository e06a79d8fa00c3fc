#pragma once
// What must hold after every frame of any play, however careless: the stored progress moves only
// as the rules move it, nothing in a run is NaN or off the road, the road is laid ahead, nothing
// leaks across scene loads, traffic stays bounded and the set-up has no fault. Random play checks
// them; so does the replay of its recording, which breaks them at the same frame.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Math.h"

namespace lw {
class World;
}

namespace lw::app {

// What the checker looks at after a frame: read from the game by Observe, or made up by a test.
struct Observation {
    double time = 0;            // s since launch
    double fixedTime = 0;       // s of game time of the last physics step
    uint64_t frame = 0;
    enum class Scene { Other, Menu, Ingame } scene = Scene::Other;
    uint64_t sceneLoads = 0;    // scenes loaded so far: a new number is a new scene
    size_t objects = 0;         // scene objects

    // Stored progress.
    int cash = 0;
    int unlocked = 0;           // the stored count of unlocked missions
    std::string owned;          // the stored string of owned bikes, one character a bike

    // In a run.
    bool results = false;       // the results page shows
    int runCoins = 0;           // the run's coins as the results page credits them
    int missionReward = 0;      // paid into the cash with the mission it opened, before the results
    bool missionMode = false;
    int missionNumber = 0;
    bool missionWon = false;    // the run's mission was completed
    bool haveBike = false;
    Vector3 bikePosition;       // m
    Vector3 bikeVelocity;       // m/s
    bool bikeRiding = false;    // released and not stopped: the lateral limits hold
    bool haveRoad = false;
    float roadEnd = 0;          // m: z where the road laid so far ends
    std::string badHud;         // the first HUD widget whose number is no number, or empty
    std::string badBody;        // the first other body with a position or velocity not finite
    int activeTraffic = 0;

    uint64_t setupFaults = 0;   // set-up fault lines written so far
    std::string lastFault;
};

struct Broken {
    std::string invariant;  // its short name
    std::string detail;
};

class Invariants {
public:
    static constexpr float kRoadHalfWidth = 5.0f;    // m: the bike is held within it
    static constexpr float kLateralSlack = 0.01f;    // m of rounding allowed beyond it
    static constexpr int kMostTraffic = 150;         // vehicles driving at once
    static constexpr int kLeakCheckReturn = 10;      // the return to the menus compared with the first

    // Set-up faults written before the watch began are not its business.
    explicit Invariants(uint64_t faultsBefore = 0) : faultsSeen_(faultsBefore) {}

    // Reads the game after a frame.
    static void Observe(World& world, Observation& out);
    // Checks one observation against what came before; the first broken invariant, if any.
    std::optional<Broken> Check(const Observation& now);

    int Returns() const { return returns_; }
    int Runs() const { return runs_; }
    int MostTraffic() const { return mostTraffic_; }

private:
    std::optional<Broken> Faults(const Observation& now);
    std::optional<Broken> Progress(const Observation& now);
    std::optional<Broken> Ride(const Observation& now);
    std::optional<Broken> Scenes(const Observation& now);

    bool first_ = true;
    Observation last_;
    // The run under way.
    bool inRun_ = false;
    bool resultsSeen_ = false;
    int credits_ = 0;         // times the results page credited cash
    int expectedCredit_ = 0;  // the run's coins when it was credited
    int unlockedAtStart_ = 0;
    int unlockRises_ = 0;
    double ridingSince_ = -1;  // s of fixed time when the bike was last released; -1 while not riding
    // Across scenes.
    int returns_ = 0;         // loads of the menus after a run
    int runs_ = 0;
    size_t objectsAtFirstReturn_ = 0;
    int mostTraffic_ = 0;
    uint64_t faultsSeen_ = 0;
};

}  // namespace lw::app
