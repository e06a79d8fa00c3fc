#include "platform/ui/Widget.h"

#include "platform/core/GameObject.h"

namespace lw {

Rect Widget::RectOn(const Vector2& canvas) const {
    Rect parent{0, 0, canvas.x, canvas.y};
    for (Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
        if (auto* w = t->GetGameObject().GetComponent<Widget>()) {
            parent = w->RectOn(canvas);
            break;
        }
    }
    float ax = parent.x + parent.width * anchor.x + offset.x;
    float ay = parent.y + parent.height * anchor.y + offset.y;
    return {ax - size.x * pivot.x, ay - size.y * pivot.y, size.x, size.y};
}

void Button::Press() {
    if (!interactable_) return;
    pressed_ = true;
    for (size_t i = 0; i < onPress_.size(); ++i) onPress_[i]();
}

void Button::Release() {
    if (!pressed_) return;
    pressed_ = false;
    if (!interactable_) return;
    for (size_t i = 0; i < onRelease_.size(); ++i) onRelease_[i]();
}

void Button::Click() {
    if (!interactable_) return;
    for (size_t i = 0; i < onClick_.size(); ++i) onClick_[i]();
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
