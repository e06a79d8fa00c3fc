/*
 * Turns press arguments into timed presses and plays them on the scene's buttons. ParsePress
 * yields the Press values, Bind checks their names and sets the clock's zero, and BeforeFrame then
 * moves each one from waiting to down to done. Bind must come first, since all times count from
 * the start it stores.
 */
#include "PressScript.h"

#include <cmath>
#include <cstdlib>

#include "platform/core/Engine.h"
#include "platform/ui/UISystem.h"

namespace lw::app {

namespace {
bool ParseSeconds(const std::string& s, double& out) {
    // strtod consumes nothing of an empty text, so the end check below would take it for a valid
    // 0.
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out) && out >= 0;
}
}  // namespace

bool ParsePress(const std::string& text, Press& out, std::string& error) {
    size_t at = text.find('@');
    if (at == std::string::npos || at == 0) {
        error = "--press takes NAME@T or NAME@T1-T2 (seconds), not \"" + text + "\"";
        return false;
    }
    out.control = text.substr(0, at);
    std::string times = text.substr(at + 1);
    size_t dash = times.find('-');
    if (dash == std::string::npos) {
        out.tap = true;
        if (!ParseSeconds(times, out.from)) {
            error = "--press " + text + ": \"" + times + "\" is not a time in seconds";
            return false;
        }
        // A tap ends where it starts, so BeforeFrame presses and releases it in one call.
        out.to = out.from;
        return true;
    }
    // "Play@1-5" gives control "Play", from 1 and to 5.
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

Button* ShownButton(World& world, const std::string& name) {
    for (const auto& o : world.Objects()) {
        if (o->Destroyed() || !o->ActiveInHierarchy() || o->Name() != name) continue;
        // A namesake without a usable button does not end the search; a later object may have one.
        if (Button* b = o->GetComponent<Button>(); b && b->Interactable()) return b;
    }
    return nullptr;
}

bool PressScript::Bind(World& world, const std::vector<Press>& presses, std::string& error) {
    held_.clear();
    startRealTime_ = world.RealTime();
    for (const Press& p : presses) {
        if (!FindWidget<Button>(world, p.control, true)) {
            error = "--press: the scene has no button named \"" + p.control + "\"";
            return false;
        }
        held_.push_back({p});
    }
    return true;
}

double PressScript::Elapsed(const World& world) const { return world.RealTime() - startRealTime_; }

void PressScript::BeforeFrame(World& world) {
    // The small slack lets a press due at 2 s go off on a frame whose clock reads a rounding error
    // less.
    const double now = Elapsed(world) + 1e-9;
    for (Held& h : held_) {
        if (h.done) continue;
        if (!h.down && now >= h.press.from) {
            Button* b = ShownButton(world, h.press.control);
            if (!b) {
                Log::Info("Press of {} at {} s: no such button shows", h.press.control, h.press.from);
                // A press that finds no button is given up, not tried again on later frames.
                h.done = true;
                continue;
            }
            h.button = b;
            b->Press();
            h.down = true;
        }
        if (h.down && now >= h.press.to) {
            // A scene load in between took the button away: nothing is left to release.
            if (Button* b = h.button.Get()) {
                b->Release();
                if (h.press.tap) b->Click();
            }
            h.done = true;
        }
    }
}

}  // namespace lw::app
