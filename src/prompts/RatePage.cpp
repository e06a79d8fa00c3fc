#include "prompts/RatePage.h"

#include "platform/prefs/PreferenceStore.h"
#include "prompts/Popupmotion.h"
#include "state/Vocabulary.h"

namespace lw {

void RatePage::Awake() {
    instance = this;
    GetGameObject().SetActive(false);  // hidden until opened
}

void RatePage::Open() {
    GetGameObject().SetActive(true);
    for (GameObject* star : FillStars) star->SetActive(false);
    ThankYouBtn->SetActive(false);
    RateBtn->SetActive(false);
    Popupmotion::SlideIn(*PopUp);
}

void RatePage::StarClick(int StarCount) {
    RateBtn->SetActive(false);
    ThankYouBtn->SetActive(false);
    // The stars show the rating given last: a lower one puts out the stars above it.
    for (size_t i = 0; i < FillStars.size(); ++i) FillStars[i]->SetActive(static_cast<int>(i) < StarCount);
    (StarCount < kRateFrom ? ThankYouBtn : RateBtn)->SetActive(true);
}

// Either button records the rating; neither opens a page.
void RatePage::RateClick() { Rated(); }

void RatePage::ThankYouClick() { Rated(); }

void RatePage::Rated() {
    Prefs::SetString(Storedkeys::IsRated, Storedkeys::Done);
    if (!RateSuccessCallBack.Empty()) RateSuccessCallBack.Invoke();
    Close();
}

void RatePage::Close() { GetGameObject().SetActive(false); }

}  // namespace lw
