/*
 * Reads model files (JSON) into ModelFile objects and builds meshes and collider boxes from them.
 * ParseModelFile checks the document through Reader in an order that later steps depend on: the
 * name, the coarser levels, the meshes, then the variants with their parts. GameModel keeps the
 * files it has read for the life of the program, and BuildModel turns one variant and its colours
 * into a BuiltModel. Reading throws TableError at the first broken field, so the building code can
 * rely on the ranges and combinations checked here.
 */
#include "models/ModelFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>

#include "BikeTable.h"  // AssetsDir()
#include "TableFields.h"

namespace lw::content {

namespace {

using nlohmann::json;

// Far more than any model holds; a file past them is refused before anything is built from it.
constexpr size_t kMostParts = 4000;       // per variant
constexpr size_t kMostVariants = 8;
constexpr size_t kMostMeshes = 32;
constexpr size_t kMostLevels = 4;
constexpr size_t kMostPoints = 16;        // in one list of attach points
constexpr size_t kMostVertices = 200000;  // per variant at full detail
constexpr double kReachM = 100;           // m: every coordinate lies within this of the origin
constexpr int kFewestSegments = 3, kMostSegments = 64;

// Reads the fields of one object of the file, naming the file, model and entry in every complaint.
class Reader : public TableFields<Reader> {
public:
    // Keeps a reference to the model, so the Reader must not outlive it. It may be made for an
    // entry that turns out not to be an object: callers do that so the "not an object" complaint
    // can say where.
    Reader(const ModelFile& model, std::string where, const json& e)
        : TableFields(e), model_(model), where_(std::move(where)) {}

    // Joins the entry and the field, so that where_ "part 3" and field "size" become: part 3,
    // field "size". An empty field blames the entry as a whole. Being noreturn, it can stand as
    // the last statement of a function that returns a value, as in SlotNamed.
    [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
        std::string at = where_;
        if (!field.empty()) at += (at.empty() ? "" : ", ") + std::string("field \"") + field + "\"";
        model_.Fail(at, problem);
    }

    bool Has(const char* field) const { return e_.contains(field); }

    // Every field must be one of `known`: a misspelt one would otherwise be left out unseen.
    void OnlyFields(std::initializer_list<const char*> known, const std::string& what) const {
        for (auto it = e_.begin(); it != e_.end(); ++it) {
            bool found = false;
            for (const char* k : known) found = found || it.key() == k;
            if (!found) Fail(it.key(), "not a field of " + what);
        }
    }

    float Number(const char* field, const json& v, double lo, double hi) const {
        return static_cast<float>(TableFields::Number(field, v, lo, hi));
    }
    float Number(const char* field, double lo, double hi) const { return Number(field, Field(field), lo, hi); }

    int Whole(const char* field, long long lo, long long hi) const {
        const json& v = Field(field);
        // A number written as 12.0 is refused along with 12.5, since the JSON parser stores it as
        // a floating-point value. The range is checked on the long long, before the cast to int
        // could cut off a large number.
        if (!v.is_number_integer()) Fail(field, "not a whole number");
        const long long n = v.get<long long>();
        if (n < lo || n > hi) Fail(field, "outside " + std::to_string(lo) + " to " + std::to_string(hi));
        return static_cast<int>(n);
    }

    Vector3 Vec(const char* field, const json& v, double lo, double hi) const {
        if (!v.is_array() || v.size() != 3) Fail(field, "not a list of three numbers");
        return {Number(field, v[0], lo, hi), Number(field, v[1], lo, hi), Number(field, v[2], lo, hi)};
    }
    Vector3 Vec(const char* field, double lo, double hi) const { return Vec(field, Field(field), lo, hi); }

    // A colour comes in three forms: "paint" or "trim" for a slot filled in at build time;
    // {"slot": "paint", "shade": 0.5} for a darker or lighter slot colour; or a list of fixed
    // channels. A list of three gets alpha 1 from the array's starting values, so [1, 0, 0] is
    // opaque red.
    ModelColor Colour(const char* field) const {
        const json& v = Field(field);
        ModelColor c;
        if (v.is_string()) {
            c.slot = SlotNamed(field, v.get<std::string>());
            return c;
        }
        if (v.is_object()) {
            Reader shade(model_, where_, v);
            shade.OnlyFields({"slot", "shade"}, "a shaded colour");
            if (!v.contains("slot") || !v["slot"].is_string()) Fail(field, "a shaded colour names its slot, paint or trim");
            c.slot = SlotNamed(field, v["slot"].get<std::string>());
            c.shade = shade.Number("shade", 0, 4);
            c.shaded = true;
            return c;
        }
        if (!v.is_array() || (v.size() != 3 && v.size() != 4))
            Fail(field, "not paint, trim, a shaded slot or a list of three or four numbers 0 to 1");
        float ch[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < v.size(); ++i) ch[i] = Number(field, v[i], 0, 1);
        c.rgb = {ch[0], ch[1], ch[2], ch[3]};
        return c;
    }

