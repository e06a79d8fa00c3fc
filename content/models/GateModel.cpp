#include "models/GateModel.h"

namespace lw::content {

namespace {

constexpr float kPostRadius = 0.28f;   // m
constexpr float kBeamDepth = 0.6f;     // m along the road
constexpr float kBannerRows = 2;
constexpr float kSquare = 0.9f;        // m, a chequer of the banner
constexpr float kBandSquare = 0.8f;    // m, a chequer of the road band
constexpr float kRoadHalfWidth = 8.0f; // m of tarmac either side of the centre

}  // namespace

GateMeshes BuildGateMeshes(const GateLook& look) {
    GateMeshes g;
    const float bannerHeight = kBannerRows * kSquare;
    const float bannerBottom = kGateHeight - bannerHeight - 0.15f;

    MeshBuilder frame;
    for (float side : {-1.0f, 1.0f}) {
        frame.Color(look.frame).CylinderY({side * kGateHalfWidth, kGateHeight * 0.5f, 0}, kPostRadius, kGateHeight, 14);
        // A foot on the verge, so the post stands rather than floats.
        frame.Color({0.35f, 0.35f, 0.38f}).Box({side * kGateHalfWidth, 0.2f, 0}, {1.0f, 0.4f, 1.0f});
    }
    frame.Color(look.frame).Box({0, kGateHeight - 0.07f, 0}, {2 * kGateHalfWidth + 0.6f, 0.14f, kBeamDepth});
    frame.Color(look.frame).Box({0, bannerBottom - 0.07f, 0}, {2 * kGateHalfWidth + 0.6f, 0.14f, kBeamDepth});
    g.frame = std::move(frame).Build();

    // Whole chequers across the span between the posts, on the front and back faces.
    MeshBuilder banner;
    const float span = 2 * kGateHalfWidth - 2 * kPostRadius;
    const int columns = static_cast<int>(span / kSquare);
    const float square = span / static_cast<float>(columns);
    for (int row = 0; row < static_cast<int>(kBannerRows); ++row)
        for (int col = 0; col < columns; ++col) {
            const Color& c = (row + col) % 2 == 0 ? look.checkA : look.checkB;
            const float x = -span * 0.5f + (static_cast<float>(col) + 0.5f) * square;
            const float y = bannerBottom + (static_cast<float>(row) + 0.5f) * kSquare;
            banner.Color(c).Box({x, y, 0}, {square, kSquare, kBeamDepth - 0.02f});
        }
    g.banner = std::move(banner).Build(0.55f);

    MeshBuilder lamps;
    for (int i = 0; i < 9; ++i) {
        const float x = -kGateHalfWidth + 1.0f + static_cast<float>(i) * (2 * kGateHalfWidth - 2.0f) / 8.0f;
        lamps.Color(look.lamps).Box({x, kGateLampHeight, 0}, {0.5f, 0.18f, 0.3f});
    }
    g.lamps = std::move(lamps).Build(1.0f);

    MeshBuilder band;
    const int across = static_cast<int>(2 * kRoadHalfWidth / kBandSquare);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < across; ++col) {
            const Color& c = (row + col) % 2 == 0 ? look.checkA : look.checkB;
            const float x = -kRoadHalfWidth + (static_cast<float>(col) + 0.5f) * kBandSquare;
            const float z = (static_cast<float>(row) - 0.5f) * kBandSquare;
            band.Color(c).Quad({x, 0.02f, z}, kBandSquare, kBandSquare);
        }
    g.band = std::move(band).Build(0.2f);
    return g;
}

}  // namespace lw::content
