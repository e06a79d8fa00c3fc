#include "run/UIcontrol.h"

#include "menus/Menupage.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/Light.h"
#include "platform/scene/RenderSettings.h"
#include "ride/Gamecontrol.h"
#include "platform/ui/Widget.h"
#include "state/Vocabulary.h"

namespace lw {

UIcontrol::UIcontrol() {
    Bind("ShowmissionFinished", &UIcontrol::ShowmissionFinished);
}

void UIcontrol::Start() {
    if (Menupage::Nightmode) {
        RenderSettings& scene = RenderSettings::Get();
        scene.ambientColor = Nightcolor;
        scene.skybox = Skybox::Night;
        scene.fogColor = Nightfogcolor;
        if (Directionlightref) Directionlightref->SetColor(Directionlightcolor);
    }
    // The control set for the steering mode with the button that offers the other, and the
    // camera hint until the player has found the first-person view (never in a race).
    ShowSteering(IsTilt);
    if (!Prefs::HasKey(Storedkeys::Camhelp) && !Menupage::IsMultiplayer && Camerahelpobj)
        Camerahelpobj->SetActive(true);
}

void UIcontrol::Leftmove() {
    Gamecontrol::Leftlean = true;
    Gamecontrol::Steerinput = 0;
}

void UIcontrol::Rightmove() {
    Gamecontrol::Rightlean = true;
    Gamecontrol::Steerinput = 0;
}

void UIcontrol::Idlenow() {
    Gamecontrol::Leftlean = false;
    Gamecontrol::Rightlean = false;
}

void UIcontrol::Accelnow() { Gamecontrol::Accel = true; }
void UIcontrol::Deaccel() { Gamecontrol::Deaccel = true; }
void UIcontrol::BoosterClicked() { Gamecontrol::Boosterclicked = true; }

void UIcontrol::Disablebooster() {
    Gamecontrol::Accel = false;
    Gamecontrol::Deaccel = false;
    Gamecontrol::Boosterclicked = false;
}

void UIcontrol::ShowSteering(bool tilt) {
    if (Tiltcontrols) Tiltcontrols->SetActive(tilt);
    if (Arrowcontrolbutton) Arrowcontrolbutton->SetActive(tilt);
    if (Arrowkeycontrols) Arrowkeycontrols->SetActive(!tilt);
    if (Tiltcontrolbutton) Tiltcontrolbutton->SetActive(!tilt);
}

void UIcontrol::Showarrowcontrol() {
    ShowSteering(true);
    IsTilt = true;
}

void UIcontrol::ShowTitlcontrol() {
    ShowSteering(false);
    IsTilt = false;
}

void UIcontrol::ShowmissionFinished() {
    CancelInvoke("Showmissiontimer");
    if (MissionText) MissionText->text = "MISSION COMPLETED!";
    if (Missionobj) Missionobj->SetActive(true);
    if (Missiontimerobj) Missiontimerobj->SetActive(false);
    Challengefailed = false;
}

}  // namespace lw
