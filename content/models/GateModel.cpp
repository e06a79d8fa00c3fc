/*
 * Builds the finish gate as four separate meshes, so that each gets its own self-lit strength in
 * Build, from a faint frame to fully lit lamps. Heights are worked out downward from the gate's
 * top: crossbar, banner, then lamps, so changing one size moves whatever hangs below it. The
 * origin is on the road at its centre, with x across and z along it.
 */
#include "models/GateModel.h"

namespace lw::content {

namespace {
const Color kWhite{0.96f, 0.96f, 0.96f};
const Color kBlack{0.06f, 0.06f, 0.07f};
const Color kSteel{0.55f, 0.57f, 0.60f};
const Color kLamp{1.0f, 0.93f, 0.70f};

constexpr float kPostWidth = 0.5f;     // m
constexpr float kBarHeight = 0.45f;    // m
constexpr float kBannerHeight = 1.6f;  // m
constexpr float kSquare = 0.8f;        // m, a banner square
constexpr float kLineSquare = 0.5f;    // m, a square of the line on the road
constexpr float kRoadHalf = 5.5f;      // m of road the painted line spans either side
}  // namespace

GateMeshes BuildGateMeshes(const Color& accent) {
    GateMeshes g;
    const float barY = kGateHeight - kBarHeight * 0.5f;
    {
        MeshBuilder b;
        for (float side : {-1.0f, 1.0f}) {
            const float x = side * kGateHalfSpan;
            b.Color(accent).Box({x, kGateHeight * 0.5f, 0}, {kPostWidth, kGateHeight, kPostWidth});
            // The foot is centred at half its height so that it stands on the road, y 0 to 0.3.
            b.Color(kSteel).Box({x, 0.15f, 0}, {kPostWidth * 2.2f, 0.3f, kPostWidth * 2.2f});
            // White bands up the posts catch the headlight at night.
            for (float y = 1.0f; y < kGateHeight - 1.0f; y += 1.2f)
                b.Color(kWhite).Box({x, y, 0}, {kPostWidth + 0.02f, 0.3f, kPostWidth + 0.02f});
        }
        b.Color(accent).Box({0, barY, 0}, {kGateHalfSpan * 2 + kPostWidth, kBarHeight, kPostWidth});
        g.frame = std::move(b).Build(0.15f);
    }
    {
        // Two rows of squares, on both faces, under the crossbar.
        MeshBuilder b;
        const float top = kGateHeight - kBarHeight;
        const float width = kGateHalfSpan * 2 - kPostWidth;
        // Truncation keeps whole squares between the posts: 12.7 / 0.8 gives 15, so 12 m of
        // banner, centred by x0 with 0.35 m free at each end.
        const int columns = static_cast<int>(width / kSquare);
        const float x0 = -static_cast<float>(columns) * kSquare * 0.5f;
        for (int row = 0; row < 2; ++row)
            for (int c = 0; c < columns; ++c) {
                const bool white = (row + c) % 2 == 0;
                const Vector3 at{x0 + (static_cast<float>(c) + 0.5f) * kSquare,
                                 top - (static_cast<float>(row) + 0.5f) * (kBannerHeight * 0.5f), 0};
                b.Color(white ? kWhite : kBlack).Box(at, {kSquare, kBannerHeight * 0.5f, 0.12f});
            }
        g.banner = std::move(b).Build(0.55f);
    }
    {
        MeshBuilder b;
        const int columns = static_cast<int>(kRoadHalf * 2 / kLineSquare);
        const float x0 = -static_cast<float>(columns) * kLineSquare * 0.5f;
        for (int row = 0; row < 2; ++row)
            for (int c = 0; c < columns; ++c) {
                const bool white = (row + c) % 2 == 0;
                // At 0.02 m the line clears the road's own markings, which lie at 0.012 m.
                b.Color(white ? kWhite : kBlack)
                    .Quad({x0 + (static_cast<float>(c) + 0.5f) * kLineSquare, 0.02f,
                           (static_cast<float>(row) - 0.5f) * kLineSquare},
                          kLineSquare, kLineSquare);
            }
        g.line = std::move(b).Build(0.2f);
    }
    {
        MeshBuilder b;
        const float y = kGateHeight - kBarHeight - kBannerHeight - 0.2f;
        for (int i = -3; i <= 3; ++i) {
            const Vector3 at{static_cast<float>(i) * 1.7f, y, 0};
            b.Color(kSteel).Box(at + Vector3{0, 0.12f, 0}, {0.5f, 0.08f, 0.3f});
            b.Color(kLamp).Sphere(at, 0.18f, 8);
            // The glow spot reuses the bulb's centre, so the two can't drift apart.
            g.lampSpots.push_back(at);
        }
        g.lamps = std::move(b).Build(1.0f);
    }
    return g;
}

}  // namespace lw::content
