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
    Vector3 n = Vector3::Cross(mesh_.vertices[b].position - va.position, mesh_.vertices[c].position - va.position);
    if (Vector3::Dot(n, va.normal) < 0) std::swap(b, c);
    mesh_.indices.push_back(a);
    mesh_.indices.push_back(b);
    mesh_.indices.push_back(c);
}

MeshBuilder& MeshBuilder::Box(const Vector3& center, const Vector3& size) {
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
    plain_ = false;
    CylinderY({}, radius, width, segments);
    plain_ = plain;
    rotation_ = saved;
    offset_ = savedOffset;
    return *this;
}

MeshBuilder& MeshBuilder::CylinderZ(const Vector3& center, float radius, float length, int segments) {
    Quaternion saved = rotation_;
    Vector3 savedOffset = offset_;
    offset_ = offset_ + saved * Vector3::Scale(center, scale_);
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

std::shared_ptr<Mesh> MeshBuilder::Build(float emission) const& { return Finish(std::make_shared<Mesh>(mesh_), emission); }

std::shared_ptr<Mesh> MeshBuilder::Build(float emission) && { return Finish(std::make_shared<Mesh>(std::move(mesh_)), emission); }

std::shared_ptr<Mesh> MeshBuilder::Finish(std::shared_ptr<Mesh> mesh, float emission) {
    mesh->emission = emission;
    float inf = std::numeric_limits<float>::infinity();
    Vector3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
    for (const Vertex& v : mesh->vertices) {
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
    }
    if (mesh->vertices.empty()) lo = hi = {};
    mesh->boundsMin = lo;
    mesh->boundsMax = hi;
    return mesh;
}

}  // namespace lw
