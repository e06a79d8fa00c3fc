#include "models/PickupModel.h"

#include <algorithm>
#include <cmath>

namespace lw::content {

namespace {

// Evenly along z from 0, `count` coins `gap` m apart, x and y from the given curve of t in [0, 1].
template <typename F>
std::vector<Vector3> Along(int count, float gap, F curve) {
    std::vector<Vector3> out;
    for (int i = 0; i < count; ++i) {
        float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0;
        Vector2 xy = curve(t, i);
        out.push_back({xy.x, xy.y, gap * static_cast<float>(i)});
    }
    return out;
}

}  // namespace

PickupMeshes BuildPickupMeshes() {
    return PickupMeshesFrom(GameModel("coin.json"), GameModel("booster.json"), GameModel("magnet.json"));
}

PickupMeshes PickupMeshesFrom(const ModelFile& coin, const ModelFile& booster, const ModelFile& magnet) {
    auto one = [](const ModelFile& model, const char* mesh) {
        if (model.variants.size() != 1) model.Fail("field \"variants\"", "a pickup has one look");
        BuiltModel built = BuildModel(model, model.variants[0], ModelSlots{});
        if (!built.meshes.count(mesh)) model.Fail("field \"meshes\"", std::string("no mesh \"") + mesh + "\"");
        if (built.meshes.size() != 1) model.Fail("field \"meshes\"", std::string("meshes besides \"") + mesh + "\"");
        return built;
    };
    PickupMeshes m;
    BuiltModel coins = one(coin, "coin");
    m.coin = coins.meshes["coin"];
    if (coins.lods["coin"].size() != m.coinLods.size())
        coin.Fail("field \"meshes\"", "mesh \"coin\" has not " + std::to_string(m.coinLods.size()) + " coarser levels");
    std::copy(coins.lods["coin"].begin(), coins.lods["coin"].end(), m.coinLods.begin());
    m.booster = one(booster, "booster").meshes["booster"];
    m.magnet = one(magnet, "magnet").meshes["magnet"];
    return m;
}

std::vector<std::vector<Vector3>> CoinPatterns() {
    const float y = kCoinHeight;
    const float lane = 2.5f;  // m, a lane's width
    std::vector<std::vector<Vector3>> p;
    // A straight line down one lane.
    p.push_back(Along(8, 5.0f, [&](float, int) { return Vector2{0, y}; }));
    // A zigzag over two lanes' middles.
    p.push_back(Along(10, 4.5f, [&](float, int i) {
        const float wave[] = {0, 0.5f, 1, 0.5f};
        return Vector2{-lane * 0.5f + lane * wave[i % 4], y};
    }));
    // A lane change: an S from one lane to the next but one.
    p.push_back(Along(9, 5.0f, [&](float t, int) {
        float s = t * t * (3 - 2 * t);
        return Vector2{-lane + 2 * lane * s, y};
    }));
    // A diagonal straight across the road.
    p.push_back(Along(8, 5.5f, [&](float t, int) { return Vector2{-3.75f + 7.5f * t, y}; }));
    // An arc that bows out across the lanes and comes back.
    p.push_back(Along(9, 5.0f, [&](float t, int) { return Vector2{3.0f * std::sin(kPi * t) - 1.5f, y}; }));
    // A hop: a line that rises over the lane and falls again, as a jump would carry a rider.
    p.push_back(Along(9, 5.0f, [&](float t, int) { return Vector2{0, y + 1.6f * std::sin(kPi * t)}; }));
    // Two lines side by side, left and right in turn so a short set still shows both.
    p.push_back(Along(10, 2.5f, [&](float, int i) { return Vector2{i % 2 ? lane * 0.5f : -lane * 0.5f, y}; }));
    return p;
}

}  // namespace lw::content
