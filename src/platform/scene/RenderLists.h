#pragma once
// What there is to draw: the mesh renderers, lights and cameras that are active and enabled.
// Each joins its World's lists in OnEnable and leaves in OnDisable, as rigid bodies join the
// physics world, so that drawing a frame iterates these compact lists and never the scene.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/core/World.h"

namespace lw {

class Camera;
class Light;
class MeshRenderer;

// Pointers in no particular order, removal O(1): each member keeps its own slot.
template <typename T>
class CompactList {
public:
    void Add(T& item) {
        if (item.listSlot_ >= 0) return;
        item.listSlot_ = static_cast<int>(items_.size());
        items_.push_back(&item);
    }
    void Remove(T& item) {
        int slot = item.listSlot_;
        if (slot < 0 || static_cast<size_t>(slot) >= items_.size() || items_[static_cast<size_t>(slot)] != &item) return;
        T* last = items_.back();
        items_[static_cast<size_t>(slot)] = last;
        last->listSlot_ = slot;
        items_.pop_back();
        item.listSlot_ = -1;
    }
    const std::vector<T*>& Items() const { return items_; }
    size_t Size() const { return items_.size(); }
    // Each item is counted from its Awake to its OnDestroy, and the list keeps room for all of
    // them: which are enabled changes every frame (brake lights), and a frame allocates nothing.
    void Expect() {
        ++expected_;
        if (items_.capacity() < expected_) items_.reserve(std::max(expected_, 2 * items_.capacity()));
    }
    void Forget() {
        if (expected_ > 0) --expected_;
    }
    size_t Capacity() const { return items_.capacity(); }

private:
    std::vector<T*> items_;
    size_t expected_ = 0;
};

class RenderLists : public EngineModule {
public:
    explicit RenderLists(World&) {}

    CompactList<MeshRenderer> renderers;
    CompactList<Light> lights;  // every kind, the directional among them
    CompactList<Camera> cameras;

    // The first-made camera that is active and enabled, or nullptr.
    Camera* MainCamera() const;
    // The first-made directional light that is active and enabled, or nullptr.
    const Light* Sun() const;
};

}  // namespace lw
