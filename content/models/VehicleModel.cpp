/*
 * Turns a vehicle kind from the table into its meshes, attachment points and collider boxes.
 * BuildVehicleMeshes derives the file name from the kind's name, gets the model and hands it to
 * VehicleMeshesFrom. That function compares the model with the kind before it builds anything,
 * then copies the parts out of the built model and merges the colliders last. A failed check goes
 * through ModelFile::Fail, and the code after it relies on Fail not returning. The functions keep
 * no state of their own between calls.
 */
#include "models/VehicleModel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>

namespace lw::content {

namespace {

// Boxes that make one solid to the player become one box: the physics pays for every box of
// every vehicle each step. Two merge when the box around them stands nowhere more than kSliver
// m outside them: they match across two axes and meet along the third, or one holds the other.
std::vector<ColliderBox> Merged(std::vector<ColliderBox> boxes) {
    constexpr float kSliver = 0.02f;  // m
    auto axis = [](const Vector3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); };
    auto mergeable = [&](const ColliderBox& a, const ColliderBox& b) {
        // Counts of axes: where the extents differ, where b lies within a, and where a lies within
        // b. Containment is counted before the early continue, so that matching axes count towards
        // it too.
        int differing = 0, bInA = 0, aInB = 0;
        for (int i = 0; i < 3; ++i) {
            float a0 = axis(a.center, i) - axis(a.size, i) * 0.5f, a1 = axis(a.center, i) + axis(a.size, i) * 0.5f;
            float b0 = axis(b.center, i) - axis(b.size, i) * 0.5f, b1 = axis(b.center, i) + axis(b.size, i) * 0.5f;
            bInA += b0 >= a0 - kSliver && b1 <= a1 + kSliver;
            aInB += a0 >= b0 - kSliver && a1 <= b1 + kSliver;
            if (std::abs(a0 - b0) <= kSliver && std::abs(a1 - b1) <= kSliver) continue;
            // A gap of up to kSliver still counts as touching, so boxes spanning 0 to 1 and 1.01
            // to 2 along z can merge if they match in x and y.
            if (a0 > b1 + kSliver || b0 > a1 + kSliver) return false;  // apart along this axis
            ++differing;
        }
        return differing <= 1 || bInA == 3 || aInB == 3;
    };
    // The search starts again after each merge, because the grown box may now match one that was
    // passed over before. Each merge removes a box, so the loop ends.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < boxes.size() && !merged; ++i)
            for (size_t j = i + 1; j < boxes.size() && !merged; ++j) {
                if (!mergeable(boxes[i], boxes[j])) continue;
                Vector3 lo = boxes[i].center - boxes[i].size * 0.5f, hi = boxes[i].center + boxes[i].size * 0.5f;
                Vector3 blo = boxes[j].center - boxes[j].size * 0.5f, bhi = boxes[j].center + boxes[j].size * 0.5f;
                lo = {std::min(lo.x, blo.x), std::min(lo.y, blo.y), std::min(lo.z, blo.z)};
                hi = {std::max(hi.x, bhi.x), std::max(hi.y, bhi.y), std::max(hi.z, bhi.z)};
                boxes[i] = {(lo + hi) * 0.5f, hi - lo};
                // j is above i, so erasing it leaves boxes[i], the merged box, in its place. The
                // indices are not used again before the search restarts.
                boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
            }
    }
    return boxes;
}

// A size for an error message: %g drops trailing zeros, so 1.80f reads "1.8" and 12.0f reads "12".
std::string Short(float f) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(f));
    return text;
}

// The reference points into built, so callers copy the pointer while built is alive.
const std::shared_ptr<Mesh>& Meshed(const ModelFile& model, const BuiltModel& built, const std::string& mesh) {
    auto it = built.meshes.find(mesh);
    if (it == built.meshes.end()) model.Fail("field \"meshes\"", "no mesh \"" + mesh + "\"");
    return it->second;
}

// Level 0 is the first coarser copy, not the full mesh. The count must be exactly kVehicleLods,
// which also keeps any level below that constant within the vector.
const std::shared_ptr<Mesh>& Level(const ModelFile& model, const BuiltModel& built, const std::string& mesh, size_t level) {
    auto it = built.lods.find(mesh);
    if (it == built.lods.end() || it->second.size() != static_cast<size_t>(kVehicleLods))
        model.Fail("field \"meshes\"", "mesh \"" + mesh + "\" has not " + std::to_string(kVehicleLods) + " coarser levels");
    return it->second[level];
}

}  // namespace

std::string VehicleModelFile(const VehicleSpec& kind) {
    // Only letters and digits of the name: no name in the table can reach outside the folder.
    std::string stem;
    for (char c : kind.name) {
        // std::isalnum and std::tolower are undefined for negative values, which a plain char can
        // hold for bytes above 127.
        const unsigned char u = static_cast<unsigned char>(c);
        stem += std::isalnum(u) ? static_cast<char>(std::tolower(u)) : '-';
    }
    return "vehicle-" + stem + ".json";
}

VehicleMeshes BuildVehicleMeshes(const VehicleSpec& kind) {
    return VehicleMeshesFrom(GameModel(VehicleModelFile(kind)), kind);
}

