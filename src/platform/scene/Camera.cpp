#include "platform/scene/Camera.h"

#include "platform/core/World.h"
#include "platform/scene/RenderLists.h"

namespace lw {

Camera* Camera::Main() {
    if (!World::HasCurrent()) return nullptr;
    const auto* lists = World::Current().FindModule<RenderLists>();
    return lists ? lists->MainCamera() : nullptr;
}

}  // namespace lw
