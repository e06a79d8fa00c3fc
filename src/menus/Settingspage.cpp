/*
 * Keeps the mute flag, the listener volume and the two sound buttons in step. The flag must change
 * before CheckSoundStatus runs, as the buttons are drawn from it.
 */
#include "menus/Settingspage.h"

#include "menus/Modeselectionpage.h"
#include "platform/audio/AudioSource.h"

namespace lw {

Settingspage::Settingspage() { Bind("Settingsup", &Settingspage::Settingsup); }

void Settingspage::Awake() {
    Obj = this;
    GetGameObject().SetActive(false);
}

void Settingspage::Settingsup() {
    Openpage();
    CheckSoundStatus();
}

void Settingspage::SettingsDown() { Closepage(); }

void Settingspage::Soundonfunc() {
    IsMute = false;
    CheckSoundStatus();
    AudioListener::SetVolume(1.0f);
}

void Settingspage::Soundofffunc() {
    IsMute = true;
    AudioListener::SetVolume(0.0f);
    CheckSoundStatus();
}

void Settingspage::CheckSoundStatus() {
    // Both buttons go off first, then the one offering the opposite of the current state comes on,
    // so they never show together.
    if (Soundoff) Soundoff->SetActive(false);
    if (Soundon) Soundon->SetActive(false);
    if (IsMute) {
        if (Soundon) Soundon->SetActive(true);
    } else if (Soundoff) {
        Soundoff->SetActive(true);
    }
}

void Settingspage::ShowMenunow() {
    SettingsDown();
    Modeselectionpage::Obj->Invoke("Modeselectionup", kOpenDelay);
}

}  // namespace lw
