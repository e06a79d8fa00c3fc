/*
 * Opens an SDL window with an OpenGL 3.3 core context and carries what SDL reports into the input,
 * UI and audio modules. Once a frame PumpEvents drains the event queue, and Present swaps the
 * buffers and holds the pace when the display does not. Keys, pad buttons and triggers meet in
 * Impl::SetSource, which keeps a bit per binding, so that InputSystem hears only of the first
 * press and the last release. Pointers reach the UI in drawable pixels. Push turns synthetic
 * events into SDL events, which then take the same path as real ones.
 */
#include "platform/backend/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/audio/AudioSource.h"
#include "platform/backend/Surface.h"
#include "platform/core/World.h"
#include "platform/ui/UISystem.h"

namespace lw {

namespace {

// A row's index in kKeyboard doubles as its bit in Impl::held. Where several rows name one key,
// Push sends the first, so Key::Return goes out as the main Return and not the keypad's.
struct KeyBinding {
    SDL_Scancode scancode;
    Key key;
};
// Physical positions, so that WASD steer on any keyboard layout.
constexpr KeyBinding kKeyboard[] = {
    {SDL_SCANCODE_LEFT, Key::Left},       {SDL_SCANCODE_RIGHT, Key::Right},  {SDL_SCANCODE_UP, Key::Up},
    {SDL_SCANCODE_DOWN, Key::Down},       {SDL_SCANCODE_A, Key::A},          {SDL_SCANCODE_D, Key::D},
    {SDL_SCANCODE_W, Key::W},             {SDL_SCANCODE_S, Key::S},          {SDL_SCANCODE_Q, Key::Q},
    {SDL_SCANCODE_E, Key::E},             {SDL_SCANCODE_F, Key::F},          {SDL_SCANCODE_C, Key::C},
    {SDL_SCANCODE_B, Key::B},             {SDL_SCANCODE_SPACE, Key::Space},  {SDL_SCANCODE_LCTRL, Key::LeftControl},
    {SDL_SCANCODE_RCTRL, Key::LeftControl}, {SDL_SCANCODE_LSHIFT, Key::LeftShift}, {SDL_SCANCODE_RSHIFT, Key::LeftShift},
    {SDL_SCANCODE_ESCAPE, Key::Escape},   {SDL_SCANCODE_RETURN, Key::Return}, {SDL_SCANCODE_KP_ENTER, Key::Return},
    {SDL_SCANCODE_F11, Key::F11},         {SDL_SCANCODE_AC_BACK, Key::Escape}, {SDL_SCANCODE_F3, Key::F3},
    {SDL_SCANCODE_TAB, Key::Tab},         {SDL_SCANCODE_PAGEUP, Key::PageUp}, {SDL_SCANCODE_PAGEDOWN, Key::PageDown},
};
// Must not exceed kPadBitBase, or keyboard bits would run into the pad's; the table has 27 rows
// for 32 bits.
constexpr int kKeyboardBindings = static_cast<int>(sizeof(kKeyboard) / sizeof(kKeyboard[0]));

struct PadBinding {
    SDL_GameControllerButton button;
    Key key;
};
// A and B stand here twice, and PumpEvents walks the whole table, so one press sets both a riding
// key and a pad key. Row i takes bit 32 + i, which leaves room for 28 rows before the trigger
// bits.
constexpr PadBinding kPad[] = {
    {SDL_CONTROLLER_BUTTON_A, Key::Up},           {SDL_CONTROLLER_BUTTON_B, Key::Down},
    {SDL_CONTROLLER_BUTTON_X, Key::LeftShift},    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Key::LeftShift},
    {SDL_CONTROLLER_BUTTON_Y, Key::C},            {SDL_CONTROLLER_BUTTON_START, Key::Escape},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down},
    {SDL_CONTROLLER_BUTTON_A, Key::PadA},         {SDL_CONTROLLER_BUTTON_B, Key::PadB},
};
// Each key remembers which sources hold it (a bit each), so that letting go of one of two
// bindings does not release the key.
constexpr int kPadBitBase = 32;
constexpr int kRightTriggerBit = 60, kLeftTriggerBit = 61;

