/*
 * Puts up a note naming the mission that opens a locked one, and takes it down by a timer that
 * each accepted press restarts.
 */
#include "menus/Missionlocknote.h"

#include "platform/ui/Widget.h"

namespace lw {

Missionlocknote::Missionlocknote() { Bind("Hidenote", &Missionlocknote::Hidenote); }

// For 4, counted from 0, the text asks for mission 4 to open mission 5.
std::string Missionlocknote::Notefor(int Number) {
    return "COMPLETE MISSION " + std::to_string(Number) + " TO OPEN MISSION " + std::to_string(Number + 1);
}

void Missionlocknote::Lockedpressed(int Number) {
    if (Number < 1) return;  // the first mission is never locked
    if (Notetext) Notetext->text = Notefor(Number);
    if (Noteobj) Noteobj->SetActive(true);
    // An earlier press's pending hide would cut this note short.
    CancelInvoke("Hidenote");
    Invoke("Hidenote", kShownSeconds);
}

void Missionlocknote::Hidenote() {
    CancelInvoke("Hidenote");
    if (Noteobj && Noteobj->ActiveSelf()) Noteobj->SetActive(false);
}

}  // namespace lw
