/*
 * Turns the UI's draw list into batched OpenGL quads laid over the frame already drawn. Draw has
 * the list built and sends each command through Shape or DrawText, which queue vertices with Quad;
 * Flush then uploads the queue and draws it in runs that share a shader program. Sprites and
 * glyphs are rasterised on first use into two atlases, so SpriteFor and GlyphFor may touch GL in
 * the middle of a frame. GlyphFor may even flush early when its atlas is full, through the
 * counters Draw lends it for the length of a frame. Init has to succeed first, with a GL 3.3
 * context current.
 */
#include "platform/backend/UIRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/Pictures.h"

namespace lw::backend {

namespace {

// Maps pixels with y down to clip space with y up: on an 800 x 600 screen (400, 150) gives p = (0,
// -0.5), and negating y puts it at (0, 0.5), a quarter of the way down. Locations 0 to 5 must
// match the attribute pointers set in Init.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec4 aPosUV;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec4 aFill;
layout(location = 5) in vec2 aRim;
uniform vec2 uScreen;
out vec2 vUV;
flat out vec4 vColor;  // the same at a quad's four corners: no interpolation to pay for
out vec2 vLocal;
flat out vec4 vShape;
flat out vec4 vFill;
flat out vec2 vRim;
void main() {
    vec2 p = aPosUV.xy / uScreen * 2.0 - 1.0;
    gl_Position = vec4(p.x, -p.y, 0.0, 1.0);
    vUV = aPosUV.zw;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    vFill = aFill;
    vRim = aRim;
}
)";

// Built for each MODE (0 sprite, 1 glyph, 2 rounded shape, 3 panel) and FILL (0 none, 1 along
// an edge, 2 radial), so that a pixel pays only for its own kind of shape: on a software
// rasteriser one program for all of them, branching, measured slower.
const char* kFragment = R"(
in vec2 vUV;
flat in vec4 vColor;
in vec2 vLocal;
flat in vec4 vShape;
flat in vec4 vFill;
flat in vec2 vRim;
uniform sampler2D uSprites;
uniform sampler2D uGlyphs;
out vec4 frag;
float RoundBox(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
    vec4 c = vec4(vColor.rgb * vColor.a, vColor.a);  // premultiplied from here on
    vec2 halfSize = max(vShape.xy, vec2(0.5));
#if MODE == 0
    c *= texture(uSprites, vUV);
#elif MODE == 1
    c *= texture(uGlyphs, vUV).r;
#else
    float r = min(vShape.z, min(halfSize.x, halfSize.y));
    float d = RoundBox(vLocal, halfSize, r);
    float soft = vShape.w;
    float cover = soft > 0.0 ? 1.0 - smoothstep(-soft, soft, d) : clamp(0.5 - d, 0.0, 1.0);
    float t = clamp(vLocal.y / (2.0 * halfSize.y) + 0.5, 0.0, 1.0);  // 0 at the top
    c.rgb *= 1.0 + vFill.w * (0.5 - t) * 2.0;
#if MODE == 3
    // A panel: a thin light rim along the top edge and a darker one below, as strong as asked.
    float rim = clamp(1.0 - abs(d + 1.5) / 1.5, 0.0, 1.0);
    c.rgb += rim * (1.0 - t) * vRim.x * c.a;
    c.rgb *= 1.0 - rim * t * vRim.y;
#endif
    c *= cover;
#endif
#if FILL == 1
    float amount = vFill.y;
    float keepX = clamp(amount * 2.0 * halfSize.x - (vLocal.x + halfSize.x) + 0.5, 0.0, 1.0);
    float keepY = clamp(amount * 2.0 * halfSize.y - (halfSize.y - vLocal.y) + 0.5, 0.0, 1.0);
    c *= vFill.x < 1.5 ? keepX : keepY;
#elif FILL == 2
    // Clockwise from the top.
    float a = atan(vLocal.x, -vLocal.y);
    if (a < 0.0) a += 6.2831853;
    c *= a <= vFill.y * 6.2831853 ? 1.0 : 0.0;
#endif
    frag = c;
}
)";

