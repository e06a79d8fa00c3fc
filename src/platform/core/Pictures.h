#pragma once
// The game's pictures by name: surface textures for meshes and sprites for the UI. The content
// registers a painter for each at start-up; whoever draws asks for the pixels, painted on the
// CPU, and uploads them. Painters are pure functions of their name (and size): no files, the same
// pixels on every machine.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lw {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // row-major from the top, 4 bytes a pixel
    uint8_t* At(int x, int y) { return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4]; }
    const uint8_t* At(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
};

class Pictures {
public:
    // A tileable surface in straight RGBA, opaque, at the size its painter chooses.
    using SurfacePaint = std::function<Picture()>;
    // A square sprite of the size asked for, in pixels, on transparent, premultiplied alpha.
    using SpritePaint = std::function<Picture(int sizePx)>;

    static constexpr int kNoTexture = -1;

    // Registering a name again replaces its painter and keeps its texture id.
    static void RegisterTexture(std::string name, SurfacePaint paint);
    static void RegisterSprite(std::string name, SpritePaint paint);

    // The id of a surface texture, for drawing it without looking up its name again;
    // kNoTexture for an empty name or one never registered.
    static int FindTexture(std::string_view name);
    // The texture's pixels; false for an id no texture has.
    static bool PaintTexture(int id, Picture& out);
    // The sprite's pixels at sizePx x sizePx (1 to 4096); false for an unknown name or size.
    static bool PaintSprite(std::string_view name, int sizePx, Picture& out);

    // In the order they were first registered.
    static std::vector<std::string> TextureNames();
    static std::vector<std::string> SpriteNames();
};

}  // namespace lw
