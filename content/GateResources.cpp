// The two finish gates across the road, on one chequered model: the mission's "Checkpoint" in the
// HUD's orange, whose trigger (tagged "Checkpoint") completes a checkpoint mission, and the race's
// "MultiplayerCheckpoint" in the rival's acid green, whose trigger (tagged
// "Multiplayercheckpoint") the player and the rival ride into.
#include <memory>
#include <string>
#include <string_view>

#include "Scenes.h"
#include "models/GateModel.h"
#include "platform/core/AssetCache.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Light.h"
#include "platform/scene/MeshRenderer.h"
#include "state/Vocabulary.h"

namespace lw::content {

namespace {

const Color kCheckpointAccent{0.98f, 0.62f, 0.08f};  // the HUD's orange
const Color kFinishAccent{0.70f, 1.0f, 0.12f};       // the rival's livery and name tag

GameObject& Drawn(World& world, GameObject& parent, const char* name, const std::shared_ptr<Mesh>& mesh) {
    GameObject& o = world.CreateObject(name, &parent.GetTransform());
    o.AddComponent<MeshRenderer>(mesh);
    return o;
}

GameObject& BuildGate(World& world, std::string_view name, std::string_view tag, const char* looksKey,
                      Color accent) {
    std::shared_ptr<const GateMeshes> looks = world.Module<AssetCache>().Get<const GateMeshes>(
        looksKey, [accent] { return std::make_shared<const GateMeshes>(BuildGateMeshes(accent)); });
    GameObject& root = world.CreateObject(std::string(name));
    root.SetTag(std::string(tag));
    // The whole road, and higher than a ramp throws the bike: however a rider comes, it passes.
    BoxCollider& gate = root.AddComponent<BoxCollider>();
    gate.SetTrigger(true);
    gate.SetSize({kGateHalfSpan * 2, 14.0f, kGateTriggerDepth});
    gate.SetCenter({0, 7.0f, 0});
    Drawn(world, root, "Gateframe", looks->frame).GetComponent<MeshRenderer>()->SetCastsShadow(true);
    Drawn(world, root, "Gatebanner", looks->banner);
    Drawn(world, root, "Gateline", looks->line);
    GameObject& lamps = Drawn(world, root, "Gatelamps", looks->lamps);
    // By night the lamps glow; like the traffic's lamps they light nothing around them.
    for (size_t i = 0; i < looks->lampSpots.size(); ++i) {
        GameObject& spot = world.CreateObject("Gatelamp" + std::to_string(i + 1), &lamps.GetTransform());
        spot.GetTransform().SetLocalPosition(looks->lampSpots[i]);
        Light& glow = spot.AddComponent<Light>();
        glow.SetKind(LightKind::Point);
        glow.SetColor({1.0f, 0.88f, 0.6f});
        glow.SetIntensity(2.0f);
        glow.SetRange(6.0f);
        glow.SetIlluminates(false);
    }
    return root;
}

GameObject& BuildCheckpoint(World& world) {
    return BuildGate(world, Resources::Checkpoint, Tags::Checkpoint, "CheckpointGate", kCheckpointAccent);
}

GameObject& BuildFinish(World& world) {
    return BuildGate(world, Resources::MultiplayerCheckpoint, Tags::Multiplayercheckpoint, "FinishGate",
                     kFinishAccent);
}

}  // namespace

void RegisterGates() {
    Registry::RegisterResource(std::string(Resources::Checkpoint), BuildCheckpoint);
    Registry::RegisterResource(std::string(Resources::MultiplayerCheckpoint), BuildFinish);
}

}  // namespace lw::content
