#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace lw {

Transform::~Transform() {
    if (listed_) owner_->GetWorld().ForgetMoved(*this);
}

void Transform::Refresh() const {
    // Computed exactly as an uncached walk up the parents would, so that caching changes no bit.
    // A fresh parent is not walked again: its placement is what the walk would give.
    if (parent_) {
        if (parent_->stale_) parent_->Refresh();
        worldPosition_ = parent_->TransformPoint(localPosition_);
        worldRotation_ = (parent_->worldRotation_ * localRotation_).Normalized();
        worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    stale_ = false;
    Tell();
}

void Transform::Pend() {
    movePending_ = true;
    Tell();
    if (!listed_) {
        listed_ = true;
        owner_->GetWorld().QueueMoved(*this);
    }
}

void Transform::Moved() {
    if (!stale_) {
        MarkStale();
        return;
    }
    // Its descendants are stale already, and the watched ones among them pending: each move
    // taken since left its parent fresh, so the marking below never passed it by. Only this
    // one's own taken move, its placement left to be worked out when read, is pending anew.
    if (watchers_ > 0 && !movePending_) Pend();
}

void Transform::MarkStale() {
    stale_ = true;
    if (watchers_ > 0)
        Pend();
    else
        Tell();
    MarkChildrenStale();
}

void Transform::MarkChildrenStale() {
    // Most children are stale already, and their watched ones listed: passed over unread.
    for (size_t i = 0; i < children_.size(); ++i) {
        if (!childNeeds_[i]) continue;
        Transform* child = children_[i];
        if (!child->stale_)
            child->MarkStale();
        else if (child->watchers_ > 0 && !child->movePending_)
            child->Pend();
    }
}

Vector3 Transform::SetPositionTaken(const Vector3& position) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(position) : position;
    // Listed as the write lists it: a later move before the module looks is then taken in the
    // order it would be.
    if (watchers_ > 0) Pend();
    movePending_ = false;
    Tell();
    if (stale_) {
        // Its descendants are stale and pending already (see Moved); the read makes its parents fresh.
        Refresh();
        return worldPosition_;
    }
    // Fresh, with fresh parents: only its position moves, so its rotation and scale stay as they
    // are kept, and the position is worked out as Refresh would.
    MarkChildrenStale();
    worldPosition_ = parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
    return worldPosition_;
}

void Transform::Watch() {
    ++watchers_;
    Refresh();  // a watcher takes the placement as it is now; later moves queue it
}

void Transform::Unwatch() {
    if (watchers_ == 0) return;
    if (--watchers_ == 0) movePending_ = false;
    Tell();
}

void Transform::SetPosition(const Vector3& position) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(position) : position;
    Moved();
}

void Transform::SetRotation(const Quaternion& rotation) {
    Quaternion q = rotation.Normalized();
    localRotation_ = parent_ ? (parent_->Rotation().Inverse() * q).Normalized() : q;
    Moved();
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    // Up the parents from the local values, innermost first, as the cache is checked against.
    Vector3 p = local;
    for (const Transform* t = this; t; t = t->parent_)
        p = t->localPosition_ + t->localRotation_ * Vector3::Scale(t->localScale_, p);
    return p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vector3 q = localRotation_.Inverse() * (p - localPosition_);
    auto safe = [](float v, float s) { return std::fabs(s) > 1e-12f ? v / s : 0.0f; };
    return {safe(q.x, localScale_.x), safe(q.y, localScale_.y), safe(q.z, localScale_.z)};
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A parent inside our own subtree would make a cycle.
    for (Transform* t = parent; t; t = t->parent_)
        if (t == this) return;
    Vector3 pos = Position();
    Quaternion rot = Rotation();
    if (parent_) parent_->DetachChild(this);
    parent_ = parent;
    if (parent_) {
        slot_ = static_cast<uint32_t>(parent_->children_.size());
        parent_->children_.push_back(this);
        parent_->childNeeds_.push_back(NeedsMarking());
    }
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
    }
    stale_ = false;  // under a new parent: every descendant is marked, whatever this one was
    Tell();
    Moved();
    owner_->GetWorld().PropagateActivation(*owner_);
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

void Transform::DetachChild(Transform* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    const auto at = it - children_.begin();
    children_.erase(it);
    childNeeds_.erase(childNeeds_.begin() + at);
    child->slot_ = kNoSlot;
    for (size_t i = static_cast<size_t>(at); i < children_.size(); ++i) children_[i]->slot_ = static_cast<uint32_t>(i);
}

Transform* Transform::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* child : children_) {
        if (child->owner_->Destroyed() || child->owner_->Name() != head) continue;
        if (slash == std::string_view::npos) return child;
        if (Transform* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

void Transform::Translate(const Vector3& delta, Space relativeTo) {
    SetPosition(Position() + (relativeTo == Space::Self ? Rotation() * delta : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    Quaternion q = Quaternion::Euler(eulerDegrees);
    if (relativeTo == Space::Self) {
        localRotation_ = (localRotation_ * q).Normalized();
        Moved();
    } else
        SetRotation(q * Rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    Vector3 dir = target - Position();
    if (dir.SqrMagnitude() > 1e-12f) SetRotation(Quaternion::LookRotation(dir, up));
}

}  // namespace lw
