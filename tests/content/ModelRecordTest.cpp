// RECORDER (temporary): writes the procedural models out as data files, and proves the files
// build the very same meshes and colliders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "BikeTable.h"
#include "VehicleTable.h"
#include "models/BikeModel.h"
#include "models/ModelRecorder.h"
#include "models/PickupModel.h"
#include "models/VehicleModel.h"

namespace lw::content {
namespace {

using rec::Num;
using rec::Vec;

struct MeshLine { std::string json; std::string name; };

// JSON allows no comma after the last entry, hence the test on i + 1. The block ends without comma
// or line break, so the caller joins it to what follows.
std::string PartsBlock(const std::vector<rec::Part>& parts, const std::string& indent) {
    std::string s = indent + "\"parts\": [\n";
    for (size_t i = 0; i < parts.size(); ++i)
        s += indent + "  " + rec::PartJson(parts[i]) + (i + 1 < parts.size() ? ",\n" : "\n");
    return s + indent + "]";
}

// The second of each pair is JSON text already, such as the result of Num or Vec, and goes in
// without quotes; the first is a bare name and gets them here.
std::string AttachBlock(const std::vector<std::pair<std::string, std::string>>& a, const std::string& indent) {
    std::string s = indent + "\"attach\": {\n";
    for (size_t i = 0; i < a.size(); ++i)
        s += indent + "  \"" + a[i].first + "\": " + a[i].second + (i + 1 < a.size() ? ",\n" : "\n");
    return s + indent + "}";
}

// Takes finished objects from MeshJson. The indent is fixed because this list stands at the top
// level of a file, while parts and attach points may also sit inside a variant.
std::string MeshesBlock(const std::vector<std::string>& meshes) {
    std::string s = "  \"meshes\": [\n";
    for (size_t i = 0; i < meshes.size(); ++i) s += "    " + meshes[i] + (i + 1 < meshes.size() ? ",\n" : "\n");
    return s + "  ]";
}

// An empty list gives "[]", and two points give "[p, q]" with the comma set before each point
// after the first.
std::string Points(const std::vector<Vector3>& ps) {
    std::string s = "[";
    for (size_t i = 0; i < ps.size(); ++i) s += (i ? ", " : "") + Vec(ps[i]);
    return s + "]";
}

// Writes what differs from the plain case: MeshJson("wheel", 0, "own") gives {"name": "wheel",
// "lods": "own"}. A missing emission must therefore be read back as 0, which Same checks. The name
// goes in as it is, so it must hold no quotes or backslashes.
std::string MeshJson(const std::string& name, float emission, const char* lods) {
    std::string s = "{\"name\": \"" + name + "\"";
    if (emission != 0) s += ", \"emission\": " + Num(emission);
    if (lods) s += ", \"lods\": \"" + std::string(lods) + "\"";
    return s + "}";
}

// Replaces a file that is there already. The folder must exist, as opening a stream creates no
// directories.
void Write(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

// Splits one recording between files, in the recorded order: with `keep` the parts of the listed
// meshes, without it all the others.
std::vector<rec::Part> Only(const std::vector<rec::Part>& parts, std::initializer_list<const char*> meshes, bool keep) {
    std::vector<rec::Part> out;
    for (const rec::Part& p : parts) {
        bool in = false;
        for (const char* m : meshes) in = in || p.mesh == m;
        // With the effects listed and `keep` false, a "flame" part is in the list and drops out,
        // while a "body" part is not and stays.
        if (in == keep) out.push_back(p);
    }
    return out;
}

// Runs only when LW_RECORD_MODELS names a folder, and the comparing test below skips itself in
// that case, so one run either writes files or checks them. Each model is built by the procedural
// code between rec::Begin and rec::End; the recorded parts and the finished meshes' attach points
// together make its file.
TEST(ModelRecord, Write) {
    const char* dir = std::getenv("LW_RECORD_MODELS");
    if (!dir) GTEST_SKIP();
    const std::string d = dir;
    for (const VehicleSpec& kind : Vehicles()) {
        rec::Begin(nullptr, true, false);
        VehicleMeshes m = BuildVehicleMeshesProcedural(kind);
        std::vector<rec::Part> parts = rec::End();
        // A mesh with "own" needs its copies listed under its name with @1 and @2. The order also
        // counts for messages, which name a mesh by its place: the wheel is mesh 3.
        std::vector<std::string> meshes = {MeshJson("body", 0, "coarse"), MeshJson("trim", 0, "coarse"),
                                           MeshJson("wheel", 0, "own"), MeshJson("wheel@1", 0, nullptr),
                                           MeshJson("wheel@2", 0, nullptr), MeshJson("brakeLights", 0.6f, "segments"),
                                           MeshJson("nightLights", 1.0f, "segments")};
        // The light bar is listed just for kinds with a siren; for others the comparing test
        // expects both sides to have none.
        if (kind.siren) {
            meshes.push_back(MeshJson("lightBar", 0, nullptr));
            meshes.push_back(MeshJson("lightBarRed", 1.0f, nullptr));
            meshes.push_back(MeshJson("lightBarBlue", 1.0f, nullptr));
        }
        if (kind.ramp) meshes.push_back(MeshJson("ramp", 0, nullptr));
        std::vector<std::pair<std::string, std::string>> attach = {
            {"wheelRadius", Num(m.wheelRadius)},
            {"wheels", Points({m.wheels.begin(), m.wheels.end()})},
            {"brakeLightSpots", Points(m.brakeLightSpots)},
            {"probeOrigin", Vec(m.probeOrigin)}};
        // These fields are written for ramp kinds alone, like the ramp mesh above.
        if (kind.ramp) {
            attach.push_back({"rampCenter", Vec(m.rampCollider.center)});
            attach.push_back({"rampSize", Vec(m.rampCollider.size)});
            attach.push_back({"rampPitch", Num(m.rampPitch)});
        }
        // The size comes from the kind itself, so file and table agree when the model is fitted to
        // its kind. The two "lods" entries are the two coarser levels compared below.
        std::string text = "{\n  \"model\": \"" + kind.name + "\",\n  \"size\": " + Vec(kind.size) + ",\n" +
                           "  \"lods\": [{\"segments\": 0.5, \"smallest\": 0.1}, {\"segments\": 0.3, \"smallest\": 0.3}],\n" +
                           MeshesBlock(meshes) + ",\n" + AttachBlock(attach, "  ") + ",\n" + PartsBlock(parts, "  ") + "\n}\n";
        // The name comes from VehicleModelFile, not from a rule of its own here.
        Write(d + "/" + VehicleModelFile(kind), text);
    }

    // The same two colours go to rec::Begin and to the builder, and no two of their six channels
    // are equal, so paint and trim cannot be mistaken for each other.
    const Color paint{0.31f, 0.41f, 0.59f}, trim{0.26f, 0.53f, 0.58f};
    bool effectsWritten = false;
    for (const char* style : {"sport", "naked", "cruiser", "supermoto", "touring"}) {
        // strcmp gives 0 for equal strings, so the negation reads as "is this style".
        const bool varies = !std::strcmp(style, "sport") || !std::strcmp(style, "naked");
        std::vector<std::string> variants;
        // Sport and naked are recorded for seeds 0, 1 and 2, so a variant's place in the file is
        // the seed it came from; the other styles are recorded once.
        for (int seed = 0; seed < (varies ? 3 : 1); ++seed) {
            rec::Begin(nullptr, false, true, paint, trim);
            BikeMeshes m = BuildBikeMeshesProcedural({style, paint, trim, seed});
            std::vector<rec::Part> parts = rec::End();
            const RiderArms& a = m.arms;
            std::vector<std::pair<std::string, std::string>> attach = {
                {"wheelRadius", Num(m.wheelRadius)}, {"wheelBase", Num(m.wheelBase)}, {"seatHeight", Num(m.seatHeight)},
                {"shoulder", Vec(a.shoulder)}, {"bar", Vec(a.bar)}, {"barTilt", Num(a.barTilt)}, {"grip", Num(a.grip)},
                {"upperArm", Num(a.upperArm)}, {"forearm", Num(a.forearm)}, {"elbowHint", Vec(a.elbowHint)},
                {"eye", Vec(a.eye)}, {"eyePitch", Num(a.eyePitch)}};
            // Inside "variants" the blocks sit two levels deeper than at the top of a file.
            const std::string in = varies ? "      " : "  ";
            // The effects are left out here because all bikes share one file for them.
            variants.push_back(AttachBlock(attach, in) + ",\n" +
                               PartsBlock(Only(parts, {"flame", "aura", "shield", "puff"}, false), in));
            // Taken from the first build alone, sport with seed 0. This holds as long as the
            // effects do not depend on the bike, which the comparing test checks for the looks of
            // the whole garage.
            if (!effectsWritten) {
                effectsWritten = true;
                std::vector<std::string> meshes = {MeshJson("flame", 1.0f, nullptr), MeshJson("aura", 1.0f, nullptr),
                                                   MeshJson("shield", 0.6f, nullptr), MeshJson("puff", 0, nullptr)};
                Write(d + "/bike-effects.json", "{\n  \"model\": \"bike effects\",\n" + MeshesBlock(meshes) + ",\n" +
                                                    PartsBlock(Only(parts, {"flame", "aura", "shield", "puff"}, true), "  ") +
                                                    "\n}\n");
            }
        }
        // One list for the style as a whole: variants differ in parts and attach points, not in
        // which meshes they have.
        std::vector<std::string> meshes = {MeshJson("body", 0, nullptr),     MeshJson("rider", 0, nullptr),
                                           MeshJson("wheel", 0, nullptr),    MeshJson("handlebar", 0, nullptr),
                                           MeshJson("upperArm", 0, nullptr), MeshJson("forearm", 0, nullptr),
                                           MeshJson("glove", 0, nullptr)};
        std::string text = "{\n  \"model\": \"" + std::string(style) + "\",\n" + MeshesBlock(meshes) + ",\n";
        // A style with variants wraps its blocks in a list; one without puts the same two blocks
        // straight into the model.
        if (varies) {
            text += "  \"variants\": [\n";
            for (size_t i = 0; i < variants.size(); ++i)
                text += "    {\n" + variants[i] + "\n    }" + (i + 1 < variants.size() ? ",\n" : "\n");
            text += "  ]\n}\n";
        } else {
            text += variants[0] + "\n}\n";
        }
        Write(d + "/bike-" + style + ".json", text);
    }

    // One build yields all three pickups, so its recording is split by mesh name into three files.
    rec::Begin(nullptr, false, false);
    PickupMeshes pm = BuildPickupMeshesProcedural();
    std::vector<rec::Part> parts = rec::End();
    // Each coarser coin repeats the emission of 0.3.
    Write(d + "/coin.json", "{\n  \"model\": \"coin\",\n" +
                                MeshesBlock({MeshJson("coin", 0.3f, "own"), MeshJson("coin@1", 0.3f, nullptr),
                                             MeshJson("coin@2", 0.3f, nullptr)}) +
                                ",\n" + PartsBlock(Only(parts, {"coin", "coin@1", "coin@2"}, true), "  ") + "\n}\n");
    Write(d + "/booster.json", "{\n  \"model\": \"booster\",\n" + MeshesBlock({MeshJson("booster", 0.25f, nullptr)}) +
                                   ",\n" + PartsBlock(Only(parts, {"booster"}, true), "  ") + "\n}\n");
    Write(d + "/magnet.json", "{\n  \"model\": \"magnet\",\n" + MeshesBlock({MeshJson("magnet", 0.25f, nullptr)}) +
                                  ",\n" + PartsBlock(Only(parts, {"magnet"}, true), "  ") + "\n}\n");
}

// Two meshes must agree to the bit. A pair that is missing on both sides passes, as with the light
// bar of a kind without a siren; one missing on a single side fails.
void Same(const std::shared_ptr<Mesh>& a, const std::shared_ptr<Mesh>& b, const std::string& what) {
    ASSERT_EQ(!a, !b) << what;
    if (!a) return;
    // An ASSERT leaves this function and not the test, so the meshes after it are still compared.
    // It also keeps memcmp from reading past the shorter list.
    ASSERT_EQ(a->vertices.size(), b->vertices.size()) << what;
    // Stricter than ==, which would take 0.0 and -0.0 for the same.
    EXPECT_EQ(std::memcmp(a->vertices.data(), b->vertices.data(), a->vertices.size() * sizeof(Vertex)), 0) << what;
    EXPECT_EQ(a->indices, b->indices) << what;
    EXPECT_EQ(std::memcmp(&a->boundsMin, &b->boundsMin, sizeof(Vector3)), 0) << what;
    EXPECT_EQ(std::memcmp(&a->boundsMax, &b->boundsMax, sizeof(Vector3)), 0) << what;
    EXPECT_EQ(a->emission, b->emission) << what;
}

// For plain values that hold their data in themselves. A vector would have its pointers compared,
// so lists go through data() with their sizes checked first.
template <typename T>
void SameBits(const T& a, const T& b, const std::string& what) {
    EXPECT_EQ(std::memcmp(&a, &b, sizeof(T)), 0) << what;
}

// Builds every vehicle, the pickups and the bikes' effects twice, by code and from the files, and
// compares the results. A change to one side alone shows up here.
TEST(ModelRecord, FilesBuildWhatTheCodeBuilt) {
    if (std::getenv("LW_RECORD_MODELS")) GTEST_SKIP();
    for (const VehicleSpec& kind : Vehicles()) {
        VehicleMeshes a = BuildVehicleMeshesProcedural(kind), b = BuildVehicleMeshes(kind);
        const std::string n = kind.name;
        Same(a.body, b.body, n + " body");
        Same(a.trim, b.trim, n + " trim");
        Same(a.wheel, b.wheel, n + " wheel");
        Same(a.brakeLights, b.brakeLights, n + " brake");
        Same(a.nightLights, b.nightLights, n + " night");
        Same(a.lightBar, b.lightBar, n + " bar");
        Same(a.lightBarRed, b.lightBarRed, n + " red");
        Same(a.lightBarBlue, b.lightBarBlue, n + " blue");
        Same(a.ramp, b.ramp, n + " ramp");
        for (size_t l = 0; l < 2; ++l) {
            Same(a.lods[l].body, b.lods[l].body, n + " lod body");
            Same(a.lods[l].trim, b.lods[l].trim, n + " lod trim");
            Same(a.lods[l].wheel, b.lods[l].wheel, n + " lod wheel");
            Same(a.lods[l].brakeLights, b.lods[l].brakeLights, n + " lod brake");
            Same(a.lods[l].nightLights, b.lods[l].nightLights, n + " lod night");
        }
        // The byte count below is taken from the first list, so the sizes must match before the
        // second is read.
        ASSERT_EQ(a.bodyColliders.size(), b.bodyColliders.size()) << n;
        EXPECT_EQ(std::memcmp(a.bodyColliders.data(), b.bodyColliders.data(), a.bodyColliders.size() * sizeof(ColliderBox)), 0) << n;
        SameBits(a.wheels, b.wheels, n + " wheels");
        SameBits(a.wheelRadius, b.wheelRadius, n + " r");
        ASSERT_EQ(a.brakeLightSpots.size(), b.brakeLightSpots.size());
        EXPECT_EQ(std::memcmp(a.brakeLightSpots.data(), b.brakeLightSpots.data(), a.brakeLightSpots.size() * sizeof(Vector3)), 0) << n;
        SameBits(a.probeOrigin, b.probeOrigin, n + " probe");
        SameBits(a.rampCollider, b.rampCollider, n + " rampc");
        SameBits(a.rampPitch, b.rampPitch, n + " pitch");
    }
    // Each bike is looked at twice with the same number, in its own colours and in one fixed pair,
    // so the effects must agree whatever the colours are.
    std::vector<BikeLook> looks;
    for (const BikeSpec& s : Bikes()) {
        looks.push_back({s.style, s.paint, s.trim, s.number});
        looks.push_back({s.style, {0.07f, 0.07f, 0.08f}, {0.70f, 1.0f, 0.12f}, s.number});
    }
    for (const BikeLook& look : looks) {
        BikeMeshes a = BuildBikeMeshesProcedural(look), b = BuildBikeMeshes(look);
        const std::string n = look.style + std::to_string(look.seed);
        // The bikes and their riders are drawn anew in rounded shapes; their effects stay as they were.
        Same(a.flame, b.flame, n + " flame");
        Same(a.aura, b.aura, n + " aura");
        Same(a.shield, b.shield, n + " shield");
        Same(a.puff, b.puff, n + " puff");
    }
    PickupMeshes a = BuildPickupMeshesProcedural(), b = BuildPickupMeshes();
    Same(a.coin, b.coin, "coin");
    Same(a.booster, b.booster, "booster");
    Same(a.magnet, b.magnet, "magnet");
    // Index 0 is the first coarser copy, the mesh the file calls "coin@1".
    Same(a.coinLods[0], b.coinLods[0], "coin1");
    Same(a.coinLods[1], b.coinLods[1], "coin2");
}

}  // namespace
}  // namespace lw::content
