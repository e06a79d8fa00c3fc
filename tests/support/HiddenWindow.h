#pragma once
// A hidden window with an OpenGL context for window tests: SDL's offscreen driver and Mesa unless
// the caller chose a driver (e.g. x11 under Xvfb).
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/backend/Window.h"

namespace lw::test {

inline std::unique_ptr<Window> OpenHiddenWindow(int width, int height, std::string& error) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowOptions o;
    o.width = width;
    o.height = height;
    o.hidden = true;
    o.vsync = false;
    return Window::Open(o, error);
}

}  // namespace lw::test
