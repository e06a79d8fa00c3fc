#pragma once
// The bot rider. It rides the player's bike through the on-screen buttons a player presses, and
// sees only what a player sees: the bike, the vehicles, ramps, coins and pickups on the road
// (where they stand in the scene and how big they are), the HUD's speed and booster gauge, and
// which buttons show. It weaves through traffic, takes coins and pickups, boosts when the gauge
// is full and the road is clear, takes the resume offer a set number of times in a run, and on
// the results page either stops or, with runs to go, presses on and back through the menus
// (the free ride's day/night page, or the race with the profile page's name, and the garage's
// play button) into the next run.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace lw {
class Button;
class Collider;
class GameObject;
class Widget;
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
    explicit Autopilot(Options options);

    // Looks at the screen and presses or releases buttons; call before each frame.
    void BeforeFrame(World& world);

    // What it decided last, for tests and tuning.
    float Targetx() const { return targetX_; }
    int Resumestaken() const { return resumesTaken_; }
    int Runsbegun() const { return runsBegun_; }  // run scenes it has found itself in

    // The last second of riding as the bot saw and judged it, a line a frame, oldest first:
    // where the bike stood and moved, the place it chose and how long that stays clear, the room
    // ahead where it stands, its plan and pedal, and the nearest vehicles ahead. Written when a
    // ride crashes, to find out why.
    std::string LastSecond() const;

private:
    // Something on the road, as seen: its box and its velocity along the road.
    struct Seen {
        Vector3 min, max;  // m, world
        float vz = 0;      // m/s, estimated from its motion
        float lead = 1e9f; // m/s: the speed of a vehicle close ahead of it, which makes it brake
    };
    struct Track {
        const GameObject* object = nullptr;
        Vector3 position;   // m, where it was at `since`
        float vz = 20;      // m/s
        uint64_t frame = 0; // the last frame it was seen in
        double since = 0;   // s of game time
    };
    // How the rider means to work the pedals over the next seconds.
    // Overtake holds the speed until the bike stands in its new place, then cruises. The two
    // tries speed up as Cruise and Overtake do, but only for a while before braking to the
    // traffic's pace: open for all their look-ahead, they are a start that can still be undone.
    enum class Plan { Cruise, Hold, Follow, Stop, Boost, Overtake, Try, OvertakeTry };
    static constexpr int kPlans = 8;
    static constexpr int kSteps = 75;  // look-ahead steps of the plan
    struct Course {
        std::array<float, kSteps + 1> z{};  // m ahead of where the bike stands now
        std::array<float, kSteps + 1> v{};  // m/s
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
    // The speed and distance of a plan, the bike standing in its new place from step `arrive`.
    void Make(Plan plan, int arrive, bool boosting, Course& out) const;
    // The bike's way across the road to `x`, step by step, from where it is and how it leans.
    void Across(float x, std::array<float, kSteps + 1>& out) const;
    // s until the bike on this way and course first meets something (the look-ahead when never),
    // with the margins kept in ordinary riding or, tight, only what touches.
    float FirstContact(const std::array<float, kSteps + 1>& across, const Course& course, bool tight) const;
    float Prizes(const std::array<float, kSteps + 1>& across, const Course& course) const;
    float Room(float x, float v) const;  // s of open road ahead in that place at that speed
    void Steer(World& world, float x);
    void SteerWheels(float x, float vx);  // the same on the wheel bike, whose leans move a line
    enum class Pedal { None, Gas, Brake, Boost };
    void SetPedal(World& world, Pedal pedal);
    void Hold(Ref<Button>& held, const char* name, bool down);
    Button* Showing(std::string_view name);  // among the widgets this frame's look collected

    // One frame of riding, kept for LastSecond; fixed-size, so keeping it allocates nothing.
    struct Glimpse {
        float x1, x2;  // m across the road
        float gap;     // m from the bike's front to the vehicle's back
        float vz;      // m/s along the road, as estimated
    };
    struct Moment {
        double time = 0;  // s of game time
        float x = 0, vx = 0, vz = 0, target = 0, clear = 0, room = 0, energy = 0;  // m, m/s, m, s, s, 0..1
        int pedal = 0, steer = 0, seen = 0, plan = 0;
        std::array<Glimpse, 6> ahead{};
    };
    void Remember(double now, float clear, float room, float energy);

    Options options_;
    std::array<Moment, 60> moments_{};
    size_t momentCount_ = 0;  // frames remembered in this run, of which the last 60 are kept
    std::string scene_;
    int resumesTaken_ = 0;
    double pageShownAt_ = -1;  // s of real time when a page needing a press appeared
    int runsBegun_ = 0;
    std::string freeRideChoice_;  // the day/night page's button for the ride it wants
    std::string missionChoice_;   // the mission page's button for its mission, once it shows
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
    bool seekCoins_ = false;   // a coin mission: coins are worth a detour

    std::vector<Seen> obstacles_;
    std::vector<Seen> ramps_;      // ramps sought this frame
    std::vector<Vector3> prizes_;  // coins, pickups and sought ramps: across, along, speed along
    std::vector<float> prizeWorth_;
    std::vector<Collider*> colliders_;  // reused by Look
    std::vector<Widget*> widgets_;      // what shows this frame, collected once
    std::array<Course, kPlans> courses_{};
    std::array<float, kSteps + 1> across_{};
    float steer_ = 0;                   // the lean the bike has, as the rider feels it: -1..1
    // What it has seen moving, by object; an entry out of sight for a frame is free for another.
    std::vector<Track> tracks_;
    uint64_t frame_ = 0;

    float targetX_ = 0;
    Plan plan_ = Plan::Cruise;
    Ref<Button> left_, right_, pedalButton_;
    Pedal pedal_ = Pedal::None;
    int steerDir_ = 0;
};

}  // namespace lw::app
