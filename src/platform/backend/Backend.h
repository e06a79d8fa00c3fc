#pragma once
// The two ways the app shows the game: in a window until the player quits, or as one screenshot
// after a headless run. The world's state is touched only through input (and the UI's screen
// size); drawing reads it.
#include <functional>
#include <memory>
#include <string>

#include "platform/backend/Window.h"

namespace lw {

class Renderer;
class World;

// Opens a window and runs the loop until the player closes it (or StopWindowed is called):
// events into input, world.Frame(real elapsed time, at most 0.1 s), onFrame (may be empty),
// render, present. The 3D scene's resolution follows a FrameBudget, so that a slow machine
// keeps the display's frame rate with a softer picture rather than dropping frames. Returns 0 after a normal end; 1 when no window or renderer could be made,
// with a one-line reason in `error`.
int RunWindowed(World& world, const WindowOptions& options, std::function<void()> onFrame, std::string& error);
// Ends RunWindowed's loop after the current frame (from onFrame or a component).
void StopWindowed();

// Runs the world headless at 60 frames a second until `atSeconds` of its real time, then
// renders one w x h frame into a PNG file. Works without a display (SDL's offscreen driver
// and Mesa). False with a one-line reason in `error`.
bool Screenshot(World& world, double atSeconds, int w, int h, const std::string& file, std::string& error);

// Pictures of one run at several times, as Screenshot takes one: the hidden window and the
// renderer are made for the first and kept for the rest. Times must come in order.
class Screenshots {
public:
    Screenshots();
    ~Screenshots();
    bool Take(World& world, double atSeconds, int w, int h, const std::string& file, std::string& error);

private:
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace lw
