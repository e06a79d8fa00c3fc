#include "platform/scene/Mesh.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <limits>

namespace lw {

MeshBuilder& MeshBuilder::At(const Vector3& position, const Vector3& eulerDegrees, const Vector3& scale) {
    offset_ = position;
    rotation_ = Quaternion::Euler(eulerDegrees);
    scale_ = scale;
    // An exact comparison: only a placement with no turn and unit scale may take AddVertex's short
    // path, which ignores rotation_ and scale_.
    plain_ = eulerDegrees == Vector3{} && scale == Vector3::One();
    return *this;
}

MeshBuilder& MeshBuilder::Detail(float segmentFraction, float smallestPartM) {
    segmentFraction_ = std::clamp(segmentFraction, 0.0f, 1.0f);
    smallestPartM_ = std::max(0.0f, smallestPartM);
    return *this;
}

int MeshBuilder::Segments(int asked) const {
    if (segmentFraction_ >= 1.0f) return asked;
    const float wanted = static_cast<float>(asked) * segmentFraction_;
    // A multiple of four keeps a vertex at the top, bottom and sides: a tank or a wheel keeps its
    // full height and width.
    if (asked % 4 == 0) return std::min(asked, std::max(8, 4 * static_cast<int>(std::lround(wanted / 4.0f))));
    return std::max(std::min(asked, 6), static_cast<int>(std::lround(wanted)));
}

bool MeshBuilder::TooSmall(const Vector3& size) const {
    if (smallestPartM_ <= 0.0f) return false;
    // The middle of its three sizes: a thin rod is as hard to see as a small bolt.
    Vector3 s = Vector3::Scale(size, scale_);
    float a = std::fabs(s.x), b = std::fabs(s.y), c = std::fabs(s.z);
    float middle = std::max(std::min(a, b), std::min(std::max(a, b), c));
    return middle < smallestPartM_;
}

uint32_t MeshBuilder::AddVertex(const Vector3& p, const Vector3& n, float u, float v) {
    Vertex vx;
    if (plain_) {
        // Neither turned nor scaled, as most of a road is: the primitives' normals are unit
        // vectors already.
        vx.position = offset_ + p;
        vx.normal = n;
    } else {
        vx.position = offset_ + rotation_ * Vector3::Scale(p, scale_);
        // Normals divide by the scale where positions multiply, which keeps them square to a
        // stretched surface. With scale (2, 1, 1) the normal (0.707, 0.707, 0) becomes (0.354,
        // 0.707, 0), then (0.447, 0.894, 0) at unit length. A zero scale counts as 1 here to avoid
        // dividing by zero.
        Vector3 ns{n.x / (scale_.x != 0 ? scale_.x : 1), n.y / (scale_.y != 0 ? scale_.y : 1),
                   n.z / (scale_.z != 0 ? scale_.z : 1)};
        vx.normal = (rotation_ * ns).Normalized();
    }
    vx.color = color_;
    vx.u = u;
    vx.v = v;
    mesh_.vertices.push_back(vx);
    return static_cast<uint32_t>(mesh_.vertices.size() - 1);
}

void MeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    // Wind every triangle the same way: Cross(b - a, c - a) along the outward vertex normal.
    const Vertex& va = mesh_.vertices[a];
    // Measured on the placed positions, so a mirroring scale is put right too, and callers need
    // not order their corners. Only the first corner's normal is consulted. A triangle without
    // area gives 0 and is kept as it came.
    Vector3 n = Vector3::Cross(mesh_.vertices[b].position - va.position, mesh_.vertices[c].position - va.position);
    if (Vector3::Dot(n, va.normal) < 0) std::swap(b, c);
    mesh_.indices.push_back(a);
    mesh_.indices.push_back(b);
    mesh_.indices.push_back(c);
}

MeshBuilder& MeshBuilder::Box(const Vector3& center, const Vector3& size) {
    // A front as high as the back makes the wedge's top level.
    return Wedge(center, size, size.y);
}

