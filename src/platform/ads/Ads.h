#pragma once
// The advertising interface the game shows its ads through: initialisation, full-screen
// interstitials and banners. A provider stands behind it; the one built in (LocalAdProvider)
// makes its ads from the game's own pictures and never reaches the network, and a network
// provider can take its place through AdsSystem::Use. Unit ids are passed through unchanged.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace lw::ads {

// What an ad is asked for with. The game asks with no options: no targeting, no keywords.
struct AdRequest {};

// The provider's standard banner: 320 x 50 device units.
enum class AdSize { Banner };
// The standard banner on the game's canvas: twice its device units, so that it reads on a phone.
inline constexpr float kBannerCanvasWidth = 640;   // canvas units
inline constexpr float kBannerCanvasHeight = 100;  // canvas units
enum class AdPosition { Top, Bottom };

// A full-screen ad: it loads in the background, and once loaded it can be shown once.
class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows it over the game if it is loaded; an ad that is showing stays until the player
    // closes it, whatever becomes of this object.
    virtual void Show() = 0;
};

// A banner: it shows where it was placed once it has loaded, until it is destroyed. Letting go
// of the object destroys it too.
class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Destroy() = 0;
};

class AdProvider {
public:
    virtual ~AdProvider() = default;
    // Calls onComplete once the provider is ready to take requests.
    virtual void Initialize(std::function<void()> onComplete) = 0;
    virtual std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) = 0;
    virtual std::unique_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size, AdPosition position) = 0;
};

// One picture of the local ads: a headline, a line under it, and a picture made of a backdrop
// sprite with a tinted sprite over it.
struct AdCreative {
    std::string headline;
    std::string line;
    std::string backdropSprite;
    std::string pictureSprite;
    Color pictureTint = Color::White();
};

// Ads made from the game's own pictures (the creatives the content gives it, in turn). They
// "load" after a delay of real time, as a network ad would, checked on the main thread.
class LocalAdProvider : public AdProvider {
public:
    explicit LocalAdProvider(World& world) : world_(world) {}

    double interstitialLoadSeconds = 3.0;  // s of real time from a request to a loaded ad
    double bannerLoadSeconds = 1.0;        // s of real time from a request to a banner on screen
    void SetCreatives(std::vector<AdCreative> creatives) { creatives_ = std::move(creatives); }
    bool Initialized() const { return initialized_; }

    void Initialize(std::function<void()> onComplete) override;
    std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId) override;
    std::unique_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size, AdPosition position) override;

    // The next creative in turn (a plain one when the content gave none).
    AdCreative NextCreative();
    World& GetWorld() const { return world_; }

private:
    World& world_;
    std::vector<AdCreative> creatives_;
    size_t next_ = 0;
    bool initialized_ = false;
};

// The provider of a World's ads: the local one unless another is installed.
class AdsSystem : public EngineModule {
public:
    explicit AdsSystem(World& world) : local_(world) {}
    static AdsSystem& Get() { return World::Current().Module<AdsSystem>(); }

    // Not owned; nullptr goes back to the local provider.
    void Use(AdProvider* provider) { provider_ = provider; }
    AdProvider& Provider() { return provider_ ? *provider_ : local_; }
    LocalAdProvider& Local() { return local_; }

private:
    LocalAdProvider local_;
    AdProvider* provider_ = nullptr;
};

// Names of what the local ads put on screen, for tests and scripted runs.
namespace Names {
inline constexpr const char* Interstitial = "Interstitialad";
inline constexpr const char* InterstitialClose = "Interstitialclose";
inline constexpr const char* Banner = "Bannerad";
}  // namespace Names

}  // namespace lw::ads
