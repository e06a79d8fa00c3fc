#include "platform/ui/Widget.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/InputTape.h"

namespace lw {

Rect Widget::RectOn(const Vector2& canvas) const {
    // The transform moves and scales a widget from its laid-out place: local x to the right,
    // local y up (the canvas's y runs down), and the scale of every object above it applies to
    // its offset and size, so that a scaled panel takes its contents with it.
    const Transform& self = GetTransform();
    Vector2 moved{self.LocalPosition().x, -self.LocalPosition().y};
    Vector2 inherited{1, 1};
    for (const Transform* t = self.Parent(); t; t = t->Parent()) {
        inherited.x *= std::abs(t->LocalScale().x);
        inherited.y *= std::abs(t->LocalScale().y);
    }
    Rect parent{0, 0, canvas.x, canvas.y};
    for (const Transform* t = self.Parent(); t; t = t->Parent()) {
        if (auto* w = t->GetGameObject().GetComponent<Widget>()) {
            parent = w->RectOn(canvas);
            break;
        }
        // An object between this widget and the one it sits in moves it too.
        moved.x += t->LocalPosition().x;
        moved.y -= t->LocalPosition().y;
    }
    float w = size.x * inherited.x * std::abs(self.LocalScale().x);
    float h = size.y * inherited.y * std::abs(self.LocalScale().y);
    float ax = parent.x + parent.width * anchor.x + (offset.x + moved.x) * inherited.x;
    float ay = parent.y + parent.height * anchor.y + (offset.y + moved.y) * inherited.y;
    return {ax - w * pivot.x, ay - h * pivot.y, w, h};
}

namespace {
// A handler may destroy the button it belongs to (an ad's close button removes the ad): each one
// runs from a copy, and none runs once the button is gone.
void RunHandlers(const Object& button, const std::vector<Button::Handler>& handlers) {
    std::shared_ptr<bool> alive = button.LifeToken();
    for (size_t i = 0; *alive && i < handlers.size(); ++i) {
        Button::Handler h = handlers[i];
        h();
    }
}
}  // namespace

namespace {
// A press from outside the game (a script, the bot, random play) is input a replay must repeat.
TapeEvent ButtonEvent(const Button& button, TapeEvent::Kind kind) {
    TapeEvent e;
    e.kind = kind;
    e.s = button.GetGameObject().Name();
    e.i = InputTape::Ordinal(button.GetWorld(), button);
    return e;
}
}  // namespace

void Button::Press() {
    if (!interactable_) return;
    InputTape::Gate gate(GetWorld(), [&] { return ButtonEvent(*this, TapeEvent::Kind::Press); });
    if (!gate) return;
    pressed_ = true;
    RunHandlers(*this, onPress_);
}

void Button::Release() {
    if (!pressed_) return;
    InputTape::Gate gate(GetWorld(), [&] { return ButtonEvent(*this, TapeEvent::Kind::Release); });
    if (!gate) return;
    pressed_ = false;
    if (!interactable_) return;
    RunHandlers(*this, onRelease_);
}

void Button::Click() {
    if (!interactable_) return;
    InputTape::Gate gate(GetWorld(), [&] { return ButtonEvent(*this, TapeEvent::Kind::Click); });
    if (!gate) return;
    RunHandlers(*this, onClick_);
}

void Button::SetInteractable(bool on) {
    interactable_ = on;
    if (!on) pressed_ = false;
}

void Scrollbar::SetValue(float v) {
    float clamped = Clamp01(v);
    if (clamped == value) return;
    value = clamped;
    if (onValueChanged) onValueChanged(value);
}

namespace {
// Length of the UTF-8 sequence that starts with this byte (1 for stray bytes).
size_t Utf8Length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}
}  // namespace

void InputField::SetText(const std::string& typed) {
    std::string cut;
    int chars = 0;
    for (size_t i = 0; i < typed.size();) {
        size_t n = Utf8Length(static_cast<unsigned char>(typed[i]));
        if (i + n > typed.size()) break;  // a truncated sequence at the end is dropped
        if (characterLimit > 0 && chars >= characterLimit) break;
        cut.append(typed, i, n);
        i += n;
        ++chars;
    }
    if (cut == text) return;
    text = std::move(cut);
    if (onValueChanged) onValueChanged(text);
}

}  // namespace lw
