#pragma once
// Draws the UI's draw list over the 3D frame: shapes, sprites from the picture registry and text
// in the system's fonts. Backend-internal.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/backend/GLUtil.h"
#include "platform/core/Math.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Widget.h"

typedef struct _TTF_Font TTF_Font;

namespace lw {
class World;
}

namespace lw::backend {

class UIRenderer final : public TextMeasure {
public:
    UIRenderer() = default;
    ~UIRenderer();
    UIRenderer(const UIRenderer&) = delete;
    UIRenderer& operator=(const UIRenderer&) = delete;

    bool Init(std::string& error);
    // The world's UI over a frame of this size in pixels: the draw list the UI makes of it (every
    // active widget in drawing order, then the GUI boxes), command by command. Adds its draw
    // calls and triangles to the counters.
    void Draw(World& world, int widthPx, int heightPx, int& drawCalls, int& triangles);

    // Whether the fonts loaded (text draws nothing without them).
    bool HasFonts() const { return !fontPath_[0].empty(); }

    // Pixels the widest line of the text takes at this size, unwrapped, in the fonts it draws.
    float TextWidth(std::string_view text, float fontPx, bool bold) override;

private:
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
        float lx, ly;            // pixels from the shape's centre
        float hw, hh, radius, soft;
        float method, amount, mode, extra;
        float rimLight, rimShade;  // a panel's rims
    };
    enum Mode { kSprite = 0, kGlyph = 1, kRoundRect = 2, kPanel = 3 };
    struct Glyph {
        bool present = false;
        int x0 = 0, y0 = 0, w = 0, h = 0;  // from the pen (x) and the line's top (y), pixels
        int advance = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };
    struct Font {
        TTF_Font* ttf = nullptr;
        int lineSkip = 0, height = 0, ascent = 0;
        std::unordered_map<uint32_t, Glyph> glyphs;
    };
    struct SpriteSlot {
        float u0, v0, u1, v1;
    };

    // Shapes, in pixels.
    void Shape(const Rect& px, const Color& c, Mode mode, float radius, float soft, float gradient,
               FillMethod fill = FillMethod::Simple, float amount = 1.0f, const SpriteSlot* uv = nullptr,
               float rimLight = 0, float rimShade = 0);
    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Color& c,
              float cx, float cy, float hw, float hh, float radius, float soft, float method, float amount,
              float mode, float extra, float rimLight = 0, float rimShade = 0);
    // Returns where the pen ended, in pixels: after the last line's last character. A shadow of
    // alpha 0 draws none.
    float DrawText(std::string_view text, const Rect& px, float fontPx, const Color& color, TextAlign align,
                  bool bold, const Color& shadow, float shadowOffset, bool wrap, bool top = false);
    Font* FontFor(bool bold, int px);
    const Glyph& GlyphFor(Font& font, uint32_t codepoint);
    const SpriteSlot* SpriteFor(std::string_view name);
    void Flush(int& drawCalls, int& triangles);
    void ResetGlyphAtlas();

    static constexpr int kVariants = 12;  // 4 modes x 3 fill methods
    GLuint programs_[kVariants] = {};
    GLint uScreen_[kVariants] = {};
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    GLuint spriteAtlas_ = 0, glyphAtlas_ = 0;
    std::vector<Vertex> vertices_;
    // Reused every frame, so that a warm frame allocates nothing.
    struct Line {
        size_t begin, end;  // code points
        int width;          // pixels
    };
    std::vector<Line> lines_;
    std::vector<uint32_t> codepoints_;
    DrawList list_;
    size_t iboQuads_ = 0;
    int width_ = 0, height_ = 0;
    int* drawCalls_ = nullptr;
    int* triangles_ = nullptr;

    // Sprites render into cells of the atlas the first time they are drawn.
    static constexpr int kSpriteCell = 256, kAtlasCols = 8, kAtlasRows = 4;
    std::map<std::string, int, std::less<>> spriteCells_;  // name -> cell, -1 unknown
    SpriteSlot spriteSlots_[kAtlasCols * kAtlasRows] = {};
    int nextCell_ = 0;
    bool spriteMipsDirty_ = false;

    // Glyphs pack into one alpha atlas, in shelves; a full atlas starts over.
    static constexpr int kGlyphAtlas = 1024;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    std::string fontPath_[2];
    std::map<int, Font> fonts_;  // by bold * 100000 + pixel size
};

}  // namespace lw::backend
