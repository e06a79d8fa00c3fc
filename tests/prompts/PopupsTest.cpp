// The rate, share, welcome-gift and menu-ad pop-ups as the menu scene sets them up, and the
// menu's rate button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PromptPages.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widget.h"
#include "prompts/MenuAdPage.h"
#include "prompts/RateBtnHandler.h"
#include "prompts/RatePage.h"
#include "prompts/SharePage.h"
#include "prompts/WelcomeGiftPage.h"
#include "state/Storedprogress.h"
#include "state/Vocabulary.h"
#include "support/GameFixture.h"

namespace lw {
namespace {

class PopupsTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Build();
    }
    // A page with the four pop-ups and a rate button, as a fresh menu scene would have them.
    void Build() {
        World::SetupScope scope(*world);
        GameObject& canvas = world->CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        content::BuildPromptPages(*world, canvas);
        GameObject& rate = world->CreateObject("Ratebutton", &canvas.GetTransform());
        rateButton = &rate.AddComponent<Button>();
        content::BindRateButton(*rateButton);
    }
    // A new launch: the store closed and opened again, the scene built afresh.
    void Relaunch() {
        world.reset();
        OpenStore();
        world = std::make_unique<World>(kSeed);
        Build();
    }
    void Run(double seconds) { world->RunFor(seconds); }
    Button& Widget(const char* name) {
        Button* b = FindWidget<Button>(*world, name, true);
        EXPECT_NE(b, nullptr) << name;
        return *b;
    }
    std::string LitStars() const {
        std::string lit;
        for (GameObject* star : RatePage::instance->FillStars) lit += star->ActiveSelf() ? '*' : '.';
        return lit;
    }
    bool Shown(const char* name) { return Widget(name).GetGameObject().ActiveInHierarchy(); }
    float CloseScale(const SharePage& page) const { return page.CloseBtn->GetTransform().LocalScale().x; }

    Button* rateButton = nullptr;
};

TEST_F(PopupsTest, EachPopUpIsRegisteredAndHiddenUntilOpened) {
    // An assertion that stops the test, because the loop below dereferences all four.
    ASSERT_TRUE(RatePage::instance && SharePage::instance && WelcomeGiftPage::instance && MenuAdPage::instance);
    for (Behaviour* page : std::vector<Behaviour*>{RatePage::instance.Get(), SharePage::instance.Get(),
                                                   WelcomeGiftPage::instance.Get(), MenuAdPage::instance.Get()})
        EXPECT_FALSE(page->GetGameObject().ActiveSelf()) << page->GetGameObject().Name();
    EXPECT_EQ(RatePage::instance->FillStars.size(), 5u);

    // The menu's rate button opens the rate pop-up.
    world->Frame(1.0 / 60);
    rateButton->Click();
    EXPECT_TRUE(RatePage::instance->GetGameObject().ActiveSelf());
}

// The last star clicked decides everything: 4 or 5 offers RateClick, 1 to 3 offers ThankYouClick,
// never both. For {5, 2} all five light up first, then three go out, leaving "**...". The cases
// share one page, so each Open must also clear the stars and both buttons left by the case before.
TEST_F(PopupsTest, TheStarsShowTheLastRatingAndOfferTheMatchingButton) {
    struct Case {
        std::vector<int> stars;
        const char* lit;
        bool rateOffered;
    };
    const Case cases[] = {
        {{3}, "***..", false},
        {{4}, "****.", true},
        {{5}, "*****", true},
        {{1}, "*....", false},
        {{5, 2}, "**...", false},  // a lower rating puts out the stars above it
        {{2, 5}, "*****", true},
    };
    for (const Case& c : cases) {
        RatePage::instance->Open();
        EXPECT_EQ(LitStars(), ".....");
        EXPECT_FALSE(Shown("RateClick"));
        EXPECT_FALSE(Shown("ThankYouClick"));
        for (int n : c.stars) Widget(("StarClick:" + std::to_string(n)).c_str()).Click();
        std::string what = "after stars " + std::to_string(c.stars.front()) + (c.stars.size() > 1 ? " then more" : "");
        EXPECT_EQ(LitStars(), c.lit) << what;
        EXPECT_EQ(Shown("RateClick"), c.rateOffered) << what;
        EXPECT_EQ(Shown("ThankYouClick"), !c.rateOffered) << what;
        RatePage::instance->Close();
    }
}

