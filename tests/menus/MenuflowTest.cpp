// Whole flows through the menus as a player meets them: the pop-ups the menu scene opens by
// itself and from its buttons, rides out of the garage and back to the page they came from, the
// banner over free rides and missions but not races, and what moves out from under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PromptPages.h"
#include "platform/input/Input.h"
#include "prompts/AdsManager.h"
#include "prompts/Bannerclearance.h"
#include "prompts/MenuAdPage.h"
#include "prompts/RatePage.h"
#include "prompts/WelcomeGiftPage.h"
#include "state/Storedprogress.h"
#include "support/MenuFixture.h"
#include "support/RecordingAds.h"

#include "run/UIcontrol.h"

namespace lw {
namespace {

constexpr const char* kBannerAsked = "banner laneweaver-banner-top top";

class MenuflowTest : public test::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        world->Module<ads::AdsSystem>().Use(&ads);
    }
    // A new launch on the same store: flags back to their launch values, the scene built afresh.
    void Relaunch() {
        world.reset();
        ResetSharedState();
        OpenStore();
        world = std::make_unique<World>(kSeed);
        world->Module<ads::AdsSystem>().Use(&ads);
        LoadScene(Scenes::Menu);
    }
    int Asked(const std::string& call) const { return static_cast<int>(std::count(ads.calls.begin(), ads.calls.end(), call)); }
    // The top edge of a widget on the canvas, reference units from the top.
    float Top(std::string_view name) {
        Widget* w = FindWidget<Widget>(*world, name);
        EXPECT_NE(w, nullptr) << name;
        return w ? w->RectOn(UISystem::Get().CanvasSize()).y : -1;
    }
    void PressKey(Key k) {
        InputSystem& in = world->Module<InputSystem>();
        in.SetKey(k, true);
        world->RunFrames(1);
        in.SetKey(k, false);
        world->RunFrames(1);
    }
    // Play in the garage, and the run's first frames.
    void Ride() {
        ASSERT_EQ(Showing(), "Upgradepage");
        ASSERT_TRUE(Tap("Playbuttonclicked"));
        for (int i = 0; i < 600 && world->SceneName() != Scenes::Ingame; ++i) world->RunFrames(1);
        ASSERT_EQ(world->SceneName(), Scenes::Ingame);
        Run(0.5);
    }
    // The results page's ads, then its next button.
    void EndRun() {
        ASSERT_TRUE(AdsManager::instance);
        AdsManager::instance->showInterstitial();
        AdsManager::instance->DestroyBannerTop();
        BackFromRun();
        Run(1.1);
    }

    test::RecordingProvider ads;
};

// The gift greets the first menus of every launch, claimed or not: claiming it pays nothing and
// stores nothing. Back from a run it is not offered.
TEST_F(MenuflowTest, TheWelcomeGiftGreetsEveryLaunchAndPaysNothing) {
    LoadScene(Scenes::Menu);
    EXPECT_FALSE(Active("Welcomegiftpage")) << "the title page shows first";
    Run(0.5);
    ASSERT_TRUE(Active("Welcomegiftpage"));
    ASSERT_TRUE(Tap("WelcomeGiftPage.Close"));
    Run(3);
    EXPECT_EQ(Showing(), "Modeselectionpage");

    Relaunch();
    Run(0.5);
    ASSERT_TRUE(Active("Welcomegiftpage"));
    ASSERT_TRUE(Tap("claimBtnClick"));
    EXPECT_FALSE(Active("Welcomegiftpage"));
    EXPECT_EQ(Storedprogress::CheckCash(), 0);

    Run(3);
    TapAndSettle("ShowDayNightmodeselection");
    TapAndSettle("Onewayclicked:false");
    Ride();
    EndRun();
    Run(3);
    EXPECT_FALSE(Active("Welcomegiftpage"));
    const int afterRun = Storedprogress::CheckCash();
    Relaunch();
    Run(0.5);
    ASSERT_TRUE(Active("Welcomegiftpage")) << "claimed in the last launch, offered again";
    Button* claim = FindWidget<Button>(*world, "claimBtnClick");
    ASSERT_NE(claim, nullptr);
    EXPECT_TRUE(claim->Interactable());
    ASSERT_TRUE(Tap("claimBtnClick"));
    EXPECT_EQ(Storedprogress::CheckCash(), afterRun);
}

TEST_F(MenuflowTest, TheTitlesRateButtonOpensTheRatingAndGreysOutForGood) {
    OpenMenus();
    TapAndSettle("ShowMenunow");
    ASSERT_EQ(Showing(), "Menupage");
    ASSERT_TRUE(Tap("RateClicked"));
    ASSERT_TRUE(Active("Ratepage"));
    ASSERT_TRUE(Tap("StarClick:4"));
    ASSERT_TRUE(Tap("RateClick"));
    EXPECT_FALSE(Active("Ratepage"));
    EXPECT_EQ(app::ShowingButton(*world, "RateClicked"), nullptr) << "greyed out at once";

    Relaunch();
    Run(0.5);
    Tap("WelcomeGiftPage.Close");
    Button* rate = FindWidget<Button>(*world, "RateClicked");
    ASSERT_NE(rate, nullptr);
    EXPECT_FALSE(rate->Interactable()) << "and in the next launch";
    EXPECT_TRUE(Tap("SharePage.Open"));
    EXPECT_TRUE(Active("Sharepage"));
}

