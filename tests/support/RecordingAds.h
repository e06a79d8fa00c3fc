/*
 * Calls to the provider and to the ads it makes are appended as text to one list, so a test can
 * compare their order across all of them. The ads hold a reference to the provider, which
 * therefore has to outlive them. Whether an interstitial is loaded depends on a flag the test
 * sets, not on LoadAd.
 */
#pragma once
// An advertising provider that writes down every call it gets; its interstitials load when told.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/Ads.h"

namespace lw::test {

struct RecordingProvider : ads::AdProvider {
    std::vector<std::string> calls;
    bool adsArrive = false;

    struct Interstitial : ads::InterstitialAd {
        RecordingProvider& p;
        bool shown = false;
        explicit Interstitial(RecordingProvider& provider) : p(provider) {}
        void LoadAd(const ads::AdRequest&) override { p.calls.push_back("load interstitial"); }
        // The flag is read at each query, so changing it also affects ads already made. Once
        // shown, an interstitial never reports loaded again.
        bool IsLoaded() const override { return p.adsArrive && !shown; }
        void Show() override {
            shown = true;
            p.calls.push_back("show interstitial");
        }
    };
    struct Banner : ads::BannerView {
        RecordingProvider& p;
        explicit Banner(RecordingProvider& provider) : p(provider) {}
        void LoadAd(const ads::AdRequest&) override { p.calls.push_back("load banner"); }
        void Destroy() override { p.calls.push_back("destroy banner"); }
    };

    void Initialize(std::function<void()> onComplete) override {
        calls.push_back("initialize");
        // Completion runs before Initialize returns, so calls it makes are listed right after
        // "initialize".
        onComplete();
    }
    std::unique_ptr<ads::InterstitialAd> CreateInterstitial(const std::string& unitId) override {
        calls.push_back("interstitial " + unitId);
        return std::make_unique<Interstitial>(*this);
    }
    std::unique_ptr<ads::BannerView> CreateBanner(const std::string& unitId, ads::AdSize size,
                                                  ads::AdPosition position) override {
        EXPECT_EQ(size, ads::AdSize::Banner);
        calls.push_back("banner " + unitId + (position == ads::AdPosition::Top ? " top" : " bottom"));
        return std::make_unique<Banner>(*this);
    }
    // Empties the list as it returns it, so the next Take holds only later calls.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

using Calls = std::vector<std::string>;

}  // namespace lw::test
