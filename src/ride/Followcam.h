#pragma once
#include "platform/core/Engine.h"

namespace lw {

// A plain follow camera: a fixed offset behind and above an object.
class Followcam : public Behaviour {
public:
    float Distance = 0;  // m behind
    float Height = 0;    // m above
    GameObject* Playeobj = nullptr;

    void LateUpdate() override {
        if (!Playeobj) return;
        Vector3 p = Playeobj->GetTransform().Position();
        GetTransform().SetPosition({p.x, p.y + Height, p.z - Distance});
    }
};

}  // namespace lw
