#pragma once
// The looks of what the rider collects, read from their model files: a coin, the booster (a
// nitro canister) and the magnet (a horseshoe); and the patterns in which a coin set lays its coins on the road.
#include <array>
#include <memory>
#include <vector>

#include "models/ModelFile.h"
#include "platform/scene/Mesh.h"

namespace lw::content {

constexpr float kCoinRadius = 0.45f;      // m, of the coin's face
constexpr float kCoinThickness = 0.09f;   // m
constexpr float kCoinHeight = 1.0f;       // m, of a coin's centre above the road in a pattern
constexpr float kPickupSize = 1.0f;       // m, the booster's and magnet's height, about their centre

struct PickupMeshes {
    std::shared_ptr<Mesh> coin;     // a gold disc facing along z, centred on its origin, a little self-lit
    std::shared_ptr<Mesh> booster;  // a blue canister with orange bands and a flame mark, upright
    std::shared_ptr<Mesh> magnet;   // a red horseshoe with silver poles, opening down, facing along z
    // The coin's coarser levels for far away (MeshRenderer::AddLod), from kCoinLodFromM on: a
    // few dozen triangles each.
    std::array<std::shared_ptr<Mesh>, 2> coinLods;
};

constexpr float kCoinLodFromM[2] = {20.0f, 50.0f};  // m

// Reads models/coin.json, booster.json and magnet.json; throws TableError naming the file, the
// model and the field when one is broken.
PickupMeshes BuildPickupMeshes();
PickupMeshes PickupMeshesFrom(const ModelFile& coin, const ModelFile& booster, const ModelFile& magnet);

// Coin positions in a set's own space, nearest first: x across (within [-4, 4]), y up from the
// road, z ahead. A set shows its first coins in this order, so each pattern reads from its start.
std::vector<std::vector<Vector3>> CoinPatterns();

}  // namespace lw::content
