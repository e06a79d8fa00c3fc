#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace lw {

class GameObject;

enum class Space { Self, World };

// Position, rotation and scale of a game object, relative to its parent. The world placement is
// cached until the transform or one of its parents is written.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return *owner_; }

    // World placement.
    // By value, so that a later write cannot change what a caller holds.
    Vector3 Position() const {
        if (stale_) Refresh();
        return worldPosition_;
    }
    void SetPosition(const Vector3& position);
    Quaternion Rotation() const {
        if (stale_) Refresh();
        return worldRotation_;
    }
    void SetRotation(const Quaternion& rotation);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }  // degrees, each in [0, 360)
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    Vector3 LossyScale() const {
        if (stale_) Refresh();
        return worldScale_;
    }

    // Placement relative to the parent.
    const Vector3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p) {
        localPosition_ = p;
        Moved();
    }
    const Quaternion& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q) {
        localRotation_ = q.Normalized();
        Moved();
    }
    // Puts back a local placement read earlier from LocalPosition and LocalRotation, to the bit:
    // the rotation is kept as it is, not normalised again, so that a pose borrowed for drawing
    // leaves no trace once it is returned.
    void RestoreLocal(const Vector3& position, const Quaternion& rotation) {
        localPosition_ = position;
        localRotation_ = rotation;
        Moved();
    }
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(const Vector3& degrees) {
        localRotation_ = Quaternion::Euler(degrees);
        Moved();
    }
    const Vector3& LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s) {
        localScale_ = s;
        Moved();
    }

    // Hierarchy. With worldPositionStays the object keeps its world placement.
    Transform* Parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& Root();
    size_t ChildCount() const { return children_.size(); }
    Transform* GetChild(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    const std::vector<Transform*>& Children() const { return children_; }
    // A child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const { return Rotation().Inverse() * world; }

    void Translate(const Vector3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void LookAt(const Vector3& target, const Vector3& up = Vector3::Up());

    // For engine modules that mirror transforms in a world of their own (physics). A watched
    // transform that moves, itself or through a parent, has its move pending and is listed once
    // in its World (World::TakeMovedTransforms) until a module takes the move. Watches are counted.
    void Watch();
    void Unwatch();
    bool Watched() const { return watchers_ > 0; }
    bool MovePending() const { return movePending_; }
    // The module takes the current placement in (it wrote it itself, say); a listing left behind
    // is then passed over. The placement is worked out when next read.
    void TakeMove() {
        movePending_ = false;
        Tell();
        // The placement itself waits for a read, but the parents are made fresh: a later move of
        // one of them then marks its way down to this one and lists it again.
        if (parent_ && parent_->stale_) parent_->Refresh();
    }
    // The module's own write of a world position it worked out (physics, after a step): as
    // SetPosition, Position and TakeMove, in one, and returns the position read back.
    Vector3 SetPositionTaken(const Vector3& position);

private:
    friend class GameObject;
    friend class World;
    void DetachChild(Transform* child);
    // The local placement changed: the world placement of this and of every descendant is stale.
    void Moved();
    void MarkStale();  // this one was fresh
    void MarkChildrenStale();
    void Pend();  // a watched transform's move is pending: listed once in its World
    void Refresh() const;
    // Whether a move of the parent has anything to do here: mark this one stale, or list its move.
    bool NeedsMarking() const { return !stale_ || (watchers_ > 0 && !movePending_); }
    // Tells the parent, which keeps it beside its list of children: a move of a body walks two
    // dozen children, most of which need nothing, without reading each one.
    void Tell() const {
        if (parent_ && slot_ != kNoSlot) parent_->childNeeds_[slot_] = NeedsMarking();
    }
    static constexpr uint32_t kNoSlot = ~uint32_t{0};

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    std::vector<uint8_t> childNeeds_;  // each child's NeedsMarking, in the order of children_
    uint32_t slot_ = kNoSlot;          // where it stands among its parent's children
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::One();

    // The world placement as last computed. A stale transform has only stale descendants, so that
    // marking stops where it meets one.
    mutable Vector3 worldPosition_;  // m
    mutable Quaternion worldRotation_;
    mutable Vector3 worldScale_ = Vector3::One();
    mutable bool stale_ = false;
    uint32_t watchers_ = 0;
    bool movePending_ = false;
    bool listed_ = false;  // in the World's list of moved transforms
};

}  // namespace lw