    // The first element tells a point from a list of points: [1, 2, 3] is a Point, [[1, 2, 3]] is
    // a Points list with one entry. [1, 2] passes as a list and then fails in Vec, because its
    // first entry is not a list of three numbers. The kind is kept so that Attached can refuse a
    // value of the wrong sort.
    ModelValue Value(const char* field) const {
        const json& v = Field(field);
        ModelValue out;
        if (v.is_number()) {
            out.number = Number(field, v, -kReachM, kReachM);
            return out;
        }
        if (v.is_array() && v.size() == 3 && v[0].is_number()) {
            out.kind = ModelValue::Kind::Point;
            out.points.push_back(Vec(field, v, -kReachM, kReachM));
            return out;
        }
        if (!v.is_array() || v.empty() || v.size() > kMostPoints)
            Fail(field, "not a number, a point or a list of 1 to " + std::to_string(kMostPoints) + " points");
        out.kind = ModelValue::Kind::Points;
        for (const json& p : v) out.points.push_back(Vec(field, p, -kReachM, kReachM));
        return out;
    }

private:
    ModelColor::Slot SlotNamed(const char* field, const std::string& name) const {
        if (name == "paint") return ModelColor::Slot::Paint;
        if (name == "trim") return ModelColor::Slot::Trim;
        Fail(field, "\"" + name + "\" is not a colour slot (paint or trim)");
    }

