#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context (through libepoxy), and the device's
// events turned into the engine's input. Nothing here includes SDL, so the app can use it.
#include <memory>
#include <string>

#include "platform/input/Input.h"

namespace lw {

class World;

struct WindowOptions {
    int width = 1280, height = 720;  // pixels, to start; the window is resizable
    bool fullscreen = false;
    bool vsync = true;
    // An invisible window, for screenshots and tests. It may use SDL's offscreen driver (Mesa's
    // EGL, no display needed); a visible window needs a real display.
    bool hidden = false;
    std::string title = "laneweaver";

    // An invisible window of this size without vsync: for screenshots, tests and benchmarks.
    static WindowOptions Hidden(int w, int h) {
        WindowOptions o;
        o.width = w;
        o.height = h;
        o.hidden = true;
        o.vsync = false;
        return o;
    }
};

// An event as the device would send it, for tests and scripted runs: it goes through SDL's
// event queue and PumpEvents like a real one. Coordinates in pixels of the drawable. MouseMove
// moves with the left button held; Text is typed text (UTF-8, under 32 bytes); Backspace and
// Enter are those keys' presses.
struct SyntheticEvent {
    enum class Kind {
        MouseDown, MouseUp, MouseMove, FingerDown, FingerUp, KeyDown, KeyUp, Text, Backspace, Enter,
        FocusLost, FocusGained, Quit
    };
    Kind kind = Kind::MouseDown;
    float x = 0, y = 0;
    int finger = 0;
    Key key = Key::Space;
    std::string text = {};
};

class Window {
public:
    // Opens the window and makes its GL context current. Without a display (or without
    // OpenGL 3.3) it returns nullptr and a one-line reason in `error`.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles every pending event: keys, mouse, touch and gamepad into the world's input,
    // resizes into the UI's screen size, focus into the audio's pause. False when the player
    // closed the window.
    bool PumpEvents(World& world);
    // Shows the frame drawn into the default framebuffer (waits for vsync when on).
    void Present();

    // Drawable pixels: the size of the surface drawn into, as the window system has it, read at
    // every size change and at the start of every PumpEvents.
    int Width() const;
    int Height() const;
    // Asks the window system for a window of this size (points); the layout follows the size the
    // window then really has.
    void SetSize(int width, int height);
    void ToggleFullscreen();
    bool Fullscreen() const;
    bool Focused() const;
    bool VsyncOn() const;  // the driver accepted a swap interval
    int RefreshRate() const;  // of the window's display, Hz; 60 when the display does not say
    // "x11", "wayland", "offscreen", ... as SDL chose.
    std::string VideoDriver() const;
    // One line naming the GL renderer and version.
    std::string GlDescription() const;

    void Push(const SyntheticEvent& event);

    struct Impl;

private:
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace lw
