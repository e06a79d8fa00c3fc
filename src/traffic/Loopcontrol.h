#pragma once
// The endless road: a fixed set of equal road pieces laid end to end in a cyclic order. The piece
// laid longest ago is picked up and laid again in front each time the camera meets a marker.
// Nothing is created or destroyed, and the world is never re-centred.
#include <vector>

#include "platform/core/Engine.h"

namespace lw {

class Loopcontrol : public Behaviour {
public:
    static inline Ref<Loopcontrol> Obj;

    std::vector<GameObject*> Alltracks;  // the pieces in cycle order, each with a Trackpiece
    int Currenttracknumber = 0;          // index of the piece laid last
    int Addeddistance = 2000;            // m, the length of one piece
    Vector3 Trackpos;                    // where the last piece was laid

    void Awake() override;
    void Addtracknow();
};

}  // namespace lw
