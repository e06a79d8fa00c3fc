// The model files: a broken one, or one that does not fit what the game asks of it, stops with a
// message that names the file, the model and the field; the game reads them from its assets
// folder and refuses a broken one when it starts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "BikeTable.h"
#include "VehicleTable.h"
#include "models/BikeModel.h"
#include "models/Models.h"
#include "models/PickupModel.h"
#include "models/VehicleModel.h"
#include "support/RunGame.h"
#include "support/TempDir.h"

namespace lw::content {
namespace {

using nlohmann::json;

// Parses the file anew on each call, so a case can spoil its copy without touching the next one's.
// If the file does not open, json::parse gets no input and throws, so a wrong name fails the test
// instead of giving an empty model.
json GameModel(const std::string& file) {
    std::ifstream in(ModelsDir() / file);
    return json::parse(in);
}

// Throws for a name the table lacks. That exception is no TableError, so the cases below do not
// take it for the refusal they wait for.
const VehicleSpec& Kind(const std::string& name) {
    for (const VehicleSpec& v : Vehicles())
        if (v.name == name) return v;
    throw std::runtime_error("no kind " + name);
}

// The first part of `parts` of the given shape, and its place in the messages ("part 7").
size_t First(const json& parts, const std::string& shape) {
    // The result counts from zero, as the JSON does; Part() turns it into the number a message
    // shows. A const json needs the key it is asked for, so the parts searched must carry a
    // "shape".
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i]["shape"] == shape) return i;
    throw std::runtime_error("no " + shape);
}
// Messages count parts from one: Part(2) gives "part 3", the entry at parts[2].
std::string Part(size_t i) { return "part " + std::to_string(i + 1); }

// Loads `file` as the game would load the model `game` stands for.
void LoadAs(const std::string& game, const std::filesystem::path& file) {
    // A case can be refused at two points: here, while the file is read by itself, or below, when
    // the result is fitted to what the game asks of it. Both are expected to throw TableError with
    // the same form of message.
    const ModelFile model = LoadModelFile(file);
    // A name with no branch here is just loaded, so a case from another game file needs a branch
    // of its own to reach the second point. The bike is built for seeds 0, 1 and 2, so that a
    // fault which shows only while one variant is built is met too.
    if (game == "vehicle-taxi.json") VehicleMeshesFrom(model, Kind("taxi"));
    else if (game == "vehicle-tanker.json") VehicleMeshesFrom(model, Kind("tanker"));
    else if (game == "vehicle-police-car.json") VehicleMeshesFrom(model, Kind("police car"));
    else if (game == "bike-sport.json")
        for (int seed = 0; seed < 3; ++seed)
            BikeMeshesFrom(model, LoadModelFile(ModelsDir() / "bike-effects.json"), {"sport", Color::White(), Color::White(), seed});
    else if (game == "coin.json")
        PickupMeshesFrom(model, LoadModelFile(ModelsDir() / "booster.json"), LoadModelFile(ModelsDir() / "magnet.json"));
}

// One way to spoil a model and the message it must cause. The entry is returned by breakIt rather
// than written in the row, because some cases look for their part by shape and know its number
// only then.
struct Broken {
    const char* what;
    const char* game;  // the game's file the case starts from
    // Breaks the model and returns the entry the message must name ("model \"taxi\", part 3").
    std::function<std::string(json&)> breakIt;
    std::string field;  // named in the message after the entry ("" for none)
};

