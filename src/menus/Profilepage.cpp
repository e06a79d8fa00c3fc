/*
 * Collects the player's name and picture and keeps both in the preferences. The stored name
 * doubles as the mark that the page is done: OnEnable looks for it and switches the page straight
 * off again, so the name is written only once it is long enough.
 */
#include "menus/Profilepage.h"

#include "menus/Upgradepage.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Widget.h"

namespace lw {

void Profilepage::Awake() {
    Obj = this;
    GetGameObject().SetActive(false);
    if (Validationtext) Validationtext->GetGameObject().SetActive(false);
}

void Profilepage::OnEnable() {
    if (Prefs::HasKey(Upgradepage::Username)) {
        GetGameObject().SetActive(false);
        return;
    }
    ShowPicturemark();
}

void Profilepage::Selecteduserpic(int indexvalue) {
    Prefs::SetInt(Upgradepage::Selecteduserpicindex, indexvalue);
    ShowPicturemark();
}

void Profilepage::Continuebuttonclicked() {
    std::string name = _Inputfieldref ? _Inputfieldref->text : std::string();
    // A missing input field counts as an empty name and is refused here too.
    if (Utf16Length(name) < kShortestName) {
        if (Validationtext) Validationtext->GetGameObject().SetActive(true);
        Log::Info("Name should contain more than 3 letters");
        return;
    }
    Prefs::SetString(Upgradepage::Username, name);
    GetGameObject().SetActive(false);
}

size_t Profilepage::Utf16Length(std::string_view utf8) {
    size_t units = 0;
    for (char ch : utf8) {
        auto c = static_cast<unsigned char>(ch);
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte
        // A two-byte letter such as é adds 1 and a four-byte emoji adds 2, so two such emoji
        // already reach the minimum of 4.
        units += c >= 0xF0 ? 2 : 1;        // four-byte sequences need a surrogate pair
    }
    return units;
}

void Profilepage::ShowPicturemark() {
    int chosen = Prefs::GetInt(Upgradepage::Selecteduserpicindex);
    for (size_t i = 0; i < Picturemarks.size(); ++i)
        if (Picturemarks[i]) Picturemarks[i]->SetActive(static_cast<int>(i) == chosen);
}

}  // namespace lw
