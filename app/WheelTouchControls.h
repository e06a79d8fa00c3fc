#pragma once
// The touch screen's riding controls on the wheel bike. On the run's bike a held lean button
// leans it in over a fifth of a second and carries it across the road at 7.5 m/s, and letting go
// straightens it up on the line it has reached. The wheel bike steers its front wheel instead, so
// here a held lean moves a line across the road by that same rule and the bike is steered onto
// it and along it; letting go, the line stops and the bike runs straight on it. The bike is
// steered by its heading, never further than a lean's pace across the road asks, so that it
// cannot turn away from the road however far off the line it is. The pedals are its
// throttle, its brakes (reverse from rest) and its boost. Whoever holds the controls rides it this
// way: a finger, scripted presses, the bot rider.
#include "Ride.h"

namespace lw {
class World;
}

namespace lw::app {

// Which of the controls are held.
struct HeldControls {
    bool left = false, right = false;
    bool gas = false, brake = false, boost = false;
    bool Any() const { return left || right || gas || brake || boost; }
};

// The line the leans have chosen across the road, as the run's bike would ride it.
struct LeanLine {
    float lean = 0;  // -1..1, as the run's bike's steering
    float x = 0;     // m across the road
};

// How the bike rides: where it is across the road (m), how fast it moves across it and along it
// (m/s, positive to the right and forwards), which way it heads (radians off straight down the
// road, positive to the right) and how fast that turns (rad/s).
struct Across {
    float x = 0;
    float vx = 0;
    float vz = 0;
    float heading = 0;
    float turning = 0;
};

// The touch inputs for the held controls over `dt` seconds, moving the line on.
WheelTouch TouchFor(const HeldControls& held, const Across& bike, float dt, LeanLine& line);

class WheelTouchControls {
public:
    // Reads the controls held now and rides the wheel bike by them; call before each frame.
    // With `always` (the bot rides) it does so every frame; otherwise while any control is
    // held, and when the last one is let go the keyboard has the bike again.
    void BeforeFrame(World& world, bool always);

private:
    bool driving_ = false;
    LeanLine line_;
    double last_ = 0;  // s of game time since the scene loaded, at the last call
};

}  // namespace lw::app
