#include "menus/Purchasenotice.h"

#include "menus/Upgradepage.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Widget.h"

namespace lw {

Purchasenotice::Purchasenotice() { Bind("Hidenotice", &Purchasenotice::Hidenotice); }

std::string Purchasenotice::Needtext(long long missing) {
    return "NEED " + std::to_string(missing) + (missing == 1 ? " MORE COIN" : " MORE COINS");
}

void Purchasenotice::Buyshownbike() {
    if (!Garage) return;
    const int bike = Garage->Shownbike();
    const bool ownedBefore = Garage->IsBikeOwned(bike);
    Garage->Purchasebikenow();
    if (ownedBefore) return;  // the buy button shows for no owned bike
    if (Garage->IsBikeOwned(bike)) {
        Hidenotice();
        if (Noticesound && Cashclip) Noticesound->PlayOneShot(Cashclip);
        return;
    }
    const size_t i = static_cast<size_t>(bike);
    const long long price = i < Garage->Bikescosts.size() ? Garage->Bikescosts[i] : 0;
    const long long missing = price - static_cast<long long>(Upgradepage::CheckCash());
    // Enough coins and still not bought: the store kept nothing, and has said so; no claim here.
    if (missing <= 0) return;
    if (Noticetext) Noticetext->text = Needtext(missing);
    if (Noticeobj) Noticeobj->SetActive(true);
    noticeBike_ = bike;
    if (Noticesound && Refusedclip) Noticesound->PlayOneShot(Refusedclip);
    CancelInvoke("Hidenotice");
    Invoke("Hidenotice", kShownSeconds);
}

void Purchasenotice::Hidenotice() {
    CancelInvoke("Hidenotice");
    noticeBike_ = -1;
    if (Noticeobj && Noticeobj->ActiveSelf()) Noticeobj->SetActive(false);
}

void Purchasenotice::LateUpdate() {
    // The note is about the bike it was said for: another bike, or the garage closed, takes it down.
    if (noticeBike_ < 0 || !Garage) return;
    if (Garage->Shownbike() != noticeBike_ || !Garage->GetGameObject().ActiveInHierarchy()) Hidenotice();
}

}  // namespace lw