MeshBuilder& MeshBuilder::Wedge(const Vector3& center, const Vector3& size, float frontHeight) {
    if (TooSmall(size)) return *this;
    float hx = size.x * 0.5f, hy = size.y * 0.5f, hz = size.z * 0.5f;
    float yb = center.y - hy;
    float ytBack = center.y + hy, ytFront = yb + frontHeight;
    Vector3 p[8] = {
        {center.x - hx, yb, center.z - hz},      {center.x + hx, yb, center.z - hz},
        {center.x + hx, yb, center.z + hz},      {center.x - hx, yb, center.z + hz},
        {center.x - hx, ytBack, center.z - hz},  {center.x + hx, ytBack, center.z - hz},
        {center.x + hx, ytFront, center.z + hz}, {center.x - hx, ytFront, center.z + hz},
    };
    // Each face gets its own vertices so that its normal is flat.
    const int faces[6][4] = {
        {0, 1, 2, 3},  // bottom (seen from below)
        {4, 7, 6, 5},  // top
        {0, 4, 5, 1},  // back (-z)
        {3, 2, 6, 7},  // front (+z)
        {0, 3, 7, 4},  // left (-x)
        {1, 5, 6, 2},  // right (+x)
    };
    for (const auto& f : faces) {
        Vector3 a = p[f[0]], b = p[f[1]], c = p[f[2]], d = p[f[3]];
        Vector3 n = Vector3::Cross(c - a, b - a).Normalized();
        if (n.SqrMagnitude() < 0.5f) n = Vector3::Cross(d - a, c - a).Normalized();
        // Point the face's normal away from the solid's middle.
        if (Vector3::Dot(n, (a + c) * 0.5f - center) < 0) n = -n;
        uint32_t i0 = AddVertex(a, n, 0, 0), i1 = AddVertex(b, n, 1, 0), i2 = AddVertex(c, n, 1, 1),
                 i3 = AddVertex(d, n, 0, 1);
        AddTriangle(i0, i2, i1);
        AddTriangle(i0, i3, i2);
    }
    return *this;
}

MeshBuilder& MeshBuilder::CylinderX(const Vector3& center, float radius, float width, int segments) {
    Quaternion saved = rotation_;
    Vector3 savedOffset = offset_;
    // Build along y, then turn the axis onto x.
    offset_ = offset_ + saved * Vector3::Scale(center, scale_);
    rotation_ = saved * Quaternion::Euler(0, 0, -90);
    bool plain = plain_;
    // rotation_ was set here without At, so plain_ must be cleared by hand, or AddVertex would
    // skip the turn. The centre is already in offset_, hence the empty centre passed on.
    plain_ = false;
    CylinderY({}, radius, width, segments);
    // Put the caller's placement back, so that the next primitive does not inherit the turn.
    plain_ = plain;
    rotation_ = saved;
    offset_ = savedOffset;
    return *this;
}

MeshBuilder& MeshBuilder::CylinderZ(const Vector3& center, float radius, float length, int segments) {
    Quaternion saved = rotation_;
    Vector3 savedOffset = offset_;
    offset_ = offset_ + saved * Vector3::Scale(center, scale_);
    // The same scheme as CylinderX, with a quarter turn about x that lays the y axis along z.
    rotation_ = saved * Quaternion::Euler(90, 0, 0);
    bool plain = plain_;
    plain_ = false;
    CylinderY({}, radius, length, segments);
    plain_ = plain;
    rotation_ = saved;
    offset_ = savedOffset;
    return *this;
}