// For each case a fresh copy of the game's file is spoiled, written to a temporary folder and
// loaded. The message must read as file, entry, field: for the size of two numbers that is the
// path, then `: model "taxi", part 3, field "size": `.
TEST(ModelFile, ABrokenModelNamesTheFileTheModelAndTheField) {
    // The lambdas hold these two strings by reference, so they must live as long as the cases do.
    const std::string taxi = "model \"taxi\"", sport = "model \"sport\"";
    const Broken cases[] = {
        {"no name", "vehicle-taxi.json", [](json& m) { m.erase("model"); return std::string("the file"); }, "model"},
        {"a size of two numbers", "vehicle-taxi.json",
         [&](json& m) { m["parts"][2]["size"] = json::array({1, 2}); return taxi + ", " + Part(2); }, "size"},
        {"a negative size", "vehicle-taxi.json",
         [&](json& m) { m["parts"][0]["size"][1] = -0.5; return taxi + ", " + Part(0); }, "size"},
        {"a centre far off the road", "vehicle-taxi.json",
         [&](json& m) { m["parts"][4]["center"][2] = 1e9; return taxi + ", " + Part(4); }, "center"},
        {"a radius that is text", "vehicle-taxi.json", [&](json& m) {
             // The part is looked up by shape because the case needs one that has a radius. A
             // fixed index could land on another shape, which might be refused for a different
             // field.
             size_t i = First(m["parts"], "cylinderX");
             m["parts"][i]["radius"] = "big";
             return taxi + ", " + Part(i);
         }, "radius"},
        {"segments that are not whole", "vehicle-taxi.json", [&](json& m) {
             // 7.5 is a proper number, so a check of the type alone would let it through; it is
             // the demand for a whole number that must stop it.
             size_t i = First(m["parts"], "cylinderX");
             m["parts"][i]["segments"] = 7.5;
             return taxi + ", " + Part(i);
         }, "segments"},
        {"too many segments", "vehicle-taxi.json", [&](json& m) {
             // This one is whole, so it passes the demand of the case above and must be stopped by
             // an upper limit.
             size_t i = First(m["parts"], "cylinderX");
             m["parts"][i]["segments"] = 100000;
             return taxi + ", " + Part(i);
         }, "segments"},
        {"an unknown shape", "vehicle-taxi.json",
         [&](json& m) { m["parts"][1]["shape"] = "pyramid"; return taxi + ", " + Part(1); }, "shape"},
        {"a misspelt field", "vehicle-taxi.json", [&](json& m) {
             // The right spelling is left as it was, so nothing is missing from the part. The
             // refusal must come from the unknown key, and the message names that key as it was
             // written.
             m["parts"][3]["colides"] = true;
             return taxi + ", " + Part(3);
         }, "colides"},
        {"a colour slot a model does not have", "vehicle-taxi.json",
         [&](json& m) { m["parts"][5]["color"] = "chrome"; return taxi + ", " + Part(5); }, "color"},
        {"a colour channel past 1", "vehicle-taxi.json",
         [&](json& m) { m["parts"][5]["color"] = json::array({0.2, 1.5, 0.2}); return taxi + ", " + Part(5); }, "color"},
        {"a trim colour on a vehicle, which only has its paint", "vehicle-taxi.json",
         [&](json& m) { m["parts"][5]["color"] = "trim"; return taxi + ", " + Part(5); }, "color"},
        {"a part in a mesh the model does not have", "vehicle-taxi.json",
         [&](json& m) { m["parts"][6]["mesh"] = "bonnet"; return taxi + ", " + Part(6); }, "mesh"},
        {"a colliding part turned", "vehicle-taxi.json", [&](json& m) {
             // The inner pair starts with a string, so the json library makes an object of it:
             // "at" becomes {"euler": [0, 30, 0]}. The case rests on the first part being one that
             // collides.
             m["parts"][0]["at"] = {{"euler", {0, 30, 0}}};
             return taxi + ", " + Part(0);
         }, "at"},
        {"a colliding tank turned on its side", "vehicle-tanker.json", [](json& m) {
             // The tank is known by its "slabs" field, not by its place in the file.
             size_t i = 0;
             while (!m["parts"][i].contains("slabs")) ++i;
             // Replaces the angles alone, so a position already in "at" stays and the turn is the
             // one thing that changes.
             m["parts"][i]["at"]["euler"] = {0, 0, 90};
             return "model \"tanker\", " + Part(i);
         }, "at"},
        {"a wedge higher at its front than its back", "vehicle-taxi.json", [&](json& m) {
             // 5 is a valid number by itself; it is wrong only when held against the height of the
             // same wedge's back.
             size_t i = First(m["parts"], "wedge");
             m["parts"][i]["front"] = 5;
             return taxi + ", " + Part(i);
         }, "front"},
        {"coarser copies of its own without them", "vehicle-taxi.json", [&](json& m) {
             // The wheel mesh still asks for copies of its own, but the two that would serve are
             // dropped. The parts are left as they were, so the message must come from the mesh
             // that asks, the third in the list, and not from a part.
             json kept = json::array();
             for (const json& mesh : m["meshes"])
                 if (mesh["name"] != "wheel@1" && mesh["name"] != "wheel@2") kept.push_back(mesh);
             m["meshes"] = kept;
             return taxi + ", mesh 3";
         }, "lods"},
        {"a missing attach point", "vehicle-taxi.json",
         [&](json& m) { m["attach"].erase("probeOrigin"); return taxi + ", field \"attach\""; }, "probeOrigin"},
        {"three wheels", "vehicle-taxi.json",
         [&](json& m) { m["attach"]["wheels"].erase(3); return taxi + ", field \"attach\""; }, "wheels"},
        {"a size that is not the kind's", "vehicle-taxi.json",
         [&](json& m) { m["size"][2] = 5.2; return taxi; }, "size"},
        {"another kind's model", "vehicle-taxi.json", [&](json& m) {
             // The name is well formed, and the fault shows only when the model is fitted to the
             // taxi kind. The message goes by the name the file gives, so it says "saloon" and not
             // "taxi".
             m["model"] = "saloon";
             return std::string("model \"saloon\"");
         }, "model"},
        {"a siren's kind without its light bar", "vehicle-police-car.json", [&](json& m) {
             // The mesh and its parts must go together. With the parts left in, the file would
             // name a mesh it does not list, and the refusal would be about a part instead of the
             // kind's missing mesh.
             json kept = json::array();
             for (const json& mesh : m["meshes"])
                 if (mesh["name"] != "lightBarBlue") kept.push_back(mesh);
             // A part may leave out "mesh", and a const json must not be asked for a key it lacks,
             // so contains() comes first.
             json parts = json::array();
             for (const json& part : m["parts"])
                 if (!part.contains("mesh") || part["mesh"] != "lightBarBlue") parts.push_back(part);
             m["meshes"] = kept;
             m["parts"] = parts;
             return std::string("model \"police car\"");
         }, "meshes"},
        {"a broken part of one bike variant", "bike-sport.json", [&](json& m) {
             // Variants are counted from one in messages, like parts: index 1 and part index 4
             // make "variant 2, part 5".
             m["variants"][1]["parts"][4]["center"] = "here";
             return sport + ", variant 2, " + Part(4);
         }, "center"},
        {"arms too short to reach the grips", "bike-sport.json", [&](json& m) {
             // A length of 0.1 is valid alone, but the arm then cannot span the way from the
             // shoulder to the bar. As the field lies inside "attach", the message names both:
             // `variant 3, field "attach", field "upperArm": `.
             m["variants"][2]["attach"]["upperArm"] = 0.1;
             return sport + ", variant 3, field \"attach\"";
         }, "upperArm"},
        {"a bike part shaded from a slot that is not one", "bike-sport.json", [&](json& m) {
             // A colour may be an object with a slot and a shade. Its form is right here and just
             // the slot's name is unknown, yet the message names "color", the field of the part,
             // and not "slot".
             m["variants"][0]["parts"][0]["color"] = {{"slot", "seat"}, {"shade", 0.5}};
             return sport + ", variant 1, " + Part(0);
         }, "color"},
        {"a rounded box without its radii", "bike-sport.json", [&](json& m) {
             // This must be a reference: erasing from a copy would leave the model whole and the
             // load would succeed.
             json& parts = m["variants"][0]["parts"];
             size_t i = First(parts, "roundedBox");
             parts[i].erase("radii");
             return sport + ", variant 1, " + Part(i);
         }, "radii"},
        {"a limb whose far end is two numbers", "bike-sport.json", [&](json& m) {
             json& parts = m["variants"][0]["parts"];
             size_t i = First(parts, "limb");
             parts[i]["to"] = json::array({0.1, 0.2});
             return sport + ", variant 1, " + Part(i);
         }, "to"},
        {"a limb that would collide", "bike-sport.json", [&](json& m) {
             json& parts = m["variants"][0]["parts"];
             size_t i = First(parts, "limb");
             // A taxi's part may collide, so the value is no fault in itself; it is the limb shape
             // that does not allow it.
             parts[i]["collides"] = true;
             return sport + ", variant 1, " + Part(i);
         }, "collides"},
        {"a tyre whose rim is larger than it", "bike-sport.json", [&](json& m) {
             json& parts = m["variants"][0]["parts"];
             size_t i = First(parts, "tyre");
             // As with the hub of the cast spokes below, the number is plausible alone and is
             // refused for its relation to another field of the same part.
             parts[i]["rimRadius"] = 0.5;
             return sport + ", variant 1, " + Part(i);
         }, "rimRadius"},
        {"a turned profile's point of three numbers", "bike-sport.json", [&](json& m) {
             json& parts = m["variants"][0]["parts"];
             size_t i = First(parts, "lathe");
             // One point of the profile is spoiled, and the message still stops at the field as a
             // whole.
             parts[i]["profile"][1] = json::array({0.1, 0.2, 0.3});
             return sport + ", variant 1, " + Part(i);
         }, "profile"},
        {"cast spokes whose hub is outside the rim", "bike-sport.json", [&](json& m) {
             json& parts = m["variants"][0]["parts"];
             size_t i = First(parts, "castSpokes");
             parts[i]["hubRadius"] = 0.4;
             return sport + ", variant 1, " + Part(i);
         }, "hubRadius"},
        {"a coin without its far copies", "coin.json", [](json& m) {
             // With "lods" gone from the first mesh, nothing claims the coarser copies that follow
             // it. The first of them, mesh 2, is then a mesh with a name the model does not know,
             // so the message points there and not at the mesh that was changed.
             m["meshes"][0].erase("lods");
             return std::string("model \"coin\", mesh 2");
         }, "name"},
    };
    test::TempDir dir;
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.what);
        json model = GameModel(c.game);
        // Has to run before the dump below: it returns the expected entry and spoils the model in
        // the same call.
        const std::string entry = c.breakIt(model);
        const auto file = dir.Path() / c.game;
        // The stream is a temporary, closed at the end of this statement, so the whole text is on
        // disk before the load. Cases from the same game file overwrite one another.
        std::ofstream(file) << model.dump(1);
        try {
            LoadAs(c.game, file);
            // Records a failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "the model was accepted";
        } catch (const TableError& e) {
            const std::string message = e.what();
            // rfind with position 0 can match just at the start, so this asks whether the message
            // begins with the path and the entry.
            EXPECT_EQ(message.rfind(file.string() + ": " + entry, 0), 0u) << message;
            // The start alone would take "part 10" for "part 1". Here the entry must be followed
            // at once by its field, which closes that gap.
            EXPECT_NE(message.find(entry + (c.field.empty() ? ":" : ", field \"" + c.field + "\": ")), std::string::npos)
                << message;
        }
    }
}

