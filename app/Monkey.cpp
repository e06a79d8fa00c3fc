#include "Monkey.h"

#include <cmath>
#include <string>
#include <string_view>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widget.h"

namespace lw::app {

namespace {

constexpr uint64_t kOwnStream = 0x6d6f6e6b6579ULL;  // keeps its draws apart from the game's

// The riding controls act while held, so a careless rider holds them for a while.
bool HeldWhileRiding(std::string_view name) {
    return name == "Accelnow" || name == "Deaccel" || name == "BoosterClicked" || name == "Leftmove" ||
           name == "Rightmove";
}

int Weight(std::string_view name) {
    if (name == "Playbuttonclicked") return 12;
    if (name == "Prevbuttonclicked") return 3;
    if (HeldWhileRiding(name)) return 3;
    return 2;
}

// What a careless player types: nothing, a little, a name, far too much, control characters,
// other scripts, bytes that are no UTF-8, and text that means something elsewhere.
const std::string_view kTypings[] = {
    "",
    "a",
    "abc",
    "abcd",
    "Rider",
    "    ",
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
    "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"
    "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz",
    std::string_view("\x01\x02\x1b\t\n\r\x7f\0end", 12),
    "\xc3\x9c" "n\xc3\xaf" "c\xc3\xb8" "d\xc3\xa9",                    // Ünïcødé
    "\xe3\x83\xa9\xe3\x82\xa4\xe3\x83\x80\xe3\x83\xbc",           // ライダー
    "\xf0\x9f\x8f\x8d\xef\xb8\x8f\xf0\x9f\x8f\x81",               // a bike and a flag
    "\xff\xfe\xc3",                                               // no UTF-8 at all
    "%s%n{}{0}",
    "'; DROP TABLE prefs; --",
};

// Every control that takes a press, active and on a page that is not on its way out.
void Showing(World& world, std::vector<Button*>& out) {
    out.clear();
    world.Module<UISystem>().CollectFocusable(out);
}

}  // namespace

Monkey::Monkey(uint64_t seed) : rng_(seed ^ kOwnStream) {}

void Monkey::BeforeFrame(World& world) {
    const double now = world.RealTime();
    // Let go of what is due.
    for (size_t i = 0; i < held_.size();) {
        if (now < held_[i].until) {
            ++i;
            continue;
        }
        if (Button* b = held_[i].button.Get()) {
            Ref<Button> keep = b;
            b->Release();
            // A slow tap clicks when the finger lifts, if the button still shows: a finger never
            // clicks a button that went away meanwhile.
            if (held_[i].click && keep && UISystem::Pressable(*b)) b->Click();
        }
        held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    InputSystem& input = world.Module<InputSystem>();
    for (size_t i = 0; i < keys_.size();) {
        if (now < keys_[i].until) {
            ++i;
            continue;
        }
        input.SetKey(static_cast<Key>(keys_[i].key), false);
        keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    UISystem& ui = world.Module<UISystem>();
    for (size_t i = 0; i < fingers_.size();) {
        Finger& f = fingers_[i];
        if (now < f.until) {
            f.x += f.dx;
            f.y += f.dy;
            ui.PointerMove(f.id, f.x, f.y);
            ++i;
            continue;
        }
        ui.PointerUp(f.id, f.x, f.y);
        fingers_.erase(fingers_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (now + 1e-9 < nextAt_) return;
    Act(world, now);
    ++actions_;
    // A few things a second, now in a burst, now after a pause.
    nextAt_ = now + (rng_.Value() < 0.2f ? rng_.Range(0.5f, 2.0f) : rng_.Range(0.03f, 0.4f));
}

void Monkey::Act(World& world, double now) {
    const float pick = rng_.Value();
    if (pick < 0.50f) PressButton(world, now);
    else if (pick < 0.62f) Pointer(world, now);
    else if (pick < 0.76f) PressKey(world, now);
    else if (pick < 0.84f) Tilt(world);
    else if (pick < 0.93f) Type(world);
    else Focus(world);
}

void Monkey::PressButton(World& world, double now) {
    std::vector<Button*> buttons;
    Showing(world, buttons);
    if (buttons.empty()) return;
    // Careless, not aimless: the big buttons that lead on (play, the step back to an owned bike,
    // ride on) draw the finger more often than the rest.
    int total = 0;
    for (Button* c : buttons) total += Weight(c->GetGameObject().Name());
    int at = rng_.Range(0, total);
    Button* b = buttons.back();
    for (Button* c : buttons) {
        at -= Weight(c->GetGameObject().Name());
        if (at < 0) {
            b = c;
            break;
        }
    }
    Ref<Button> keep = b;
    if (HeldWhileRiding(b->GetGameObject().Name())) {
        b->Press();
        if (keep) held_.push_back({keep, now + rng_.Range(0.1f, 4.0f), false});
        return;
    }
    if (rng_.Value() < 0.7f) {
        b->Press();
        if (keep) b->Release();
        if (keep && UISystem::Pressable(*b)) b->Click();
    } else {
        // A slow tap: the click comes when the finger lifts, should the button still show then.
        b->Press();
        if (keep) held_.push_back({keep, now + rng_.Range(0.05f, 1.5f), true});
    }
}

void Monkey::Pointer(World& world, double now) {
    UISystem& ui = world.Module<UISystem>();
    const Vector2 canvas = ui.CanvasSize();
    const float scale = ui.Scale();
    float x = rng_.Range(0.0f, canvas.x), y = rng_.Range(0.0f, canvas.y);
    // Mostly aimed at something that takes a press, sometimes anywhere at all.
    std::vector<Widget*> widgets;
    ui.CollectWidgets(widgets);
    std::vector<Widget*> targets;
    for (Widget* w : widgets)
        if (dynamic_cast<Button*>(w) || dynamic_cast<Scrollbar*>(w) || dynamic_cast<InputField*>(w)) targets.push_back(w);
    if (!targets.empty() && rng_.Value() < 0.75f) {
        const Rect r = targets[static_cast<size_t>(rng_.Range(0, static_cast<int>(targets.size())))]->RectOn(canvas);
        x = r.x + r.width * rng_.Range(0.1f, 0.9f);
        y = r.y + r.height * rng_.Range(0.1f, 0.9f);
    }
    Finger f;
    f.id = nextFinger_;
    nextFinger_ = nextFinger_ % 4 + 1;  // a few fingers; a lost release is the UI's to handle
    f.x = x * scale;
    f.y = y * scale;
    const bool drag = rng_.Value() < 0.3f;
    f.dx = drag ? rng_.Range(-12.0f, 12.0f) : 0.0f;
    f.dy = drag ? rng_.Range(-12.0f, 12.0f) : 0.0f;
    f.until = now + (rng_.Value() < 0.5f ? 0.0 : rng_.Range(0.05f, 2.0f));
    // A new press of a finger still down: the UI lets the old one go first.
    std::erase_if(fingers_, [&](const Finger& other) { return other.id == f.id; });
    ui.PointerDown(f.id, f.x, f.y);
    fingers_.push_back(f);
}

void Monkey::PressKey(World& world, double now) {
    const int key = rng_.Range(0, static_cast<int>(Key::Count));
    for (const HeldKey& k : keys_)
        if (k.key == key) return;
    world.Module<InputSystem>().SetKey(static_cast<Key>(key), true);
    // Down for at least one frame, as a real tap is.
    keys_.push_back({key, now + (rng_.Value() < 0.5f ? 1.0 / 120.0 : rng_.Range(0.1f, 3.0f))});
}

void Monkey::Tilt(World& world) {
    // Mostly a phone held in the hands, now and then one shaken hard.
    const float range = rng_.Value() < 0.9f ? 0.5f : 2.0f;
    const float x = rng_.Range(-range, range);
    const float z = -std::sqrt(std::fmax(0.0f, 1.0f - x * x));
    world.Module<InputSystem>().SetAcceleration({x, rng_.Range(-0.2f, 0.2f), z});
}

void Monkey::Type(World& world) {
    UISystem& ui = world.Module<UISystem>();
    if (!ui.FocusedField()) {
        std::vector<Widget*> widgets;
        ui.CollectWidgets(widgets);
        std::vector<InputField*> fields;
        for (Widget* w : widgets)
            if (auto* f = dynamic_cast<InputField*>(w); f && UISystem::AcceptsInput(*f)) fields.push_back(f);
        if (fields.empty()) {
            // Nothing to type into: a keyboard's letters go into nothing, as on a phone.
            ui.TypeText(kTypings[static_cast<size_t>(rng_.Range(0, static_cast<int>(std::size(kTypings))))]);
            return;
        }
        ui.FocusField(*fields[static_cast<size_t>(rng_.Range(0, static_cast<int>(fields.size())))]);
    }
    const float pick = rng_.Value();
    if (pick < 0.65f) {
        ui.TypeText(kTypings[static_cast<size_t>(rng_.Range(0, static_cast<int>(std::size(kTypings))))]);
    } else if (pick < 0.85f) {
        for (int n = rng_.Range(1, 8); n > 0; --n) ui.Backspace();
    } else {
        ui.EndEditing();
    }
}

void Monkey::Focus(World& world) {
    UISystem& ui = world.Module<UISystem>();
    const float pick = rng_.Value();
    if (pick < 0.6f) ui.MoveFocus(rng_.Value() < 0.5f ? 1 : -1);
    else ui.ClickFocused();
}

}  // namespace lw::app
