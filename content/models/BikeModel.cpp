/*
 * Turns a bike's look (style, colours and seed) into the meshes, measurements and arm placement
 * the game needs. The style name becomes a file name, GameModel supplies that file and the shared
 * effects file, and BikeMeshesFrom checks both, picks a variant, builds them and gathers the
 * results into one BikeMeshes. What is missing or out of range ends in ModelFile::Fail, which
 * throws, so the caller gets a complete set or an exception.
 */
#include "models/BikeModel.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace lw::content {

namespace {

// Hands back a reference into `built`, so the result must be copied before that BuiltModel goes
// away. Fail throws, which is why the line after it may use the iterator.
const std::shared_ptr<Mesh>& Meshed(const ModelFile& model, const BuiltModel& built, const std::string& mesh) {
    auto it = built.meshes.find(mesh);
    if (it == built.meshes.end()) model.Fail("field \"meshes\"", "no mesh \"" + mesh + "\"");
    return it->second;
}

void OnlyMeshes(const ModelFile& model, std::initializer_list<const char*> known, const char* what) {
    for (const ModelMesh& mesh : model.meshes) {
        bool found = false;
        for (const char* k : known) found = found || mesh.name == k;
        if (!found) model.Fail("field \"meshes\"", "\"" + mesh.name + "\" is not a mesh of " + what);
    }
}

// A stem of letters and digits only: no style can reach outside the models folder.
std::string Stem(const std::string& name) {
    std::string stem;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Other characters become dashes, so "../Sport" gives "---sport". The cast to unsigned
        // char matters because isalnum and tolower are undefined for negative values.
        stem += std::isalnum(u) ? static_cast<char>(std::tolower(u)) : '-';
    }
    return stem;
}

}  // namespace

std::string BikeModelFile(const std::string& style) { return "bike-" + Stem(style) + ".json"; }

BikeMeshes BuildBikeMeshes(const BikeLook& look) {
    return BikeMeshesFrom(GameModel(BikeModelFile(look.style)), GameModel("bike-effects.json"), look);
}

BikeMeshes BikeMeshesFrom(const ModelFile& bike, const ModelFile& effects, const BikeLook& look) {
    // Different styles can share a stem ("Sport" and "sport" both give bike-sport.json), so the
    // model's own name must equal the style exactly.
    if (bike.name != look.style) bike.Fail("field \"model\"", "the file is for bikes of the style " + look.style);
    OnlyMeshes(bike, {"body", "rider", "wheel", "handlebar", "upperArm", "forearm", "glove", "leftGlove"}, "a bike");
    OnlyMeshes(effects, {"flame", "aura", "shield", "puff"}, "the bike's effects");
    if (effects.variants.size() != 1) effects.Fail("field \"variants\"", "the effects have one look");
    const int count = static_cast<int>(bike.variants.size());
    // In C++ % keeps the seed's sign, so count is added and the remainder taken again: with 3
    // variants seed -1 gives -1, then 2. A parsed model has at least one variant, so count is not
    // 0.
    const ModelVariant& v = bike.variants[static_cast<size_t>(((look.seed % count) + count) % count)];
    ModelSlots slots;
    slots.hasPaint = slots.hasTrim = true;
    slots.paint = look.paint;
    slots.trim = look.trim;
    const BuiltModel built = BuildModel(bike, v, slots);
    const BuiltModel extras = BuildModel(effects, effects.variants[0], ModelSlots{});

    BikeMeshes m;
    m.body = Meshed(bike, built, "body");
    m.rider = Meshed(bike, built, "rider");
    m.wheel = Meshed(bike, built, "wheel");
    m.handlebar = Meshed(bike, built, "handlebar");
    m.upperArm = Meshed(bike, built, "upperArm");
    m.forearm = Meshed(bike, built, "forearm");
    m.glove = Meshed(bike, built, "glove");
    // A left hand of its own (its thumb on the other side), or the right one again.
    m.leftGlove = bike.MeshIndex("leftGlove") >= 0 ? Meshed(bike, built, "leftGlove") : m.glove;
    for (const auto& [name, levels] : built.lods) m.lods[name] = levels;
    m.flame = Meshed(effects, extras, "flame");
    m.aura = Meshed(effects, extras, "aura");
    m.shield = Meshed(effects, extras, "shield");
    m.puff = Meshed(effects, extras, "puff");
    auto positive = [&](const char* name) {
        const float value = bike.Number(v, name);
        if (!(value > 0)) bike.Fail(bike.Where(v) + "field \"attach\", field \"" + name + "\"", "not above 0");
        return value;
    };
    m.wheelRadius = positive("wheelRadius");
    m.wheelBase = positive("wheelBase");
    m.seatHeight = positive("seatHeight");
    RiderArms& arms = m.arms;
    arms.shoulder = bike.Point(v, "shoulder");
    arms.bar = bike.Point(v, "bar");
    arms.barTilt = bike.Number(v, "barTilt");
    arms.grip = positive("grip");
    arms.upperArm = positive("upperArm");
    arms.forearm = positive("forearm");
    arms.elbowHint = bike.Point(v, "elbowHint");
    arms.eye = bike.Point(v, "eye");
    arms.eyePitch = bike.Number(v, "eyePitch");
    // The arms are posed from the shoulder to the grips: arms too short to reach would leave the
    // hands in the air.
    const Vector3 toGrip = Vector3{arms.grip, arms.bar.y, arms.bar.z} - arms.shoulder;
    // Strictly less, so that the elbow keeps a bend: with 0.30 m for each half the grip must lie
    // nearer than 0.60 m to the shoulder.
    if (!(toGrip.Magnitude() < arms.upperArm + arms.forearm))
        bike.Fail(bike.Where(v) + "field \"attach\", field \"upperArm\"", "the arms (upperArm and forearm) do not reach from the shoulder to the grip");
    return m;
}

}  // namespace lw::content