// A trigger presses its key above the first value and lets go below the second. In between it
// stays as it was, so a finger resting near one threshold does not make the key flicker.
constexpr float kTriggerOn = 0.35f, kTriggerOff = 0.25f;
constexpr float kStandardGravity = 9.80665f;  // m/s^2

// A variable that is set but empty counts as unset.
bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

}  // namespace

// Owns SDL's handles and the input state of one window. Open fills it step by step and the
// destructor checks each handle, so an Open that fails halfway only has to drop it.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool vsyncRequested = true, vsyncOn = false, fullscreen = false, focused = true, limitFrames = false;
    bool typing = false;  // text input is on, for a focused input field
    std::string driver;
    // Performance counter readings; a lastPresent of 0 means that no frame has been shown yet.
    uint64_t lastPump = 0, lastPresent = 0;

    // One mask per Key: bits 0 to 31 for keyboard rows, 32 to 59 for pad buttons, 60 and 61 for
    // the triggers. The key is down while its mask is not 0.
    std::array<uint64_t, static_cast<size_t>(Key::Count)> held{};
    // Keyed by instance id, which is what SDL's removal event carries; the added event carries a
    // device index instead.
    std::map<SDL_JoystickID, SDL_GameController*> pads;
    float stickX = 0, stickY = 0, rightTrigger = 0, leftTrigger = 0;
    SDL_Sensor* accelerometer = nullptr;
    KeyAxes axes;  // the keyboard's smoothed axes, as a headless game has them

    // Pads and the sensor close before their subsystems quit, and the context goes before the
    // window it was made for.
    ~Impl() {
        for (auto& [id, pad] : pads) SDL_GameControllerClose(pad);
        if (accelerometer) SDL_SensorClose(accelerometer);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
        // SDL's video stays up for the process: shutting it down unloads Mesa's driver, and a
        // later window (a screenshot after a run, the next test) would load it all again.
    }

    // Sets or clears one source's bit and tells InputSystem only when the mask turns from empty to
    // not empty or back. With both Shift keys down LeftShift holds two bits, so the first release
    // changes nothing outside. Repeating a state is harmless, which the trigger code relies on.
    void SetSource(InputSystem& in, Key key, int bit, bool down) {
        uint64_t& mask = held[static_cast<size_t>(key)];
        uint64_t before = mask;
        if (down) mask |= uint64_t{1} << bit;
        else mask &= ~(uint64_t{1} << bit);
        if ((before != 0) != (mask != 0)) in.SetKey(key, mask != 0);
    }
    // Lets go of the bits from fromBit up to, but not including, toBit. Going through SetSource
    // keeps a key down when a source outside the range still holds it.
    void ReleaseSources(InputSystem& in, int fromBit, int toBit) {
        for (size_t k = 0; k < held.size(); ++k)
            for (int b = fromBit; b < toBit; ++b)
                if (held[k] & (uint64_t{1} << b)) SetSource(in, static_cast<Key>(k), b, false);
    }

    // Pixels as SDL counts them, which is how it scales the pointers' and fingers' positions.
    void SdlDrawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window, &w, &h); }
    // Pixels of the surface drawn into, as the window system has it (see Surface.h), read again
    // at every size change and once a frame; the layout and the picture follow it.
    void UpdateSurfaceSize() {
        int w = 0, h = 0;
        SdlDrawableSize(w, h);
        int sw = 0, sh = 0;
        // When the window system's own size cannot be read, SDL's size stands.
        if (backend::CurrentSurfaceSize(window, sw, sh)) {
            w = sw;
            h = sh;
        }
        surfaceW = w;
        surfaceH = h;
    }
    // Returns the size as last read by UpdateSurfaceSize, so that all who ask between two reads
    // get the same answer.
    void DrawableSize(int& w, int& h) const {
        w = surfaceW;
        h = surfaceH;
    }
    int surfaceW = 0, surfaceH = 0;
    // Window coordinates (points) to drawable pixels: SDL's own ratio between the two (a high
    // density display's), applied to positions the window system reports in its own window.
    void ToPixels(float& x, float& y) const {
        // A window 800 points wide with 1600 drawable pixels turns x = 100 into 200. A window of
        // no size leaves the position alone.
        int ww, wh, dw, dh;
        SDL_GetWindowSize(window, &ww, &wh);
        SdlDrawableSize(dw, dh);
        if (ww > 0 && wh > 0) {
            x *= static_cast<float>(dw) / static_cast<float>(ww);
            y *= static_cast<float>(dh) / static_cast<float>(wh);
        }
    }

    // Pauses the sound and drops all held sources when the focus goes, because the matching
    // releases would go to another window. Sound resumes when the focus returns; keys have to be
    // pressed again.
    void SetFocus(World& world, bool on) {
        focused = on;
        world.Module<AudioSystem>().paused = !on;
        if (!on) ReleaseSources(world.Module<InputSystem>(), 0, 64);  // no key stays held while away
    }

    // Takes a device index and stores the pad under its instance id. Joysticks that SDL has no
    // controller mapping for are passed over.
    void OpenPad(int deviceIndex) {
        if (!SDL_IsGameController(deviceIndex)) return;
        if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex))
            pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
    }

    // The accelerometer in g along the screen's axes, in the sense the game reads: x positive
    // when the device's right edge dips. SDL reports the reaction to gravity in m/s^2 along the
    // device's portrait axes.
    Vector3 ScreenAcceleration() const {
        // Needs an open accelerometer. The zeros stand if the read fails.
        float d[3] = {0, 0, 0};
        SDL_SensorGetData(accelerometer, d, 3);
        float x = d[0], y = d[1], z = d[2];
        // Turns the portrait axes to match the picture. Held upright in landscape, a reading of
        // (9.81, 0, 0) becomes (0, 9.81, 0), and the return line makes that about (0, -1, 0):
        // gravity pulls toward the bottom of the screen.
        switch (SDL_GetDisplayOrientation(0)) {
            case SDL_ORIENTATION_LANDSCAPE: { float t = x; x = -y; y = t; break; }
            case SDL_ORIENTATION_LANDSCAPE_FLIPPED: { float t = x; x = y; y = -t; break; }
            case SDL_ORIENTATION_PORTRAIT_FLIPPED: x = -x; y = -y; break;
            default: break;
        }
        return Vector3{-x, -y, -z} / kStandardGravity;
    }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here because deleting the Impl needs its full definition, which only this source file
