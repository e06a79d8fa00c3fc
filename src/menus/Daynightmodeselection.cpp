/*
 * Writes the free ride's choice into Menupage's static flags and passes control to the upgrade
 * page. Other pages open this one while it is inactive, by an Invoke through Obj.
 */
#include "menus/Daynightmodeselection.h"

#include "menus/Menupage.h"
#include "menus/Modeselectionpage.h"
#include "menus/Upgradepage.h"

namespace lw {

Daynightmodeselection::Daynightmodeselection() {
    Bind("Daynightpopup", &Daynightmodeselection::Daynightpopup);
}

void Daynightmodeselection::Awake() {
    Obj = this;
    GetGameObject().SetActive(false);
}

void Daynightmodeselection::Daynightpopup() {
    Openpage();
    for (GameObject* choice : {Daymodeoneway, Daymodetwoway, Nightmodeoneway, Nightmodetwoway})
        if (choice) choice->SetActive(true);
}

void Daynightmodeselection::DaynightpopDown() { Closepage(); }

void Daynightmodeselection::Onewayclicked(bool status) {
    Menupage::Nightmode = status;
    Menupage::Checkistwoway = false;
    Showupgradenow();
}

void Daynightmodeselection::Twowayclicked(bool status) {
    Menupage::Nightmode = status;
    Menupage::Checkistwoway = true;
    Showupgradenow();
}

void Daynightmodeselection::Showupgradenow() {
    // Marks the way back: the upgrade page's back button and Menupage::Start both read this flag
    // to return here.
    Menupage::IsFromDayNightmodepage = true;
    DaynightpopDown();
    Upgradepage::Obj->Invoke("Upgradeup", kOpenDelay);
}

void Daynightmodeselection::Showmodespage() {
    DaynightpopDown();
    Modeselectionpage::Obj->Invoke("Modeselectionup", kOpenDelay);
}

}  // namespace lw