TEST(ModelFile, TheGameReadsItsModelsFromItsAssetsFolderAndRefusesABrokenOneAtTheStart) {
    // Runs on the game's own folder, before anything is changed, so a refusal further down can be
    // put down to the spoiled file.
    EXPECT_NO_THROW(CheckModels());
    test::TempDir assets;
    // The whole folder is copied, so the tanker is the one thing that differs from the game's
    // assets.
    std::filesystem::copy(AssetsDir(), assets.Path(), std::filesystem::copy_options::recursive);
    const char* was = std::getenv("LANEWEAVER_ASSETS_DIR");
    // A copy is needed because setenv may invalidate the text getenv pointed to. Afterwards the
    // old pointer serves just to tell whether the variable was set.
    const std::string saved = was ? was : "";
    ::setenv("LANEWEAVER_ASSETS_DIR", assets.Path().c_str(), 1);
    const auto file = assets.Path() / "models" / "vehicle-tanker.json";
    // Valid JSON with the right name, so the first thing to refuse is the empty list of meshes.
    std::ofstream(file) << "{\"model\": \"tanker\", \"meshes\": []}";
    try {
        // The second call must look up the folder and read the files again; a result kept from the
        // first call would accept the broken tanker.
        CheckModels();
        ADD_FAILURE() << "the broken model was accepted";
    } catch (const TableError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(file.string() + ": model \"tanker\", field \"meshes\"", 0), 0u) << e.what();
    }
    // Both an unset and an empty variable leave `saved` empty, so the pointer decides which state
    // to put back. Tests that run later in this process rely on it.
    if (was) ::setenv("LANEWEAVER_ASSETS_DIR", saved.c_str(), 1);
    else ::unsetenv("LANEWEAVER_ASSETS_DIR");

    // The game itself stops before its first page, exit 1, naming the file, the model and the field.
    test::TempDir data;
    const test::GameRun run = test::RunGameBinary({"--headless", "--seconds", "1", "--data-dir", data.Path().string()},
                                                  {{"LANEWEAVER_ASSETS_DIR", assets.Path().string()}});
    // The child gets the spoiled folder through its own environment, as this process has its old
    // one back by now.
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(file.string() + ": model \"tanker\", field \"meshes\""), std::string::npos) << run.output;
}

