#include "models/RoadModel.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/scene/MeshRenderer.h"

namespace lw::content {

int StretchCount(float length) { return std::max(1, static_cast<int>(std::ceil(length / kRoadStretch))); }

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
    const Color grass{0.33f, 0.52f, 0.22f};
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
    std::vector<MeshBuilder> s(static_cast<size_t>(chunks));
    const float span = length / static_cast<float>(chunks);
    auto at = [&](float z) -> MeshBuilder& {
        int i = static_cast<int>(std::floor((z + half) / length * static_cast<float>(chunks)));
        return s[static_cast<size_t>(std::clamp(i, 0, chunks - 1))];
    };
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
    }
    r.lamps = std::move(glow).Build(1.0f);
    // Trees along the verges, clustered, and low hills far off for depth.
    for (int i = 0, n = steps(-half, 9.0f, half, false); i < n; ++i) {
        float z = -half + 9.0f * static_cast<float>(i);
        for (float side : {-1.0f, 1.0f}) {
            if (rng.Value() < 0.45f) continue;
            float x = side * (14.0f + rng.Range(0.0f, 40.0f));
            float h = rng.Range(3.5f, 8.0f);
            float zz = z + rng.Range(-4.0f, 4.0f);
            MeshBuilder& b = at(zz);
            b.Color({0.36f, 0.25f, 0.16f}).CylinderY({x, h * 0.25f, zz}, 0.22f, h * 0.5f, 6);
            Color leaf{rng.Range(0.12f, 0.22f), rng.Range(0.36f, 0.50f), rng.Range(0.12f, 0.20f)};
            b.Color(leaf).Sphere({x, h * 0.62f, zz}, h * 0.32f, 7);
        }
    }
    MeshBuilder hills[2];
    for (int i = 0, n = steps(-half, 160.0f, half, false); i < n; ++i)
        for (int k = 0; k < 2; ++k) {
            float side = k ? 1.0f : -1.0f;
            float z = -half + 160.0f * static_cast<float>(i);
            float h = rng.Range(12.0f, 40.0f);
            hills[k].Color({0.30f, 0.45f, 0.26f}).Sphere({side * rng.Range(150.0f, 220.0f), -h * 0.4f, z}, h * 2.0f, 10);
        }
    for (int k = 0; k < 2; ++k) r.hills[k] = std::move(hills[k]).Build();
    for (MeshBuilder& b : s) r.roadside.push_back(std::move(b).Build());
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
        // The surfaces the traffic's and the bikes' shadows fall on.
        part("Asphalt", meshes.asphalt, "asphalt", z).SetReceivesShadows(true);
        part("Markings", meshes.markings, "", z);
        part("Verges", meshes.verges, "grass", z).SetReceivesShadows(true);
    }
    for (const auto& side : meshes.roadside) part("Roadside", side, "", 0);
    part("Lamps", meshes.lamps, "", 0);
    for (int k = 0; k < 2; ++k) {
        part("Fields", meshes.fields[k], "grass", 0).SetReceivesShadows(true);
        part("Hills", meshes.hills[k], "", 0);
    }
}

}  // namespace lw::content
