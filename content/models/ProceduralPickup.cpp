#include "models/PickupModel.h"
#include "models/ModelRecorder.h"

#include <algorithm>
#include <cmath>

namespace lw::content {

namespace {

const Color kGold{1.0f, 0.78f, 0.16f};
const Color kGoldDeep{0.86f, 0.58f, 0.08f};
const Color kGoldLight{1.0f, 0.90f, 0.45f};
const Color kCanister{0.10f, 0.32f, 0.85f};
const Color kOrange{1.0f, 0.50f, 0.06f};
const Color kFlameYellow{1.0f, 0.86f, 0.20f};
const Color kSilver{0.82f, 0.84f, 0.88f};
const Color kMagnetRed{0.88f, 0.08f, 0.07f};

std::shared_ptr<Mesh> Coin() {
    MeshBuilder b;
    rec::Name(&b, "coin");
    const float r = kCoinRadius, t = kCoinThickness;
    // The disc, a raised rim on both faces, and an embossed star in the middle.
    b.Color(kGoldDeep).CylinderZ({}, r, t, 24);
    for (float side : {-1.0f, 1.0f}) {
        const float z = side * t * 0.5f;
        b.Color(kGold).CylinderZ({0, 0, z}, r * 0.80f, 0.012f, 24);
        b.Color(kGoldLight).CylinderZ({0, 0, z + side * 0.012f}, r * 0.30f, 0.014f, 10);
        for (int i = 0; i < 5; ++i) {
            float a = static_cast<float>(i) * 72.0f;
            b.Color(kGoldLight).At({0, 0, z + side * 0.012f}, {0, 0, a}).Box({0, r * 0.36f, 0}, {r * 0.16f, r * 0.30f, 0.014f});
            b.Reset();
        }
    }
    // Self-lit a little, so a coin glints in shade and at night.
    return b.Build(0.3f);
}

// A coin seen from further off: the disc and its raised face in few segments, then the disc alone.
std::shared_ptr<Mesh> FarCoin(bool face) {
    MeshBuilder b;
    rec::Name(&b, face ? "coin@1" : "coin@2");
    const float r = kCoinRadius, t = kCoinThickness;
    b.Color(kGoldDeep).CylinderZ({}, r, t, 12);  // a multiple of four keeps its full height and width
    if (face) b.Color(kGold).CylinderZ({}, r * 0.80f, t + 0.024f, 8);
    return b.Build(0.3f);
}

std::shared_ptr<Mesh> Booster() {
    MeshBuilder b;
    rec::Name(&b, "booster");
    const float h = kPickupSize, r = 0.24f, body = h * 0.72f;
    // An upright canister: blue body, orange bands, a silver shoulder, neck and valve on top.
    b.Color(kCanister).CylinderY({0, -h * 0.5f + body * 0.5f, 0}, r, body, 16);
    for (float y : {-h * 0.5f + 0.08f, -h * 0.5f + body - 0.08f})
        b.Color(kOrange).CylinderY({0, y, 0}, r + 0.01f, 0.07f, 16);
    b.Color(kSilver).CylinderY({0, -h * 0.5f + body + 0.04f, 0}, r * 0.75f, 0.08f, 14);
    b.Color(kSilver).CylinderY({0, -h * 0.5f + body + 0.12f, 0}, r * 0.30f, 0.10f, 10);
    b.Color(kOrange).Box({0, h * 0.5f - 0.07f, 0}, {0.26f, 0.06f, 0.06f});
    b.Color(kSilver).Box({0.13f, h * 0.5f - 0.05f, 0}, {0.05f, 0.10f, 0.05f});
    // A flame mark on both faces: an orange tongue with a yellow core, pointing up.
    for (float side : {-1.0f, 1.0f}) {
        const float z = side * (r + 0.012f);
        const float y0 = -h * 0.5f + body * 0.5f;
        b.Color(kOrange).At({0, y0 - 0.02f, z}, {0, 0, 45}).Box({}, {0.16f, 0.16f, 0.02f});
        b.Color(kOrange).At({0, y0 + 0.10f, z}, {0, 0, 45}).Box({}, {0.09f, 0.09f, 0.02f});
        b.Color(kFlameYellow).At({0, y0 - 0.02f, z + side * 0.006f}, {0, 0, 45}).Box({}, {0.08f, 0.08f, 0.02f});
        b.Reset();
        // A white lightning stripe round the body reads as "speed" from any side.
        b.Color({0.95f, 0.95f, 0.98f}).Box({side * (r + 0.006f), y0, 0}, {0.012f, body * 0.5f, 0.06f});
    }
    return b.Build(0.25f);
}

std::shared_ptr<Mesh> Magnet() {
    MeshBuilder b;
    rec::Name(&b, "magnet");
    const float outer = 0.42f, thick = 0.16f, depth = 0.18f;
    const float arcR = outer - thick * 0.5f;
    const float legLen = 0.40f;
    const float top = kPickupSize * 0.5f - thick * 0.5f;  // the arc's crown
    const float cy = top - arcR;                           // the arc's centre
    // The bend: short boxes round a half circle, opening down.
    const int pieces = 9;
    for (int i = 0; i < pieces; ++i) {
        float a = kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(pieces);  // 0..pi over the top
        Vector3 at{std::cos(a) * arcR, cy + std::sin(a) * arcR, 0};
        float deg = a * kRadToDeg - 90.0f;
        b.Color(kMagnetRed).At(at, {0, 0, deg}).Box({}, {arcR * kPi / static_cast<float>(pieces) + 0.02f, thick, depth});
        b.Reset();
    }
    // The legs down to silver poles.
    for (float side : {-1.0f, 1.0f}) {
        float x = side * arcR;
        b.Color(kMagnetRed).Box({x, cy - legLen * 0.5f, 0}, {thick, legLen, depth});
        b.Color(kSilver).Box({x, cy - legLen - 0.07f, 0}, {thick + 0.01f, 0.14f, depth + 0.01f});
    }
    // A white band across the bend, as on a toy magnet.
    b.Color({0.96f, 0.96f, 0.96f}).Box({0, top, 0}, {0.06f, thick + 0.01f, depth + 0.01f});
    return b.Build(0.25f);
}

// Evenly along z from 0, `count` coins `gap` m apart, x and y from the given curve of t in [0, 1].
template <typename F>
std::vector<Vector3> Along(int count, float gap, F curve) {
    std::vector<Vector3> out;
    for (int i = 0; i < count; ++i) {
        float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0;
        Vector2 xy = curve(t, i);
        out.push_back({xy.x, xy.y, gap * static_cast<float>(i)});
    }
    return out;
}

}  // namespace

PickupMeshes BuildPickupMeshesProcedural() {
    PickupMeshes m{Coin(), Booster(), Magnet()};
    m.coinLods = {FarCoin(true), FarCoin(false)};
    return m;
}

}  // namespace lw::content
