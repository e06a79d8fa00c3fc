#pragma once
// A game without a window, or the window's own scripted input: the flags the menus would set for
// a ride started from the command line (or the menu scene itself), scripted presses and typing,
// the bot rider, and a report of where it ended, headless, in a screenshot or in the window alike.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Autopilot.h"
#include "Invariants.h"
#include "Monkey.h"
#include "Script.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace lw {
class World;
}  // namespace lw

namespace lw::app {

// The longest game the command line plays (s, --seconds), and its frames at 60 a second: no
// recording names a frame beyond it, so that a replay's frame counts stay far from overflow and a
// replay always ends.
inline constexpr double kLongestGameSeconds = 1.0e6;
inline constexpr uint64_t kLongestGameFrames = 60'000'000;

struct RideOptions {
    bool menus = false;      // start on the menu scene rather than in a ride
    std::string mode = "free";  // free, mission or wheels
    int mission = -1;        // with mode "mission": the mission to play, counted from 0
    bool night = false;
    bool twoWay = false;
    int bike = 1;            // 1..20
    bool arrows = false;     // steer with the lean buttons rather than the device's tilt
    std::vector<Press> presses;
    std::vector<Typing> typings;
    std::vector<KeyHold> keys;
    double seconds = 60;     // s since launch
    uint64_t seed = 0;
    bool report = false;
    bool autopilot = false;  // the bot rider rides
    int runs = 1;            // runs in a row, pressing through the results page between them
    int resumes = 1;         // resume offers the bot takes in each run
    double memoryEvery = 0;  // s of game time between memory samples on standard error; 0: none
    bool monkey = false;     // random play from the title page
    bool checks = false;     // the invariants are checked after every frame (random play and its replays)
    bool botLog = false;     // on each crash, the bot's last second on standard error
};

// Where a game ended: the scene, and what it shows (the run and its page, or the menu's page).
struct RideReport {
    double seconds = 0;   // s since launch
    std::string scene;
    int cash = 0;         // stored coins
    int bike = 0;         // the garage's choice, 1..20
    // In a run.
    double distance = 0;  // the player's distance, in distance units
    double speed = 0;     // m/s
    int piecesLaid = 0;
    double health = 0;
    int coins = 0, overtakes = 0, heavyOvertakes = 0, stunts = 0, crashes = 0;
    bool stopped = false;
    std::optional<std::string> result;
    std::optional<double> firstCrash;  // s after the run's scene loaded
    int runs = 0;                      // runs begun
    int64_t score = 0;                 // the run's score
    // In a free ride: the best score kept for its kind (by day or night, one- or two-way).
    std::optional<int64_t> bestScore;
    // In a race: the rival's distance and the finish's, in distance units.
    std::optional<double> rivalDistance;
    std::optional<int> checkpointDistance;
    // In a mission: its number, kind, target, the progress toward it, the timer's seconds
    // left, the coins it paid into the run and when it was met (s after the run began).
    std::optional<int> mission;
    std::string missionKind;
    int missionTarget = 0;
    double missionProgress = 0;
    double missionTimeLeft = 0;
    int missionReward = 0;
    std::optional<double> missionCompletedAt;
    int missionsUnlocked = 0;          // the stored count of open missions
    // On the wheel bike: its gear (0 reverse), engine speed (rev/min), seconds with the front
    // wheel up, and metres ridden from the start.
    int gear = 0;
    double engineRpm = 0;
    double wheelie = 0;
    double distanceMetres = 0;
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
    // In a run its page (ride, pause, crashed, resume, results); in the menus the class of the
    // page showing.
    std::string page;
    // In the menus.
    std::string owned;    // the stored string of owned bikes
    std::vector<std::string> missed;  // presses whose button was not showing at their time
    std::string ToJson() const;
};

// Sets the flags the menus would have set for the chosen run.
void ChooseRide(const RideOptions& options);
// Chooses the run and loads its scene in the current World.
bool StartRide(const RideOptions& options, std::string& error);
// The ride, or the menu scene when options.menus.
bool StartGame(const RideOptions& options, std::string& error);
// False, with a message, for a press of a button neither scene has.
bool CheckPresses(const RideOptions& options, std::string& error);
// False, with a message, for a mission that is not in the table or not yet unlocked; it
// stores nothing.
bool CheckMission(const RideOptions& options, std::string& error);

// What a rider on the touch screen, or the bot rider, gives the wheel-physics bike each frame:
// throttle 0..1, reverse -1..0, steering -1..1, and the brake and boost buttons. DriveWheelBike
// puts the bike in touch mode with these; false when no wheel bike is in the scene.
struct WheelTouch {
    float accelFwd = 0;
    float accelBack = 0;
    float steerAmount = 0;
    bool brake = false;
    bool shift = false;
};
bool DriveWheelBike(World& world, const WheelTouch& touch);
// A replay gives the wheel bike the touches it was recorded with.
void PlayWheelTouches(World& world);
// Hands the wheel bike back to the keyboard, its touch inputs let go; false without one.
bool ReleaseWheelBike(World& world);

class WheelTouchControls;

// Everything that plays the game from outside: the scripted presses and typing, and the bot
// rider with its way back into the next run. One per game, whether headless or in a window.
class RideDriver {
public:
    explicit RideDriver(const RideOptions& options);
    ~RideDriver();
    // False, with a message, for a press of a button the game does not have.
    bool Bind(World& world, std::string& error);
    // Presses what is due; call before each frame.
    void BeforeFrame(World& world);
    // Frames of 1/60 s until `seconds` of real time since launch, or the bot's last run is over.
    void RunUntil(World& world, double seconds);
    // Checks the invariants after a frame (when asked to); false once one is broken.
    bool AfterFrame(World& world);
    // Plays a recording into the world until its last frame (or a broken invariant).
    void RunReplay(World& world);
    // The invariant broken, with the time (s since launch) and frame at which it broke.
    const std::optional<Broken>& BrokenInvariant() const { return broken_; }
    double BrokenAt() const { return brokenAt_; }
    uint64_t BrokenFrame() const { return brokenFrame_; }
    const Invariants* Checker() const { return invariants_.get(); }
    // A replay reports the presses its recording missed, as the recorded game did.
    void SetMissed(std::vector<std::string> missed) { replayedMissed_ = std::move(missed); }
    // The bot has ridden every run it was given and stands on the last results page.
    bool Finished(World& world) const;
    // What the World shows now, and the presses that found nothing to press.
    void Fill(World& world, RideReport& report) const;
    const std::vector<std::string>& Missed() const { return replayedMissed_ ? *replayedMissed_ : script_.Missed(); }

private:
    void Watch(World& world);  // notices a new run and its first crash

