#include "platform/backend/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/backend/GLUtil.h"
#include "platform/backend/Pose.h"
#include "platform/backend/Sky.h"
#include "platform/backend/UIRenderer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Pictures.h"
#include "platform/core/World.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Light.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/RenderLists.h"
#include "platform/scene/RenderSettings.h"

namespace lw {

namespace {

using backend::BuildProgram;
using backend::UploadTexture;

// The scene's fragment shader declares its light arrays with a literal 8, so the two must change
// together. Each light also takes one bit of a 32-bit mask, which caps this at 32.
constexpr int kMaxLights = 8;

// ---- Shaders ----
// Positions reach the GPU relative to the camera, so that a bike 50 km down the road draws as
// steadily as at the start. The engine's world is left-handed: the view flips z.

// Built in variants as the fragment shader below (LIGHTS): the point and spot lights are summed
// here, at the vertices, and the pixels between take the blend. The traffic's flat-faced boxes
// light alike either way, and on a software rasteriser a loop over the lights at every pixel of
// every lit vehicle cost a fifth of the night's frame.
const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
layout(location = 4) in vec3 iPos;
layout(location = 5) in vec4 iRot;
layout(location = 6) in vec3 iScale;
layout(location = 7) in vec4 iTint;
layout(location = 8) in vec3 iParams;  // emission, specular, rim light
layout(location = 9) in uint iLights;  // which of the frame's lights reach it, a bit each
uniform mat4 uViewProj;
out vec3 vRel;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUV;
flat out vec3 vParams;
#ifdef LIGHTS
uniform int uLightCount;
uniform vec4 uLightPos[8];    // camera-relative position, range (m)
uniform vec4 uLightColor[8];  // colour x intensity, 1 for a spot
uniform vec4 uLightDir[8];    // spot direction, cosine of the half angle
out vec3 vLamps;              // the light they give here
#endif
vec3 Rotate(vec4 q, vec3 v) {
    vec3 t = 2.0 * cross(q.xyz, v);
    return v + q.w * t + cross(q.xyz, t);
}
void main() {
    vec3 p = iPos + Rotate(iRot, aPos * iScale);
    vec3 s = sign(iScale) * max(abs(iScale), vec3(1e-4));
    vRel = p;
    vNormal = Rotate(iRot, aNormal / s);
    vColor = aColor * iTint;
    vUV = aUV;
    vParams = iParams;
    gl_Position = uViewProj * vec4(p, 1.0);
#ifdef LIGHTS
    vec3 N = normalize(vNormal);
    vec3 lamps = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
        if ((iLights & (1u << uint(i))) == 0u) continue;  // it does not reach this mesh
        vec3 d = uLightPos[i].xyz - p;
        float r = max(uLightPos[i].w, 1e-3);
        float d2 = dot(d, d);
        if (d2 >= r * r) continue;
        float ld = sqrt(d2);
        vec3 l = d / max(ld, 1e-4);
        float x = ld / r;
        float att = 1.0 - x * x;
        att = att * att / (1.0 + 25.0 * x * x);  // smooth to zero at the range, bright near the lamp
        if (uLightColor[i].w > 0.5) {
            float cosOuter = uLightDir[i].w;
            att *= smoothstep(cosOuter, mix(cosOuter, 1.0, 0.4), dot(-l, uLightDir[i].xyz));
        }
        lamps += uLightColor[i].rgb * att * max(dot(N, l), 0.0);
    }
    vLamps = lamps;
#endif
}
)";

// Built in variants (TEXTURED, LIGHTS) rather than branching on uniforms: on a software
// rasteriser each variant, holding only what it draws, measured faster.
const char* kSceneFragment = R"(
in vec3 vRel;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUV;
flat in vec3 vParams;
#ifdef LIGHTS
in vec3 vLamps;
#endif
uniform sampler2D uTex;
uniform vec3 uRimColor;   // the night's rim light; black by day
uniform vec3 uSunDir;     // the way the sunlight travels
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uFogColor;
uniform vec3 uFog;        // start, end (m), on
out vec4 frag;
// x^40 by squaring: pow() costs an exp and a log per pixel on a software rasteriser.
float Pow40(float x) {
    float x2 = x * x, x4 = x2 * x2, x8 = x4 * x4, x16 = x8 * x8, x32 = x16 * x16;
    return x32 * x8;
}
vec3 SoftClip(vec3 c) {
    vec3 k = vec3(0.82);
    vec3 over = max(c - k, 0.0);
    return min(c, k) + 0.18 * (1.0 - exp(-over / 0.18));
}
void main() {
    vec4 albedo = vColor;
    float emission = vParams.x, specular = vParams.y;
#ifdef TEXTURED
    albedo *= texture(uTex, vUV);
#endif
    vec3 N = normalize(vNormal);
    float dist = length(vRel);
    vec3 V = -vRel / max(dist, 1e-4);
    vec3 L = -uSunDir;
    float ndl = dot(N, L);
    vec3 light = uAmbient * mix(0.62, 1.08, 0.5 + 0.5 * N.y) + uSunColor * max(ndl, 0.0);
    vec3 highlight = vec3(0.0);
    if (ndl > 0.0) highlight = uSunColor * Pow40(max(dot(N, normalize(L + V + N * 1e-3)), 0.0)) * specular;
#ifdef LIGHTS
    light += vLamps;
#endif
    vec3 col = albedo.rgb * light + highlight;
    // Glossy paint catches a little of the sky.
    float f1 = 1.0 - max(dot(N, V), 0.0), f2 = f1 * f1;
    float fresnel = f2 * f2;
    vec3 R = reflect(-V, N);
    col += specular * fresnel * 0.35 * mix(uGroundColor, uSkyColor, clamp(R.y * 0.5 + 0.5, 0.0, 1.0));
    // A rim round the silhouette and a little fill on the face, for what must read by night.
    col += vParams.z * uRimColor * (albedo.rgb * 0.6 + f2 * 0.8);
    col = mix(col, albedo.rgb * 1.3, emission);
    if (uFog.z > 0.5) {
        float f = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
        col = mix(col, uFogColor, f);
    }
    frag = vec4(SoftClip(col), albedo.a);
}
)";

