// The surfaces the road, the verges and the buildings are drawn with: tileable, in straight RGBA
// with the surface's own colour (a mesh's vertex colour and tint multiply them; keep those white
// to see the texture as it is).
//   "asphalt"   dark road surface with grain and aggregate
//   "lanes"     asphalt with a dashed white line along both u edges: with a road quad's
//               uvRepeat equal to the lane width, every lane boundary gets a dashed line
//   "grass", "concrete" (with panel seams at the tile edges), "stripes" (diagonal white and
//   near-black: tint it yellow for hazard marks), "dirt", "sand", "metal" (brushed), "checker"
#include <cmath>
#include <functional>

#include "pictures/Paint.h"

namespace lw::content::paint {

namespace {

Picture Fill(int size, const std::function<C3(float u, float v, int x, int y)>& f) {
    Picture p;
    p.width = p.height = size;
    p.rgba.assign(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            C3 c = f(u, v, x, y);
            uint8_t* o = p.At(x, y);
            o[0] = Byte(c.r);
            o[1] = Byte(c.g);
            o[2] = Byte(c.b);
            o[3] = 255;
        }
    return p;
}

C3 Asphalt(float u, float v, int x, int y) {
    float blotch = Fbm(u, v, 4, 4, 11) - 0.5f;
    float mid = Fbm(u, v, 32, 2, 12) - 0.5f;
    float grain = Rand(x, y, 13) - 0.5f;
    float g = 0.235f + blotch * 0.07f + mid * 0.05f + grain * 0.07f;
    float s = Rand(x, y, 14);
    if (s > 0.975f) g += 0.10f;        // light aggregate
    else if (s < 0.015f) g -= 0.07f;   // pits
    return {g * 0.98f, g * 0.99f, g * 1.03f};
}

}  // namespace

void RegisterSurfaces() {
    Pictures::RegisterTexture("asphalt", [] {
        return Fill(512, [](float u, float v, int x, int y) { return Asphalt(u, v, x, y); });
    });
    Pictures::RegisterTexture("lanes", [] {
        return Fill(512, [](float u, float v, int x, int y) {
            C3 c = Asphalt(u, v, x, y);
            float edge = std::min(u, 1.0f - u);               // distance to the lane boundary, in tiles
            float line = std::clamp((0.024f - edge) * 512.0f + 0.5f, 0.0f, 1.0f);
            float dash = (v < 0.5f) ? 1.0f : 0.0f;
            float wear = 0.80f + 0.2f * Fbm(u, v, 16, 3, 21);
            return Mix(c, C3{0.92f * wear, 0.92f * wear, 0.88f * wear}, line * dash);
        });
    });
    Pictures::RegisterTexture("grass", [] {
        return Fill(256, [](float u, float v, int x, int y) {
            float patch = Fbm(u, v, 4, 4, 31);
            float blades = Value(u * 128.0f, v * 32.0f, 128, 32) * 0.6f + Rand(x, y, 33) * 0.4f;
            C3 dark{0.13f, 0.29f, 0.09f}, lush{0.24f, 0.45f, 0.14f}, dry{0.42f, 0.46f, 0.20f};
            C3 c = Mix(dark, lush, blades);
            c = Mix(c, dry, std::clamp((patch - 0.55f) * 2.5f, 0.0f, 0.6f));
            return c;
        });
    });
    Pictures::RegisterTexture("concrete", [] {
        return Fill(256, [](float u, float v, int x, int y) {
            float g = 0.60f + (Fbm(u, v, 8, 4, 41) - 0.5f) * 0.10f + (Rand(x, y, 42) - 0.5f) * 0.05f;
            if (Rand(x, y, 43) > 0.99f) g -= 0.12f;  // pores
            float seam = std::min({u, 1.0f - u, v, 1.0f - v}) * 256.0f;
            if (seam < 1.5f) g *= 0.72f;
            return C3{g, g * 0.99f, g * 0.96f};
        });
    });
    Pictures::RegisterTexture("stripes", [] {
        return Fill(256, [](float u, float v, int x, int y) {
            float s = (u + v) * 2.0f;  // two stripe pairs across the tile, continuous at the wrap
            float f = s - std::floor(s);
            float d = std::min(std::fabs(f - 0.25f), std::fabs(f - 0.75f));  // to the stripe edges
            float t = std::clamp((d - 0.0f) * 256.0f * 0.7f, 0.0f, 1.0f);
            bool light = f < 0.25f || f > 0.75f;
            float grain = 0.96f + 0.04f * Rand(x, y, 51);
            float a = light ? 0.95f : 0.10f, b = light ? 0.10f : 0.95f;
            float g = (a * t + (a + b) * 0.5f * (1 - t)) * grain;
            return C3{g, g, g};
        });
    });
    Pictures::RegisterTexture("dirt", [] {
        return Fill(256, [](float u, float v, int x, int y) {
            float n = Fbm(u, v, 4, 5, 61);
            float pebble = Rand(x, y, 62) > 0.985f ? 0.12f : 0.0f;
            C3 c = Mix(C3{0.30f, 0.21f, 0.13f}, C3{0.48f, 0.36f, 0.23f}, n);
            return Scale(c, 0.92f + 0.16f * Rand(x, y, 63) + pebble);
        });
    });
    Pictures::RegisterTexture("sand", [] {
        return Fill(256, [](float u, float v, int x, int y) {
            float ripple = 0.5f + 0.5f * std::sin((v * 6.0f + Fbm(u, v, 4, 3, 71) * 1.5f) * 2.0f * kPiF);
            C3 c = Mix(C3{0.72f, 0.62f, 0.42f}, C3{0.84f, 0.75f, 0.55f}, ripple * 0.5f + Rand(x, y, 72) * 0.3f);
            return c;
        });
    });
    Pictures::RegisterTexture("metal", [] {
        return Fill(256, [](float u, float v, int x, int y) {
            float streak = Value(u * 4.0f, v * 256.0f, 4, 81) * 0.6f + Rand(x, y, 82) * 0.4f;
            float g = 0.62f + (streak - 0.5f) * 0.12f;
            return C3{g, g * 1.01f, g * 1.04f};
        });
    });
    Pictures::RegisterTexture("checker", [] {
        return Fill(256, [](float u, float v, int x, int y) {
            int cx = static_cast<int>(u * 8.0f), cy = static_cast<int>(v * 8.0f);
            float g = ((cx + cy) & 1) ? 0.92f : 0.08f;
            return C3{g, g, g};
        });
    });
}

}  // namespace lw::content::paint
