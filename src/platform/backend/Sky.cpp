/*
 * Paints a procedural day or night sky into the six faces of a cube texture, then shows it with
 * one look-up a pixel. Init builds the programs, the cube and the cloud noise, and must succeed
 * before the first Draw. Draw compares the wanted Look with the one last painted, has DrawCube
 * repaint the faces when they differ, and covers the view from the row LowestSkyRow gives upward.
 * Both passes share a vertex shader that makes its corners from the vertex number, so they need no
 * vertex buffer. The Sky owns its GL objects, so the context must still be current when it is
 * destroyed.
 */
#include "platform/backend/Sky.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/core/Pictures.h"
#include "platform/core/ValueNoise.h"

namespace lw::backend {

namespace {

// A strip of four corners across the view from uBottom (normalised device y) to its top.
const char* kSkyVertex = R"(#version 330 core
uniform float uBottom;
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID & 1) != 0 ? 1.0 : -1.0, (gl_VertexID & 2) != 0 ? 1.0 : uBottom);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn only where nothing else is
}
)";

// Built once for the day (DAY) and once for the night.
const char* kSkyFragment = R"(
in vec2 vNdc;
uniform vec3 uCamFwd;
uniform vec3 uCamRight;  // scaled by the half-width of the view at unit distance
uniform vec3 uCamUp;
uniform vec3 uToSun;     // toward the sun (day) or the moon (night)
uniform vec3 uSunColor;
uniform vec3 uSunGlow;   // the sun's colour for the sky, kept in a sensible brightness
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform sampler2D uClouds;
out vec4 frag;
float Hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
void main() {
    vec3 dir = normalize(uCamFwd + vNdc.x * uCamRight + vNdc.y * uCamUp);
    float y = dir.y;
    vec3 col = mix(uHorizon, uZenith, sqrt(clamp(y, 0.0, 1.0)));

    if (y < 0.0) col = uHorizon * mix(1.0, 0.9, clamp(-y * 3.0, 0.0, 1.0));
    float sd = max(dot(dir, uToSun), 0.0);
    float above = smoothstep(-0.04, 0.04, y);
#ifdef DAY
    {
        // A faint warm band low in the sky, the sun's disc and its glow.
        float h1 = 1.0 - abs(y), h2 = h1 * h1, h4 = h2 * h2;
        col += vec3(0.10, 0.06, 0.02) * h4 * h4 * h4;
        vec3 sun = uSunGlow;
        float s2 = sd * sd, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s32 = s16 * s16, s64 = s32 * s32;
        col += sun * (smoothstep(0.99955, 0.99975, sd) * 3.0 + s64 * s32 * 0.35 + s8 * 0.12) * above;
        if (y > 0.0) {
            vec2 uv = dir.xz / (y + 0.10) * 0.16;
            vec2 n2 = texture(uClouds, uv).rg;
            float n = n2.r * 0.72 + n2.g * 0.28;
            float cover = smoothstep(0.56, 0.80, n) * smoothstep(0.02, 0.22, y);
            float lit = smoothstep(0.55, 0.95, n);
            vec3 cloud = mix(vec3(0.78, 0.80, 0.86), vec3(1.02, 1.01, 0.99), lit) + sun * s8 * 0.25;
            col = mix(col, cloud, cover * 0.9);
        }
    }
#else
    {
        // Stars, with a slow twinkle; thinner toward the horizon.
        vec3 d = dir * 120.0;
        vec3 cell = floor(d);
        float h = Hash(cell);
        if (h > 0.975) {
            vec3 jitter = vec3(Hash(cell + 1.7), Hash(cell + 4.1), Hash(cell + 7.3)) - 0.5;
            float r = length(fract(d) - 0.5 - jitter * 0.5);
            float b = smoothstep(0.22, 0.0, r) * (0.35 + 0.65 * (h - 0.975) / 0.025);
            b *= 0.75 + 0.25 * sin(h * 80.0);  // some brighter than others
            col += vec3(0.9, 0.93, 1.0) * b * smoothstep(0.02, 0.3, y);
        }
        // A band of faint haze across the sky.
        float band = exp(-pow(dot(dir, normalize(vec3(0.4, 0.3, 0.87))) * 4.0, 2.0));
        vec2 muv = dir.xz / (abs(y) + 0.3) * 0.3;
        col += vec3(0.05, 0.055, 0.08) * band * texture(uClouds, muv).r * above;
        // The moon, with darker seas, and its halo.
        float disc = smoothstep(0.99890, 0.99910, sd);
        vec3 side = normalize(cross(uToSun, vec3(0.0, 1.0, 0.0)) + vec3(1e-4));
        vec3 up = cross(side, uToSun);
        vec2 mp = vec2(dot(dir, side), dot(dir, up)) * 22.0;
        float seas = texture(uClouds, mp * 0.5 + 0.5).r;
        vec3 moon = vec3(0.92, 0.93, 0.88) * (0.78 + 0.28 * smoothstep(0.35, 0.7, seas));
        col = mix(col, moon, disc * above);
        float m2 = sd * sd, m4 = m2 * m2, m8 = m4 * m4, m16 = m8 * m8, m32 = m16 * m16, m64 = m32 * m32,
              m128 = m64 * m64, m256 = m128 * m128;
        col += vec3(0.55, 0.6, 0.75) * (m256 * m128 * 0.25 + m16 * m8 * 0.06) * above;
    }
#endif
    frag = vec4(clamp(col, 0.0, 1.0), 1.0);  // unclamped values upset later blending on llvmpipe
}
)";