// Each rounded shape of a file builds what the mesh builder's own call builds: its fields reach
// the call they name, the placement and the coarser levels included.
TEST(ModelFile, RoundedShapesBuildWhatTheBuilderBuilds) {
    // In these braces a list of pairs that start with strings becomes an object, and one more pair
    // of braces makes a list around it: "lods" is a list of one level. The parts stand in the
    // order in which `draw` below makes its calls.
    const json model = {
        {"model", "shapes"},
        {"lods", {{{"segments", 0.5}, {"smallest", 0.01}}}},
        {"meshes", {{{"name", "body"}, {"lods", "coarse"}}}},
        {"parts",
         {{{"mesh", "body"}, {"color", "paint"}, {"shape", "roundedBox"}, {"center", {0, 1, 0}}, {"size", {0.4, 0.2, 0.6}},
           {"radii", {0.05, 0.06, 0.07}}, {"segments", 12}},
          {{"mesh", "body"}, {"color", "paint"}, {"shape", "ellipsoid"}, {"center", {0.1, 1, 0.2}}, {"radii", {0.2, 0.1, 0.3}},
           {"at", {{"position", {0, 0.5, 0}}, {"euler", {10, 0, 0}}, {"scale", {1.2, 1, 1}}}}},
          {{"mesh", "body"}, {"color", "trim"}, {"shape", "limb"}, {"from", {0, 0, 0}}, {"to", {0.1, 0.5, 0.2}},
           {"radius", 0.05}, {"toRadius", 0.03}, {"segments", 16}},
          {{"mesh", "body"}, {"color", "trim"}, {"shape", "tyre"}, {"center", {0, 0.33, 0.7}}, {"radius", 0.33},
           {"rimRadius", 0.26}, {"width", 0.13}, {"segments", 20}},
          {{"mesh", "body"}, {"color", "trim"}, {"shape", "torus"}, {"center", {0, 1, 1}}, {"radius", 0.1}, {"tube", 0.02}},
          {{"mesh", "body"}, {"color", "trim"}, {"shape", "lathe"}, {"center", {0, 0.5, -0.5}},
           {"profile", {{0.05, 0}, {0.06, 0.1}, {0.06, 0.1}, {0.02, 0.2}}}, {"segments", 12}},
          {{"mesh", "body"}, {"color", "trim"}, {"shape", "wireSpokes"}, {"center", {0, 0.33, -0.7}}, {"hubRadius", 0.04},
           {"rimRadius", 0.25}, {"hubWidth", 0.1}, {"count", 24}, {"thickness", 0.005}},
          {{"mesh", "body"}, {"color", "trim"}, {"shape", "castSpokes"}, {"center", {0, 0.33, 0.7}}, {"hubRadius", 0.04},
           {"rimRadius", 0.25}, {"count", 5}, {"width", 0.05}, {"depth", 0.03}}}},
    };
    const ModelFile file = ParseModelFile(model.dump(), "shapes.json");
    ModelSlots slots;
    // Both slots must be marked as present, since the parts ask for "paint" and "trim". The two
    // colours differ, so a mix-up shows in the vertices.
    slots.hasPaint = slots.hasTrim = true;
    slots.paint = {1, 0, 0};
    slots.trim = {0, 0, 1};
    // A file without "variants" still has one, made of its own top-level parts.
    const BuiltModel built = BuildModel(file, file.variants[0], slots);
    // Repeats the file's parts as direct calls. The order matters, for the vertices are compared
    // by index.
    auto draw = [&](MeshBuilder& b) {
        b.Color(slots.paint).At({}).RoundedBox({0, 1, 0}, {0.4f, 0.2f, 0.6f}, {0.05f, 0.06f, 0.07f}, 12);
        // The file gives this ellipsoid no "segments", so 16 is the default the reader must
        // supply; the same goes for the torus.
        b.At({0, 0.5f, 0}, {10, 0, 0}, {1.2f, 1, 1}).Ellipsoid({0.1f, 1, 0.2f}, {0.2f, 0.1f, 0.3f}, 16);
        // At({}) clears the placement the ellipsoid was given. The trim colour stays set for the
        // shapes that follow.
        b.Color(slots.trim).At({}).Limb({0, 0, 0}, {0.1f, 0.5f, 0.2f}, 0.05f, 0.03f, 16);
        b.At({}).Tyre({0, 0.33f, 0.7f}, 0.33f, 0.26f, 0.13f, 20);
        b.At({}).Torus({0, 1, 1}, 0.1f, 0.02f, 16);
        // The repeated point must reach the builder as two points.
        b.At({}).Lathe({0, 0.5f, -0.5f}, {{0.05f, 0}, {0.06f, 0.1f}, {0.06f, 0.1f}, {0.02f, 0.2f}}, 12);
        b.At({}).WireSpokes({0, 0.33f, -0.7f}, 0.04f, 0.25f, 0.1f, 24, 0.005f);
        b.At({}).CastSpokes({0, 0.33f, 0.7f}, 0.04f, 0.25f, 5, 0.05f, 0.03f);
    };
    MeshBuilder full, coarse;
    draw(full);
    // Set before drawing, with the same two numbers as the file's one "lods" entry.
    coarse.Detail(0.5f, 0.01f);
    draw(coarse);
    for (const auto& [got, want] : {std::pair{built.meshes.at("body"), full.Build()}, std::pair{built.lods.at("body")[0], coarse.Build()}}) {
        // Stops here on a difference, as the loop below uses one index for both lists.
        ASSERT_EQ(got->vertices.size(), want->vertices.size());
        EXPECT_EQ(got->indices, want->indices);
        for (size_t i = 0; i < got->vertices.size(); ++i) {
            // Compared exactly: both sides run through the same builder, so a number from the file
            // must become the very float the literal gives.
            EXPECT_EQ(got->vertices[i].position, want->vertices[i].position) << i;
            EXPECT_EQ(got->vertices[i].color, want->vertices[i].color) << i;
        }
    }
    // Without this, a level that made nothing coarser on either side would pass.
    EXPECT_LT(built.lods.at("body")[0]->indices.size(), built.meshes.at("body")->indices.size());
}

