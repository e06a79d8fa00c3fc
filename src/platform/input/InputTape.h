#pragma once
// Every input that enters the game, frame by frame: keys, named axes, the device's tilt, the UI's
// screen size, pointers, typing, the keyboard's focus over the buttons, presses of buttons by name
// (scripts, the bot rider, random play) and the length of each frame. Recorded, and played back
// into a World built from the same seed and store, it gives the same game to the bit, whoever fed
// the input the first time.
//
// The entry points of the input modules pass a Gate. Between frames, at the outermost entry point,
// a recording tape takes the call down; a replaying tape lets only its own calls through, so that
// the window, a script or a bot cannot steer a replay. Calls made inside a frame are the game's own
// (a page's keyboard shortcut clicking a button) and pass untouched: they happen again by
// themselves in a replay.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/World.h"

namespace lw {

struct TapeEvent {
    enum class Kind : uint8_t {
        FrameTime,    // a: s of real time per frame from this frame on
        Tick,         // a marker that the game got this far (every second of frames)
        Key,          // i: the key, on: down
        Axis,         // s: the axis, a: its value
        Tilt,         // a, b, c: the device's acceleration in g
        Screen,       // i, j: the window in pixels
        PointerDown,  // i: the pointer, a, b: pixels
        PointerMove,
        PointerUp,
        Text,         // s: UTF-8 as typed (may be anything a device sends)
        Backspace,
        EndEdit,
        FocusField,   // s: the field's object name, i: which of that name (0 first, in creation order)
        FocusMove,    // i: the step
        FocusClick,
        Press,        // s: the button's object name, i: which of that name
        Release,
        Click,
        Drive,        // the wheel bike's touch controls: on: driven (a, b, c: throttle, reverse,
                      // steering; i: 1 brake, 2 boost), else given back to the keyboard
    };
    uint64_t frame = 0;  // frames run before the input came
    Kind kind = Kind::Tick;
    int i = 0, j = 0;
    bool on = false;
    double a = 0, b = 0, c = 0;
    std::string s;
};

// Names of the kinds and keys as they are written in a recording; false for an unknown name.
const char* TapeKindName(TapeEvent::Kind kind);
bool TapeKindFromName(std::string_view name, TapeEvent::Kind& kind);
const char* TapeKeyName(int key);
bool TapeKeyFromName(std::string_view name, int& key);

class InputTape : public EngineModule {
public:
    enum class Mode { Off, Recording, Replaying };
    static constexpr uint64_t kTickFrames = 60;

    explicit InputTape(World& world) : world_(world) {}

    // Every input from now on goes to `sink` as it enters, with the frame count it came before.
    void Record(std::function<void(const TapeEvent&)> sink);
    // Plays `events` (in the order they were recorded) into the World, each before the frame of
    // its number, until `endFrame` frames have run. Live input is shut out from now on.
    void Replay(std::vector<TapeEvent> events, uint64_t endFrame);
    void Stop();
    // Plays the inputs the engine does not know itself (the wheel bike's touch controls).
    void SetExternal(std::function<bool(const TapeEvent&)> apply) { external_ = std::move(apply); }
    Mode GetMode() const { return mode_; }

    // Applies the events due before the frame about to run. World::Frame does it; call it once
    // more after the last frame for the input that came after it.
    void ApplyDue();
    // Every frame of the recording has run (or the replay can go no further).
    bool ReplayDone() const;
    // Why the replay could not go on (a button it should press is not in the game), or empty.
    const std::string& Divergence() const { return divergence_; }
    uint64_t EndFrame() const { return endFrame_; }

    void BeforeFrame(double& realSeconds) override;

    // Which of the objects of its name (with a component of type T) this one is, in creation
    // order; the object of that name and place, or nullptr.
    template <typename T>
    static int Ordinal(World& world, const T& component);
    template <typename T>
    static T* Find(World& world, std::string_view name, int ordinal);

    class Gate {
    public:
        // `make` builds the event; it is called only when the call is recorded.
        template <typename Make>
        Gate(World& world, Make&& make) {
            InputTape* tape = world.FindModule<InputTape>();
            if (!tape || tape->mode_ == Mode::Off || world.InFrame()) return;
            if (tape->depth_ == 0) {
                if (tape->mode_ == Mode::Replaying && !tape->injecting_) {
                    open_ = false;
                    return;
                }
                if (tape->mode_ == Mode::Recording && tape->sink_) {
                    TapeEvent e = make();
                    e.frame = world.FrameCount();
                    tape->sink_(e);
                }
            }
            tape_ = tape;
            ++tape_->depth_;
        }
        ~Gate() {
            if (tape_) --tape_->depth_;
        }
        Gate(const Gate&) = delete;
        Gate& operator=(const Gate&) = delete;
        explicit operator bool() const { return open_; }

    private:
        InputTape* tape_ = nullptr;
        bool open_ = true;
    };

private:
    enum class Applied { Done, NotThere, NotShowing };
    Applied Apply(const TapeEvent& e);

    World& world_;
    Mode mode_ = Mode::Off;
    std::function<void(const TapeEvent&)> sink_;
    std::function<bool(const TapeEvent&)> external_;
    double lastFrameTime_ = -1;  // s, the last frame length recorded
    std::vector<TapeEvent> events_;
    size_t next_ = 0;
    uint64_t endFrame_ = 0;
    double frameTime_ = 1.0 / 60.0;  // s, the length of the frames being replayed
    std::string divergence_;
    int depth_ = 0;          // entry points under way
    bool injecting_ = false; // the tape itself is calling them
};

template <typename T>
int InputTape::Ordinal(World& world, const T& component) {
    int n = 0;
    const std::string& name = component.GetGameObject().Name();
    for (const auto& o : world.Objects()) {
        if (o->Destroyed() || o->Name() != name) continue;
        if (T* c = o->template GetComponent<T>()) {
            if (c == &component) return n;
            ++n;
        }
    }
    return n;
}

template <typename T>
T* InputTape::Find(World& world, std::string_view name, int ordinal) {
    int n = 0;
    for (const auto& o : world.Objects()) {
        if (o->Destroyed() || o->Name() != name) continue;
        if (T* c = o->template GetComponent<T>()) {
            if (n == ordinal) return c;
            ++n;
        }
    }
    return nullptr;
}

}  // namespace lw
