#include "prompts/AdsManager.h"

namespace lw {

AdsManager::AdsManager() { Bind("RequestInterstitial", &AdsManager::RequestInterstitial); }

void AdsManager::Awake() {
    if (instance && instance.Get() != this) {
        Destroy(GetGameObject());
        return;
    }
    instance = this;
    GetTransform().Root().GetGameObject().DontDestroyOnLoad();
}

void AdsManager::Start() { instance = this; }

ads::AdProvider& AdsManager::Provider() const { return GetWorld().Module<ads::AdsSystem>().Provider(); }

void AdsManager::InitAdmob() {
    if (!initListener_) initListener_ = [] {};  // nothing waits on the provider being ready
    Provider().Initialize(initListener_);
    InvokeRepeating("RequestInterstitial", 0, kInterstitialPeriodSeconds);
}

void AdsManager::RequestInterstitial() {
    // A fresh one each minute: the last, whether seen, unseen or still on its way, is let go.
    interstitialAd1 = Provider().CreateInterstitial(androidEcpmAdId);
    if (interstitialAd1) interstitialAd1->LoadAd(ads::AdRequest{});
}

void AdsManager::showInterstitial() { showInterstitialFakeReward(); }

bool AdsManager::showInterstitialFakeReward() {
    if (!interstitialAd1 || !interstitialAd1->IsLoaded()) return false;
    interstitialAd1->Show();
    return true;
}

void AdsManager::RequestBannerTop() {
    // A banner replaced while it shows would stay on screen with nothing left to remove it.
    if (bannerViewTop) bannerViewTop->Destroy();
    bannerViewTop = Provider().CreateBanner(androidAdUnitIdBanner, ads::AdSize::Banner, ads::AdPosition::Top);
    if (bannerViewTop) bannerViewTop->LoadAd(ads::AdRequest{});
    isBannerOnView = true;
}

void AdsManager::DestroyBannerTop() {
    isBannerOnView = false;
    if (!bannerViewTop) return;
    bannerViewTop->Destroy();
    bannerViewTop.reset();
}

}  // namespace lw
