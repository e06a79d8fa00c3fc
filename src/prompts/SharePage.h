#pragma once
// The share pop-up: its share button copies a line about the game and a link to its page to the
// clipboard, and records that the player has shared.
#include <string>

#include "platform/core/Engine.h"

namespace lw {

class SharePage : public Behaviour {
public:
    static inline Ref<SharePage> instance;

    // ---- Configuration, from the scene's set-up ----
    GameObject* PopUp = nullptr;     // the panel that slides in
    GameObject* CloseBtn = nullptr;  // springs up late
    std::string ShareLine;           // the words before the link
    std::string GamePageUrl;

    static constexpr float kCloseSeconds = 0.5f;  // the close button's spring

    void Awake() override;
    void Open();
    void ShareClick();
    void Close();
    // What the share button copies: the line, a space, the link.
    std::string ShareText() const;

private:
    Vector3 closeScale_{1, 1, 1};  // the close button's full size, taken as it was set up
};

}  // namespace lw
