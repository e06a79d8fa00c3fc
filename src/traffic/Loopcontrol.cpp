/*
 * Awake lays a randomly chosen piece at the origin; each Addtracknow call then lays the next piece
 * in the cycle one length beyond the last.
 */
#include "traffic/Loopcontrol.h"

#include "traffic/Trackpiece.h"

namespace lw {

void Loopcontrol::Awake() {
    Obj = this;
    if (Alltracks.empty()) {
        Log::SetupFault("the road has no pieces");
        return;
    }
    Currenttracknumber = RandomRange(0, static_cast<int>(Alltracks.size()));
    GameObject* first = Alltracks[static_cast<size_t>(Currenttracknumber)];
    first->SetActive(true);
    first->GetTransform().SetPosition({0, 0, 0});
    Trackpos = first->GetTransform().Position();
}

void Loopcontrol::Addtracknow() {
    const int n = static_cast<int>(Alltracks.size());
    if (n == 0) return;
    // After the last index comes 0; with a single piece, that piece itself moves forward.
    Currenttracknumber = Currenttracknumber < n - 1 ? Currenttracknumber + 1 : 0;
    Trackpos.y = 0;
    // Adds to the previous lay: pieces of 2000 m land at z 2000, 4000, 6000.
    Trackpos.z += static_cast<float>(Addeddistance);
    GameObject* piece = Alltracks[static_cast<size_t>(Currenttracknumber)];
    piece->SetActive(true);
    piece->GetTransform().SetPosition(Trackpos);
    if (auto* t = piece->GetComponent<Trackpiece>(); t && t->Triggerobj) t->Triggerobj->SetActive(true);
}

}  // namespace lw