// Soft shadows: a rounded, blurred footprint on the ground under each caster, darkening what
// is already drawn there.
const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 iCenter;
layout(location = 2) in vec4 iAxis;    // right (x, z), half width, half length (m)
layout(location = 3) in vec2 iParams;  // opacity, softness (m)
uniform mat4 uViewProj;
out vec2 vLocal;
flat out vec4 vAxis;
flat out vec2 vParams;
out float vDist;
void main() {
    vec2 halfSize = iAxis.zw + vec2(iParams.y);
    vec2 local = aCorner * halfSize;
    vec2 right = iAxis.xy;
    vec2 fwd = vec2(-right.y, right.x);
    vec3 p = iCenter + vec3(right.x * local.x + fwd.x * local.y, 0.0, right.y * local.x + fwd.y * local.y);
    vLocal = local;
    vAxis = iAxis;
    vParams = iParams;
    vDist = length(p);
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// `d` is the distance to a rounded box, negative inside it, with corners rounded by 70% of the
// smaller half size. The shadow is at full strength one softness inside the edge, at half on the
// edge itself and gone one softness outside, which is where the vertex shader ends the quad. Only
// alpha carries anything: the blend mode multiplies what is already drawn by one minus it.
const char* kShadowFragment = R"(#version 330 core
in vec2 vLocal;
flat in vec4 vAxis;
flat in vec2 vParams;
in float vDist;
uniform vec3 uFog;
out vec4 frag;
void main() {
    vec2 b = vAxis.zw;
    float r = min(b.x, b.y) * 0.7;
    vec2 q = abs(vLocal) - b + r;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float soft = max(vParams.y, 0.02);
    float a = vParams.x * (1.0 - smoothstep(-soft, soft, d));
    // Darker still right under the middle: contact darkening.
    a *= 0.8 + 0.2 * (1.0 - smoothstep(0.0, 1.0, length(vLocal / b)));
    if (uFog.z > 0.5) a *= 1.0 - clamp((vDist - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
    frag = vec4(0.0, 0.0, 0.0, a);
}
)";

// A lamp's pool of light on the ground (the road, the verges): a flat shape on the ground
// round what the lamp reaches, brightening what is drawn there as the lamp lights it. Each
// pixel pays for one lamp, and only the pixels the lamp can reach: the ground takes no lamp in
// the scene's own shader.
const char* kPoolVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 iOrigin;     // on the ground, camera-relative
layout(location = 2) in vec4 iAxis;       // forward (x, z), from and to along it (m)
layout(location = 3) in vec2 iWidth;      // half widths at its near and far ends (m)
layout(location = 4) in vec4 iLightPos;   // camera-relative, range (m)
layout(location = 5) in vec4 iLightColor; // colour x intensity, 1 for a spot
layout(location = 6) in vec4 iLightDir;   // spot direction, cosine of the half angle
uniform mat4 uViewProj;
out vec3 vRel;
flat out vec4 vLightPos;
flat out vec4 vLightColor;
flat out vec4 vLightDir;
void main() {
    float t = aCorner.y * 0.5 + 0.5;
    float along = mix(iAxis.z, iAxis.w, t);
    float across = aCorner.x * mix(iWidth.x, iWidth.y, t);
    vec2 f = iAxis.xy;
    vec2 r = vec2(f.y, -f.x);
    vec3 p = iOrigin + vec3(f.x * along + r.x * across, 0.0, f.y * along + r.y * across);
    vRel = p;
    vLightPos = iLightPos;
    vLightColor = iLightColor;
    vLightDir = iLightDir;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

const char* kPoolFragment = R"(#version 330 core
in vec3 vRel;
flat in vec4 vLightPos;
flat in vec4 vLightColor;
flat in vec4 vLightDir;
uniform vec3 uBase;  // the light the ground has without lamps: ambient and sun on a level surface
uniform vec3 uFog;
out vec4 frag;
void main() {
    vec3 d = vLightPos.xyz - vRel;
    float r = max(vLightPos.w, 1e-3);
    float d2 = dot(d, d);
    if (d2 >= r * r || d.y <= 0.0) discard;
    float ld = sqrt(d2);
    vec3 l = d / max(ld, 1e-4);
    float x = ld / r;
    float att = 1.0 - x * x;
    att = att * att / (1.0 + 25.0 * x * x);  // as the scene's shader lights a surface
    if (vLightColor.w > 0.5) {
        float cosOuter = vLightDir.w;
        att *= smoothstep(cosOuter, mix(cosOuter, 1.0, 0.4), dot(-l, vLightDir.xyz));
    }
    vec3 light = vLightColor.rgb * att * l.y;
    // What is drawn is the surface's colour times uBase: times (1 + light / uBase), it is as lit.
    vec3 boost = light / max(uBase, vec3(0.02));
    if (uFog.z > 0.5) boost *= 1.0 - clamp((length(vRel) - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
    // A blend can at most double what is drawn; two layers of the square root reach four times.
    frag = vec4(sqrt(1.0 + boost) - 1.0, 1.0);
}
)";

// Lamp glows at night: additive camera-facing halos.
const char* kGlowVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCenterSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vLocal;
out vec4 vColor;
void main() {
    vec3 c = iCenterSize.xyz;
    // Pull the halo toward the eye so that the lamp's own body does not cut it.
    c -= normalize(c) * min(iCenterSize.w, length(c) * 0.5);
    vec3 p = c + (uRight * aCorner.x + uUp * aCorner.y) * iCenterSize.w;
    vLocal = aCorner;
    vColor = iColor;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// Two bell curves are added, a wide one for the haze and a narrow one for the core, giving 0.8 +
// 0.6 = 1.4 in the middle. The clamp then takes the halo down to zero between r2 = 0.75 and r2 =
// 1, so that the quad's straight edges do not show. Strength is multiplied into the colour because
// the blend is a plain sum.
const char* kGlowFragment = R"(#version 330 core
in vec2 vLocal;
in vec4 vColor;
out vec4 frag;
void main() {
    float r2 = dot(vLocal, vLocal);
    float a = exp(-r2 * 5.0) * 0.8 + exp(-r2 * 40.0) * 0.6;
    a *= clamp((1.0 - r2) * 4.0, 0.0, 1.0);
    frag = vec4(vColor.rgb * vColor.a * a, 1.0);
}
)";

// Street lamps' pools of light by night: a round patch on the ground under each lamp, its light
// added to what is drawn there, brightest under the lamp and fading to nothing at the rim. Its
// fog is the instance's, taken at its middle: a pool is small beside the fog's depth.
const char* kLampPoolVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCenterRadius;  // on the ground, camera-relative; radius (m)
layout(location = 2) in vec4 iColor;         // light added under the lamp, fog already taken
uniform mat4 uViewProj;
out vec2 vLocal;
flat out vec3 vColor;
void main() {
    vec3 p = iCenterRadius.xyz + vec3(aCorner.x, 0.0, aCorner.y) * iCenterRadius.w;
    vLocal = aCorner;
    vColor = iColor.rgb;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

const char* kLampPoolFragment = R"(#version 330 core
in vec2 vLocal;
flat in vec3 vColor;
out vec4 frag;
void main() {
    float a = max(1.0 - dot(vLocal, vLocal), 0.0);
    frag = vec4(vColor * (a * a), 1.0);
}
)";

// ---- Matrices (column-major, as OpenGL takes them) ----

struct Mat4 {
    // Starts as all zeros, so the functions that build a matrix set just the other elements.
    std::array<float, 16> m{};
    float& at(int row, int col) { return m[static_cast<size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<size_t>(col * 4 + row)]; }
};

// The product applies `b` first and then `a`, which is why Render passes the projection before the
// view.
Mat4 Multiply(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.at(i, k) * b.at(k, j);
            r.at(i, j) = s;
        }
    return r;
}

// World (camera-relative, engine axes) to OpenGL eye space: undo the camera's rotation, then
// flip z, since the engine looks down +z and OpenGL down -z.
Mat4 ViewRotation(const Quaternion& cameraRotation) {
    // Each column is one world axis as the camera sees it. There is no translation, because
    // positions arrive already relative to the camera. For a camera that is not turned, a point 5
    // m ahead at z = 5 comes out at z = -5.
    Quaternion inv = cameraRotation.Inverse();
    Vector3 cx = inv * Vector3{1, 0, 0}, cy = inv * Vector3{0, 1, 0}, cz = inv * Vector3{0, 0, 1};
    Mat4 v;
    v.at(0, 0) = cx.x; v.at(1, 0) = cx.y; v.at(2, 0) = -cx.z;
    v.at(0, 1) = cy.x; v.at(1, 1) = cy.y; v.at(2, 1) = -cy.z;
    v.at(0, 2) = cz.x; v.at(1, 2) = cz.y; v.at(2, 2) = -cz.z;
    v.at(3, 3) = 1;
    return v;
}

// Takes depth from -nearM to -1 and from -farM to 1 once divided by w, which is -z. With near 1
// and far 3 the two depth terms are -2 and -3: z = -1 gives 2 - 3 = -1 over 1, and z = -3 gives 6
// - 3 = 3 over 3. The planes must differ and the aspect must not be zero; Render sees to both.
Mat4 Perspective(float fovYDegrees, float aspect, float nearM, float farM) {
    float f = 1.0f / std::tan(fovYDegrees * kDegToRad * 0.5f);
    Mat4 p;
    p.at(0, 0) = f / aspect;
    p.at(1, 1) = f;
    p.at(2, 2) = (farM + nearM) / (nearM - farM);
    p.at(2, 3) = 2.0f * farM * nearM / (nearM - farM);
    p.at(3, 2) = -1.0f;
    return p;
}

// A point is on the inner side when a*x + b*y + c*z + d is zero or more. With a unit normal that
// sum is its distance from the plane in metres.
struct Plane {
    float a, b, c, d;
};

// In clip space a point is in view while x, y and z each lie between -w and w, so each plane is
// the matrix's w row plus or minus one of the other rows. The matrix takes camera-relative
// positions, so the planes are for such positions too.
std::array<Plane, 6> FrustumPlanes(const Mat4& vp) {
    auto row = [&](int r) { return std::array<float, 4>{vp.at(r, 0), vp.at(r, 1), vp.at(r, 2), vp.at(r, 3)}; };
    auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    std::array<Plane, 6> planes;
    auto make = [](const std::array<float, 4>& a, const std::array<float, 4>& b, float sign) {
        Plane p{a[0] + sign * b[0], a[1] + sign * b[1], a[2] + sign * b[2], a[3] + sign * b[3]};
        // Scaled to a unit normal, so that SphereVisible can compare the sum with a radius in
        // metres.
        float n = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
        if (n > 0) { p.a /= n; p.b /= n; p.c /= n; p.d /= n; }
        return p;
    };
    planes[0] = make(r3, r0, 1);
    planes[1] = make(r3, r0, -1);
    planes[2] = make(r3, r1, 1);
    planes[3] = make(r3, r1, -1);
    planes[4] = make(r3, r2, 1);
    planes[5] = make(r3, r2, -1);
    return planes;
}

// Errs towards drawing: a large sphere beyond a corner of the view can pass although nothing of it
// shows, but one that reaches into the view is kept. The centre must be relative to the camera, as
// the planes are.
bool SphereVisible(const std::array<Plane, 6>& planes, const Vector3& c, float radius) {
    for (const Plane& p : planes)
        if (p.a * c.x + p.b * c.y + p.c * c.z + p.d < -radius) return false;
    return true;
}

// 36 bytes, with the colour packed into four of them. Reserve describes this layout to OpenGL
// field by field, so a change here needs one there.
struct GpuVertex {
    float px, py, pz;
    float nx, ny, nz;
    uint8_t r, g, b, a;
    float u, v;
};

struct Instance {
    float pos[3];
    float rot[4];
    float scale[3];
    float tint[4];
    float params[3];  // emission, specular, rim light
    uint32_t lights;  // a bit for each of the frame's lights that reaches it
};

// One mesh's instances in a multi-draw, as glMultiDrawElementsIndirect reads it.
struct DrawCommand {
    // OpenGL fixes the order of these fields. They are also packed without gaps, 20 bytes in all,
    // which the stride of 0 in DrawBatches relies on.
    GLuint count, instanceCount, firstIndex;
    GLint baseVertex;
    GLuint baseInstance;
};

// The float counts, 3, 4 and 2, are repeated in the attribute list that Init gives to
// InstancedQuad.
struct ShadowInstance {
    float center[3];
    float axis[4];
    float params[2];
};

// The fourth float of `centerSize` is the halo's radius in metres, and the fourth of `color` is
// its strength.
struct GlowInstance {
    float centerSize[4];
    float color[4];
};

struct LampPoolInstance {
    float centerRadius[4];
    float color[4];
};

struct PoolInstance {
    float origin[3];
    float axis[4];
    float width[2];
    float lightPos[4];
    float lightColor[4];
    float lightDir[4];
};

// Rounds to the nearest step, so 0.5 becomes 127.5 + 0.5 = 128. Clamping first keeps a colour
// brighter than 1 from overflowing the byte.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

Vector3 ToVec(const Color& c) { return {c.r, c.g, c.b}; }

}  // namespace

struct Renderer::Impl {
    struct GpuMesh {
        std::weak_ptr<const Mesh> owner;  // tells a live mesh from a new one at a reused address
        // Its place in the shared vertex and index buffers.
        GLint baseVertex = 0;
        GLuint firstIndex = 0;
        GLsizei vertexCount = 0;
        GLsizei indexCount = 0;
        bool transparent = false;
        float emission = 0;
        Vector3 center;  // of the bounds, mesh space
        Vector3 halfExtents;
        // Half the diagonal of the bounds, so a sphere of this radius around `center` holds the
        // whole box.
        float radius = 0;
    };
    struct Item {
        GpuMesh* mesh;
        GLuint texture;
        float specular;
        float distance;  // m from the camera, for the see-through pass
        Vector3 rel;     // the bounds' centre, from the camera
        Vector3 extent;  // m, half the size of the box around the bounds, along the world's axes
        float reach;     // the bounds' radius, m
        uint32_t lights; // which of the frame's lights reach it, a bit each
        bool ground;     // takes the lamps as pools drawn over it, not in its own shader
        Instance instance;
    };
    // Instances of one mesh, drawn together.
    struct Batch {
        // A batch is a stretch of `instances`, given by its first index and a count, so what it
        // draws has to lie side by side there.
        GpuMesh* mesh;
        GLuint texture;
        bool lit;  // some point or spot light reaches one of them
        size_t first, count;
    };
    struct SceneLight {
        Vector3 rel;
        float range;
        Vector3 color;
        bool spot;
        Vector3 dir;
        float cosHalf;
        // A sphere around all that the light reaches: a spot's cone is far smaller than the
        // ball of its range.
        Vector3 reachCenter;
        float reachRadius;
        float score;
        float intensity;
        float poolRadius;  // m
    };

    backend::UIRenderer ui;
    // The scene's programs by variant: bit 0 textured, bit 1 lit by point and spot lights.
    struct SceneProgram {
        GLuint id = 0;
        GLint viewProj, tex, sunDir, sunColor, ambient, skyColor, groundColor, fogColor, fog, lightCount,
            lightPos, lightColor, lightDir, rimColor;
        // Zero at the start, while the first frame drawn is number 1, so a program gets its
        // uniforms the first time it is used.
        uint64_t frameSet = 0;  // the frame whose uniforms it holds
    };
    std::array<SceneProgram, 4> scenes{};
    GLuint shadow = 0, glow = 0, pool = 0, lampPool = 0;
    backend::Sky sky;
    // What every scene program is given each frame.
    struct SceneUniforms {
        const float* viewProj;
        Vector3 sunDir, sunColor, ambient, sky, ground, fogColor, fog, rim;
        int lightCount;
        float pos[kMaxLights * 4], color[kMaxLights * 4], dir[kMaxLights * 4];
    } frameUniforms{};
    int currentScene = -1;
    GLint shadowViewProj = -1, shadowFog = -1, glowViewProj = -1, glowRight = -1, glowUp = -1;
    GLint poolViewProj = -1, poolBase = -1, poolFog = -1, lampPoolViewProj = -1;
    GLuint instanceVbo = 0, cornerVbo = 0, shadowVao = 0, shadowVbo = 0, glowVao = 0, glowVbo = 0, poolVao = 0, poolVbo = 0;
    GLuint lampPoolVao = 0, lampPoolVbo = 0;
    // By texture id: kNotMade until first drawn, then 0 for a texture with no picture (drawn
    // untextured) or its GL name.
    static constexpr GLuint kNotMade = ~0u;
    std::vector<GLuint> textures;
    // Keyed by address, which a new mesh can inherit from a freed one, so MeshFor checks the owner
    // before it trusts a match.
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    // Every mesh's vertices and indices in one pair of buffers, so that one call can draw many
    // meshes. Space is taken from the end; when it runs out, the meshes that went are squeezed
    // out and the buffers grow to twice what is left.
    GLuint meshVao = 0, meshVbo = 0, meshIbo = 0, indirectBuffer = 0;
    GLsizei vertexCapacity = 0, indexCapacity = 0, verticesUsed = 0, indicesUsed = 0;
    // What the listed meshes hold, without the gaps that released ones leave behind.
    // `verticesUsed` and `indicesUsed` count those gaps too, and equal these right after Reserve
    // has packed the buffers.
    GLsizei liveVertices = 0, liveIndices = 0;
    bool multiDraw = false;         // the driver draws many meshes in one call
    bool multiDrawAllowed = true;
    std::vector<DrawCommand> commands;
    std::vector<GpuVertex> uploadVertices;
    // Counts the frames drawn. It stamps the programs' uniforms and times the clearing out of
    // meshes.
    uint64_t frame = 0;
    Stats stats;
    bool ready = false;
    float anisotropy = 1.0f;
    bool software = false;  // a software rasteriser: cheaper texture filtering

    std::vector<Item> opaque, seeThrough;
    std::vector<Instance> instances;
    std::vector<Batch> batches;
    std::vector<ShadowInstance> shadows;
    std::vector<GlowInstance> glows;
    std::vector<PoolInstance> pools;
    std::vector<LampPoolInstance> lampPools;
    std::vector<SceneLight> lights;   // those that light surfaces, nearest reach first
    std::vector<SceneLight> glowing;  // every one in view, for the glows by night
    std::vector<SceneLight> lamps;    // of those, the ones that lay a pool of light by night
    // A level rectangle in world space, standing for the top of the bounds of a mesh that receives
    // shadows.
    struct Ground {
        float minX, maxX, minZ, maxZ, top;
    };
    std::vector<Ground> grounds;
    struct Caster {
        Vector3 center;  // world, of the bounds
        Vector3 right;   // the object's x, in world
        Vector3 forward;
        Vector3 half;    // m, scaled bounds
    };
    std::vector<Caster> casters;

    ~Impl() {
        offscreen.Release();
        for (GLuint t : textures)
            if (t && t != kNotMade) glDeleteTextures(1, &t);
        GLuint buffers[] = {instanceVbo, cornerVbo, shadowVbo, glowVbo, poolVbo, lampPoolVbo, meshVbo, meshIbo, indirectBuffer};
        glDeleteBuffers(9, buffers);
        GLuint vaos[] = {shadowVao, glowVao, poolVao, lampPoolVao, meshVao};
        glDeleteVertexArrays(5, vaos);
        for (const SceneProgram& p : scenes)
            if (p.id) glDeleteProgram(p.id);
        for (GLuint p : {shadow, glow, pool, lampPool})
            if (p) glDeleteProgram(p);
    }

    // Changes the counts only: the data stays in the buffers as a gap until Reserve next packs
    // them. As the mesh's own counts become 0, a second call takes nothing more away.
    void Release(GpuMesh& m) {
        liveVertices -= m.vertexCount;
        liveIndices -= m.indexCount;
        m.vertexCount = m.indexCount = 0;
    }

    bool Init(std::string& error) {
        auto u = [&](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
        for (int v = 0; v < 4; ++v) {
            std::string fragment = std::string("#version 330 core\n") + ((v & 1) ? "#define TEXTURED\n" : "") +
                                   ((v & 2) ? "#define LIGHTS\n" : "") + kSceneFragment;
            std::string vertex = std::string("#version 330 core\n") + ((v & 2) ? "#define LIGHTS\n" : "") + kSceneVertex;
            GLuint p = BuildProgram("scene", vertex.c_str(), fragment.c_str(), error);
            if (!p) return false;
            scenes[static_cast<size_t>(v)] = {p, u(p, "uViewProj"), u(p, "uTex"), u(p, "uSunDir"), u(p, "uSunColor"), u(p, "uAmbient"), u(p, "uSkyColor"),
                                              u(p, "uGroundColor"), u(p, "uFogColor"), u(p, "uFog"), u(p, "uLightCount"),
                                              u(p, "uLightPos"), u(p, "uLightColor"), u(p, "uLightDir"), u(p, "uRimColor"), 0};
        }
        if (!sky.Init(error)) return false;
        shadow = BuildProgram("shadow", kShadowVertex, kShadowFragment, error);
        glow = shadow ? BuildProgram("glow", kGlowVertex, kGlowFragment, error) : 0;
        pool = glow ? BuildProgram("pool", kPoolVertex, kPoolFragment, error) : 0;
        lampPool = pool ? BuildProgram("lamp pool", kLampPoolVertex, kLampPoolFragment, error) : 0;
        if (!lampPool) return false;
        lampPoolViewProj = u(lampPool, "uViewProj");
        poolViewProj = u(pool, "uViewProj");
        poolBase = u(pool, "uBase");
        poolFog = u(pool, "uFog");
        shadowViewProj = u(shadow, "uViewProj");
        shadowFog = u(shadow, "uFog");
        glowViewProj = u(glow, "uViewProj");
        glowRight = u(glow, "uRight");
        glowUp = u(glow, "uUp");

        glGenBuffers(1, &instanceVbo);
        glGenBuffers(1, &indirectBuffer);
        glGenVertexArrays(1, &meshVao);
        // Many meshes in one call needs the indirect multi-draw with a first instance per mesh.
        multiDraw = epoxy_gl_version() >= 43 ||
                    (epoxy_has_gl_extension("GL_ARB_multi_draw_indirect") && epoxy_has_gl_extension("GL_ARB_base_instance"));
        const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
        glGenBuffers(1, &cornerVbo);
        glBindBuffer(GL_ARRAY_BUFFER, cornerVbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);

        // Shadow footprints and glows: the unit quad's corners, and one instance each.
        glGenBuffers(1, &shadowVbo);
        shadowVao = InstancedQuad(shadowVbo, sizeof(ShadowInstance),
                                  {{1, 3, offsetof(ShadowInstance, center)},
                                   {2, 4, offsetof(ShadowInstance, axis)},
                                   {3, 2, offsetof(ShadowInstance, params)}});
        glGenBuffers(1, &glowVbo);
        glowVao = InstancedQuad(glowVbo, sizeof(GlowInstance),
                                {{1, 4, offsetof(GlowInstance, centerSize)}, {2, 4, offsetof(GlowInstance, color)}});
        glGenBuffers(1, &poolVbo);
        poolVao = InstancedQuad(poolVbo, sizeof(PoolInstance),
                                {{1, 3, offsetof(PoolInstance, origin)},
                                 {2, 4, offsetof(PoolInstance, axis)},
                                 {3, 2, offsetof(PoolInstance, width)},
                                 {4, 4, offsetof(PoolInstance, lightPos)},
                                 {5, 4, offsetof(PoolInstance, lightColor)},
                                 {6, 4, offsetof(PoolInstance, lightDir)}});
        pools.reserve(kMaxLights);
        glGenBuffers(1, &lampPoolVbo);
        lampPoolVao = InstancedQuad(lampPoolVbo, sizeof(LampPoolInstance),
                                    {{1, 4, offsetof(LampPoolInstance, centerRadius)}, {2, 4, offsetof(LampPoolInstance, color)}});
        lampPools.reserve(256);
        glowing.reserve(1024);
        lamps.reserve(512);
        glows.reserve(1024);

        // Room for a busy frame up front: a warm frame allocates nothing, even when the traffic
        // brings more meshes into view than any frame before.
        opaque.reserve(4096);
        seeThrough.reserve(1024);
        instances.reserve(4096);
        batches.reserve(1024);
        commands.reserve(1024);
        software = backend::SoftwareRasteriser();
        anisotropy = software ? 1.0f : 4.0f;

        if (!ui.Init(error)) return false;
        GLenum e = glGetError();
        if (e != GL_NO_ERROR) {
            error = "OpenGL error " + std::to_string(e) + " while setting up the renderer";
            return false;
        }
        ready = true;
        return true;
    }

    struct InstanceAttribute {
        GLuint location;
        GLint floats;
        size_t offset;
    };
    // A vertex array of the unit quad's corners (location 0) and per-instance floats from
    // `instances`.
    GLuint InstancedQuad(GLuint instances, GLsizei stride, std::initializer_list<InstanceAttribute> attributes) {
        // Takes the buffer's name, not its contents, so the buffer can be empty now and refilled
        // each frame without touching the vertex array.
        GLuint vao = 0;
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, cornerVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        // An attribute remembers the buffer that was bound when its pointer was set, so the
        // corners must be described before this switch.
        glBindBuffer(GL_ARRAY_BUFFER, instances);
        for (const InstanceAttribute& a : attributes) {
            glEnableVertexAttribArray(a.location);
            glVertexAttribPointer(a.location, a.floats, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(a.offset));
            // Moves on once an instance rather than once a corner, so that all six corners of a
            // quad see the same values.
            glVertexAttribDivisor(a.location, 1);
        }
        glBindVertexArray(0);
        return vao;
    }

    // The texture a mesh renderer resolved when it joined the draw lists, made the first time
    // it is drawn.
    GLuint TextureFor(int id) {
        if (id < 0) return 0;
        const auto slot = static_cast<size_t>(id);
        if (slot >= textures.size()) textures.resize(slot + 1, kNotMade);
        GLuint& t = textures[slot];
        if (t != kNotMade) return t;
        Picture pix;
        // A little anisotropy keeps the road's texture from smearing into grey at a grazing angle.
        t = Pictures::PaintTexture(id, pix)
                ? UploadTexture(pix.width, pix.height, pix.rgba.data(), true, true, anisotropy, !software)
                : 0;
        return t;
    }

    // Returns the mesh's slot, uploading it at first sight, or nullptr when it has no vertices or
    // no indices. The vertices, bounds and emission are read only on that first call, so changing
    // them later in the same Mesh object does not show.
    GpuMesh* MeshFor(const std::shared_ptr<const Mesh>& mesh) {
        const Mesh* key = mesh.get();
        auto it = meshes.find(key);
        if (it != meshes.end()) {
            const std::weak_ptr<const Mesh>& w = it->second.owner;
            // When neither owner orders before the other, both share one control block and are the
            // same mesh. Comparing addresses alone would let a new mesh at a reused address draw
            // with the old one's geometry.
            bool same = !w.owner_before(mesh) && !mesh.owner_before(w) && !w.expired();
            if (same) return it->second.indexCount ? &it->second : nullptr;
            Release(it->second);
            meshes.erase(it);
        }
        GpuMesh g;
        g.owner = mesh;
        g.emission = mesh->emission;
        Vector3 lo = mesh->boundsMin, hi = mesh->boundsMax;
        g.center = (lo + hi) * 0.5f;
        g.halfExtents = (hi - lo) * 0.5f;
        g.radius = g.halfExtents.Magnitude();
        if (!mesh->indices.empty() && !mesh->vertices.empty()) {
            uploadVertices.clear();
            uploadVertices.reserve(mesh->vertices.size());
            for (const Vertex& v : mesh->vertices) {
                uploadVertices.push_back({v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z,
                                          ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a), v.u, v.v});
                // One vertex that is less than opaque sends the whole mesh to the see-through
                // pass.
                if (v.color.a < 0.999f) g.transparent = true;
            }
            g.vertexCount = static_cast<GLsizei>(uploadVertices.size());
            g.indexCount = static_cast<GLsizei>(mesh->indices.size());
            // Must run before the offsets are taken and the buffers bound, since it may replace
            // both buffers and move the end of the used space. The new mesh is not in `meshes`
            // yet, so the packing does not touch it.
            Reserve(g.vertexCount, g.indexCount);
            g.baseVertex = verticesUsed;
            g.firstIndex = static_cast<GLuint>(indicesUsed);
            glBindBuffer(GL_ARRAY_BUFFER, meshVbo);
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(verticesUsed) * static_cast<GLintptr>(sizeof(GpuVertex)),
                            static_cast<GLsizeiptr>(uploadVertices.size() * sizeof(GpuVertex)), uploadVertices.data());
            // Bound as a copy target, because binding to GL_ELEMENT_ARRAY_BUFFER would change the
            // index buffer of whichever vertex array is current.
            glBindBuffer(GL_COPY_WRITE_BUFFER, meshIbo);
            glBufferSubData(GL_COPY_WRITE_BUFFER, static_cast<GLintptr>(indicesUsed) * static_cast<GLintptr>(sizeof(uint32_t)),
                            static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)), mesh->indices.data());
            verticesUsed += g.vertexCount;
            indicesUsed += g.indexCount;
            liveVertices += g.vertexCount;
            liveIndices += g.indexCount;
        }
        auto [pos, inserted] = meshes.emplace(key, std::move(g));
        return pos->second.indexCount ? &pos->second : nullptr;
    }

    // Room for this many more vertices and indices at the end of the shared buffers: they grow
    // (twice over) or, when most of their contents are of meshes that went, are squeezed.
    void Reserve(GLsizei vertices, GLsizei indices) {
        if (verticesUsed + vertices <= vertexCapacity && indicesUsed + indices <= indexCapacity) return;
        CollectMeshes();  // what nobody holds need not move
        // The size starts from the present capacity, so the buffers never shrink, and ends at no
        // less than twice what is needed. With 100000 live vertices, 10000 new ones and a capacity
        // of 65536, it doubles to 131072 to fit 110000, then once more to 262144 because 131072 is
        // under 220000.
        GLsizei newVertices = std::max<GLsizei>(65536, vertexCapacity), newIndices = std::max<GLsizei>(196608, indexCapacity);
        while (newVertices < liveVertices + vertices) newVertices *= 2;
        while (newIndices < liveIndices + indices) newIndices *= 2;
        if (newVertices < (liveVertices + vertices) * 2) newVertices *= 2;
        if (newIndices < (liveIndices + indices) * 2) newIndices *= 2;
        // Packing goes into new buffers, because a copy within one buffer may not have its source
        // and destination overlap.
        GLuint vbo = 0, ibo = 0;
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
        glBindBuffer(GL_COPY_WRITE_BUFFER, vbo);
        glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(newVertices) * static_cast<GLsizeiptr>(sizeof(GpuVertex)), nullptr,
                     GL_STATIC_DRAW);
        glBindBuffer(GL_COPY_WRITE_BUFFER, ibo);
        glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(newIndices) * static_cast<GLsizeiptr>(sizeof(uint32_t)), nullptr,
                     GL_STATIC_DRAW);
        // The live meshes move over, packed; their indices count from their own first vertex.
        GLsizei v = 0, i = 0;
        for (auto& [key, m] : meshes) {
            // A mesh with nothing to draw has no slot to move. On the first call no mesh has one,
            // so nothing is copied from the buffers that do not exist yet.
            if (!m.indexCount) continue;
            glBindBuffer(GL_COPY_READ_BUFFER, meshVbo);
            glBindBuffer(GL_COPY_WRITE_BUFFER, vbo);
            glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER,
                                static_cast<GLintptr>(m.baseVertex) * static_cast<GLintptr>(sizeof(GpuVertex)),
                                static_cast<GLintptr>(v) * static_cast<GLintptr>(sizeof(GpuVertex)),
                                static_cast<GLsizeiptr>(m.vertexCount) * static_cast<GLsizeiptr>(sizeof(GpuVertex)));
            glBindBuffer(GL_COPY_READ_BUFFER, meshIbo);
            glBindBuffer(GL_COPY_WRITE_BUFFER, ibo);
            glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER,
                                static_cast<GLintptr>(m.firstIndex) * static_cast<GLintptr>(sizeof(uint32_t)),
                                static_cast<GLintptr>(i) * static_cast<GLintptr>(sizeof(uint32_t)),
                                static_cast<GLsizeiptr>(m.indexCount) * static_cast<GLsizeiptr>(sizeof(uint32_t)));
            m.baseVertex = v;
            m.firstIndex = static_cast<GLuint>(i);
            v += m.vertexCount;
            i += m.indexCount;
        }
        // Deleted only after the copies have been issued; OpenGL carries those out in order,
        // before the old storage goes.
        if (meshVbo) glDeleteBuffers(1, &meshVbo);
        if (meshIbo) glDeleteBuffers(1, &meshIbo);
        meshVbo = vbo;
        meshIbo = ibo;
        vertexCapacity = newVertices;
        indexCapacity = newIndices;
        verticesUsed = v;
        indicesUsed = i;
        ++stats.meshBufferMoves;

        // The vertex array still refers to the deleted buffers, so its vertex attributes and index
        // buffer are set again for the new ones.
        glBindVertexArray(meshVao);
        glBindBuffer(GL_ARRAY_BUFFER, meshVbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshIbo);
        const GLsizei st = sizeof(GpuVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(GpuVertex, px)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(GpuVertex, nx)));
        glEnableVertexAttribArray(2);
        // GL_TRUE maps the bytes back to the range 0 to 1, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, st, reinterpret_cast<void*>(offsetof(GpuVertex, r)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(GpuVertex, u)));
        // Locations 4 to 9 are only switched on here and made to advance once an instance. Where
        // they read from is set by PointInstanceAttributes before a draw.
        for (GLuint a = 4; a <= 9; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
    }

    // Drops the buffers of meshes that nobody holds any more.
    void CollectMeshes() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.owner.expired()) {
                Release(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    // The instance attributes of the mesh vertex array, from instance `first` on.
    void PointInstanceAttributes(size_t first) {
        const GLsizei st = sizeof(Instance);
        const size_t base = first * sizeof(Instance);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(base + offsetof(Instance, pos)));
        glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(base + offsetof(Instance, rot)));
        glVertexAttribPointer(6, 3, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(base + offsetof(Instance, scale)));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(base + offsetof(Instance, tint)));
        glVertexAttribPointer(8, 3, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(base + offsetof(Instance, params)));
        glVertexAttribIPointer(9, 1, GL_UNSIGNED_INT, st, reinterpret_cast<void*>(base + offsetof(Instance, lights)));
    }

    // Makes a scene program current, with this frame's uniforms.
    void UseScene(bool textured, bool lit) {
        int v = (textured ? 1 : 0) | (lit ? 2 : 0);
        SceneProgram& p = scenes[static_cast<size_t>(v)];
        if (currentScene != v) {
            glUseProgram(p.id);
            currentScene = v;
        }
        const SceneUniforms& f = frameUniforms;
        if (p.frameSet != frame) {
            glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, f.viewProj);
            glUniform1i(p.tex, 0);
            glUniform3f(p.sunDir, f.sunDir.x, f.sunDir.y, f.sunDir.z);
            glUniform3f(p.sunColor, f.sunColor.x, f.sunColor.y, f.sunColor.z);
            glUniform3f(p.ambient, f.ambient.x, f.ambient.y, f.ambient.z);
            glUniform3f(p.skyColor, f.sky.x, f.sky.y, f.sky.z);
            glUniform3f(p.groundColor, f.ground.x, f.ground.y, f.ground.z);
            glUniform3f(p.fogColor, f.fogColor.x, f.fogColor.y, f.fogColor.z);
            glUniform3f(p.fog, f.fog.x, f.fog.y, f.fog.z);
            glUniform3f(p.rimColor, f.rim.x, f.rim.y, f.rim.z);
            if (v & 2) {
                // All of the frame's lights; each instance says which of them reach it.
                glUniform1i(p.lightCount, f.lightCount);
                glUniform4fv(p.lightPos, f.lightCount, f.pos);
                glUniform4fv(p.lightColor, f.lightCount, f.color);
                glUniform4fv(p.lightDir, f.lightCount, f.dir);
            }
            p.frameSet = frame;
        }
    }

    // Draws batches [from, to): those of one texture and program in one call where the driver
    // can, else a call a mesh.
    void DrawBatches(size_t from, size_t to) {
        glBindVertexArray(meshVao);
        // Differs from the texture of any batch, 0 included, so the first group binds its own
        // whatever was bound before.
        GLuint boundTexture = ~0u;
        size_t i = from;
        while (i < to) {
            const Batch& head = batches[i];
            // Extends the group over the neighbours that share its texture and lit flag: textures
            // 5, 5, 7 with equal flags make a group of two and a group of one. The sort in Render
            // is what brings such batches together.
            size_t end = i + 1;
            while (end < to && batches[end].texture == head.texture && batches[end].lit == head.lit) ++end;
            UseScene(head.texture != 0, head.lit);
            if (head.texture != boundTexture) {
                glBindTexture(GL_TEXTURE_2D, head.texture);
                boundTexture = head.texture;
            }
            if (multiDraw && multiDrawAllowed) {
                // Each command's first instance offsets the instance attributes.
                PointInstanceAttributes(0);
                glBindBuffer(GL_DRAW_INDIRECT_BUFFER, indirectBuffer);
                // With an indirect buffer bound, the pointer is a byte offset into it. Command `i`
                // belongs to batch `i`, so a group starting at batch 3 reads from byte 60.
                glMultiDrawElementsIndirect(GL_TRIANGLES, GL_UNSIGNED_INT, reinterpret_cast<void*>(i * sizeof(DrawCommand)),
                                            static_cast<GLsizei>(end - i), 0);
                ++stats.drawCalls;
            } else {
                for (size_t k = i; k < end; ++k) {
                    const Batch& b = batches[k];
                    // This call cannot be given a first instance, so the attributes are pointed at
                    // the batch's own first one instead.
                    PointInstanceAttributes(b.first);
                    glDrawElementsInstancedBaseVertex(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT,
                                                      reinterpret_cast<void*>(static_cast<size_t>(b.mesh->firstIndex) * sizeof(uint32_t)),
                                                      static_cast<GLsizei>(b.count), b.mesh->baseVertex);
                    ++stats.drawCalls;
                }
            }
            for (size_t k = i; k < end; ++k) stats.triangles += batches[k].mesh->indexCount / 3 * static_cast<int>(batches[k].count);
            i = end;
        }
    }

    // The scaled scene's framebuffer, remade when its size changes. False when the driver
    // cannot make one (the scene then draws at full size from then on).
    backend::Framebuffer offscreen;
    bool offscreenFailed = false;
    float sceneScale = 1.0f;

    bool BindOffscreen(int w, int h) {
        // After one failure it is not tried again, which saves a doomed attempt in every later
        // frame.
        if (offscreenFailed) return false;
        if (offscreen.fbo && offscreen.width == w && offscreen.height == h) {
            glBindFramebuffer(GL_FRAMEBUFFER, offscreen.fbo);
            return true;
        }
        // Make leaves the framebuffer it made bound, so whenever this function returns true the
        // offscreen one is the one drawn into.
        offscreenFailed = !offscreen.Make(w, h);
        return !offscreenFailed;
    }

    // What the passes of a frame share: the settings, the eye and its view, the sun.
    struct FrameView {
        const RenderSettings* settings = nullptr;
        const RenderLists* drawLists = nullptr;
        bool night = false;
        backend::Pose cam;
        Mat4 viewProj;
        std::array<Plane, 6> planes{};
        Vector3 camFwd, camRight, camUp;
        float aspect = 1, tanHalf = 1;  // of the view's width to height; of half its height's angle
        Vector3 sunDir, sunColor;       // the way the sunlight travels; its colour x intensity
        float fogEnd = 0;               // m
        float lodScale = 1;             // distances for detail, as a 60-degree view would see them
    };
    static FrameView ViewOf(const Camera& camera, const Light* sun, const RenderSettings& settings, const RenderLists* drawLists,
                            int width, int height);
    // The frame in passes, in this order.
    void GatherMeshes(const FrameView& v);
    void GatherLights(const FrameView& v);
    void AssignLights();
    void BuildBatches();
    void SetFrameUniforms(const FrameView& v);
    void DrawOpaque();
    void DrawSky(const FrameView& v);
    void DrawShadows(const FrameView& v);
    void DrawPools(const FrameView& v);
    void DrawLampPools(const FrameView& v);
    void DrawSeeThrough();
    void DrawGlows(const FrameView& v);
    size_t opaqueBatches = 0;   // this frame's batches before the see-through ones
    Vector3 horizon, zenith;    // this frame's sky colours

    void Render(World& world, int fullWidth, int fullHeight);
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, as the unique_ptr needs in order to delete it.
Renderer::~Renderer() = default;

