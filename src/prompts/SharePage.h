#pragma once
// The share pop-up: its share button records that the player has shared, and closes it.

#include "platform/core/Engine.h"

namespace lw {

class SharePage : public Behaviour {
public:
    static inline Ref<SharePage> instance;

    // ---- Configuration, from the scene's set-up ----
    GameObject* PopUp = nullptr;     // the panel that slides in
    GameObject* CloseBtn = nullptr;  // springs up late

    static constexpr float kCloseSeconds = 0.5f;  // the close button's spring

    void Awake() override;
    void Open();
    void ShareClick();
    void Close();

private:
    Vector3 closeScale_{1, 1, 1};  // the close button's full size, taken as it was set up
};

}  // namespace lw
