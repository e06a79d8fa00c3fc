#pragma once
// Scripted presses of on-screen buttons, by the button's name, at times of the real clock since
// the script began (a paused run's game time stands still, a player's finger does not). A press
// looks its button up when it comes due, so a press after a scene load finds the button in the
// new scene; only a button that shows and takes presses is pressed, as a finger would.
#include <string>
#include <vector>

#include "platform/core/Ref.h"

namespace lw {
class Button;
class World;
}  // namespace lw

namespace lw::app {

// A button held from `from` to `to` seconds, or tapped at `from` when no end was given.
struct Press {
    std::string control;
    double from = 0;  // s
    double to = 0;    // s
    bool tap = false;
};

// Parses NAME@T or NAME@T1-T2 (seconds, T2 > T1 >= 0). On failure returns false with a message.
bool ParsePress(const std::string& text, Press& out, std::string& error);

// The button of this name that shows and takes presses now, or nullptr.
Button* ShownButton(World& world, const std::string& name);

class PressScript {
public:
    // False, with a message, when the scene has no button of a press's name at all.
    bool Bind(World& world, const std::vector<Press>& presses, std::string& error);
    // Presses and releases what is due by now; call before each frame.
    void BeforeFrame(World& world);
    double Elapsed(const World& world) const;  // s of real time since Bind

private:
    struct Held {
        Press press;
        Ref<Button> button;
        bool down = false, done = false;
    };
    std::vector<Held> held_;
    double startRealTime_ = 0;  // s
};

}  // namespace lw::app
