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
    return Window::Open(WindowOptions::Hidden(width, height), error);
}

}  // namespace lw::test
