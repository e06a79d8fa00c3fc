#pragma once
// Scripted input: presses of buttons by the name of their handler and typing into the focused
// text field, each at a time since launch, applied to whatever scene is showing then, across
// scene loads, headless, in the window and before screenshots. It presses what a player would:
// the buttons on screen, through their press, release and click.
#include <string>
#include <vector>

#include "platform/core/Ref.h"

namespace lw {
class Button;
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

// Parses NAME@T or NAME@T1-T2 (seconds, T2 > T1 >= 0). On failure returns false with a message.
bool ParsePress(const std::string& text, Press& out, std::string& error);
// Parses TEXT@T; the text may hold '@' itself (the last one starts the time).
bool ParseTyping(const std::string& text, Typing& out, std::string& error);

class ScriptPlayer {
public:
    ScriptPlayer(std::vector<Press> presses, std::vector<Typing> typings);
    // Applies what is due by the world's real time since launch. Call before each frame.
    void Apply(World& world);
    // Runs frames of 1/60 s until `seconds` of real time since launch, applying the script.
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
};

// The button a player could press now under this name: active, interactable, on a page that is
// not on its way out; the topmost when there are several. nullptr when none shows.
Button* ShowingButton(World& world, const std::string& name);

}  // namespace lw::app