// The program for a quad of this mode and fill method.
int VariantOf(float mode, float method) {
    // Both values travel as floats in the vertex, so half is added to round them rather than cut
    // them off.
    int m = std::clamp(static_cast<int>(mode + 0.5f), 0, 3);
    int f = static_cast<int>(method + 0.5f);
    // Methods 1 and 2 share FILL 1, where the shader tells them apart by vFill.x < 1.5; 3 and
    // above are radial. A rounded shape (mode 2) with method 3 gives 2 * 3 + 2 = 8, which Init
    // built as MODE 8 / 3 = 2 and FILL 8 % 3 = 2.
    return m * 3 + (f <= 0 ? 0 : f >= 3 ? 2 : 1);
}

// Rounds to the nearest step, so 0.5 becomes 128. The clamp comes first because converting a float
// outside the byte's range is undefined.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Decodes UTF-8; a broken sequence yields U+FFFD and moves on by one byte.
void DecodeUtf8(std::string_view s, std::vector<uint32_t>& out) {
    out.clear();
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        size_t n;
        // The lead byte's high bits give the length and its low bits start the value. For 0xC3
        // 0xA9 the lead leaves 3, and the loop below makes (3 << 6) | 0x29 = 0xE9. A byte that
        // cannot lead, such as a stray continuation byte, falls to the last branch.
        if (c < 0x80) { cp = c; n = 1; }
        else if ((c >> 5) == 6) { cp = c & 0x1f; n = 2; }
        else if ((c >> 4) == 14) { cp = c & 0x0f; n = 3; }
        else if ((c >> 3) == 30) { cp = c & 0x07; n = 4; }
        else { out.push_back(0xfffd); ++i; continue; }
        // A sequence cut off by the end of the text yields one U+FFFD and ends the decoding, so
        // the loop below never reads past the end.
        if (i + n > s.size()) { out.push_back(0xfffd); break; }
        bool ok = true;
        for (size_t k = 1; k < n; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) { ok = false; break; }
            cp = (cp << 6) | (cc & 0x3f);
        }
        // Skipping only the lead byte lets a good character right behind it still decode: 0xC3
        // followed by 'a' gives U+FFFD and then 'a'.
        if (!ok) { out.push_back(0xfffd); ++i; continue; }
        out.push_back(cp);
        i += n;
    }
}

// Opens the file to find out, so a font that is there but cannot be read counts as missing.
bool FileExists(const std::string& path) {
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        return true;
    }
    return false;
}

}  // namespace

// Fonts are closed before SDL_ttf shuts down, since they belong to it. GL names still at 0 are
// skipped, which covers an Init that stopped halfway; for the others the GL context must still be
// current.
UIRenderer::~UIRenderer() {
    for (auto& [key, font] : fonts_)
        if (font.ttf) TTF_CloseFont(font.ttf);
    fonts_.clear();
    if (TTF_WasInit()) TTF_Quit();
    for (GLuint p : programs_)
        if (p) glDeleteProgram(p);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (spriteAtlas_) glDeleteTextures(1, &spriteAtlas_);
    if (glyphAtlas_) glDeleteTextures(1, &glyphAtlas_);
}

