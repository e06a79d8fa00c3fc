// The advertising manager: the one manager across scene loads, its calls to the provider, the
// local provider's ads on screen, and the first launch's full-screen switch.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PromptPages.h"
#include "platform/ads/Ads.h"
#include "platform/device/Device.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widget.h"
#include "prompts/AdsManager.h"
#include "prompts/CallbacksController.h"
#include "state/Vocabulary.h"
#include "support/GameFixture.h"
#include "support/RecordingAds.h"

namespace lw {
namespace {

using test::Calls;
using test::RecordingProvider;

class AdsManagerTest : public test::GameFixture {
protected:
    void UseRecorder() { world->Module<ads::AdsSystem>().Use(&provider); }
    AdsManager& Manager() { return *AdsManager::instance; }
    int Managers() const {
        int n = 0;
        for (const auto& o : world->Objects())
            if (!o->Destroyed() && o->GetComponent<AdsManager>()) ++n;
        return n;
    }
    GameObject* Shown(const char* name) const { return world->Find(name); }

    RecordingProvider provider;
};

TEST_F(AdsManagerTest, ScenesLoadedAgainAndAgainKeepTheFirstManagerAndOneSchedule) {
    UseRecorder();
    LoadScene(Scenes::Menu);
    AdsManager* first = AdsManager::instance.Get();
    ASSERT_NE(first, nullptr);
    Ref<CallbacksController> callbacks = CallbacksController::instance;
    world->Frame(1.0 / 60);  // the starter initialises the provider; the first request goes at once
    EXPECT_EQ(provider.Take(), (Calls{"initialize", "interstitial laneweaver-interstitial", "load interstitial"}));

    for (int load = 0; load < 3; ++load) {
        LoadScene(Scenes::Menu);
        world->RunFor(0.5);
        EXPECT_EQ(Managers(), 1) << "load " << load;
        EXPECT_EQ(AdsManager::instance.Get(), first);
        EXPECT_EQ(CallbacksController::instance, callbacks);
    }
    EXPECT_TRUE(provider.Take().empty());  // no second initialisation, no second schedule
    world->RunFor(60);
    EXPECT_EQ(provider.Take(), (Calls{"interstitial laneweaver-interstitial", "load interstitial"}));
}

TEST_F(AdsManagerTest, TheResultsPageShowsAnInterstitialOnlyOnceOneHasLoaded) {
    UseRecorder();
    LoadScene(Scenes::Menu);
    EXPECT_FALSE(Manager().showInterstitialFakeReward());  // nothing requested yet
    world->Frame(1.0 / 60);
    provider.Take();
    Manager().showInterstitial();  // requested, not arrived
    EXPECT_TRUE(provider.Take().empty());

    provider.adsArrive = true;
    EXPECT_TRUE(Manager().showInterstitialFakeReward());
    EXPECT_FALSE(Manager().showInterstitialFakeReward());  // an ad is seen once
    EXPECT_EQ(provider.Take(), (Calls{"show interstitial"}));
    world->RunFor(60);  // the next one, a minute on
    Manager().showInterstitial();
    EXPECT_EQ(provider.Take(), (Calls{"interstitial laneweaver-interstitial", "load interstitial", "show interstitial"}));
}

// Each minute's request replaces the interstitial held, also one that has loaded and not been
// shown; the fresh one is what the results page then shows.
TEST_F(AdsManagerTest, ALoadedInterstitialNotYetSeenIsReplacedEachMinute) {
    UseRecorder();
    LoadScene(Scenes::Menu);
    world->Frame(1.0 / 60);
    provider.Take();
    provider.adsArrive = true;
    ASSERT_TRUE(Manager().interstitialAd1 && Manager().interstitialAd1->IsLoaded());
    world->RunFor(180);  // three minutes of a ride with no ad shown
    const Calls request{"interstitial laneweaver-interstitial", "load interstitial"};
    EXPECT_EQ(provider.Take(), (Calls{request[0], request[1], request[0], request[1], request[0], request[1]}));
    EXPECT_TRUE(Manager().showInterstitialFakeReward());
    EXPECT_EQ(provider.Take(), (Calls{"show interstitial"}));
}

TEST_F(AdsManagerTest, BannersComeAndGoWithTheirRuns) {
    UseRecorder();
    LoadScene(Scenes::Menu);
    world->Frame(1.0 / 60);
    provider.Take();
    // A race requests no banner; its results page still takes the banner down, to no effect.
    Manager().DestroyBannerTop();
    EXPECT_TRUE(provider.Take().empty());
    EXPECT_FALSE(Manager().isBannerOnView);

    Manager().RequestBannerTop();
    EXPECT_TRUE(Manager().isBannerOnView);
    EXPECT_EQ(provider.Take(), (Calls{"banner laneweaver-banner-top top", "load banner"}));
    // A second request while one shows takes the first one down rather than orphan it.
    Manager().RequestBannerTop();
    EXPECT_EQ(provider.Take(), (Calls{"destroy banner", "banner laneweaver-banner-top top", "load banner"}));
    Manager().DestroyBannerTop();
    EXPECT_EQ(provider.Take(), (Calls{"destroy banner"}));
    EXPECT_FALSE(Manager().isBannerOnView);
    EXPECT_EQ(Manager().bannerViewTop, nullptr);
}

TEST_F(AdsManagerTest, TheLocalBannerArrivesAtTheTopAndOutlivesASceneLoadUntilRemoved) {
    LoadScene(Scenes::Menu);
    world->Frame(1.0 / 60);
    Manager().RequestBannerTop();
    world->RunFor(0.9);
    EXPECT_EQ(Shown("Bannerpanel"), nullptr);  // still loading
    world->RunFor(0.2);
    GameObject* panel = Shown("Bannerpanel");
    ASSERT_NE(panel, nullptr);
    Rect r = panel->GetComponent<Image>()->RectOn(world->Module<UISystem>().CanvasSize());
    EXPECT_EQ(r.y, 0.0f);
    EXPECT_NEAR(r.Center().x, 640, 1e-3);
    EXPECT_NE(panel->GetTransform().Root().GetGameObject().GetComponent<Canvas>(), nullptr);

    LoadScene(Scenes::Menu);
    EXPECT_NE(Shown("Bannerpanel"), nullptr);
    Manager().DestroyBannerTop();
    world->Frame(1.0 / 60);
    EXPECT_EQ(Shown(ads::Names::Banner), nullptr);
}

TEST_F(AdsManagerTest, TheLocalInterstitialCoversTheGameUntilClosed) {
    LoadScene(Scenes::Menu);
    GameObject& page = world->CreateObject("Page");
    page.AddComponent<Canvas>();
    Button& under = world->CreateObject("Under", &page.GetTransform()).AddComponent<Button>();
    under.Place({0.5f, 0.5f}, {}, {400, 300});
    world->Frame(1.0 / 60);
    world->RunFor(2.9);
    EXPECT_FALSE(Manager().showInterstitialFakeReward());  // 3 s of real time to arrive
    world->RunFor(0.2);
    EXPECT_TRUE(Manager().showInterstitialFakeReward());
    world->Frame(1.0 / 60);
    ASSERT_NE(Shown(ads::Names::Interstitial), nullptr);
    // The ad shows a bike of the garage, and nothing under it can be pressed.
    EXPECT_EQ(FindWidget<Text>(*world, "Interstitialheadline")->text, "Street Hornet");
    UISystem& ui = world->Module<UISystem>();
    EXPECT_EQ(ui.ButtonAt({640, 360}), nullptr);
    Button* close = FindWidget<Button>(*world, ads::Names::InterstitialClose);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(ui.ButtonAt(close->RectOn(ui.CanvasSize()).Center()), close);

    world->RunFor(60);  // the next request lets go of the shown ad, which stays on screen
    EXPECT_NE(Shown(ads::Names::Interstitial), nullptr);
    close->Click();
    world->Frame(1.0 / 60);
    EXPECT_EQ(Shown(ads::Names::Interstitial), nullptr);
    EXPECT_EQ(ui.ButtonAt({640, 360}), &under);
}

TEST_F(AdsManagerTest, TheFirstLaunchLeavesFullScreenAndComesBackASecondLater) {
    world->Module<DeviceSystem>().AllowFirstLaunchFullScreen(true);  // the player's window
    LoadScene(Scenes::Menu);
    DeviceSystem& device = world->Module<DeviceSystem>();
    bool on = true;
    ASSERT_TRUE(device.TakeFullScreenRequest(on));
    EXPECT_FALSE(on);
    world->RunFor(0.95);
    EXPECT_FALSE(device.TakeFullScreenRequest(on));
    EXPECT_FALSE(Prefs::HasKey(Storedkeys::EnableFullScreen));
    world->RunFor(0.1);
    ASSERT_TRUE(device.TakeFullScreenRequest(on));
    EXPECT_TRUE(on);
    EXPECT_EQ(Prefs::GetInt(Storedkeys::EnableFullScreen), 1);

    // The next launch leaves the screen as the platform has it.
    world.reset();
    OpenStore();
    world = std::make_unique<World>(kSeed);
    world->Module<DeviceSystem>().AllowFirstLaunchFullScreen(true);
    LoadScene(Scenes::Menu);
    world->RunFor(2);
    EXPECT_FALSE(world->Module<DeviceSystem>().TakeFullScreenRequest(on));
}

// Headless runs, screenshots and test windows share the player's data folder or none: they must
// neither change the screen nor use up the first launch's switch.
TEST_F(AdsManagerTest, WithoutThePlayersWindowTheFirstLaunchIsLeftForLater) {
    for (std::string_view scene : {Scenes::Menu, Scenes::Ingame}) {
        LoadScene(scene);
        world->RunFor(2);
        bool on = false;
        EXPECT_FALSE(world->Module<DeviceSystem>().TakeFullScreenRequest(on)) << scene;
        EXPECT_FALSE(Prefs::HasKey(Storedkeys::EnableFullScreen)) << scene;
    }
    // The launch in a window still finds its first launch.
    world.reset();
    world = std::make_unique<World>(kSeed);
    world->Module<DeviceSystem>().AllowFirstLaunchFullScreen(true);
    LoadScene(Scenes::Menu);
    world->RunFor(1.1);
    EXPECT_EQ(Prefs::GetInt(Storedkeys::EnableFullScreen), 1);
    EXPECT_TRUE(world->Module<DeviceSystem>().FullScreen());
}

}  // namespace
}  // namespace lw
