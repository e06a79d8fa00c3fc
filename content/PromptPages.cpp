/*
 * Builds the prompt pop-ups (rating, sharing, welcome gift and menu ad) in code, and sets up the
 * ads object and the fps overlay. Each pop-up gets a shaded root that carries its page component,
 * with the visible widgets hung beneath it. Wiring runs both ways: the page receives pointers to
 * the widgets it works with, and the buttons' click handlers call back into the page. What happens
 * on a press is decided in the page components; the code here places and connects. BindRateButton
 * is the exception to this direct wiring, since it finds the rate page through its static
 * instance.
 */
#include "PromptPages.h"

#include <fmt/format.h>

#include <string>

#include "BikeTable.h"
#include "Buttonnames.h"
#include "platform/ads/Ads.h"
#include "platform/ui/Widget.h"
#include "platform/ui/WidgetBuild.h"
#include "prompts/AdsManager.h"
#include "prompts/AppTrackingTransparencyExample.h"
#include "prompts/CallbacksController.h"
#include "prompts/FullScreenController.h"
#include "prompts/Fpscount.h"
#include "prompts/MenuAdPage.h"
#include "prompts/RateBtnHandler.h"
#include "prompts/RatePage.h"
#include "prompts/SharePage.h"
#include "prompts/WelcomeGiftPage.h"
#include "state/Vocabulary.h"