// Builds the shader variants, the vertex layout, both atlases and the font paths. Returns false
// when a program or SDL_ttf fails, and leaves what was made so far to the destructor. Missing
// fonts only log a warning, because shapes and sprites draw without them.
bool UIRenderer::Init(std::string& error) {
    for (int v = 0; v < kVariants; ++v) {
        // GLSL wants #version ahead of everything else, so it is written here, before the two
        // defines, and not inside kFragment.
        std::string fragment = "#version 330 core\n#define MODE " + std::to_string(v / 3) + "\n#define FILL " +
                               std::to_string(v % 3) + "\n" + kFragment;
        GLuint p = BuildProgram("ui", kVertex, fragment.c_str(), error);
        if (!p) return false;
        programs_[v] = p;
        uScreen_[v] = glGetUniformLocation(p, "uScreen");
        // glUniform acts on the program in use. The sampler units belong to the program, so
        // setting them once is enough: Flush binds the sprite atlas to unit 0 and the glyph atlas
        // to unit 1. A variant that samples neither gets location -1, which GL ignores.
        glUseProgram(p);
        glUniform1i(glGetUniformLocation(p, "uSprites"), 0);
        glUniform1i(glGetUniformLocation(p, "uGlyphs"), 1);
    }

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // The vertex array records the attribute pointers and the index buffer's binding, so Flush
    // gets both back by binding it. It does not record the GL_ARRAY_BUFFER binding, which Flush
    // therefore sets itself.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    // Normalised: the bytes 0 to 255 reach the shader as 0 to 1.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, lx)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, hw)));
    glEnableVertexAttribArray(4);
    // Takes in method, amount, mode and extra as one vec4. The shader reads the first two for the
    // fill and the last as the gradient's strength; the mode only serves VariantOf.
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, method)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, rimLight)));
    // Unbound so that buffers bound later elsewhere cannot change what this vertex array recorded.
    glBindVertexArray(0);

    // The sprite atlas starts empty; each sprite renders into its cell when first drawn.
    std::vector<uint8_t> zeros(static_cast<size_t>(kSpriteCell * kAtlasCols) * kSpriteCell * kAtlasRows * 4, 0);
    // The zeros leave the padding around each sprite transparent, so filtering at a sprite's edge
    // fades out instead of picking up stray colour.
    spriteAtlas_ = UploadTexture(kSpriteCell * kAtlasCols, kSpriteCell * kAtlasRows, zeros.data(), false, true);

    glGenTextures(1, &glyphAtlas_);
    glBindTexture(GL_TEXTURE_2D, glyphAtlas_);
    std::vector<uint8_t> clear(static_cast<size_t>(kGlyphAtlas) * kGlyphAtlas, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kGlyphAtlas, kGlyphAtlas, 0, GL_RED, GL_UNSIGNED_BYTE, clear.data());
    // The glyph atlas has a single level, so the filter must not ask for mipmaps: the texture
    // would be incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    if (TTF_Init() != 0) {
        error = std::string("SDL_ttf: ") + TTF_GetError();
        return false;
    }
    const char* dirs[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/TTF/", "/usr/share/fonts/dejavu/"};
    for (const char* d : dirs) {
        if (fontPath_[0].empty() && FileExists(std::string(d) + "DejaVuSans.ttf")) fontPath_[0] = std::string(d) + "DejaVuSans.ttf";
        if (fontPath_[1].empty() && FileExists(std::string(d) + "DejaVuSans-Bold.ttf")) fontPath_[1] = std::string(d) + "DejaVuSans-Bold.ttf";
    }
    // Bold text falls back to the regular face. From here on fontPath_[0] alone decides whether
    // there is any text at all.
    if (fontPath_[1].empty()) fontPath_[1] = fontPath_[0];
    if (fontPath_[0].empty())
        Log::Warning("renderer: DejaVu fonts not found (install fonts-dejavu-core); text will not be drawn");
    return true;
}

// Opens each weight and size once and keeps it in fonts_; returns null when there is no face or it
// will not open. The pointer holds until the cache starts over, which happens in here, so callers
// ask again for each text rather than keep it.
UIRenderer::Font* UIRenderer::FontFor(bool bold, int px) {
    if (fontPath_[0].empty()) return nullptr;
    px = std::clamp(px, 6, 300);
    // Bold at 24 pixels is 100024. The clamp to 300 keeps the two weights' keys apart.
    int key = (bold ? 100000 : 0) + px;
    auto it = fonts_.find(key);
    // A size that failed to open stays in the map with a null ttf, so it is neither tried nor
    // logged again on every frame.
    if (it != fonts_.end()) return it->second.ttf ? &it->second : nullptr;
    if (fonts_.size() >= 32) {
        // Many sizes come and go on resizes: start the cache over rather than grow it.
        ResetGlyphAtlas();
        for (auto& [k, f] : fonts_)
            if (f.ttf) TTF_CloseFont(f.ttf);
        fonts_.clear();
    }
    Font& f = fonts_[key];
    f.ttf = TTF_OpenFont(fontPath_[bold ? 1 : 0].c_str(), px);
    if (!f.ttf) {
        Log::Warning("renderer: cannot open font: {}", TTF_GetError());
        return nullptr;
    }
    TTF_SetFontHinting(f.ttf, TTF_HINTING_LIGHT);
    f.lineSkip = TTF_FontLineSkip(f.ttf);
    f.height = TTF_FontHeight(f.ttf);
    f.ascent = TTF_FontAscent(f.ttf);
    return &f;
}