MeshBuilder& MeshBuilder::CylinderY(const Vector3& center, float radius, float height, int segments) {
    // The size test takes the scale of the placement, which CylinderX and CylinderZ keep.
    if (TooSmall({2 * radius, height, 2 * radius})) return *this;
    segments = std::max(3, Segments(segments));
    float h = height * 0.5f;
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap ? h : -h;
        Vector3 n{0, cap ? 1.0f : -1.0f, 0};
        uint32_t mid = AddVertex(center + Vector3{0, y, 0}, n, 0.5f, 0.5f);
        for (int i = 0; i <= segments; ++i) {
            float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
            uint32_t v = AddVertex(center + Vector3{std::cos(a) * radius, y, std::sin(a) * radius}, n);
            if (i > 0) {
                if (cap) AddTriangle(mid, v, v - 1);
                else AddTriangle(mid, v - 1, v);
            }
        }
    }
    for (int i = 0; i < segments; ++i) {
        float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        Vector3 n0{std::cos(a0), 0, std::sin(a0)}, n1{std::cos(a1), 0, std::sin(a1)};
        uint32_t b0 = AddVertex(center + Vector3{n0.x * radius, -h, n0.z * radius}, n0);
        uint32_t b1 = AddVertex(center + Vector3{n1.x * radius, -h, n1.z * radius}, n1);
        uint32_t t0 = AddVertex(center + Vector3{n0.x * radius, h, n0.z * radius}, n0);
        uint32_t t1 = AddVertex(center + Vector3{n1.x * radius, h, n1.z * radius}, n1);
        AddTriangle(b0, t0, t1);
        AddTriangle(b0, t1, b1);
    }
    return *this;
}

MeshBuilder& MeshBuilder::Sphere(const Vector3& center, float radius, int segments) {
    if (TooSmall({2 * radius, 2 * radius, 2 * radius})) return *this;
    segments = std::max(4, Segments(segments));
    int rings = segments / 2;
    uint32_t base = static_cast<uint32_t>(mesh_.vertices.size());
    for (int r = 0; r <= rings; ++r) {
        float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            float theta = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            Vector3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            AddVertex(center + n * radius, n);
        }
    }
    auto row = static_cast<uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            uint32_t a = base + static_cast<uint32_t>(r) * row + static_cast<uint32_t>(s);
            uint32_t b = a + row;
            AddTriangle(a, a + 1, b);
            AddTriangle(a + 1, b + 1, b);
        }
    return *this;
}

MeshBuilder& MeshBuilder::Quad(const Vector3& center, float sizeX, float sizeZ, float uvRepeat) {
    float hx = sizeX * 0.5f, hz = sizeZ * 0.5f;
    // A road 8 m by 100 m with uvRepeat 4 gets u up to 2 and v up to 25. Zero or less stretches
    // the texture once over the whole quad.
    float u = uvRepeat > 0 ? sizeX / uvRepeat : 1.0f, v = uvRepeat > 0 ? sizeZ / uvRepeat : 1.0f;
    Vector3 n = Vector3::Up();
    uint32_t a = AddVertex(center + Vector3{-hx, 0, -hz}, n, 0, 0);
    uint32_t b = AddVertex(center + Vector3{hx, 0, -hz}, n, u, 0);
    uint32_t c = AddVertex(center + Vector3{hx, 0, hz}, n, u, v);
    uint32_t d = AddVertex(center + Vector3{-hx, 0, hz}, n, 0, v);
    AddTriangle(a, d, c);
    AddTriangle(a, c, b);
    return *this;
}

namespace {

// cos and sin of `step` / `steps` of a whole turn, exact at the quarter turns: the poles of a
// round solid meet in one point, and its sides reach exactly as far as asked.
std::pair<float, float> TurnCosSin(int step, int steps) {
    step %= steps;
    if ((4 * step) % steps == 0) {
        switch (4 * step / steps) {
            case 0: return {1.0f, 0.0f};
            case 1: return {0.0f, 1.0f};
            case 2: return {-1.0f, 0.0f};
            default: return {0.0f, -1.0f};
        }
    }
    const float a = 2.0f * kPi * static_cast<float>(step) / static_cast<float>(steps);
    return {std::cos(a), std::sin(a)};
}

float SignedPow(float v, float p) { return std::copysign(std::pow(std::fabs(v), p), v); }

}  // namespace

int MeshBuilder::RoundSegments(int asked) const {
    // Small parts may ask for as few as four: a bead, a stalk, a bolt's head.
    const int four = std::max(4, (std::max(asked, 0) + 3) / 4 * 4);
    if (segmentFraction_ >= 1.0f) return four;
    return std::max(4, 4 * static_cast<int>(std::lround(static_cast<float>(four) * segmentFraction_ / 4.0f)));
}

