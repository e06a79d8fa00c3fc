#pragma once
// On the menu's rate button: greys the button out once the player has rated, at once through
// the rate pop-up's listeners and in every later launch through the stored mark.
#include "platform/core/Engine.h"

namespace lw {

class Button;

class RateBtnHandler : public Behaviour {
public:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void SuccessCallBack();
    void FailCallBack();
    // The button's own click does nothing here: what it opens is wired by the scene set-up.
    void RateClicked() {}

private:
    Button& TheButton() const;
};

}  // namespace lw