// The sky as drawn each frame: one look-up in the cube the sky shader above was drawn into.
const char* kSkyLookupFragment = R"(#version 330 core
in vec2 vNdc;
uniform vec3 uCamFwd;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
uniform samplerCube uSky;
out vec4 frag;
void main() {
    frag = vec4(texture(uSky, uCamFwd + vNdc.x * uCamRight + vNdc.y * uCamUp).rgb, 1.0);
}
)";

// The cube's faces as OpenGL samples them, in the engine's axes: the direction through a
// face's centre, and the directions of its x and y (window coordinates, rows from the bottom).
struct CubeFace {
    Vector3 forward, right, up;
};
// The order must follow OpenGL's face numbering (+x, -x, +y, -y, +z, -z), since DrawCube adds the
// index to the +x target. Neighbours agree along their shared edge: the +x face at x = -1 looks
// along (1, 0, 1), as does the +z face at x = 1.
constexpr CubeFace kCubeFaces[6] = {
    {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, -1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, -1, 0}},
};


// The clouds' tileable grey noise: fbm in r, a finer octave set in g, a random value a pixel in b.
Picture CloudNoise(int size) {
    // Adding a half before the cast rounds to the nearest step: 0.5 gives 128. The clamp comes
    // first, so 1 ends at 255 and cannot wrap round to 0.
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    Picture p;
    p.width = p.height = size;
    p.rgba.assign(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples are taken at texel centres: with a size of 256 the first u is 0.5 / 256 and
            // the last 255.5 / 256, so the two edges never repeat the same sample.
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            uint8_t* o = p.At(x, y);
            o[0] = byte(noise::Fbm(u, v, 4, 5, 91));
            o[1] = byte(noise::Fbm(u, v, 16, 3, 92));
            o[2] = byte(noise::Rand(x, y, 93));
            o[3] = 255;
        }
    return p;
}
}  // namespace

