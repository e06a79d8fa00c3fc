#pragma once
// Things built once and shared by every copy of a resource in one World: meshes, sound clips.
// They belong to the World and go with it, so two worlds never share them and none outlives
// its World (as a function-level static would).
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/core/World.h"

namespace lw {

class AssetCache : public EngineModule {
public:
    explicit AssetCache(World&) {}

    // The cached T of this name, built by `build()` (returning a std::shared_ptr<T>) the first
    // time it is asked for. Names are per type: a mesh and a clip may share one.
    template <typename T, typename Build>
    std::shared_ptr<T> Get(std::string_view name, Build&& build) {
        auto it = entries_.find(KeyView{TypeTag<T>(), name});
        if (it != entries_.end()) return std::static_pointer_cast<T>(it->second);
        std::shared_ptr<T> made = std::forward<Build>(build)();
        entries_.emplace(Key{TypeTag<T>(), std::string(name)}, std::const_pointer_cast<std::remove_const_t<T>>(made));
        return made;
    }
    // The cached T of this name, or nullptr when it has not been built.
    template <typename T>
    std::shared_ptr<T> Find(std::string_view name) const {
        auto it = entries_.find(KeyView{TypeTag<T>(), name});
        return it == entries_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }
    size_t Count() const { return entries_.size(); }

private:
    template <typename T>
    static const void* TypeTag() {
        static const char tag = 0;  // only its address is used: one per type
        return &tag;
    }
    struct Key {
        const void* type;
        std::string name;
    };
    struct KeyView {
        const void* type;
        std::string_view name;
    };
    struct Less {
        using is_transparent = void;
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            if (a.type != b.type) return std::less<const void*>()(a.type, b.type);
            return std::string_view(a.name) < std::string_view(b.name);
        }
    };
    std::map<Key, std::shared_ptr<void>, Less> entries_;
};

}  // namespace lw
