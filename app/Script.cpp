/*
 * Turns the texts of --press, --key and --type into timed records and plays them into a World. The
 * parsers return false with a message on bad input. ScriptPlayer keeps flags beside each record,
 * and Apply, called before each frame, acts on whatever has come due and marks it so that it plays
 * once. What finds no button or text field to act on is kept in missed_.
 */
#include "Script.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widget.h"

namespace lw::app {

namespace {

// The whole text must be a number: "1e3" passes as 1000, while "12s", "-1", "inf" and "nan" are
// refused. On a refusal out may already have been overwritten.
bool ParseSeconds(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out) && out >= 0;
}

std::string Describe(const Press& p) {
    char at[64];
    std::snprintf(at, sizeof at, "%g", p.from);
    return p.control + "@" + at;
}

}  // namespace

// A tap is stored with to equal to from, which is what lets Apply treat taps and spans alike.
// "Jump@2" gives 2 and 2 with tap set; "Jump@1-2.5" gives 1 and 2.5. On failure out may be partly
// filled.
bool ParsePress(const std::string& text, Press& out, std::string& error) {
    size_t at = text.find('@');
    if (at == std::string::npos || at == 0) {
        error = "--press takes NAME@T or NAME@T1-T2 (seconds), not \"" + text + "\"";
        return false;
    }
    out.control = text.substr(0, at);
    std::string times = text.substr(at + 1);
    // The first dash splits the span, so "-5" is read as a span with an empty start and refused.
    size_t dash = times.find('-');
    if (dash == std::string::npos) {
        out.tap = true;
        if (!ParseSeconds(times, out.from)) {
            error = "--press " + text + ": \"" + times + "\" is not a time in seconds";
            return false;
        }
        out.to = out.from;
        return true;
    }
    out.tap = false;
    if (!ParseSeconds(times.substr(0, dash), out.from) || !ParseSeconds(times.substr(dash + 1), out.to)) {
        error = "--press " + text + ": \"" + times + "\" is not a span T1-T2 in seconds";
        return false;
    }
    if (out.to <= out.from) {
        error = "--press " + text + ": the end of the span must come after its start";
        return false;
    }
    return true;
}

bool ParseKeyHold(const std::string& text, KeyHold& out, std::string& error) {
    Press span;
    std::string spanError;
    size_t at = text.rfind('@');
    if (at == std::string::npos || at == 0) {
        error = "--key takes NAME@T or NAME@T1-T2 (seconds), not \"" + text + "\"";
        return false;
    }
    if (!ParsePress(text.substr(0, at) + "@" + text.substr(at + 1), span, spanError)) {
        // Each message from ParsePress begins with "--press"; that prefix is cut off and "--key"
        // put in its place, so those messages must keep their beginning.
        error = "--key" + spanError.substr(std::string("--press").size());
        return false;
    }
    Key key{};
    if (!KeyFromName(text.substr(0, at), key)) {
        error = "--key " + text + ": no key is called \"" + text.substr(0, at) + "\"; the keys are " + KeyNames();
        return false;
    }
    // Written only after every check has passed, so a refused text leaves out untouched.
    out.name = text.substr(0, at);
    out.key = static_cast<int>(key);
    out.from = span.from;
    out.to = span.to;
    out.tap = span.tap;
    return true;
}

std::string KeyNameList() { return KeyNames(); }

bool ParseTyping(const std::string& text, Typing& out, std::string& error) {
    // The last @ splits, so the text may hold others: "a@b@3" types "a@b" at 3 s.
    size_t at = text.rfind('@');
    if (at == std::string::npos) {
        error = "--type takes TEXT@T (seconds), not \"" + text + "\"";
        return false;
    }
    out.text = text.substr(0, at);
    if (!ParseSeconds(text.substr(at + 1), out.at)) {
        error = "--type " + text + ": \"" + text.substr(at + 1) + "\" is not a time in seconds";
        return false;
    }
    return true;
}

