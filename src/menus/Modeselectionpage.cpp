/*
 * Resets the menu's shared flags when it opens, then hands over to the chosen page by closing
 * itself and scheduling that page's opening after kOpenDelay. A race has no page for its ride
 * choices: they are drawn here and the upgrade page comes next.
 */
#include "menus/Modeselectionpage.h"

#include "menus/Bestrunspage.h"
#include "menus/Daynightmodeselection.h"
#include "menus/Menupage.h"
#include "menus/Missionselectionpage.h"
#include "menus/Upgradepage.h"

namespace lw {

Modeselectionpage::Modeselectionpage() {
    Bind("Modeselectionup", &Modeselectionpage::Modeselectionup);
    Bind("ModeselectionDown", &Modeselectionpage::ModeselectionDown);
}

void Modeselectionpage::Awake() {
    Obj = this;
    GetGameObject().SetActive(false);
}

// Nightmode and Checkistwoway keep their values, from which Bestrunspage picks the list it opens
// on.
void Modeselectionpage::Modeselectionup() {
    Openpage();
    Menupage::IsFromChallengespage = false;
    Menupage::IsFromDayNightmodepage = false;
    Menupage::Missionmode = false;
    Menupage::IsMultiplayer = false;
}

void Modeselectionpage::ModeselectionDown() { Closepage(); }

void Modeselectionpage::ShowDayNightmodeselection() {
    ModeselectionDown();
    Daynightmodeselection::Obj->Invoke("Daynightpopup", kOpenDelay);
}

void Modeselectionpage::ShowChallengeselection() {
    ModeselectionDown();
    Missionselectionpage::Obj->Invoke("Missionselectionup", kOpenDelay);
}

void Modeselectionpage::Chooserace() {
    // The draws below only ever set these flags to true, so without this reset an earlier ride's
    // choice would carry over.
    Menupage::Checkistwoway = false;
    Menupage::Nightmode = false;
    // The upper bound is excluded: night is 1 to 99 and 41 or more gives darkness, 59 cases in 99;
    // twoway is 1 to 9 and 5 or more gives two-way traffic, 5 in 9.
    int night = RandomRange(1, 100);
    int twoway = RandomRange(1, 10);
    if (night >= 41) Menupage::Nightmode = true;
    if (twoway >= 5) Menupage::Checkistwoway = true;
    Menupage::IsMultiplayer = true;
}

void Modeselectionpage::Multiplayerbuttonclick() {
    Chooserace();
    Upgradepage::Obj->Invoke("Upgradeup", kOpenDelay);
    ModeselectionDown();
}

void Modeselectionpage::ShowMenunow() {
    ModeselectionDown();
    Menupage::Obj->Invoke("Menupageup", kOpenDelay);
}

void Modeselectionpage::ShowBestruns() {
    ModeselectionDown();
    Bestrunspage::Obj->Invoke("Bestrunsup", kOpenDelay);
}

}  // namespace lw
