// Widgets: layout on the reference canvas, pointer presses reaching button handlers, dragging
// scrollbars and typing into input fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST_F(WidgetTest, TheTransformMovesAndScalesAWidgetWithWhatItHolds) {
    Button& panel = AddButton("Panel", {0.5f, 0.5f}, {0, 0}, {400, 200});
    GameObject& holder = world.CreateObject("Holder", &panel.GetTransform());  // no widget of its own
    Button& inside = world.CreateObject("Inside", &holder.GetTransform()).AddComponent<Button>();
    inside.Place({1, 0}, {-20, 20}, {40, 40});
    const Vector2 canvas = ui.CanvasSize();
    struct Case {
        Vector3 panelPosition, panelScale, holderPosition;
        Rect panelRect, insideRect;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {440, 260, 400, 200}, {800, 260, 40, 40}},
        // Local y is up; the canvas's y runs down.
        {{0, 1000, 0}, {1, 1, 1}, {0, 0, 0}, {440, -740, 400, 200}, {800, -740, 40, 40}},
        {{0, 0, 0}, {1, 1, 1}, {10, -5, 0}, {440, 260, 400, 200}, {810, 265, 40, 40}},
        // Scaled about its pivot, and what it holds with it.
        {{0, 0, 0}, {0.5f, 0.5f, 1}, {0, 0, 0}, {540, 310, 200, 100}, {720, 310, 20, 20}},
        {{0, 0, 0}, {0, 0, 1}, {0, 0, 0}, {640, 360, 0, 0}, {640, 360, 0, 0}},
    };
    for (const Case& c : cases) {
        panel.GetTransform().SetLocalPosition(c.panelPosition);
        panel.GetTransform().SetLocalScale(c.panelScale);
        holder.GetTransform().SetLocalPosition(c.holderPosition);
        for (auto [w, want] : {std::pair<Widget*, Rect>{&panel, c.panelRect}, {&inside, c.insideRect}}) {
            Rect r = w->RectOn(canvas);
            EXPECT_NEAR(r.x, want.x, 1e-3) << w->GetGameObject().Name() << " scale " << c.panelScale.x;
            EXPECT_NEAR(r.y, want.y, 1e-3) << w->GetGameObject().Name() << " y " << c.panelPosition.y;
            EXPECT_NEAR(r.width, want.width, 1e-3) << w->GetGameObject().Name();
            EXPECT_NEAR(r.height, want.height, 1e-3) << w->GetGameObject().Name();
        }
    }
    // Scaled to nothing, it takes no press even at its very centre.
    EXPECT_EQ(ui.ButtonAt({640, 360}), nullptr);
}

TEST_F(WidgetTest, AHandlerMayRemoveItsOwnButton) {
    for (int kind = 0; kind < 3; ++kind) {  // click, press, release
        Button& b = AddButton("Closer", {0.5f, 0.5f}, {}, {100, 50});
        int later = 0;
        auto remove = [&b] { Destroy(b.GetGameObject()); };
        auto after = [&later] { ++later; };
        if (kind == 0) b.AddClick(remove), b.AddClick(after);
        if (kind == 1) b.AddPress(remove), b.AddPress(after);
        if (kind == 2) b.AddRelease(remove), b.AddRelease(after);
        Ref<Button> ref = &b;
        ui.PointerDown(0, 640, 360);  // outside a frame: the removal takes effect at once
        ui.PointerUp(0, 640, 360);
        EXPECT_FALSE(ref) << kind;
        EXPECT_EQ(later, 0) << "a handler of a removed button ran, kind " << kind;
    }
}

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

    // A label on the button presses the button; a text of its own blocks what lies below.
    corner.SetInteractable(true);
    GameObject& label = world.CreateObject("Label", &corner.GetGameObject().GetTransform());
    label.AddComponent<Text>().Place({0.5f, 0.5f}, {0, 0}, {100, 40});
    ui.PointerDown(0, 1710, 930);  // on the label, left of the small button
    ui.PointerUp(0, 1710, 930);
    EXPECT_EQ((std::array{pressed, released, clicked}), (std::array{3, 3, 2}));
    GameObject& note = world.CreateObject("Note", &canvas.GetTransform());
    note.AddComponent<Text>().Place({1, 1}, {-100, -100}, {120, 120});
    ui.PointerDown(0, 1770 + 75, 930 + 75);
    ui.PointerUp(0, 1770 + 75, 930 + 75);
    EXPECT_EQ(pressed, 3);
    note.SetActive(false);

    // A hidden page's buttons take no presses.
    canvas.SetActive(false);
    ui.PointerDown(0, 1770 + 75, 930 + 75);
    EXPECT_EQ(pressed, 3);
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

