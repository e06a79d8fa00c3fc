#pragma once
// Procedural surface textures and UI sprites, generated on the CPU at start-up. Pure functions of
// their name: no files, no GL, the same pixels on every machine.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lw::backend {

struct Pixmap {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // row-major from the top, 4 bytes a pixel
    uint8_t* At(int x, int y) { return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4]; }
    const uint8_t* At(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
};

// Tileable surface textures, in straight RGBA with the surface's own colour (a mesh's vertex
// colour and tint multiply them; keep those white to see the texture as it is). Names:
//   "asphalt"   dark road surface with grain and aggregate
//   "lanes"     asphalt with a dashed white line along both u edges: with a road quad's
//               uvRepeat equal to the lane width, every lane boundary gets a dashed line
//   "grass", "concrete" (with panel seams at the tile edges), "stripes" (diagonal white and
//   near-black: tint it yellow for hazard marks), "dirt", "sand", "metal" (brushed), "checker"
// Returns false for an unknown name.
bool GenerateTexture(std::string_view name, Pixmap& out);
const std::vector<std::string>& TextureNames();

// UI sprites on transparent, premultiplied alpha, size x size. Icons are white (tint them with
// the image's colour); "coin", "boost", "gauge", "magnet" carry their own colours. "bike" (a
// rider on a bike, side on, its body white for the paint's tint) and "nightride" (the road by
// night) are pictures for a place twice as wide as it is high.
bool GenerateSprite(std::string_view name, int size, Pixmap& out);
const std::vector<std::string>& SpriteNames();

// A tileable grey value-noise texture (fbm in r, a second octave set in g) for the sky's clouds.
Pixmap CloudNoise(int size);

}  // namespace lw::backend
