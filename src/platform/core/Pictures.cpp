/*
 * Keeps one process-wide registry of painters and runs them on request. A texture name is resolved
 * to an id, which is then painted, while a sprite is looked up by name at each paint. No pixels
 * are kept here, so each successful lookup runs the painter again and its result is checked for
 * size.
 */
#include "platform/core/Pictures.h"

#include <map>

namespace lw {

namespace {

struct PictureRegistry {
    struct Texture {
        std::string name;
        Pictures::SurfacePaint paint;
    };
    std::vector<Texture> textures;  // by id
    // Values index textures, which only grows, so an id stays good.
    std::map<std::string, int, std::less<>> textureIds;
    // The map sorts by name, so first-registration order is kept here.
    std::vector<std::string> spriteOrder;
    std::map<std::string, Pictures::SpritePaint, std::less<>> sprites;
};

// Built on first call, so registering during static initialisation works too.
PictureRegistry& TheRegistry() {
    static PictureRegistry registry;
    return registry;
}

}  // namespace

void Pictures::RegisterTexture(std::string name, SurfacePaint paint) {
    PictureRegistry& r = TheRegistry();
    auto it = r.textureIds.find(name);
    if (it != r.textureIds.end()) {
        r.textures[static_cast<size_t>(it->second)].paint = std::move(paint);
        return;
    }
    // The id is the size before the push: 0 for the first texture, 1 for the next.
    r.textureIds.emplace(name, static_cast<int>(r.textures.size()));
    r.textures.push_back({std::move(name), std::move(paint)});
}

void Pictures::RegisterSprite(std::string name, SpritePaint paint) {
    PictureRegistry& r = TheRegistry();
    // Must come before the assignment, which inserts the name.
    if (r.sprites.find(name) == r.sprites.end()) r.spriteOrder.push_back(name);
    r.sprites[std::move(name)] = std::move(paint);
}

int Pictures::FindTexture(std::string_view name) {
    if (name.empty()) return kNoTexture;
    const PictureRegistry& r = TheRegistry();
    auto it = r.textureIds.find(name);
    return it == r.textureIds.end() ? kNoTexture : it->second;
}

bool Pictures::PaintTexture(int id, Picture& out) {
    const PictureRegistry& r = TheRegistry();
    // An empty painter is refused because calling it would throw.
    if (id < 0 || static_cast<size_t>(id) >= r.textures.size() || !r.textures[static_cast<size_t>(id)].paint) return false;
    out = r.textures[static_cast<size_t>(id)].paint();
    // A 64 x 64 picture needs 16384 bytes; on a mismatch out is already overwritten.
    return out.width > 0 && out.height > 0 &&
           out.rgba.size() == static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4;
}

bool Pictures::PaintSprite(std::string_view name, int sizePx, Picture& out) {
    constexpr int kLargest = 4096;
    if (sizePx < 1 || sizePx > kLargest) return false;
    const PictureRegistry& r = TheRegistry();
    auto it = r.sprites.find(name);
    if (it == r.sprites.end() || !it->second) return false;
    out = it->second(sizePx);
    return out.width == sizePx && out.height == sizePx &&
           out.rgba.size() == static_cast<size_t>(sizePx) * static_cast<size_t>(sizePx) * 4;
}

std::vector<std::string> Pictures::TextureNames() {
    std::vector<std::string> names;
    for (const auto& t : TheRegistry().textures) names.push_back(t.name);
    return names;
}

std::vector<std::string> Pictures::SpriteNames() { return TheRegistry().spriteOrder; }

}  // namespace lw