    const ModelFile& model_;
    std::string where_;
};

// The names a file may use for its shapes. A new shape needs an entry here, a count in VerticesOf,
// its fields and ranges in ReadPart, its name in the message there and a case in Draw.
const std::pair<const char*, ModelPart::Shape> kShapes[] = {
    {"box", ModelPart::Shape::Box},           {"wedge", ModelPart::Shape::Wedge},
    {"cylinderX", ModelPart::Shape::CylinderX}, {"cylinderY", ModelPart::Shape::CylinderY},
    {"cylinderZ", ModelPart::Shape::CylinderZ}, {"sphere", ModelPart::Shape::Sphere},
    {"collider", ModelPart::Shape::Collider},
    {"roundedBox", ModelPart::Shape::RoundedBox}, {"ellipsoid", ModelPart::Shape::Ellipsoid},
    {"limb", ModelPart::Shape::Limb},           {"tyre", ModelPart::Shape::Tyre},
    {"torus", ModelPart::Shape::Torus},         {"lathe", ModelPart::Shape::Lathe},
    {"wireSpokes", ModelPart::Shape::WireSpokes}, {"castSpokes", ModelPart::Shape::CastSpokes},
};
constexpr size_t kMostProfilePoints = 64;
constexpr int kMostSpokes = 64;

// Vertices a part adds at full detail, as MeshBuilder builds it.
size_t VerticesOf(const ModelPart& p) {
    const size_t s = static_cast<size_t>(p.segments);
    switch (p.shape) {
        case ModelPart::Shape::Box:
        case ModelPart::Shape::Wedge: return 24;
        case ModelPart::Shape::CylinderX:
        case ModelPart::Shape::CylinderY:
        case ModelPart::Shape::CylinderZ: return 2 * (s + 2) + 4 * s;
        case ModelPart::Shape::Sphere: return (s / 2 + 1) * (s + 1);
        case ModelPart::Shape::Collider: return 0;
        // The rounded shapes round their segments up to a multiple of four.
        case ModelPart::Shape::RoundedBox:
        case ModelPart::Shape::Ellipsoid: return (s + 7) * (s / 2 + 5);
        case ModelPart::Shape::Limb: return (s + 3) * (s / 2 + 4);
        case ModelPart::Shape::Tyre:
        case ModelPart::Shape::Torus: return (s + 3) * (s / 2 + 4);
        case ModelPart::Shape::Lathe: return (s + 3) * (p.profile.size() + 4);
        case ModelPart::Shape::WireSpokes: return 24 * (static_cast<size_t>(p.count) + 3);
        case ModelPart::Shape::CastSpokes: return 24 * static_cast<size_t>(p.count);
    }
    return 0;
}

// Reads one part in steps that lean on each other: the shape decides which fields are allowed,
// then come the mesh, colour and placement, the shape's own measurements, and last the rules that
// join several fields, which need the values already read.
ModelPart ReadPart(const ModelFile& model, const std::string& where, const json& e) {
    Reader r(model, where, e);
    if (!e.is_object()) r.Fail("", "not an object");
    ModelPart p;
    const std::string shape = r.Text("shape");
    bool known = false;
    for (const auto& [name, s] : kShapes)
        if (shape == name) {
            p.shape = s;
            known = true;
        }
    if (!known)
        r.Fail("shape", "\"" + shape + "\" is not a shape (box, wedge, cylinderX, cylinderY, cylinderZ, sphere, collider, "
                        "roundedBox, ellipsoid, limb, tyre, torus, lathe, wireSpokes or castSpokes)");
    const double reach = kReachM;
    using S = ModelPart::Shape;
    // A field of another shape is an error here, such as "radius" on a box. Of the drawn shapes
    // just box, wedge and cylinderZ accept "collides", and BuildModel depends on it: it makes
    // boxes for a colliding wedge or cylinderZ in their own ways and takes center and size for the
    // rest.
    switch (p.shape) {
        case S::Box: r.OnlyFields({"shape", "name", "mesh", "color", "at", "center", "size", "collides"}, "a box"); break;
        case S::Wedge:
            r.OnlyFields({"shape", "name", "mesh", "color", "at", "center", "size", "front", "backwards", "collides", "steps"},
                         "a wedge");
            break;
        case S::CylinderX:
        case S::CylinderY:
            r.OnlyFields({"shape", "name", "mesh", "color", "at", "center", "radius", "length", "segments"}, "a cylinder");
            break;
        case S::CylinderZ:
            r.OnlyFields({"shape", "name", "mesh", "color", "at", "center", "radius", "length", "segments", "collides", "slabs",
                          "beyond"},
                         "a cylinder");
            break;
        case S::Sphere: r.OnlyFields({"shape", "name", "mesh", "color", "at", "center", "radius", "segments"}, "a sphere"); break;
        case S::Collider: r.OnlyFields({"shape", "name", "center", "size"}, "a collider"); break;
        case S::RoundedBox:
            r.OnlyFields({"shape", "name", "mesh", "color", "at", "center", "size", "radii", "segments"}, "a rounded box");
            break;
        case S::Ellipsoid: r.OnlyFields({"shape", "name", "mesh", "color", "at", "center", "radii", "segments"}, "an ellipsoid"); break;
        case S::Limb:
            r.OnlyFields({"shape", "name", "mesh", "color", "at", "from", "to", "radius", "toRadius", "segments"}, "a limb");
            break;
        case S::Tyre:
            r.OnlyFields({"shape", "name", "mesh", "color", "at", "center", "radius", "rimRadius", "width", "segments"}, "a tyre");
            break;
        case S::Torus: r.OnlyFields({"shape", "name", "mesh", "color", "at", "center", "radius", "tube", "segments"}, "a torus"); break;
        case S::Lathe: r.OnlyFields({"shape", "name", "mesh", "color", "at", "center", "profile", "segments"}, "a lathe"); break;
        case S::WireSpokes:
            r.OnlyFields({"shape", "name", "mesh", "color", "at", "center", "hubRadius", "rimRadius", "hubWidth", "count", "thickness"},
                         "wire spokes");
            break;
        case S::CastSpokes:
            r.OnlyFields({"shape", "name", "mesh", "color", "at", "center", "hubRadius", "rimRadius", "count", "width", "depth"},
                         "cast spokes");
            break;
    }
    if (r.Has("name") && !e["name"].is_string()) r.Fail("name", "not a name");
    if (p.shape != S::Collider) {
        const std::string mesh = r.Text("mesh");
        // The mesh is stored as its index in model.meshes, so the meshes must be read in full
        // before the first part and must not be reordered afterwards.
        p.mesh = model.MeshIndex(mesh);
        if (p.mesh < 0) r.Fail("mesh", "\"" + mesh + "\" is not one of the model's meshes");
        p.color = r.Colour("color");
        if (r.Has("at")) {
            const json& at = e["at"];
            Reader a(model, where + ", field \"at\"", at);
            if (!at.is_object()) r.Fail("at", "not an object of position, euler and scale");
            a.OnlyFields({"position", "euler", "scale"}, "a placement");
            if (a.Has("position")) p.position = a.Vec("position", -reach, reach);
            if (a.Has("euler")) p.euler = a.Vec("euler", -360, 360);
            if (a.Has("scale")) p.scale = a.Vec("scale", -10, 10);
        }
    }
    p.center = r.Vec(p.shape == S::Limb ? "from" : "center", -reach, reach);
    switch (p.shape) {
        case S::Box:
        case S::Wedge:
        case S::Collider: p.size = r.Vec("size", 0, reach); break;
        case S::CylinderX:
        case S::CylinderY:
        case S::CylinderZ:
        case S::Sphere:
            p.radius = r.Number("radius", 0, reach / 2);
            if (p.shape != S::Sphere) p.length = r.Number("length", 0, reach);
            p.segments = r.Whole("segments", kFewestSegments, kMostSegments);
            break;
        case S::RoundedBox:
            p.size = r.Vec("size", 0, reach);
            p.radii = r.Vec("radii", 0, reach / 2);
            break;
        case S::Ellipsoid: p.radii = r.Vec("radii", 0, reach / 2); break;
        case S::Limb:
            p.to = r.Vec("to", -reach, reach);
            p.radius = r.Number("radius", 0, reach / 2);
            p.toRadius = r.Number("toRadius", 0, reach / 2);
            break;
        case S::Tyre:
            p.radius = r.Number("radius", 0, reach / 2);
            // What inner holds depends on the shape: the rim's radius of a tyre, the tube's radius
            // of a torus, the hub's radius of spokes. Draw passes it on by the same convention.
            p.inner = r.Number("rimRadius", 0, reach / 2);
            if (p.inner > p.radius) r.Fail("rimRadius", "larger than the tyre's radius");
            p.width = r.Number("width", 0, reach);
            break;
        case S::Torus:
            p.radius = r.Number("radius", 0, reach / 2);
            p.inner = r.Number("tube", 0, reach / 2);
            break;
        case S::Lathe: {
            const json& profile = r.Field("profile");
            if (!profile.is_array() || profile.size() < 2 || profile.size() > kMostProfilePoints)
                r.Fail("profile", "not a list of 2 to " + std::to_string(kMostProfilePoints) + " points of radius and height");
            for (const json& point : profile) {
                if (!point.is_array() || point.size() != 2) r.Fail("profile", "a point is not a radius and a height");
                p.profile.push_back({r.Number("profile", point[0], 0, reach / 2), r.Number("profile", point[1], -reach, reach)});
            }
            break;
        }
        case S::WireSpokes:
        case S::CastSpokes:
            p.inner = r.Number("hubRadius", 0, reach / 2);
            p.radius = r.Number("rimRadius", 0, reach / 2);
            // A hub as large as the rim would leave spokes of no length, so equal radii are
            // refused here, while a tyre's rim may equal its radius.
            if (p.inner >= p.radius) r.Fail("hubRadius", "not inside the rim");
            p.count = r.Whole("count", 1, kMostSpokes);
            if (p.shape == S::WireSpokes) {
                p.width = r.Number("hubWidth", 0, reach);
                p.thickness = r.Number("thickness", 0, reach);
            } else {
                p.width = r.Number("width", 0, reach);
                p.thickness = r.Number("depth", 0, reach);
            }
            break;
    }
    // The rounded shapes' segments are optional: 16 round, 12 along a limb, 24 round a tyre.
    const bool rounded = p.shape == S::RoundedBox || p.shape == S::Ellipsoid || p.shape == S::Limb || p.shape == S::Tyre ||
                         p.shape == S::Torus || p.shape == S::Lathe;
    if (rounded) {
        p.segments = p.shape == S::Limb ? 12 : (p.shape == S::Tyre ? 24 : 16);
        if (r.Has("segments")) p.segments = r.Whole("segments", kFewestSegments, kMostSegments);
    }

    if (p.shape == S::Wedge) {
        p.front = r.Number("front", 0, reach);
        if (p.front > p.size.y) r.Fail("front", "higher than the wedge's back (its size's height)");
        if (r.Has("backwards")) p.backwards = r.Flag("backwards");
        if (r.Has("steps")) p.steps = r.Whole("steps", 1, 64);
    }
    if (r.Has("collides")) p.collides = r.Flag("collides");
    if (p.shape == S::CylinderZ) {
        if (r.Has("slabs")) p.slabs = r.Whole("slabs", 1, 64);
        if (r.Has("beyond")) p.beyond = r.Number("beyond", 0, reach);
    }
    p.collides = p.collides || p.shape == S::Collider;
    // Colliders are boxes square to the model: a turned part cannot follow its look. A colliding
    // cylinder may be placed and stretched (a tank's oval), the rest stand where they are drawn.
    const bool placed = p.position != Vector3{} || p.euler != Vector3{} || p.scale != Vector3::One();
    if (p.collides && p.shape == S::CylinderZ) {
        if (p.euler != Vector3{}) r.Fail("at", "a colliding cylinder is not turned: its slabs stand square to the model");
        // SlabColliders divides by scale.y and multiplies the slabs' sides by the scale, so a zero
        // or negative scale would give it a division by zero or boxes of negative size.
        if (!(p.scale.x > 0 && p.scale.y > 0 && p.scale.z > 0)) r.Fail("at", "a colliding cylinder's scale is above 0");
    } else if (p.collides && placed && p.shape != S::Collider) {
        r.Fail("at", "a colliding part takes no placement: its boxes stand square to the model");
    }
    // Draw uses the placement for the half turn itself, so one given in the file would be lost.
    if (p.backwards && placed) r.Fail("at", "a wedge turned round takes no placement of its own");
    return p;
}

// When the file has no variants, the document itself is passed as e with an empty where, and
// complaints read "part 3"; otherwise they read "variant 2, part 3". Parts are counted from 1 in
// messages.
ModelVariant ReadVariant(const ModelFile& model, const std::string& where, const json& e) {
    Reader r(model, where, e);
    ModelVariant v;
    const json& parts = r.Field("parts");
    if (!parts.is_array() || parts.empty()) r.Fail("parts", "not a list of at least one part");
    if (parts.size() > kMostParts) r.Fail("parts", "more than " + std::to_string(kMostParts) + " parts");
    const std::string prefix = where.empty() ? "" : where + ", ";
    size_t vertices = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        v.parts.push_back(ReadPart(model, prefix + "part " + std::to_string(i + 1), parts[i]));
        vertices += VerticesOf(v.parts.back());
    }
    if (vertices > kMostVertices)
        r.Fail("parts", std::to_string(vertices) + " vertices, far more than a model ever has (at most " +
                            std::to_string(kMostVertices) + ")");
    if (r.Has("attach")) {
        const json& attach = e["attach"];
        if (!attach.is_object()) r.Fail("attach", "not an object of named points");
        Reader a(model, prefix + "field \"attach\"", attach);
        // Attach points take free names here. Whether one is missing or of the wrong kind comes
        // out when it is asked for through Number, Point or Points.
        for (auto it = attach.begin(); it != attach.end(); ++it) v.attach[it.key()] = a.Value(it.key().c_str());
    }
    return v;
}

}  // namespace

