#pragma once
// Random play: a careless player who presses whatever button shows, holds and lets go of the
// riding controls, taps and drags the screen, taps and holds keys, tilts the device, types
// anything into text fields (nothing, a little, far too much, control characters, other scripts,
// bytes that are no text at all) and steps the keyboard's focus about. It goes wherever that leads:
// menus, garage, runs, pause, results and back. Its choices come from a random source of its own,
// so the game's draws are the same as without it, and everything it does enters through the
// game's input like a player's, so that a recording of it replays without it.
#include <cstdint>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Ref.h"

namespace lw {
class Button;
class World;
}  // namespace lw

namespace lw::app {

class Monkey {
public:
    explicit Monkey(uint64_t seed);
    // Looks at what shows and does something careless with it now and then; call before each frame.
    void BeforeFrame(World& world);

    int Actions() const { return actions_; }

private:
    void Act(World& world, double now);
    void PressButton(World& world, double now);
    void Pointer(World& world, double now);
    void PressKey(World& world, double now);
    void Tilt(World& world);
    void Type(World& world);
    void Focus(World& world);

    Random rng_;
    double nextAt_ = 0;  // s of real time of the next action
    int actions_ = 0;
    struct Held {
        Ref<Button> button;
        double until = 0;  // s
        bool click = false;
    };
    std::vector<Held> held_;
    struct HeldKey {
        int key = 0;
        double until = 0;  // s
    };
    std::vector<HeldKey> keys_;
    struct Finger {
        int id = 0;
        float x = 0, y = 0;     // pixels
        float dx = 0, dy = 0;   // pixels a frame
        double until = 0;       // s
    };
    std::vector<Finger> fingers_;
    int nextFinger_ = 1;
};

}  // namespace lw::app
