/*
 * Routes the player from a scene load to the right page. On the first load the title waits for a
 * timed ShowModesNow; on later loads Start reads the flags the other pages left set and schedules
 * the matching page. Each move closes the title and reaches its target through that page's Obj.
 */
#include "menus/Menupage.h"

#include "menus/Daynightmodeselection.h"
#include "menus/Missionselectionpage.h"
#include "menus/Modeselectionpage.h"
#include "menus/Settingspage.h"
#include "menus/Upgradepage.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Widget.h"

namespace lw {

Menupage::Menupage() {
    // Invoke looks methods up by these strings, so they must match the ones its callers pass.
    Bind("Menupageup", &Menupage::Menupageup);
    Bind("ShowModesNow", &Menupage::ShowModesNow);
}

void Menupage::Awake() {
    Obj = this;
    Upgradepage::Initializedata();
    MarkOpen();  // the scene starts on this page; it never switches itself off at creation
}

void Menupage::Start() {
    if (!Isstarted) {
        Hudflags::IsTilt = true;
        Isstarted = true;
        Invoke("ShowModesNow", kTitleSeconds);
    } else {
        // Back from a run: the page the player came from.
        if (Bgimage) Bgimage->sprite = Blurimg;
        // At most one of these three flags may be set, since each test schedules a page of its
        // own. Modeselectionup clears them all before a new choice is made.
        if (IsFromChallengespage) ShowChallengespage();
        if (IsFromDayNightmodepage) ShowDayNightmodepage();
        if (IsMultiplayer) ShowUpgradenow();
    }
    if (AudiosourceMenu)
        if (auto* music = AudiosourceMenu->GetComponent<AudioSource>()) music->Play();
    if (Loadingset) Loadingset->SetActive(false);
}

void Menupage::Menupageup() { Openpage(); }

void Menupage::MenupageDown() { Closepage(); }

void Menupage::Showfadeobj() {
    // Pages reach this through Closepopup on every close; it does nothing until Awake has set Obj.
    if (Obj && Obj->Fadeobj) Obj->Fadeobj->SetActive(true);
}

void Menupage::ShowModesNow() {
    if (Bgimage) Bgimage->sprite = Blurimg;
    MenupageDown();
    Modeselectionpage::Obj->Invoke("Modeselectionup", kOpenDelay);
}

void Menupage::ShowChallengespage() {
    MenupageDown();
    Missionselectionpage::Obj->Invoke("Missionselectionup", kOpenDelay);
}

void Menupage::ShowDayNightmodepage() {
    MenupageDown();
    Daynightmodeselection::Obj->Invoke("Daynightpopup", kOpenDelay);
}

void Menupage::ShowUpgradenow() {
    MenupageDown();
    Upgradepage::Obj->Invoke("Upgradeup", kOpenDelay);
}

void Menupage::ShowSettingsnow() {
    // Pressed on the mode page: it is the mode page that closes.
    Modeselectionpage::Obj->Invoke("ModeselectionDown", 0.0f);
    Settingspage::Obj->Invoke("Settingsup", kOpenDelay);
}

}  // namespace lw
