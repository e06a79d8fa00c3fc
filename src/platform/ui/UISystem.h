#pragma once
// Pointer input for the widgets, the canvas's size, the immediate-mode box, and finding widgets
// by name for tests and scripted rides.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/World.h"
#include "platform/ui/Widget.h"

namespace lw {

class UISystem : public EngineModule {
public:
    explicit UISystem(World& world) : world_(world) {}
    static UISystem& Get() { return World::Current().Module<UISystem>(); }

    // The window in pixels. The canvas keeps 720 reference units of height... unless the window
    // is narrower than 16:9, when it keeps 1280 of width; the other side follows the window.
    void SetScreenSize(int widthPx, int heightPx);
    float Scale() const { return scale_; }             // pixels per reference unit
    Vector2 CanvasSize() const { return canvas_; }     // reference units
    Vector2 ToCanvas(float xPx, float yPx) const { return {xPx / scale_, yPx / scale_}; }

    // Pointer events in pixels, with an id per finger (the mouse is 0). A press goes to the
    // topmost widget under it that takes presses: an interactable button is pressed, a
    // scrollbar is grabbed (on its handle, or the handle jumps under the pointer) and follows
    // the pointer's moves until it is released, an input field takes the keyboard's focus.
    void PointerDown(int pointerId, float xPx, float yPx);
    void PointerMove(int pointerId, float xPx, float yPx);
    void PointerUp(int pointerId, float xPx, float yPx);

    // ---- Typing into the focused input field ----
    // A press anywhere but on the focused field ends its edit, as Enter and Escape do.
    InputField* FocusedField() const;
    void TypeText(std::string_view utf8);  // added at the end, within the field's limit
    void Backspace();                      // removes the last character
    void EndEditing();                     // the field's onEndEdit, and the focus is gone
    void FocusField(InputField& field);    // as a press on the field would

    // ---- Keyboard and gamepad focus over the buttons ----
    // The buttons that can take the focus: active, interactable, accepting input, in drawing
    // order. MoveFocus steps through them (wrapping round; from no focus, +1 takes the first and
    // -1 the last); ClickFocused presses and releases the focused one as a tap would.
    void CollectFocusable(std::vector<Button*>& out) const;
    Button* FocusedButton() const;
    void MoveFocus(int step);
    bool ClickFocused();
    void ClearFocus() { focusedButton_ = {}; }
    // Puts the focus on this button, when it can take it (as CollectFocusable's buttons can).
    void FocusButton(Button& button);
    // Whether a widget and every widget above it accept input.
    static bool AcceptsInput(const Widget& widget);
    // Whether a player could press this button now: drawn (active, on an active canvas),
    // interactable, and on no page that is on its way out.
    static bool Pressable(const Button& button);

    // Every active widget in drawing order: canvases by sort order, each depth first.
    void CollectWidgets(std::vector<Widget*>& out) const;
    // The topmost active widget that takes presses and whose rectangle holds the point
    // (reference units), or the button, scrollbar or input field it sits in (a label presses
    // its button); nullptr when there is none. ButtonAt is that widget when it is a button.
    Widget* TargetAt(const Vector2& canvasPoint) const;
    Button* ButtonAt(const Vector2& canvasPoint) const;

    // ---- Immediate-mode GUI, valid in OnGUI ----
    struct GuiBox {
        Rect rect;  // reference units
        std::string text;
    };
    void Box(const Rect& rect, std::string_view text);
    const std::vector<GuiBox>& GuiBoxes() const { return boxes_; }
    void Draw() override { boxes_.clear(); }  // runs just before the behaviours' OnGUI

private:
    World& world_;
    int screenW_ = 0, screenH_ = 0;  // pixels, as last set
    float scale_ = 1.0f;
    Vector2 canvas_{Canvas::kReferenceWidth, Canvas::kReferenceHeight};
    struct Pointer {
        int id;
        Ref<Button> button;
        Ref<Scrollbar> bar;
        float grab = 0;  // reference units from the handle's start to the pointer
    };
    void Drag(Pointer& p, const Vector2& canvasPoint);
    mutable Ref<InputField> focused_;
    mutable Ref<Button> focusedButton_;
    std::vector<Pointer> pointers_;
    std::vector<GuiBox> boxes_;
    mutable std::vector<Canvas*> canvases_;  // reused by CollectWidgets, which runs every frame
};

namespace GUI {
inline void Box(const Rect& rect, std::string_view text) { UISystem::Get().Box(rect, text); }
}  // namespace GUI

// Finds a widget by its object's name; includeInactive also searches switched-off pages.
template <typename T>
T* FindWidget(World& world, std::string_view name, bool includeInactive = false) {
    for (const auto& o : world.Objects()) {
        if (o->Destroyed() || o->Name() != name || (!includeInactive && !o->ActiveInHierarchy())) continue;
        if (T* w = o->GetComponent<T>()) return w;
    }
    return nullptr;
}

}  // namespace lw