// Forgets where the glyphs are but leaves the texels until new glyphs overwrite them. References
// handed out by GlyphFor die here.
void UIRenderer::ResetGlyphAtlas() {
    for (auto& [k, f] : fonts_) f.glyphs.clear();
    shelfX_ = shelfY_ = shelfH_ = 0;
}

// Finds a glyph, or rasterises it into the atlas on first use. A character the font lacks is drawn
// as U+FFFD, or '?' failing that, but cached under the code point asked for. Glyphs fill a shelf
// from left to right, and a new shelf starts below the tallest one of the last. The reference
// holds until the glyphs are next cleared, which a later call may do.
const UIRenderer::Glyph& UIRenderer::GlyphFor(Font& font, uint32_t cp) {
    auto it = font.glyphs.find(cp);
    if (it != font.glyphs.end()) return it->second;
    Glyph g;
    uint32_t drawn = cp;
    if (!TTF_GlyphIsProvided32(font.ttf, drawn)) drawn = TTF_GlyphIsProvided32(font.ttf, 0xfffd) ? 0xfffd : '?';
    int minx, maxx, miny, maxy, advance;
    if (TTF_GlyphMetrics32(font.ttf, drawn, &minx, &maxx, &miny, &maxy, &advance) == 0) {
        g.present = true;
        g.advance = advance;
        // Blanks keep w at 0: DrawText then only moves the pen by their advance.
        SDL_Surface* s = (drawn == ' ' || drawn == '\t') ? nullptr
                                                         : TTF_RenderGlyph32_Blended(font.ttf, drawn, SDL_Color{255, 255, 255, 255});
        if (s) {
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(s);
            if (argb) {
                SDL_LockSurface(argb);
                // Crop to the inked pixels.
                int bx0 = argb->w, by0 = argb->h, bx1 = -1, by1 = -1;
                // ARGB8888 is packed in a 32-bit word, so alpha is the top byte of that word on
                // any byte order. Rows are pitch bytes apart, which may be more than 4 * w.
                auto alphaAt = [&](int x, int y) {
                    const auto* row = static_cast<const uint8_t*>(argb->pixels) + static_cast<ptrdiff_t>(y) * argb->pitch;
                    uint32_t px;
                    std::memcpy(&px, row + x * 4, 4);
                    return static_cast<uint8_t>(px >> 24);
                };
                for (int y = 0; y < argb->h; ++y)
                    for (int x = 0; x < argb->w; ++x)
                        if (alphaAt(x, y)) {
                            bx0 = std::min(bx0, x); bx1 = std::max(bx1, x);
                            by0 = std::min(by0, y); by1 = std::max(by1, y);
                        }
                // The bounds start inside out, so a picture without ink leaves bx1 at -1 and takes
                // no room in the atlas.
                if (bx1 >= bx0) {
                    int w = bx1 - bx0 + 1, h = by1 - by0 + 1;
                    // The spare pixel to the right and below keeps linear filtering off the next
                    // glyph. At shelfX_ 1000 a glyph 30 wide would need 1031 of the 1024 pixels,
                    // so it goes to x 0 on a new shelf.
                    if (shelfX_ + w + 1 > kGlyphAtlas) {
                        shelfX_ = 0;
                        shelfY_ += shelfH_ + 1;
                        shelfH_ = 0;
                    }
                    if (shelfY_ + h + 1 > kGlyphAtlas) {
                        // Full: draw what uses the old glyphs, then start the atlas over.
                        if (drawCalls_ && triangles_) Flush(*drawCalls_, *triangles_);
                        // Queued quads had to be drawn first, since their cells are about to be
                        // overwritten. Outside Draw the counters are null, and no quads are queued
                        // then either.
                        ResetGlyphAtlas();
                    }
                    // A glyph too big even for an empty atlas keeps w at 0 and only advances the
                    // pen.
                    if (w + 1 <= kGlyphAtlas && h + 1 <= kGlyphAtlas) {
                        std::vector<uint8_t> alpha(static_cast<size_t>(w) * static_cast<size_t>(h));
                        for (int y = 0; y < h; ++y)
                            for (int x = 0; x < w; ++x) alpha[static_cast<size_t>(y * w + x)] = alphaAt(bx0 + x, by0 + y);
                        glBindTexture(GL_TEXTURE_2D, glyphAtlas_);
                        // The rows are w bytes with no padding. GL's default alignment of 4 would
                        // skew every glyph whose width is not a multiple of 4.
                        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                        glTexSubImage2D(GL_TEXTURE_2D, 0, shelfX_, shelfY_, w, h, GL_RED, GL_UNSIGNED_BYTE, alpha.data());
                        g.x0 = bx0;
                        g.y0 = by0;
                        g.w = w;
                        g.h = h;
                        float inv = 1.0f / static_cast<float>(kGlyphAtlas);
                        g.u0 = static_cast<float>(shelfX_) * inv;
                        g.v0 = static_cast<float>(shelfY_) * inv;
                        g.u1 = static_cast<float>(shelfX_ + w) * inv;
                        g.v1 = static_cast<float>(shelfY_ + h) * inv;
                        shelfX_ += w + 1;
                        shelfH_ = std::max(shelfH_, h);
                    }
                }
                SDL_UnlockSurface(argb);
                SDL_FreeSurface(argb);
            }
        }
    }
    // Stored last, because a reset above clears the map. A glyph whose metrics failed is stored
    // too, with no advance, and so is not tried again.
    return font.glyphs[cp] = g;
}

