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

    // Rounded solids. They shade smooth (neighbouring faces share their normals), close on
    // themselves, and take `segments` (rounded up to a multiple of four, at least four, so that
    // they keep a vertex at their top, bottom and sides and fill the bounds they are asked for)
    // in that fraction at a coarser detail, and leave out parts smaller than its smallest.
    //
    // A box of full extents `size` whose edges and corners are rounded by `radii` (m along each
    // axis, each at most half the size): small radii make a moulded panel (a seat, a bumper),
    // half the size an ellipsoid.
    MeshBuilder& RoundedBox(const Vector3& center, const Vector3& size, const Vector3& radii, int segments = 16);
    // An ellipsoid of half-axes `radii` (m): tanks, helmets, a rider's torso.
    MeshBuilder& Ellipsoid(const Vector3& center, const Vector3& radii, int segments = 16);
    // A tapered limb from `from` to `to` (m), `fromRadius` thick at one end and `toRadius` at the
    // other, each end closed by a dome: arms, legs, fork legs, exhaust pipes.
    MeshBuilder& Limb(const Vector3& from, const Vector3& to, float fromRadius, float toRadius, int segments = 12);
    // A tyre about the x axis: its tread at `radius`, its sidewalls down to `rimRadius`, `width`
    // across, its section a rounded square that bulges at the shoulders.
    MeshBuilder& Tyre(const Vector3& center, float radius, float rimRadius, float width, int segments = 24);
    // A ring about the x axis: `radius` to the middle of a round tube of `tubeRadius` (a lamp's
    // bezel, a rim's lip).
    MeshBuilder& Torus(const Vector3& center, float radius, float tubeRadius, int segments = 16);
    // A solid turned about the y axis from a profile of (radius, height) points (m), bottom to top;
    // an end whose radius is above zero is closed flat. A point given twice makes a sharp edge
    // there; elsewhere the surface is smooth. Mufflers, lamp shells, hubs, rims.
    MeshBuilder& Lathe(const Vector3& center, const std::vector<Vector2>& profile, int segments = 16);
    // Wire spokes about the x axis, laced in turn from either flange of a hub `hubWidth` (m)
    // across at `hubRadius` to the middle of the rim at `rimRadius`, each `thickness` (m) square.
    // A coarser detail keeps fewer of them (a multiple of four, at least four).
    MeshBuilder& WireSpokes(const Vector3& center, float hubRadius, float rimRadius, float hubWidth, int count,
                            float thickness);
    // The arms of a cast wheel about the x axis, from the hub at `hubRadius` to the rim at
    // `rimRadius`: each `width` (m) wide at the hub, narrowing to two thirds of it at the rim, and
    // `depth` (m) thick along the axle.
    MeshBuilder& CastSpokes(const Vector3& center, float hubRadius, float rimRadius, int count, float width, float depth);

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
    int RoundSegments(int asked) const;  // a multiple of four, at least four, through the detail
    // One profile point of a solid of revolution: its distance along the axis and from it (m),
    // and its normal in the same two directions.
    struct Ring { float along, out, normalAlong, normalOut; };
    void Revolve(const Vector3& origin, const Vector3& axis, const Vector3& u, const Vector3& w,
                 const std::vector<Ring>& rings, int segments, bool loop);
    // A triangle only when it has an area: the poles of round solids meet in a point.
    void AddFace(uint32_t a, uint32_t b, uint32_t c);
    // A solid of eight corners (bottom four then top four, each counter-clockwise seen from
    // above its own face), flat-shaded: spokes and cast arms.
    void Hexahedron(const Vector3 (&p)[8]);
    bool TooSmall(const Vector3& size) const;  // m, before the placement's scale
};

}  // namespace lw