TEST_F(PopupsTest, ThankingRecordsTheRatingTellsTheListenersAndGreysTheRateButtonForGood) {
    world->Frame(1.0 / 60);
    EXPECT_TRUE(rateButton->Interactable());
    std::vector<int> told;
    int a = 0, b = 0;
    RatePage::RateSuccessCallBack.Add(&a, [&] { told.push_back(1); });
    RatePage::RateSuccessCallBack.Add(&b, [&] { told.push_back(2); });

    RatePage::instance->Open();
    Widget("StarClick:2").Click();
    Widget("ThankYouClick").Click();
    EXPECT_EQ(Prefs::GetString(Storedkeys::IsRated), "true");
    EXPECT_EQ(told, (std::vector<int>{1, 2}));  // in the order they were added
    EXPECT_FALSE(RatePage::instance->GetGameObject().ActiveSelf());
    EXPECT_FALSE(rateButton->Interactable());
    EXPECT_TRUE(Log::Contains("-------------- InAppSuccessCallBack"));
    RatePage::RateSuccessCallBack.Remove(&a);
    RatePage::RateSuccessCallBack.Remove(&b);

    Relaunch();
    world->Frame(1.0 / 60);
    EXPECT_FALSE(rateButton->Interactable());
}

// The rate button records the rating as the thank-you button does; neither opens a page, so
// nothing a window could refuse (no browser, no display) keeps the rating from counting.
TEST_F(PopupsTest, RatingRecordsTheRatingAndOpensNothing) {
    world->Frame(1.0 / 60);
    Log::Clear();
    rateButton->Click();
    Widget("StarClick:4").Click();
    Widget("RateClick").Click();
    EXPECT_EQ(Prefs::GetString(Storedkeys::IsRated), "true");
    EXPECT_FALSE(rateButton->Interactable());
    EXPECT_FALSE(RatePage::instance->GetGameObject().ActiveSelf());
    EXPECT_TRUE(Log::Contains("-------------- InAppSuccessCallBack"));
    EXPECT_EQ(Log::Lines().size(), 1u) << "nothing to say about pages or windows";
}

TEST_F(PopupsTest, ARateButtonThatIsGoneIsNoLongerTold) {
    world->Frame(1.0 / 60);
    EXPECT_EQ(RatePage::RateSuccessCallBack.Count(), 1u);
    rateButton->GetGameObject().SetActive(false);
    EXPECT_EQ(RatePage::RateSuccessCallBack.Count(), 0u);
    rateButton->GetGameObject().SetActive(true);
    Destroy(rateButton->GetGameObject());
    // Checked right after Destroy with no frame in between, so the listener must be gone at once.
    EXPECT_EQ(RatePage::RateSuccessCallBack.Count(), 0u);
    RatePage::instance->Open();
    Widget("StarClick:1").Click();
    Widget("ThankYouClick").Click();  // tells no one, touches nothing freed
    EXPECT_EQ(Prefs::GetString(Storedkeys::IsRated), "true");
}

TEST_F(PopupsTest, ThePanelDropsInFromAboveAndSettles) {
    RatePage::instance->Open();
    Image& panel = *RatePage::instance->PopUp->GetComponent<Image>();
    const Vector2 canvas = world->Module<UISystem>().CanvasSize();
    // The panel rests centred, so its top is half the canvas height less half its own: a 400-high
    // panel on a 720-high canvas would rest at 160. Since y grows downwards, the starting place
    // 1000 units less is above the screen.
    float settled = canvas.y * 0.5f - panel.size.y * 0.5f;  // the panel's top, at rest
    EXPECT_NEAR(panel.RectOn(canvas).y, settled - 1000, 1e-3);
    float lowest = -1e9f;
    for (int f = 0; f < 24; ++f) {  // 0.4 s
        world->Frame(1.0 / 60);
        // The largest y is the lowest point reached. Only the peak shows the overshoot, as the
        // last frame is already back at rest.
        lowest = std::max(lowest, panel.RectOn(canvas).y);
    }
    EXPECT_GT(lowest, settled + 1);  // the spring overshoots its place
    EXPECT_NEAR(panel.RectOn(canvas).y, settled, 1e-3);
}

