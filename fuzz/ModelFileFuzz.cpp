// libFuzzer target: the model file reader (assets/models/*.json) and the build of what it read.
#include "TableFuzz.h"
#include "models/ModelFile.h"

// Parses the input as a model, then builds each of its variants with both paint and trim set, and
// aborts when the resulting meshes or colliders break a limit; a TableError from the parse or the
// build counts as a refusal.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lw;
    return fuzz::RunTable(
        data, size, "fuzz.json", [](const std::string& text) { return content::ParseModelFile(text, "fuzz.json"); },
        [](const content::ModelFile& model) {
            fuzz::Require(!model.name.empty() && !model.meshes.empty() && !model.variants.empty());
            content::ModelSlots slots;
            slots.hasPaint = slots.hasTrim = true;
            slots.paint = {0.8f, 0.2f, 0.1f};
            slots.trim = {0.1f, 0.2f, 0.9f};
            for (const content::ModelVariant& v : model.variants) {
                const content::BuiltModel built = content::BuildModel(model, v, slots);
                size_t colliding = 0, vertices = 0;
                for (const content::ModelPart& p : v.parts) colliding += p.collides;
                fuzz::Require(built.colliders.size() >= colliding);
                for (const auto& [name, mesh] : built.meshes) {
                    // Checked before the lines below read through the pointer.
                    fuzz::Require(mesh != nullptr && name.find('@') == std::string::npos);
                    vertices += mesh->vertices.size();
                    // Indices are read as unsigned and count within their own mesh, so one upper
                    // bound is enough: with 24 vertices, 23 passes and 24 aborts.
                    for (uint32_t i : mesh->indices) fuzz::Require(i < mesh->vertices.size());
                }
                fuzz::Require(vertices <= 200000);
                for (const content::ColliderBox& c : built.colliders)
                    fuzz::Require(c.size.x >= 0 && c.size.y >= 0 && c.size.z >= 0);
            }
        });
}
