#pragma once
// A run of the "Ingame" scene as the menus would start it, played by scripted presses and the
// bot rider, headless, in a screenshot or in the window alike, and the report of how it went.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Autopilot.h"
#include "PressScript.h"

namespace lw {
class World;
}  // namespace lw

namespace lw::app {

struct RideOptions {
    std::string mode = "free";
    bool night = false;
    bool twoWay = false;
    int bike = 1;            // 1..20
    bool arrows = false;     // steer with the lean buttons rather than the device's tilt
    std::vector<Press> presses;
    double seconds = 60;     // s
    uint64_t seed = 0;
    bool report = false;
    bool autopilot = false;  // the bot rider rides
    int runs = 1;            // runs in a row, pressing through the results page between them
    int resumes = 1;         // resume offers the bot takes in each run
};

// The JSON report at the end.
struct RideReport {
    double seconds = 0;
    std::string scene;
    int cash = 0;
    bool inRun = false;
    // Of the run, when one is loaded.
    double distance = 0;  // the player's distance, in distance units
    double speed = 0;     // m/s
    int bike = 0;
    int piecesLaid = 0;
    double health = 0;
    int coins = 0, overtakes = 0, heavyOvertakes = 0, stunts = 0, crashes = 0;
    bool stopped = false;
    std::string page;
    std::optional<std::string> result;
    std::optional<double> firstCrash;  // s after the run's scene loaded
    int runs = 0;                      // runs begun
    // Traffic: vehicles made, placements served from the pool, vehicles driving now, entries
    // waiting in the pool, coin sets and pickups made, the traffic period (s) and gap (m).
    int vehiclesCreated = 0;
    int vehiclesReused = 0;
    int vehiclesActive = 0;
    int pool = 0;
    int coinSets = 0;
    int pickups = 0;
    double trafficPeriod = 0;
    double randomGap = 0;
    std::string ToJson() const;
};

// Sets the flags the menus would have set for the chosen run.
void ChooseRide(const RideOptions& options);
// Chooses the run and loads its scene in the current World.
bool StartRide(const RideOptions& options, std::string& error);

// Everything that plays the game from outside: the scripted presses, the bot rider and, for
// several runs, the way back into the next run. One per ride, whether headless or in a window.
class RideDriver {
public:
    explicit RideDriver(const RideOptions& options);
    // False, with a message, for a press of a button the scene does not have.
    bool Bind(World& world, std::string& error);
    // Presses what is due; call before each frame.
    void BeforeFrame(World& world);
    // Frames of 1/60 s until `seconds` of real time since Bind, or the bot's last run is over.
    void RunUntil(World& world, double seconds);
    // The bot has ridden every run it was given and stands on the last results page.
    bool Finished(World& world) const;
    void Fill(World& world, RideReport& report) const;

private:
    RideOptions options_;
    PressScript script_;
    std::unique_ptr<Autopilot> autopilot_;
    int runsBegun_ = 1;
    double menuSince_ = -1;  // s of real time the menu scene has shown, waiting to ride again
    int lastCrashes_ = 0;
    std::optional<double> firstCrash_;
    const void* runMarker_ = nullptr;  // the run's director, to notice a new run
};

// Loads the run and plays it; exit code 2 for a button the scene does not have.
int RunRide(const RideOptions& options, RideReport& report, std::string& error);

// The report outside a run (the menu scene).
void FillSceneReport(World& world, RideReport& report);

}  // namespace lw::app