VehicleMeshes VehicleMeshesFrom(const ModelFile& model, const VehicleSpec& kind) {
    // Names that differ only in case or punctuation lead to the same file name, so the name inside
    // the file has to match exactly.
    if (model.name != kind.name) model.Fail("field \"model\"", "the file is for the " + kind.name + " of vehicles.json");
    // The body is built to the kind's size: a model that disagrees with the table would draw one
    // size and collide as another.
    auto size = model.facts.find("size");
    if (size == model.facts.end()) model.Fail("field \"size\"", "missing");
    const Vector3 s = size->second.points[0];
    if (!(s == kind.size))
        model.Fail("field \"size\"", "is not the size of the " + kind.name + " in vehicles.json, " + Short(kind.size.x) +
                                           " by " + Short(kind.size.y) + " by " + Short(kind.size.z) + " m");
    if (model.variants.size() != 1) model.Fail("field \"variants\"", "a vehicle has one look");
    const char* known[] = {"body", "trim", "wheel", "wheel@1", "wheel@2", "brakeLights", "nightLights",
                           "lightBar", "lightBarRed", "lightBarBlue", "ramp"};
    // A mesh under an unknown name would never be picked up below, so a misspelt one is reported
    // here.
    for (const ModelMesh& mesh : model.meshes)
        if (std::find(std::begin(known), std::end(known), mesh.name) == std::end(known))
            model.Fail("field \"meshes\"", "\"" + mesh.name + "\" is not a mesh of a vehicle");
    // The comparison fails both ways: a siren kind lacking one of the bars, and a bar on a kind
    // without a siren.
    for (const char* bar : {"lightBar", "lightBarRed", "lightBarBlue"})
        if ((model.MeshIndex(bar) >= 0) != kind.siren)
            model.Fail("field \"meshes\"", std::string(kind.siren ? "no mesh \"" : "a mesh \"") + bar + "\", but the " +
                                               kind.name + (kind.siren ? " has a" : " has no") + " siren");
    if ((model.MeshIndex("ramp") >= 0) != kind.ramp)
        model.Fail("field \"meshes\"", std::string(kind.ramp ? "no mesh \"ramp\"" : "a mesh \"ramp\"") + ", but the " +
                                           kind.name + (kind.ramp ? " carries a" : " carries no") + " ramp");

    const ModelVariant& look = model.variants[0];
    ModelSlots slots;
    slots.hasPaint = true;
    slots.paint = Color::White();  // tinted by the chosen paint (MeshRenderer::SetTint)
    // built is local; the shared pointers copied from it below keep the meshes alive after the
    // return.
    const BuiltModel built = BuildModel(model, look, slots);

    VehicleMeshes m;
    m.body = Meshed(model, built, "body");
    m.trim = Meshed(model, built, "trim");
    m.wheel = Meshed(model, built, "wheel");
    m.brakeLights = Meshed(model, built, "brakeLights");
    m.nightLights = Meshed(model, built, "nightLights");
    // Only these five parts have coarser levels; the light bar and the ramp do not. m.lods holds
    // two entries, so it has to grow along with kVehicleLods.
    for (size_t level = 0; level < static_cast<size_t>(kVehicleLods); ++level) {
        VehicleMeshes::VehicleLod& lod = m.lods[level];
        lod.body = Level(model, built, "body", level);
        lod.trim = Level(model, built, "trim", level);
        lod.wheel = Level(model, built, "wheel", level);
        lod.brakeLights = Level(model, built, "brakeLights", level);
        lod.nightLights = Level(model, built, "nightLights", level);
    }
    if (kind.siren) {
        m.lightBar = Meshed(model, built, "lightBar");
        m.lightBarRed = Meshed(model, built, "lightBarRed");
        m.lightBarBlue = Meshed(model, built, "lightBarBlue");
    }
    m.wheelRadius = model.Number(look, "wheelRadius");
    // Written as a negation so that NaN is refused as well as zero and negative radii.
    if (!(m.wheelRadius > 0)) model.Fail("field \"attach\", field \"wheelRadius\"", "not above 0");
    const std::vector<Vector3>& wheels = model.Points(look, "wheels");
    // Has to come before the copy, which writes into an array of exactly four. Only the count is
    // checked, not the order of the wheels.
    if (wheels.size() != 4) model.Fail("field \"attach\", field \"wheels\"", "not four wheel centres");
    std::copy(wheels.begin(), wheels.end(), m.wheels.begin());
    m.brakeLightSpots = model.Points(look, "brakeLightSpots");
    if (m.brakeLightSpots.size() < 2) model.Fail("field \"attach\", field \"brakeLightSpots\"", "fewer than two");
    m.probeOrigin = model.Point(look, "probeOrigin");
    if (kind.ramp) {
        m.ramp = Meshed(model, built, "ramp");
        m.rampCollider = {model.Point(look, "rampCenter"), model.Point(look, "rampSize")};
        m.rampPitch = model.Number(look, "rampPitch");
    }
    // The ramp's box stays out of this list, since it sits on a child turned by rampPitch and
    // these boxes do not.
    m.bodyColliders = Merged(built.colliders);
    return m;
}

}  // namespace lw::content