void MeshBuilder::AddFace(uint32_t a, uint32_t b, uint32_t c) {
    const Vector3& pa = mesh_.vertices[a].position;
    const Vector3 n = Vector3::Cross(mesh_.vertices[b].position - pa, mesh_.vertices[c].position - pa);
    if (n.SqrMagnitude() <= 1e-20f) return;
    AddTriangle(a, b, c);
}

void MeshBuilder::Revolve(const Vector3& origin, const Vector3& axis, const Vector3& u, const Vector3& w,
                          const std::vector<Ring>& rings, int segments, bool loop) {
    const auto base = static_cast<uint32_t>(mesh_.vertices.size());
    for (const Ring& r : rings)
        for (int c = 0; c < segments; ++c) {
            const auto [cs, sn] = TurnCosSin(c, segments);
            const Vector3 out = u * cs + w * sn;
            AddVertex(origin + axis * r.along + out * r.out, (axis * r.normalAlong + out * r.normalOut).Normalized());
        }
    const auto count = static_cast<uint32_t>(rings.size()), cols = static_cast<uint32_t>(segments);
    for (uint32_t i = 0; i + (loop ? 0 : 1) < count; ++i) {
        const uint32_t i2 = (i + 1) % count;
        for (uint32_t c = 0; c < cols; ++c) {
            const uint32_t c2 = (c + 1) % cols;
            const uint32_t a = base + i * cols + c, b = base + i * cols + c2, d = base + i2 * cols + c, e = base + i2 * cols + c2;
            AddFace(a, b, e);
            AddFace(a, e, d);
        }
    }
}

