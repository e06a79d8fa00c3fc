#pragma once
// Banner and full-screen advertising: the one component that talks to the advertising provider.
// The first manager lives across scene loads; a copy that a later scene load builds removes
// itself.
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/Ads.h"
#include "platform/core/Engine.h"

namespace lw {

class AdsManager : public Behaviour {
public:
    static inline Ref<AdsManager> instance;

    static constexpr float kInterstitialPeriodSeconds = 60;  // game time between requests

    // ---- Configuration, from the scene's set-up: passed to the provider unchanged ----
    std::string androidEcpmAdId;        // the interstitial unit
    std::string androidAdUnitIdBanner;  // the banner unit
    std::string iOSEcpmAdId;            // units of the other platform, unused here
    std::string iOSAdUnitIdBanner;

    // ---- State ----
    std::unique_ptr<ads::InterstitialAd> interstitialAd1;  // the one most recently requested
    std::unique_ptr<ads::BannerView> bannerViewTop;        // the one most recently requested
    bool isBannerOnView = false;                           // from a banner request until it is destroyed

    AdsManager();
    void Awake() override;
    void Start() override;

    // Initialises the provider and requests an interstitial now and every minute after, each
    // replacing the last, loaded or not. Each call adds another schedule, so the set-up calls it
    // once (the starter lives with the manager).
    void InitAdmob();
    void RequestInterstitial();
    void showInterstitial();
    // As showInterstitial, and says whether an ad was shown.
    bool showInterstitialFakeReward();
    // Requests a banner at the top; a banner still showing is taken down first.
    void RequestBannerTop();
    void DestroyBannerTop();

private:
    ads::AdProvider& Provider() const;
    std::function<void()> initListener_;  // made on first use, then reused
};

}  // namespace lw
