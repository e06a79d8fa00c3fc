/*
 * Turns the input entering a World into a stream of events, and plays such a stream back. While
 * recording, BeforeFrame sends frame lengths and tick markers to the same sink the Gates write to.
 * While replaying, it applies the events due and then replaces the frame's length with the
 * recorded one. ApplyDue moves next_ through events_ and hands each event to Apply, which calls
 * the entry points live input uses. The first event that cannot be carried out fills divergence_,
 * and no further event is applied after that.
 */
#include "platform/input/InputTape.h"

#include <fmt/format.h>

#include "platform/input/Input.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widget.h"

namespace lw {

namespace {

struct KindName {
    TapeEvent::Kind kind;
    const char* name;
};
// A new kind needs a row here: without one TapeKindName answers "?" and TapeKindFromName cannot
// find it.
constexpr KindName kKinds[] = {
    {TapeEvent::Kind::FrameTime, "dt"},          {TapeEvent::Kind::Tick, "tick"},
    {TapeEvent::Kind::Key, "key"},               {TapeEvent::Kind::Axis, "axis"},
    {TapeEvent::Kind::Tilt, "tilt"},             {TapeEvent::Kind::Screen, "screen"},
    {TapeEvent::Kind::PointerDown, "pointer_down"}, {TapeEvent::Kind::PointerMove, "pointer_move"},
    {TapeEvent::Kind::PointerUp, "pointer_up"},  {TapeEvent::Kind::Text, "text"},
    {TapeEvent::Kind::Backspace, "backspace"},   {TapeEvent::Kind::EndEdit, "end_edit"},
    {TapeEvent::Kind::FocusField, "focus_field"}, {TapeEvent::Kind::FocusMove, "focus_move"},
    {TapeEvent::Kind::FocusClick, "focus_click"}, {TapeEvent::Kind::Press, "press"},
    {TapeEvent::Kind::Release, "release"},       {TapeEvent::Kind::Click, "click"},
    {TapeEvent::Kind::Drive, "drive"},
};

// Every key of the engine, by the name of its enumerator, so that a recording reads the same
// whatever the enumeration's order.
constexpr const char* kKeyNames[] = {
    "LeftControl", "Q", "E", "F", "Space", "C", "A", "D", "W", "S", "Left", "Right", "Up", "Down", "Escape",
    "Return", "F11", "LeftShift", "B", "F3", "Tab", "PageUp", "PageDown", "PadA", "PadB",
};
// This checks the count; the order must follow Key as well, because names are looked up by the
// enumerator's value. Entry 4, "Space", belongs to Key::Space, which is 4. If the enumeration is
// reordered, the names must move with it.
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == static_cast<size_t>(Key::Count),
              "every key needs its name in a recording");

}  // namespace

const char* TapeKindName(TapeEvent::Kind kind) {
    for (const KindName& k : kKinds)
        if (k.kind == kind) return k.name;
    return "?";
}

bool TapeKindFromName(std::string_view name, TapeEvent::Kind& kind) {
    for (const KindName& k : kKinds)
        if (name == k.name) {
            kind = k.kind;
            return true;
        }
    return false;
}

const char* TapeKeyName(int key) {
    if (key < 0 || key >= static_cast<int>(Key::Count)) return "?";
    return kKeyNames[key];
}

bool TapeKeyFromName(std::string_view name, int& key) {
    for (int k = 0; k < static_cast<int>(Key::Count); ++k)
        if (name == kKeyNames[k]) {
            key = k;
            return true;
        }
    return false;
}

void InputTape::Record(std::function<void(const TapeEvent&)> sink) {
    mode_ = Mode::Recording;
    sink_ = std::move(sink);
    // No real frame lasts -1 s, so the first frame after Record writes its length even if an
    // earlier recording ended on the same one.
    lastFrameTime_ = -1;
}

void InputTape::Replay(std::vector<TapeEvent> events, uint64_t endFrame) {
    mode_ = Mode::Replaying;
    sink_ = nullptr;
    events_ = std::move(events);
    next_ = 0;
    endFrame_ = endFrame;
    // Holds until the first FrameTime event is applied, and keeps an earlier replay's last length
    // from leaking into this one.
    frameTime_ = 1.0 / 60.0;
    divergence_.clear();
}

// divergence_ and endFrame_ survive, so the reason a replay ended can still be read. ReplayDone()
// turns false, since it asks for the replaying mode.
void InputTape::Stop() {
    mode_ = Mode::Off;
    sink_ = nullptr;
    events_.clear();
    next_ = 0;
}

bool InputTape::ReplayDone() const {
    return mode_ == Mode::Replaying && (!divergence_.empty() || world_.FrameCount() >= endFrame_);
}

void InputTape::BeforeFrame(double& realSeconds) {
    if (mode_ == Mode::Recording && sink_) {
        const uint64_t frame = world_.FrameCount();
        // Only a change of length is written: frames of 0.016, 0.016 and 0.020 s give two events,
        // and the replay keeps each length until the next one.
        if (realSeconds != lastFrameTime_) {
            TapeEvent e;
            e.frame = frame;
            e.kind = TapeEvent::Kind::FrameTime;
            e.a = realSeconds;
            sink_(e);
            lastFrameTime_ = realSeconds;
        }
        // Markers fall before frames 60, 120 and so on; frame 0 is left out because nothing has
        // run yet.
        if (frame > 0 && frame % kTickFrames == 0) {
            TapeEvent e;
            e.frame = frame;
            e.kind = TapeEvent::Kind::Tick;
            sink_(e);
        }
    } else if (mode_ == Mode::Replaying) {
        // This must come before frameTime_ is read: a FrameTime event due now sets the length of
        // this very frame.
        ApplyDue();
        // The frame runs as long as it did when it was recorded, whatever the loop that drives it.
        realSeconds = frameTime_;
    }
}

