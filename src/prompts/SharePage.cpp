#include "prompts/SharePage.h"

#include "platform/device/Device.h"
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

std::string SharePage::ShareText() const { return ShareLine.empty() ? GamePageUrl : ShareLine + " " + GamePageUrl; }

void SharePage::ShareClick() {
    // Shared means the link is on the clipboard; a copy that failed is not recorded.
    if (DeviceSystem::Get().GetLinks().SetClipboardText(ShareText()))
        Prefs::SetString(Storedkeys::IsFBShared, Storedkeys::Done);
    else
        Log::Warning("the link could not be copied: nothing was shared");
    Close();
}

void SharePage::Close() { GetGameObject().SetActive(false); }

}  // namespace lw
