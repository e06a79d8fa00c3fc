#pragma once
// The welcome-gift pop-up: its claim button pays the gift into the stored cash, once per install.
#include "platform/core/Engine.h"

namespace lw {

class WelcomeGiftPage : public Behaviour {
public:
    static inline Ref<WelcomeGiftPage> instance;

    // ---- Configuration, from the scene's set-up ----
    GameObject* PopUp = nullptr;    // the panel that slides in
    GameObject* ClaimBtn = nullptr; // carries the claim Button
    int Giftcoins = 0;              // coins the gift pays

    void Awake() override;
    void Open();
    void claimBtnClick();
    void Close();
    // The gift was claimed on this install, in this launch or an earlier one.
    static bool Claimed();
};

}  // namespace lw
