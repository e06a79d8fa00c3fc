// The UI's sprites, painted as signed distances with a pixel of soft edge: icons in white to
// take the image's tint ("coin", "boost", "gauge", "magnet" carry their own colours); "bike" (a
// rider on a bike, side on, its body white for the paint's tint) and "nightride" (the road by
// night) are pictures for a place twice as wide as it is high.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "pictures/Paint.h"

namespace lw::content::paint {

namespace {

struct V2 {
    float x, y;
};
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
V2 operator*(V2 a, float s) { return {a.x * s, a.y * s}; }
float Dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
float Len(V2 a) { return std::sqrt(Dot(a, a)); }

// As in the other Sd functions, the result is negative inside, zero on the edge and positive
// outside. That lets shapes combine: min joins two, max keeps their overlap, and max with a
// negated one cuts it out.
float SdCircle(V2 p, V2 c, float r) { return Len(p - c) - r; }
// half is the full half extent, rounding included: the core is shrunk by radius and grown back.
// With half.x 0.36 and radius 0.06 the side still lies at 0.36. The radius should not exceed the
// smaller half extent.
float SdBox(V2 p, V2 c, V2 half, float radius = 0) {
    V2 d{std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
    V2 o{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
    // The first term is the distance outside the core, the second the depth inside it; at most one
    // of them is nonzero.
    return Len(o) + std::min(std::max(d.x, d.y), 0.0f) - radius;
}
// A capsule: h is the nearest place along the segment, and clamping it to 0..1 gives round ends of
// radius r. The points a and b must differ, or the division is 0 by 0.
float SdSegment(V2 p, V2 a, V2 b, float r) {
    V2 pa = p - a, ba = b - a;
    float h = std::clamp(Dot(pa, ba) / Dot(ba, ba), 0.0f, 1.0f);
    return Len(pa - ba * h) - r;
}
// Signed distance to a simple polygon (negative inside).
float SdPolygon(V2 p, const std::vector<V2>& v) {
    // Distances stay squared through the loop, so one square root at the end is enough.
    float d = Dot(p - v[0], p - v[0]);
    float s = 1.0f;
    // j trails i and starts at the last vertex, so the closing edge is covered without repeating
    // the first point.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        V2 e = v[j] - v[i], w = p - v[i];
        V2 b = w - e * std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
        d = std::min(d, Dot(b, b));
        // Flips the sign for each edge that crosses p's horizontal line to the right of p; an odd
        // number of flips means inside. Pairing >= with < counts a vertex on that line once, and
        // the winding of the points does not matter.
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
// Counter-clockwise with y up: {1, 0} turned by 90 degrees becomes {0, 1}.
V2 Rotate(V2 p, float degrees) {
    float a = degrees * kPiF / 180.0f, c = std::cos(a), s = std::sin(a);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

// Starts fully transparent, so whatever a painter leaves uncovered stays clear.
struct C4 {
    float r = 0, g = 0, b = 0, a = 0;  // premultiplied
};
// Paints a straight colour with the coverage of a signed distance over the premultiplied pixel.
void Over(C4& dst, float d, float aa, C3 c, float alpha = 1.0f) {
    // Coverage is one half on the edge, full from aa / 2 inside and none from aa / 2 outside.
    // Painters therefore pass d = -1 to fill the whole pixel, which holds while aa is at most 2,
    // and a much enlarged aa to turn a hard shape into a glow.
    float cov = std::clamp(0.5f - d / aa, 0.0f, 1.0f) * alpha;
    dst.r = c.r * cov + dst.r * (1 - cov);
    dst.g = c.g * cov + dst.g * (1 - cov);
    dst.b = c.b * cov + dst.b * (1 - cov);
    dst.a = cov + dst.a * (1 - cov);
}

const C3 kWhite{1, 1, 1};

// The shaft ends at x = 0.10 while the head begins at 0.02, so the two overlap and no seam shows
// between them.
float ArrowRight(V2 p) {
    float head = SdPolygon(p, {{0.92f, 0.0f}, {0.02f, 0.78f}, {0.02f, -0.78f}});
    float shaft = SdBox(p, {-0.38f, 0.0f}, {0.48f, 0.26f});
    return std::min(head, shaft) + 0.0f;
}

// Ten corners 36 degrees apart, starting at the top and alternating between outer and inner. The
// list is built anew on each call, so once or more per pixel.
float Star(V2 p, float outer, float inner) {
    std::vector<V2> pts;
    for (int i = 0; i < 10; ++i) {
        float a = kPiF / 2 + static_cast<float>(i) * kPiF / 5;
        float r = (i % 2) ? inner : outer;
        pts.push_back({std::cos(a) * r, std::sin(a) * r});
    }
    return SdPolygon(p, pts);
}

// Pictures drawn to be shown twice as wide as they are high: q runs over [-2, 2] x [-1, 1].
V2 Wide(V2 p) { return {p.x * 2.0f, p.y}; }

// A motorbike with its rider, side on, facing right: the body white to take the paint's tint,
// tyres, seat and suit dark.
C4 PaintBike(V2 p, float aa) {
    V2 q = Wide(p);
    // A pixel covers twice as much of q across as it does upwards, so the soft edge is widened to
    // something in between.
    aa *= 1.6f;
    // Shapes are laid from back to front; moving a line changes what covers what.
    C4 c;
    const C3 tyre{0.10f, 0.10f, 0.11f}, metal{0.72f, 0.74f, 0.78f}, dark{0.16f, 0.16f, 0.18f};
    // Swingarm and exhaust behind the wheels.
    Over(c, SdSegment(q, {-1.15f, -0.42f}, {-0.15f, -0.22f}, 0.07f), aa, dark);
    Over(c, SdSegment(q, {-0.25f, -0.42f}, {-1.35f, -0.18f}, 0.08f), aa, metal);
    for (float x : {-1.15f, 1.15f}) {
        V2 w{x, -0.42f};
        float r = Len(q - w);
        // The absolute value turns a disc into a ring: the tyre covers radii 0.33 to 0.55. The rim
        // below covers 0.265 to 0.335, overlapping slightly so that no gap opens.
        Over(c, std::fabs(r - 0.44f) - 0.11f, aa, tyre);
        Over(c, std::fabs(r - 0.30f) - 0.035f, aa, metal);
        Over(c, SdSegment(q, w - V2{0.22f, 0}, w - V2{-0.22f, 0}, 0.02f), aa, metal, 0.8f);
        Over(c, r - 0.08f, aa, metal);
    }
    Over(c, SdSegment(q, {0.82f, 0.32f}, {1.15f, -0.42f}, 0.06f), aa, metal);  // fork
    Over(c, SdBox(q, {0.0f, -0.22f}, {0.36f, 0.2f}, 0.06f), aa, dark);           // engine
    // The body: tail, tank and fairing.
    float body = SdPolygon(q, {{-1.25f, 0.12f}, {-0.55f, 0.08f}, {-0.2f, 0.36f}, {0.35f, 0.44f}, {0.85f, 0.40f},
                               {1.15f, 0.12f}, {0.95f, -0.05f}, {0.45f, -0.08f}, {-0.3f, -0.02f}, {-0.95f, 0.02f}});
    // Subtracting 0.02 grows the outline by that much and rounds its corners.
    Over(c, body - 0.02f, aa, kWhite);
    Over(c, SdPolygon(q, {{-1.05f, 0.14f}, {-0.55f, 0.12f}, {-0.25f, 0.30f}, {-0.75f, 0.26f}}), aa, dark);  // seat
    Over(c, SdCircle(q, {1.05f, 0.2f}, 0.07f), aa, C3{1.0f, 0.97f, 0.8f});                                  // lamp
    // The rider, tucked in.
    Over(c, SdSegment(q, {-0.5f, 0.35f}, {0.1f, 0.78f}, 0.17f), aa, dark);   // back
    Over(c, SdSegment(q, {0.1f, 0.72f}, {0.72f, 0.5f}, 0.07f), aa, dark);    // arm
    Over(c, SdSegment(q, {-0.45f, 0.3f}, {0.15f, 0.05f}, 0.1f), aa, dark);   // thigh
    Over(c, SdSegment(q, {0.15f, 0.05f}, {-0.05f, -0.2f}, 0.08f), aa, dark); // shin
    // White like the body, so the paint's tint colours the helmet too.
    Over(c, SdCircle(q, {0.3f, 0.95f}, 0.2f), aa, kWhite);                   // helmet
    Over(c, SdBox(q, {0.42f, 0.93f}, {0.1f, 0.06f}, 0.03f), aa, C3{0.1f, 0.12f, 0.16f});  // visor
    return c;
}

// The road by night, seen from the saddle: stars, a moon, the city on the horizon, lamps along
// the road, tail lights ahead, and a rider in front with the headlight on the asphalt.
C4 PaintNightRide(V2 p, float aa) {
    V2 q = Wide(p);
    aa *= 1.6f;
    const float horizon = 0.05f;
    C4 c;
    float up = std::clamp((q.y - horizon) / (1.0f - horizon), 0.0f, 1.0f);
    // The square root makes the sky change fastest just above the horizon: a quarter of the way up
    // it is already half way to the upper colour.
    Over(c, -1.0f, aa, Mix(C3{0.22f, 0.12f, 0.32f}, C3{0.02f, 0.03f, 0.10f}, std::sqrt(up)));
    if (q.y > horizon) {
        // The sky is divided into cells 1/40 wide, with at most one star in each. All pixels of a
        // cell pass the same arguments to Rand, so they agree on whether it has one and how large
        // it is.
        int sx = static_cast<int>(std::floor((q.x + 2.0f) * 40.0f)), sy = static_cast<int>(std::floor(q.y * 40.0f));
        if (Rand(sx, sy, 71) > 0.965f) {
            V2 centre{(static_cast<float>(sx) + 0.5f) / 40.0f - 2.0f, (static_cast<float>(sy) + 0.5f) / 40.0f};
            // With Rand between 0 and 1 the radius is 0.006 to 0.012, which fits the half cell of
            // 0.0125. Stars brighten with height.
            Over(c, SdCircle(q, centre, 0.006f + 0.006f * Rand(sx, sy, 72)), aa, kWhite, 0.5f + 0.5f * up);
        }
    }
    Over(c, SdCircle(q, {1.35f, 0.62f}, 0.34f), aa * 40, C3{0.5f, 0.5f, 0.6f}, 0.25f);  // moon glow
    Over(c, SdCircle(q, {1.35f, 0.62f}, 0.15f), aa, C3{0.98f, 0.96f, 0.85f});
    // A disc in the sky's colour, shifted up and to the right, leaves a crescent at the lower
    // left. The fixed mix of 0.75 is near the 0.80 that the gradient gives at this height.
    Over(c, SdCircle(q, {1.41f, 0.66f}, 0.13f), aa, Mix(C3{0.22f, 0.12f, 0.32f}, C3{0.02f, 0.03f, 0.10f}, 0.75f), 0.9f);
    // The city: blocks of varied height, some windows lit.
    int block = static_cast<int>(std::floor((q.x + 2.0f) / 0.14f));
    // Blocks are 0.14 wide. For a Rand of 1 the height is 0.26 in the middle and about 0.18 at the
    // picture's sides, so the skyline sinks outwards.
    float height = 0.04f + 0.22f * Rand(block, 0, 73) * (1.0f - 0.35f * std::fabs(q.x) / 2.0f);
    // Starts slightly below the horizon so that no sky shows under the blocks; the ground painted
    // next covers the excess.
    if (q.y > horizon - 0.01f && q.y < horizon + height) {
        Over(c, -1.0f, aa, C3{0.04f, 0.045f, 0.08f});
        int wx = static_cast<int>(std::floor(q.x * 60.0f)), wy = static_cast<int>(std::floor(q.y * 60.0f));
        if (Rand(wx, wy, 74) > 0.78f) Over(c, -1.0f, aa, C3{1.0f, 0.8f, 0.4f}, 0.7f);
    }
    if (q.y <= horizon) Over(c, -1.0f, aa, C3{0.03f, 0.04f, 0.05f});
    // The road narrows to the horizon; depth goes as 1 / (distance below the horizon).
    float below = horizon - q.y;
    // Keeps the division by below away from zero and the road off the sky.
    if (below > 0) {
        // The half width grows in proportion to below and reaches 1.7 at the bottom edge, where
        // below is 1.05.
        float half = 1.7f * below / (1.0f + horizon);
        // Position across the road, -1 to 1 from side to side at whatever distance, so lane lines
        // at a third converge by themselves.
        float across = q.x / std::max(half, 1e-4f);
        float depth = 1.0f / below;
        if (std::fabs(across) < 1.0f) {
            Over(c, -1.0f, aa, Mix(C3{0.16f, 0.16f, 0.18f}, C3{0.07f, 0.07f, 0.09f}, std::clamp(depth / 12.0f, 0.0f, 1.0f)));
            float edge = (1.0f - std::fabs(across)) * half;
            // edge is back in picture units, and the line's width scales with below, so it thins
            // out with distance as the road does.
            Over(c, edge - 0.012f * below * 4.0f, aa, C3{0.85f, 0.85f, 0.8f}, 0.8f);
            for (float lane : {-1.0f / 3.0f, 1.0f / 3.0f}) {
                // Dashes repeat evenly in depth, every 1 / 1.2 or about 0.83, and are painted for
                // the first half; in the picture they shorten towards the horizon.
                bool dash = std::fmod(depth * 1.2f, 1.0f) < 0.5f;
                if (dash) Over(c, std::fabs(across - lane) * half - 0.01f * below * 4.0f, aa, C3{0.95f, 0.95f, 0.9f}, 0.85f);
            }
            // The headlight's pool ahead of the rider.
            float pool = Len(V2{q.x / 0.55f, (q.y + 0.42f) / 0.16f});
            // An ellipse measured as a unit circle in stretched space, 0.55 by 0.16 around y =
            // -0.42. It sits inside the test on across, so the light falls on the asphalt alone.
            Over(c, pool - 1.0f, aa * 60, C3{1.0f, 0.92f, 0.7f}, 0.35f);
        }
        // Lamps along both sides, each with its glow.
        for (float side : {-1.0f, 1.0f})
            for (int k = 1; k <= 7; ++k) {
                float d = 1.6f * static_cast<float>(k);
                // The inverse of depth = 1 / below: the height in the picture of the ground at
                // distance d. The lamp's offset, its height above that point and most of its size
                // also shrink as 1 / d.
                float yl = horizon - 1.0f / d;
                V2 lamp{side * 1.25f * (1.0f / d) / (1.0f + horizon) * 1.15f, yl + 0.55f / d};
                Over(c, SdCircle(q, lamp, 0.05f / d + 0.004f), aa * 10, C3{1.0f, 0.7f, 0.3f}, 0.5f);
                Over(c, SdCircle(q, lamp, 0.02f / d + 0.002f), aa, C3{1.0f, 0.9f, 0.6f});
            }
    }
    // Tail lights of the traffic ahead.
    for (V2 car : {V2{-0.12f, -0.07f}, V2{0.2f, -0.13f}, V2{0.04f, -0.02f}}) {
        // Size follows the distance below the horizon: the car at y = -0.13 gets 0.162, the one at
        // -0.02 only 0.063. Each pair of lamps sits half of this to either side.
        float w = (horizon - car.y) * 0.9f;
        for (float s : {-1.0f, 1.0f}) {
            Over(c, SdCircle(q, car + V2{s * w * 0.5f, 0}, w * 0.35f), aa * 8, C3{1.0f, 0.1f, 0.05f}, 0.5f);
            Over(c, SdCircle(q, car + V2{s * w * 0.5f, 0}, w * 0.12f), aa, C3{1.0f, 0.3f, 0.2f});
        }
    }
    // The rider ahead, from behind.
    Over(c, SdBox(q, {0.0f, -0.63f}, {0.07f, 0.14f}, 0.04f), aa, C3{0.05f, 0.05f, 0.06f});   // wheel
    Over(c, SdBox(q, {0.0f, -0.5f}, {0.16f, 0.09f}, 0.06f), aa, C3{0.08f, 0.08f, 0.1f});     // tail
    Over(c, SdSegment(q, {0.0f, -0.42f}, {0.0f, -0.22f}, 0.13f), aa, C3{0.07f, 0.07f, 0.09f}); // back
    Over(c, SdCircle(q, {0.0f, -0.14f}, 0.09f), aa, C3{0.12f, 0.12f, 0.14f});                 // helmet
    // The wide, faint glow goes down first and the sharp lamp over it, both on top of the tail
    // painted above.
    Over(c, SdBox(q, {0.0f, -0.5f}, {0.07f, 0.022f}, 0.01f), aa * 6, C3{1.0f, 0.08f, 0.04f}, 0.6f);
    Over(c, SdBox(q, {0.0f, -0.5f}, {0.06f, 0.014f}, 0.01f), aa, C3{1.0f, 0.2f, 0.1f});      // tail light
    return c;
}

using Painter = std::function<C4(V2 p, float aa)>;

// The distance to a stroked polyline of the given half-width.
float SdStroke(V2 p, const std::vector<V2>& pts, float halfWidth) {
    // Starts far away, so a list with fewer than two points paints nothing. The round ends of
    // neighbouring segments fill the corners between them.
    float d = 1e9f;
    for (size_t i = 0; i + 1 < pts.size(); ++i) d = std::min(d, SdSegment(p, pts[i], pts[i + 1], halfWidth));
    return d;
}

// The countdown's big glyphs, thick strokes with a dark outline so they read over the road.
Painter CountdownPainter(std::string_view name) {
    // Glyphs are polylines in sprite units. A name that matches none of them returns an empty
    // Painter, which PainterFor tests for before going on to its other names.
    std::vector<std::vector<V2>> strokes;
    if (name == "count3")
        strokes = {{{-0.42f, 0.72f}, {0.38f, 0.72f}, {-0.02f, 0.12f}, {0.28f, 0.04f}, {0.42f, -0.28f},
                    {0.26f, -0.66f}, {-0.08f, -0.76f}, {-0.44f, -0.58f}}};
    else if (name == "count2")
        strokes = {{{-0.42f, 0.46f}, {-0.2f, 0.72f}, {0.2f, 0.74f}, {0.42f, 0.48f}, {0.36f, 0.14f},
                    {-0.42f, -0.72f}, {0.46f, -0.72f}}};
    else if (name == "count1")
        strokes = {{{-0.26f, 0.5f}, {0.04f, 0.74f}, {0.04f, -0.74f}}, {{-0.3f, -0.74f}, {0.38f, -0.74f}}};
    else if (name == "countgo")
        strokes = {{{-0.14f, 0.3f}, {-0.3f, 0.42f}, {-0.6f, 0.42f}, {-0.8f, 0.2f}, {-0.8f, -0.2f}, {-0.6f, -0.42f},
                    {-0.3f, -0.42f}, {-0.12f, -0.28f}, {-0.12f, -0.04f}, {-0.36f, -0.04f}}};
    else
        return nullptr;
    const bool go = name == "countgo";
    // strokes is captured by value, because the painter outlives this call.
    return [strokes, go](V2 p, float aa) {
        float d = 1e9f;
        // The two letters share the width that a digit has to itself, so their strokes are
        // thinner.
        for (const auto& s : strokes) d = std::min(d, SdStroke(p, s, go ? 0.09f : 0.12f));
        // The O is a ring rather than a polyline; its left side at x = -0.01 just clears the G,
        // which ends at -0.03.
        if (go) d = std::min(d, std::fabs(SdCircle(p, {0.42f, 0}, 0.34f)) - 0.09f);
        C4 c;
        // The outline is the same shape grown by 0.07 and has to be painted before the white.
        Over(c, d - 0.07f, aa, C3{0.1f, 0.06f, 0.02f}, 0.85f);
        Over(c, d, aa, kWhite);
        return c;
    };
}

// Cracked glass: jagged lines out from a point of impact and a ring of breaks around it.
Painter CracksPainter() {
    std::vector<std::vector<V2>> lines;
    // Directions of the cracks in degrees, unevenly spaced so that the pattern does not look
    // regular.
    const float turns[] = {8, 47, 83, 131, 167, 204, 248, 291, 327};
    for (float a : turns) {
        std::vector<V2> line{{0, 0}};
        float r = 0;
        for (int k = 1; k <= 4; ++k) {
            // Steps alternate between 0.25 and 0.22, putting the bends at radii 0.25, 0.47, 0.72
            // and 0.94.
            r += 0.22f + 0.03f * static_cast<float>(k % 2);
            // The sign alternates, which makes the zigzag: the crack at 83 degrees bends to 90.83
            // and then back to 77.83.
            float wobble = (k % 2 ? 7.0f : -6.0f) + a * 0.01f;
            float rad = (a + wobble) * kPiF / 180.0f;
            line.push_back({std::cos(rad) * r, std::sin(rad) * r});
        }
        lines.push_back(line);
    }
    return [lines](V2 p, float aa) {
        float d = 1e9f;
        for (const auto& l : lines) d = std::min(d, SdStroke(p, l, 0.006f));
        // The sine varies the ring's thickness nine times around. Where it exceeds 0.25 the value
        // stays positive and the ring breaks; where it is -1 the half width is 0.025.
        d = std::min(d, std::fabs(Len(p) - 0.3f) - 0.005f + 0.02f * std::sin(std::atan2(p.y, p.x) * 9.0f));
        d = std::min(d, SdCircle(p, {0, 0}, 0.04f));
        C4 c;
        Over(c, d, aa, kWhite, 0.9f);
        return c;
    };
}

// Picks the painter by exact name. Painters run once per pixel, so choices that depend on the name
// are made here and captured. An unknown name gives an empty Painter, and calling one throws
// std::bad_function_call.
Painter PainterFor(std::string_view name) {
    if (name == "bike") return PaintBike;
    if (name == "nightride") return PaintNightRide;
    if (Painter glyph = CountdownPainter(name)) return glyph;
    if (name == "cracks") return CracksPainter();
    if (name == "circle")
        return [](V2 p, float aa) { C4 c; Over(c, SdCircle(p, {0, 0}, 0.94f), aa, kWhite); return c; };
    if (name == "ring")
        return [](V2 p, float aa) { C4 c; Over(c, std::fabs(Len(p) - 0.8f) - 0.13f, aa, kWhite); return c; };
    if (name == "arrow_right" || name == "arrow_left" || name == "arrow_up" || name == "arrow_down") {
        // The sample point is turned, not the arrow, so the angle is the opposite of the arrow's
        // own: for "arrow_up" the point {0, 1} turned by -90 degrees lands on {1, 0}, at the tip
        // of the right arrow.
        float turn = name == "arrow_right" ? 0.0f : name == "arrow_up" ? -90.0f : name == "arrow_left" ? 180.0f : 90.0f;
        return [turn](V2 p, float aa) {
            C4 c;
            Over(c, ArrowRight(Rotate(p, turn)) - 0.04f, aa, kWhite);
            return c;
        };
    }
    if (name == "pause")
        return [](V2 p, float aa) {
            C4 c;
            float d = std::min(SdBox(p, {-0.34f, 0}, {0.17f, 0.68f}, 0.08f), SdBox(p, {0.34f, 0}, {0.17f, 0.68f}, 0.08f));
            Over(c, d, aa, kWhite);
            return c;
        };
    if (name == "play")
        return [](V2 p, float aa) {
            C4 c;
            Over(c, SdPolygon(p, {{-0.45f, 0.75f}, {-0.45f, -0.75f}, {0.75f, 0.0f}}) - 0.05f, aa, kWhite);
            return c;
        };
    if (name == "camera")
        return [](V2 p, float aa) {
            C4 c;
            float body = std::min(SdBox(p, {0, -0.08f}, {0.86f, 0.56f}, 0.16f), SdBox(p, {-0.1f, 0.52f}, {0.3f, 0.16f}, 0.06f));
            float lens = SdCircle(p, {0, -0.08f}, 0.38f);
            float inner = SdCircle(p, {0, -0.08f}, 0.24f);
            // Cuts the lens out of the body and puts a smaller disc back, leaving a clear ring
            // between radii 0.24 and 0.38.
            float d = std::min(std::max(body, -lens), inner);
            Over(c, d, aa, kWhite);
            Over(c, SdCircle(p, {0.58f, 0.3f}, 0.07f), aa, C3{0.3f, 0.3f, 0.3f}, 0.6f);  // flash
            return c;
        };
    if (name == "boost")
        return [](V2 p, float aa) {
            // Static, so the points are built on the first call and not for each pixel.
            static const std::vector<V2> bolt{{0.30f, 0.98f}, {-0.52f, -0.08f}, {-0.06f, -0.08f}, {-0.30f, -0.98f},
                                              {0.55f, 0.16f}, {0.08f, 0.16f}};
            float d = SdPolygon(p, bolt);
            C4 c;
            Over(c, d - 0.07f, aa, C3{0.85f, 0.25f, 0.05f});  // outline
            float t = std::clamp(0.5f + p.y * 0.5f, 0.0f, 1.0f);
            Over(c, d, aa, Mix(C3{1.0f, 0.55f, 0.08f}, C3{1.0f, 0.95f, 0.45f}, t));
            // Adding to the distance shrinks the shape, so the bright core keeps about 0.16 away
            // from the bolt's edge.
            Over(c, d + 0.16f, aa * 3, C3{1.0f, 1.0f, 0.85f}, 0.5f);  // hot core
            return c;
        };
    if (name == "coin")
        return [](V2 p, float aa) {
            C4 c;
            float r = Len(p);
            Over(c, r - 0.96f, aa, C3{0.45f, 0.28f, 0.02f});  // dark outline
            // Runs from 0 at the lower right to 1 at the upper left. The rim brightens along it
            // and the face darkens, so the face looks sunk into the rim.
            float t = std::clamp(0.5f + (p.y - p.x) * 0.35f, 0.0f, 1.0f);
            Over(c, r - 0.90f, aa, Mix(C3{0.78f, 0.50f, 0.06f}, C3{1.0f, 0.86f, 0.35f}, t));  // rim
            Over(c, r - 0.72f, aa, Mix(C3{1.0f, 0.86f, 0.32f}, C3{0.86f, 0.60f, 0.10f}, t));  // face
            float s = Star(p, 0.48f, 0.21f);
            // Shifted right and down, away from the light, and painted before the star so that
            // only its margin shows.
            Over(c, Star(p - V2{0.03f, -0.04f}, 0.48f, 0.21f), aa * 2, C3{0.62f, 0.40f, 0.04f}, 0.8f);  // emboss shadow
            Over(c, s, aa, Mix(C3{1.0f, 0.80f, 0.25f}, C3{1.0f, 0.95f, 0.65f}, t));
            // A glint at the upper left.
            Over(c, SdCircle(p, {-0.42f, 0.45f}, 0.10f), aa * 6, C3{1, 1, 0.9f}, 0.7f);
            return c;
        };
    if (name == "gauge")
        return [](V2 p, float aa) {
            C4 c;
            float r = Len(p);
            Over(c, r - 0.98f, aa, C3{0.75f, 0.78f, 0.82f});  // bezel
            float shade = std::clamp(0.5f + p.y * 0.5f, 0.0f, 1.0f);
            Over(c, r - 0.92f, aa, Mix(C3{0.03f, 0.035f, 0.05f}, C3{0.12f, 0.13f, 0.16f}, shade), 0.96f);
            // The dial sweeps 270 degrees clockwise from the lower left.
            float ang = std::atan2(p.y, p.x) * 180.0f / kPiF;  // from +x, counter-clockwise
            float along = 225.0f - ang;                          // degrees clockwise from the start
            if (along < 0) along += 360.0f;
            if (along <= 270.0f + 1.0f) {
                // Four fifths of 270 degrees is 216. The band goes down before the ticks so that
                // they stay readable on it.
                if (along > 216.0f)  // red zone, the last fifth
                    Over(c, std::fabs(r - 0.80f) - 0.05f, aa, C3{0.9f, 0.12f, 0.08f});
                float majorStep = 27.0f, minorStep = 9.0f;
                // Signed degrees to the nearest tick: for along = 30, fmod(43.5, 27) is 16.5, and
                // less 13.5 that leaves 3 past the tick at 27.
                float m = std::fmod(along + majorStep * 0.5f, majorStep) - majorStep * 0.5f;
                float n = std::fmod(along + minorStep * 0.5f, minorStep) - minorStep * 0.5f;
                // Multiplying by r turns the angle into a length, so a tick is equally wide along
                // its whole height. The max limits it to radii 0.65 to 0.89; the minor ticks reach
                // the same outer end but start at 0.79.
                float dMajor = std::max(std::fabs(m) * kPiF / 180.0f * r - 0.025f, std::fabs(r - 0.77f) - 0.12f);
                float dMinor = std::max(std::fabs(n) * kPiF / 180.0f * r - 0.012f, std::fabs(r - 0.84f) - 0.05f);
                Over(c, std::min(dMajor, dMinor), aa, C3{0.95f, 0.95f, 0.95f});
            }
            Over(c, r - 0.12f, aa, C3{0.35f, 0.36f, 0.40f});  // hub
            Over(c, r - 0.06f, aa, C3{0.85f, 0.1f, 0.08f});
            return c;
        };
    if (name == "panel")
        return [](V2 p, float aa) {
            C4 c;
            float t = std::clamp(0.5f + p.y * 0.5f, 0.0f, 1.0f);
            Over(c, SdBox(p, {0, 0}, {0.96f, 0.96f}, 0.28f), aa, Mix(C3{0.86f, 0.86f, 0.88f}, kWhite, t));
            return c;
        };
    if (name == "shadow")
        return [](V2 p, float) {
            float r = Len(p);
            // The bell curve is still about 0.04 at the rim, so the second factor fades it to zero
            // between radius 0.83 and 1 and no edge shows. The colour is black, so only alpha
            // carries the shadow.
            float a = std::exp(-r * r * 3.2f) * std::clamp((1.0f - r) * 6.0f, 0.0f, 1.0f);
            return C4{0, 0, 0, a * 0.85f};
        };
    if (name == "star")
        return [](V2 p, float aa) { C4 c; Over(c, Star(p, 0.96f, 0.42f) + 0.0f, aa, kWhite); return c; };
    if (name == "check")
        return [](V2 p, float aa) {
            C4 c;
            // Both strokes share the point {-0.18, -0.45}, where their round ends form the corner.
            float d = std::min(SdSegment(p, {-0.62f, 0.02f}, {-0.18f, -0.45f}, 0.15f),
                               SdSegment(p, {-0.18f, -0.45f}, {0.66f, 0.52f}, 0.15f));
            Over(c, d, aa, kWhite);
            return c;
        };
    if (name == "cross")
        return [](V2 p, float aa) {
            C4 c;
            float d = std::min(SdSegment(p, {-0.6f, -0.6f}, {0.6f, 0.6f}, 0.16f), SdSegment(p, {-0.6f, 0.6f}, {0.6f, -0.6f}, 0.16f));
            Over(c, d, aa, kWhite);
            return c;
        };
    if (name == "lock")
        return [](V2 p, float aa) {
            C4 c;
            float body = SdBox(p, {0, -0.3f}, {0.62f, 0.5f}, 0.12f);
            float shackle = p.y > 0.22f ? std::fabs(Len(p - V2{0, 0.22f}) - 0.36f) - 0.11f
                                        : std::max(std::fabs(std::fabs(p.x) - 0.36f) - 0.11f, p.y - 0.23f);
            float hole = std::min(SdCircle(p, {0, -0.2f}, 0.13f), SdBox(p, {0, -0.42f}, {0.05f, 0.16f}));
            // The keyhole is cut out and stays transparent; it is not painted in another colour.
            Over(c, std::max(std::min(body, shackle), -hole), aa, kWhite);
            return c;
        };
    if (name == "magnet")
        return [](V2 p, float aa) {
            C4 c;
            V2 q = p - V2{0, -0.05f};
            float arc = q.y > 0.1f ? std::fabs(Len(q - V2{0, 0.1f}) - 0.52f) - 0.22f
                                   : std::max(std::fabs(std::fabs(q.x) - 0.52f) - 0.22f, std::fabs(q.y + 0.33f) - 0.43f);
            Over(c, arc - 0.04f, aa, C3{0.25f, 0.05f, 0.05f});
            // Only the colour changes here, not the shape, so the pale tips continue the red legs
            // without a step.
            bool tip = q.y < -0.42f;
            Over(c, arc, aa, tip ? C3{0.85f, 0.87f, 0.9f} : C3{0.9f, 0.12f, 0.1f});
            return c;
        };
    if (name == "shield")
        return [](V2 p, float aa) {
            C4 c;
            float d = SdPolygon(p, {{0, 0.95f}, {0.78f, 0.66f}, {0.70f, -0.05f}, {0, -0.95f}, {-0.70f, -0.05f}, {-0.78f, 0.66f}});
            Over(c, d + 0.02f, aa, kWhite);
            return c;
        };
    if (name == "gear")
        return [](V2 p, float aa) {
            C4 c;
            float a = std::atan2(p.y, p.x);
            // Scaling the cosine by 3 and clamping it flattens the peaks and troughs, giving eight
            // teeth with flat tops. The radius then runs from 0.68 in the gaps to 0.88 on the
            // teeth.
            float teeth = std::clamp(std::cos(a * 8.0f) * 3.0f, -1.0f, 1.0f) * 0.5f + 0.5f;
            float d = Len(p) - (0.68f + 0.2f * teeth);
            d = std::max(d, -(Len(p) - 0.28f));
            // Distance is measured along the radius only, which is off on the teeth's steep sides;
            // the wider edge softens them.
            Over(c, d, aa * 1.5f, kWhite);
            return c;
        };
    if (name == "heart")
        return [](V2 p, float aa) {
            C4 c;
            float d = std::min({SdCircle(p, {-0.36f, 0.28f}, 0.42f), SdCircle(p, {0.36f, 0.28f}, 0.42f),
                                SdPolygon(p, {{-0.74f, 0.12f}, {0.74f, 0.12f}, {0, -0.86f}})});
            Over(c, d, aa, kWhite);
            return c;
        };
    if (name == "sound_on" || name == "sound_off") {
        bool on = name == "sound_on";
        return [on](V2 p, float aa) {
            C4 c;
            float speaker = std::min(SdBox(p, {-0.55f, 0}, {0.18f, 0.24f}, 0.04f),
                                     SdPolygon(p, {{-0.45f, 0.24f}, {0.02f, 0.62f}, {0.02f, -0.62f}, {-0.45f, -0.24f}}));
            Over(c, speaker, aa, kWhite);
            if (on) {
                for (float radius : {0.36f, 0.62f}) {
                    // Keeps the part of the ring to the right of x = 0.12; the next line trims its
                    // top and bottom, at 0.288 for the smaller ring.
                    float arc = std::max(std::fabs(Len(p - V2{0.02f, 0}) - radius) - 0.07f, -(p.x - 0.12f));
                    arc = std::max(arc, std::fabs(p.y) - radius * 0.8f);
                    Over(c, arc, aa, kWhite);
                }
            } else {
                float cross = std::min(SdSegment(p, {0.28f, -0.28f}, {0.78f, 0.28f}, 0.08f),
                                       SdSegment(p, {0.28f, 0.28f}, {0.78f, -0.28f}, 0.08f));
                Over(c, cross, aa, C3{1.0f, 0.35f, 0.3f});
            }
            return c;
        };
    }
    if (name == "sun")
        return [](V2 p, float aa) {
            C4 c;
            float a = std::atan2(p.y, p.x);
            float rays = std::max(Len(p) - 0.92f, std::cos(a * 8.0f) * -0.5f + Len(p) * 0.0f - 0.2f);
            // Rays begin at radius 0.5 and the disc ends at 0.46, so a narrow gap separates them.
            rays = std::max(rays, 0.5f - Len(p));
            Over(c, rays, aa * 2, C3{1.0f, 0.78f, 0.2f});
            Over(c, Len(p) - 0.46f, aa, C3{1.0f, 0.88f, 0.35f});
            return c;
        };
    if (name == "moon")
        return [](V2 p, float aa) {
            C4 c;
            // A disc with a second one, shifted up and to the right, cut out of it; the star below
            // goes into the free lower right corner.
            float d = std::max(Len(p) - 0.78f, -(Len(p - V2{0.36f, 0.24f}) - 0.62f));
            Over(c, d, aa, C3{0.85f, 0.88f, 1.0f});
            Over(c, Star(p - V2{0.5f, -0.5f}, 0.16f, 0.07f), aa, C3{1, 1, 1});
            return c;
        };
    if (name == "avatar")
        return [](V2 p, float aa) {
            C4 c;
            Over(c, Len(p) - 0.96f, aa, C3{0.16f, 0.18f, 0.24f});
            float helmet = std::min(SdCircle(p, {0, 0.2f}, 0.42f), SdBox(p, {0, -0.02f}, {0.42f, 0.2f}, 0.1f));
            // The shoulders are a disc centred near the bottom edge, limited to radius 0.9 so that
            // they stay within the dark backing of 0.96.
            float body = std::max(SdCircle(p, {0, -0.95f}, 0.7f), Len(p) - 0.9f);
            Over(c, std::min(helmet, body), aa, kWhite);
            Over(c, SdBox(p, {0.06f, 0.18f}, {0.3f, 0.1f}, 0.08f), aa, C3{0.1f, 0.12f, 0.18f});  // visor
            return c;
        };
    if (name == "menu_bg" || name == "menu_bg_blur") {
        // Dusk over the highway, seen from the road's middle. Drawn stretched over the screen, so
        // it is painted for a 16:9 frame; the blurred one sits behind the menus after the title.
        bool blur = name == "menu_bg_blur";
        return [blur](V2 p, float aa) {
            // The blur is no filter: the same shapes are painted with a wide soft edge of fixed
            // size, whatever the picture's resolution.
            float soft = blur ? 0.09f : aa;
            float horizon = -0.05f;
            float t = std::clamp((p.y - horizon) / (1.0f - horizon), 0.0f, 1.0f);
            C3 sky = Mix(C3{0.98f, 0.52f, 0.24f}, C3{0.16f, 0.12f, 0.34f}, std::sqrt(t));
            // Starts with alpha 1, and Over keeps it there, since cov + 1 * (1 - cov) is 1. The
            // whole picture is therefore opaque.
            C4 c{sky.r, sky.g, sky.b, 1};
            Over(c, SdCircle(p, {0.0f, horizon + 0.12f}, 0.3f), soft * 2, C3{1.0f, 0.84f, 0.45f}, 0.9f);  // sun
            // Hills, then the ground.
            float hills = p.y - (horizon + 0.06f + 0.05f * std::sin(p.x * 5.0f) + 0.03f * std::sin(p.x * 13.0f + 1.0f));
            Over(c, hills, soft, C3{0.20f, 0.14f, 0.26f});
            // Covers everything below the horizon, including the lower part of the sun and the
            // dips where the hills' waves fall under it.
            Over(c, p.y - horizon, soft, C3{0.13f, 0.11f, 0.16f});
            // The road narrowing to the horizon, its edges and lane marks.
            float depth = std::clamp((horizon - p.y) / (1.0f + horizon), 0.0f, 1.0f);
            // From 0.02 at the horizon to 0.97 at the bottom edge, so the road never narrows to
            // nothing.
            float half = 0.02f + 0.95f * depth;
            Over(c, std::max(std::fabs(p.x) - half, p.y - horizon), soft, C3{0.22f, 0.22f, 0.26f});
            for (float lane : {-1.0f / 3.0f, 1.0f / 3.0f}) {
                float x = lane * half;
                // The logarithm packs the dashes closer towards the horizon, and the 0.02 keeps it
                // finite at depth 0.
                float dash = std::sin(std::log(depth + 0.02f) * 18.0f);
                // Taking the max with -dash keeps the mark only where the sine is positive.
                float mark = std::max(std::fabs(p.x - x) - 0.012f * (0.3f + depth * 2), -dash);
                Over(c, std::max(mark, p.y - horizon), soft, C3{0.95f, 0.9f, 0.75f}, 0.8f);
            }
            for (float side : {-1.0f, 1.0f})
                Over(c, std::max(std::fabs(p.x - side * half * 0.97f) - 0.01f * (0.3f + depth * 2), p.y - horizon), soft,
                     C3{1.0f, 0.95f, 0.85f});
            // Darkens the blurred version, blue a little less than the rest. Alpha stays 1, so the
            // colours remain valid as premultiplied.
            if (blur) {
                c.r *= 0.7f;
                c.g *= 0.7f;
                c.b *= 0.75f;
            }
            return c;
        };
    }
    return {};
}


// Paints at size x size, over [-1, 1] each way with y up.
Picture Render(const Painter& paint, int size) {
    Picture out;
    out.width = out.height = size;
    // The sizes are widened before multiplying, so a large picture does not overflow int.
    out.rgba.assign(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
    float px = 2.0f / static_cast<float>(size);  // one pixel in sprite units
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples pixel centres, with row 0 at the top: at size 4 the first point is {-0.75,
            // 0.75}.
            V2 p{-1.0f + (static_cast<float>(x) + 0.5f) * px, 1.0f - (static_cast<float>(y) + 0.5f) * px};
            C4 c = paint(p, px * 1.2f);
            // The bytes stay premultiplied, as the painters return them; nothing divides by alpha
            // here.
            uint8_t* o = out.At(x, y);
            o[0] = Byte(c.r);
            o[1] = Byte(c.g);
            o[2] = Byte(c.b);
            o[3] = Byte(c.a);
        }
    return out;
}

}  // namespace

// Chooses each painter once and stores it in the registered function, which renders at the size it
// is called with. A name added to this list needs a branch in PainterFor as well.
void RegisterSprites() {
    for (const char* name :
         {"circle", "ring", "arrow_left", "arrow_right", "arrow_up", "arrow_down", "boost", "camera",
          "pause",  "play", "coin",       "gauge",       "panel",    "shadow",     "star",  "check",
          "cross",  "lock", "magnet",     "shield",      "gear",     "heart",  "sound_on", "sound_off",
          "sun",    "moon", "avatar",     "menu_bg",     "menu_bg_blur", "bike", "nightride",
          "count3", "count2", "count1", "countgo", "cracks"})
        Pictures::RegisterSprite(name, [paint = PainterFor(name)](int size) { return Render(paint, size); });
}

}  // namespace lw::content::paint