MeshBuilder& MeshBuilder::RoundedBox(const Vector3& center, const Vector3& size, const Vector3& radii, int segments) {
    if (TooSmall(size)) return *this;
    const int s = RoundSegments(segments), quarter = s / 4, half = s / 2;
    const Vector3 h{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
    // A radius of nothing would leave the corner's normals undefined: the least is a tenth of a
    // millimetre, or the whole half-size of a flatter box.
    auto radius = [](float asked, float halfSize) { return std::min(halfSize, std::max(asked, 1e-4f)); };
    const Vector3 r{radius(radii.x, h.x), radius(radii.y, h.y), radius(radii.z, h.z)};
    const Vector3 inner = h - r;
    // A sphere cut into eighths, each pushed out to its corner of the inner box: the rows and
    // columns at the cuts are given twice, and the strips between them are the flat faces.
    const auto base = static_cast<uint32_t>(mesh_.vertices.size());
    const int cols = 4 * (quarter + 1), rows = 2 * (quarter + 1);
    for (int row = 0; row < rows; ++row) {
        const bool top = row <= quarter;
        const int k = top ? row : row - 1;  // latitude step from the top pole, 0..half
        const auto [cp, sp] = TurnCosSin(k, 2 * half);
        for (int q = 0; q < 4; ++q) {
            const float sx = q == 0 || q == 3 ? 1.0f : -1.0f, sz = q < 2 ? 1.0f : -1.0f;
            for (int j = 0; j <= quarter; ++j) {
                const auto [ct, st] = TurnCosSin(q * quarter + j, s);
                const Vector3 n{sp * ct, cp, sp * st};
                const Vector3 corner{sx * inner.x, (top ? 1.0f : -1.0f) * inner.y, sz * inner.z};
                AddVertex(center + corner + Vector3::Scale(n, r), Vector3{n.x * r.y * r.z, n.y * r.x * r.z, n.z * r.x * r.y}.Normalized());
            }
        }
    }
    auto at = [&](int row, int col) { return base + static_cast<uint32_t>(row * cols + col); };
    for (int row = 0; row + 1 < rows; ++row)
        for (int c = 0; c < cols; ++c) {
            const int c2 = (c + 1) % cols;
            AddFace(at(row, c), at(row, c2), at(row + 1, c2));
            AddFace(at(row, c), at(row + 1, c2), at(row + 1, c));
        }
    // The flat top and bottom between the four corners' poles.
    for (int row : {0, rows - 1}) {
        const int step = quarter + 1;
        AddFace(at(row, 0), at(row, step), at(row, 2 * step));
        AddFace(at(row, 0), at(row, 2 * step), at(row, 3 * step));
    }
    return *this;
}

MeshBuilder& MeshBuilder::Ellipsoid(const Vector3& center, const Vector3& radii, int segments) {
    return RoundedBox(center, radii * 2.0f, radii, segments);
}

MeshBuilder& MeshBuilder::Limb(const Vector3& from, const Vector3& to, float fromRadius, float toRadius, int segments) {
    const float r1 = std::max(fromRadius, 0.0f), r2 = std::max(toRadius, 0.0f), thick = 2.0f * std::max(r1, r2);
    const Vector3 span = to - from;
    const float length = span.Magnitude();
    if (TooSmall({thick, length + r1 + r2, thick})) return *this;
    const Vector3 axis = length > 1e-6f ? span / length : Vector3::Up();
    const Vector3 ref = std::fabs(axis.x) < 0.9f ? Vector3::Right() : Vector3::Up();
    const Vector3 u = Vector3::Cross(ref, axis).Normalized(), w = Vector3::Cross(axis, u);
    // The side is the cone that touches both end domes; it leans toward the thinner end.
    const float sinLean = Clamp((r1 - r2) / std::max(length, 1e-6f), -0.95f, 0.95f);
    const float sideAngle = std::atan2(std::sqrt(1.0f - sinLean * sinLean), sinLean);  // from the axis
    const int s = RoundSegments(segments), k = std::max(1, s / 4);
    std::vector<Ring> rings;
    rings.reserve(static_cast<size_t>(2 * k + 2));
    for (int i = 0; i <= k; ++i) {  // the dome at `to`, from its pole down to the side
        const float g = sideAngle * static_cast<float>(i) / static_cast<float>(k);
        const float c = i == 0 ? 1.0f : std::cos(g), sn = i == 0 ? 0.0f : std::sin(g);
        rings.push_back({length + r2 * c, r2 * sn, c, sn});
    }
    for (int i = 0; i <= k; ++i) {  // the dome at `from`, from the side down to its pole
        const float g = sideAngle + (kPi - sideAngle) * static_cast<float>(i) / static_cast<float>(k);
        const float c = i == k ? -1.0f : std::cos(g), sn = i == k ? 0.0f : std::sin(g);
        rings.push_back({r1 * c, r1 * sn, c, sn});
    }
    Revolve(from, axis, u, w, rings, s, false);
    return *this;
}

namespace {

// A closed section about an axis: a superellipse `halfAlong` by `halfOut` (m) round a point
// `middle` (m) from the axis; an exponent of 2 is an ellipse, more is squarer.
void SuperellipseRings(float middle, float halfAlong, float halfOut, float exponent, int points,
                       std::vector<float>& along, std::vector<float>& out, std::vector<float>& na, std::vector<float>& no) {
    const float p = 2.0f / exponent, q = 2.0f * (exponent - 1.0f) / exponent;
    for (int j = 0; j < points; ++j) {
        const auto [c, sn] = TurnCosSin(j, points);
        along.push_back(halfAlong * SignedPow(c, p));
        out.push_back(middle + halfOut * SignedPow(sn, p));
        // The gradient of |x/a|^e + |y/b|^e, times a * b so that neither half-size divides.
        const float ga = halfOut * SignedPow(c, q), go = halfAlong * SignedPow(sn, q);
        const float len = std::sqrt(ga * ga + go * go);
        na.push_back(len > 0 ? ga / len : 0.0f);
        no.push_back(len > 0 ? go / len : 1.0f);
    }
}

}  // namespace

MeshBuilder& MeshBuilder::Tyre(const Vector3& center, float radius, float rimRadius, float width, int segments) {
    const float outer = std::fabs(radius), inner = Clamp(rimRadius, 0.0f, outer);
    if (TooSmall({std::fabs(width), 2 * outer, 2 * outer})) return *this;
    const int s = RoundSegments(segments), points = std::max(4, s / 8 * 4);
    std::vector<float> along, out, na, no;
    SuperellipseRings((outer + inner) * 0.5f, std::fabs(width) * 0.5f, (outer - inner) * 0.5f, 3.0f, points, along, out, na, no);
    std::vector<Ring> rings;
    for (size_t j = 0; j < along.size(); ++j) rings.push_back({along[j], out[j], na[j], no[j]});
    Revolve(center, Vector3::Right(), Vector3::Up(), Vector3::Forward(), rings, s, true);
    return *this;
}

MeshBuilder& MeshBuilder::Torus(const Vector3& center, float radius, float tubeRadius, int segments) {
    const float tube = std::fabs(tubeRadius), ring = std::max(std::fabs(radius), tube);
    if (TooSmall({2 * tube, 2 * (ring + tube), 2 * (ring + tube)})) return *this;
    const int s = RoundSegments(segments), points = std::max(4, s / 8 * 4);
    std::vector<float> along, out, na, no;
    SuperellipseRings(ring, tube, tube, 2.0f, points, along, out, na, no);
    std::vector<Ring> rings;
    for (size_t j = 0; j < along.size(); ++j) rings.push_back({along[j], out[j], na[j], no[j]});
    Revolve(center, Vector3::Right(), Vector3::Up(), Vector3::Forward(), rings, s, true);
    return *this;
}

MeshBuilder& MeshBuilder::Lathe(const Vector3& center, const std::vector<Vector2>& profile, int segments) {
    if (profile.size() < 2) return *this;
    float widest = 0, lo = profile[0].y, hi = lo;
    for (const Vector2& p : profile) widest = std::max(widest, std::fabs(p.x)), lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    if (TooSmall({2 * widest, hi - lo, 2 * widest})) return *this;
    const int s = RoundSegments(segments);
    // Each stretch of the profile faces out square to itself; a point between two stretches
    // takes the mean of their facings, unless one of them has no length (a point given twice).
    auto facing = [&](size_t a, size_t b) {
        const Vector2 t = profile[b] - profile[a];
        const float len = std::sqrt(t.x * t.x + t.y * t.y);
        return len > 1e-7f ? Vector2{t.y / len, -t.x / len} : Vector2{0, 0};  // (out, along)
    };
    std::vector<Ring> rings;
    // An open end is closed by a flat disc: its centre, then its rim facing along the axis.
    const Vector2 first = profile.front(), last = profile.back();
    if (std::fabs(first.x) > 0) {
        rings.push_back({first.y, 0.0f, -1.0f, 0.0f});
        rings.push_back({first.y, std::fabs(first.x), -1.0f, 0.0f});
    }
    for (size_t i = 0; i < profile.size(); ++i) {
        Vector2 n{0, 0};
        if (i > 0) n = n + facing(i - 1, i);
        if (i + 1 < profile.size()) n = n + facing(i, i + 1);
        const float len = std::sqrt(n.x * n.x + n.y * n.y);
        if (len > 1e-7f) n = n * (1.0f / len);
        else n = {1, 0};
        rings.push_back({profile[i].y, std::fabs(profile[i].x), n.y, n.x});
    }
    if (std::fabs(last.x) > 0) {
        rings.push_back({last.y, std::fabs(last.x), 1.0f, 0.0f});
        rings.push_back({last.y, 0.0f, 1.0f, 0.0f});
    }
    Revolve(center, Vector3::Up(), Vector3::Right(), Vector3::Forward(), rings, s, false);
    return *this;
}

void MeshBuilder::Hexahedron(const Vector3 (&p)[8]) {
    Vector3 middle{};
    for (const Vector3& c : p) middle = middle + c * 0.125f;
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& f : faces) {
        const Vector3 a = p[f[0]], b = p[f[1]], c = p[f[2]], d = p[f[3]];
        Vector3 n = Vector3::Cross(c - a, d - b).Normalized();
        if (Vector3::Dot(n, (a + b + c + d) * 0.25f - middle) < 0) n = -n;
        const uint32_t i0 = AddVertex(a, n), i1 = AddVertex(b, n), i2 = AddVertex(c, n), i3 = AddVertex(d, n);
        AddFace(i0, i1, i2);
        AddFace(i0, i2, i3);
    }
}

