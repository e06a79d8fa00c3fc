#include "platform/scene/Camera.h"

#include "platform/core/World.h"

namespace lw {

Camera* Camera::Main() {
    if (!World::HasCurrent()) return nullptr;
    for (const auto& o : World::Current().Objects()) {
        if (!o->ActiveInHierarchy()) continue;
        if (Camera* c = o->GetComponent<Camera>(); c && c->IsActiveAndEnabled()) return c;
    }
    return nullptr;
}

}  // namespace lw
