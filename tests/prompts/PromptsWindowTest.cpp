// The pop-ups and the local ads drawn for real over a ride (SDL's offscreen driver and Mesa).
// With LANEWEAVER_SHOTS=DIR each picture is also written there as a PNG, which is how the
// pictures in docs/ are made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "PromptPages.h"
#include "platform/backend/Renderer.h"
#include "platform/backend/Screenshot.h"
#include "platform/backend/Window.h"
#include "platform/ui/Widget.h"
#include "prompts/AdsManager.h"
#include "prompts/MenuAdPage.h"
#include "prompts/RatePage.h"
#include "prompts/SharePage.h"
#include "prompts/WelcomeGiftPage.h"
#include "support/HiddenWindow.h"
#include "support/RideFixture.h"

namespace lw {
namespace {

class PromptsWindowTest : public test::RideFixture {
protected:
    static constexpr int kW = 640, kH = 360;

    void SetUp() override {
        RideFixture::SetUp();
        window = test::OpenHiddenWindow(kW, kH, error);
        if (!window) LW_SKIP_WITHOUT_RENDERER() << "no OpenGL context on this machine: " << error;
        renderer = std::make_unique<Renderer>();
        ASSERT_TRUE(renderer->Init(error)) << error;
        StartRide();
        world->Module<UISystem>().SetScreenSize(kW, kH);
        GameObject& canvas = world->CreateObject("Prompts");
        canvas.AddComponent<Canvas>().sortOrder = 10;
        content::BuildPromptPages(*world, canvas);
        world->RunFor(8.0);
        AdsManager::instance->DestroyBannerTop();  // the run's own banner: the pictures compare with none
        world->RunFor(0.1);
        plain = Draw("");
    }
    void TearDown() override {
        renderer.reset();
        window.reset();
        RideFixture::TearDown();
    }
    std::vector<uint8_t> Draw(const std::string& shot) {
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(RenderToPixels(*world, *renderer, kW, kH, rgba, error)) << error;
        if (const char* dir = std::getenv("LANEWEAVER_SHOTS"); dir && *dir && !shot.empty())
            EXPECT_TRUE(RenderToPng(*world, *renderer, 960, 540, std::string(dir) + "/" + shot + ".png", error)) << error;
        return rgba;
    }
    // Red, green and blue at a point in fractions of the frame, 0..255.
    static std::array<int, 3> At(const std::vector<uint8_t>& rgba, float fx, float fy) {
        size_t i = (static_cast<size_t>(fy * kH) * kW + static_cast<size_t>(fx * kW)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    // The share of pixels that differ from the plain ride in a box given in fractions.
    double Changed(const std::vector<uint8_t>& rgba, float x0, float y0, float x1, float y1) const {
        int changed = 0, n = 0;
        for (int y = static_cast<int>(y0 * kH); y < static_cast<int>(y1 * kH); ++y)
            for (int x = static_cast<int>(x0 * kW); x < static_cast<int>(x1 * kW); ++x, ++n) {
                size_t i = (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4;
                int d = std::abs(rgba[i] - plain[i]) + std::abs(rgba[i + 1] - plain[i + 1]) + std::abs(rgba[i + 2] - plain[i + 2]);
                changed += d > 30 ? 1 : 0;
            }
        return n ? static_cast<double>(changed) / n : 0;
    }
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::string error;
    std::vector<uint8_t> plain;
};

TEST_F(PromptsWindowTest, EachPopUpShowsItsPanelOverThePage) {
    RatePage::instance->Open();
    RatePage::instance->StarClick(4);
    world->RunFor(1.0);
    auto rate = Draw("rate");
    EXPECT_GT(Changed(rate, 0.3f, 0.25f, 0.7f, 0.75f), 0.3);
    auto panel = At(rate, 0.27f, 0.72f);  // the dark blue panel, over the grass
    EXPECT_GT(panel[2], panel[0] + 10);
    EXPECT_LT(panel[1], 80);
    auto star = At(rate, 0.5f + 96.0f / 1280, 0.5f - 10.0f / 720);  // the fourth star, lit
    EXPECT_GT(star[0], 180);
    EXPECT_GT(star[1], 130);
    EXPECT_LT(star[2], 100);
    auto fifth = At(rate, 0.5f + 192.0f / 1280, 0.5f - 10.0f / 720);
    EXPECT_LT(fifth[0], 140) << "the fifth star is not lit";
    RatePage::instance->Close();

    SharePage::instance->Open();
    world->RunFor(3.5);
    auto share = Draw("share");
    EXPECT_GT(Changed(share, 0.3f, 0.25f, 0.7f, 0.75f), 0.3);
    auto close = At(share, 0.5f + (330.0f - 34.0f) / 1280, 0.5f - (190.0f - 34.0f) / 720);  // sprung up by now
    EXPECT_GT(close[0] + close[1] + close[2], 500) << "the close button's cross";
    SharePage::instance->Close();

    WelcomeGiftPage::instance->Open();
    world->RunFor(1.0);
    auto gift = Draw("welcome-gift");
    auto coin = At(gift, 0.5f, 0.5f - 40.0f / 720);
    EXPECT_GT(coin[0], coin[2] + 80) << "the gift's coin is gold";
    WelcomeGiftPage::instance->Close();

    MenuAdPage::instance->showMenuAd();
    world->RunFor(3.5);
    EXPECT_GT(Changed(Draw("menu-ad"), 0.2f, 0.2f, 0.8f, 0.8f), 0.8);
}

TEST_F(PromptsWindowTest, TheLocalAdsShowTheGaragesBikesByNight) {
    AdsManager& ads = *AdsManager::instance;
    // The run asked for a banner at its start: compare with the ride without it.
    ads.DestroyBannerTop();
    world->Frame(1.0 / 60);
    plain = Draw("");
    ads.RequestBannerTop();
    world->RunFor(1.5);
    auto banner = Draw("banner");
    EXPECT_GT(Changed(banner, 0.3f, 0.0f, 0.7f, 0.12f), 0.5);
    EXPECT_LT(Changed(banner, 0.3f, 0.5f, 0.7f, 0.9f), 0.5);  // the ride under it goes on
    ads.DestroyBannerTop();

    world->RunFor(60);  // an interstitial has long arrived
    ASSERT_TRUE(ads.showInterstitialFakeReward());
    world->Frame(1.0 / 60);
    plain = Draw("");  // compare with the ride as it is now
    ads.showInterstitial();
    auto shown = Draw("interstitial");
    EXPECT_EQ(Changed(shown, 0, 0, 1, 1), 0.0) << "an ad already seen is not shown again";
}

}  // namespace
}  // namespace lw
