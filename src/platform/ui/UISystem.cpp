/*
 * Runs the UI's input: it maps pixels to canvas units, finds the widget under a point, and drives
 * presses, scrollbar drags, button focus and text editing. Events such as pointer moves or typed
 * text first pass an InputTape gate and have no effect when it refuses. Hit tests walk the same
 * widget order that the draw list uses, but backwards, so what is drawn on top is pressed first.
 * Handlers may change the page in the middle of an event, so controls are held through Refs and
 * tested again after such calls.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/input/InputTape.h"

namespace lw {

void UISystem::SetScreenSize(int widthPx, int heightPx) {
    // An empty or unchanged size stops before the gate, so it makes no event, and the divisions
    // below never see a zero scale.
    if (widthPx <= 0 || heightPx <= 0 || (widthPx == screenW_ && heightPx == screenH_)) return;
    InputTape::Gate gate(world_, [&] {
        TapeEvent e;
        e.kind = TapeEvent::Kind::Screen;
        e.i = widthPx;
        e.j = heightPx;
        return e;
    });
    if (!gate) return;
    screenW_ = widthPx;
    screenH_ = heightPx;
    float w = static_cast<float>(widthPx), h = static_cast<float>(heightPx);
    scale_ = std::min(w / Canvas::kReferenceWidth, h / Canvas::kReferenceHeight);
    // The canvas grows on the side with room to spare: 2560 by 1080 gives the smaller scale of 2
    // and 1.5, and a canvas about 1707 wide and 720 high.
    canvas_ = {w / scale_, h / scale_};
}

namespace {
void CollectUnder(const Transform& t, std::vector<Widget*>& out) {
    const GameObject& o = t.GetGameObject();
    // An inactive object hides its whole subtree. A disabled widget on an active object is only
    // skipped itself, and its children are still visited.
    if (!o.ActiveInHierarchy()) return;
    // An object's own widgets go in before its children's, so children are drawn over their parent
    // and are hit before it.
    for (const auto& c : o.Components())
        if (auto* w = dynamic_cast<Widget*>(c.get()); w && w->IsActiveAndEnabled()) out.push_back(w);
    for (Transform* child : t.Children()) CollectUnder(*child, out);
}
}  // namespace

void UISystem::CollectWidgets(std::vector<Widget*>& out) const {
    std::vector<Canvas*>& canvases = canvases_;
    canvases.clear();
    for (const auto& o : world_.Objects())
        if (o->ActiveInHierarchy())
            if (Canvas* c = o->GetComponent<Canvas>(); c && c->IsActiveAndEnabled()) canvases.push_back(c);
    // By sort order, ties in creation order. An insertion sort: canvases are few, and unlike
    // std::stable_sort it needs no buffer, so a frame allocates nothing here.
    for (size_t i = 1; i < canvases.size(); ++i) {
        // Only canvases with a strictly greater order are shifted, which keeps ties in place:
        // orders 1, 0, 1 become 0, 1, 1 with the two 1s as they were.
        Canvas* c = canvases[i];
        size_t j = i;
        for (; j > 0 && canvases[j - 1]->sortOrder > c->sortOrder; --j) canvases[j] = canvases[j - 1];
        canvases[j] = c;
    }
    for (Canvas* c : canvases) CollectUnder(c->GetTransform(), out);
}

namespace {
// The control a press on this widget belongs to: the widget itself or the nearest button,
// scrollbar or input field above it (a button's label presses the button).
Widget* ControlOf(Widget* hit) {
    // The walk starts at the hit widget's own object, so an image sharing an object with a button
    // resolves to that button.
    for (Transform* t = &hit->GetTransform(); t; t = t->Parent()) {
        for (const auto& c : t->GetGameObject().Components()) {
            auto* w = dynamic_cast<Widget*>(c.get());
            if (w && w->IsActiveAndEnabled() &&
                (dynamic_cast<Button*>(w) || dynamic_cast<Scrollbar*>(w) || dynamic_cast<InputField*>(w)))
                return w;
        }
    }
    // With no control above it, the plain widget is the target, so a panel blocks the press from
    // reaching what lies beneath it.
    return hit;
}
}  // namespace

bool UISystem::AcceptsInput(const Widget& widget) {
    // One widget that refuses input, on this object or an ancestor, closes everything under it,
    // even if that widget is disabled.
    for (const Transform* t = &widget.GetTransform(); t; t = t->Parent())
        for (const auto& c : t->GetGameObject().Components())
            if (auto* w = dynamic_cast<const Widget*>(c.get()); w && !w->acceptsInput) return false;
    return true;
}

bool UISystem::Pressable(const Button& button) {
    if (!button.IsActiveAndEnabled() || !button.Interactable() || !AcceptsInput(button)) return false;
    // A button needs an enabled canvas at or above it, because CollectWidgets starts from canvases
    // and would not reach it otherwise.
    for (const Transform* t = &button.GetTransform(); t; t = t->Parent())
        if (const Canvas* c = t->GetGameObject().GetComponent<Canvas>(); c && c->IsActiveAndEnabled()) return true;
    return false;
}

Widget* UISystem::TargetAt(const Vector2& p) const {
    std::vector<Widget*> widgets;
    CollectWidgets(widgets);
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
        // A widget that is no raycast target lets the press through to whatever is drawn below it.
        if (!(*it)->raycastTarget) continue;
        Rect r = (*it)->RectOn(canvas_);
        // A widget scaled to nothing (a close button still to spring up) takes no press.
        if (r.width > 0 && r.height > 0 && r.Contains(p) && AcceptsInput(**it)) return ControlOf(*it);  // whatever it is
    }
    return nullptr;
}

void UISystem::CollectFocusable(std::vector<Button*>& out) const {
    std::vector<Widget*> widgets;
    CollectWidgets(widgets);
    // Buttons come out in drawing order, which is the order in which MoveFocus steps through them.
    for (Widget* w : widgets)
        if (auto* b = dynamic_cast<Button*>(w); b && b->Interactable() && AcceptsInput(*b)) out.push_back(b);
}

Button* UISystem::FocusedButton() const {
    Button* b = focusedButton_.Get();
    // Checked on each read, so nobody has to clear the focus when a button is disabled or its page
    // closes.
    if (b && (!b->IsActiveAndEnabled() || !b->Interactable() || !AcceptsInput(*b))) {
        focusedButton_ = {};  // its page went away or closes: the focus goes with it
        return nullptr;
    }
    return b;
}

void UISystem::MoveFocus(int step) {
    InputTape::Gate gate(world_, [&] {
        TapeEvent e;
        e.kind = TapeEvent::Kind::FocusMove;
        e.i = step;
        return e;
    });
    if (!gate) return;
    std::vector<Button*> buttons;
    CollectFocusable(buttons);
    // A step of 0 is the way to drop the focus.
    if (buttons.empty() || step == 0) {
        focusedButton_ = {};
        return;
    }
    const auto n = static_cast<long>(buttons.size());
    long at = -1;
    if (Button* current = FocusedButton())
        for (long i = 0; i < n; ++i)
            if (buttons[static_cast<size_t>(i)] == current) at = i;
    // With four buttons and no focus, a step of 1 lands on index 0 and a step of -1 on index 3.
    // The double modulo below wraps negative results: from index 0, a step of -1 gives -1 and then
    // 3.
    long next = at < 0 ? (step > 0 ? step - 1 : n + step) : at + step;
    next = ((next % n) + n) % n;
    focusedButton_ = buttons[static_cast<size_t>(next)];
}

void UISystem::FocusButton(Button& button) {
    // A button that cannot be used is refused, and the earlier focus stays.
    if (button.IsActiveAndEnabled() && button.Interactable() && AcceptsInput(button)) focusedButton_ = &button;
}

bool UISystem::ClickFocused() {
    InputTape::Gate gate(world_, [&] {
        TapeEvent e;
        e.kind = TapeEvent::Kind::FocusClick;
        return e;
    });
    if (!gate) return false;
    Button* b = FocusedButton();
    if (!b) return false;
    // The handlers of Press and Release may destroy the button. The Ref is tested before each
    // further call, since the raw pointer would not show it.
    Ref<Button> keep = b;
    b->Press();
    if (keep) b->Release();
    if (keep) b->Click();
    return true;
}

void UISystem::FocusField(InputField& field) {
    if (focused_.Get() == &field) return;
    InputTape::Gate gate(world_, [&] {
        TapeEvent e;
        e.kind = TapeEvent::Kind::FocusField;
        e.s = field.GetGameObject().Name();
        e.i = InputTape::Ordinal(world_, field);
        return e;
    });
    if (!gate) return;
    // The old field ends first because its handler may switch the new one off; the test below
    // therefore has to come after.
    if (focused_) EndEditing();
    if (field.IsActiveAndEnabled() && AcceptsInput(field)) focused_ = &field;
}

Button* UISystem::ButtonAt(const Vector2& p) const { return dynamic_cast<Button*>(TargetAt(p)); }

namespace {
// A scrollbar runs along its longer side: left to right, or bottom to top.
struct Track {
    bool vertical;
    float start, length, handle;  // reference units along the track
};
Track TrackOf(const Scrollbar& bar, const Rect& r) {
    bool vertical = r.height > r.width;
    float length = vertical ? r.height : r.width;
    // The same limits as in DrawList::AddScrollbar, so the part that can be grabbed matches the
    // handle as drawn.
    return {vertical, vertical ? r.y : r.x, length, length * std::clamp(bar.handle, 0.05f, 1.0f)};
}
// A pointer's input as the tape keeps it: which pointer, and where in pixels.
TapeEvent PointerEvent(TapeEvent::Kind kind, int pointerId, float xPx, float yPx) {
    TapeEvent e;
    e.kind = kind;
    e.i = pointerId;
    e.a = xPx;
    e.b = yPx;
    return e;
}
// Where the handle starts along the track, from the track's start (the top when vertical).
float HandleStart(const Track& t, float value) {
    float travel = t.length - t.handle;
    // Canvas y runs down while a vertical value runs up, hence the reversal: with a length of 200
    // and a handle of 50, value 1 starts at 0 and value 0 at 150.
    return travel * (t.vertical ? 1.0f - value : value);
}
}  // namespace

void UISystem::PointerDown(int pointerId, float xPx, float yPx) {
    InputTape::Gate gate(world_, [&] { return PointerEvent(TapeEvent::Kind::PointerDown, pointerId, xPx, yPx); });
    if (!gate) return;
    PointerUp(pointerId, xPx, yPx);  // a lost release must not leave a control held
    Vector2 p = ToCanvas(xPx, yPx);
    Widget* target = TargetAt(p);
    // A press on the field being edited leaves its editing undisturbed.
    if (focused_ && target != focused_.Get()) {
        EndEditing();  // its handler may change the page: look again
        target = TargetAt(p);
    }
    if (auto* field = dynamic_cast<InputField*>(target)) {
        focused_ = field;
        return;
    }
    if (auto* bar = dynamic_cast<Scrollbar*>(target)) {
        Track t = TrackOf(*bar, bar->RectOn(canvas_));
        float at = (t.vertical ? p.y : p.x) - t.start;
        float handleStart = HandleStart(t, bar->value);
        bool onHandle = at >= handleStart && at <= handleStart + t.handle;
        // The grab is the distance from the handle's start to the pointer. On a horizontal track
        // of 200 with a handle of 50 at value 0, a press at 20 keeps 20 and moves nothing; a press
        // at 120 takes 25, centring the handle there, and gives (120 - 25) / 150, about 0.63.
        pointers_.push_back({pointerId, {}, bar, onHandle ? at - handleStart : t.handle * 0.5f});
        Drag(pointers_.back(), p);
        return;
    }
    auto* b = dynamic_cast<Button*>(target);
    // A disabled button still takes the press, so nothing behind it reacts.
    if (!b || !b->Interactable()) return;
    pointers_.push_back({pointerId, b, {}, 0});
    b->Press();
}

void UISystem::Drag(Pointer& pointer, const Vector2& p) {
    Scrollbar* bar = pointer.bar.Get();
    if (!bar || !bar->IsActiveAndEnabled()) return;
    Track t = TrackOf(*bar, bar->RectOn(canvas_));
    float travel = t.length - t.handle;
    if (travel <= 0) return;  // the handle fills the track: nothing to scroll
    float along = Clamp01(((t.vertical ? p.y : p.x) - t.start - pointer.grab) / travel);
    // This comes last because the bar's handler may empty the pointer list, and with it the entry
    // that the reference names.
    bar->SetValue(t.vertical ? 1.0f - along : along);
}

void UISystem::PointerMove(int pointerId, float xPx, float yPx) {
    for (Pointer& p : pointers_)
        if (p.id == pointerId && p.bar) {
            // Only a drag moves anything, so only a drag is input worth keeping.
            InputTape::Gate gate(world_, [&] { return PointerEvent(TapeEvent::Kind::PointerMove, pointerId, xPx, yPx); });
            if (!gate) return;
            Ref<Scrollbar> keep = p.bar;  // the handler may release every pointer
            Drag(p, ToCanvas(xPx, yPx));
            return;
        }
}

void UISystem::PointerUp(int pointerId, float xPx, float yPx) {
    InputTape::Gate gate(world_, [&] { return PointerEvent(TapeEvent::Kind::PointerUp, pointerId, xPx, yPx); });
    if (!gate) return;
    for (size_t i = 0; i < pointers_.size(); ++i) {
        if (pointers_[i].id != pointerId) continue;
        Ref<Button> pressed = pointers_[i].button;
        // Removed before Release and Click run, so their handlers find this pointer already free.
        pointers_.erase(pointers_.begin() + static_cast<std::ptrdiff_t>(i));
        // Empty after a scrollbar drag, or when the button was destroyed while held.
        if (!pressed) return;
        Button* b = pressed.Get();
        b->Release();
        // A click needs the release to land on the button that was pressed; sliding off it first
        // still releases it but does not click.
        if (pressed && ButtonAt(ToCanvas(xPx, yPx)) == b) b->Click();
        return;
    }
}

InputField* UISystem::FocusedField() const {
    InputField* f = focused_.Get();
    if (f && !f->IsActiveAndEnabled()) {
        focused_ = {};  // a field that was switched off lost its focus with it
        return nullptr;
    }
    return f;
}

void UISystem::TypeText(std::string_view utf8) {
    InputTape::Gate gate(world_, [&] {
        TapeEvent e;
        e.kind = TapeEvent::Kind::Text;
        e.s = std::string(utf8);
        return e;
    });
    if (!gate) return;
    InputField* f = FocusedField();
    if (!f) return;
    std::string typed = f->text;
    // The cast keeps accented letters: bytes of multi-byte UTF-8 characters are 0x80 or more, and
    // would compare as negative where char is signed. Tabs and line breaks are dropped.
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) typed.push_back(c);  // no control characters
    f->SetText(typed);
}

void UISystem::Backspace() {
    InputTape::Gate gate(world_, [&] {
        TapeEvent e;
        e.kind = TapeEvent::Kind::Backspace;
        return e;
    });
    if (!gate) return;
    InputField* f = FocusedField();
    if (!f || f->text.empty()) return;
    std::string shorter = f->text;
    // Steps back over UTF-8 continuation bytes to the lead byte: for an é, stored as C3 A9, it
    // moves from A9 to C3 and both are erased.
    size_t end = shorter.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(shorter[end]) & 0xC0) == 0x80) --end;  // a whole character
    shorter.erase(end);
    f->SetText(shorter);
}

void UISystem::EndEditing() {
    InputTape::Gate gate(world_, [&] {
        TapeEvent e;
        e.kind = TapeEvent::Kind::EndEdit;
        return e;
    });
    if (!gate) return;
    InputField* f = FocusedField();
    // Cleared before EndEdit, so that its handler can focus another field without having that
    // focus wiped afterwards.
    focused_ = {};
    if (f) f->EndEdit();
}

// The text is copied, so the caller's characters need not outlive the call. DrawList::Build draws
// these boxes over the widgets.
void UISystem::Box(const Rect& rect, std::string_view text) { boxes_.push_back({rect, std::string(text)}); }

}  // namespace lw