// Puts the whole message together, for example, after the file's path: model "sport", part 3,
// field "size": not a list of three numbers. Until the name has been read it says "the file" in
// place of the model.
void ModelFile::Fail(const std::string& where, const std::string& problem) const {
    std::string entry = name.empty() ? std::string("the file") : "model \"" + name + "\"";
    throw TableError(file.string() + ": " + entry + (where.empty() ? "" : ", " + where) + ": " + problem);
}

int ModelFile::MeshIndex(const std::string& mesh) const {
    for (size_t i = 0; i < meshes.size(); ++i)
        if (meshes[i].name == mesh) return static_cast<int>(i);
    return -1;
}

// Finds the variant by its address, so v must be an element of this model's variants; a copy gets
// an empty string. The result ends in a comma and a space, ready to be put before a field, and is
// empty for a model with one variant, whose messages need no number.
std::string ModelFile::Where(const ModelVariant& v) const {
    if (variants.size() < 2) return "";
    for (size_t i = 0; i < variants.size(); ++i)
        if (&variants[i] == &v) return "variant " + std::to_string(i + 1) + ", ";
    return "";
}

namespace {
// The shared lookup behind Number, Point and Points. It returns a reference into the variant, so
// the result must not outlive the model. The kind must match exactly: a single point is not taken
// for a list of points.
const ModelValue& Attached(const ModelFile& m, const ModelVariant& v, const std::string& name, ModelValue::Kind kind,
                           const char* what) {
    auto it = v.attach.find(name);
    const std::string where = m.Where(v) + "field \"attach\", field \"" + name + "\"";
    if (it == v.attach.end()) m.Fail(where, "missing");
    if (it->second.kind != kind) m.Fail(where, std::string("not ") + what);
    return it->second;
}
}  // namespace

