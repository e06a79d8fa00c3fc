// The frame-rate overlay: windows of real time, the box it draws, and its switch.
#include <gtest/gtest.h>

#include <cmath>

#include "PromptPages.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widget.h"
#include "prompts/Fpscount.h"
#include "state/Vocabulary.h"
#include "support/GameFixture.h"

namespace lw {
namespace {

class FpscountTest : public test::GameFixture {
protected:
    void Build(bool shown = true) {
        Prefs::SetInt(Storedkeys::ShowFps, shown ? 1 : 0);
        GameObject& canvas = world->CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        content::BuildFpsOverlay(*world, canvas);
        fps = FindWidgetComponent();
    }
    Fpscount* FindWidgetComponent() const {
        for (const auto& o : world->Objects())
            if (auto* f = o->GetComponent<Fpscount>()) return f;
        return nullptr;
    }
    void Frames(int n, double seconds) { world->RunFrames(n, seconds); }
    void PressF3() {
        InputSystem& in = world->Module<InputSystem>();
        in.SetKey(Key::F3, true);
        world->Frame(1.0 / 60);
        in.SetKey(Key::F3, false);
    }
    Fpscount* fps = nullptr;
};

TEST_F(FpscountTest, ReadsTheMeanOfThePerFrameRatesOverEachWindow) {
    Build();
    ASSERT_NE(fps, nullptr);
    world->Frame(1.0 / 60);  // its start
    EXPECT_EQ(fps->BoxText(), "15.00 | QSetting: Full 100%");
    Frames(59, 1.0 / 60);
    EXPECT_EQ(fps->BoxText(), "15.00 | QSetting: Full 100%");  // the first window is not over
    Frames(1, 1.0 / 60);
    EXPECT_EQ(fps->BoxText(), "60.00 | QSetting: Full 100%");

    // One long frame among short ones: the mean of the rates, not frames over time. Nine
    // frames of 0.05 s (20/s) and one of 0.55 s (1.8/s) read (9 x 20 + 1/0.55) / 10.
    Frames(9, 0.05);
    Frames(1, 0.55);
    EXPECT_NEAR(fps->GetFPS(), (9 * 20.0 + 1 / 0.55) / 10, 1e-3);
}

TEST_F(FpscountTest, HasAReadingOnlyAfterThreeWindows) {
    Build();
    world->Frame(1.0 / 60);
    for (int window = 1; window <= 4; ++window) {
        Frames(60, 1.0 / 60);
        EXPECT_EQ(fps->HasFPS(), window >= 3) << "after window " << window;
    }
}

TEST_F(FpscountTest, StaysTrueOnFramesOfNoTimeAndAfterDaysOfUptime) {
    Build();
    world->Frame(1.0 / 60);
    Frames(10, 0.0);  // frames the clock did not see pass
    Frames(60, 1.0 / 60);
    EXPECT_TRUE(std::isfinite(fps->GetFPS()));
    EXPECT_NEAR(fps->GetFPS(), 60.0f, 1e-2);

    world->Frame(4.0 * 86400);  // four days up: a float clock no longer tells 1/60 s apart
    Frames(240, 1.0 / 60);
    EXPECT_NEAR(fps->GetFPS(), 60.0f, 1e-2);
}

TEST_F(FpscountTest, TheBoxSitsAtItsScreenPixelsAndNamesTheQualityLevel) {
    Build();
    UISystem& ui = world->Module<UISystem>();
    ui.SetScreenSize(2560, 1440);  // two pixels a canvas unit
    world->Module<DeviceSystem>().ReportSceneScale(0.85f);
    world->Frame(1.0 / 60);
    ASSERT_EQ(ui.GuiBoxes().size(), 1u);
    const Rect& r = ui.GuiBoxes()[0].rect;
    EXPECT_FLOAT_EQ(r.x, 45);
    EXPECT_FLOAT_EQ(r.y, 10);
    EXPECT_FLOAT_EQ(r.width, 100);
    EXPECT_FLOAT_EQ(r.height, 20);
    EXPECT_EQ(ui.GuiBoxes()[0].text, "15.00 | QSetting: High 85%");
}

TEST_F(FpscountTest, F3SwitchesItAndTheChoiceIsKept) {
    Build(false);
    world->Frame(1.0 / 60);
    EXPECT_TRUE(world->Module<UISystem>().GuiBoxes().empty());
    PressF3();
    EXPECT_EQ(Prefs::GetInt(Storedkeys::ShowFps), 1);
    Frames(61, 1.0 / 60);
    EXPECT_NEAR(fps->GetFPS(), 60.0f, 1e-2);
    EXPECT_EQ(world->Module<UISystem>().GuiBoxes().size(), 1u);

    // Off for ten seconds of slow frames, then on: the time it was off is not a frame of its own.
    PressF3();
    EXPECT_EQ(Prefs::GetInt(Storedkeys::ShowFps), 0);
    Frames(100, 0.1);
    PressF3();
    Frames(61, 1.0 / 60);
    EXPECT_NEAR(fps->GetFPS(), 60.0f, 1e-2);
}

// Both scenes carry the box and its switch: F3 pressed in the menus shows it in the run too.
TEST_F(FpscountTest, TheMenusAndTheRunBothCarryTheBox) {
    for (std::string_view scene : {Scenes::Menu, Scenes::Ingame}) {
        Prefs::SetInt(Storedkeys::ShowFps, 0);
        LoadScene(scene);
        world->Frame(1.0 / 60);
        EXPECT_TRUE(world->Module<UISystem>().GuiBoxes().empty()) << scene;
        PressF3();
        world->Frame(1.0 / 60);
        ASSERT_EQ(world->Module<UISystem>().GuiBoxes().size(), 1u) << scene;
        EXPECT_NE(world->Module<UISystem>().GuiBoxes()[0].text.find(" | QSetting: "), std::string::npos) << scene;
    }
}

TEST(DeviceQuality, TheSceneScaleReadsAsNamedSteps) {
    World world;
    DeviceSystem& device = world.Module<DeviceSystem>();
    struct Case {
        float scale;
        int level;
        const char* name;
    };
    for (const Case& c : {Case{1.0f, 3, "Full 100%"}, Case{0.95f, 2, "High 95%"}, Case{0.8f, 2, "High 80%"},
                          Case{0.75f, 1, "Medium 75%"}, Case{0.65f, 1, "Medium 65%"}, Case{0.6f, 0, "Low 60%"},
                          Case{0.5f, 0, "Low 50%"}}) {
        device.ReportSceneScale(c.scale);
        EXPECT_EQ(device.QualityLevel(), c.level) << c.scale;
        EXPECT_EQ(device.QualityName(), c.name) << c.scale;
    }
    device.ReportSceneScale(std::nanf(""));  // a broken report keeps the last good one
    EXPECT_EQ(device.QualityName(), "Low 50%");
}

}  // namespace
}  // namespace lw
