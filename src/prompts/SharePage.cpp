#include "prompts/SharePage.h"

#include "platform/prefs/PreferenceStore.h"
#include "prompts/Popupmotion.h"
#include "state/Vocabulary.h"

namespace lw {

void SharePage::Awake() {
    instance = this;
    // Taken once: an opening while the last one's spring still runs must not take a shrunken
    // button for its full size, or the pop-up could never be closed again.
    closeScale_ = CloseBtn->GetTransform().LocalScale();
    GetGameObject().SetActive(false);
}

void SharePage::Open() {
    GetGameObject().SetActive(true);
    Popupmotion::SlideIn(*PopUp);
    Popupmotion::LateCloseButton(*CloseBtn, closeScale_, kCloseSeconds);
}

void SharePage::ShareClick() {
    Prefs::SetString(Storedkeys::IsFBShared, Storedkeys::Done);
    Close();
}

void SharePage::Close() { GetGameObject().SetActive(false); }

}  // namespace lw