// has.
Window::~Window() = default;

// Returns a window with its context current, or null with the reason in `error`. The order
// matters: hints before SDL's video starts, GL attributes before the window, the window before the
// context.
std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    bool haveDisplay = EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY");
    bool driverChosen = EnvSet("SDL_VIDEODRIVER");
    // A hidden window needs no display: Mesa draws into an EGL surface of SDL's offscreen driver.
    if (options.hidden && !haveDisplay && !driverChosen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive once, as fingers
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    // Otherwise the accelerometer could turn up among the joysticks; it is read as a sensor
    // instead.
    SDL_SetHint(SDL_HINT_ACCELEROMETER_AS_JOYSTICK, "0");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");

#if defined(__linux__) && !defined(__ANDROID__)
    // A visible window on a Linux desktop needs X11 or Wayland (or a driver the user named).
    if (!options.hidden && !haveDisplay && !driverChosen) {
        error = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
#endif
    // Video may still be up from an earlier window, since Impl's destructor leaves it running.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = haveDisplay ? std::string("cannot start SDL's video: ") + SDL_GetError()
                            : "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // SDL can start with a driver that shows nothing. That is fine for a hidden window or a driver
    // the user named; otherwise it counts as having no display.
    bool invisibleDriver = impl->driver == "offscreen" || impl->driver == "dummy";
    if (!options.hidden && invisibleDriver && !driverChosen) {
        error = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);  // optional: fine without

    // SDL applies these only to windows and contexts made afterwards.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    std::max(options.width, 1), std::max(options.height, 1), flags);
    if (!impl->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    impl->fullscreen = options.fullscreen;
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        error = std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    // The driver may hand out another version than the one asked for. The number is ten times the
    // version, so 33 is 3.3 and 32 is reported as "3.2".
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed; this context has " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return nullptr;
    }
    impl->vsyncRequested = options.vsync;
    if (options.vsync) {
        // -1 asks for adaptive sync, which shows a late frame at once instead of waiting for the
        // next refresh. Where the driver refuses it, plain sync is tried; vsyncOn is false only
        // when both fail.
        impl->vsyncOn = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    // An invisible surface never waits for a display: hold the pace ourselves.
    impl->limitFrames = options.vsync && (!impl->vsyncOn || invisibleDriver);

    // Pads already plugged in are opened here; later ones come as events. Of the sensors, the
    // first accelerometer that opens is used.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) impl->OpenPad(i);
    for (int i = 0; i < SDL_NumSensors(); ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            impl->accelerometer = SDL_SensorOpen(i);
            if (impl->accelerometer) break;
        }
    // Lets Width and Height answer before the first PumpEvents.
    impl->UpdateSurfaceSize();
    // Without this the first pump would measure its time step from 0.
    impl->lastPump = SDL_GetPerformanceCounter();
    impl->focused = !options.hidden;
    SDL_StopTextInput();  // on only while an input field has the focus (phones show their keyboard)
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

// Handles all waiting events, then sets the tilt, the smoothed axes and text input from the state
// they left. Returns false once a quit event has come, though the events behind it are still
// handled.
bool Window::PumpEvents(World& world) {
    Impl& w = *impl_;
    InputSystem& in = world.Module<InputSystem>();
    UISystem& ui = world.Module<UISystem>();
    int dw, dh;
    w.UpdateSurfaceSize();
    w.DrawableSize(dw, dh);
    ui.SetScreenSize(dw, dh);  // before any press, so that presses find the drawn buttons

    uint64_t now = SDL_GetPerformanceCounter();
    float dt = static_cast<float>(static_cast<double>(now - w.lastPump) / static_cast<double>(SDL_GetPerformanceFrequency()));
    // After a stall, such as a dragged window or a pause in the debugger, the axes move on by a
    // tenth of a second at most.
    dt = std::clamp(dt, 0.0f, 0.1f);
    w.lastPump = now;

    bool running = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                running = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) w.SetFocus(world, false);
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) w.SetFocus(world, true);
                else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                    // The size the window really has, not the one the event announces.
                    w.UpdateSurfaceSize();
                    // Passed on at once, so that presses later in the same queue are matched
                    // against the new layout.
                    w.DrawableSize(dw, dh);
                    ui.SetScreenSize(dw, dh);
                }
                break;
            // Phones announce a switch to another app this way; it is treated like a lost focus.
            case SDL_APP_WILLENTERBACKGROUND:
                w.SetFocus(world, false);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                w.SetFocus(world, true);
                break;
            case SDL_TEXTINPUT:
                ui.TypeText(e.text.text);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool down = e.type == SDL_KEYDOWN;
                if (down && ui.FocusedField()) {
                    // Keys edit the field rather than ride; a release still lets a held control go.
                    SDL_Scancode sc = e.key.keysym.scancode;
                    // Repeats count here, so holding Backspace keeps deleting. F11 filters them
                    // out, or holding it would flip the window back and forth.
                    if (sc == SDL_SCANCODE_BACKSPACE) ui.Backspace();
                    else if (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER || sc == SDL_SCANCODE_ESCAPE) ui.EndEditing();
                    else if (sc == SDL_SCANCODE_F11 && !e.key.repeat) ToggleFullscreen();
                    break;
                }
                // Repeats would leave the held bits as they are but would toggle fullscreen again
                // below.
                if (down && e.key.repeat) break;
                for (int i = 0; i < kKeyboardBindings; ++i)
                    if (kKeyboard[i].scancode == e.key.keysym.scancode) w.SetSource(in, kKeyboard[i].key, i, down);
                if (down && e.key.keysym.scancode == SDL_SCANCODE_F11) ToggleFullscreen();
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // Mouse events that SDL makes out of touches are dropped, as the finger events
                // already bring those.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                float x = static_cast<float>(e.button.x), y = static_cast<float>(e.button.y);
                w.ToPixels(x, y);
                if (e.type == SDL_MOUSEBUTTONDOWN) ui.PointerDown(0, x, y);
                else ui.PointerUp(0, x, y);
                break;
            }
            case SDL_MOUSEMOTION: {
                // Moves matter only while the left button is down: the UI gets drags and no
                // hovering.
                if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) break;
                float x = static_cast<float>(e.motion.x), y = static_cast<float>(e.motion.y);
                w.ToPixels(x, y);
                ui.PointerMove(0, x, y);
                break;
            }
            case SDL_FINGERMOTION: {
                int fw, fh;
                w.SdlDrawableSize(fw, fh);  // SDL gives fingers in fractions of its own size
                // The mouse is pointer 0, so fingers are shifted by one to keep finger 0 apart
                // from it.
                ui.PointerMove(static_cast<int>(e.tfinger.fingerId) + 1, e.tfinger.x * static_cast<float>(fw),
                               e.tfinger.y * static_cast<float>(fh));
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERUP: {
                int fw, fh;
                w.SdlDrawableSize(fw, fh);
                float x = e.tfinger.x * static_cast<float>(fw), y = e.tfinger.y * static_cast<float>(fh);
                int id = static_cast<int>(e.tfinger.fingerId) + 1;
                if (e.type == SDL_FINGERDOWN) ui.PointerDown(id, x, y);
                else ui.PointerUp(id, x, y);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                w.OpenPad(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (auto it = w.pads.find(e.cdevice.which); it != w.pads.end()) {
                    SDL_GameControllerClose(it->second);
                    w.pads.erase(it);
                }
                // All pads share the same bits and stick values, so these are cleared when the
                // last pad goes. Without that, a pad unplugged with a button down would hold its
                // key for good.
                if (w.pads.empty()) {
                    w.ReleaseSources(in, kPadBitBase, 64);
                    w.stickX = w.stickY = w.leftTrigger = w.rightTrigger = 0;
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                for (size_t i = 0; i < sizeof(kPad) / sizeof(kPad[0]); ++i)
                    if (kPad[i].button == e.cbutton.button)
                        w.SetSource(in, kPad[i].key, kPadBitBase + static_cast<int>(i), e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            case SDL_CONTROLLERAXISMOTION: {
                // SDL's axes run from -32768 to 32767, so full left comes out just past -1; the
                // sticks are clamped for that.
                float v = static_cast<float>(e.caxis.value) / 32767.0f;
                switch (e.caxis.axis) {
                    case SDL_CONTROLLER_AXIS_LEFTX: w.stickX = std::clamp(v, -1.0f, 1.0f); break;
                    case SDL_CONTROLLER_AXIS_LEFTY: w.stickY = std::clamp(v, -1.0f, 1.0f); break;
                    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                        w.rightTrigger = v;
                        if (v > kTriggerOn) w.SetSource(in, Key::Up, kRightTriggerBit, true);
                        else if (v < kTriggerOff) w.SetSource(in, Key::Up, kRightTriggerBit, false);
                        break;
                    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                        w.leftTrigger = v;
                        if (v > kTriggerOn) w.SetSource(in, Key::Down, kLeftTriggerBit, true);
                        else if (v < kTriggerOff) w.SetSource(in, Key::Down, kLeftTriggerBit, false);
                        break;
                    default: break;
                }
                break;
            }
            default:
                break;
        }
    }

    // The device's tilt: a real accelerometer when there is one, else a gamepad's stick leans a
    // simulated device as far as held keys would. Held steering keys lean it in the input module,
    // every physics step, as they do headless.
    const bool stickX = std::fabs(w.stickX) > KeyAxes::kStickDeadZone;
    if (w.accelerometer) {
        in.SetAcceleration(w.ScreenAcceleration());
    } else {
        float x = stickX ? w.stickX * TiltSimulator::kFullTilt : 0.0f;
        // The z part brings the vector to a length of 1 g, as gravity alone would. Half stick
        // gives x = 0.1 and z = -sqrt(0.99), about -0.995; a stick at rest gives (0, 0, -1).
        in.SetAcceleration({x, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - x * x))});
    }
    // SDL's stick y grows downward, hence the sign. This comes after the event loop, so the axes
    // see this frame's keys.
    w.axes.Update(in, dt, w.stickX, -w.stickY);

    // Text input is switched only when the focus on a field changes, not on every frame.
    bool typing = ui.FocusedField() != nullptr;
    if (typing != w.typing) {
        if (typing) SDL_StartTextInput();
        else SDL_StopTextInput();
        w.typing = typing;
    }
    return running;
}