bool Renderer::Init(std::string& error) { return impl_->Init(error); }

Renderer::Stats Renderer::LastStats() const {
    // The mesh count is added when asked for. It includes meshes that are remembered as having
    // nothing to draw.
    Stats s = impl_->stats;
    s.meshesResident = static_cast<int>(impl_->meshes.size());
    return s;
}

void Renderer::Render(World& world, int widthPx, int heightPx) { impl_->Render(world, widthPx, heightPx); }

void Renderer::Finish() { glFinish(); }

// Takes effect at the next Render. RunWindowed gives the same lower limit to its FrameBudget, so
// that the budget does not settle on a scale that would be changed here.
void Renderer::SetSceneScale(float scale) { impl_->sceneScale = Clamp(scale, kMinSceneScale, 1.0f); }

float Renderer::SceneScale() const { return impl_->sceneScale; }

void Renderer::AllowMultiDraw(bool allow) { impl_->multiDrawAllowed = allow; }

bool Renderer::MultiDraws() const { return impl_->multiDraw && impl_->multiDrawAllowed; }

// The frame's meshes in view, the ground and the shadow casters, from the world's draw lists.
void Renderer::Impl::GatherMeshes(const FrameView& v) {
    const RenderSettings& settings = *v.settings;
    const backend::Pose& cam = v.cam;
    const auto& planes = v.planes;
    const float fogEnd = v.fogEnd, lodScale = v.lodScale;
    const RenderLists* drawLists = v.drawLists;
    opaque.clear();
    seeThrough.clear();
    grounds.clear();
    casters.clear();
    for (const MeshRenderer* mr : drawLists->renderers.Items()) {
        if (!mr->GetMesh() || !mr->IsActiveAndEnabled() || (mr->NightOnly() && !v.night)) continue;
        GpuMesh* gm = MeshFor(mr->GetMesh());
        if (!gm) continue;
        backend::Pose pose = backend::DrawnPose(mr->GetTransform());
        Vector3 scaledCenter = Vector3::Scale(gm->center, pose.scale);
        Vector3 worldCenter = pose.position + pose.rotation * scaledCenter;
        float maxScale = std::max({std::fabs(pose.scale.x), std::fabs(pose.scale.y), std::fabs(pose.scale.z)});
        Vector3 half = Vector3::Scale(gm->halfExtents, {std::fabs(pose.scale.x), std::fabs(pose.scale.y), std::fabs(pose.scale.z)});
        Vector3 r = pose.rotation * Vector3::Right(), f = pose.rotation * Vector3::Forward(), up = pose.rotation * Vector3::Up();
        Vector3 extent{std::fabs(r.x) * half.x + std::fabs(up.x) * half.y + std::fabs(f.x) * half.z,
                       std::fabs(r.y) * half.x + std::fabs(up.y) * half.y + std::fabs(f.y) * half.z,
                       std::fabs(r.z) * half.x + std::fabs(up.z) * half.y + std::fabs(f.z) * half.z};
        if (mr->ReceivesShadows()) {
            // The road and ground, for shadows to fall on: the top of its bounds.
            grounds.push_back({worldCenter.x - extent.x, worldCenter.x + extent.x, worldCenter.z - extent.z,
                               worldCenter.z + extent.z, worldCenter.y + extent.y});
        }
        Vector3 rel = worldCenter - cam.position;
        if (mr->CastsShadow()) casters.push_back({worldCenter, r, f, half});
        float reach = gm->radius * maxScale;
        // Wholly inside the fog's far end, a mesh would draw as the fog's colour alone, as
        // the horizon behind it does.
        if (!SphereVisible(planes, rel, reach) || (settings.fog && rel.Magnitude() - reach > fogEnd)) continue;
        // Far away, a coarser level of the mesh, or nothing.
        GpuMesh* drawn = gm;
        if (mr->LodCount() > 0) {
            // Every level is uploaded with the first: a warm frame uploads nothing.
            const std::shared_ptr<const Mesh>& level = mr->MeshAt(rel.Magnitude() * lodScale);
            for (int i = 0; i < mr->LodCount(); ++i) {
                const std::shared_ptr<const Mesh>& m = mr->LodAt(i).mesh;
                GpuMesh* g = m ? MeshFor(m) : nullptr;
                if (m == level) drawn = g;
            }
            if (!level || !drawn) continue;
        }
        Item item;
        item.mesh = drawn;
        item.texture = TextureFor(mr->TextureId());
        item.specular = item.texture ? 0.12f : 0.5f;
        item.distance = rel.Magnitude();
        item.rel = rel;
        item.extent = extent;
        item.reach = reach;
        item.lights = 0;
        item.ground = mr->ReceivesShadows();
        Vector3 p = pose.position - cam.position;
        const Color& t = mr->Tint();
        item.instance = {{p.x, p.y, p.z},
                         {pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w},
                         {pose.scale.x, pose.scale.y, pose.scale.z},
                         {t.r, t.g, t.b, t.a},
                         {0, 0, mr->RimLight()},  // emission and specular set as it is batched
                         0};
        if (gm->transparent || t.a < 0.999f) seeThrough.push_back(item);
        else opaque.push_back(item);
        ++stats.objectsDrawn;
    }
}