// Returns where a sprite sits in the atlas, painting it on the first request, or null when it
// cannot be painted or all 32 cells are taken. Cells are not given back and a miss is kept as -1,
// so each name is tried once.
const UIRenderer::SpriteSlot* UIRenderer::SpriteFor(std::string_view name) {
    SpriteSlot* slots = spriteSlots_;
    auto it = spriteCells_.find(name);
    int cell;
    if (it != spriteCells_.end()) {
        cell = it->second;
    } else {
        cell = -1;
        Picture pix;
        // The border keeps neighbouring cells out of linear filtering and the finer mipmap levels,
        // and leaves 256 - 8 = 248 pixels for the picture.
        constexpr int kPad = 4;
        if (nextCell_ < kAtlasCols * kAtlasRows && Pictures::PaintSprite(name, kSpriteCell - 2 * kPad, pix)) {
            cell = nextCell_++;
            // Cell 10 is column 2, row 1, so its picture starts at (2 * 256 + 4, 256 + 4) = (516,
            // 260).
            int cx = (cell % kAtlasCols) * kSpriteCell + kPad, cy = (cell / kAtlasCols) * kSpriteCell + kPad;
            glBindTexture(GL_TEXTURE_2D, spriteAtlas_);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, cx, cy, pix.width, pix.height, GL_RGBA, GL_UNSIGNED_BYTE, pix.rgba.data());
            // Flush rebuilds the mipmaps once, however many sprites arrived since the last time.
            spriteMipsDirty_ = true;
            float iw = 1.0f / static_cast<float>(kSpriteCell * kAtlasCols), ih = 1.0f / static_cast<float>(kSpriteCell * kAtlasRows);
            slots[cell] = {static_cast<float>(cx) * iw, static_cast<float>(cy) * ih, static_cast<float>(cx + pix.width) * iw,
                           static_cast<float>(cy + pix.height) * ih};
        }
        spriteCells_.emplace(std::string(name), cell);
    }
    return cell >= 0 ? &slots[cell] : nullptr;
}

