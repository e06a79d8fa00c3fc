#pragma once
// The touch screen's riding controls on the wheel bike. The run's HUD has a lean button for each
// side, and gas, brake and boost; on the run's bike a held lean moves it across the road at a
// steady pace and letting go holds its line. The wheel bike steers its front wheel instead, so a
// held lean here steers towards that same pace across the road and letting go steers the bike
// straight again; the pedals are its throttle, its brakes (reverse from rest) and its boost.
// Whoever holds the controls rides it this way: a finger, scripted presses, the bot rider.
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

// The touch inputs for the held controls, with the bike moving across the road at `sideways`
// m/s (positive to the right).
WheelTouch TouchFor(const HeldControls& held, float sideways);

class WheelTouchControls {
public:
    // Reads the controls held now and rides the wheel bike by them. With `always` (the bot
    // rides) it does so every frame; otherwise while any control is held, and when the last one
    // is let go the keyboard has the bike again.
    void BeforeFrame(World& world, bool always);

private:
    bool driving_ = false;
};

}  // namespace lw::app