// Solves forward.y + x right.y + y up.y = -kSlope * longest for y at both side edges. Up must rise
// clearly, because the formula divides by up.y and takes larger y as higher in the sky; otherwise
// the answer is -1, the whole view.
float Sky::LowestSkyRow(const Vector3& forward, const Vector3& right, const Vector3& up) {
    // Below the horizon the sky is the fog's colour, darkening by at most 10% far down, and the
    // frame is cleared to that colour: the rows whose every ray looks more than a little below
    // level (a 2% slope, under 1% darker) are left to the clear. The ray through (x, y) is
    // forward + x right + y up, at most `longest` long; with the view upright (up rising), the
    // lowest row to draw is where a corner's ray falls to that slope.
    if (up.y <= 1e-4f) return -1.0f;
    constexpr float kSlope = 0.02f;
    // This is the length of a corner's ray when the three axes are perpendicular. Using the
    // longest ray for every pixel errs toward drawing a little too much sky, never too little.
    const float longest = std::sqrt(forward.SqrMagnitude() + right.SqrMagnitude() + up.SqrMagnitude());
    float bottom = 1.0f;
    // A rolled camera has one side lower than the other, so the lower answer wins. For a level
    // view with forward (0, 0, 1), right (1, 0, 0) and up (0, 0.5, 0), longest is 1.5 and the row
    // is -0.03 / 0.5 = -0.06, just under the middle.
    for (float x : {-1.0f, 1.0f}) bottom = std::min(bottom, (-kSlope * longest - forward.y - x * right.y) / up.y);
    // A view pitched well up is held at -1, the full height. One pitched far down stays at the
    // starting value 1, which gives the strip no height, so no sky is drawn.
    return std::clamp(bottom, -1.0f, 1.0f);
}

