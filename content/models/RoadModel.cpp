#include "models/RoadModel.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/scene/Light.h"
#include "platform/scene/MeshRenderer.h"

namespace lw::content {

int StretchCount(float length) { return std::max(1, static_cast<int>(std::ceil(length / kRoadStretch))); }

namespace {

// What a piece's scenery is laid with: the builder of the stretch at a z, the piece's random
// source, its half length (m) and the whole-number stepper along it.
struct Scenery {
    std::function<MeshBuilder&(float)> at;
    std::function<MeshBuilder&(float)> lit;  // the builder of the stretch's windows lit by night
    Random& rng;
    float half;
    std::function<int(float, float, float, bool)> steps;
};

Color VergeColor(int variant) {
    switch (((variant % 3) + 3) % 3) {
        case 0: return {0.40f, 0.56f, 0.24f};  // meadow
        case 1: return {0.24f, 0.40f, 0.18f};  // shaded forest floor
        default: return {0.36f, 0.50f, 0.26f}; // mown verges
    }
}

void Tree(MeshBuilder& b, Random& rng, float x, float z, float h) {
    b.Color({0.36f, 0.25f, 0.16f}).CylinderY({x, h * 0.25f, z}, 0.22f, h * 0.5f, 6);
    Color leaf{rng.Range(0.12f, 0.22f), rng.Range(0.36f, 0.50f), rng.Range(0.12f, 0.20f)};
    b.Color(leaf).Sphere({x, h * 0.62f, z}, h * 0.32f, 7);
}

// A fir: a thin trunk under tiers of dark needles that narrow to the top.
void Fir(MeshBuilder& b, Random& rng, float x, float z, float h) {
    b.Color({0.30f, 0.21f, 0.14f}).CylinderY({x, h * 0.15f, z}, 0.18f, h * 0.3f, 4);
    Color needles{rng.Range(0.06f, 0.12f), rng.Range(0.24f, 0.34f), rng.Range(0.10f, 0.16f)};
    for (int tier = 0; tier < 2; ++tier) {
        float t = static_cast<float>(tier);
        float r = h * (0.24f - 0.09f * t);
        b.Color(needles).At({x, h * (0.42f + 0.32f * t), z}, {}, {1, 1.7f, 1}).Sphere({}, r, 5);
        b.Reset();
    }
}

// A pane lit from within by night, just in front of a window of size (height, length) facing
// the road on its side of x: one quad that faces the road.
void LitPane(MeshBuilder& lit, float x, float y, float z, float face, float height, float length, const Color& glow) {
    lit.Color(glow).At({x + face * 0.04f, y, z}, {0, 0, -face * 90.0f}).Quad({}, height * 0.86f, length * 0.88f);
    lit.Reset();
}

// Most windows are lit by night, in one of a few warm or cool shades: chosen by where the window
// is, so that a piece looks the same each time it is built.
bool WindowLit(float x, float y, float z, Color& glow) {
    const Color shades[] = {{1.0f, 0.80f, 0.46f}, {1.0f, 0.70f, 0.36f}, {0.96f, 0.88f, 0.66f}, {0.70f, 0.80f, 0.95f}};
    auto cell = static_cast<uint32_t>(static_cast<int32_t>(std::floor(z * 1.7f + x * 3.1f + y * 5.3f)));
    uint32_t hash = cell * 2654435761u;
    hash ^= hash >> 15;
    glow = shades[hash % 4];
    return (hash >> 8) % 10 < 7;
}

// A house with a pitched roof along z, a door and windows facing the road; by night most of
// its windows are lit.
void House(MeshBuilder& b, MeshBuilder& lit, float x, float z, float w, float d, float h, const Color& walls, const Color& roof) {
    const float face = x > 0 ? -1.0f : 1.0f;  // the side that looks at the road
    b.Color(walls).Box({x, h * 0.5f, z}, {w, h, d});
    const float rise = w * 0.35f;
    for (float side : {-1.0f, 1.0f}) {
        b.Color(roof).At({x + side * w * 0.26f, h + rise * 0.5f, z}, {0, side * 90.0f, 0}).Wedge({}, {d + 0.4f, rise, w * 0.52f + 0.1f}, 0.05f);
        b.Reset();
    }
    const Color window{0.20f, 0.26f, 0.34f};
    const float fx = x + face * (w * 0.5f + 0.02f);
    b.Color({0.35f, 0.22f, 0.14f}).Box({fx, 1.0f, z}, {0.05f, 2.0f, 0.9f});
    Color glow;
    for (float dz : {-d * 0.3f, d * 0.3f}) {
        b.Color(window).Box({fx, 1.5f, z + dz}, {0.05f, 1.0f, 1.1f});
        if (WindowLit(fx, 1.5f, z + dz, glow)) LitPane(lit, fx, 1.5f, z + dz, face, 1.0f, 1.1f, glow);
        if (h > 5) {
            b.Color(window).Box({fx, h - 1.4f, z + dz}, {0.05f, 0.9f, 1.1f});
            if (WindowLit(fx, h - 1.4f, z + dz, glow)) LitPane(lit, fx, h - 1.4f, z + dz, face, 0.9f, 1.1f, glow);
        }
    }
}

void Farmland(Scenery& s) {
    // Fields in strips of wheat, ploughed earth and grass, with hedges between them.
    const Color crops[] = {{0.80f, 0.70f, 0.32f}, {0.45f, 0.32f, 0.20f}, {0.42f, 0.60f, 0.24f}, {0.66f, 0.72f, 0.30f}};
    for (int i = 0, n = s.steps(-s.half, 60.0f, s.half, false); i < n; ++i) {
        float z = -s.half + 60.0f * (static_cast<float>(i) + 0.5f);
        for (float side : {-1.0f, 1.0f}) {
            MeshBuilder& b = s.at(z);
            const float x0 = 14.0f, x1 = 14.0f + s.rng.Range(50.0f, 110.0f);
            b.Color(crops[s.rng.Range(0, 4)]).Quad({side * (x0 + x1) * 0.5f, -0.02f, z}, x1 - x0, 58.0f);
            b.Color({0.18f, 0.34f, 0.14f}).Box({side * (x0 + x1) * 0.5f, 0.6f, z + 29.5f}, {x1 - x0, 1.2f, 1.2f});
            if (s.rng.Value() < 0.3f) Tree(b, s.rng, side * s.rng.Range(x0 + 2, x1), z + 29.5f, s.rng.Range(5.0f, 8.0f));
        }
    }
    // A fence of posts and two rails along the verges.
    for (float side : {-1.0f, 1.0f}) {
        for (int i = 0, n = s.steps(-s.half, 5.0f, s.half, false); i < n; ++i) {
            float z = -s.half + 5.0f * static_cast<float>(i);
            s.at(z).Color({0.45f, 0.34f, 0.22f}).Box({side * 12.5f, 0.55f, z}, {0.10f, 1.1f, 0.10f});
        }
        for (int i = 0, n = s.steps(-s.half, 50.0f, s.half, false); i < n; ++i) {
            float z = -s.half + 50.0f * (static_cast<float>(i) + 0.5f);
            for (float y : {0.5f, 0.95f}) s.at(z).Color({0.52f, 0.40f, 0.26f}).Box({side * 12.5f, y, z}, {0.05f, 0.08f, 50.0f});
        }
    }
    // Farmsteads now and then: a red barn with a grey roof, a silo beside it.
    for (int i = 0, n = s.steps(-s.half + 90.0f, 260.0f, s.half, false); i < n; ++i) {
        float z = -s.half + 90.0f + 260.0f * static_cast<float>(i) + s.rng.Range(-40.0f, 40.0f);
        float side = s.rng.Value() < 0.5f ? -1.0f : 1.0f;
        float x = side * s.rng.Range(30.0f, 60.0f);
        MeshBuilder& b = s.at(z);
        House(b, s.lit(z), x, z, 10.0f, 16.0f, 6.0f, {0.62f, 0.16f, 0.12f}, {0.40f, 0.40f, 0.42f});
        b.Color({0.93f, 0.92f, 0.88f}).Box({x - side * 5.03f, 2.4f, z}, {0.05f, 4.8f, 0.25f});
        float sx = x + side * 9.0f;
        b.Color({0.78f, 0.80f, 0.82f}).CylinderY({sx, 6.0f, z + 5.0f}, 2.0f, 12.0f, 12);
        b.Color({0.60f, 0.62f, 0.66f}).Sphere({sx, 12.0f, z + 5.0f}, 2.0f, 10);
        // Hay bales in the field by the barn.
        for (int k = 0; k < 4; ++k)
            b.Color({0.86f, 0.74f, 0.36f}).CylinderX({x - side * 14.0f, 0.7f, z - 12.0f + 4.0f * static_cast<float>(k)}, 0.7f, 1.2f, 10);
    }
}

void Forest(Scenery& s) {
    // Dense woods close to the road: firs with a few broadleaves, thinning into the distance.
    for (int i = 0, n = s.steps(-s.half, 8.0f, s.half, false); i < n; ++i) {
        float z = -s.half + 8.0f * static_cast<float>(i);
        for (float side : {-1.0f, 1.0f})
            for (int row = 0; row < 3; ++row) {
                if (s.rng.Value() < 0.3f + 0.2f * static_cast<float>(row)) continue;
                float x = side * (11.5f + 8.0f * static_cast<float>(row) + s.rng.Range(0.0f, 7.0f));
                float zz = z + s.rng.Range(-4.0f, 4.0f);
                MeshBuilder& b = s.at(zz);
                if (s.rng.Value() < 0.75f) Fir(b, s.rng, x, zz, s.rng.Range(7.0f, 14.0f));
                else Tree(b, s.rng, x, zz, s.rng.Range(5.0f, 9.0f));
            }
    }
    // Grey boulders and the odd log pile at the wood's edge.
    for (int i = 0, n = s.steps(-s.half, 45.0f, s.half, false); i < n; ++i) {
        float z = -s.half + 45.0f * static_cast<float>(i) + s.rng.Range(0.0f, 30.0f);
        float side = s.rng.Value() < 0.5f ? -1.0f : 1.0f;
        MeshBuilder& b = s.at(z);
        float r = s.rng.Range(0.5f, 1.3f);
        b.Color({0.48f, 0.48f, 0.46f}).At({side * s.rng.Range(9.5f, 11.0f), r * 0.3f, z}, {}, {1.3f, 0.7f, 1}).Sphere({}, r, 6);
        b.Reset();
        if (i % 4 == 0)
            for (int k = 0; k < 3; ++k)
                b.Color({0.44f, 0.31f, 0.20f}).CylinderZ({side * (10.5f + 0.5f * static_cast<float>(k)), 0.3f + 0.45f * static_cast<float>(k % 2), z + 6.0f}, 0.25f, 4.0f, 7);
    }
}

void TownEdge(Scenery& s) {
    // Rows of houses behind low walls and pavements, with sheds and warehouses between them.
    const Color walls[] = {{0.90f, 0.86f, 0.78f}, {0.78f, 0.62f, 0.48f}, {0.85f, 0.80f, 0.62f}, {0.70f, 0.72f, 0.74f},
                           {0.62f, 0.38f, 0.30f}};
    const Color roofs[] = {{0.55f, 0.22f, 0.16f}, {0.30f, 0.30f, 0.34f}, {0.45f, 0.28f, 0.20f}};
    for (float side : {-1.0f, 1.0f}) {
        // A pavement and a low wall along the verge.
        for (int i = 0, n = s.steps(-s.half, 50.0f, s.half, false); i < n; ++i) {
            float z = -s.half + 50.0f * (static_cast<float>(i) + 0.5f);
            s.at(z).Color({0.66f, 0.65f, 0.62f}).Quad({side * 11.0f, 0.01f, z}, 2.5f, 50.0f);
            s.at(z).Color({0.60f, 0.52f, 0.46f}).Box({side * 12.6f, 0.45f, z}, {0.3f, 0.9f, 50.0f});
        }
        float z = -s.half + s.rng.Range(0.0f, 10.0f);
        while (z < s.half - 10.0f) {
            MeshBuilder& b = s.at(z);
            float kind = s.rng.Value();
            if (kind < 0.72f) {
                float w = s.rng.Range(7.0f, 10.0f), d = s.rng.Range(8.0f, 12.0f), h = s.rng.Value() < 0.5f ? 3.2f : 6.0f;
                House(b, s.lit(z), side * (16.0f + w * 0.5f + s.rng.Range(0.0f, 3.0f)), z + d * 0.5f, w, d, h,
                      walls[s.rng.Range(0, 5)], roofs[s.rng.Range(0, 3)]);
                if (s.rng.Value() < 0.5f) Tree(b, s.rng, side * 14.5f, z + d + 1.5f, s.rng.Range(4.0f, 6.0f));
                z += d + s.rng.Range(4.0f, 9.0f);
            } else {
                // A warehouse with a shallow roof and loading doors.
                float w = s.rng.Range(18.0f, 26.0f), d = s.rng.Range(24.0f, 40.0f), h = s.rng.Range(7.0f, 9.0f);
                float x = side * (18.0f + w * 0.5f);
                b.Color({0.74f, 0.76f, 0.78f}).Box({x, h * 0.5f, z + d * 0.5f}, {w, h, d});
                b.Color({0.52f, 0.55f, 0.60f}).Box({x, h + 0.2f, z + d * 0.5f}, {w + 0.4f, 0.4f, d + 0.4f});
                for (int k = 0; k < 3; ++k)
                    b.Color({0.38f, 0.42f, 0.48f}).Box({x - side * (w * 0.5f + 0.03f), 2.2f, z + d * (0.2f + 0.3f * static_cast<float>(k))},
                                                       {0.05f, 4.4f, 4.0f});
                b.Color({0.20f, 0.36f, 0.62f}).Box({x - side * (w * 0.5f + 0.05f), h - 1.2f, z + d * 0.5f}, {0.05f, 1.4f, d * 0.6f});
                // Its office windows, lit by night.
                LitPane(s.lit(z), x - side * (w * 0.5f + 0.05f), h - 1.2f, z + d * 0.5f, -side, 1.4f, d * 0.6f, {0.52f, 0.62f, 0.74f});
                z += d + s.rng.Range(8.0f, 15.0f);
            }
        }
    }
    // Billboards on posts facing the traffic, and a water tower on the skyline.
    for (int i = 0, n = s.steps(-s.half + 120.0f, 300.0f, s.half, false); i < n; ++i) {
        float z = -s.half + 120.0f + 300.0f * static_cast<float>(i);
        float side = i % 2 ? 1.0f : -1.0f;
        MeshBuilder& b = s.at(z);
        for (float dx : {-2.5f, 2.5f}) b.Color({0.30f, 0.31f, 0.33f}).CylinderY({side * 14.0f + dx, 2.5f, z}, 0.15f, 5.0f, 6);
        const Color boards[] = {{0.95f, 0.78f, 0.15f}, {0.15f, 0.55f, 0.85f}, {0.90f, 0.25f, 0.20f}};
        b.Color(boards[i % 3]).Box({side * 14.0f, 6.5f, z}, {7.0f, 3.0f, 0.3f});
        b.Color({0.96f, 0.96f, 0.94f}).Box({side * 14.0f, 6.5f, z - 0.16f}, {5.0f, 0.6f, 0.02f});
    }
    for (int i = 0, n = s.steps(-s.half + 500.0f, 900.0f, s.half, false); i < n; ++i) {
        float z = -s.half + 500.0f + 900.0f * static_cast<float>(i);
        float x = (i % 2 ? 1.0f : -1.0f) * 70.0f;
        MeshBuilder& b = s.at(z);
        for (float dx : {-2.0f, 2.0f})
            for (float dz : {-2.0f, 2.0f}) b.Color({0.45f, 0.46f, 0.48f}).CylinderY({x + dx, 7.0f, z + dz}, 0.25f, 14.0f, 5);
        b.Color({0.82f, 0.84f, 0.86f}).CylinderY({x, 17.0f, z}, 4.0f, 6.0f, 14);
        b.Color({0.55f, 0.22f, 0.16f}).At({x, 20.0f, z}, {}, {1, 0.4f, 1}).Sphere({}, 4.2f, 12);
        b.Reset();
    }
}

}  // namespace

RoadMeshes BuildRoadMeshes(float length, int variant) {
    RoadMeshes r;
    const float half = length * 0.5f;

    const float stretch = length / static_cast<float>(StretchCount(length));
    const float hs = stretch * 0.5f;
    // The surface, markings and verges of one stretch, laid along the piece: on a software
    // rasteriser a light costs every pixel of each mesh it reaches, so the road comes in
    // pieces the headlights can tell apart. Texture repeats divide the stretch evenly.
    MeshBuilder a;
    a.Color({0.36f, 0.37f, 0.39f}).Quad({0, 0, 0}, 13.0f, stretch, stretch / std::round(stretch / 6.5f));
    r.asphalt = std::move(a).Build();

    // Five markings: solid edges at +-5 m, dashed lanes at +-2.5 m, a double centre line.
    MeshBuilder m;
    const Color white{0.93f, 0.93f, 0.90f}, yellow{0.95f, 0.78f, 0.18f};
    for (float x : {-5.0f, 5.0f}) m.Color(white).Quad({x, 0.012f, 0}, 0.15f, stretch);
    for (float x : {-0.09f, 0.09f}) m.Color(yellow).Quad({x, 0.012f, 0}, 0.10f, stretch);
    const int dashes = std::max(1, static_cast<int>(std::round(stretch / 12.0f)));
    const float period = stretch / static_cast<float>(dashes);
    for (int i = 0; i < dashes; ++i)
        for (float x : {-2.5f, 2.5f}) m.Color(white).Quad({x, 0.012f, -hs + period * (static_cast<float>(i) + 0.5f)}, 0.14f, period * 0.5f);
    r.markings = std::move(m).Build();

    // The grass from the kerbs out, in whole repeats of its texture so that the verge next to
    // the road and the fields beyond meet without a seam.
    const float grassRepeat = stretch / std::round(stretch / 8.0f);
    const float vergeWidth = 4 * grassRepeat, fieldWidth = 17 * grassRepeat;
    const Color grass = VergeColor(variant);
    MeshBuilder v;
    for (float side : {-1.0f, 1.0f}) v.Color(grass).Quad({side * (8.0f + vergeWidth * 0.5f), -0.05f, 0}, vergeWidth, stretch, grassRepeat);
    r.verges = std::move(v).Build();
    for (int i = 0; i < 2; ++i) {
        float side = i ? 1.0f : -1.0f;
        r.fields[i] = MeshBuilder().Color(grass).Quad({side * (8.0f + vergeWidth + fieldWidth * 0.5f), -0.05f, 0}, fieldWidth, length, grassRepeat).Build();
    }

    // The roadside stretch by stretch, so that the stretches behind the camera or beyond the
    // fog are not drawn at all: a whole piece's trees and rail posts are most of the scene's
    // triangles.
    const int chunks = StretchCount(length);
    std::vector<MeshBuilder> s(static_cast<size_t>(chunks)), windows(static_cast<size_t>(chunks));
    const float span = length / static_cast<float>(chunks);
    auto chunkAt = [&](float z) {
        int i = static_cast<int>(std::floor((z + half) / length * static_cast<float>(chunks)));
        return static_cast<size_t>(std::clamp(i, 0, chunks - 1));
    };
    auto at = [&](float z) -> MeshBuilder& { return s[chunkAt(z)]; };
    auto lit = [&](float z) -> MeshBuilder& { return windows[chunkAt(z)]; };
    Random rng(static_cast<uint64_t>(1000 + variant));
    for (int c = 0; c < chunks; ++c) {
        MeshBuilder& b = s[static_cast<size_t>(c)];
        float mid = -half + (static_cast<float>(c) + 0.5f) * span;
        for (float side : {-1.0f, 1.0f}) {
            // Concrete shoulders and kerbs, and the guard rails.
            b.Color({0.58f, 0.57f, 0.54f}).Quad({side * 7.25f, 0.004f, mid}, 1.5f, span);
            b.Color({0.72f, 0.71f, 0.68f}).Box({side * 8.05f, 0.06f, mid}, {0.12f, 0.12f, span});
            b.Color({0.75f, 0.77f, 0.80f}).Box({side * 7.7f, 0.62f, mid}, {0.05f, 0.30f, span});
        }
    }
    // Steps of a fixed spacing along the piece, counted in whole numbers (a float counter can
    // gain or lose a step with rounding).
    auto steps = [&](float from, float spacing, float to, bool inclusive) {
        int n = static_cast<int>(std::floor((to - from) / spacing));
        if (!inclusive && from + spacing * static_cast<float>(n) >= to) --n;
        return n + 1;
    };
    // The rails' posts.
    for (float side : {-1.0f, 1.0f})
        for (int i = 0, n = steps(-half, 8.0f, half, true); i < n; ++i) {
            float z = -half + 8.0f * static_cast<float>(i);
            at(z).Color({0.45f, 0.46f, 0.48f}).Box({side * 7.75f, 0.35f, z}, {0.10f, 0.70f, 0.10f});
        }
    // Street lamps every 50 m, staggered.
    MeshBuilder glow;
    for (int i = 0, n = steps(-half + 25.0f, 50.0f, half, false); i < n; ++i) {
        float z = -half + 25.0f + 50.0f * static_cast<float>(i);
        float side = (i % 2) ? 1.0f : -1.0f;
        at(z).Color({0.30f, 0.31f, 0.33f}).CylinderY({side * 8.6f, 4.5f, z}, 0.09f, 9.0f, 6);
        at(z).Color({0.30f, 0.31f, 0.33f}).Box({side * 7.6f, 8.95f, z}, {2.0f, 0.10f, 0.12f});
        glow.Color({1.0f, 0.92f, 0.70f}).Box({side * 6.7f, 8.85f, z}, {0.5f, 0.08f, 0.25f});
        r.lampHeads.push_back({side * 6.7f, 8.8f, z});
    }
    r.lamps = std::move(glow).Build(1.0f);
    // The land beyond the rails: each piece of the cycle has its own, so that a long ride
    // passes from farmland into forest and on past the edge of a town.
    Scenery scenery{at, lit, rng, half, steps};
    const int land = ((variant % 3) + 3) % 3;
    switch (land) {
        case 0: Farmland(scenery); break;
        case 1: Forest(scenery); break;
        default: TownEdge(scenery); break;
    }
    // Low hills far off for depth, greener in the country, greyer behind the town.
    const Color hill = land == 2 ? Color{0.40f, 0.47f, 0.40f} : Color{0.30f, 0.45f, 0.26f};
    MeshBuilder hills[2];
    for (int i = 0, n = steps(-half, 160.0f, half, false); i < n; ++i)
        for (int k = 0; k < 2; ++k) {
            float side = k ? 1.0f : -1.0f;
            float z = -half + 160.0f * static_cast<float>(i);
            float h = rng.Range(12.0f, 40.0f);
            hills[k].Color(hill).Sphere({side * rng.Range(150.0f, 220.0f), -h * 0.4f, z}, h * 2.0f, 10);
        }
    for (int k = 0; k < 2; ++k) r.hills[k] = std::move(hills[k]).Build();
    for (MeshBuilder& b : s) r.roadside.push_back(std::move(b).Build());
    for (MeshBuilder& b : windows) r.litWindows.push_back(b.VertexCount() == 0 ? nullptr : std::move(b).Build(1.0f));
    return r;
}

void PlaceRoadMeshes(World& world, GameObject& piece, const RoadMeshes& meshes, float length) {
    auto part = [&](const char* name, std::shared_ptr<const Mesh> mesh, const char* texture, float z) -> MeshRenderer& {
        GameObject& o = world.CreateObject(name, &piece.GetTransform());
        o.GetTransform().SetLocalPosition({0, 0, z});
        MeshRenderer& mr = o.AddComponent<MeshRenderer>(std::move(mesh));
        mr.SetTexture(texture);
        return mr;
    };
    const int count = StretchCount(length);
    const float stretch = length / static_cast<float>(count);
    for (int i = 0; i < count; ++i) {
        float z = -length * 0.5f + (static_cast<float>(i) + 0.5f) * stretch;
        // The surfaces the traffic's and the bikes' shadows fall on, and the lamps' pools of
        // light: the markings too, or a lamp would light them twice.
        part("Asphalt", meshes.asphalt, "asphalt", z).SetReceivesShadows(true);
        part("Markings", meshes.markings, "", z).SetReceivesShadows(true);
        part("Verges", meshes.verges, "grass", z).SetReceivesShadows(true);
    }
    for (const auto& side : meshes.roadside) part("Roadside", side, "", 0);
    for (const auto& windows : meshes.litWindows)
        if (windows) part("Litwindows", windows, "", 0).SetNightOnly(true);
    part("Lamps", meshes.lamps, "", 0);
    // The lamps' light: a glow round each head and a pool on the road below, by night only.
    for (const Vector3& head : meshes.lampHeads) {
        GameObject& o = world.CreateObject("Streetlamp", &piece.GetTransform());
        o.GetTransform().SetLocalPosition(head);
        Light& light = o.AddComponent<Light>();
        light.SetKind(LightKind::Point);
        light.SetColor(kStreetlampColor);
        light.SetIntensity(2.2f);
        light.SetRange(14.0f);
        light.SetIlluminates(false);  // forty lamps a piece lighting the road would cost every pixel they reach
        light.SetPoolRadius(kStreetlampPoolM);
    }
    for (int k = 0; k < 2; ++k) {
        part("Fields", meshes.fields[k], "grass", 0).SetReceivesShadows(true);
        part("Hills", meshes.hills[k], "", 0);
    }
}

}  // namespace lw::content