// The frame's point and spot lights in view: those that glow, and those that light, nearest
// reach first.
void Renderer::Impl::GatherLights(const FrameView& v) {
    const backend::Pose& cam = v.cam;
    const auto& planes = v.planes;
    lights.clear();
    glowing.clear();
    lamps.clear();
    for (const Light* light : v.drawLists->lights.Items()) {
        if (light->Kind() == LightKind::Directional || light->Intensity() <= 0.0f || !light->IsActiveAndEnabled()) continue;
        backend::Pose pose = backend::DrawnPose(light->GetTransform());
        SceneLight l;
        l.rel = pose.position - cam.position;
        l.range = std::max(light->Range(), 0.01f);
        l.intensity = light->Intensity();
        l.poolRadius = light->PoolRadius();
        l.color = ToVec(light->Color()) * light->Intensity();
        l.spot = light->Kind() == LightKind::Spot;
        l.dir = (pose.rotation * Vector3::Forward()).Normalized();
        float halfAngle = Clamp(light->SpotAngle(), 1.0f, 179.0f) * 0.5f * kDegToRad;
        l.cosHalf = std::cos(halfAngle);
        // A spot lights nothing past its range or outside its cone: a sector of the ball,
        // held by the smallest sphere through its tip and rim (and apex).
        l.reachCenter = l.rel;
        l.reachRadius = l.range;
        if (l.spot && halfAngle <= kPi * 0.25f) {
            float t = l.range / (2.0f * l.cosHalf);
            l.reachCenter = l.rel + l.dir * t;
            l.reachRadius = t;
        } else if (l.spot && halfAngle < kPi * 0.5f) {
            l.reachCenter = l.rel + l.dir * (l.range * l.cosHalf);
            l.reachRadius = l.range * std::sin(halfAngle);
        }
        // The lights that reach nearest the eye matter most.
        l.score = l.rel.Magnitude() - l.range;
        if (v.night && l.poolRadius > 0 && SphereVisible(planes, {l.rel.x, -cam.position.y, l.rel.z}, l.poolRadius)) lamps.push_back(l);
        if (!SphereVisible(planes, l.rel, l.range)) continue;
        glowing.push_back(l);
        if (light->Illuminates()) lights.push_back(l);
    }
    std::sort(lights.begin(), lights.end(), [](const SceneLight& a, const SceneLight& b) { return a.score < b.score; });
}

