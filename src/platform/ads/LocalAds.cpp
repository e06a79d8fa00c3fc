#include <algorithm>

#include "platform/ads/Ads.h"
#include "platform/core/Engine.h"
#include "platform/ui/Widget.h"
#include "platform/ui/WidgetBuild.h"

namespace lw::ads {

namespace {

// Shows its object's first child once a moment of real time has come: a banner "arriving".
class ShowWhenLoaded : public Behaviour {
public:
    double readyAt = 0;  // s of real time
    void Update() override {
        if (GetWorld().RealTime() < readyAt) return;
        // Switches on every direct child; LoadAd gives the banner's root just one, the hidden
        // view.
        for (Transform* child : GetTransform().Children()) child->GetGameObject().SetActive(true);
        // Makes this a one-time step: a view hidden later is not switched on again from here.
        SetEnabled(false);
    }
};

// The small mark that says an ad is an ad.
void AdBadge(World& world, GameObject& parent, Vector2 anchor, Vector2 offset) {
    Image& badge = Picture(world, parent, "Adbadge", "", anchor, offset, {46, 24}, {0.98f, 0.78f, 0.12f, 1});
    badge.cornerRadius = 5;
    Label(world, badge.GetGameObject(), "Adbadgetext", "AD", {0.5f, 0.5f}, {}, {46, 24}, 15, true).shadow = false;
}

// ---- Interstitial ----

class LocalInterstitial : public InterstitialAd {
public:
    // The local ads have one creative list for every unit, so the unit id is not kept.
    explicit LocalInterstitial(LocalAdProvider& provider) : provider_(provider) {}

    // A fresh interstitial is made every minute of play: its few slots are used again, so that a
    // ride allocates nothing for it once it is under way (a slot past the last one is an ordinary
    // allocation).
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;

    // Clearing shown_ lets the same object be loaded again after it was seen. A repeated request
    // restarts the wait: asked at 10 s and again at 12 s with a 3 s delay, the ad is ready at 15
    // s, not 13 s.
    void LoadAd(const AdRequest&) override {
        loading_ = true;
        shown_ = false;
        readyAt_ = provider_.GetWorld().RealTime() + provider_.interstitialLoadSeconds;
    }
    bool IsLoaded() const override {
        // Before the first request readyAt_ is 0 and the time test alone would pass, so loading_
        // has to be tested too. The 1e-9 absorbs rounding when the clock lands on the ready time.
        return loading_ && !shown_ && provider_.GetWorld().RealTime() + 1e-9 >= readyAt_;
    }
    void Show() override {
        if (!IsLoaded()) return;
        shown_ = true;  // an interstitial is seen once
        // The creative is taken at showing, so an ad that was loaded but never shown uses up no
        // turn.
        Build(provider_.GetWorld(), provider_.NextCreative());
    }

private:
    // The ad covers the whole screen and takes every press until its close button is used. It
    // is the provider's, not the scene's: it stays over a scene load.
    static void Build(World& world, const AdCreative& ad) {
        GameObject& root = world.CreateObject(Names::Interstitial);
        root.DontDestroyOnLoad();
        // Sorts above the banner's canvas, which uses 900.
        root.AddComponent<Canvas>().sortOrder = 1000;
        Image& shade = Picture(world, root, "Interstitialshade", "", {0.5f, 0.5f}, {}, {4000, 4000}, {0.02f, 0.03f, 0.06f, 0.94f});
        shade.raycastTarget = true;  // nothing under the ad can be pressed
        Image& frame = Picture(world, root, "Interstitialpicture", ad.backdropSprite, {0.5f, 0.5f}, {0, -60}, {960, 420},
                               Color::White());
        frame.cornerRadius = 18;
        Picture(world, frame.GetGameObject(), "Interstitialbike", ad.pictureSprite, {0.5f, 1}, {0, -130}, {460, 230},
                ad.pictureTint);
        AdBadge(world, frame.GetGameObject(), {0, 0}, {40, 28});
        Label(world, root, "Interstitialheadline", ad.headline, {0.5f, 0.5f}, {0, 200}, {960, 56}, 46, true);
        Label(world, root, "Interstitialline", ad.line, {0.5f, 0.5f}, {0, 258}, {960, 40}, 26, false);

        GameObject& close = Node(world, root, Names::InterstitialClose);
        Button& button = close.AddComponent<Button>();
        // The 64-unit button is centred 56 units in from the top right corner, which leaves a
        // margin of 56 - 32 = 24 units on both sides.
        button.Place({1, 0}, {-56, 56}, {64, 64});
        button.normalColor = {0.16f, 0.17f, 0.20f, 0.95f};
        Picture(world, close, "Interstitialcloseicon", "cross", {0.5f, 0.5f}, {}, {28, 28}, Color::White());
        // The click handler holds only this Ref, not the ad object, which may be gone by the time
        // of the press. Testing it makes a press after the root is destroyed do nothing.
        Ref<GameObject> ad_ = &root;
        button.AddClick([ad_] {
            if (ad_) Destroy(*ad_.Get());
        });
    }

