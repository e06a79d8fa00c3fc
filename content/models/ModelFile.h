#pragma once
// The game's models as data files (assets/models/*.json, described in docs/models.md): a list of
// primitives, each placed, coloured from a fixed colour or a slot the game fills at run time
// (a bike's paint and trim), put into one of the model's meshes, and colliding or not; the
// model's attach points (wheels, lamps, the rider's shoulder and eye, the probe's origin); and
// how its coarser copies for far away are made. One reader checks a file when it is loaded: a
// broken one stops the game with a message that names the file, the model and the field.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TableFile.h"  // TableError
#include "platform/scene/Mesh.h"

namespace lw::content {

struct ColliderBox { Vector3 center, size; };  // m, axis-aligned in the model's local space

// Where a part takes its colour from.
struct ModelColor {
    enum class Slot { Fixed, Paint, Trim };
    Slot slot = Slot::Fixed;
    Color rgb;          // Fixed: the colour itself
    float shade = 1;    // a slot's colour times this, each channel at most 1
    bool shaded = false;
};

struct ModelPart {
    // What a part is; a bare collider is a box only the physics sees.
    enum class Shape {
        Box, Wedge, CylinderX, CylinderY, CylinderZ, Sphere, Collider,
        RoundedBox, Ellipsoid, Limb, Tyre, Torus, Lathe, WireSpokes, CastSpokes,
    };
    Shape shape = Shape::Box;
    int mesh = -1;              // index into ModelFile::meshes; -1 for a bare collider
    ModelColor color;
    Vector3 position, euler;    // placement: m, and Euler degrees
    Vector3 scale = Vector3::One();
    Vector3 center, size;       // m: box, wedge and collider
    float front = 0;            // m: a wedge's height at its front (+z) end
    bool backwards = false;     // a wedge turned round: its slope falls toward -z
    float radius = 0, length = 0;  // m: cylinders (length along their axis) and spheres
    int segments = 12;
    // The rounded shapes (each field m unless it says otherwise):
    Vector3 radii;              // roundedBox: its edges' rounding along each axis; ellipsoid: its half-axes
    Vector3 to;                 // limb: its far end (`center` is its near end)
    float toRadius = 0;         // limb: its thickness at the far end (`radius` at the near one)
    float inner = 0;            // tyre: the rim's radius; torus: the tube's; spokes: the hub's
    float width = 0;            // tyre: across; wire spokes: the hub's width; cast spokes: each arm's
    float thickness = 0;        // wire spokes: square section; cast spokes: along the axle
    int count = 0;              // spokes
    std::vector<Vector2> profile;  // lathe: (radius, height) points from the bottom up
    // A box collides as itself, a wedge as a stack of boxes up its slope, a cylinder along z (a
    // tank, placed and scaled into an oval) as slabs across its round section.
    bool collides = false;
    int steps = 1;              // the least boxes of a colliding wedge's stack
    int slabs = 12;             // a colliding cylinder's slabs, bottom to top
    float beyond = 0;           // m a colliding cylinder's slabs reach past each of its ends
};

// How a mesh's coarser copies for far away are made.
enum class ModelLods {
    None,      // none: seen near only
    Coarse,    // its parts again at each level: fewer segments, the smallest parts left out
    Segments,  // its parts again at each level in fewer segments, none left out (lamps)
    Own,       // meshes of their own, named "<mesh>@1", "<mesh>@2", ...
};

struct ModelMesh {
    std::string name;
    float emission = 0;  // 0..1 of its colour that the surface gives off itself
    ModelLods lods = ModelLods::None;
};

struct ModelLevel {
    float segments = 1;    // fraction of a round part's segments
    float smallestM = 0;   // m: parts whose middle size is under this are left out
};

// An attach point or measure: a number, a point, or a list of points.
struct ModelValue {
    enum class Kind { Number, Point, Points };
    Kind kind = Kind::Number;
    float number = 0;
    std::vector<Vector3> points;
};

// One look of a model; a model whose copies differ a little between them (a bike's wheelbase)
// holds several.
struct ModelVariant {
    std::vector<ModelPart> parts;
    std::map<std::string, ModelValue> attach;
};

struct ModelFile {
    std::filesystem::path file;
    std::string name;                  // "model"
    std::vector<ModelMesh> meshes;
    std::vector<ModelLevel> lods;      // coarser levels, nearest first
    std::map<std::string, ModelValue> facts;  // model-wide values other than attach points ("size")
    std::vector<ModelVariant> variants;  // at least one

    // A fault in this model, naming the file and the model (and `where`: a field, a part).
    [[noreturn]] void Fail(const std::string& where, const std::string& problem) const;
    int MeshIndex(const std::string& mesh) const;  // -1 when absent
    // "variant 2, " for one of several variants, else "": where a variant's attach points are.
    std::string Where(const ModelVariant& v) const;
    // The variant's attach values by name; a missing one or one of another kind is a fault.
    float Number(const ModelVariant& v, const std::string& name) const;
    Vector3 Point(const ModelVariant& v, const std::string& name) const;
    const std::vector<Vector3>& Points(const ModelVariant& v, const std::string& name) const;
};

// Reads and checks a model file; throws TableError naming file, model and field.
ModelFile LoadModelFile(const std::filesystem::path& file);
// Checks the text of a model read from `file`, which only names it in the messages.
ModelFile ParseModelFile(const std::string& text, const std::filesystem::path& file);
// The models folder: AssetsDir()/models.
std::filesystem::path ModelsDir();
// The game's model `name` (a file name within ModelsDir()), read and checked once per folder and
// name, like the tuning tables; throws TableError as LoadModelFile does, and reads again next time.
const ModelFile& GameModel(const std::string& name);

// The colours the game gives a model's slots; a part that uses a slot the model is not given is
// a fault of the model.
struct ModelSlots {
    bool hasPaint = false, hasTrim = false;
    Color paint, trim;
};

// A model's meshes as built: each by name at full detail and its coarser copies, and its
// colliders in the order its parts give them.
struct BuiltModel {
    std::map<std::string, std::shared_ptr<Mesh>> meshes;
    std::map<std::string, std::vector<std::shared_ptr<Mesh>>> lods;  // per mesh that has them, nearest first
    std::vector<ColliderBox> colliders;
};

BuiltModel BuildModel(const ModelFile& model, const ModelVariant& variant, const ModelSlots& slots);

}  // namespace lw::content
