#pragma once
// The settings page: sound on or off, through the listener volume for the whole game. The mute
// lasts through scene loads until it is switched back or the game closes; nothing is stored.
#include "menus/Pagepattern.h"
#include "state/Sharedflags.h"

namespace lw {

class Settingspage : public Pagepattern, public Soundflags {
public:
    static inline Ref<Settingspage> Obj;

    Settingspage();

    // ---- Configuration, from the scene's set-up ----
    GameObject* Soundon = nullptr;   // switches the sound on; shown while muted
    GameObject* Soundoff = nullptr;  // switches it off; shown while it plays

    void Awake() override;

    void Settingsup();
    void SettingsDown();
    void Soundonfunc();
    void Soundofffunc();
    void CheckSoundStatus();
    // Back to the mode page, where settings are opened from.
    void ShowMenunow();

    std::string_view Pagename() const override { return "Settingspage"; }
    void Backnow() override { ShowMenunow(); }
};

}  // namespace lw
