#pragma once
// A game without a window: the flags the menus would set for a ride started from the command
// line (or the menu scene itself), scripted presses and typing, and a report of where it ended.
#include <cstdint>
#include <string>
#include <vector>

#include "Script.h"
#include "platform/core/World.h"

namespace lw::app {

struct RideOptions {
    bool menus = false;      // start on the menu scene rather than in a ride
    std::string mode = "free";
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
};

// Where a game ended: the scene, and what it shows (the run's ride, or the menu's page).
struct RideReport {
    double seconds = 0;   // s since launch
    std::string scene;
    int cash = 0;         // stored coins
    int bike = 0;         // the garage's choice, 1..20
    // In a run.
    double distance = 0;  // the player's distance, in distance units
    double speed = 0;     // m/s
    int piecesLaid = 0;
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
    // In the menus.
    std::string page;     // the class of the page showing
    std::string owned;    // the stored string of owned bikes
    std::vector<std::string> missed;  // presses whose button was not showing at their time
    std::string ToJson() const;
};

// Sets the flags the menus would have set and loads the run's scene in the current World.
bool StartRide(const RideOptions& options, std::string& error);
// The ride, or the menu scene when options.menus.
bool StartGame(const RideOptions& options, std::string& error);
// False, with a message, for a press of a button neither scene has.
bool CheckPresses(const RideOptions& options, std::string& error);
// What the current World shows now.
void FillReport(RideReport& report);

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

// Starts the game, plays the script for options.seconds and reports; exit code 2 for a press of
// a button the game does not have.
int RunRide(const RideOptions& options, RideReport& report, std::string& error);

}  // namespace lw::app