float ModelFile::Number(const ModelVariant& v, const std::string& n) const {
    return Attached(*this, v, n, ModelValue::Kind::Number, "a number").number;
}
Vector3 ModelFile::Point(const ModelVariant& v, const std::string& n) const {
    return Attached(*this, v, n, ModelValue::Kind::Point, "a point").points[0];
}
const std::vector<Vector3>& ModelFile::Points(const ModelVariant& v, const std::string& n) const {
    return Attached(*this, v, n, ModelValue::Kind::Points, "a list of points").points;
}

ModelFile LoadModelFile(const std::filesystem::path& file) { return ParseModelFile(ReadTableFile(file), file); }

ModelFile ParseModelFile(const std::string& text, const std::filesystem::path& file) {
    ModelFile model;
    model.file = file;
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) model.Fail("", "is not valid JSON");
    if (!doc.is_object()) model.Fail("", "not an object");
    {
        Reader whole(model, "", doc);
        model.name = whole.Text("model");
    }
    Reader r(model, "", doc);
    r.OnlyFields({"model", "size", "lods", "meshes", "parts", "attach", "variants"}, "a model");
    if (r.Has("size")) model.facts["size"] = ModelValue{ModelValue::Kind::Point, 0, {r.Vec("size", 0, kReachM)}};

    if (r.Has("lods")) {
        const json& lods = doc["lods"];
        if (!lods.is_array() || lods.size() > kMostLevels)
            r.Fail("lods", "not a list of at most " + std::to_string(kMostLevels) + " levels");
        for (size_t i = 0; i < lods.size(); ++i) {
            Reader l(model, "level " + std::to_string(i + 1), lods[i]);
            if (!lods[i].is_object()) l.Fail("", "not an object");
            l.OnlyFields({"segments", "smallest"}, "a level");
            // segments is a fraction from 0 to 1 and smallest a length in metres; BuildModel
            // passes them to MeshBuilder::Detail. The levels are read before the meshes because a
            // mesh set to "coarse" or "segments" is refused when there are none.
            model.lods.push_back({l.Number("segments", 0, 1), l.Number("smallest", 0, kReachM)});
        }
    }

    const json& meshes = r.Field("meshes");
    if (!meshes.is_array() || meshes.empty() || meshes.size() > kMostMeshes)
        r.Fail("meshes", "not a list of 1 to " + std::to_string(kMostMeshes) + " meshes");
    for (size_t i = 0; i < meshes.size(); ++i) {
        Reader m(model, "mesh " + std::to_string(i + 1), meshes[i]);
        if (!meshes[i].is_object()) m.Fail("", "not an object");
        m.OnlyFields({"name", "emission", "lods"}, "a mesh");
        ModelMesh mesh;
        mesh.name = m.Text("name");
        if (model.MeshIndex(mesh.name) >= 0) m.Fail("name", "\"" + mesh.name + "\" is the name of an earlier mesh");
        if (m.Has("emission")) mesh.emission = m.Number("emission", 0, 1);
        if (m.Has("lods")) {
            const std::string lods = m.Text("lods");
            if (lods == "none") mesh.lods = ModelLods::None;
            else if (lods == "coarse") mesh.lods = ModelLods::Coarse;
            else if (lods == "segments") mesh.lods = ModelLods::Segments;
            else if (lods == "own") mesh.lods = ModelLods::Own;
            else m.Fail("lods", "must be none, coarse, segments or own");
            const bool levelled = mesh.lods == ModelLods::Coarse || mesh.lods == ModelLods::Segments;
            if (levelled && model.lods.empty()) m.Fail("lods", "the model has no coarser levels (lods)");
        }
        model.meshes.push_back(std::move(mesh));
    }
    // A mesh's own coarser copies are named after it and their level, nearest first: "wheel@1",
    // "wheel@2", ...
    for (size_t i = 0; i < model.meshes.size(); ++i) {
        const ModelMesh& mesh = model.meshes[i];
        // This check runs once the meshes are all known, so a copy may stand before its base in
        // the file. For "wheel@2", base is "wheel" and level is "2": "wheel" must have lods of its
        // own and "wheel@1" must exist.
        const size_t at = mesh.name.find('@');
        const std::string where = "mesh " + std::to_string(i + 1);
        if (at != std::string::npos) {
            const std::string base = mesh.name.substr(0, at), level = mesh.name.substr(at + 1);
            const int b = model.MeshIndex(base);
            if (b < 0 || model.meshes[static_cast<size_t>(b)].lods != ModelLods::Own)
                model.Fail(where + ", field \"name\"", "\"" + mesh.name + "\" names no mesh whose lods are its own");
            if (level.size() != 1 || level[0] < '1' || level[0] > '9')
                model.Fail(where + ", field \"name\"", "\"" + mesh.name + "\" does not end in a level 1 to 9");
            // Levels may have no gaps: BuildModel grows its list by the level's number, and a
            // missing one would leave a null mesh in it.
            if (level[0] > '1' && model.MeshIndex(base + "@" + std::string(1, static_cast<char>(level[0] - 1))) < 0)
                model.Fail(where + ", field \"name\"", "\"" + mesh.name + "\" follows no nearer level");
            if (mesh.lods != ModelLods::None) model.Fail(where + ", field \"lods\"", "a coarser copy has no coarser copies");
        } else if (mesh.lods == ModelLods::Own && model.MeshIndex(mesh.name + "@1") < 0) {
            model.Fail(where + ", field \"lods\"", "no mesh \"" + mesh.name + "@1\"");
        }
    }

    if (r.Has("variants")) {
        // A file has either variants or parts at the top level; in the second case the document is
        // read as a single variant. Either way model.variants ends up with at least one entry,
        // which BikeMeshesFrom needs when it takes the seed's remainder by their count.
        if (r.Has("parts") || r.Has("attach")) r.Fail("variants", "a model with variants has its parts and attach points in them");
        const json& variants = doc["variants"];
        if (!variants.is_array() || variants.empty() || variants.size() > kMostVariants)
            r.Fail("variants", "not a list of 1 to " + std::to_string(kMostVariants) + " variants");
        for (size_t i = 0; i < variants.size(); ++i) {
            const std::string where = "variant " + std::to_string(i + 1);
            if (!variants[i].is_object()) model.Fail(where, "not an object");
            Reader(model, where, variants[i]).OnlyFields({"parts", "attach"}, "a variant");
            model.variants.push_back(ReadVariant(model, where, variants[i]));
        }
    } else {
        model.variants.push_back(ReadVariant(model, "", doc));
    }
    return model;
}