void InputTape::ApplyDue() {
    if (mode_ != Mode::Replaying) return;
    const uint64_t frame = world_.FrameCount();
    // The comparison also takes events whose frame has already passed, so a replay begun at frame
    // 8 applies those of frame 5 at once. Since events_ is in recorded order, the first later
    // event ends the loop.
    while (next_ < events_.size() && divergence_.empty() && events_[next_].frame <= frame) {
        const TapeEvent& e = events_[next_++];
        // The Gates in the called entry points check this flag; without it they would refuse the
        // tape's own calls as they do live input. It is cleared straight after, so live calls stay
        // shut out.
        injecting_ = true;
        const Applied applied = Apply(e);
        injecting_ = false;
        if (applied == Applied::NotThere)
            divergence_ = fmt::format("before frame {} the game has no {} named \"{}\" (#{}) to {}", e.frame,
                                      e.kind == TapeEvent::Kind::FocusField ? "text field" : "button", e.s, e.i,
                                      TapeKindName(e.kind));
        else if (applied == Applied::NotShowing)
            divergence_ = fmt::format("before frame {} the button \"{}\" (#{}) is not showing, so nothing can {} it",
                                      e.frame, e.s, e.i, TapeKindName(e.kind));
    }
}

InputTape::Applied InputTape::Apply(const TapeEvent& e) {
    World& w = world_;
    switch (e.kind) {
        case TapeEvent::Kind::FrameTime: frameTime_ = e.a; return Applied::Done;
        case TapeEvent::Kind::Tick: return Applied::Done;
        case TapeEvent::Kind::Key:
            // The number becomes an index into the key states, so one outside the enumeration is
            // skipped, and the replay goes on.
            if (e.i < 0 || e.i >= static_cast<int>(Key::Count)) return Applied::Done;
            w.Module<InputSystem>().SetKey(static_cast<Key>(e.i), e.on);
            return Applied::Done;
        // The value was a float before it was widened to double for the event, so narrowing it
        // gives back the recorded value exactly.
        case TapeEvent::Kind::Axis: w.Module<InputSystem>().SetAxis(e.s, static_cast<float>(e.a)); return Applied::Done;
        case TapeEvent::Kind::Tilt:
            w.Module<InputSystem>().SetAcceleration(
                {static_cast<float>(e.a), static_cast<float>(e.b), static_cast<float>(e.c)});
            return Applied::Done;
        case TapeEvent::Kind::Screen: w.Module<UISystem>().SetScreenSize(e.i, e.j); return Applied::Done;
        case TapeEvent::Kind::PointerDown:
            w.Module<UISystem>().PointerDown(e.i, static_cast<float>(e.a), static_cast<float>(e.b));
            return Applied::Done;
        case TapeEvent::Kind::PointerMove:
            w.Module<UISystem>().PointerMove(e.i, static_cast<float>(e.a), static_cast<float>(e.b));
            return Applied::Done;
        case TapeEvent::Kind::PointerUp:
            w.Module<UISystem>().PointerUp(e.i, static_cast<float>(e.a), static_cast<float>(e.b));
            return Applied::Done;
        case TapeEvent::Kind::Text: w.Module<UISystem>().TypeText(e.s); return Applied::Done;
        case TapeEvent::Kind::Backspace: w.Module<UISystem>().Backspace(); return Applied::Done;
        case TapeEvent::Kind::EndEdit: w.Module<UISystem>().EndEditing(); return Applied::Done;
        case TapeEvent::Kind::FocusField: {
            InputField* field = Find<InputField>(w, e.s, e.i);
            if (!field) return Applied::NotThere;
            w.Module<UISystem>().FocusField(*field);
            return Applied::Done;
        }
        case TapeEvent::Kind::FocusMove: w.Module<UISystem>().MoveFocus(e.i); return Applied::Done;
        case TapeEvent::Kind::FocusClick: w.Module<UISystem>().ClickFocused(); return Applied::Done;
        case TapeEvent::Kind::Press:
        case TapeEvent::Kind::Release:
        case TapeEvent::Kind::Click: {
            // The ordinal counts just the live objects of that name that carry a Button: with
            // three of them, 2 picks the last and 3 finds nothing.
            Button* b = Find<Button>(w, e.s, e.i);
            if (!b) return Applied::NotThere;
            // Only a button a player could press now: a press on one that is hidden (a results
            // page not yet shown) is not what was recorded. A finger may lift from a button that
            // went away meanwhile.
            if (e.kind != TapeEvent::Kind::Release && !UISystem::Pressable(*b)) return Applied::NotShowing;
            if (e.kind == TapeEvent::Kind::Press) b->Press();
            else if (e.kind == TapeEvent::Kind::Release) b->Release();
            else b->Click();
            return Applied::Done;
        }
        // With no external handler set, the event is passed over and the replay continues; a
        // handler that returns false ends it.
        case TapeEvent::Kind::Drive: return !external_ || external_(e) ? Applied::Done : Applied::NotThere;
    }
    // Every enumerator returns inside the switch, so this is reached just for a kind value outside
    // the enumeration, which is ignored.
    return Applied::Done;
}

}  // namespace lw
