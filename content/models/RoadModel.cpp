#include "models/RoadModel.h"

#include <cmath>

#include "platform/core/Random.h"

namespace lw::content {

RoadMeshes BuildRoadMeshes(float length, int variant) {
    RoadMeshes r;
    const float half = length * 0.5f;

    MeshBuilder a;
    a.Color({0.36f, 0.37f, 0.39f}).Quad({0, 0, 0}, 13.0f, length, 6.5f);
    r.asphalt = a.Build();

    // Five markings: solid edges at +-5 m, dashed lanes at +-2.5 m, a double centre line.
    MeshBuilder m;
    const Color white{0.93f, 0.93f, 0.90f}, yellow{0.95f, 0.78f, 0.18f};
    for (float x : {-5.0f, 5.0f}) m.Color(white).Quad({x, 0.012f, 0}, 0.15f, length);
    for (float x : {-0.09f, 0.09f}) m.Color(yellow).Quad({x, 0.012f, 0}, 0.10f, length);
    for (float z = -half + 3.0f; z < half; z += 12.0f)
        for (float x : {-2.5f, 2.5f}) m.Color(white).Quad({x, 0.012f, z}, 0.14f, 6.0f);
    r.markings = m.Build();

    MeshBuilder v;
    for (float side : {-1.0f, 1.0f}) v.Color({0.33f, 0.52f, 0.22f}).Quad({side * 88.0f, -0.05f, 0}, 160.0f, length, 8.0f);
    r.verges = v.Build();

    MeshBuilder s;
    Random rng(static_cast<uint64_t>(1000 + variant));
    // Concrete shoulders and kerbs.
    for (float side : {-1.0f, 1.0f}) {
        s.Color({0.58f, 0.57f, 0.54f}).Quad({side * 7.25f, 0.004f, 0}, 1.5f, length);
        s.Color({0.72f, 0.71f, 0.68f}).Box({side * 8.05f, 0.06f, 0}, {0.12f, 0.12f, length});
    }
    // Guard rails on posts.
    for (float side : {-1.0f, 1.0f}) {
        s.Color({0.75f, 0.77f, 0.80f}).Box({side * 7.7f, 0.62f, 0}, {0.05f, 0.30f, length});
        for (float z = -half; z <= half; z += 8.0f) s.Color({0.45f, 0.46f, 0.48f}).Box({side * 7.75f, 0.35f, z}, {0.10f, 0.70f, 0.10f});
    }
    // Street lamps every 50 m, staggered.
    MeshBuilder glow;
    for (float z = -half + 25.0f; z < half; z += 50.0f) {
        float side = (static_cast<int>((z + half) / 50.0f) % 2) ? 1.0f : -1.0f;
        s.Color({0.30f, 0.31f, 0.33f}).CylinderY({side * 8.6f, 4.5f, z}, 0.09f, 9.0f, 6);
        s.Color({0.30f, 0.31f, 0.33f}).Box({side * 7.6f, 8.95f, z}, {2.0f, 0.10f, 0.12f});
        glow.Color({1.0f, 0.92f, 0.70f}).Box({side * 6.7f, 8.85f, z}, {0.5f, 0.08f, 0.25f});
    }
    r.lamps = glow.Build(1.0f);
    // Trees along the verges, clustered, and low hills far off for depth.
    for (float z = -half; z < half; z += 9.0f) {
        for (float side : {-1.0f, 1.0f}) {
            if (rng.Value() < 0.45f) continue;
            float x = side * (14.0f + rng.Range(0.0f, 40.0f));
            float h = rng.Range(3.5f, 8.0f);
            float zz = z + rng.Range(-4.0f, 4.0f);
            s.Color({0.36f, 0.25f, 0.16f}).CylinderY({x, h * 0.25f, zz}, 0.22f, h * 0.5f, 6);
            Color leaf{rng.Range(0.12f, 0.22f), rng.Range(0.36f, 0.50f), rng.Range(0.12f, 0.20f)};
            s.Color(leaf).Sphere({x, h * 0.62f, zz}, h * 0.32f, 7);
        }
    }
    for (float z = -half; z < half; z += 160.0f)
        for (float side : {-1.0f, 1.0f}) {
            float h = rng.Range(12.0f, 40.0f);
            s.Color({0.30f, 0.45f, 0.26f}).Sphere({side * rng.Range(150.0f, 220.0f), -h * 0.4f, z}, h * 2.0f, 10);
        }
    r.roadside = s.Build();
    return r;
}

}  // namespace lw::content