TEST_F(PopupsTest, TheShareCloseButtonStaysHiddenForTwoAndAHalfSecondsEveryTimeItOpens) {
    SharePage& share = *SharePage::instance;
    Button& close = Widget("SharePage.Close");
    share.Open();
    Run(0.45);  // settled
    // Measured once the panel has stopped moving, so the same point can later show that the
    // button, still scaled to zero, takes no press.
    const Vector2 at = close.RectOn({1280, 720}).Center();
    // 0.45 + 2.0 = 2.45 s since opening, just short of the 2.5 s wait. The 0.6 s further down
    // brings it to 3.05 s, past the wait and the spring.
    Run(2.0);
    EXPECT_EQ(CloseScale(share), 0.0f);
    EXPECT_NE(world->Module<UISystem>().ButtonAt(at), &close);
    Run(0.6);
    EXPECT_NEAR(CloseScale(share), 1.0f, 1e-5);

    // Shared at once and opened again while the first spring still waits: the button must
    // still come back at full size, not at the size it had when the second opening began.
    share.Open();
    Run(1.0);
    Widget("ShareClick").Click();
    // The page is opened again 1.5 s after the previous opening, with a second of that opening's
    // wait still to go.
    Run(0.5);
    share.Open();
    Run(5.0);
    EXPECT_NEAR(CloseScale(share), 1.0f, 1e-5);
    close.Click();
    EXPECT_FALSE(share.GetGameObject().ActiveSelf());
}

TEST_F(PopupsTest, SharingIsRecordedAndCloses) {
    SharePage::instance->Open();
    Widget("ShareClick").Click();
    EXPECT_EQ(Prefs::GetString(Storedkeys::IsFBShared), "true");
    EXPECT_FALSE(SharePage::instance->GetGameObject().ActiveSelf());
}

// The gift's claim button closes the pop-up and greys out for the life of the scene; it pays
// nothing and writes nothing, so the next launch's scene offers it afresh.
TEST_F(PopupsTest, TheWelcomeGiftPaysNothingAndStoresNothing) {
    Storedprogress::Addcash(50);
    const size_t keys = store->Entries().size();
    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE(launch);
        if (launch > 0) Relaunch();
        WelcomeGiftPage::instance->Open();
        Button& claim = Widget("claimBtnClick");
        EXPECT_TRUE(claim.Interactable());
        claim.Click();
        EXPECT_FALSE(WelcomeGiftPage::instance->GetGameObject().ActiveSelf());
        EXPECT_FALSE(claim.Interactable());
        WelcomeGiftPage::instance->Open();
        EXPECT_FALSE(Widget("claimBtnClick").Interactable()) << "opened again in the same scene";
        WelcomeGiftPage::instance->claimBtnClick();
        EXPECT_EQ(Storedprogress::CheckCash(), 50);
        EXPECT_EQ(store->Entries().size(), keys);
    }
}

TEST_F(PopupsTest, TheMenuAdFadesInRealTimeAndItsCloseButtonComesLate) {
    MenuAdPage& ad = *MenuAdPage::instance;
    Time::SetTimeScale(0);  // the fade keeps real time; the close button keeps game time
    ad.showMenuAd();
    EXPECT_EQ(ad.MenuAdImg->color.a, 0.0f);
    Run(0.5);
    // The fade is linear over one second, so half a second gives 0.5; the tolerance is a little
    // more than one frame of 1/60 s.
    EXPECT_NEAR(ad.MenuAdImg->color.a, 0.5f, 0.02f);
    Run(0.6);
    EXPECT_EQ(ad.MenuAdImg->color.a, 1.0f);
    // 1.1 s of real time have passed but no game time, so the close button's wait has not begun to
    // run down.
    EXPECT_EQ(ad.CloseBtn->GetTransform().LocalScale().x, 0.0f);
    Time::SetTimeScale(1);
    // The wait is counted from here: still hidden at 2.45 s of game time, full size by 2.95 s.
    Run(2.45);
    EXPECT_EQ(ad.CloseBtn->GetTransform().LocalScale().x, 0.0f);
    Run(0.5);
    EXPECT_NEAR(ad.CloseBtn->GetTransform().LocalScale().x, 1.0f, 1e-5);

    Widget("MenuAdClick").Click();  // a tap on the picture closes it
    EXPECT_FALSE(ad.GetGameObject().ActiveSelf());
}

}  // namespace
}  // namespace lw
