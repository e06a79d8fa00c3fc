/*
 * Opens missions according to the stored count of unlocked ones and turns a chosen mission into
 * the flags the run is set up by. A press goes through Choosemission, which checks and records it,
 * and only then does the page give way to the upgrade page.
 */
#include "menus/Missionselectionpage.h"

#include "menus/Menupage.h"
#include "menus/Modeselectionpage.h"
#include "menus/Upgradepage.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Widget.h"
#include "run/UIcontrol.h"

namespace lw {

namespace {
int Unlockedmissions() { return Storedprogress::Unlockedmissions(); }
}  // namespace

Missionselectionpage::Missionselectionpage() {
    Bind("Missionselectionup", &Missionselectionpage::Missionselectionup);
}

void Missionselectionpage::Awake() {
    Obj = this;
    GetGameObject().SetActive(false);
}

void Missionselectionpage::Missionselectionup() {
    Openpage();
    CheckAllLevels();
    // With 3 missions unlocked the bar is set to 3 / 15 = 0.2.
    if (_scrollrectref) _scrollrectref->SetValue(static_cast<float>(Unlockedmissions()) / kScrollMissions);
}

void Missionselectionpage::MissionselectionDown() { Closepage(); }

void Missionselectionpage::CheckAllLevels() {
    // With 3 unlocked, locks 0, 1 and 2 go. The comparison is signed, so a count of zero or less
    // removes none.
    for (size_t i = 0; i < Totallocks.size(); ++i)
        if (static_cast<long long>(i) < Unlockedmissions() && Totallocks[i]) Totallocks[i]->SetActive(false);
}

void Missionselectionpage::Challengeclicked(int Number) {
    if (!Choosemission(Number)) return;
    ShowUpgradepage();
}

bool Missionselectionpage::Choosemission(int Number) {
    // Locked, or no mission at all: missions count from 0.
    if (Number < 0 || Number >= Unlockedmissions()) return false;
    Menupage::Missionmode = true;
    UIcontrol::Missionnumber = Number;
    Menupage::IsFromChallengespage = true;
    Menupage::Checkistwoway = false;
    Menupage::Nightmode = false;
    // Both flags were reset just above, so nothing lingers from an earlier choice. A draw of 70
    // leaves day, 71 makes it night.
    if (RandomRange(1, 100) >= 71) Menupage::Nightmode = true;
    // Missions 0 to 4 keep one-way traffic.
    if (Number >= kFirstTwowaymission) Menupage::Checkistwoway = true;
    return true;
}

void Missionselectionpage::ShowUpgradepage() {
    MissionselectionDown();
    Upgradepage::Obj->Invoke("Upgradeup", kOpenDelay);
}

void Missionselectionpage::ShowMenunow() {
    MissionselectionDown();
    Menupage::Obj->Invoke("Menupageup", kOpenDelay);
}

void Missionselectionpage::Showmodenow() {
    MissionselectionDown();
    Modeselectionpage::Obj->Invoke("Modeselectionup", kOpenDelay);
}

}  // namespace lw
