// The UI's draw list: each widget kind turns into its shapes, sprites and text runs, in drawing
// order and in pixels of the frame, in the look the theme gives. No renderer: a fixed-width
// measure stands in for the fonts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/UISystem.h"

namespace lw {
namespace {

using Kind = UICommand::Kind;

// Every character half as wide as the font is high.
struct HalfEmMeasure final : TextMeasure {
    float TextWidth(std::string_view text, float fontPx, bool) override { return static_cast<float>(text.size()) * fontPx * 0.5f; }
};

// A look unlike the defaults in every value the tests read, so that a value taken from anywhere
// but the theme shows.
Theme TestTheme() {
    Theme t;
    t.focusRing = {0.1f, 0.9f, 0.3f, 1};
    t.focusRingGap = 5;
    t.focusRingWidth = 2;
    t.buttonShadow = {0.2f, 0, 0, 0.5f};
    t.buttonShadowOffset = 4;
    t.buttonShadowSoftness = 3;
    t.buttonCornerRadius = 10;
    t.buttonGradient = 0.2f;
    t.pressedLift = 2;
    t.pressedShade = 0.5f;
    t.labelLight = {1, 1, 0.9f, 1};
    t.labelDark = {0.1f, 0.1f, 0.1f, 1};
    t.textShadow = {0, 0, 0.2f, 0.4f};
    t.textShadowShare = 0.1f;
    t.panelSprite = "card";
    t.panelCornerRadius = 12;
    t.panelGradient = 0.3f;
    t.panelRimLight = 0.15f;
    t.panelRimShade = 0.35f;
    t.softShadowSprite = "blot";
    t.softShadowShare = 0.25f;
    t.softShadowAlpha = 0.5f;
    t.scrollTrack = {0.3f, 0.3f, 0.3f, 0.5f};
    t.scrollHandle = {0.9f, 0.8f, 0.7f, 1};
    t.fieldFrame = {0.2f, 0.2f, 0.3f, 0.5f};
    t.fieldFill = {0.95f, 0.95f, 0.9f, 1};
    t.fieldFrameWidth = 3;
    t.fieldCornerRadius = 6;
    t.fieldInset = 10;
    t.fieldTextMaxSize = 20;
    t.fieldText = {0.1f, 0.2f, 0.3f, 1};
    t.fieldPlaceholder = {0.6f, 0.6f, 0.6f, 1};
    t.fieldCaret = {0.9f, 0.1f, 0.1f, 1};
    t.guiBox = {0.1f, 0.1f, 0.2f, 0.6f};
    t.guiBoxText = {1, 0.9f, 0.8f, 1};
    t.guiBoxTextMaxSize = 20;
    return t;
}

void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3) << what;
}

void ExpectColor(const Color& got, const Color& want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 1e-5) << what;
    EXPECT_NEAR(got.g, want.g, 1e-5) << what;
    EXPECT_NEAR(got.b, want.b, 1e-5) << what;
    EXPECT_NEAR(got.a, want.a, 1e-5) << what;
}

class DrawListTest : public ::testing::Test {
protected:
    // A 2560 x 1440 frame: two pixels a reference unit, so that a length taken in units where
    // pixels were meant (or the other way round) shows.
    static constexpr int kW = 2560, kH = 1440;
    World world{1};
    GameObject& canvas = world.CreateObject("Canvas");
    UISystem& ui = world.Module<UISystem>();
    HalfEmMeasure measure;
    DrawList list;
    Theme saved = Theme::Current();
    Theme theme = TestTheme();

    void SetUp() override {
        canvas.AddComponent<Canvas>();
        ui.SetScreenSize(kW, kH);
        Theme::Set(theme);
    }
    void TearDown() override { Theme::Set(saved); }

    template <typename T>
    T& Add(const char* name, Vector2 offset, Vector2 size, GameObject* parent = nullptr) {
        T& w = world.CreateObject(name, &(parent ? *parent : canvas).GetTransform()).AddComponent<T>();
        w.Place({0, 0}, offset, size, {0, 0});
        return w;
    }
    const std::vector<UICommand>& Build() {
        list.Build(world, kW, kH, measure);
        return list.Commands();
    }
    std::vector<Kind> Kinds() {
        std::vector<Kind> kinds;
        for (const UICommand& c : Build()) kinds.push_back(c.kind);
        return kinds;
    }
};

