#pragma once
// Meshes built from primitives. Each vertex carries its own colour, so that one mesh can hold a
// whole bike or car in its paint, glass, rubber and chrome, drawn in one call.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace lw {

struct Vertex {
    Vector3 position;  // m, in the mesh's own space
    Vector3 normal;
    Color color;
    float u = 0, v = 0;
};

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside
    Vector3 boundsMin, boundsMax;   // m
    // Light that the surface gives off itself (head and tail lamps), 0 to 1 of its colour.
    float emission = 0;
};

// Appends primitives to a mesh under a placement of their own.
class MeshBuilder {
public:
    MeshBuilder& Color(const lw::Color& c) { color_ = c; return *this; }
    // Placement applied to the next primitives: translate, rotate (Euler degrees), scale.
    MeshBuilder& At(const Vector3& position, const Vector3& eulerDegrees = {}, const Vector3& scale = Vector3::One());
    MeshBuilder& Reset() { return At({}); }
    // How finely the next primitives are built, for a coarser copy of a model seen from far
    // away: round ones take this fraction of their segments (never fewer than 6, or their own
    // count if that is fewer; a multiple of four stays one, of at least 8), and parts whose middle size of the three is under
    // `smallestPartM` (m, as placed: small bolts and thin rods alike) are left out. 1 and 0
    // build everything as asked.
    MeshBuilder& Detail(float segmentFraction, float smallestPartM = 0);

    // An axis-aligned box of full extents `size` (m) centred on `center`.
    MeshBuilder& Box(const Vector3& center, const Vector3& size);
    // A cylinder along x (wheels and axles): radius and width in m, `segments` around.
    MeshBuilder& CylinderX(const Vector3& center, float radius, float width, int segments = 16);
    // A cylinder along y (posts, lamps) or z (exhausts).
    MeshBuilder& CylinderY(const Vector3& center, float radius, float height, int segments = 12);
    MeshBuilder& CylinderZ(const Vector3& center, float radius, float length, int segments = 12);
    // A wedge: a box whose top face slopes from full height at the back (-z) to `frontHeight`
    // at the front (+z). Ramps, windscreens and fairings.
    MeshBuilder& Wedge(const Vector3& center, const Vector3& size, float frontHeight);
    MeshBuilder& Sphere(const Vector3& center, float radius, int segments = 12);
    // A flat rectangle facing up, of size x by z, with texture coordinates repeated every
    // `uvRepeat` metres along each axis (road surfaces).
    MeshBuilder& Quad(const Vector3& center, float sizeX, float sizeZ, float uvRepeat = 0);

    std::shared_ptr<Mesh> Build(float emission = 0) const&;
    // Builds without a copy, leaving the builder empty.
    std::shared_ptr<Mesh> Build(float emission = 0) &&;
    size_t VertexCount() const { return mesh_.vertices.size(); }

private:
    static std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> mesh, float emission);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    uint32_t AddVertex(const Vector3& p, const Vector3& n, float u = 0, float v = 0);

    Mesh mesh_;
    lw::Color color_;
    Vector3 offset_;
    Quaternion rotation_;
    Vector3 scale_ = Vector3::One();
    bool plain_ = true;  // the placement neither turns nor scales
    float segmentFraction_ = 1.0f;
    float smallestPartM_ = 0.0f;  // m
    int Segments(int asked) const;
    bool TooSmall(const Vector3& size) const;  // m, before the placement's scale
};

}  // namespace lw
