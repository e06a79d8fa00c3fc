#pragma once
// Keys, named axes and the device's tilt. The backend (or a test, or a scripted ride) writes
// them before a frame; components read them during it.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/input/KeyTilt.h"

namespace lw {

enum class Key {
    LeftControl, Q, E, F, Space, C, A, D, W, S, Left, Right, Up, Down, Escape, Return, F11, LeftShift,
    B, F3, Tab, PageUp, PageDown,
    // The gamepad's face buttons for the menus: A presses the focused button, B goes back. The
    // same buttons also hold Up and Down for riding, so a menu reads these first.
    PadA, PadB,
    Count
};

class InputSystem : public EngineModule {
public:
    explicit InputSystem(World& world) : world_(world) {}
    static InputSystem& Get() { return World::Current().Module<InputSystem>(); }

    void SetKey(Key key, bool down);
    bool GetKey(Key key) const { return keys_[Index(key)].down; }
    // True during the frame before which the key went down (or up), however short the press: a
    // tap that went down and up again between two frames is both down and up in the next one,
    // though GetKey never sees it held.
    bool GetKeyDown(Key key) const { return keys_[Index(key)].downFrame == world_.FrameCount(); }
    bool GetKeyUp(Key key) const { return keys_[Index(key)].upFrame == world_.FrameCount(); }

    // Named axes in [-1, 1] ("Horizontal", "Vertical"); an unknown axis reads 0.
    void SetAxis(std::string_view name, float value);
    float GetAxis(std::string_view name) const;

    // The device's acceleration in units of standard gravity: x to the right of the screen. While
    // a steering key (left/right, A/D) is held, and until the tilt it leaned has come back to
    // level, it reads the keys' simulated tilt instead of the device's.
    void SetAcceleration(const Vector3& g);
    Vector3 Acceleration() const;
    float KeyTiltX() const { return keyTilt_.X(); }  // g

    // Every physics step: the keys' simulated tilt follows the keys held, by the step's length,
    // so that it leans alike at any frame rate, in a window or headless.
    void FixedStep(double stepSeconds) override;

private:
    static size_t Index(Key k) { return static_cast<size_t>(k); }
    struct KeyState {
        bool down = false;
        uint64_t downFrame = ~uint64_t{0};
        uint64_t upFrame = ~uint64_t{0};
    };
    World& world_;
    std::array<KeyState, static_cast<size_t>(Key::Count)> keys_{};
    bool SteeringKeyHeld() const;
    std::vector<std::pair<std::string, float>> axes_;
    Vector3 acceleration_;
    TiltSimulator keyTilt_;
};

// Keys by their usual names ("Up", "Left Shift", "Left Ctrl", "Page Up", "Q"); letters either
// case. False for a name no key has.
bool KeyFromName(std::string_view name, Key& key);
// Every name KeyFromName takes, comma-separated, for help texts.
std::string KeyNames();

// The "Horizontal" and "Vertical" axes from the arrow and WASD keys (KeyAxis), once a frame, in
// the window and headless alike. A gamepad's stick outside its dead zone sets an axis directly.
class KeyAxes {
public:
    static constexpr float kStickDeadZone = 0.15f;
    void Update(InputSystem& input, float seconds, float stickX = 0.0f, float stickY = 0.0f);

private:
    KeyAxis horizontal_, vertical_;
};

namespace Input {
inline bool GetKey(Key k) { return InputSystem::Get().GetKey(k); }
inline bool GetKeyDown(Key k) { return InputSystem::Get().GetKeyDown(k); }
inline bool GetKeyUp(Key k) { return InputSystem::Get().GetKeyUp(k); }
inline float GetAxis(std::string_view name) { return InputSystem::Get().GetAxis(name); }
inline Vector3 Acceleration() { return InputSystem::Get().Acceleration(); }
}  // namespace Input

}  // namespace lw