std::filesystem::path ModelsDir() { return AssetsDir() / "models"; }

const ModelFile& GameModel(const std::string& name) {
    // The files do not change while the game runs; reading them is most of what building a model
    // costs, and every world builds its own meshes.
    static std::mutex guard;
    static std::map<std::filesystem::path, std::unique_ptr<const ModelFile>> read;
    const std::filesystem::path file = ModelsDir() / name;
    // The lock is held while a file is read, so two threads asking for the same one do not read it
    // twice. Entries are not removed and each model sits behind its own pointer, so the returned
    // reference stays valid as the map grows. When loading throws, nothing is stored and the next
    // call reads the file again.
    std::lock_guard<std::mutex> lock(guard);
    auto it = read.find(file);
    if (it == read.end()) it = read.emplace(file, std::make_unique<const ModelFile>(LoadModelFile(file))).first;
    return *it->second;
}

namespace {

// Multiplies the colour and caps each channel at 1, leaving alpha alone: red 0.6 at shade 2 would
// be 1.2 and becomes 1.
Color Shade(const Color& c, float f) {
    return {std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f), c.a};
}

// Settles a part's colour at build time. A fixed colour needs no slots; a part that asks for paint
// or trim fails when the caller gave none, rather than taking whatever colour the slot holds. part
// counts from 0 and is reported from 1.
Color ColourOf(const ModelFile& model, const ModelColor& c, const ModelSlots& slots, size_t part) {
    if (c.slot == ModelColor::Slot::Fixed) return c.rgb;
    const bool paint = c.slot == ModelColor::Slot::Paint;
    if (paint ? !slots.hasPaint : !slots.hasTrim)
        model.Fail("part " + std::to_string(part + 1) + ", field \"color\"",
                   std::string("this model is given no ") + (paint ? "paint" : "trim") + " colour");
    const Color& base = paint ? slots.paint : slots.trim;
    return c.shaded ? Shade(base, c.shade) : base;
}

