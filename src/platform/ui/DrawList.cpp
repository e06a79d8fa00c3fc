/*
 * Turns a World's active widgets into the frame's flat list of commands. Build clears the last
 * frame's commands and characters, fixes the theme and the scale, then passes each widget, in
 * drawing order, to the Add method for its type; the immediate-mode boxes come last and so lie on
 * top. The Add methods work in frame pixels, multiply theme lengths by the scale, and append
 * through Shape, Sprite and Run. These helpers rely on the theme and scale that Build sets, so
 * they must not run before it.
 */
#include "platform/ui/DrawList.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace lw {

namespace {

// The weights sum to 1, so white gives 1. Pure green gives 0.7152, over the default limit of 0.6,
// and takes a dark label; pure red gives 0.2126 and takes a light one.
float Luminance(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

}  // namespace

uint32_t DrawList::Keep(std::string_view text) {
    // Commands keep an offset and a length, not a pointer, because the characters may move in
    // memory as later text is appended.
    auto begin = static_cast<uint32_t>(chars_.size());
    chars_.append(text);
    return begin;
}

void DrawList::Shape(UICommand::Kind kind, const Rect& px, const Color& color, float radius, float soft, float gradient,
                     FillMethod fill, float amount) {
    UICommand& c = commands_.emplace_back();
    c.kind = kind;
    c.rect = px;
    c.color = color;
    c.radius = radius;
    c.soft = soft;
    c.gradient = gradient;
    c.fill = fill;
    c.fillAmount = amount;
    // The rims are copied into the command, so a renderer needs no theme to draw a panel.
    if (kind == UICommand::Kind::Panel) {
        c.rimLight = theme_->panelRimLight;
        c.rimShade = theme_->panelRimShade;
    }
}

void DrawList::Sprite(std::string_view name, const Rect& px, const Color& color, float fallbackRadius, FillMethod fill,
                      float amount) {
    uint32_t begin = Keep(name);
    UICommand& c = commands_.emplace_back();
    c.kind = UICommand::Kind::Sprite;
    c.rect = px;
    c.color = color;
    c.radius = fallbackRadius;
    c.fill = fill;
    c.fillAmount = amount;
    c.textBegin = begin;
    c.textLength = static_cast<uint32_t>(name.size());
}

void DrawList::Run(std::string_view text, const Rect& px, float fontPx, const Color& color, TextAlign align, bool bold,
                   bool shadow, bool wrap) {
    uint32_t begin = Keep(text);
    UICommand& c = commands_.emplace_back();
    c.kind = UICommand::Kind::Text;
    c.rect = px;
    c.color = color;
    c.textBegin = begin;
    c.textLength = static_cast<uint32_t>(text.size());
    c.fontPx = fontPx;
    c.align = align;
    c.bold = bold;
    c.wrap = wrap;
    if (shadow) {
        const Color& s = theme_->textShadow;
        // Fading text fades its shadow with it: at the default shadow alpha of 0.5, text at 0.5
        // gets a shadow at 0.25.
        c.shadow = {s.r, s.g, s.b, s.a * color.a};
        // Whole pixels, at least one: with the default share, 30 px text gives 1.8 and so 2, while
        // 5 px text gives 0.3, which rounds to 0 and is raised to 1.
        c.shadowOffset = std::max(1.0f, std::round(fontPx * theme_->textShadowShare));
    } else {
        c.shadow = {0, 0, 0, 0};
    }
}

void DrawList::AddText(const Text& text, const Rect& r) {
    Run(text.text, r, text.fontSize * scale_, text.color, text.align, text.bold, text.shadow, true);
}

void DrawList::AddImage(const Image& image, const Rect& r) {
    const Theme& t = *theme_;
    const float s = scale_;
    Color c = image.color;
    // An image on a button's object is the button's graphic: it shows the button's state.
    if (const Button* b = image.GetGameObject().GetComponent<Button>()) {
        const Color& state = b->Interactable() ? b->normalColor : b->disabledColor;
        float press = b->Pressed() ? t.pressedShade : 1.0f;
        // The held shade darkens the colour but leaves alpha alone, so a pressed picture does not
        // turn more transparent.
        c = {c.r * state.r * press, c.g * state.g * press, c.b * state.b * press, c.a * state.a};
    }
    float radius = image.cornerRadius * s;
    if (image.sprite.empty()) {
        Shape(UICommand::Kind::RoundRect, r, c, radius, 0, 0, image.fillMethod, image.fillAmount);
    } else if (image.sprite == t.panelSprite) {
        Shape(UICommand::Kind::Panel, r, c, image.cornerRadius > 0 ? radius : t.panelCornerRadius * s, 0, t.panelGradient,
              image.fillMethod, image.fillAmount);
    } else if (image.sprite == t.softShadowSprite) {
        // The solid part is drawn inset to leave room for the blur. With a share of 0.2, a 100 by
        // 40 image has a soft edge of 8 and an inner rectangle of 84 by 24, whose radius is 12
        // unless the image sets one.
        float soft = std::min(r.width, r.height) * t.softShadowShare;
        Rect inner{r.x + soft, r.y + soft, r.width - 2 * soft, r.height - 2 * soft};
        Shape(UICommand::Kind::RoundRect, inner, Color{c.r, c.g, c.b, c.a * t.softShadowAlpha},
              image.cornerRadius > 0 ? radius : std::min(inner.width, inner.height) * 0.5f, soft, 0, image.fillMethod,
              image.fillAmount);
    } else {
        Sprite(image.sprite, r, c, radius, image.fillMethod, image.fillAmount);
    }
}

void DrawList::AddButton(const Button& button, const Rect& r, const UISystem* ui) {
    const Theme& t = *theme_;
    const float s = scale_;
    const GameObject& owner = button.GetGameObject();
    // With an Image on the same object, AddImage has the button's look in hand, tint and press
    // included, so the face and shadow are left out here.
    bool hasGraphic = owner.GetComponent<Image>() != nullptr;
    Color base = button.Interactable() ? button.normalColor : button.disabledColor;
    if (button.Pressed()) base = {base.r * t.pressedShade, base.g * t.pressedShade, base.b * t.pressedShade, base.a};
    float radius = std::min(r.height * 0.5f, t.buttonCornerRadius * s);
    if (!hasGraphic) {
        // The lift moves the face alone; the shadow stays where it is, so a held button sinks
        // towards it.
        float lift = button.Pressed() ? t.pressedLift * s : 0.0f;
        const Color& sh = t.buttonShadow;
        Shape(UICommand::Kind::RoundRect, {r.x, r.y + t.buttonShadowOffset * s, r.width, r.height},
              Color{sh.r, sh.g, sh.b, sh.a * base.a}, radius, t.buttonShadowSoftness * s, 0);
        Shape(UICommand::Kind::Panel, {r.x, r.y + lift, r.width, r.height}, base, radius, 0, t.buttonGradient);
    }
    if (ui && ui->FocusedButton() == &button) {
        // The ring is four thin bars. Its outer edge lies the gap's width outside the button and
        // the bars grow inwards: at scale 1 with the default gap of 3, a 100 by 40 button gets a
        // 106 by 46 outline.
        const float g = t.focusRingGap * s, w = t.focusRingWidth * s;
        Rect o{r.x - g, r.y - g, r.width + 2 * g, r.height + 2 * g};
        Shape(UICommand::Kind::RoundRect, {o.x, o.y, o.width, w}, t.focusRing, w * 0.5f);
        Shape(UICommand::Kind::RoundRect, {o.x, o.y + o.height - w, o.width, w}, t.focusRing, w * 0.5f);
        Shape(UICommand::Kind::RoundRect, {o.x, o.y, w, o.height}, t.focusRing, w * 0.5f);
        Shape(UICommand::Kind::RoundRect, {o.x + o.width - w, o.y, w, o.height}, t.focusRing, w * 0.5f);
    }
    // Only direct children are searched. A Text among them is a widget of its own and takes the
    // label's place.
    bool hasTextChild = false;
    for (const Transform* child : owner.GetTransform().Children())
        if (child->GetGameObject().GetComponent<Text>()) hasTextChild = true;
    if (!hasTextChild && !button.label.empty()) {
        // The base colour already holds the pressed shade, so the label can change while held: a
        // grey face of 0.7 takes the dark label at rest, but at the default shade it drops to 0.56
        // and takes the light one.
        bool light = Luminance(base) < t.labelDarkBelowLuminance || base.a < t.labelDarkBelowAlpha;
        Color tc = t.labelDark;
        if (light) {
            tc = t.labelLight;
            if (!button.Interactable()) tc.a = t.labelLightDisabledAlpha;
        }
        float px = std::min(r.height * t.labelHeightShare, t.labelMaxSize * s);
        float inset = t.labelInset * s;
        // The light flag is also passed as the shadow flag: light labels get a drop shadow and
        // dark ones do not.
        Run(button.label, {r.x + inset, r.y, r.width - 2 * inset, r.height}, px, tc, TextAlign::Center, true, light, true);
    }
}

void DrawList::AddScrollbar(const Scrollbar& bar, const Rect& r) {
    const Theme& t = *theme_;
    bool vertical = r.height > r.width;
    float radius = std::min(r.width, r.height) * 0.5f;
    Shape(UICommand::Kind::RoundRect, r, t.scrollTrack, radius);
    // The handle is at least a twentieth of the track. TrackOf in UISystem.cpp uses the same
    // limits and must agree with these, or presses would miss the handle as drawn.
    float handle = std::clamp(bar.handle, 0.05f, 1.0f);
    Rect h = r;
    if (vertical) {
        h.height = r.height * handle;
        // On a 200 px track with a handle of 0.25, the handle is 50 high; value 1 puts it at the
        // top and value 0 puts it 150 px down.
        h.y = r.y + (r.height - h.height) * (1.0f - Clamp01(bar.value));  // value 0 at the bottom
    } else {
        h.width = r.width * handle;
        h.x = r.x + (r.width - h.width) * Clamp01(bar.value);
    }
    Shape(UICommand::Kind::RoundRect, h, t.scrollHandle, radius, 0, t.scrollHandleGradient);
}

void DrawList::AddField(const InputField& field, const Rect& r, const UISystem* ui, double realTime,
                        TextMeasure& measure) {
    const Theme& t = *theme_;
    const float s = scale_;
    const float frame = t.fieldFrameWidth * s;
    float radius = std::min(r.height * 0.3f, t.fieldCornerRadius * s);
    // The outer corner is rounder by the frame's width, which keeps the frame equally thick around
    // the corners.
    Shape(UICommand::Kind::RoundRect, r, t.fieldFrame, radius + frame);
    Shape(UICommand::Kind::RoundRect, {r.x + frame, r.y + frame, r.width - 2 * frame, r.height - 2 * frame}, t.fieldFill,
          radius, 0, t.fieldFillGradient);
    bool empty = field.text.empty();
    Rect inner{r.x + t.fieldInset * s, r.y, r.width - 2 * t.fieldInset * s, r.height};
    float fontPx = std::min(r.height * 0.5f, t.fieldTextMaxSize * s);
    Run(empty ? field.placeholder : field.text, inner, fontPx, empty ? t.fieldPlaceholder : t.fieldText, TextAlign::Left,
        false, false, false);
    // The caret, blinking, while the field has the keyboard: just after the text, which starts
    // on a whole pixel.
    if (ui && ui->FocusedField() == &field && std::fmod(realTime, t.caretPeriod) < t.caretOn) {
        // An empty field shows its placeholder, so the caret stands at the start and not after
        // those words. The period is counted in real time: with the defaults it shows at 3.2 s and
        // is hidden at 3.7 s.
        float x = empty ? inner.x : std::round(inner.x) + measure.TextWidth(field.text, fontPx, false) + 1 * s;
        Shape(UICommand::Kind::RoundRect, {x, r.y + r.height * 0.22f, std::max(2.0f * s, 1.0f), r.height * 0.56f},
              t.fieldCaret, 0);
    }
}

void DrawList::AddBox(const UISystem::GuiBox& box, const Rect& r, TextMeasure& measure) {
    const Theme& t = *theme_;
    const float s = scale_;
    Shape(UICommand::Kind::RoundRect, r, t.guiBox, t.guiBoxCornerRadius * s);
    // One line, made smaller until it fits: a box is a fixed size in pixels, and a line broken
    // over two would spill out of it.
    Rect inner{r.x + 3 * s, r.y + 2 * s, r.width - 6 * s, r.height - 4 * s};
    float px = std::clamp(r.height * 0.7f, 10.0f, t.guiBoxTextMaxSize * s);
    while (px > 8.0f && measure.TextWidth(box.text, px, false) > inner.width) px -= 1.0f;
    // The shrinking ends once the size is 8 px or less, so a very long text may still be wider
    // than the inner rectangle here.
    Run(box.text, inner, px, t.guiBoxText, TextAlign::Center, false, false, false);
}

void DrawList::Build(World& world, int widthPx, int heightPx, TextMeasure& measure) {
    commands_.clear();
    chars_.clear();
    theme_ = &Theme::Current();
    // The canvas keeps 720 units of height (or 1280 of width when narrower than 16:9), the same
    // mapping as UISystem::SetScreenSize, computed here so that drawing never writes the world.
    const float s = std::min(static_cast<float>(widthPx) / Canvas::kReferenceWidth,
                             static_cast<float>(heightPx) / Canvas::kReferenceHeight);
    scale_ = s;
    // Both sizes must be above zero, since they are divided by the scale. A 1920 by 1080 frame has
    // scale 1.5 and a canvas of 1280 by 720; a square one of 1280 has scale 1 and a canvas of 1280
    // by 1280.
    Vector2 canvas{static_cast<float>(widthPx) / s, static_cast<float>(heightPx) / s};
    auto toPx = [s](const Rect& r) { return Rect{r.x * s, r.y * s, r.width * s, r.height * s}; };

    // Reuses the member vector, whose capacity outlasts the frame.
    std::vector<Widget*>& widgets = widgets_;
    widgets.clear();
    const UISystem* ui = world.FindModule<UISystem>();
    // A world without a UISystem still gets its widgets drawn: a temporary one collects them, and
    // the null pointer passed on leaves out the focus ring, the caret and the boxes.
    if (ui) ui->CollectWidgets(widgets);
    else UISystem(world).CollectWidgets(widgets);

    // The order of the widgets becomes the order of the commands, so later widgets cover earlier
    // ones. A widget of none of these types adds no command.
    for (const Widget* w : widgets) {
        Rect r = toPx(w->RectOn(canvas));
        if (auto* text = dynamic_cast<const Text*>(w)) AddText(*text, r);
        else if (auto* image = dynamic_cast<const Image*>(w)) AddImage(*image, r);
        else if (auto* button = dynamic_cast<const Button*>(w)) AddButton(*button, r, ui);
        else if (auto* bar = dynamic_cast<const Scrollbar*>(w)) AddScrollbar(*bar, r);
        else if (auto* field = dynamic_cast<const InputField*>(w)) AddField(*field, r, ui, world.RealTime(), measure);
    }
    if (ui)
        for (const UISystem::GuiBox& box : ui->GuiBoxes()) AddBox(box, toPx(box.rect), measure);
}

}  // namespace lw