TEST_F(MenuflowTest, EscapeClosesAnOpenPopupOnlyOnceItsCloseButtonIsUp) {
    LoadScene(Scenes::Menu);
    Run(3);
    ASSERT_EQ(Showing(), "Modeselectionpage");
    ASSERT_TRUE(Active("Welcomegiftpage"));
    PressKey(Key::Escape);
    EXPECT_FALSE(Active("Welcomegiftpage"));
    Run(1.1);
    EXPECT_EQ(Showing(), "Modeselectionpage") << "the page under the pop-up stays";

    MenuAdPage::instance->showMenuAd();
    Run(0.5);
    PressKey(Key::Escape);  // its close button springs up after 2.5 s: nothing closes yet
    Run(1.1);
    EXPECT_TRUE(Active("Menuadpage"));
    EXPECT_EQ(Showing(), "Modeselectionpage");
    Run(2.5);
    PressKey(Key::Escape);
    EXPECT_FALSE(Active("Menuadpage"));
    Run(1.1);
    EXPECT_EQ(Showing(), "Modeselectionpage");
    PressKey(Key::Escape);  // with no pop-up open, Escape is the page's again
    Run(1.1);
    EXPECT_EQ(Showing(), "Menupage");
}

// The run's own results page shows the interstitial that has arrived and takes the run's banner
// down, with nothing called by hand.
TEST_F(MenuflowTest, TheResultsPageShowsTheInterstitialAndTakesTheBannerDown) {
    OpenMenus();
    TapAndSettle("ShowDayNightmodeselection");
    TapAndSettle("Twowayclicked:true");
    Ride();
    ASSERT_EQ(Asked(kBannerAsked), 1);
    ads.adsArrive = true;
    ASSERT_TRUE(UIcontrol::Obj);
    UIcontrol::Obj->Showresultspage();
    EXPECT_EQ(Asked("show interstitial"), 1);
    EXPECT_EQ(Asked("destroy banner"), 1);
}

// Free ride, mission and race in one launch: each ends on the page it came from; free rides and
// missions carry a banner that the HUD's distance makes room for, races none; the menu ad
// greets the first return only; the profile is asked before the first race alone.
TEST_F(MenuflowTest, ThreeRidesOutOfTheGarageAndBack) {
    OpenMenus();
    ASSERT_EQ(Showing(), "Modeselectionpage");
    ads.Take();

    TapAndSettle("ShowDayNightmodeselection");
    TapAndSettle("Twowayclicked:true");
    Ride();
    EXPECT_EQ(Asked(kBannerAsked), 1);
    EXPECT_GE(Top("Distancepanel"), ads::kBannerCanvasHeight) << "the distance clears the banner";
    EndRun();
    EXPECT_EQ(Showing(), "Daynightmodeselection");
    EXPECT_EQ(Asked("destroy banner"), 1);
    EXPECT_LT(Top("Headingbar"), ads::kBannerCanvasHeight) << "no banner in the menus, the heading at the top";
    Run(1.0);
    EXPECT_TRUE(Active("Menuadpage")) << "the menu ad after the first ride";
    Run(3.0);
    ASSERT_TRUE(Tap("MenuAdPage.Close"));

    ads.Take();
    TapAndSettle("Showmodespage");
    TapAndSettle("ShowChallengeselection");
    TapAndSettle("Challengeclicked:0");
    Ride();
    EXPECT_EQ(Asked(kBannerAsked), 1);
    EndRun();
    EXPECT_EQ(Showing(), "Missionselectionpage");
    Run(3.0);
    EXPECT_FALSE(Active("Menuadpage")) << "once a launch";

    ads.Take();
    TapAndSettle("Showmodenow");
    TapAndSettle("Multiplayerbuttonclick");
    ASSERT_TRUE(Active("Profilepage"));
    UISystem& ui = UISystem::Get();
    ui.FocusField(*FindWidget<InputField>(*world, "_Inputfieldref"));
    ui.TypeText("Rider");
    ASSERT_TRUE(Tap("Continuebuttonclicked"));
    EXPECT_FALSE(Active("Profilepage"));
    Ride();
    EXPECT_EQ(Asked(kBannerAsked), 0) << "no banner in a race";
    EndRun();
    EXPECT_EQ(Showing(), "Upgradepage") << "back to the garage after a race";
    EXPECT_FALSE(Active("Profilepage")) << "asked once";
    Ride();
    EXPECT_EQ(Asked(kBannerAsked), 0);
}

// A banner that shows in the menus (one a network provider delivered late, say) keeps the pages'
// headings clear, and they go back up once it is taken down.
TEST_F(MenuflowTest, AMenuBannerPushesTheHeadingsDownUntilItGoes) {
    OpenMenus();
    const float top = Top("Headingbar");
    EXPECT_LT(top, ads::kBannerCanvasHeight);
    AdsManager::instance->RequestBannerTop();
    Run(0.1);
    EXPECT_GE(Top("Headingbar"), ads::kBannerCanvasHeight);
    TapAndSettle("ShowChallengeselection");
    EXPECT_GE(Top("Headingbar"), ads::kBannerCanvasHeight) << "on the next page too";
    AdsManager::instance->DestroyBannerTop();
    Run(0.1);
    EXPECT_FLOAT_EQ(Top("Headingbar"), top);
}

}  // namespace
}  // namespace lw