// The boxes a wedge collides as: a stack following its slope, so that no box stands more than a
// few cm proud of it. A wedge turned round mirrors the stack about its middle.
void SlopeColliders(const ModelPart& p, std::vector<ColliderBox>& out) {
    const Vector3& center = p.center;
    const Vector3& size = p.size;
    // The tall end, of height H, is at the smaller z and the front, of height fh, at the larger. A
    // block of height fh runs the full length; the slope above it is cut into level bands.
    const float yb = center.y - size.y * 0.5f, zBack = center.z - size.z * 0.5f;
    const float H = size.y, fh = std::max(0.0f, p.front), run = size.z;
    auto place = [&](float y0, float y1, float z0, float z1) {
        // Boxes thinner than 0.1 mm are left out, for example the bands of a wedge whose front is
        // as high as its back.
        if (y1 - y0 < 1e-4f || z1 - z0 < 1e-4f) return;
        if (p.backwards) {
            // Mirrors the span about center.z and swaps its ends so that z0 stays the smaller:
            // with center.z 1, the span -1 to 0 becomes 2 to 3.
            float m0 = 2 * center.z - z1, m1 = 2 * center.z - z0;
            z0 = m0;
            z1 = m1;
        }
        out.push_back({{center.x, (y0 + y1) * 0.5f, (z0 + z1) * 0.5f}, {size.x, y1 - y0, z1 - z0}});
    };
    if (fh > 0.01f) place(yb, yb + fh, zBack, zBack + run);
    // Steep, long slopes get more steps: each stands at most ~6 cm off the drawn slope.
    const float across = run * (H - fh) / std::max(1e-4f, std::sqrt(run * run + (H - fh) * (H - fh)));
    const int steps = std::max(p.steps, static_cast<int>(std::ceil(across / 0.12f)));
    for (int k = 0; k < steps; ++k) {
        float y0 = yb + fh + (H - fh) * static_cast<float>(k) / static_cast<float>(steps);
        float y1 = yb + fh + (H - fh) * static_cast<float>(k + 1) / static_cast<float>(steps);
        float yMid = (y0 + y1) * 0.5f - yb;
        // Falls from the full run at the front's height to 0 at the top. With H 1, fh 0, run 4 and
        // 9 steps, the first band is 0.11 m high, its middle lies at 0.056 m, and the box reaches
        // 4 * 0.944 = 3.78 m from the back. The lower limit on the divisor keeps a flat wedge from
        // dividing by zero.
        float reach = run * (H - yMid) / std::max(1e-4f, H - fh);  // where the slope is at mid-band
        place(y0, y1, zBack, zBack + reach);
    }
}

// The slabs a cylinder along z collides as: each spans a band of its height, as wide as the
// section at the band's edge nearer the middle, and as long as the cylinder and `beyond` more at
// each end.
void SlabColliders(const ModelPart& p, std::vector<ColliderBox>& out) {
    const Vector3 middle = p.position + Vector3::Scale(p.center, p.scale);
    // beyond is added after scaling, so it is in plain metres: length 2 at scale 3 with beyond 0.5
    // gives 7.
    const float r = p.radius * p.scale.y, length = p.length * p.scale.z + p.beyond * 2;
    for (int i = 0; i < p.slabs; ++i) {
        float y0 = -r + 2 * r * static_cast<float>(i) / static_cast<float>(p.slabs), y1 = y0 + 2 * r / static_cast<float>(p.slabs);
        float yn = std::min(std::abs(y0), std::abs(y1));  // the slab's widest edge
        float yf = std::max(std::abs(y0), std::abs(y1));
        // Dividing by scale.y brings the band's mid-height back to the unscaled circle, where the
        // half width comes from Pythagoras; scale.x then stretches it into the oval. With radius
        // 1, scale (1.5, 1, 1) and 4 slabs, the lowest band runs from -1 to -0.5, yMid is 0.75 and
        // half is 1.5 * 0.66 = 0.99. The max keeps a negative value out of the root.
        float yMid = (yn + yf) * 0.5f / p.scale.y;
        float half = p.scale.x * std::sqrt(std::max(0.0f, p.radius * p.radius - yMid * yMid));
        out.push_back({{middle.x, middle.y + (y0 + y1) * 0.5f, middle.z}, {2 * half, y1 - y0, length}});
    }
}

