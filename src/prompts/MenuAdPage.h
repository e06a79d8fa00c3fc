#pragma once
// The menu-ad pop-up: a picture over the whole panel that fades in, and a close button that
// springs up late. A tap on the picture closes it.
#include "platform/core/Engine.h"

namespace lw {

class Image;

class MenuAdPage : public Behaviour {
public:
    static inline Ref<MenuAdPage> instance;

    // ---- Configuration, from the scene's set-up ----
    Image* MenuAdImg = nullptr;      // the advertisement picture
    GameObject* CloseBtn = nullptr;  // springs up late

    static constexpr float kFadeSeconds = 1.0f;   // real time
    static constexpr float kCloseSeconds = 0.4f;  // the close button's spring

    void Awake() override;
    void showMenuAd();
    void MenuAdClick();
    void Close();
    // Kept for the buttons of the scene set-up that call them: the picture is chosen in the
    // set-up, so there is nothing to load.
    void Open() {}
    void SetMenuAdTexture() {}
};

}  // namespace lw
