#pragma once
// The sky: a day or a night shader (sun and glow, clouds; stars, a haze band and the moon)
// drawn into the six faces of a cube whenever the lighting changes, and looked up once a pixel
// each frame. On a software rasteriser the sky shader cost as much as much of the rest of the
// frame. Backend-internal: needs a current OpenGL 3.3 context.
#include <string>

#include "platform/backend/GLUtil.h"
#include "platform/core/Math.h"

namespace lw::backend {

class Sky {
public:
    // What the sky looks like, in the engine's axes.
    struct Look {
        bool night = false;
        Vector3 toSun;     // toward the sun by day, the moon by night
        Vector3 sunColor;  // the sun's light
        Vector3 sunGlow;   // its colour for the sky, in a sensible brightness
        Vector3 horizon, zenith;
        bool operator==(const Look& other) const;
    };

    Sky() = default;
    ~Sky();
    Sky(const Sky&) = delete;
    Sky& operator=(const Sky&) = delete;

    // False, with a one-line reason, when the shaders do not build.
    bool Init(std::string& error);
    // Draws the sky over the bound framebuffer on the far plane (the caller's depth test keeps
    // it behind what is drawn), for a camera looking along `forward` with `right` and `up`
    // scaled to the view's half extents at unit distance. True when the lighting had changed
    // and the cube was drawn afresh first.
    bool Draw(const Look& look, const Vector3& forward, const Vector3& right, const Vector3& up);

    // The lowest row of the view (normalised device y, -1 to 1) where the sky can show more
    // than the fog's colour that the frame is cleared to; the rows below it are not drawn: on a
    // software rasteriser each pixel of the sky costs a look-up, hidden behind the road or not.
    static float LowestSkyRow(const Vector3& forward, const Vector3& right, const Vector3& up);

    static constexpr int kFace = 1024;  // texels along a face: a star stays about two wide

private:
    void DrawCube(const Look& look);

    struct Program {
        GLuint id = 0;
        GLint camFwd = -1, camRight = -1, camUp = -1, toSun = -1, sunColor = -1, sunGlow = -1, horizon = -1, zenith = -1,
              clouds = -1, bottom = -1;
    };
    Program shaders_[2];  // day, night
    GLuint lookup_ = 0;
    GLint lookupFwd_ = -1, lookupRight_ = -1, lookupUp_ = -1, lookupSky_ = -1, lookupBottom_ = -1;
    GLuint cube_ = 0, fbo_ = 0, vao_ = 0, clouds_ = 0;
    Look drawn_;
    bool ready_ = false;
};

}  // namespace lw::backend
