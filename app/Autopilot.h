#pragma once
// The bot rider. It rides the player's bike through the on-screen buttons a player presses, and
// sees only what a player sees: the bike, the vehicles, ramps, coins and pickups on the road
// (where they stand in the scene and how big they are), the HUD's speed and booster gauge, and
// which buttons show. It weaves through traffic, takes coins and pickups, boosts when the gauge
// is full and the road is clear, takes the resume offer a set number of times in a run, and on
// the results page either stops or, with runs to go, presses on and back through the menus
// (the free ride's day/night page, or the race with the profile page's name, and the garage's
// play button) into the next run.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace lw {
class Button;
class GameObject;
class World;
}  // namespace lw

namespace lw::app {

class Autopilot {
public:
    struct Options {
        int resumes = 1;       // resume offers taken in each run
        int runs = 1;          // runs to ride; it presses on from a results page while any remain
        bool night = false;    // the free ride it chooses in the menus
        bool twoWay = false;
        bool race = false;     // it chooses the race in the menus instead
        std::string name = "Rider";  // the name it gives the profile page before its first race
        int mission = -1;      // the mission it goes back into through the menus, or -1 for a free ride
    };
    explicit Autopilot(Options options) : options_(options) {}

    // Looks at the screen and presses or releases buttons; call before each frame.
    void BeforeFrame(World& world);

    // What it decided last, for tests and tuning.
    float Targetx() const { return targetX_; }
    int Resumestaken() const { return resumesTaken_; }
    int Runsbegun() const { return runsBegun_; }  // run scenes it has found itself in

private:
    // Something on the road, as seen: its box and its velocity along the road.
    struct Seen {
        Vector3 min, max;  // m, world
        float vz = 0;      // m/s, estimated from its motion
    };
    struct Track {
        Vector3 position;   // m, where it was at `since`
        float vz = 20;      // m/s
        uint64_t frame = 0; // the last frame it was seen in
        double since = 0;   // s of game time
    };
    struct Blocked {
        float x1, x2;     // m, the lane span it closes, widened by the bike's half-width
        float tIn, tOut;  // s from now during which it is level with the bike
    };

    void Ride(World& world);
    void Pages(World& world);
    void Menus(World& world);
    void TypeName(World& world);
    // On the mission page: drags the list until mission options_.mission shows; its button name.
    std::string Missionbutton(World& world);
    // Notices from the mission banner a goal that wants ramps sought rather than avoided.
    void ReadGoal(World& world);
    void Look(World& world);
    float Velocity(const GameObject& o, const Vector3& at, uint64_t frame, double now);
    float ReachTime(float x0, float x) const;
    bool LaneOpenAt(float x, float t) const;
    float LaneClearFor(float x, float from) const;
    bool PathOpen(float x0, float x1) const;
    void Steer(World& world, float x, float vx);
    enum class Pedal { None, Gas, Brake, Boost };
    void SetPedal(World& world, Pedal pedal);
    void Hold(World& world, Ref<Button>& held, const char* name, bool down);

    Options options_;
    std::string scene_;
    uint64_t sceneSerial_ = 0;
    int resumesTaken_ = 0;
    double pageShownAt_ = -1;  // s of real time when a page needing a press appeared
    int runsBegun_ = 0;
    std::string menuChoice_;   // the menu button it is about to press
    double menuChoiceAt_ = -1; // s of real time when that button appeared

    // The bike as seen.
    Vector3 bikeMin_, bikeMax_, bikePos_;
    float bikeVz_ = 40, bikeVx_ = 0;
    Vector3 lastBikePos_;
    double lastBikeTime_ = 0;  // s of game time of lastBikePos_
    bool haveBike_ = false;
    double lastTime_ = 0;

    bool seekRamps_ = false;   // a stunt mission: ramps behind traffic are a prize, not an obstacle

    std::vector<Seen> obstacles_;
    std::vector<Seen> ramps_;      // ramps sought this frame
    std::vector<Vector3> prizes_;  // coins and pickups
    std::vector<float> prizeWorth_;
    std::vector<Blocked> blocked_;
    std::unordered_map<const GameObject*, Track> tracks_;  // looked up only, never walked for a decision
    uint64_t frame_ = 0;

    float targetX_ = 0;
    Ref<Button> left_, right_, pedalButton_;
    Pedal pedal_ = Pedal::None;
    int steerDir_ = 0;
};

}  // namespace lw::app
