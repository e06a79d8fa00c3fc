/*
 * Runs the garage, where bikes are browsed, bought and taken into a run. Bikeindexvalue is the
 * state the methods share: the arrows change it, CheckBikes redraws buttons, price, bars and name
 * for it, and LateUpdate glides the row of bikes towards it. Playing hides the page directly,
 * without UpgradeDown, and leaves the scene load to a delayed Gotoscene.
 */
#include "menus/Upgradepage.h"

#include <algorithm>

#include "menus/Daynightmodeselection.h"
#include "menus/Menupage.h"
#include "menus/Missionselectionpage.h"
#include "menus/Modeselectionpage.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Widget.h"
#include "state/Vocabulary.h"

namespace lw {

Upgradepage::Upgradepage() {
    Bind("Upgradeup", &Upgradepage::Upgradeup);
    Bind("Gotoscene", &Upgradepage::Gotoscene);
    Bind("ShuffleAIpics", &Upgradepage::ShuffleAIpics);
}

void Upgradepage::Awake() {
    Obj = this;
    GetGameObject().SetActive(false);
    if (Upgradecam) Upgradecam->SetActive(false);
}

// Keeps the index within the price list: with 5 bikes, an index of 7 gives 4 and -1 gives 0. An
// empty list also gives 0, so callers still check the result against the list they read.
int Upgradepage::Shownbike() const {
    if (Bikescosts.empty()) return 0;
    return std::clamp(Bikeindexvalue, 0, static_cast<int>(Bikescosts.size()) - 1);
}

void Upgradepage::Upgradeup() {
    // Stores the clamped index, because the arrows and the row's position use the raw value.
    Bikeindexvalue = Shownbike();
    if (Allbikesobj) Allbikesobj->SetActive(true);
    Openpage();
    if (Upgradecam) Upgradecam->SetActive(true);
    CheckBikes();
    CheckCashfunc();
    if (Menupage::Obj && Menupage::Obj->Bgimage) Menupage::Obj->Bgimage->GetGameObject().SetActive(false);
    if (Menupage::IsMultiplayer && Loginscreen) Loginscreen->SetActive(true);
}

// The bikes and the login screen go at once, while the camera stays on until Disablenow ends the
// exit.
void Upgradepage::UpgradeDown() {
    if (Allbikesobj) Allbikesobj->SetActive(false);
    Closepage();
    if (Loginscreen) Loginscreen->SetActive(false);
}

// Runs when the exit is over, and only then brings back the background that Upgradeup hid.
// Reopening the page in time cancels it, which keeps the camera on.
void Upgradepage::Disablenow() {
    if (Upgradecam) Upgradecam->SetActive(false);
    Pagepattern::Disablenow();
    if (Menupage::Obj && Menupage::Obj->Bgimage) Menupage::Obj->Bgimage->GetGameObject().SetActive(true);
}

void Upgradepage::LateUpdate() {
    if (!Allbikesobj) return;
    Transform& row = Allbikesobj->GetTransform();
    pos = row.Position();
    // Only x changes; y and z stay as the row has them. Bike 0 rests one spacing to the left of
    // the origin and bike 2 three spacings.
    pos.x = -kRowSpacing * static_cast<float>(Bikeindexvalue + 1);
    // Each frame covers a share of the distance left, so the row slows down as it arrives.
    row.SetPosition(Vector3::Lerp(row.Position(), pos, kGlideRate * Time::DeltaTime()));
    if (Camobj && Camlookobj) Camobj->GetTransform().LookAt(Camlookobj->GetTransform().Position());
    // The shown bike turns on its stand.
    const auto& stands = row.Children();
    auto shown = static_cast<size_t>(Shownbike());
    if (shown < stands.size()) {
        stands[shown]->Rotate({0, Standturnspeed * Time::DeltaTime(), 0});
    }
}

// Redraws from the current index and ownership, so it must follow every change to either.
void Upgradepage::CheckBikes() {
    const int i = Shownbike();
    if (Buytbutton) Buytbutton->SetActive(false);
    if (Playbutton) Playbutton->SetActive(false);
    if (IsBikeOwned(i)) {
        if (Playbutton) Playbutton->SetActive(true);
    } else {
        if (Buytbutton) Buytbutton->SetActive(true);
        if (_Pricetext && static_cast<size_t>(i) < Bikescosts.size())
            _Pricetext->text = std::to_string(Bikescosts[static_cast<size_t>(i)]);
    }
    if (static_cast<size_t>(i) < Upgradevehicles.size()) {
        const Vehicles& v = Upgradevehicles[static_cast<size_t>(i)];
        if (Assignsuspension) Assignsuspension->fillAmount = v.Suspension;
        if (Assignspeed) Assignspeed->fillAmount = v.Speed;
        if (AssignPower) AssignPower->fillAmount = v.Powerr;
    }
    if (Bikenametext && static_cast<size_t>(i) < Bikenames.size()) Bikenametext->text = Bikenames[static_cast<size_t>(i)];
    // The arrow at either end is dimmed; it still takes clicks, which move nothing.
    if (Previousbutton) col = Previousbutton->color;
    // The colour just read may still be dimmed from the last refresh, so full alpha is restored
    // before both arrows take it.
    col.a = 1.0f;
    if (Previousbutton) Previousbutton->color = col;
    if (Nextbutton) Nextbutton->color = col;
    Color dim = col;
    dim.a = 0.5f;
    // With a single bike both conditions hold and both arrows are dimmed.
    if (i <= 0 && Previousbutton) Previousbutton->color = dim;
    if (i >= static_cast<int>(Bikescosts.size()) - 1 && Nextbutton) Nextbutton->color = dim;
}

void Upgradepage::CheckCashfunc() {
    if (Availablecahtext) Availablecahtext->text = std::to_string(CheckCash());
}

void Upgradepage::Nextbuttonclicked() {
    if (Bikeindexvalue < static_cast<int>(Bikescosts.size()) - 1) ++Bikeindexvalue;
    CheckBikes();
}

void Upgradepage::Prevbuttonclicked() {
    if (Bikeindexvalue > 0) --Bikeindexvalue;
    CheckBikes();
}

bool Upgradepage::Buybike(int index, int price) {
    // The price and the owned mark are one change in the store: an exit between them can neither
    // hand out a bike for nothing nor take the coins without it. An owned bike is never sold twice.
    return Purchasebike(index, price);
}

void Upgradepage::Purchasebikenow() {
    const int i = Shownbike();
    if (static_cast<size_t>(i) < Bikescosts.size()) Buybike(i, Bikescosts[static_cast<size_t>(i)]);
    // The purchase's result is not needed: the refresh asks for ownership again, so after a
    // refusal the buy button is still there.
    CheckBikes();
    CheckCashfunc();
}

void Upgradepage::Unlockbikenow(int indexvalue) { UnlockBike(indexvalue); }

void Upgradepage::Showpicture(Image* image, size_t index) const {
    if (!image || Alluserimgs.empty()) return;
    if (index >= Alluserimgs.size()) index = 0;  // a stored index from a longer list
    image->sprite = Alluserimgs[index].sprite;
    image->color = Alluserimgs[index].color;
}

void Upgradepage::Playbuttonclicked() {
    // Only an owned bike rides; the button shows for no other.
    if (!IsBikeOwned(Shownbike())) return;
    Bikeindexvalue = Shownbike();
    if (Upgradecam) Upgradecam->SetActive(false);
    // Switched off without Closepage, so there is no exit, no fade and no Disablenow, and the
    // background stays hidden behind the loading screen.
    GetGameObject().SetActive(false);
    if (Menupage::IsMultiplayer) {
        if (Multiplayerloadingset) Multiplayerloadingset->SetActive(true);
        int stored = Prefs::GetInt(Selecteduserpicindex);
        // A negative index would become a huge one in the cast, so it falls back to the first
        // picture.
        Showpicture(Playerimg, stored < 0 ? 0 : static_cast<size_t>(stored));
        if (Playername) Playername->text = Prefs::GetString(Username);
        // The wait is drawn at random, and the opponent's picture and name keep changing while it
        // lasts.
        timevalue = RandomRange(kMatchmakingMin, kMatchmakingMax);
        Invoke("Gotoscene", timevalue);
        ShuffleAIpics();
    } else {
        if (Loadingset) Loadingset->SetActive(true);
        Invoke("Gotoscene", kLoadDelay);
    }
}

void Upgradepage::ShuffleAIpics() {
    // Using the list's size as the upper bound relies on RandomRange leaving that bound out: 4
    // pictures need an index from 0 to 3. Picture and name are drawn separately, so they do not
    // form fixed pairs.
    if (!Alluserimgs.empty())
        Showpicture(AIplayerimg, static_cast<size_t>(RandomRange(0, static_cast<int>(Alluserimgs.size()))));
    if (AIplayername && !Alluernames.empty())
        AIplayername->text = Alluernames[static_cast<size_t>(RandomRange(0, static_cast<int>(Alluernames.size())))];
    // Schedules itself again, so one call from Playbuttonclicked keeps the shuffle going.
    Invoke("ShuffleAIpics", kShuffleSeconds);
}

void Upgradepage::Gotoscene() { LoadScene(Scenes::Ingame); }

// Returns to the page the choice was made on, told by the same flags Menupage::Start reads. The
// tests are independent, so no more than one flag may be set; with none set the press does
// nothing.
void Upgradepage::Backbuttonclicked() {
    if (Menupage::IsFromChallengespage) {
        UpgradeDown();
        Missionselectionpage::Obj->Invoke("Missionselectionup", kOpenDelay);
    }
    if (Menupage::IsFromDayNightmodepage) {
        UpgradeDown();
        Daynightmodeselection::Obj->Invoke("Daynightpopup", kOpenDelay);
    }
    if (Menupage::IsMultiplayer) {
        UpgradeDown();
        Modeselectionpage::Obj->Invoke("Modeselectionup", kOpenDelay);
    }
}

void Upgradepage::ShowMenunow() {
    UpgradeDown();
    Menupage::Obj->Invoke("Menupageup", kOpenDelay);
}

}  // namespace lw