// Shows the frame and, where no display sets the pace, sleeps out the rest of a 60th of a second.
void Window::Present() {
    Impl& w = *impl_;
    SDL_GL_SwapWindow(w.window);
    if (w.limitFrames) {
        const double frame = 1.0 / 60.0;
        double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - w.lastPresent) / freq;
        // With 6 ms gone since the last frame, 10.67 ms are left and cut to a delay of 10. The
        // first frame has no predecessor and does not wait.
        if (w.lastPresent && elapsed < frame) SDL_Delay(static_cast<Uint32>((frame - elapsed) * 1000.0));
    }
    // Read after the delay, so the next frame is timed from the end of this one.
    w.lastPresent = SDL_GetPerformanceCounter();
}

// In pixels of the surface, not window points, and only as fresh as the last PumpEvents.
int Window::Width() const {
    int w, h;
    impl_->DrawableSize(w, h);
    return w;
}
int Window::Height() const {
    int w, h;
    impl_->DrawableSize(w, h);
    return h;
}

// Takes window points, at least 1 each way. Width and Height follow at a later PumpEvents.
void Window::SetSize(int width, int height) { SDL_SetWindowSize(impl_->window, std::max(width, 1), std::max(height, 1)); }

// Uses desktop fullscreen, which keeps the display's mode and stretches the window over it. The
// layout learns of the new size through PumpEvents.
void Window::ToggleFullscreen() {
    impl_->fullscreen = !impl_->fullscreen;
    SDL_SetWindowFullscreen(impl_->window, impl_->fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}
bool Window::Fullscreen() const { return impl_->fullscreen; }
bool Window::Focused() const { return impl_->focused; }
// SDL reports a rate of 0 when it does not know; then, or when the display cannot be found, 60 is
// assumed.
int Window::RefreshRate() const {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(impl_->window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

// Whether the driver accepted a swap interval, not whether one was asked for.
bool Window::VsyncOn() const { return impl_->vsyncOn; }
std::string Window::VideoDriver() const { return impl_->driver; }

// glGetString returns null when no context is current, hence the "?" in its place.
std::string Window::GlDescription() const {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(renderer ? renderer : "?") + ", OpenGL " + (version ? version : "?");
}

// Queues the event for the next PumpEvents. Positions are given in drawable pixels and converted
// to what SDL would report, so that PumpEvents converts them back.
void Window::Push(const SyntheticEvent& ev) {
    Impl& w = *impl_;
    SDL_Event e;
    // Fields not set below must read as 0: a key's repeat flag, for one, or PumpEvents would
    // ignore the press.
    std::memset(&e, 0, sizeof(e));
    Uint32 id = SDL_GetWindowID(w.window);
    int ww, wh, dw, dh;
    SDL_GetWindowSize(w.window, &ww, &wh);
    w.SdlDrawableSize(dw, dh);
    // The inverse of ToPixels. Mouse positions are whole points, so some precision goes: with 800
    // points on 1600 pixels, x = 301 becomes 150.5, is rounded to 151 and comes back as 302.
    float toWindowX = dw > 0 ? static_cast<float>(ww) / static_cast<float>(dw) : 1.0f;
    float toWindowY = dh > 0 ? static_cast<float>(wh) / static_cast<float>(dh) : 1.0f;
    using K = SyntheticEvent::Kind;
    switch (ev.kind) {
        case K::MouseDown:
        case K::MouseUp:
            e.type = ev.kind == K::MouseDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = id;
            e.button.which = 0;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = ev.kind == K::MouseDown ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = static_cast<Sint32>(std::lround(ev.x * toWindowX));
            e.button.y = static_cast<Sint32>(std::lround(ev.y * toWindowY));
            break;
        case K::FingerDown:
        case K::FingerUp:
            e.type = ev.kind == K::FingerDown ? SDL_FINGERDOWN : SDL_FINGERUP;
            e.tfinger.touchId = 1;
            e.tfinger.fingerId = ev.finger;
            // Fingers travel as fractions of SDL's drawable size, so they are not rounded to whole
            // points.
            e.tfinger.x = dw > 0 ? ev.x / static_cast<float>(dw) : 0;
            e.tfinger.y = dh > 0 ? ev.y / static_cast<float>(dh) : 0;
            e.tfinger.pressure = 1;
            e.tfinger.windowID = id;
            break;
        case K::KeyDown:
        case K::KeyUp:
            e.type = ev.kind == K::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.windowID = id;
            e.key.state = ev.kind == K::KeyDown ? SDL_PRESSED : SDL_RELEASED;
            // A key that has no keyboard row, such as Key::PadA, leaves the scancode at 0, which
            // PumpEvents matches to nothing.
            for (const KeyBinding& b : kKeyboard)
                if (b.key == ev.key) {
                    e.key.keysym.scancode = b.scancode;
                    e.key.keysym.sym = SDL_GetKeyFromScancode(b.scancode);
                    break;
                }
            break;
        case K::MouseMove:
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = id;
            e.motion.which = 0;
            // PumpEvents drops motion without the left button, so a synthetic move is always a
            // drag.
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = static_cast<Sint32>(std::lround(ev.x * toWindowX));
            e.motion.y = static_cast<Sint32>(std::lround(ev.y * toWindowY));
            break;
        case K::Text:
            e.type = SDL_TEXTINPUT;
            e.text.windowID = id;
            // Text too long for SDL's fixed buffer is cut. The last byte is left out of the copy
            // and is still 0 from the memset, which ends the string.
            std::strncpy(e.text.text, ev.text.c_str(), sizeof(e.text.text) - 1);
            break;
        case K::Backspace:
        case K::Enter:
            // Only the press is sent: a focused field acts on it and needs no release.
            e.type = SDL_KEYDOWN;
            e.key.windowID = id;
            e.key.state = SDL_PRESSED;
            e.key.keysym.scancode = ev.kind == K::Backspace ? SDL_SCANCODE_BACKSPACE : SDL_SCANCODE_RETURN;
            e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
            break;
        case K::FocusLost:
        case K::FocusGained:
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = id;
            e.window.event = ev.kind == K::FocusLost ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
            break;
        case K::Quit:
            e.type = SDL_QUIT;
            break;
    }
    e.common.timestamp = SDL_GetTicks();
    // SDL copies the event into its queue, so the local one may go out of scope.
    SDL_PushEvent(&e);
}

}  // namespace lw