namespace lw::content {

namespace {

// The ad units the manager asks for. The local provider shows the game's own pictures whatever
// the unit; a network provider would be given its own units here.
constexpr const char* kInterstitialUnit = "laneweaver-interstitial";
constexpr const char* kBannerUnit = "laneweaver-banner-top";

const Color kShade{0, 0, 0, 0.6f};
const Color kPanel{0.10f, 0.13f, 0.20f, 0.97f};
const Color kGold{1.0f, 0.78f, 0.15f, 1};
const Color kGo{0.20f, 0.72f, 0.32f, 1};
const Color kCalm{0.18f, 0.45f, 0.90f, 1};

// A line of text centred on its panel.
Text& Label(World& world, GameObject& parent, const std::string& name, const std::string& text, Vector2 offset,
            Vector2 size, float fontSize, bool bold = false) {
    return lw::Label(world, parent, name, text, {0.5f, 0.5f}, offset, size, fontSize, bold);
}

// Returns the button with no click handler, so each caller must add one; the size is fixed at 280
// by 64, and only place, label and colour vary.
Button& Action(World& world, GameObject& parent, const std::string& name, const std::string& label, Vector2 offset,
               const Color& color) {
    Button& b = Node(world, parent, name).AddComponent<Button>();
    b.Place({0.5f, 0.5f}, offset, {280, 64});
    b.label = label;
    b.normalColor = color;
    return b;
}

// The round close button at a panel's top right corner.
Button& CloseButton(World& world, GameObject& panel, const std::string& name) {
    GameObject& o = Node(world, panel, name);
    Button& b = o.AddComponent<Button>();
    // Anchored to the top right corner with y growing downwards, so the offset moves the button 34
    // left and 34 down, into the panel.
    b.Place({1, 0}, {-34, 34}, {52, 52});
    b.normalColor = {0.22f, 0.24f, 0.30f, 1};
    // The cross is only decoration: as a raycast target it could take the press meant for the
    // button under it.
    Picture(world, o, name + "icon", "cross", {0.5f, 0.5f}, {}, {22, 22}, Color::White()).raycastTarget = false;
    return b;
}

// A pop-up's root: a shade over the page under it, which takes the presses meant for that
// page, and the panel in the middle.
GameObject& PopupRoot(World& world, GameObject& canvas, const std::string& name) {
    GameObject& root = Node(world, canvas, name);
    Image& shade = root.AddComponent<Image>();
    // Far larger than any panel here, reaching 2000 units each way from the centre, so that the
    // page beneath is covered well past the panel's edges.
    shade.Place({0.5f, 0.5f}, {}, {4000, 4000});
    shade.color = kShade;
    shade.raycastTarget = true;
    return root;
}

Image& PopupPanel(World& world, GameObject& root, const std::string& name, Vector2 size) {
    Image& panel = Picture(world, root, name, "panel", {0.5f, 0.5f}, {}, size, kPanel);
    panel.cornerRadius = 22;
    // The panel takes presses too, so one that lands between its buttons stops at the panel.
    panel.raycastTarget = true;
    return panel;
}

void BuildRatePage(World& world, GameObject& canvas) {
    GameObject& root = PopupRoot(world, canvas, "Ratepage");
    Image& panel = PopupPanel(world, root, "Ratepopup", {660, 430});
    GameObject& p = panel.GetGameObject();
    Label(world, p, "Ratetitle", "ENJOYING THE RIDE?", {0, -160}, {600, 50}, 36, true);
    Label(world, p, "Ratetext", "Tap the stars to rate laneweaver", {0, -112}, {600, 34}, 22);

    RatePage& page = root.AddComponent<RatePage>();
    page.PopUp = &p;
    // The click handlers copy this pointer, so the page component must stay alive and at the same
    // address for as long as its buttons can be pressed. The other pop-ups follow the same
    // pattern.
    RatePage* rate = &page;
    for (int n = 1; n <= 5; ++n) {
        std::string name = ButtonName("StarClick", n);
        GameObject& o = Node(world, p, name);
        Button& star = o.AddComponent<Button>();
        // Star 3 sits in the middle and the others step 96 either way: star 1 at -192, star 5 at
        // 192. At 84 wide, neighbours are left 12 apart.
        star.Place({0.5f, 0.5f}, {static_cast<float>(n - 3) * 96.0f, -10}, {84, 84});
        Image& dark = o.AddComponent<Image>();  // the button's graphic: an unlit star
        dark.Place(star.anchor, star.offset, star.size);
        dark.sprite = "star";
        dark.color = {0.32f, 0.35f, 0.42f, 1};
        Image& lit = Picture(world, o, name + "fill", "star", {0.5f, 0.5f}, {}, {84, 84}, kGold);
        // Pushed in star order, so star n's lit picture is at index n - 1; building the stars in
        // another order would break that match.
        page.FillStars.push_back(&lit.GetGameObject());
        // The number is captured by value, because the loop goes on changing n after this handler
        // is made.
        star.AddClick([rate, n] { rate->StarClick(n); });
    }
    // This button and the next share one spot and one size, so with both active one covers the
    // other. The page is given both objects, to be able to show one at a time.
    Button& rateBtn = Action(world, p, "RateClick", "RATE US", {0, 120}, kGo);
    Button& thanks = Action(world, p, "ThankYouClick", "THANK YOU", {0, 120}, kCalm);
    page.RateBtn = &rateBtn.GetGameObject();
    page.ThankYouBtn = &thanks.GetGameObject();
    rateBtn.AddClick([rate] { rate->RateClick(); });
    thanks.AddClick([rate] { rate->ThankYouClick(); });
    CloseButton(world, p, "RatePage.Close").AddClick([rate] { rate->Close(); });
}

void BuildSharePage(World& world, GameObject& canvas) {
    GameObject& root = PopupRoot(world, canvas, "Sharepage");
    Image& panel = PopupPanel(world, root, "Sharepopup", {660, 380});
    GameObject& p = panel.GetGameObject();
    Label(world, p, "Sharetitle", "SHARE THE RIDE", {0, -130}, {600, 50}, 36, true);
    Label(world, p, "Sharetext", "Tell a friend who likes speed about laneweaver.", {0, -40}, {560, 80}, 24);
    Picture(world, p, "Shareicon", "heart", {0.5f, 0.5f}, {0, 40}, {56, 56}, {0.95f, 0.30f, 0.35f, 1});

    SharePage& page = root.AddComponent<SharePage>();
    page.PopUp = &p;
    SharePage* share = &page;
    Action(world, p, "ShareClick", "SHARE", {0, 120}, kCalm).AddClick([share] { share->ShareClick(); });
    // Kept in a variable, unlike the rate page's close button, because the page needs its object
    // as well as the click.
    Button& close = CloseButton(world, p, "SharePage.Close");
    close.AddClick([share] { share->Close(); });
    page.CloseBtn = &close.GetGameObject();
}

void BuildWelcomeGiftPage(World& world, GameObject& canvas) {
    GameObject& root = PopupRoot(world, canvas, "Welcomegiftpage");
    Image& panel = PopupPanel(world, root, "Welcomegiftpopup", {660, 420});
    GameObject& p = panel.GetGameObject();
    Label(world, p, "Gifttitle", "WELCOME GIFT", {0, -150}, {600, 50}, 38, true);
    Picture(world, p, "Giftcoin", "coin", {0.5f, 0.5f}, {0, -40}, {120, 120}, Color::White());
    Label(world, p, "Gifttext", "Welcome to the road. Ride well!", {0, 50}, {600, 40}, 26);

    WelcomeGiftPage& page = root.AddComponent<WelcomeGiftPage>();
    page.PopUp = &p;
    WelcomeGiftPage* gift = &page;
    Button& claim = Action(world, p, "claimBtnClick", "CLAIM", {0, 130}, kGold);
    claim.AddClick([gift] { gift->claimBtnClick(); });
    // The page holds the button's object rather than the Button, as the other pop-ups do for
    // theirs.
    page.ClaimBtn = &claim.GetGameObject();
    CloseButton(world, p, "WelcomeGiftPage.Close").AddClick([gift] { gift->Close(); });
}

void BuildMenuAdPage(World& world, GameObject& canvas) {
    GameObject& root = PopupRoot(world, canvas, "Menuadpage");
    // The picture fills the panel; it starts clear and fades in each time the ad opens.
    Image& picture = Picture(world, root, "MenuAdClick", "nightride", {0.5f, 0.5f}, {}, {1040, 560}, {1, 1, 1, 0});
    picture.cornerRadius = 20;
    picture.raycastTarget = true;
    Button& tap = picture.GetGameObject().AddComponent<Button>();
    // Copies the picture's own placement, so the whole picture is the tap area and the two cannot
    // drift apart if the picture is resized.
    tap.Place(picture.anchor, picture.offset, picture.size);

    MenuAdPage& page = root.AddComponent<MenuAdPage>();
    page.MenuAdImg = &picture;
    MenuAdPage* ad = &page;
    tap.AddClick([ad] { ad->MenuAdClick(); });
    // Hung on the picture rather than the root, so its corner offset is measured from the
    // picture's edge and not from the canvas or the shade.
    Button& close = CloseButton(world, picture.GetGameObject(), "MenuAdPage.Close");
    close.AddClick([ad] { ad->Close(); });
    page.CloseBtn = &close.GetGameObject();
}

// The local ads: each bike of the garage in turn, riding the night road.
std::vector<ads::AdCreative> AdCreatives() {
    std::vector<ads::AdCreative> out;
    for (const BikeSpec& bike : Bikes()) {
        ads::AdCreative ad;
        ad.headline = bike.name;
        // A price of 0 marks a bike owned from the start; one priced at 500 reads "Ride it by
        // night: 500 coins in the garage".
        ad.line = bike.price > 0 ? fmt::format("Ride it by night: {} coins in the garage", bike.price)
                                 : std::string("Ride it by night: yours from the start");
        ad.backdropSprite = "nightride";
        ad.pictureSprite = "bike";
        // Takes the bike's paint but forces alpha to 1, so the picture is drawn opaque whatever
        // alpha the paint carries.
        ad.pictureTint = {bike.paint.r, bike.paint.g, bike.paint.b, 1};
        out.push_back(std::move(ad));
    }
    return out;
}

}  // namespace

void BuildPromptPages(World& world, GameObject& canvas) {
    World::SetupScope scope(world);  // every field is wired before any pop-up wakes
    BuildRatePage(world, canvas);
    BuildSharePage(world, canvas);
    BuildWelcomeGiftPage(world, canvas);
    BuildMenuAdPage(world, canvas);
}

void BindRateButton(Button& button) {
    button.GetGameObject().AddComponent<RateBtnHandler>();
    // The instance is looked up at each press, not captured here, so the button may be bound
    // before the rate page exists; with no page, the press does nothing.
    button.AddClick([] {
        if (RatePage::instance) RatePage::instance->Open();
    });
}

void BuildAds(World& world) {
    World::SetupScope scope(world);
    // The creatives are handed over before the manager is created, so the local provider already
    // has its pictures when the manager starts it.
    world.Module<ads::AdsSystem>().Local().SetCreatives(AdCreatives());
    // One object: a copy that removes itself takes its starter with it, so the provider is
    // initialised, and the interstitials scheduled, once a launch.
    GameObject& root = world.CreateObject("AdsManager");
    AdsManager& manager = root.AddComponent<AdsManager>();
    manager.androidEcpmAdId = kInterstitialUnit;
    manager.androidAdUnitIdBanner = kBannerUnit;
    manager.iOSEcpmAdId = kInterstitialUnit;
    manager.iOSAdUnitIdBanner = kBannerUnit;
    root.AddComponent<AppTrackingTransparencyExample>();
    root.AddComponent<FullScreenController>();
    root.AddComponent<CallbacksController>();
}

void BuildFpsOverlay(World& world, GameObject& canvas) {
    // Holds the setup open until both components are on the overlay, so neither wakes without the
    // other in place.
    World::SetupScope scope(world);
    GameObject& overlay = Node(world, canvas, "Fpscount");
    overlay.AddComponent<Fpscount>();
    overlay.AddComponent<Fpsswitch>();
}

}  // namespace lw::content