// Queues four corners clockwise from the top left; Flush's indices rely on that order and on four
// vertices to a quad. Each corner carries its offset from (cx, cy), which interpolates to the
// pixel's place within the shape. The other shape values are the same at all four, as the flat
// shader inputs require.
void UIRenderer::Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Color& c,
                      float cx, float cy, float hw, float hh, float radius, float soft, float method, float amount,
                      float mode, float extra, float rimLight, float rimShade) {
    uint8_t r = ToByte(c.r), g = ToByte(c.g), b = ToByte(c.b), a = ToByte(c.a);
    auto v = [&](float x, float y, float u, float vv) {
        vertices_.push_back({x, y, u, vv, r, g, b, a, x - cx, y - cy, hw, hh, radius, soft, method, amount, mode, extra, rimLight, rimShade});
    };
    v(x0, y0, u0, v0);
    v(x1, y0, u1, v0);
    v(x1, y1, u1, v1);
    v(x0, y1, u0, v1);
}

void UIRenderer::Shape(const Rect& px, const Color& c, Mode mode, float radius, float soft, float gradient,
                       FillMethod fill, float amount, const SpriteSlot* uv, float rimLight, float rimShade) {
    if (c.a <= 0.0f || px.width <= 0 || px.height <= 0) return;
    float hw = px.width * 0.5f, hh = px.height * 0.5f, cx = px.x + hw, cy = px.y + hh;
    // The quad reaches past the shape so that its soft or antialiased edge has pixels to land on:
    // soft 6 adds 7 on each side, while hw and hh keep the true size. A sprite gets no margin,
    // because its texture is stretched over the whole quad.
    float m = mode == kSprite ? 0.0f : soft + 1.0f;
    float u0 = uv ? uv->u0 : 0, v0 = uv ? uv->v0 : 0, u1 = uv ? uv->u1 : 0, v1 = uv ? uv->v1 : 0;
    Quad(px.x - m, px.y - m, px.x + px.width + m, px.y + px.height + m, u0, v0, u1, v1, c, cx, cy, hw, hh, radius, soft,
         static_cast<float>(fill), Clamp01(amount), static_cast<float>(mode), gradient, rimLight, rimShade);
}

// Adds up advances and kerning as DrawText does, so that measured and drawn widths agree; without
// fonts it returns 0. It overwrites the shared codepoints_, so DrawText must not call it while
// walking its own text.
float UIRenderer::TextWidth(std::string_view text, float fontPx, bool bold) {
    Font* font = FontFor(bold, static_cast<int>(std::lround(fontPx)));
    if (!font || text.empty()) return 0;
    std::vector<uint32_t>& cps = codepoints_;
    DecodeUtf8(text, cps);
    int widest = 0, width = 0;
    uint32_t prev = 0;
    for (uint32_t cp : cps) {
        if (cp == '\n') {
            width = 0;
            // No kerning pair reaches across a line break.
            prev = 0;
            continue;
        }
        width += (prev ? TTF_GetFontKerningSizeGlyphs32(font->ttf, prev, cp) : 0) + GlyphFor(*font, cp).advance;
        widest = std::max(widest, width);
        prev = cp;
    }
    return static_cast<float>(widest);
}