// A horizontal track 400 x 20 at x in [440, 840] (reference units, screen at 1:1) with a handle
// of a quarter (100 units), and a vertical one 20 x 400 at y in [160, 560].
TEST_F(WidgetTest, ADraggedScrollbarFollowsThePointerFromWhereItWasGrabbed) {
    ui.SetScreenSize(1280, 720);
    GameObject& o = world.CreateObject("Bar", &canvas.GetTransform());
    Scrollbar& bar = o.AddComponent<Scrollbar>();
    bar.Place({0.5f, 0.5f}, {0, 0}, {400, 20});
    bar.handle = 0.25f;
    std::vector<float> seen;
    bar.onValueChanged = [&](float v) { seen.push_back(v); };

    // Grabbed 10 units into the handle (which spans 440..540 at 0): the grab point stays under
    // the pointer, and the value stops at the ends.
    ui.PointerDown(0, 450, 360);
    EXPECT_TRUE(seen.empty());
    ui.PointerMove(0, 600, 360);  // handle at 590: 150 of 300 units of travel
    EXPECT_FLOAT_EQ(bar.value, 0.5f);
    ui.PointerMove(0, 5000, 360);
    EXPECT_FLOAT_EQ(bar.value, 1.0f);
    ui.PointerUp(0, 5000, 360);
    ui.PointerMove(0, 450, 360);  // released: moves do nothing
    EXPECT_FLOAT_EQ(bar.value, 1.0f);
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f}));

    // Pressed on the track away from the handle: the handle's middle jumps there.
    ui.PointerDown(0, 540, 360);  // 100 units in: handle from 50, a sixth of the travel
    EXPECT_NEAR(bar.value, 50.0f / 300.0f, 1e-5f);
    ui.PointerUp(0, 540, 360);

    // Vertical: 0 at the bottom. A handle that fills the track has nothing to scroll.
    bar.Place({0.5f, 0.5f}, {0, 0}, {20, 400});
    bar.SetValue(0);
    ui.PointerDown(0, 640, 510);  // on the handle (460..560), grabbed 50 units down
    ui.PointerMove(0, 640, 210);  // handle top at 160: the top of the track
    EXPECT_FLOAT_EQ(bar.value, 1.0f);
    ui.PointerUp(0, 640, 210);
    bar.handle = 1.0f;
    ui.PointerDown(0, 640, 500);
    ui.PointerMove(0, 640, 300);
    EXPECT_FLOAT_EQ(bar.value, 1.0f);
}

TEST_F(WidgetTest, AnInputFieldTakesTypingFromAPressUntilTheEditEnds) {
    ui.SetScreenSize(1280, 720);
    GameObject& o = world.CreateObject("Name", &canvas.GetTransform());
    InputField& field = o.AddComponent<InputField>();
    field.Place({0.5f, 0.5f}, {0, -100}, {400, 60});  // y in [230, 290]
    field.characterLimit = 6;
    Button& ok = AddButton("Ok", {0.5f, 0.5f}, {0, 100}, {200, 80});  // y in [420, 500]
    int clicks = 0;
    ok.AddClick([&] { ++clicks; });
    std::vector<std::string> ended;
    field.onEndEdit = [&](const std::string& t) { ended.push_back(t); };

    ui.TypeText("lost");  // nothing has the focus
    EXPECT_EQ(field.text, "");
    ui.PointerDown(0, 640, 260);
    ui.PointerUp(0, 640, 260);
    EXPECT_EQ(ui.FocusedField(), &field);
    ui.TypeText("J\xc3\xb6r\tg");  // Jör, a tab, g: control characters are not typed
    EXPECT_EQ(field.text, "J\xc3\xb6rg");
    ui.TypeText("ensen");           // the limit keeps six characters
    EXPECT_EQ(field.text, "J\xc3\xb6rgen");
    for (int i = 0; i < 4; ++i) ui.Backspace();  // n, e, g, r: a character at a time
    EXPECT_EQ(field.text, "J\xc3\xb6");
    ui.Backspace();
    EXPECT_EQ(field.text, "J");

    // A press on the button ends the edit first, then presses it.
    ui.PointerDown(0, 640, 460);
    ui.PointerUp(0, 640, 460);
    EXPECT_EQ(ended, std::vector<std::string>{"J"});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ui.FocusedField(), nullptr);
    ui.TypeText("x");
    EXPECT_EQ(field.text, "J");

    // A field switched off loses the focus, and ends no edit by it.
    ui.PointerDown(0, 640, 260);
    o.SetActive(false);
    EXPECT_EQ(ui.FocusedField(), nullptr);
    o.SetActive(true);
    ui.TypeText("x");
    EXPECT_EQ(field.text, "J");
    EXPECT_EQ(ended.size(), 1u);
}

TEST(Canvas, CanvasesDrawBySortOrderThenCreationAndEachDepthFirst) {
    World world{1};
    const int orders[] = {2, 0, 1, 0, -1, 0};
    std::vector<std::pair<int, std::vector<const Widget*>>> made;
    for (int i = 0; i < 6; ++i) {
        GameObject& c = world.CreateObject("Canvas" + std::to_string(i));
        c.AddComponent<Canvas>().sortOrder = orders[i];
        const Widget* top = &world.CreateObject("Top", &c.GetTransform()).AddComponent<Image>();
        GameObject& inner = world.CreateObject("Inner", &c.GetTransform());
        const Widget* child = &world.CreateObject("Child", &inner.GetTransform()).AddComponent<Text>();
        const Widget* last = &world.CreateObject("Last", &c.GetTransform()).AddComponent<Image>();
        made.push_back({orders[i], {top, child, last}});
    }
    std::vector<const Widget*> want;
    for (int order : {-1, 0, 1, 2})
        for (const auto& [o, widgets] : made)
            if (o == order) want.insert(want.end(), widgets.begin(), widgets.end());
    std::vector<Widget*> got;
    world.Module<UISystem>().CollectWidgets(got);
    EXPECT_EQ(std::vector<const Widget*>(got.begin(), got.end()), want);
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