MeshBuilder& MeshBuilder::WireSpokes(const Vector3& center, float hubRadius, float rimRadius, float hubWidth, int count,
                                     float thickness) {
    const float t = std::fabs(thickness) * 0.5f;
    if (count <= 0 || TooSmall({2 * t, std::fabs(rimRadius - hubRadius), 2 * t})) return *this;
    const int n = RoundSegments(count);
    // Each spoke leaves the hub a little round from where it meets the rim, pairs leaning in
    // turn either way, so that they cross as laced spokes do.
    const float lace = 2.0f * kPi * 1.5f / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        const auto [c, sn] = TurnCosSin(i, n);
        const float hubAngle = std::atan2(sn, c) + ((i / 2) % 2 ? lace : -lace);
        const float flange = (i % 2 ? -0.5f : 0.5f) * hubWidth;
        const Vector3 a = center + Vector3{flange, hubRadius * std::cos(hubAngle), hubRadius * std::sin(hubAngle)};
        const Vector3 b = center + Vector3{0, rimRadius * c, rimRadius * sn};
        const Vector3 dir = (b - a).Normalized();
        const Vector3 e1 = Vector3::Cross(dir, Vector3::Right()).Normalized() * t;
        const Vector3 e2 = Vector3::Cross(dir, e1).Normalized() * t;
        const Vector3 corners[8] = {a + e1 + e2, a - e1 + e2, a - e1 - e2, a + e1 - e2,
                                    b + e1 + e2, b - e1 + e2, b - e1 - e2, b + e1 - e2};
        Hexahedron(corners);
    }
    return *this;
}

