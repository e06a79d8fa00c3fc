#pragma once
// What the UI shows in one frame, as a flat list of commands in drawing order: shapes, sprites
// and runs of text, in pixels of the frame. The UI makes it from the widget tree and the theme;
// a renderer only turns each command into pixels. Its storage is kept from frame to frame, so a
// warm frame allocates nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Theme.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widget.h"

namespace lw {

// How wide a line of text is drawn, which only the renderer's fonts know: text fitted into a box
// and a caret after the text need it.
class TextMeasure {
public:
    // Pixels the widest line of the text takes at this size, unwrapped.
    virtual float TextWidth(std::string_view text, float fontPx, bool bold) = 0;

protected:
    ~TextMeasure() = default;
};

struct UICommand {
    enum class Kind : uint8_t {
        RoundRect,  // a rectangle with rounded corners, crisp or with a soft edge
        Panel,      // a rounded rectangle with a light rim along its top and a darker one below
        Sprite,     // a picture by name; a rounded rectangle when no picture has that name
        Text,       // a run of text within the rectangle
    };
    Kind kind = Kind::RoundRect;
    Rect rect;  // pixels of the frame, y down
    Color color;
    // Shapes and sprites.
    float radius = 0;    // pixels of corner (also a missing sprite's)
    float soft = 0;      // pixels of blurred edge; 0: crisp
    float gradient = 0;  // lighter at the top (> 0) or darker (< 0)
    FillMethod fill = FillMethod::Simple;
    float fillAmount = 1;  // 0..1
    float rimLight = 0, rimShade = 0;  // a panel's: how much lighter its top rim, how much darker its bottom
    // Text (the run) and sprites (the picture's name), in the list's characters.
    uint32_t textBegin = 0, textLength = 0;
    float fontPx = 0;
    TextAlign align = TextAlign::Center;
    bool bold = false;
    bool wrap = false;    // broken at spaces to fit the rectangle's width
    Color shadow;         // the drop shadow's colour; alpha 0: none
    float shadowOffset = 0;  // pixels right and down
};

class DrawList {
public:
    // Every active widget of the world in drawing order, then the immediate-mode boxes, over a
    // frame of this size in pixels, in the current theme. Reads the world, never writes it.
    void Build(World& world, int widthPx, int heightPx, TextMeasure& measure);

    const std::vector<UICommand>& Commands() const { return commands_; }
    // A text command's run, or a sprite command's name.
    std::string_view TextOf(const UICommand& command) const {
        return std::string_view(chars_).substr(command.textBegin, command.textLength);
    }

private:
    void Shape(UICommand::Kind kind, const Rect& px, const Color& color, float radius, float soft = 0,
               float gradient = 0, FillMethod fill = FillMethod::Simple, float amount = 1);
    void Sprite(std::string_view name, const Rect& px, const Color& color, float fallbackRadius, FillMethod fill,
                float amount);
    void Run(std::string_view text, const Rect& px, float fontPx, const Color& color, TextAlign align, bool bold,
             bool shadow, bool wrap);
    uint32_t Keep(std::string_view text);

    void AddText(const Text& text, const Rect& px);
    void AddImage(const Image& image, const Rect& px);
    void AddButton(const Button& button, const Rect& px, const UISystem* ui);
    void AddScrollbar(const Scrollbar& bar, const Rect& px);
    void AddField(const InputField& field, const Rect& px, const UISystem* ui, double realTime, TextMeasure& measure);
    void AddBox(const UISystem::GuiBox& box, const Rect& px, TextMeasure& measure);

    std::vector<UICommand> commands_;
    std::string chars_;
    std::vector<Widget*> widgets_;
    const Theme* theme_ = nullptr;
    float scale_ = 1;
};

}  // namespace lw