// Which of the frame's lights reach each mesh.
void Renderer::Impl::AssignLights() {
    // Each mesh is lit only by the lights that reach the box around its bounds: on a
    // software rasteriser every pixel of a draw pays for every light it is given.
    for (std::vector<Item>* items : {&opaque, &seeThrough})
        for (Item& it : *items) {
            // Nor is a self-lit one (a lamp, a window by night): a light adds nothing to it.
            if (it.ground || it.mesh->emission >= 0.99f) continue;
            for (size_t i = 0; i < std::min<size_t>(lights.size(), kMaxLights); ++i) {
                const SceneLight& l = lights[i];
                Vector3 d = l.reachCenter - it.rel;
                Vector3 out{std::max(std::fabs(d.x) - it.extent.x, 0.0f), std::max(std::fabs(d.y) - it.extent.y, 0.0f),
                            std::max(std::fabs(d.z) - it.extent.z, 0.0f)};
                if (out.SqrMagnitude() < l.reachRadius * l.reachRadius) it.lights |= 1u << i;
            }
            if (it.lights) ++stats.objectsLit;
        }
}


// Instances: opaque grouped by texture and mesh, see-through far to near.
void Renderer::Impl::BuildBatches() {
    // Grouped by texture and program (lit or not): each group is one call where the driver
    // draws many meshes in one, and within it by mesh, one instanced draw each.
    std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
        if (a.texture != b.texture) return a.texture < b.texture;
        if ((a.lights != 0) != (b.lights != 0)) return a.lights == 0;
        return a.mesh < b.mesh;
    });
    std::sort(seeThrough.begin(), seeThrough.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
    instances.clear();
    batches.clear();
    auto append = [&](const std::vector<Item>& items) {
        for (const Item& it : items) {
            bool lit = it.lights != 0;
            if (!batches.empty() && batches.back().mesh == it.mesh && batches.back().texture == it.texture &&
                batches.back().lit == lit && batches.back().first + batches.back().count == instances.size()) {
                ++batches.back().count;
            } else {
                batches.push_back({it.mesh, it.texture, lit, instances.size(), 1});
            }
            Instance instance = it.instance;
            instance.params[0] = it.mesh->emission;
            instance.params[1] = it.specular;
            instance.lights = it.lights;
            instances.push_back(instance);
        }
    };
    append(opaque);
    opaqueBatches = batches.size();
    append(seeThrough);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(), GL_STREAM_DRAW);
    // A draw command for each batch, at the batch's own index.
    commands.clear();
    for (const Batch& b : batches)
        commands.push_back({static_cast<GLuint>(b.mesh->indexCount), static_cast<GLuint>(b.count), b.mesh->firstIndex,
                            b.mesh->baseVertex, static_cast<GLuint>(b.first)});
    if (multiDraw && multiDrawAllowed && !commands.empty()) {
        glBindBuffer(GL_DRAW_INDIRECT_BUFFER, indirectBuffer);
        glBufferData(GL_DRAW_INDIRECT_BUFFER, static_cast<GLsizeiptr>(commands.size() * sizeof(DrawCommand)), commands.data(),
                     GL_STREAM_DRAW);
    }
}