// A bike takes the variant of its number, so bikes of one style differ as they always have.
TEST(ModelFile, BikesOfAStyleTakeTheVariantOfTheirNumber) {
    // The sport file has three variants, and these numbers fit a choice by remainder: 1 and 16
    // both leave 1, while 11 leaves 2.
    const BikeMeshes a = BuildBikeMeshes({"sport", Color::White(), Color::White(), 1});
    const BikeMeshes b = BuildBikeMeshes({"sport", Color::White(), Color::White(), 16});
    const BikeMeshes c = BuildBikeMeshes({"sport", Color::White(), Color::White(), 11});
    EXPECT_EQ(a.wheelBase, b.wheelBase);
    // Near, not equal, because the difference of two floats carries their rounding.
    EXPECT_NEAR(c.wheelBase - a.wheelBase, 0.02f, 1e-5f);
    // 5 and 10 leave different remainders by three, yet must agree, since a cruiser comes in one
    // form.
    EXPECT_EQ(BuildBikeMeshes({"cruiser", Color::White(), Color::White(), 5}).wheelBase,
              BuildBikeMeshes({"cruiser", Color::White(), Color::White(), 10}).wheelBase);
}

// The slots take the bike's colours, and a shade of them: the rider's suit is his trim, darker.
TEST(ModelFile, ABikeIsBuiltInItsOwnPaintAndTrim) {
    const Color paint{0.8f, 0.1f, 0.1f}, trim{0.2f, 0.4f, 0.9f};
    const BikeMeshes m = BuildBikeMeshes({"naked", paint, trim, 3});
    bool painted = false, trimmed = false, suited = false;
    for (const Vertex& v : m.body->vertices) {
        // The plain colour is taken over unchanged, so exact comparison holds, and one matching
        // vertex is enough.
        painted = painted || (v.color.r == paint.r && v.color.g == paint.g && v.color.b == paint.b);
        trimmed = trimmed || (v.color.r == trim.r && v.color.g == trim.g && v.color.b == trim.b);
    }
    // Halving a float of this size is exact, so the shaded trim, about 0.1, 0.2 and 0.45, can be
    // compared without a tolerance.
    for (const Vertex& v : m.rider->vertices)
        suited = suited || (v.color.r == trim.r * 0.5f && v.color.g == trim.g * 0.5f && v.color.b == trim.b * 0.5f);
    EXPECT_TRUE(painted);
    EXPECT_TRUE(trimmed);
    EXPECT_TRUE(suited);
}

}  // namespace
}  // namespace lw::content