TEST_F(DrawListTest, APageListsItsWidgetsInDrawingOrderInPixels) {
    Image& back = Add<Image>("Back", {100, 50}, {400, 300});
    back.sprite = "card";
    back.color = {0.2f, 0.3f, 0.4f, 0.9f};
    Text& title = Add<Text>("Title", {20, 10}, {360, 40}, &back.GetGameObject());
    title.text = "GARAGE";
    title.fontSize = 30;
    title.bold = true;
    Image& coin = Add<Image>("Coin", {120, 200}, {32, 32});
    coin.sprite = "coin";
    Button& go = Add<Button>("Go", {600, 400}, {200, 60});
    go.label = "RIDE";
    go.normalColor = {0.1f, 0.6f, 0.2f, 1};
    ui.Box({10, 680, 140, 28}, "FPS: 60");

    const std::vector<UICommand>& c = Build();
    const std::vector<Kind> want = {Kind::Panel,     Kind::Text,  Kind::Sprite, Kind::RoundRect,
                                    Kind::Panel,     Kind::Text,  Kind::RoundRect, Kind::Text};
    ASSERT_EQ(c.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(c[i].kind, want[i]) << "command " << i;

    ExpectRect(c[0].rect, {200, 100, 800, 600}, "panel");
    EXPECT_FLOAT_EQ(c[0].radius, 24);  // the theme's 12 units, when the image sets none
    EXPECT_FLOAT_EQ(c[0].gradient, 0.3f);
    EXPECT_FLOAT_EQ(c[0].rimLight, 0.15f);
    EXPECT_FLOAT_EQ(c[0].rimShade, 0.35f);
    ExpectColor(c[0].color, back.color, "panel");

    ExpectRect(c[1].rect, {240, 120, 720, 80}, "title inside its panel");
    EXPECT_EQ(list.TextOf(c[1]), "GARAGE");
    EXPECT_FLOAT_EQ(c[1].fontPx, 60);
    EXPECT_TRUE(c[1].bold);
    EXPECT_TRUE(c[1].wrap);
    ExpectColor(c[1].shadow, {0, 0, 0.2f, 0.4f}, "text shadow");
    EXPECT_FLOAT_EQ(c[1].shadowOffset, 6);  // 0.1 of 60 pixels

    EXPECT_EQ(list.TextOf(c[2]), "coin");
    ExpectRect(c[2].rect, {240, 400, 64, 64}, "coin");

    // The button's shadow below its face, then its label.
    ExpectRect(c[3].rect, {1200, 808, 400, 120}, "button shadow");
    EXPECT_FLOAT_EQ(c[3].soft, 6);
    ExpectColor(c[3].color, {0.2f, 0, 0, 0.5f}, "button shadow");
    ExpectRect(c[4].rect, {1200, 800, 400, 120}, "button face");
    EXPECT_FLOAT_EQ(c[4].radius, 20);
    EXPECT_FLOAT_EQ(c[4].gradient, 0.2f);
    EXPECT_FLOAT_EQ(c[4].rimShade, 0.35f);  // a button's face is a panel too
    EXPECT_EQ(c[3].rimShade, 0);            // its shadow is not
    EXPECT_EQ(list.TextOf(c[5]), "RIDE");

    ExpectRect(c[6].rect, {20, 1360, 280, 56}, "box");
    EXPECT_EQ(list.TextOf(c[7]), "FPS: 60");
    ExpectColor(c[7].color, {1, 0.9f, 0.8f, 1}, "box text");

    // Built again, the same list: nothing is left over from the frame before.
    EXPECT_EQ(Build().size(), want.size());
}

TEST_F(DrawListTest, TheFocusRingIsTheThemesFrameJustOutsideTheFocusedButton) {
    Button& a = Add<Button>("A", {100, 100}, {200, 50});
    Add<Image>("Face", {0, 0}, {0, 0}, &a.GetGameObject());  // not its own graphic: on a child
    Button& b = Add<Button>("B", {400, 100}, {200, 50});
    b.GetGameObject().AddComponent<Image>().Place({0, 0}, {400, 100}, {200, 50}, {0, 0});
    const size_t unfocused = Build().size();

    ui.FocusButton(b);
    auto ring = [&](const Color& colour) {
        std::vector<UICommand> sides;
        for (const UICommand& cmd : Build())
            if (cmd.color.r == colour.r && cmd.color.g == colour.g && cmd.color.b == colour.b) sides.push_back(cmd);
        return sides;
    };
    EXPECT_EQ(Build().size(), unfocused + 4);
    // Outside the button's 800 x 200 pixels by the gap (10 px), 4 px wide.
    std::vector<UICommand> sides = ring(theme.focusRing);
    ASSERT_EQ(sides.size(), 4u);
    const Rect want[] = {{790, 190, 420, 4}, {790, 306, 420, 4}, {790, 190, 4, 120}, {1206, 190, 4, 120}};
    for (size_t i = 0; i < 4; ++i) {
        ExpectRect(sides[i].rect, want[i], "ring side " + std::to_string(i));
        EXPECT_FLOAT_EQ(sides[i].radius, 2);
    }

    theme.focusRingWidth = 6;
    theme.focusRing = {0, 0, 1, 1};
    Theme::Set(theme);
    sides = ring(theme.focusRing);
    ASSERT_EQ(sides.size(), 4u) << "a new theme's ring";
    EXPECT_FLOAT_EQ(sides[0].rect.height, 12);
    EXPECT_FLOAT_EQ(sides[0].rect.x, 790);
}

TEST_F(DrawListTest, EachWidgetKindTurnsIntoItsCommands) {
    struct Case {
        const char* what;
        std::string sprite;
        float cornerRadius;
        Kind kind;
        Rect rect;  // pixels
        float radius, soft, alpha;
    };
    // A 100 x 40 unit image at (10, 20): 200 x 80 pixels at (20, 40).
    const Case cases[] = {
        {"plain fill", "", 5, Kind::RoundRect, {20, 40, 200, 80}, 10, 0, 0.8f},
        {"picture", "wheel", 5, Kind::Sprite, {20, 40, 200, 80}, 10, 0, 0.8f},
        {"panel, its own corner", "card", 5, Kind::Panel, {20, 40, 200, 80}, 10, 0, 0.8f},
        {"panel, the theme's corner", "card", 0, Kind::Panel, {20, 40, 200, 80}, 24, 0, 0.8f},
        // A quarter of the shorter side blurred, inset by as much; half as dark.
        {"soft shadow", "blot", 0, Kind::RoundRect, {40, 60, 160, 40}, 20, 20, 0.4f},
    };
    Image& image = Add<Image>("Image", {10, 20}, {100, 40});
    image.color = {0.5f, 0.5f, 0.5f, 0.8f};
    for (const Case& k : cases) {
        image.sprite = k.sprite;
        image.cornerRadius = k.cornerRadius;
        const std::vector<UICommand>& c = Build();
        ASSERT_EQ(c.size(), 1u) << k.what;
        EXPECT_EQ(c[0].kind, k.kind) << k.what;
        ExpectRect(c[0].rect, k.rect, k.what);
        EXPECT_FLOAT_EQ(c[0].radius, k.radius) << k.what;
        EXPECT_FLOAT_EQ(c[0].soft, k.soft) << k.what;
        EXPECT_FLOAT_EQ(c[0].color.a, k.alpha) << k.what;
        if (k.kind == Kind::Sprite) {
            EXPECT_EQ(list.TextOf(c[0]), "wheel");
        }
    }
}

TEST_F(DrawListTest, AButtonsStateShowsOnItsFaceItsImageAndItsLabel) {
    Button& b = Add<Button>("B", {100, 100}, {200, 50});
    b.normalColor = {0.9f, 0.9f, 0.9f, 1};  // light: a dark label, no shadow
    b.label = "OK";
    auto face = [&] { return Build()[1]; };
    auto label = [&] { return Build()[2]; };
    ExpectColor(face().color, {0.9f, 0.9f, 0.9f, 1}, "face");
    ExpectColor(label().color, theme.labelDark, "dark label on a light face");
    EXPECT_EQ(label().shadow.a, 0);

    b.Press();  // held: shaded by the theme and lifted by its lift
    ExpectColor(face().color, {0.45f, 0.45f, 0.45f, 1}, "held face");
    EXPECT_FLOAT_EQ(face().rect.y, 204);
    ExpectColor(label().color, theme.labelLight, "light label on the darker face");
    EXPECT_GT(label().shadow.a, 0);
    b.Release();

    b.SetInteractable(false);
    ExpectColor(face().color, b.disabledColor, "disabled face");
    EXPECT_FLOAT_EQ(label().color.a, theme.labelLightDisabledAlpha);
    b.SetInteractable(true);

    // With an image on its object, the image is its face: tinted by the state, no drawn face.
    Image& img = b.GetGameObject().AddComponent<Image>();
    img.Place({0, 0}, {100, 100}, {200, 50}, {0, 0});
    img.color = {1, 0.5f, 1, 1};
    b.normalColor = {0.5f, 1, 1, 0.5f};
    b.Press();
    std::vector<Kind> kinds = Kinds();
    ASSERT_EQ(kinds.size(), 2u);  // the label and the image
    const UICommand& image = list.Commands()[kinds[0] == Kind::RoundRect ? 0 : 1];
    EXPECT_EQ(image.kind, Kind::RoundRect);
    ExpectColor(image.color, {0.25f, 0.25f, 0.5f, 0.5f}, "image of a held button");
}

TEST_F(DrawListTest, AScrollbarAndAFieldDrawInTheThemesColours) {
    Scrollbar& bar = Add<Scrollbar>("Bar", {0, 0}, {20, 200});
    bar.handle = 0.25f;
    bar.value = 1;  // a vertical bar's handle at the top
    const std::vector<UICommand>& c = Build();
    ASSERT_EQ(c.size(), 2u);
    ExpectColor(c[0].color, theme.scrollTrack, "track");
    ExpectColor(c[1].color, theme.scrollHandle, "handle");
    ExpectRect(c[1].rect, {0, 0, 40, 100}, "handle at the top");
    bar.value = 0;
    ExpectRect(Build()[1].rect, {0, 300, 40, 100}, "handle at the bottom");
    bar.GetGameObject().SetActive(false);

    InputField& field = Add<InputField>("Name", {100, 100}, {300, 60});
    field.placeholder = "Your name";
    std::vector<Kind> kinds = Kinds();
    ASSERT_EQ(kinds.size(), 3u);
    const std::vector<UICommand>& f = list.Commands();
    ExpectColor(f[0].color, theme.fieldFrame, "frame");
    ExpectRect(f[1].rect, {206, 206, 588, 108}, "fill inside the frame");
    EXPECT_EQ(list.TextOf(f[2]), "Your name");
    ExpectColor(f[2].color, theme.fieldPlaceholder, "placeholder");
    ExpectRect(f[2].rect, {220, 200, 560, 120}, "text inset");
    EXPECT_FLOAT_EQ(f[2].fontPx, 40);  // the theme's 20 units, under half the height
    EXPECT_FALSE(f[2].wrap);

    // Typed into, with the keyboard: the text, and the caret just after it.
    ui.FocusField(field);
    ui.TypeText("Abcd");
    ASSERT_LT(std::fmod(world.RealTime(), theme.caretPeriod), theme.caretOn);  // the caret's on phase
    const std::vector<UICommand>& t = Build();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(list.TextOf(t[2]), "Abcd");
    ExpectColor(t[2].color, theme.fieldText, "text");
    ExpectColor(t[3].color, theme.fieldCaret, "caret");
    EXPECT_FLOAT_EQ(t[3].rect.x, 220 + 4 * 20 + 2);  // four characters of 20 px, then a unit
}

TEST_F(DrawListTest, ABoxsLineShrinksUntilItFits) {
    ui.Box({10, 10, 100, 28}, "short");
    ui.Box({10, 50, 100, 28}, "a much longer line");
    const std::vector<UICommand>& c = Build();
    ASSERT_EQ(c.size(), 4u);
    ExpectColor(c[0].color, theme.guiBox, "box");
    // 28 units high is 56 px: the theme's 20 units (40 px) cap the text's size.
    EXPECT_FLOAT_EQ(c[1].fontPx, 39.2f);  // 0.7 of the height, under the cap
    // 188 px wide inside: 18 characters fit at 20.2 px (a pixel at a time down from 39.2).
    EXPECT_NEAR(c[3].fontPx, 20.2f, 1e-4);
    EXPECT_LE(measure.TextWidth(list.TextOf(c[3]), c[3].fontPx, false), c[3].rect.width);
    EXPECT_GT(measure.TextWidth(list.TextOf(c[3]), c[3].fontPx + 1, false), c[3].rect.width);
}

}  // namespace
}  // namespace lw
