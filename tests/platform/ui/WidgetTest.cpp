// Widgets: layout on the reference canvas, and pointer presses reaching button handlers.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ui/UISystem.h"

namespace lw {
namespace {

class WidgetTest : public ::testing::Test {
protected:
    World world{1};
    GameObject& canvas = world.CreateObject("Canvas");
    UISystem& ui = world.Module<UISystem>();

    Button& AddButton(const char* name, Vector2 anchor, Vector2 offset, Vector2 size) {
        GameObject& o = world.CreateObject(name, &canvas.GetTransform());
        Button& b = o.AddComponent<Button>();
        b.Place(anchor, offset, size);
        return b;
    }
    void SetUp() override { canvas.AddComponent<Canvas>(); }
};

TEST_F(WidgetTest, PressesAtScreenPositionsReachTheTopmostInteractableButton) {
    ui.SetScreenSize(1920, 1080);  // 1.5 pixels per reference unit
    Button& corner = AddButton("Corner", {1, 1}, {-100, -100}, {120, 120});  // bottom right
    Button& over = AddButton("Over", {1, 1}, {-100, -100}, {60, 60});        // drawn above it
    int pressed = 0, released = 0, clicked = 0, overPressed = 0;
    corner.AddPress([&] { ++pressed; });
    corner.AddRelease([&] { ++released; });
    corner.AddClick([&] { ++clicked; });
    over.AddPress([&] { ++overPressed; });

    // The corner button's centre is at (1180, 620) reference units: (1770, 930) pixels.
    ui.PointerDown(0, 1770 + 75, 930 + 75);  // inside the corner button, outside the small one
    EXPECT_TRUE(corner.Pressed());
    ui.PointerUp(0, 1770 + 75, 930 + 75);
    EXPECT_EQ((std::array{pressed, released, clicked}), (std::array{1, 1, 1}));

    ui.PointerDown(1, 1770, 930);  // the small button sits on top
    ui.PointerUp(1, 0, 0);
    EXPECT_EQ(overPressed, 1);
    EXPECT_EQ(pressed, 1);

    // Released elsewhere: released, not clicked. Not interactable: nothing at all.
    ui.PointerDown(0, 1770 + 75, 930 + 75);
    ui.PointerUp(0, 10, 10);
    EXPECT_EQ((std::array{pressed, released, clicked}), (std::array{2, 2, 1}));
    corner.SetInteractable(false);
    ui.PointerDown(0, 1770 + 75, 930 + 75);
    ui.PointerUp(0, 1770 + 75, 930 + 75);
    EXPECT_EQ((std::array{pressed, released, clicked}), (std::array{2, 2, 1}));

    // A hidden page's buttons take no presses.
    corner.SetInteractable(true);
    canvas.SetActive(false);
    ui.PointerDown(0, 1770 + 75, 930 + 75);
    EXPECT_EQ(pressed, 2);
}

TEST_F(WidgetTest, AWiderWindowKeepsEdgeAnchoredWidgetsAtTheEdge) {
    Button& right = AddButton("Right", {1, 0.5f}, {-50, 0}, {100, 100});
    ui.SetScreenSize(2560, 1080);  // 21:9
    Rect r = right.RectOn(ui.CanvasSize());
    EXPECT_NEAR(ui.CanvasSize().y, 720.0f, 1e-3f);
    EXPECT_NEAR(r.x + r.width, ui.CanvasSize().x, 1e-3f);
    EXPECT_EQ(FindWidget<Button>(world, "Right"), &right);
    EXPECT_EQ(FindWidget<Button>(world, "Missing"), nullptr);
}

TEST(InputField, TheCharacterLimitCountsCharactersNotBytes) {
    World world{1};
    InputField& field = world.CreateObject("Name").AddComponent<InputField>();
    field.characterLimit = 4;
    field.SetText("J\xc3\xb6rgen");  // Jörgen
    EXPECT_EQ(field.text, "J\xc3\xb6rg");
    field.SetText("ab\xe2\x82");  // a cut-off sequence at the end is dropped
    EXPECT_EQ(field.text, "ab");
}

}  // namespace
}  // namespace lw