Button* ShowingButton(World& world, const std::string& name) {
    std::vector<Widget*> widgets;
    world.Module<UISystem>().CollectWidgets(widgets);
    return ShowingButton(widgets, name);
}

// There is no early exit, so of several matching buttons the last in the list is returned.
Button* ShowingButton(const std::vector<Widget*>& widgets, std::string_view name) {
    Button* found = nullptr;
    for (Widget* w : widgets)
        if (auto* b = dynamic_cast<Button*>(w))
            if (b->GetGameObject().Name() == name && b->Interactable() && UISystem::AcceptsInput(*b)) found = b;
    return found;
}

// The size comes from the typings_ member, since the parameter has been moved from; typings_ must
// therefore be declared before typed_.
ScriptPlayer::ScriptPlayer(std::vector<Press> presses, std::vector<Typing> typings, std::vector<KeyHold> keys)
    : typings_(std::move(typings)), typed_(typings_.size(), false) {
    for (Press& p : presses) presses_.push_back({std::move(p), {}, false, false});
    for (KeyHold& k : keys) keys_.push_back({std::move(k), false, false});
}

void ScriptPlayer::Apply(World& world) {
    // The tiny margin lets an event land on its frame when summed frame times fall just short of
    // it.
    const double now = world.RealTime() + 1e-9;
    for (size_t i = 0; i < typings_.size(); ++i) {
        if (typed_[i] || now < typings_[i].at) continue;
        typed_[i] = true;
        UISystem& ui = world.Module<UISystem>();
        // Text goes to the field that has the focus, or else to the first one that accepts input.
        if (!ui.FocusedField()) {
            std::vector<Widget*> widgets;
            ui.CollectWidgets(widgets);
            for (Widget* w : widgets)
                if (auto* field = dynamic_cast<InputField*>(w); field && UISystem::AcceptsInput(*field)) {
                    ui.FocusField(*field);
                    break;
                }
        }
        if (ui.FocusedField()) ui.TypeText(typings_[i].text);
        else missed_.push_back("--type " + typings_[i].text);
    }
    InputSystem& input = world.Module<InputSystem>();
    for (HeldKey& k : keys_) {
        if (k.done) continue;
        const Key key = static_cast<Key>(k.hold.key);
        if (!k.down && now >= k.hold.from) {
            input.SetKey(key, true);
            k.down = true;
            continue;  // a tap is down for one whole frame
        }
        if (k.down && now >= k.hold.to) {
            input.SetKey(key, false);
            k.done = true;
        }
    }
    for (Held& h : presses_) {
        if (h.done) continue;
        if (!h.down && now >= h.press.from) {
            Button* b = ShowingButton(world, h.press.control);
            // A button that is not showing at its time is not tried again later.
            if (!b) {
                missed_.push_back(Describe(h.press));
                h.done = true;
                continue;
            }
            h.button = b;
            h.down = true;
            b->Press();
        }
        // Not an else: a tap's end equals its start, so it is pressed, released and clicked within
        // one call, while a span waits here for a later frame.
        if (h.down && now >= h.press.to) {
            h.done = true;
            if (Button* b = h.button.Get()) {
                b->Release();
                // The handle is tested again because Release may have destroyed the button. A span
                // ends without a click.
                if (h.press.tap && h.button && UISystem::Pressable(*b)) b->Click();
            }
        }
    }
}

// The axes are new on each call, so a key's gradual effect on them does not carry over from one
// call to the next.
void ScriptPlayer::RunUntil(World& world, double seconds) {
    const double frame = 1.0 / 60.0;
    KeyAxes axes;
    while (world.RealTime() + frame * 0.5 < seconds) {
        Apply(world);
        axes.Update(world.Module<InputSystem>(), static_cast<float>(frame));
        world.Frame(frame);
    }
    Apply(world);
}

}  // namespace lw::app
