#pragma once
// A run of the "Ingame" scene without a window: the flags the menus would set, scripted presses
// of the HUD's controls, and a report of how the ride went.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Ref.h"

namespace lw {
class Button;
class World;
}  // namespace lw

namespace lw::app {

// A HUD control held from `from` to `to` seconds of game time since the run began; a tap when
// no end was given.
struct Press {
    std::string control;
    double from = 0;  // s
    double to = 0;    // s
    bool tap = false;
};

// Parses NAME@T or NAME@T1-T2 (seconds, T2 > T1 >= 0). On failure returns false with a message.
bool ParsePress(const std::string& text, Press& out, std::string& error);

struct RideOptions {
    std::string mode = "free";
    bool night = false;
    bool twoWay = false;
    int bike = 1;            // 1..20
    bool arrows = false;     // steer with the lean buttons rather than the device's tilt
    std::vector<Press> presses;
    double seconds = 60;     // s of game time
    uint64_t seed = 0;
    bool report = false;
};

// The JSON report of a finished ride.
struct RideReport {
    double seconds = 0;
    double distance = 0;  // the player's distance, in distance units
    double speed = 0;     // m/s
    int bike = 0;
    int piecesLaid = 0;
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


// Sets the flags the menus would have set and loads the run's scene in the current World.
bool StartRide(const RideOptions& options, std::string& error);

// Scripted presses of the HUD's controls, played against the run's time: the same buttons a
// player's finger would hold.
class PressScript {
public:
    // False, with a message, when the HUD has no control of a press's name.
    bool Bind(World& world, const std::vector<Press>& presses, std::string& error);
    // Presses and releases what is due by the run's current time; call before each frame.
    void BeforeFrame(World& world);
    // Frames of 1/60 s, each after BeforeFrame, until `seconds` of real time since Bind.
    void RunUntil(World& world, double seconds);

private:
    struct Held {
        Ref<Button> button;
        Press press;
        bool down = false, done = false;
    };
    std::vector<Held> held_;
    double startRealTime_ = 0;  // s
};

// Loads the run and plays it; exit code 2 for a control the HUD does not have.
int RunRide(const RideOptions& options, RideReport& report, std::string& error);

}  // namespace lw::app