// Floats are compared exactly, so the smallest change of light repaints the cube, and a NaN in any
// vector would repaint it on every Draw. A field added to Look has to be compared here too, or
// changing it would leave the old sky showing.
bool Sky::Look::operator==(const Look& o) const {
    auto same = [](const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    return night == o.night && same(toSun, o.toSun) && same(sunColor, o.sunColor) && same(sunGlow, o.sunGlow) &&
           same(horizon, o.horizon) && same(zenith, o.zenith);
}

// Names still 0 were never created, so this also cleans up after an Init that stopped halfway.
Sky::~Sky() {
    for (const Program& p : shaders_)
        if (p.id) glDeleteProgram(p.id);
    if (lookup_) glDeleteProgram(lookup_);
    if (cube_) glDeleteTextures(1, &cube_);
    if (clouds_) glDeleteTextures(1, &clouds_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool Sky::Init(std::string& error) {
    auto u = [&](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    for (int v = 0; v < 2; ++v) {
        // The #version line has to come before the rest of the source, so kSkyFragment carries
        // none and the DAY switch is slipped in between.
        std::string fragment = std::string("#version 330 core\n") + (v == 0 ? "#define DAY\n" : "") + kSkyFragment;
        GLuint p = BuildProgram("sky", kSkyVertex, fragment.c_str(), error);
        if (!p) return false;
        // The values fill Program in the order its members are declared, so the two lists must
        // change together. A uniform the linker dropped gets location -1, which glUniform calls
        // silently ignore.
        shaders_[v] = {p, u(p, "uCamFwd"), u(p, "uCamRight"), u(p, "uCamUp"), u(p, "uToSun"), u(p, "uSunColor"),
                       u(p, "uSunGlow"), u(p, "uHorizon"), u(p, "uZenith"), u(p, "uClouds"), u(p, "uBottom")};
    }
    lookup_ = BuildProgram("sky look-up", kSkyVertex, kSkyLookupFragment, error);
    if (!lookup_) return false;
    lookupFwd_ = u(lookup_, "uCamFwd");
    lookupRight_ = u(lookup_, "uCamRight");
    lookupUp_ = u(lookup_, "uCamUp");
    lookupSky_ = u(lookup_, "uSky");
    lookupBottom_ = u(lookup_, "uBottom");
    glGenTextures(1, &cube_);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube_);
    // Only storage is reserved here; the texels stay undefined until DrawCube runs, which ready_
    // being false forces on the first Draw.
    for (int f = 0; f < 6; ++f)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(f), 0, GL_RGBA8, kFace, kFace, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
    // The cube has a single level, and the default minifying filter expects mipmaps, without which
    // the texture would be incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        glTexParameteri(GL_TEXTURE_CUBE_MAP, wrap, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    // Lets filtering blend across neighbouring faces, which would otherwise show as thin seams in
    // the sky. This is a setting of the whole context, not of this texture.
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    glGenFramebuffers(1, &fbo_);
    // Stays empty, but a core profile refuses to draw without a vertex array bound.
    glGenVertexArrays(1, &vao_);
    Picture noise = CloudNoise(256);
    clouds_ = UploadTexture(noise.width, noise.height, noise.rgba.data(), true, true);
    return true;
}

// The strip lies at depth 1, so over a depth buffer cleared to 1 it shows only if the caller's
// depth function accepts equal values, as GL_LEQUAL does. The look-up program and vao_ stay bound
// afterwards.
bool Sky::Draw(const Look& look, const Vector3& forward, const Vector3& right, const Vector3& up) {
    // ready_ covers the first call, when drawn_ is still a default Look that could happen to equal
    // the wanted one.
    bool redraw = !ready_ || !(look == drawn_);
    // Repainting comes before any look-up state is set, because DrawCube binds its own program.
    if (redraw) DrawCube(look);
    glUseProgram(lookup_);
    glUniform1f(lookupBottom_, LowestSkyRow(forward, right, up));
    // The axes go in unnormalised: a cube look-up depends only on the direction, not on its
    // length.
    glUniform3f(lookupFwd_, forward.x, forward.y, forward.z);
    glUniform3f(lookupRight_, right.x, right.y, right.z);
    glUniform3f(lookupUp_, up.x, up.y, up.z);
    glUniform1i(lookupSky_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube_);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return redraw;
}

// Draws the sky shader into the six faces of the cube, for this look. Leaves the framebuffer,
// viewport and depth test as it found them.
void Sky::DrawCube(const Look& look) {
    GLint previous = 0, viewport[4];
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, kFace, kFace);
    // The index matches the build order in Init: 0 was compiled with DAY, 1 without.
    const Program& ky = shaders_[look.night ? 1 : 0];
    glUseProgram(ky.id);
    glUniform3f(ky.toSun, look.toSun.x, look.toSun.y, look.toSun.z);
    glUniform3f(ky.sunColor, look.sunColor.x, look.sunColor.y, look.sunColor.z);
    glUniform3f(ky.sunGlow, look.sunGlow.x, look.sunGlow.y, look.sunGlow.z);
    glUniform3f(ky.horizon, look.horizon.x, look.horizon.y, look.horizon.z);
    glUniform3f(ky.zenith, look.zenith.x, look.zenith.y, look.zenith.z);
    glUniform1i(ky.clouds, 0);
    glUniform1f(ky.bottom, -1.0f);  // the whole face
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, clouds_);
    glBindVertexArray(vao_);
    // The light's uniforms hold for all six draws; only the target face and the camera axes change
    // from one to the next.
    for (int f = 0; f < 6; ++f) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(f),
                               cube_, 0);
        const CubeFace& face = kCubeFaces[f];
        // Right and up have length 1 here, so each face spans 45 degrees either side of its
        // centre, 90 in all, and the six together cover every direction without gaps.
        glUniform3f(ky.camFwd, face.forward.x, face.forward.y, face.forward.z);
        glUniform3f(ky.camRight, face.right.x, face.right.y, face.right.z);
        glUniform3f(ky.camUp, face.up.x, face.up.y, face.up.z);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    // Detaches the last face, so fbo_ keeps no hold on the cube between repaints.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (depthTest) glEnable(GL_DEPTH_TEST);
    // Remembered so that the next Draw with an equal Look skips straight to the look-up.
    drawn_ = look;
    ready_ = true;
}

}  // namespace lw::backend
