// The menus drawn for real (SDL's offscreen driver and Mesa): the player's mouse presses on the
// drawn buttons lead from the mode page to the garage, whose showroom is drawn behind its panels,
// and work the pop-ups, which keep presses off the page under them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>

#include "platform/backend/Renderer.h"
#include "platform/backend/Screenshot.h"
#include "platform/backend/Window.h"
#include "support/HiddenWindow.h"
#include "support/MenuFixture.h"

namespace lw {
namespace {

class MenuWindowTest : public test::MenuFixture {
protected:
    static constexpr int kW = 640, kH = 360;

    void SetUp() override {
        MenuFixture::SetUp();
        window = test::OpenHiddenWindow(kW, kH, error);
        if (!window) LW_SKIP_WITHOUT_RENDERER() << "no OpenGL context on this machine: " << error;
        renderer = std::make_unique<Renderer>();
        ASSERT_TRUE(renderer->Init(error)) << error;
        world->Module<UISystem>().SetScreenSize(kW, kH);
    }
    void TearDown() override {
        renderer.reset();
        window.reset();
        MenuFixture::TearDown();
    }
    // Clicks the middle of the drawn button with the mouse, through the window's events.
    void Click(const std::string& name) {
        Button* b = FindWidget<Button>(*world, name);
        ASSERT_NE(b, nullptr) << name;
        Vector2 at = b->RectOn(UISystem::Get().CanvasSize()).Center();
        float scale = UISystem::Get().Scale();
        SyntheticEvent e;
        e.kind = SyntheticEvent::Kind::MouseDown;
        e.x = at.x * scale;
        e.y = at.y * scale;
        window->Push(e);
        e.kind = SyntheticEvent::Kind::MouseUp;
        window->Push(e);
        ASSERT_TRUE(window->PumpEvents(*world));
        Run(1.1);
    }
    // How many distinct colours a coarse grid of the frame shows.
    size_t Colours(const std::vector<uint8_t>& rgba, float x0, float x1, float y0, float y1) {
        std::set<uint32_t> seen;
        for (int y = static_cast<int>(y0 * kH); y < static_cast<int>(y1 * kH); y += 4)
            for (int x = static_cast<int>(x0 * kW); x < static_cast<int>(x1 * kW); x += 4) {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4];
                seen.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
            }
        return seen.size();
    }

    std::string error;
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
};

TEST_F(MenuWindowTest, MousePressesOnDrawnButtonsRideFromTheModesToTheShowroom) {
    OpenMenus();
    ASSERT_EQ(Showing(), "Modeselectionpage");
    Click("ShowDayNightmodeselection");
    EXPECT_EQ(Showing(), "Daynightmodeselection");
    Click("Twowayclicked:true");
    ASSERT_EQ(Showing(), "Upgradepage");
    EXPECT_TRUE(Menupage::Nightmode && Menupage::Checkistwoway);
    Click("Nextbuttonclicked");
    EXPECT_EQ(Upgradepage::Bikeindexvalue, 1);
    Run(2.0);
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(RenderToPixels(*world, *renderer, kW, kH, rgba, error)) << error;
    // The bike on its stand fills the middle of the screen with shades of its own.
    EXPECT_GT(Colours(rgba, 0.4f, 0.6f, 0.3f, 0.75f), 20u);
    // A press on an empty stretch of the showroom presses nothing.
    SyntheticEvent e;
    e.kind = SyntheticEvent::Kind::MouseDown;
    e.x = kW * 0.5f;
    e.y = kH * 0.55f;
    window->Push(e);
    e.kind = SyntheticEvent::Kind::MouseUp;
    window->Push(e);
    ASSERT_TRUE(window->PumpEvents(*world));
    Run(1.1);
    EXPECT_EQ(Showing(), "Upgradepage");
}

TEST_F(MenuWindowTest, MousePressesWorkThePopupsAndNothingUnderThem) {
    LoadScene(Scenes::Menu);
    Run(3.0);
    ASSERT_TRUE(Active("Welcomegiftpage"));
    Click("ShowDayNightmodeselection");  // under the gift's shade
    EXPECT_EQ(Showing(), "Modeselectionpage");
    Click("WelcomeGiftPage.Close");
    EXPECT_FALSE(Active("Welcomegiftpage"));

    Click("ShowMenunow");
    ASSERT_EQ(Showing(), "Menupage");
    Click("RateClicked");
    ASSERT_TRUE(Active("Ratepage"));
    Click("StarClick:5");
    Click("RateClick");
    EXPECT_FALSE(Active("Ratepage"));
    EXPECT_EQ(Prefs::GetString(Storedkeys::IsRated), "true");
    EXPECT_FALSE(FindWidget<Button>(*world, "RateClicked")->Interactable());
    Click("RateClicked");  // greyed out: opens nothing
    EXPECT_FALSE(Active("Ratepage"));

    Click("SharePage.Open");
    ASSERT_TRUE(Active("Sharepage"));
    Run(2.0);  // its close button has sprung up
    Click("SharePage.Close");
    EXPECT_FALSE(Active("Sharepage"));
}

}  // namespace
}  // namespace lw