// What every scene program is given this frame: the view, the sun, the sky, the fog and the lights.
void Renderer::Impl::SetFrameUniforms(const FrameView& v) {
    const RenderSettings& settings = *v.settings;
    const bool night = v.night;
    const Vector3 sunDir = v.sunDir, sunColor = v.sunColor;
    horizon = ToVec(settings.fogColor);
    zenith = night ? Vector3{horizon.x * 0.22f + 0.004f, horizon.y * 0.25f + 0.006f, horizon.z * 0.35f + 0.02f}
                           : Vector3{horizon.x * 0.42f, horizon.y * 0.60f, std::min(1.0f, horizon.z * 0.98f + 0.02f)};
    SceneUniforms& fu = frameUniforms;
    fu.viewProj = v.viewProj.m.data();
    fu.sunDir = sunDir;
    fu.sunColor = sunColor;
    fu.ambient = ToVec(settings.ambientColor);
    fu.sky = zenith;
    fu.ground = horizon * 0.45f;
    fu.fogColor = horizon;
    fu.fog = {settings.fogStart, settings.fogEnd, settings.fog ? 1.0f : 0.0f};
    fu.rim = night ? Vector3{0.30f, 0.36f, 0.52f} : Vector3{};
    const int n = std::min<int>(kMaxLights, static_cast<int>(lights.size()));
    std::fill(std::begin(fu.pos), std::end(fu.pos), 0.0f);
    std::fill(std::begin(fu.color), std::end(fu.color), 0.0f);
    std::fill(std::begin(fu.dir), std::end(fu.dir), 0.0f);
    for (int i = 0; i < n; ++i) {
        const SceneLight& l = lights[static_cast<size_t>(i)];
        float* p = &fu.pos[i * 4];
        float* c = &fu.color[i * 4];
        float* d = &fu.dir[i * 4];
        // The cone fades in over the outer 40% of its cosine; a point light's cone is the
        // whole sphere, fully lit (cosines from -3 to -2 take every direction).
        p[0] = l.rel.x; p[1] = l.rel.y; p[2] = l.rel.z; p[3] = l.range;
        c[0] = l.color.x; c[1] = l.color.y; c[2] = l.color.z; c[3] = l.spot ? 1.0f : 0.0f;
        d[0] = l.dir.x; d[1] = l.dir.y; d[2] = l.dir.z; d[3] = l.cosHalf;
    }
    fu.lightCount = n;
}

