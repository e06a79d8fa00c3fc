#pragma once
// The run's HUD director: the widgets that the bike writes into and the on-screen riding
// controls, which set the player's input flags while they are held.
#include "platform/core/Engine.h"
#include "state/Sharedflags.h"

namespace lw {

class Image;
class Light;
class Text;

class UIcontrol : public Behaviour, public Hudflags {
public:
    static inline Ref<UIcontrol> Obj;

    UIcontrol();

    // ---- Configuration, from the scene's set-up ----
    Text* Ingamedistancetravelled = nullptr;
    Text* Bikespeedtext = nullptr;
    Image* Boosterfillimg = nullptr;
    GameObject* Camerahelpobj = nullptr;  // one-time hint about the camera views
    GameObject* Ingamecontrols = nullptr;
    GameObject* Tiltcontrols = nullptr;
    GameObject* Arrowkeycontrols = nullptr;
    GameObject* Tiltcontrolbutton = nullptr;   // switches to tilt steering; shown while steering by arrows
    GameObject* Arrowcontrolbutton = nullptr;  // switches to the arrow buttons; shown while steering by tilt
    Text* MissionText = nullptr;
    GameObject* Missionobj = nullptr;
    GameObject* Missiontimerobj = nullptr;
    // Night: ambient light, fog, the sun's colour, the sky.
    Color Nightcolor{0.10f, 0.12f, 0.20f};
    Color Nightfogcolor{0.03f, 0.04f, 0.08f};
    Color Directionlightcolor{0.35f, 0.40f, 0.60f};
    Light* Directionlightref = nullptr;

    // ---- Mission state ----
    int Missiontype = -1;       // the run's goal; -1 when the run is no mission
    float Distancetarget = 0;   // distance units
    bool Challengefailed = true;

    void Awake() override { Obj = this; }
    void Start() override;

    // On-screen riding controls.
    void Leftmove();
    void Rightmove();
    void Idlenow();
    void Accelnow();
    void Deaccel();
    void BoosterClicked();
    void Disablebooster();
    // Steering mode, switchable during a run: Showarrowcontrol turns tilt steering on (and offers
    // the arrows back), ShowTitlcontrol the arrow buttons (and offers tilt back).
    void Showarrowcontrol();
    void ShowTitlcontrol();

    // A met mission goal: the banner, and the run counts as won.
    void ShowmissionFinished();

private:
    void ShowSteering(bool tilt);
};

}  // namespace lw