    LocalAdProvider& provider_;
    bool loading_ = false;
    bool shown_ = false;
    double readyAt_ = 0;
};

// Two are alive at most in a world (the one held and the one replacing it); a few more cover
// tests that keep several worlds.
struct InterstitialSlots {
    static constexpr int kSlots = 8;
    alignas(LocalInterstitial) unsigned char memory[kSlots][sizeof(LocalInterstitial)];
    bool used[kSlots] = {};
};
InterstitialSlots gInterstitialSlots;

void* LocalInterstitial::operator new(std::size_t size) {
    if (size == sizeof(LocalInterstitial))
        for (int i = 0; i < InterstitialSlots::kSlots; ++i)
            if (!gInterstitialSlots.used[i]) {
                gInterstitialSlots.used[i] = true;
                return gInterstitialSlots.memory[i];
            }
    return ::operator new(size);
}

void LocalInterstitial::operator delete(void* memory, std::size_t /*size*/) noexcept {
    for (int i = 0; i < InterstitialSlots::kSlots; ++i)
        if (memory == gInterstitialSlots.memory[i]) {
            gInterstitialSlots.used[i] = false;
            return;
        }
    ::operator delete(memory);  // the unsized form: clang offers the sized one only with -fsized-deallocation
}

// ---- Banner ----

class LocalBanner : public BannerView {
public:
    LocalBanner(LocalAdProvider& provider, std::string unitId, AdPosition position)
        : provider_(provider), unitId_(std::move(unitId)), position_(position) {}
    ~LocalBanner() override { Destroy(); }

    void LoadAd(const AdRequest&) override {
        Destroy();  // a second load replaces the picture, it does not stack another
        World& world = provider_.GetWorld();
        GameObject& root = world.CreateObject(Names::Banner);
        root.DontDestroyOnLoad();
        root.AddComponent<Canvas>().sortOrder = 900;
        // The timer sits on the root, which stays active; only the view below it is hidden until
        // the time comes.
        root.AddComponent<ShowWhenLoaded>().readyAt = world.RealTime() + provider_.bannerLoadSeconds;
        GameObject& shown = Node(world, root, "Bannerview");
        // Unlike an interstitial, a banner takes its creative at the request, even if it is
        // destroyed before it appears.
        Build(world, shown, provider_.NextCreative());
        shown.SetActive(false);
        root_ = &root;
    }
    // Runs on every load, on an explicit call and from the destructor, so it must bear repeating:
    // clearing root_ turns a second call into nothing.
    void Destroy() override {
        // Qualified because the member function of the same name hides the free one.
        if (root_) lw::Destroy(*root_.Get());
        root_ = {};
    }

private:
    // The standard banner, 320 x 50 device units, is drawn at twice that in canvas units.
    void Build(World& world, GameObject& shown, const AdCreative& ad) {
        bool top = position_ == AdPosition::Top;
        // The panel is placed by its centre, so half its height brings it flush with the edge: 50
        // units below the top or 50 above the bottom.
        Image& panel = Picture(world, shown, "Bannerpanel", "", {0.5f, top ? 0.0f : 1.0f}, {0, (top ? 0.5f : -0.5f) * kBannerCanvasHeight},
                               {kBannerCanvasWidth, kBannerCanvasHeight}, {0.06f, 0.08f, 0.14f, 0.96f});
        panel.cornerRadius = 8;
        panel.raycastTarget = true;  // a press on the banner does not reach the game under it
        GameObject& p = panel.GetGameObject();
        Picture(world, p, "Bannerbackdrop", ad.backdropSprite, {0, 0.5f}, {92, 0}, {168, 88}, Color::White()).cornerRadius = 6;
        Picture(world, p, "Bannerbike", ad.pictureSprite, {0, 0.5f}, {92, 6}, {136, 68}, ad.pictureTint);
        // The text starts clear of the picture: the backdrop spans 92 ± 84, or 8 to 176, and the
        // labels 400 ± 220, or 180 to 620 of the panel's 640 units.
        Label(world, p, "Bannerheadline", ad.headline, {0, 0.5f}, {400, -18}, {440, 36}, 26, true, TextAlign::Left);
        Label(world, p, "Bannerline", ad.line, {0, 0.5f}, {400, 20}, {440, 30}, 18, false, TextAlign::Left);
        AdBadge(world, p, {1, 0}, {-30, 18});
    }

    LocalAdProvider& provider_;
    std::string unitId_;
    AdPosition position_;
    Ref<GameObject> root_;
};

}  // namespace

void LocalAdProvider::Initialize(std::function<void()> onComplete) {
    initialized_ = true;
    // Called before Initialize returns, with the flag already set, so the callback can find the
    // provider initialised and request ads straight away.
    if (onComplete) onComplete();
}

std::unique_ptr<InterstitialAd> LocalAdProvider::CreateInterstitial(const std::string& unitId) {
    (void)unitId;
    return std::make_unique<LocalInterstitial>(*this);
}

std::unique_ptr<BannerView> LocalAdProvider::CreateBanner(const std::string& unitId, AdSize, AdPosition position) {
    return std::make_unique<LocalBanner>(*this, unitId, position);
}

AdCreative LocalAdProvider::NextCreative() {
    if (creatives_.empty()) return {"laneweaver", "Weave through the traffic", "", "", Color::White()};
    // The counter runs on and is wrapped only here, so a list replaced by a shorter one is still
    // indexed within bounds: a count of 5 over two creatives gives index 1.
    const AdCreative& ad = creatives_[next_ % creatives_.size()];
    ++next_;
    return ad;
}

}  // namespace lw::ads
