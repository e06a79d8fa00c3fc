#pragma once
// The welcome-gift pop-up: a claim button that can be used once in the life of its scene. It
// pays nothing and stores nothing.
#include "platform/core/Engine.h"

namespace lw {

class WelcomeGiftPage : public Behaviour {
public:
    static inline Ref<WelcomeGiftPage> instance;

    // ---- Configuration, from the scene's set-up ----
    GameObject* PopUp = nullptr;    // the panel that slides in
    GameObject* ClaimBtn = nullptr; // carries the claim Button

    void Awake() override;
    void Open();
    void claimBtnClick();
    void Close();
};

}  // namespace lw