// The opaque meshes, front to back as the depth test sorts them.
void Renderer::Impl::DrawOpaque() {
    currentScene = -1;
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the z flip mirrors the meshes' winding
    glDisable(GL_BLEND);
    DrawBatches(0, opaqueBatches);
}

// The sky, behind everything drawn.
void Renderer::Impl::DrawSky(const FrameView& v) {
    const bool night = v.night;
    const Vector3 sunDir = v.sunDir, sunColor = v.sunColor;
    const Vector3 camFwd = v.camFwd, camRight = v.camRight, camUp = v.camUp;
    const float tanHalf = v.tanHalf, aspect = v.aspect;
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    backend::Sky::Look look;
    look.night = night;
    look.toSun = -sunDir;
    if (night && look.toSun.y < 0.15f) look.toSun = Vector3{look.toSun.x, 0.35f, look.toSun.z}.Normalized();  // keep the moon up
    look.sunColor = sunColor;
    float sunBrightness = std::max(sunColor.Magnitude(), 1e-4f);
    look.sunGlow = sunColor / sunBrightness * Clamp(sunBrightness, 0.3f, 1.5f);
    look.horizon = horizon;
    look.zenith = zenith;
    stats.skyRedrawn = sky.Draw(look, camFwd, camRight * (tanHalf * aspect), camUp * tanHalf);
    ++stats.drawCalls;
    stats.triangles += 2;
}

// Soft shadows on the ground, darkening what is drawn there.
void Renderer::Impl::DrawShadows(const FrameView& v) {
    const RenderSettings& settings = *v.settings;
    const backend::Pose& cam = v.cam;
    const auto& planes = v.planes;
    const Mat4& viewProj = v.viewProj;
    const Vector3 sunDir = v.sunDir, sunColor = v.sunColor;
    shadows.clear();
    float shadowStrength = Clamp(0.25f + 0.45f * std::max({sunColor.x, sunColor.y, sunColor.z}), 0.25f, 0.62f);
    float slope = std::min(1.2f, std::sqrt(std::max(0.0f, 1.0f - sunDir.y * sunDir.y)) / std::max(0.3f, -sunDir.y));
    Vector3 sunFlat = Vector3{sunDir.x, 0, sunDir.z}.Normalized();
    for (const Caster& c : casters) {
        // The footprint: the object's x and z extents, turned with its heading.
        Vector3 fwd{c.forward.x, 0, c.forward.z};
        if (fwd.SqrMagnitude() < 1e-6f) fwd = {0, 0, 1};
        fwd = fwd.Normalized();
        Vector3 right{fwd.z, 0, -fwd.x};
        float ey = c.half.y;  // upright objects: their own height
        float bottom = c.center.y - ey;
        float groundY = 0;
        bool found = false;
        for (const Ground& g : grounds)
            if (c.center.x >= g.minX && c.center.x <= g.maxX && c.center.z >= g.minZ && c.center.z <= g.maxZ &&
                g.top <= bottom + 0.35f && (!found || g.top > groundY)) {
                groundY = g.top;
                found = true;
            }
        float h = std::max(0.0f, bottom - groundY);
        float fade = Clamp01(1.0f - h / 4.0f);
        if (fade <= 0.01f) continue;
        // Shifted away from the sun by about half the object's height, as a low sun would.
        Vector3 center = c.center + sunFlat * ((h + ey) * slope * 0.5f);
        center.y = groundY + 0.02f;
        float hx = c.half.x, hz = c.half.z;
        float soft = 0.12f + 0.12f * h + 0.12f * std::min(hx, hz);
        Vector3 rel = center - cam.position;
        if (!SphereVisible(planes, rel, std::max(hx, hz) + soft)) continue;
        shadows.push_back({{rel.x, rel.y, rel.z}, {right.x, right.z, hx + ey * slope * 0.25f, hz + ey * slope * 0.25f},
                           {shadowStrength * fade, soft}});
    }
    if (!shadows.empty()) {
        glUseProgram(shadow);
        glUniformMatrix4fv(shadowViewProj, 1, GL_FALSE, viewProj.m.data());
        glUniform3f(shadowFog, settings.fogStart, settings.fogEnd, settings.fog ? 1.0f : 0.0f);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-2.0f, -4.0f);
        glBindVertexArray(shadowVao);
        glBindBuffer(GL_ARRAY_BUFFER, shadowVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shadows.size() * sizeof(ShadowInstance)), shadows.data(), GL_STREAM_DRAW);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(shadows.size()));
        glDisable(GL_POLYGON_OFFSET_FILL);
        stats.shadowCasters = static_cast<int>(shadows.size());
        ++stats.drawCalls;
        stats.triangles += 2 * static_cast<int>(shadows.size());
    }
}

// Lamps' pools of light on the ground.
void Renderer::Impl::DrawPools(const FrameView& v) {
    const RenderSettings& settings = *v.settings;
    const backend::Pose& cam = v.cam;
    const Mat4& viewProj = v.viewProj;
    const Vector3 sunDir = v.sunDir, sunColor = v.sunColor;
    const SceneUniforms& fu = frameUniforms;
    const int n = fu.lightCount;
    pools.clear();
    for (int i = 0; i < n; ++i) {
        const SceneLight& l = lights[static_cast<size_t>(i)];
        // The ground the lamp can reach: a wedge ahead of a spot that looks ahead, whose
        // every ray falls within it seen from above, else a square round the lamp.
        Vector3 flat{l.dir.x, 0, l.dir.z};
        float flatLength = flat.Magnitude();
        float sinHalf = std::sqrt(std::max(0.0f, 1.0f - l.cosHalf * l.cosHalf));
        float cosPitch = flatLength;  // of the spot's axis below or above level
        Vector3 f = flatLength > 1e-3f ? flat / flatLength : Vector3{0, 0, 1};
        float from = -l.range, to = l.range, nearWidth = l.range, farWidth = l.range;
        if (l.spot && cosPitch > sinHalf + 0.05f) {
            float tanSpread = sinHalf / std::sqrt(cosPitch * cosPitch - sinHalf * sinHalf);
            constexpr float kMarginM = 0.5f;
            from = -kMarginM;
            nearWidth = kMarginM;
            farWidth = l.range * tanSpread + kMarginM;
        }
        // The highest ground under it, a little above, as the shadows lie.
        Vector3 origin = l.rel + cam.position;
        Vector3 r{f.z, 0, -f.x};
        float reachX = std::fabs(f.x) * std::max(std::fabs(from), std::fabs(to)) + std::fabs(r.x) * farWidth;
        float reachZ = std::fabs(f.z) * std::max(std::fabs(from), std::fabs(to)) + std::fabs(r.z) * farWidth;
        bool found = false;
        float groundY = 0;
        for (const Ground& g : grounds)
            if (g.maxX >= origin.x - reachX && g.minX <= origin.x + reachX && g.maxZ >= origin.z - reachZ &&
                g.minZ <= origin.z + reachZ && g.top < origin.y && (!found || g.top > groundY)) {
                groundY = g.top;
                found = true;
            }
        if (!found || origin.y - groundY >= l.range) continue;
        Vector3 o{l.rel.x, groundY + 0.02f - cam.position.y, l.rel.z};
        PoolInstance pi{};
        pi.origin[0] = o.x; pi.origin[1] = o.y; pi.origin[2] = o.z;
        pi.axis[0] = f.x; pi.axis[1] = f.z; pi.axis[2] = from; pi.axis[3] = to;
        pi.width[0] = nearWidth; pi.width[1] = farWidth;
        std::copy_n(&fu.pos[i * 4], 4, pi.lightPos);
        std::copy_n(&fu.color[i * 4], 4, pi.lightColor);
        std::copy_n(&fu.dir[i * 4], 4, pi.lightDir);
        pools.push_back(pi);
    }
    if (!pools.empty()) {
        // The ground's own light: ambient on a level surface and the sun from above.
        Vector3 base = fu.ambient * 1.08f + sunColor * std::max(0.0f, -sunDir.y);
        glUseProgram(pool);
        glUniformMatrix4fv(poolViewProj, 1, GL_FALSE, viewProj.m.data());
        glUniform3f(poolBase, base.x, base.y, base.z);
        glUniform3f(poolFog, settings.fogStart, settings.fogEnd, settings.fog ? 1.0f : 0.0f);
        glEnable(GL_BLEND);
        glBlendFunc(GL_DST_COLOR, GL_ONE);  // what is drawn, times (1 + the pool's light)
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-2.0f, -4.0f);
        glBindVertexArray(poolVao);
        glBindBuffer(GL_ARRAY_BUFFER, poolVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(pools.size() * sizeof(PoolInstance)), pools.data(), GL_STREAM_DRAW);
        for (int layer = 0; layer < 2; ++layer) {
            glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(pools.size()));
            ++stats.drawCalls;
            stats.triangles += 2 * static_cast<int>(pools.size());
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
}

