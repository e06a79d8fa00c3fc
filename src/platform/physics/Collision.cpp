#include "platform/physics/Collision.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"

namespace lw {

GameObject& Collision::GetGameObject() const { return collider->GetGameObject(); }

Transform& Collision::GetTransform() const { return collider->GetTransform(); }

const ContactPoint& Collision::GetContact(size_t index) const {
    if (index < contactCount_) return contacts_[index];
    // Reading past the end is a fault of the handler: say so rather than read stray memory.
    static const ContactPoint kNone{};
    Log::Error("Engine fault: contact {} asked of a collision with {}", index, contactCount_);
    return kNone;
}

}  // namespace lw
