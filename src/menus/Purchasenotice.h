#pragma once
// What the garage's buy button says beside the purchase itself: a purchase rings the till, and a
// bike the cash does not cover says how many coins are missing ("NEED 120 MORE COINS") with a
// short refusal sound. The purchase is the garage's own (Upgradepage::Purchasebikenow); this only
// tells the player how it went.
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"

namespace lw {

class AudioSource;
class Text;
class Upgradepage;

class Purchasenotice : public Behaviour {
public:
    static constexpr float kShownSeconds = 2.5f;  // s the note stays up

    Purchasenotice();

    // ---- Configuration, from the scene's set-up ----
    Upgradepage* Garage = nullptr;
    GameObject* Noticeobj = nullptr;  // the note and its panel
    Text* Noticetext = nullptr;
    AudioSource* Noticesound = nullptr;
    ClipRef Cashclip, Refusedclip;

    // The buy button: the garage's purchase, then what came of it.
    void Buyshownbike();
    void Hidenotice();
    void LateUpdate() override;

    // The note for a price the cash falls short of.
    static std::string Needtext(long long missing);

private:
    int noticeBike_ = -1;  // the bike the note is about; stepping to another takes it down
};

}  // namespace lw
