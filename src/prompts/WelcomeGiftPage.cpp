#include "prompts/WelcomeGiftPage.h"

#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Widget.h"
#include "prompts/Popupmotion.h"
#include "state/Storedprogress.h"
#include "state/Vocabulary.h"

namespace lw {

void WelcomeGiftPage::Awake() {
    instance = this;
    GetGameObject().SetActive(false);
}

bool WelcomeGiftPage::Claimed() { return Prefs::GetString(Storedkeys::WelcomeGiftClaimed) == Storedkeys::Done; }

void WelcomeGiftPage::Open() {
    GetGameObject().SetActive(true);
    // A gift claimed in an earlier launch shows its button greyed out, as in the launch it was claimed.
    if (Claimed()) ClaimBtn->GetComponent<Button>()->SetInteractable(false);
    Popupmotion::SlideIn(*PopUp);
}

void WelcomeGiftPage::claimBtnClick() {
    ClaimBtn->GetComponent<Button>()->SetInteractable(false);
    if (!Claimed()) {
        // The cash goes first: an exit between the two writes must not lose the gift.
        Storedprogress::Addcash(Giftcoins);
        Prefs::SetString(Storedkeys::WelcomeGiftClaimed, Storedkeys::Done);
    }
    Close();
}

void WelcomeGiftPage::Close() { GetGameObject().SetActive(false); }

}  // namespace lw