MeshBuilder& MeshBuilder::CastSpokes(const Vector3& center, float hubRadius, float rimRadius, int count, float width,
                                     float depth) {
    const float hw = std::fabs(width) * 0.5f, hd = std::fabs(depth) * 0.5f;
    if (count <= 0 || TooSmall({2 * hd, std::fabs(rimRadius - hubRadius), 2 * hw})) return *this;
    for (int i = 0; i < count; ++i) {
        const auto [c, sn] = TurnCosSin(i, count);
        const Vector3 out{0, c, sn}, across{0, -sn, c}, axle{hd, 0, 0};
        const Vector3 a = center + out * hubRadius, b = center + out * rimRadius;
        const Vector3 wa = across * hw, wb = across * (hw * 2.0f / 3.0f);
        const Vector3 corners[8] = {a + wa + axle, a - wa + axle, a - wa - axle, a + wa - axle,
                                    b + wb + axle, b - wb + axle, b - wb - axle, b + wb - axle};
        Hexahedron(corners);
    }
    return *this;
}

// Copies the mesh, so the builder can go on adding without touching what it has handed out. A
// chain such as Box(...).Build() lands here even on a temporary builder, because the primitives
// return an lvalue reference.
std::shared_ptr<Mesh> MeshBuilder::Build(float emission) const& { return Finish(std::make_shared<Mesh>(mesh_), emission); }

std::shared_ptr<Mesh> MeshBuilder::Build(float emission) && { return Finish(std::make_shared<Mesh>(std::move(mesh_)), emission); }

std::shared_ptr<Mesh> MeshBuilder::Finish(std::shared_ptr<Mesh> mesh, float emission) {
    mesh->emission = emission;
    float inf = std::numeric_limits<float>::infinity();
    // Starting from inverted infinities lets the first vertex set both corners.
    Vector3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
    for (const Vertex& v : mesh->vertices) {
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
    }
    // Without vertices the infinities would remain, so an empty mesh gets zero bounds.
    if (mesh->vertices.empty()) lo = hi = {};
    mesh->boundsMin = lo;
    mesh->boundsMax = hi;
    return mesh;
}

}  // namespace lw
