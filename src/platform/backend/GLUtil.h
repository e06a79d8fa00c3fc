#pragma once
// Small OpenGL helpers shared by the renderer's parts. Backend-internal: includes libepoxy.
#include <epoxy/gl.h>

#include <string>

namespace lw::backend {

// Compiles and links a vertex and fragment shader; 0 (with the log in `error`) on failure.
GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);

// Uploads RGBA8 pixels as a (repeating, mipmapped) texture, with up to `anisotropy` samples
// along a slanted footprint where the driver has the extension. Without `blendMips` the nearest
// mipmap level is sampled (bilinear rather than trilinear: half the texel reads).
GLuint UploadTexture(int width, int height, const unsigned char* rgba, bool repeat, bool mipmaps, float anisotropy = 1.0f,
                     bool blendMips = true);

// A framebuffer of an RGBA8 colour and a depth-stencil renderbuffer. Make binds it (and leaves
// it bound); false, with nothing left behind, when the driver cannot complete it.
struct Framebuffer {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    bool Make(int w, int h);
    void Release();
};

// Software rasterisers (Mesa's llvmpipe) take anisotropic filtering very slowly: seconds for
// one frame of a sky; such a context gets plain trilinear filtering.
bool SoftwareRasteriser();

}  // namespace lw::backend