    RideOptions options_;
    ScriptPlayer script_;
    std::unique_ptr<Autopilot> autopilot_;
    std::unique_ptr<WheelTouchControls> wheelTouch_;
    std::unique_ptr<Monkey> monkey_;
    std::unique_ptr<Invariants> invariants_;
    Observation observation_;  // reused, so that a long run's checks allocate nothing new
    std::optional<Broken> broken_;
    double brokenAt_ = 0;
    uint64_t brokenFrame_ = 0;
    std::optional<std::vector<std::string>> replayedMissed_;
    int runsBegun_ = 0;
    int lastCrashes_ = 0;
    std::optional<double> firstCrash_;
    const void* runMarker_ = nullptr;  // the run's director, to notice a new run
    double sceneTime_ = 0;             // s since the scene loaded, at the last frame
    // Without a window nothing else turns held keys into the named axes. Kept across RunUntil
    // calls, so that a game run in stretches plays as one run straight through.
    KeyAxes axes_;
};

// Starts the game and plays it for options.seconds; exit code 2 for a press of a button the
// game does not have.
int RunRide(const RideOptions& options, RideReport& report, std::string& error);
// Plays a bound driver to options.seconds; with options.memoryEvery, prints a memory sample
// after each stretch of that many seconds of game time.
void RunFor(RideDriver& driver, World& world, const RideOptions& options);

}  // namespace lw::app
