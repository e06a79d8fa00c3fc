#include "prompts/WelcomeGiftPage.h"

#include "platform/ui/Widget.h"
#include "prompts/Popupmotion.h"

namespace lw {

void WelcomeGiftPage::Awake() {
    instance = this;
    GetGameObject().SetActive(false);
}

void WelcomeGiftPage::Open() {
    GetGameObject().SetActive(true);
    Popupmotion::SlideIn(*PopUp);
}

// The button stays greyed out for the life of the scene, also when the pop-up opens again.
void WelcomeGiftPage::claimBtnClick() {
    ClaimBtn->GetComponent<Button>()->SetInteractable(false);
    Close();
}

void WelcomeGiftPage::Close() { GetGameObject().SetActive(false); }

}  // namespace lw
