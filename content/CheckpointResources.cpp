// The gates a run rides through: "MultiplayerCheckpoint", the race's finish, a chequered gate
// across the road with a trigger that the player and the rival ride into.
#include <memory>
#include <string>

#include "Scenes.h"
#include "models/GateModel.h"
#include "platform/core/AssetCache.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Light.h"
#include "platform/scene/MeshRenderer.h"
#include "state/Vocabulary.h"

namespace lw::content {

namespace {

constexpr float kTriggerDepth = 1.0f;  // m along the road

GameObject& BuildGate(World& world, std::string_view name, std::string_view tag, const GateLook& look) {
    std::shared_ptr<const GateMeshes> meshes = world.Module<AssetCache>().Get<const GateMeshes>(
        std::string(name), [&] { return std::make_shared<const GateMeshes>(BuildGateMeshes(look)); });
    GameObject& root = world.CreateObject(std::string(name));
    auto part = [&](const char* partName, const std::shared_ptr<Mesh>& mesh) {
        world.CreateObject(partName, &root.GetTransform()).AddComponent<MeshRenderer>(mesh);
    };
    part("Frame", meshes->frame);
    part("Banner", meshes->banner);
    part("Lamps", meshes->lamps);
    part("Band", meshes->band);
    // Two lamps light the road under the gate, which by night makes the band show from afar.
    for (float side : {-1.0f, 1.0f}) {
        GameObject& lamp = world.CreateObject("Gatelight", &root.GetTransform());
        lamp.GetTransform().SetLocalPosition({side * (kGateHalfWidth - 1.0f), kGateLampHeight, 0});
        Light& light = lamp.AddComponent<Light>();
        light.SetKind(LightKind::Point);
        light.SetColor(look.lamps);
        light.SetIntensity(1.6f);
        light.SetRange(16);
    }
    // The trigger spans the whole road between the posts and above any bike in a jump.
    root.SetTag(std::string(tag));
    BoxCollider& gate = root.AddComponent<BoxCollider>();
    gate.SetTrigger(true);
    gate.SetSize({2 * kGateHalfWidth, kGateHeight + 4.0f, kTriggerDepth});
    gate.SetCenter({0, (kGateHeight + 4.0f) * 0.5f - 1.0f, 0});
    return root;
}

}  // namespace

void RegisterCheckpoints() {
    Registry::RegisterResource(std::string(Resources::MultiplayerCheckpoint), [](World& world) -> GameObject& {
        return BuildGate(world, Resources::MultiplayerCheckpoint, Tags::Multiplayercheckpoint, GateLook{});
    });
}

}  // namespace lw::content