// Street lamps' pools of light by night, one call for all of them.
void Renderer::Impl::DrawLampPools(const FrameView& v) {
    const RenderSettings& settings = *v.settings;
    const backend::Pose& cam = v.cam;
    lampPools.clear();
    for (const SceneLight& l : lamps) {
        // On the highest ground under the lamp, a little above it, as the shadows lie.
        Vector3 at = l.rel + cam.position;
        float groundY = 0;
        bool found = false;
        for (const Ground& g : grounds)
            if (at.x >= g.minX && at.x <= g.maxX && at.z >= g.minZ && at.z <= g.maxZ && g.top < at.y && (!found || g.top > groundY)) {
                groundY = g.top;
                found = true;
            }
        Vector3 c{l.rel.x, groundY + 0.03f - cam.position.y, l.rel.z};
        float fade = 1.0f;
        if (settings.fog) fade = 1.0f - Clamp01((c.Magnitude() - settings.fogStart) / std::max(settings.fogEnd - settings.fogStart, 1e-3f));
        if (fade <= 0.01f) continue;
        // As bright as the lamp, within reason: a pool lights the road, it does not blind.
        float k = 0.26f * std::min(l.intensity, 3.0f) / std::max(1.0f, std::max({l.color.x, l.color.y, l.color.z})) * fade;
        lampPools.push_back({{c.x, c.y, c.z, l.poolRadius}, {l.color.x * k, l.color.y * k, l.color.z * k, 1.0f}});
    }
    if (lampPools.empty()) return;
    glUseProgram(lampPool);
    glUniformMatrix4fv(lampPoolViewProj, 1, GL_FALSE, v.viewProj.m.data());
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2.0f, -4.0f);
    glBindVertexArray(lampPoolVao);
    glBindBuffer(GL_ARRAY_BUFFER, lampPoolVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lampPools.size() * sizeof(LampPoolInstance)), lampPools.data(), GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(lampPools.size()));
    glDisable(GL_POLYGON_OFFSET_FILL);
    ++stats.drawCalls;
    stats.triangles += 2 * static_cast<int>(lampPools.size());
    stats.lampPools = static_cast<int>(lampPools.size());
}

// See-through meshes, far to near, over what is drawn.
void Renderer::Impl::DrawSeeThrough() {
    if (batches.size() > opaqueBatches) {
        currentScene = -1;
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        DrawBatches(opaqueBatches, batches.size());
        glDisable(GL_CULL_FACE);
    }
}

// Lamp glows at night.
void Renderer::Impl::DrawGlows(const FrameView& v) {
    const bool night = v.night;
    const RenderSettings& settings = *v.settings;
    const Mat4& viewProj = v.viewProj;
    const Vector3 camRight = v.camRight, camUp = v.camUp;
    glows.clear();
    if (night) {
        for (const SceneLight& l : glowing) {
            float dist = l.rel.Magnitude();
            if (dist < 0.5f) continue;
            float facing = 1.0f;
            if (l.spot) facing = Clamp01(Vector3::Dot((-l.rel) / dist, l.dir) * 1.5f - 0.2f);
            // A lamp's light carries through the fog further than a surface shows, and is gone
            // at its far end with them.
            float fogged = 0.0f;
            if (settings.fog) fogged = Clamp01((dist - settings.fogStart) / std::max(settings.fogEnd - settings.fogStart, 1e-3f));
            float strength = std::min(l.intensity, 3.0f) / 3.0f * facing * (1.0f - fogged * fogged);
            if (strength <= 0.02f) continue;
            float size = 0.35f + 0.03f * std::min(l.range, 30.0f);
            Vector3 c = l.color / std::max(1.0f, std::max({l.color.x, l.color.y, l.color.z}));
            glows.push_back({{l.rel.x, l.rel.y, l.rel.z, size}, {c.x, c.y, c.z, 0.9f * strength}});
        }
    }
    if (!glows.empty()) {
        glUseProgram(glow);
        glUniformMatrix4fv(glowViewProj, 1, GL_FALSE, viewProj.m.data());
        glUniform3f(glowRight, camRight.x, camRight.y, camRight.z);
        glUniform3f(glowUp, camUp.x, camUp.y, camUp.z);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glBindVertexArray(glowVao);
        glBindBuffer(GL_ARRAY_BUFFER, glowVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(glows.size() * sizeof(GlowInstance)), glows.data(), GL_STREAM_DRAW);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(glows.size()));
        stats.glowSprites = static_cast<int>(glows.size());
        ++stats.drawCalls;
        stats.triangles += 2 * static_cast<int>(glows.size());
    }
}

// The eye, its view and the sun for a frame of this size.
Renderer::Impl::FrameView Renderer::Impl::ViewOf(const Camera& camera, const Light* sun, const RenderSettings& settings,
                                                 const RenderLists* drawLists, int width, int height) {
    const bool night = settings.skybox == Skybox::Night;
    FrameView v;
    v.settings = &settings;
    v.drawLists = drawLists;
    v.night = night;
    v.cam = backend::DrawnPose(camera.GetTransform());
    v.aspect = static_cast<float>(width) / static_cast<float>(height);
    float nearM = std::max(camera.NearClip(), 0.01f), farM = std::max(camera.FarClip(), nearM + 1.0f);
    v.viewProj = Multiply(Perspective(camera.FieldOfView(), v.aspect, nearM, farM), ViewRotation(v.cam.rotation));
    v.planes = FrustumPlanes(v.viewProj);
    v.camFwd = v.cam.rotation * Vector3::Forward();
    v.camRight = v.cam.rotation * Vector3::Right();
    v.camUp = v.cam.rotation * Vector3::Up();
    v.tanHalf = std::tan(camera.FieldOfView() * kDegToRad * 0.5f);

    v.sunDir = settings.defaultSunDirection;
    v.sunColor = {1.0f, 0.97f, 0.92f};
    if (sun) {
        v.sunDir = backend::DrawnPose(sun->GetTransform()).rotation * Vector3::Forward();
        v.sunColor = ToVec(sun->Color()) * sun->Intensity();
    }
    v.sunDir = v.sunDir.Normalized();
    if (v.sunDir.SqrMagnitude() < 0.5f) v.sunDir = Vector3{0, -1, 0};

    v.fogEnd = std::max(settings.fogEnd, settings.fogStart) + 1.0f;
    // Detail by distance is set for a 60-degree view: a narrower one shows things larger.
    v.lodScale = std::tan(Clamp(camera.FieldOfView(), 1.0f, 170.0f) * kDegToRad * 0.5f) / std::tan(30.0f * kDegToRad);
    return v;
}

void Renderer::Impl::Render(World& world, int fullWidth, int fullHeight) {
    stats = {};
    if (!ready || fullWidth <= 0 || fullHeight <= 0) return;
    ++frame;
    if (frame % 300 == 0) CollectMeshes();

    // A scaled scene draws into its own framebuffer, then fills the frame's.
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    int width = fullWidth, height = fullHeight;
    GLint targetSamples = 0;  // a multisampled frame cannot take the stretched scene
    if (sceneScale < 0.999f) glGetIntegerv(GL_SAMPLE_BUFFERS, &targetSamples);
    bool scaled = sceneScale < 0.999f && targetSamples == 0 && BindOffscreen(std::max(1, static_cast<int>(std::lround(fullWidth * sceneScale))),
                                                       std::max(1, static_cast<int>(std::lround(fullHeight * sceneScale))));
    if (scaled) {
        width = offscreen.width;
        height = offscreen.height;
    }

    const RenderSettings* settingsPtr = world.FindModule<RenderSettings>();
    RenderSettings fallback(world);
    const RenderSettings& settings = settingsPtr ? *settingsPtr : fallback;

    // The main camera and the sun: the first made of those active, from the world's draw lists.
    const RenderLists* drawLists = world.FindModule<RenderLists>();
    Camera* camera = drawLists ? drawLists->MainCamera() : nullptr;
    const Light* sun = drawLists ? drawLists->Sun() : nullptr;

    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    Color clear = camera ? settings.fogColor : Color{0.08f, 0.08f, 0.09f, 1};
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (camera) {
        const FrameView v = ViewOf(*camera, sun, settings, drawLists, width, height);
        GatherMeshes(v);
        GatherLights(v);
        AssignLights();
        BuildBatches();
        SetFrameUniforms(v);
        DrawOpaque();
        DrawSky(v);
        DrawShadows(v);
        DrawPools(v);
        DrawLampPools(v);
        DrawSeeThrough();
        DrawGlows(v);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        glBindVertexArray(0);
    }

    if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, offscreen.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
        glBlitFramebuffer(0, 0, width, height, 0, 0, fullWidth, fullHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        ++stats.drawCalls;
    }
    stats.sceneWidth = width;
    stats.sceneHeight = height;

    int before = stats.drawCalls;
    ui.Draw(world, fullWidth, fullHeight, stats.drawCalls, stats.triangles);
    stats.uiDrawCalls = stats.drawCalls - before;
}

}  // namespace lw
