#pragma once
// UI widgets on a canvas of 1280 x 720 reference units, y down from the top left. A widget is
// placed by an anchor (a point of its parent widget's rectangle, or of the canvas, in fractions),
// an offset from that point and a size, all in reference units; its pivot says which point of
// the widget sits there.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace lw {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // reference units, y down
    bool Contains(const Vector2& p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

class Widget : public Component {
public:
    Vector2 anchor{0.5f, 0.5f};  // in the parent's rectangle, 0..1
    Vector2 pivot{0.5f, 0.5f};   // in this widget, 0..1
    Vector2 offset;              // reference units from the anchor point
    Vector2 size{100, 30};       // reference units
    bool raycastTarget = true;   // takes pointer presses
    // False: neither this widget nor anything under it takes presses or the keyboard's focus,
    // though all of it is still drawn (a page on its way out).
    bool acceptsInput = true;

    Widget& Place(Vector2 anchorAt, Vector2 offsetBy, Vector2 sizeOf, Vector2 pivotAt = {0.5f, 0.5f}) {
        anchor = anchorAt;
        offset = offsetBy;
        size = sizeOf;
        pivot = pivotAt;
        return *this;
    }
    // The widget's rectangle on a canvas of the given size in reference units.
    Rect RectOn(const Vector2& canvas) const;
};

enum class TextAlign { Left, Center, Right };

class Text : public Widget {
public:
    std::string text;
    float fontSize = 28;  // reference units
    Color color = Color::White();
    TextAlign align = TextAlign::Center;
    bool bold = false;
    bool shadow = true;  // a dark drop shadow keeps text readable over the road
};

enum class FillMethod { Simple, Horizontal, Vertical, Radial360 };

class Image : public Widget {
public:
    Image() { raycastTarget = false; }
    Color color = Color::White();
    std::string sprite;         // a generated sprite by name; empty: a plain rectangle
    FillMethod fillMethod = FillMethod::Simple;
    float fillAmount = 1.0f;    // 0..1 of the image shown, for filled methods
    float cornerRadius = 0;     // reference units: rounded panels and buttons
};

// A pressable widget. Press fires on pointer down, Release on pointer up, Click on a pointer
// released over the button it went down on. A button that is not interactable ignores all three.
class Button : public Widget {
public:
    using Handler = std::function<void()>;

    void AddClick(Handler h) { onClick_.push_back(std::move(h)); }
    void AddPress(Handler h) { onPress_.push_back(std::move(h)); }
    void AddRelease(Handler h) { onRelease_.push_back(std::move(h)); }

    void Press();
    void Release();
    void Click();
    bool Pressed() const { return pressed_; }

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on);

    Color normalColor{1, 1, 1, 1};
    Color disabledColor{0.55f, 0.55f, 0.55f, 0.6f};
    std::string label;  // drawn centred when the button has no Text child

private:
    std::vector<Handler> onClick_, onPress_, onRelease_;
    bool pressed_ = false;
    bool interactable_ = true;
};

class Scrollbar : public Widget {
public:
    float value = 0;     // 0..1
    float handle = 0.2f; // size of the handle, 0..1 of the track
    std::function<void(float)> onValueChanged;
    void SetValue(float v);
};

class InputField : public Widget {
public:
    std::string text;
    std::string placeholder;
    int characterLimit = 0;  // 0: no limit
    std::function<void(const std::string&)> onValueChanged;
    std::function<void(const std::string&)> onEndEdit;
    // Sets the text as typed, cut to the character limit (in characters, not bytes).
    void SetText(const std::string& typed);
    void EndEdit() {
        if (onEndEdit) onEndEdit(text);
    }
};

// Marks the root of a UI tree. Canvases draw in order of sortOrder, then creation.
class Canvas : public Component {
public:
    static constexpr float kReferenceWidth = 1280.0f;
    static constexpr float kReferenceHeight = 720.0f;
    int sortOrder = 0;
};

}  // namespace lw