// Splits the text into lines, then draws all shadows before all letters, so that no shadow falls
// on a neighbouring letter. When nothing can be drawn it returns the point the alignment starts
// from.
float UIRenderer::DrawText(std::string_view text, const Rect& px, float fontPx, const Color& color, TextAlign align,
                          bool bold, const Color& shadow, float shadowOffset, bool wrap, bool top) {
    float end = align == TextAlign::Left ? px.x : align == TextAlign::Right ? px.x + px.width : px.x + px.width * 0.5f;
    if (text.empty() || color.a <= 0.0f) return end;
    Font* font = FontFor(bold, static_cast<int>(std::lround(fontPx)));
    if (!font) return end;
    std::vector<uint32_t>& cps = codepoints_;
    DecodeUtf8(text, cps);

    auto advanceOf = [&](uint32_t prev, uint32_t cp) {
        int kern = prev ? TTF_GetFontKerningSizeGlyphs32(font->ttf, prev, cp) : 0;
        return GlyphFor(*font, cp).advance + kern;
    };
    std::vector<Line>& lines = lines_;
    lines.clear();
    size_t begin = 0;
    while (begin <= cps.size()) {
        int width = 0, widthAtSpace = 0;
        size_t i = begin, lastSpace = SIZE_MAX;
        uint32_t prev = 0;
        bool broke = false;
        for (; i < cps.size(); ++i) {
            uint32_t cp = cps[i];
            if (cp == '\n') break;
            int w = advanceOf(prev, cp);
            // The width is noted before the space is added, so a line broken here is aligned
            // without its trailing space.
            if (cp == ' ') {
                lastSpace = i;
                widthAtSpace = width;
            }
            // Breaks at the last space once a character no longer fits. With letters and spaces 10
            // wide and a box of 45, the 'd' of "ab cd" would reach 50, so "ab" ends at width 20
            // and "cd" starts the next line. A word with no space before it on its line runs over
            // the edge instead.
            if (wrap && px.width > 0 && width + w > px.width + 0.5f && cp != ' ' && lastSpace != SIZE_MAX) {
                lines.push_back({begin, lastSpace, widthAtSpace});
                // Starting past the space drops it and moves on by at least one code point, so the
                // loop must end.
                begin = lastSpace + 1;
                broke = true;
                break;
            }
            width += w;
            prev = cp;
        }
        if (broke) continue;
        lines.push_back({begin, i, width});
        if (i >= cps.size()) break;
        begin = i + 1;  // past the newline
    }

    // The last line counts by its height, not its skip: three lines with skip 20 and height 18
    // take 2 * 20 + 18 = 58.
    float total = static_cast<float>((static_cast<int>(lines.size()) - 1) * font->lineSkip + font->height);
    float y = top ? px.y : px.y + (px.height - total) * 0.5f;
    for (int pass = shadow.a > 0.0f ? 0 : 1; pass < 2; ++pass) {
        const Color& c = pass == 0 ? shadow : color;
        float d = pass == 0 ? shadowOffset : 0.0f;
        float ly = y;
        for (const Line& line : lines) {
            float x = align == TextAlign::Left ? px.x
                      : align == TextAlign::Right ? px.x + px.width - static_cast<float>(line.width)
                                                  : px.x + (px.width - static_cast<float>(line.width)) * 0.5f;
            // Lines start on whole pixels, so that glyph texels fall squarely on screen pixels and
            // stay sharp.
            float pen = std::round(x) + d;
            float lineTop = std::round(ly) + d;
            uint32_t prev = 0;
            for (size_t i = line.begin; i < line.end; ++i) {
                uint32_t cp = cps[i];
                if (prev) pen += static_cast<float>(TTF_GetFontKerningSizeGlyphs32(font->ttf, prev, cp));
                Glyph g = GlyphFor(*font, cp);  // a copy: the atlas may start over while we draw
                if (g.w > 0) {
                    float gx = pen + static_cast<float>(g.x0), gy = lineTop + static_cast<float>(g.y0);
                    float gw = static_cast<float>(g.w), gh = static_cast<float>(g.h);
                    Quad(gx, gy, gx + gw, gy + gh, g.u0, g.v0, g.u1, g.v1, c, gx + gw * 0.5f, gy + gh * 0.5f, gw * 0.5f,
                         gh * 0.5f, 0, 0, 0, 1, kGlyph, 0);
                }
                pen += static_cast<float>(g.advance);
                prev = cp;
            }
            // The letters' pass comes last and has no offset, so the returned pen position leaves
            // the shadow out.
            end = pen;
            ly += static_cast<float>(font->lineSkip);
        }
    }
    return end;
}

