#pragma once
// A class-level list of parameterless listeners, called in the order they were added. Each is
// added under a key (its owner, usually `this`) by which it is removed again, so that a
// component can leave the list when it is disabled.
#include <functional>
#include <utility>
#include <vector>

namespace lw {

class Callbacklist {
public:
    void Add(const void* owner, std::function<void()> listener) { listeners_.push_back({owner, std::move(listener)}); }
    // Removes every listener added under this key.
    void Remove(const void* owner) {
        std::erase_if(listeners_, [owner](const Entry& e) { return e.owner == owner; });
    }
    bool Empty() const { return listeners_.empty(); }
    size_t Count() const { return listeners_.size(); }
    // Calls each listener once. A listener that adds or removes listeners while they are being
    // called changes the list for the next time, not this one.
    void Invoke() const {
        std::vector<Entry> now = listeners_;
        for (const Entry& e : now)
            if (e.listener) e.listener();
    }
    void Clear() { listeners_.clear(); }

private:
    struct Entry {
        const void* owner;
        std::function<void()> listener;
    };
    std::vector<Entry> listeners_;
};

}  // namespace lw
