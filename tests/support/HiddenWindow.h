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

// Continuous integration ($CI set, and not "false" or "0") has Mesa's software renderer from the
// project's packages: there a window test without a renderer is a broken machine, not a pass.
inline bool RendererRequired() {
    const char* ci = std::getenv("CI");
    return ci && *ci && std::string(ci) != "false" && std::string(ci) != "0";
}

}  // namespace lw::test

// Skips the window test that has no renderer to draw with, or fails it where one is required;
// the reason streams in as into GTEST_SKIP, and it returns from the test (or its SetUp) as that
// does: both are GoogleTest's own message with the result chosen here.
#define LW_SKIP_WITHOUT_RENDERER()                                                                         \
    return GTEST_MESSAGE_(::lw::test::RendererRequired()                                                   \
                              ? "continuous integration needs the renderer (libgl1-mesa-dri, libegl-mesa0)" \
                              : "",                                                                        \
                          ::lw::test::RendererRequired() ? ::testing::TestPartResult::kFatalFailure        \
                                                         : ::testing::TestPartResult::kSkip)