// Draws the queued quads in the order they came, adds to both counters and empties the queue. Runs
// at the end of Draw and from GlyphFor when the atlas is full. It leaves its program, vertex array
// and textures bound.
void UIRenderer::Flush(int& drawCalls, int& triangles) {
    if (vertices_.empty()) return;
    size_t quads = vertices_.size() / 4;
    glBindVertexArray(vao_);
    // The index pattern is the same for any content, so it is uploaded only when it has to grow,
    // to at least twice its size. Quad 2 starts at vertex 8 and gets 8, 9, 10 and 8, 10, 11. The
    // vertex array must already be bound, as it holds the index buffer's binding.
    if (quads > iboQuads_) {
        size_t n = std::max<size_t>(quads, iboQuads_ * 2);
        std::vector<uint32_t> idx(n * 6);
        for (size_t q = 0; q < n; ++q) {
            uint32_t b = static_cast<uint32_t>(q * 4);
            uint32_t* o = &idx[q * 6];
            o[0] = b; o[1] = b + 1; o[2] = b + 2; o[3] = b; o[4] = b + 2; o[5] = b + 3;
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
        iboQuads_ = n;
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, spriteAtlas_);
    if (spriteMipsDirty_) {
        glGenerateMipmap(GL_TEXTURE_2D);
        spriteMipsDirty_ = false;
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, glyphAtlas_);
    glActiveTexture(GL_TEXTURE0);
    // Runs of quads that share a program, in drawing order.
    int current = -1;
    // Blending depends on order, so only neighbours may share a call; gathering all quads of one
    // program would change what covers what. Two sprites, a text and another sprite take three
    // calls.
    for (size_t q = 0; q < quads;) {
        const Vertex& first = vertices_[q * 4];
        int variant = VariantOf(first.mode, first.method);
        size_t end = q + 1;
        while (end < quads && VariantOf(vertices_[end * 4].mode, vertices_[end * 4].method) == variant) ++end;
        if (variant != current) {
            glUseProgram(programs_[variant]);
            glUniform2f(uScreen_[variant], static_cast<float>(width_), static_cast<float>(height_));
            current = variant;
        }
        // With an index buffer bound, the pointer argument is a byte offset into it: six indices
        // for each quad before the run.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - q) * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(q * 6 * sizeof(uint32_t)));
        ++drawCalls;
        q = end;
    }
    triangles += static_cast<int>(quads * 2);
    vertices_.clear();
}

// Draws into whatever framebuffer is bound. Depth test, culling and depth writes stay off
// afterwards, so the next 3D pass must turn on what it needs; with the depth mask off even a depth
// clear has no effect.
void UIRenderer::Draw(World& world, int widthPx, int heightPx, int& drawCalls, int& triangles) {
    width_ = widthPx;
    height_ = heightPx;
    // Lent to GlyphFor for an early Flush. While the list is being built the queue is still empty,
    // so a Flush then returns at once.
    drawCalls_ = &drawCalls;
    triangles_ = &triangles;
    list_.Build(world, widthPx, heightPx, *this);

    glViewport(0, 0, widthPx, heightPx);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // The shader has already multiplied colour by alpha, so the source counts in full;
    // GL_SRC_ALPHA here would darken soft edges.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    for (const UICommand& c : list_.Commands()) {
        switch (c.kind) {
        case UICommand::Kind::RoundRect:
            Shape(c.rect, c.color, kRoundRect, c.radius, c.soft, c.gradient, c.fill, c.fillAmount);
            break;
        case UICommand::Kind::Panel:
            Shape(c.rect, c.color, kPanel, c.radius, c.soft, c.gradient, c.fill, c.fillAmount, nullptr, c.rimLight,
                  c.rimShade);
            break;
        case UICommand::Kind::Sprite:
            // A sprite that cannot be had shows as a plain rounded box in the command's colour,
            // with the same fill.
            if (const SpriteSlot* slot = SpriteFor(list_.TextOf(c)))
                Shape(c.rect, c.color, kSprite, 0, 0, 0, c.fill, c.fillAmount, slot);
            else
                Shape(c.rect, c.color, kRoundRect, c.radius, 0, 0, c.fill, c.fillAmount);
            break;
        case UICommand::Kind::Text:
            DrawText(list_.TextOf(c), c.rect, c.fontPx, c.color, c.align, c.bold, c.shadow, c.shadowOffset, c.wrap);
            break;
        }
    }
    Flush(drawCalls, triangles);
    // The counters belong to the caller, so a TextWidth between frames must not find them here.
    drawCalls_ = nullptr;
    triangles_ = nullptr;
    glDisable(GL_BLEND);
}

}  // namespace lw::backend
