#pragma once
#include "platform/core/Engine.h"

namespace lw {

// Banner and full-screen advertising. The first instance lives across scene loads; a copy that a
// later scene load builds removes itself.
class AdsManager : public Behaviour {
public:
    static inline Ref<AdsManager> instance;

    void Awake() override {
        if (instance && instance.Get() != this) {
            Destroy(GetGameObject());
            return;
        }
        instance = this;
        GetTransform().Root().GetGameObject().DontDestroyOnLoad();
    }

    // The run's calls. No provider yet: until advertising lands these show nothing.
    void RequestBannerTop() {}
    void DestroyBannerTop() {}
    void showInterstitial() {}
};

}  // namespace lw
