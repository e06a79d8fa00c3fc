#pragma once
// Scripted input: presses of buttons by the name of their handler and typing into the focused
// text field, each at a time since launch, applied to whatever scene is showing then, across
// scene loads, headless, in the window and before screenshots. It presses what a player would:
// the buttons on screen, through their press, release and click.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"

namespace lw {
class Button;
class Widget;
class World;
}  // namespace lw

namespace lw::app {

// A button held from `from` to `to` seconds since launch; a tap when no end was given. The
// control is the handler's name, with its argument after a colon where it takes one
// ("Challengeclicked:3").
struct Press {
    std::string control;
    double from = 0;  // s
    double to = 0;    // s
    bool tap = false;
};

// Text typed at a time since launch into the focused text field (or, when none has the focus,
// into the first field showing, as a tap on it would focus it).
struct Typing {
    std::string text;
    double at = 0;  // s
};

// A keyboard key held from `from` to `to` seconds since launch; for one frame when no end was
// given. It goes down and up through the engine's input module, as a real key does.
struct KeyHold {
    std::string name;
    int key = 0;      // the engine's Key, as a number, so this header needs no engine types
    double from = 0;  // s
    double to = 0;    // s
    bool tap = false;
};

// Parses NAME@T or NAME@T1-T2 (seconds, T2 > T1 >= 0). On failure returns false with a message.
bool ParsePress(const std::string& text, Press& out, std::string& error);
// Parses a key hold, NAME@T or NAME@T1-T2, where NAME is a key's usual name (KeyNameList()).
bool ParseKeyHold(const std::string& text, KeyHold& out, std::string& error);
std::string KeyNameList();
// Parses TEXT@T; the text may hold '@' itself (the last one starts the time).
bool ParseTyping(const std::string& text, Typing& out, std::string& error);

class ScriptPlayer {
public:
    ScriptPlayer(std::vector<Press> presses, std::vector<Typing> typings, std::vector<KeyHold> keys = {});
    // Applies what is due by the world's real time since launch. Call before each frame.
    void Apply(World& world);
    // Runs frames of 1/60 s until `seconds` of real time since launch, applying the script. With no
    // window to turn keys into the "Horizontal" and "Vertical" axes, this does it.
    void RunUntil(World& world, double seconds);
    // Presses whose button was not showing at their time, as "NAME@T".
    const std::vector<std::string>& Missed() const { return missed_; }

private:
    struct Held {
        Press press;
        Ref<Button> button;
        bool down = false, done = false;
    };
    std::vector<Held> presses_;
    std::vector<Typing> typings_;
    std::vector<bool> typed_;
    std::vector<std::string> missed_;
    struct HeldKey {
        KeyHold hold;
        bool down = false, done = false;
    };
    std::vector<HeldKey> keys_;
};

// The button a player could press now under this name: active, interactable, on a page that is
// not on its way out; the topmost when there are several. nullptr when none shows.
Button* ShowingButton(World& world, const std::string& name);
// The same among the widgets UISystem::CollectWidgets gave, for a caller that looks every frame
// and keeps one buffer for them.
Button* ShowingButton(const std::vector<Widget*>& widgets, std::string_view name);

}  // namespace lw::app