void Draw(MeshBuilder& b, const ModelPart& p, const Color& colour) {
    using S = ModelPart::Shape;
    b.Color(colour);
    if (p.backwards) {
        // The wedge is built about the origin and turned half round at its center, so it fills the
        // same bounds with the tall end now at the larger z. SlopeColliders mirrors its boxes to
        // match; change both together.
        b.At(p.center, {0, 180, 0}).Wedge({}, p.size, p.front);
        return;
    }
    b.At(p.position, p.euler, p.scale);
    switch (p.shape) {
        case S::Box: b.Box(p.center, p.size); break;
        case S::Wedge: b.Wedge(p.center, p.size, p.front); break;
        case S::CylinderX: b.CylinderX(p.center, p.radius, p.length, p.segments); break;
        case S::CylinderY: b.CylinderY(p.center, p.radius, p.length, p.segments); break;
        case S::CylinderZ: b.CylinderZ(p.center, p.radius, p.length, p.segments); break;
        case S::Sphere: b.Sphere(p.center, p.radius, p.segments); break;
        case S::Collider: break;
        case S::RoundedBox: b.RoundedBox(p.center, p.size, p.radii, p.segments); break;
        case S::Ellipsoid: b.Ellipsoid(p.center, p.radii, p.segments); break;
        case S::Limb: b.Limb(p.center, p.to, p.radius, p.toRadius, p.segments); break;
        case S::Tyre: b.Tyre(p.center, p.radius, p.inner, p.width, p.segments); break;
        case S::Torus: b.Torus(p.center, p.radius, p.inner, p.segments); break;
        case S::Lathe: b.Lathe(p.center, p.profile, p.segments); break;
        case S::WireSpokes: b.WireSpokes(p.center, p.inner, p.radius, p.width, p.count, p.thickness); break;
        case S::CastSpokes: b.CastSpokes(p.center, p.inner, p.radius, p.count, p.width, p.thickness); break;
    }
}

}  // namespace

BuiltModel BuildModel(const ModelFile& model, const ModelVariant& variant, const ModelSlots& slots) {
    BuiltModel out;
    // Colours are worked out once, before the first mesh is built, because the parts are gone
    // through again for each mesh and level. Parts without a mesh are passed over.
    std::vector<Color> colours(variant.parts.size());
    for (size_t i = 0; i < variant.parts.size(); ++i)
        if (variant.parts[i].mesh >= 0) colours[i] = ColourOf(model, variant.parts[i].color, slots, i);
    auto build = [&](int mesh, const ModelLevel* level, bool keepSmall) {
        MeshBuilder b;
        // No level means full detail. keepSmall passes 0 in place of the level's smallest size,
        // which is how the "segments" setting differs from "coarse".
        if (level) b.Detail(level->segments, keepSmall ? 0.0f : level->smallestM);
        for (size_t i = 0; i < variant.parts.size(); ++i)
            if (variant.parts[i].mesh == mesh) Draw(b, variant.parts[i], colours[i]);
        return std::move(b).Build(model.meshes[static_cast<size_t>(mesh)].emission);
    };
    for (size_t m = 0; m < model.meshes.size(); ++m) {
        const ModelMesh& mesh = model.meshes[m];
        const size_t at = mesh.name.find('@');
        if (at != std::string::npos) {
            auto& lods = out.lods[mesh.name.substr(0, at)];
            // The digit after the @ gives the place in the list: "wheel@2" goes to index 1. The
            // resize lets the copies come in any order in the file; ParseModelFile has made sure
            // that the digit is 1 to 9 and that the nearer levels exist.
            const size_t level = static_cast<size_t>(mesh.name[at + 1] - '1');
            if (lods.size() <= level) lods.resize(level + 1);
            lods[level] = build(static_cast<int>(m), nullptr, false);
            continue;
        }
        out.meshes[mesh.name] = build(static_cast<int>(m), nullptr, false);
        if (mesh.lods == ModelLods::Coarse || mesh.lods == ModelLods::Segments)
            for (const ModelLevel& level : model.lods)
                out.lods[mesh.name].push_back(build(static_cast<int>(m), &level, mesh.lods == ModelLods::Segments));
    }
    // Colliders come from the whole variant, whichever mesh a part is drawn in, and are made once,
    // not per level.
    for (const ModelPart& p : variant.parts) {
        if (!p.collides) continue;
        if (p.shape == ModelPart::Shape::Wedge) SlopeColliders(p, out.colliders);
        else if (p.shape == ModelPart::Shape::CylinderZ) SlabColliders(p, out.colliders);
        else out.colliders.push_back({p.center, p.size});
    }
    return out;
}

}  // namespace lw::content
