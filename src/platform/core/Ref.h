#pragma once
// Presence-tested references. Every engine object carries a life token; a Ref tests false once
// its target has been destroyed (its scene unloaded, its component removed).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace lw {

class Object {
public:
    Object() : alive_(std::make_shared<bool>(true)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { *alive_ = false; }

    bool Alive() const { return *alive_; }
    const std::shared_ptr<bool>& LifeToken() const { return alive_; }

protected:
    void MarkDestroyed() { *alive_ = false; }

private:
    std::shared_ptr<bool> alive_;
};

[[noreturn]] void AbsentReferenceFault(const std::type_info& type);

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(T* target) : ptr_(target), alive_(target ? target->LifeToken() : nullptr) {}  // NOLINT: implicit by design
    Ref(T& target) : Ref(&target) {}                                                   // NOLINT

    // Present: set, and its target not destroyed.
    explicit operator bool() const { return ptr_ != nullptr && alive_ && *alive_; }
    T* Get() const { return *this ? ptr_ : nullptr; }
    // Using an absent reference is a fault of the scene set-up: it stops with a clear message
    // rather than touching freed memory.
    T* operator->() const {
        if (!*this) AbsentReferenceFault(typeid(T));
        return ptr_;
    }
    T& operator*() const { return *operator->(); }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<bool> alive_;
};

}  // namespace lw
