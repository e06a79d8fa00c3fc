// The tape of every input: what it takes down, what it leaves to the game, and how a replay shuts
// out everything but itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputTape.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widget.h"

namespace lw {
namespace {

using Kind = TapeEvent::Kind;

// A canvas with two buttons of one name, the first in the middle of the screen, and a text field.
struct Screen {
    explicit Screen(World& world) {
        GameObject& root = world.CreateObject("Canvas");
        root.AddComponent<Canvas>();
        for (int i = 0; i < 2; ++i) {
            GameObject& o = world.CreateObject("Go", &root.GetTransform());
            Button& b = o.AddComponent<Button>();
            b.Place({0.5f, 0.5f}, {0, i * 200.0f}, {100, 40});
            b.AddPress([this, i] { ++presses[i]; });
            b.AddClick([this, i] { ++clicks[i]; });
            buttons[i] = &b;
        }
        GameObject& f = world.CreateObject("Name", &root.GetTransform());
        field = &f.AddComponent<InputField>();
        field->Place({0.5f, 0}, {0, 60}, {300, 40});
    }
    Button* buttons[2] = {};
    InputField* field = nullptr;
    int presses[2] = {0, 0};
    int clicks[2] = {0, 0};
};

// A component that presses the first button in its own frame, as a page's keyboard shortcut does.
struct Shortcut : Behaviour {
    Button* button = nullptr;
    void Update() override {
        if (button) button->Click();
    }
};

std::vector<Kind> Kinds(const std::vector<TapeEvent>& events) {
    std::vector<Kind> out;
    for (const TapeEvent& e : events)
        if (e.kind != Kind::FrameTime && e.kind != Kind::Tick) out.push_back(e.kind);
    return out;
}

TEST(InputTape, RecordsEachInputOnceWhereItEntersAndNotTheGamesOwnCalls) {
    World world(3);
    Screen screen(world);
    std::vector<TapeEvent> got;
    world.Module<InputTape>().Record([&](const TapeEvent& e) { got.push_back(e); });
    UISystem& ui = world.Module<UISystem>();
    InputSystem& input = world.Module<InputSystem>();

    // A finger on the button: the pointer is the input, the press and click it causes are not.
    ui.PointerDown(0, 640, 360);
    ui.PointerUp(0, 640, 360);
    EXPECT_EQ(screen.presses[0], 1);
    EXPECT_EQ(screen.clicks[0], 1);
    // A script's press of the second button of that name, which says which one it was.
    screen.buttons[1]->Press();
    // The same key and axis twice: only the change is input.
    input.SetKey(Key::Q, true);
    input.SetKey(Key::Q, true);
    input.SetAxis("Horizontal", 0.5f);
    input.SetAxis("Horizontal", 0.5f);
    input.SetAcceleration({0.25f, 0, -1});
    ui.FocusField(*screen.field);
    ui.TypeText("R\xc3\xbc");
    ui.Backspace();
    ui.EndEditing();
    const std::vector<Kind> before = Kinds(got);
    EXPECT_EQ(before, (std::vector<Kind>{Kind::PointerDown, Kind::PointerUp, Kind::Press, Kind::Key, Kind::Axis,
                                         Kind::Tilt, Kind::FocusField, Kind::Text, Kind::Backspace, Kind::EndEdit}));
    EXPECT_EQ(got[2].s, "Go");
    EXPECT_EQ(got[2].i, 1);
    for (const TapeEvent& e : got) EXPECT_EQ(e.frame, 0u);

    // A click made by the game inside its frame happens again by itself in a replay.
    world.CreateObject("Keys").AddComponent<Shortcut>().button = screen.buttons[0];
    got.clear();
    world.Frame(1.0 / 60.0);
    world.Frame(1.0 / 60.0);
    EXPECT_EQ(screen.clicks[0], 3);
    EXPECT_TRUE(Kinds(got).empty());
    ASSERT_EQ(got.size(), 1u);  // the frames' length, once while it stays the same
    EXPECT_EQ(got[0].kind, Kind::FrameTime);
    EXPECT_EQ(got[0].a, 1.0 / 60.0);

    input.SetKey(Key::Q, false);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().kind, Kind::Key);
    EXPECT_EQ(got.back().frame, 2u);  // came after two frames
}

TEST(InputTape, AReplayPlaysItsInputBeforeItsFramesAndShutsOutEveryOther) {
    // Recorded: a frame of 0.05 s, then the second button pressed and the Q key held.
    std::vector<TapeEvent> events(4);
    events[0].kind = Kind::FrameTime;
    events[0].a = 0.05;
    events[1].frame = 1;
    events[1].kind = Kind::Press;
    events[1].s = "Go";
    events[1].i = 1;
    events[2].frame = 1;
    events[2].kind = Kind::Key;
    events[2].i = static_cast<int>(Key::Q);
    events[2].on = true;
    events[3].frame = 2;
    events[3].kind = Kind::Release;
    events[3].s = "Go";
    events[3].i = 1;

    World world(3);
    Screen screen(world);
    InputTape& tape = world.Module<InputTape>();
    tape.Replay(events, 2);
    InputSystem& input = world.Module<InputSystem>();
    input.SetKey(Key::E, true);  // the window, a script: not the recording
    world.Module<UISystem>().PointerDown(0, 640, 360);
    EXPECT_FALSE(input.GetKey(Key::E));
    EXPECT_EQ(screen.presses[0], 0);

    world.Frame(1.0);  // runs as long as recorded
    EXPECT_DOUBLE_EQ(world.RealTime(), 0.05);
    EXPECT_EQ(screen.presses[1], 0);
    EXPECT_FALSE(tape.ReplayDone());
    world.Frame(1.0);
    EXPECT_EQ(screen.presses[1], 1);
    EXPECT_TRUE(input.GetKey(Key::Q));
    EXPECT_TRUE(tape.ReplayDone());
    EXPECT_TRUE(screen.buttons[1]->Pressed());
    tape.ApplyDue();  // the input after the last frame
    EXPECT_FALSE(screen.buttons[1]->Pressed());
    EXPECT_EQ(tape.Divergence(), "");
}

TEST(InputTape, AReplayThatFindsNoButtonToPressSaysSoAndStops) {
    World world(3);
    Screen screen(world);
    TapeEvent press;
    press.kind = Kind::Press;
    press.s = "Go";
    press.i = 2;  // there are two
    TapeEvent later = press;
    later.frame = 1;
    later.i = 0;
    InputTape& tape = world.Module<InputTape>();
    tape.Replay({press, later}, 5);
    world.Frame(1.0 / 60.0);
    EXPECT_TRUE(tape.ReplayDone());
    EXPECT_NE(tape.Divergence().find("\"Go\" (#2)"), std::string::npos) << tape.Divergence();
    world.Frame(1.0 / 60.0);
    EXPECT_EQ(screen.presses[0], 0);  // nothing after the point it went astray
}

TEST(InputTape, KeyAndKindNamesGoBothWays) {
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
        int back = -1;
        ASSERT_TRUE(TapeKeyFromName(TapeKeyName(k), back)) << k;
        EXPECT_EQ(back, k);
    }
    int key = 0;
    EXPECT_FALSE(TapeKeyFromName("Hyper", key));
    for (int k = 0; k <= static_cast<int>(Kind::Drive); ++k) {
        Kind back{};
        ASSERT_TRUE(TapeKindFromName(TapeKindName(static_cast<Kind>(k)), back)) << k;
        EXPECT_EQ(static_cast<int>(back), k);
    }
}

}  // namespace
}  // namespace lw
