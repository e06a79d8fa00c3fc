/*
 * Sets the button from the stored mark at Start, then follows RatePage's shared listener list
 * while enabled, so a rating given in this launch greys it out without another read of the store.
 */
#include "prompts/RateBtnHandler.h"

#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Widget.h"
#include "prompts/RatePage.h"
#include "state/Vocabulary.h"

namespace lw {

Button& RateBtnHandler::TheButton() const {
    Button* b = GetGameObject().GetComponent<Button>();
    if (!b) {
        Log::SetupFault("the rate button handler on \"{}\" has no button", GetGameObject().Name());
        // Callers get a reference, so there is nothing valid to return without a button.
        std::abort();
    }
    return *b;
}

void RateBtnHandler::Start() {
    if (Prefs::GetString(Storedkeys::IsRated, "false") == Storedkeys::Done) {
        TheButton().SetInteractable(false);
        return;
    }
    TheButton().SetInteractable(true);
    TheButton().AddClick([this] { RateClicked(); });
}

void RateBtnHandler::OnEnable() {
    RatePage::RateSuccessCallBack.Remove(this);  // never twice
    RatePage::RateSuccessCallBack.Add(this, [this] { SuccessCallBack(); });
}

// The list is static and the listener holds a raw `this`, so an entry left behind could outlive
// the handler.
void RateBtnHandler::OnDisable() { RatePage::RateSuccessCallBack.Remove(this); }

void RateBtnHandler::SuccessCallBack() {
    Log::Info("-------------- InAppSuccessCallBack");
    TheButton().SetInteractable(false);
}

void RateBtnHandler::FailCallBack() {
    Log::Info("-------------- InAppFailedCallBack");
    TheButton().SetInteractable(true);
}

}  // namespace lw
