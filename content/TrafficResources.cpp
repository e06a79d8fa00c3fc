// The traffic's stored resources: the sixteen vehicles "Prefabs/Vehicle1" to "Prefabs/Vehicle16",
// the coin set "Coinset", the magnet's flying coin "Coinobj" and the road pickup "Booster".
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Scenes.h"
#include "VehicleTable.h"
#include "menus/Menupage.h"
#include "models/PickupModel.h"
#include "models/VehicleModel.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Light.h"
#include "platform/scene/MeshRenderer.h"
#include "sounds/Sounds.h"
#include "state/Vocabulary.h"
#include "traffic/Checkbooster.h"
#include "traffic/Coinset.h"
#include "traffic/Disableit.h"
#include "traffic/MovingAICar.h"
#include "traffic/RotateScript.h"
#include "traffic/Sirenlights.h"

namespace lw::content {

namespace {

constexpr float kProbeAhead = 0.05f;      // m: the probe starts just clear of the front bumper
constexpr float kSenseBelowRoad = 0.3f;   // m
constexpr float kFlyingCoinSeconds = 0.6f;  // s a magnet's coin flies before it is put away

// Meshes are built once per world and shared by every copy made in it.
struct TrafficMeshes : EngineModule {
    explicit TrafficMeshes(World&) {}
    std::array<std::unique_ptr<VehicleMeshes>, Resources::VehicleCount + 1> vehicles;
    std::optional<PickupMeshes> pickups;
    std::vector<std::vector<Vector3>> coinPatterns;
};

const PickupMeshes& Pickups(World& world) {
    auto& cache = world.Module<TrafficMeshes>();
    if (!cache.pickups) cache.pickups = BuildPickupMeshes();
    return *cache.pickups;
}

const std::vector<std::vector<Vector3>>& Patterns(World& world) {
    auto& cache = world.Module<TrafficMeshes>();
    if (cache.coinPatterns.empty()) cache.coinPatterns = CoinPatterns();
    return cache.coinPatterns;
}

const VehicleMeshes& MeshesFor(World& world, const VehicleSpec& kind) {
    auto& slot = world.Module<TrafficMeshes>().vehicles[static_cast<size_t>(kind.number)];
    if (!slot) slot = std::make_unique<VehicleMeshes>(BuildVehicleMeshes(kind));
    return *slot;
}

GameObject& Child(World& world, GameObject& parent, std::string name, const Vector3& local = {}) {
    GameObject& o = world.CreateObject(std::move(name), &parent.GetTransform());
    o.GetTransform().SetLocalPosition(local);
    return o;
}

GameObject& Drawn(World& world, GameObject& parent, std::string name, const std::shared_ptr<Mesh>& mesh,
                  const Vector3& local = {}) {
    GameObject& o = Child(world, parent, std::move(name), local);
    o.AddComponent<MeshRenderer>(mesh);
    return o;
}

// A vehicle's drawn part, with its coarser levels for far away.
GameObject& DrawnVehiclePart(World& world, GameObject& parent, std::string name, const VehicleMeshes& m,
                             std::shared_ptr<Mesh> VehicleMeshes::VehicleLod::*level, const std::shared_ptr<Mesh>& mesh,
                             const Vector3& local = {}) {
    GameObject& o = Drawn(world, parent, std::move(name), mesh, local);
    MeshRenderer& look = *o.GetComponent<MeshRenderer>();
    for (size_t i = 0; i < m.lods.size(); ++i) look.AddLod(m.lods[i].*level, kVehicleLodFromM[i]);
    return o;
}

// A lamp that glows by night and lights nothing: a halo at the middle of its drawn part. A spot
// glows only toward those it faces (a headlamp), a point all round (a flashing light bar).
Light& GlowOnly(World& world, GameObject& parent, std::string name, const Vector3& local, const Color& color, float intensity,
                float rangeM, bool spot) {
    Light& light = Child(world, parent, std::move(name), local).AddComponent<Light>();
    light.SetKind(spot ? LightKind::Spot : LightKind::Point);
    light.SetColor(color);
    light.SetIntensity(intensity);
    light.SetRange(rangeM);
    light.SetSpotAngle(120);
    light.SetIlluminates(false);
    return light;
}

Vector3 MiddleOf(const Mesh& mesh) { return (mesh.boundsMin + mesh.boundsMax) * 0.5f; }

// The headlamps among a vehicle's night lamps: the middles of its lamps in the front fifth of
// them, on either side.
std::vector<Vector3> HeadlampSpots(const Mesh& lamps) {
    const float front = lamps.boundsMax.z - (lamps.boundsMax.z - lamps.boundsMin.z) * 0.2f;
    Vector3 sum[2];
    int count[2] = {0, 0};
    for (const Vertex& v : lamps.vertices) {
        if (v.position.z < front) continue;
        const int side = v.position.x < 0 ? 0 : 1;
        sum[side] = sum[side] + v.position;
        ++count[side];
    }
    std::vector<Vector3> spots;
    for (int side = 0; side < 2; ++side)
        if (count[side]) spots.push_back(sum[side] / static_cast<float>(count[side]));
    return spots;
}

AudioSource& Sound3d(World& world, GameObject& parent, const char* name) {
    AudioSource& s = Child(world, parent, name).AddComponent<AudioSource>();
    s.spatialBlend = 1.0f;
    return s;
}

GameObject& BuildVehicle(World& world, const VehicleSpec& kind) {
    const VehicleMeshes& m = MeshesFor(world, kind);
    GameObject& root = world.CreateObject(Resources::Vehicle(kind.number));

    // The vehicle proper: the body that moves, and its driver.
    GameObject& proper = Child(world, root, kind.name);
    Rigidbody& body = proper.AddComponent<Rigidbody>();
    body.SetMass(kind.mass);
    body.SetUseGravity(false);  // its height is frozen: it never rests on the road
    body.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);

    // The body's colliders sit on the vehicle proper itself: what the bike strikes then carries
    // the controller, and physics has no child placements to follow.
    proper.SetTag(std::string(Tags::AI));
    proper.SetLayer(Layers::LiveVehicle);
    for (const ColliderBox& box : m.bodyColliders) {
        BoxCollider& c = proper.AddComponent<BoxCollider>();
        c.SetCenter(box.center);
        c.SetSize(box.size);
    }
    // What the rival's side probes see: a box round the whole body that touches nothing, on the
    // rival's probe layer. It reaches below the road's top, as the probes run at road height.
    // Only a race has a rival to look for it; elsewhere it would only cost each physics step.
    if (Menupage::IsMultiplayer && !m.bodyColliders.empty()) {
        Vector3 lo = m.bodyColliders.front().center - m.bodyColliders.front().size * 0.5f, hi = lo;
        for (const ColliderBox& box : m.bodyColliders) {
            const Vector3 a = box.center - box.size * 0.5f, b = box.center + box.size * 0.5f;
            lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
            hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
        }
        lo.y = std::min(lo.y, -kSenseBelowRoad);
        GameObject& sense = Child(world, proper, "Rivalsense");
        sense.SetLayer(Layers::RivalProbe);
        BoxCollider& seen = sense.AddComponent<BoxCollider>();
        seen.SetTrigger(true);
        seen.SetCenter((lo + hi) * 0.5f);
        seen.SetSize(hi - lo);
    }
    using Lod = VehicleMeshes::VehicleLod;
    GameObject& carBody = DrawnVehiclePart(world, proper, "Body", m, &Lod::body, m.body);
    carBody.GetComponent<MeshRenderer>()->SetCastsShadow(true);
    DrawnVehiclePart(world, carBody, "Trim", m, &Lod::trim, m.trim);

    MovingAICar& car = proper.AddComponent<MovingAICar>();
    car.CarBody = &carBody;
    car.Bodyobj = &proper;
    car.CarBodyMaterial = kind.paints;
    car.vehicleCenterOfMass = kind.size.y * 0.35f;

    static constexpr const char* kWheelNames[4] = {"FrontwheelL", "FrontwheelR", "RearwheelL", "RearwheelR"};
    static constexpr const char* kColliderNames[4] = {"FrontLeftWheel", "FrontRightWheel", "RearLeftWheel",
                                                      "RearRightWheel"};
    std::array<Transform*, 4> visible{};
    std::array<WheelCollider*, 4> colliders{};
    for (size_t i = 0; i < 4; ++i) {
        visible[i] = &DrawnVehiclePart(world, proper, kWheelNames[i], m, &Lod::wheel, m.wheel, m.wheels[i]).GetTransform();
        GameObject& holder = Child(world, proper, kColliderNames[i], m.wheels[i]);
        holder.SetLayer(Layers::VehicleWheels);
        WheelCollider& wheel = holder.AddComponent<WheelCollider>();
        wheel.SetRadius(m.wheelRadius);
        wheel.SetMass(kind.heavy ? 60.0f : 20.0f);
        colliders[i] = &wheel;
    }
    car.FrontwheelL = visible[0];
    car.FrontwheelR = visible[1];
    car.RearwheelL = visible[2];
    car.RearwheelR = visible[3];
    car.FrontLeftWheel = colliders[0];
    car.FrontRightWheel = colliders[1];
    car.RearLeftWheel = colliders[2];
    car.RearRightWheel = colliders[3];

    // Brake lights: the self-lit lamps, and a red light behind each that glows by night but
    // lights nothing: sixty vehicles lighting the road would cost every pixel they reach.
    GameObject& lamps = DrawnVehiclePart(world, proper, "Brakelights", m, &Lod::brakeLights, m.brakeLights);
    car.Brakelightglow = lamps.GetComponent<MeshRenderer>();
    for (size_t i = 0; i < m.brakeLightSpots.size(); ++i) {
        Light& light = Child(world, lamps, "Brakelight" + std::to_string(i + 1), m.brakeLightSpots[i]).AddComponent<Light>();
        light.SetKind(LightKind::Point);
        light.SetColor({1.0f, 0.12f, 0.08f});
        light.SetIntensity(1.5f);
        light.SetRange(5.0f);
        light.SetIlluminates(false);
        car.Brakelights.push_back(&light);
    }
    car.Nightmodeobj = &DrawnVehiclePart(world, proper, "Nightlights", m, &Lod::nightLights, m.nightLights);
    // The headlamps glow toward oncoming eyes; they are on only where the night lamps are.
    if (m.nightLights) {
        const std::vector<Vector3> headlamps = HeadlampSpots(*m.nightLights);
        for (size_t i = 0; i < headlamps.size(); ++i)
            GlowOnly(world, *car.Nightmodeobj, "Headlamp" + std::to_string(i + 1), headlamps[i], {1.0f, 0.95f, 0.82f}, 2.2f, 12.0f, true);
    }

    GameObject& probe = Child(world, proper, "Raycast", m.probeOrigin + Vector3{0, 0, kProbeAhead});
    car.Raycastobj = &probe;

    // The overtaking trigger: a thin wall across the vehicle's middle reaching into the lanes
    // either side, which a passing bike rides through.
    GameObject& trigger = Child(world, proper, kind.heavy ? "HeavyScoretrigger" : "Scoretrigger");
    trigger.SetTag(std::string(Tags::Scoretrigger));
    trigger.SetLayer(Layers::LiveVehicle);
    BoxCollider& wall = trigger.AddComponent<BoxCollider>();
    wall.SetTrigger(true);
    wall.SetSize({kind.size.x + 6.0f, std::max(kind.size.y, 2.0f), 0.5f});
    wall.SetCenter({0, std::max(kind.size.y, 2.0f) * 0.5f, 0});
    car.Scoretriggerobj = &trigger;

    car.Thisaudio = &Sound3d(world, proper, "Enginesound");
    car.Vehiclesound = VehicleEngine(kind.engine);
    if (kind.siren) {
        car.Siresound = &Sound3d(world, proper, "Sirensound");
        car.Sirensoundclip = Siren();
        GameObject& bar = Drawn(world, proper, "Lightbar", m.lightBar);
        Sirenlights& flash = bar.AddComponent<Sirenlights>();
        flash.Redlight = &Drawn(world, bar, "Red", m.lightBarRed);
        flash.Bluelight = &Drawn(world, bar, "Blue", m.lightBarBlue);
        // Each half glows by night while it is lit.
        GlowOnly(world, *flash.Redlight, "Redglow", MiddleOf(*m.lightBarRed), {1.0f, 0.10f, 0.08f}, 3.0f, 16.0f, false);
        GlowOnly(world, *flash.Bluelight, "Blueglow", MiddleOf(*m.lightBarBlue), {0.15f, 0.35f, 1.0f}, 3.0f, 16.0f, false);
    }
    if (kind.ramp && m.ramp) {
        GameObject& ramp = Drawn(world, proper, "Ramp", m.ramp);
        ramp.SetTag(std::string(Tags::Ramp));
        ramp.SetLayer(Layers::LiveVehicle);
        // The plate is sloped, so its collider is a box turned to the same slope on a child:
        // a bike rides up the face instead of striking the end of a level box.
        GameObject& slope = Child(world, ramp, "Rampslope", m.rampCollider.center);
        slope.GetTransform().SetLocalEulerAngles({m.rampPitch, 0, 0});
        slope.SetTag(std::string(Tags::Ramp));
        slope.SetLayer(Layers::LiveVehicle);
        slope.AddComponent<BoxCollider>().SetSize(m.rampCollider.size);
        car.Rampobj = &ramp;
    }
    return root;
}

void AddCoinLods(World& world, MeshRenderer& look) {
    const PickupMeshes& p = Pickups(world);
    for (size_t i = 0; i < p.coinLods.size(); ++i) look.AddLod(p.coinLods[i], kCoinLodFromM[i]);
}

// The coin holds still and its look spins: a collider turning on a body would have physics
// rebuild the body's shape every frame.
GameObject& Coin(World& world, GameObject& parent, const char* name, const Vector3& local) {
    GameObject& coin = Child(world, parent, name, local);
    GameObject& look = Drawn(world, coin, "Look", Pickups(world).coin);
    look.AddComponent<RotateScript>().counterwise = 4;  // a quick spin catches the eye
    MeshRenderer& drawn = *look.GetComponent<MeshRenderer>();
    AddCoinLods(world, drawn);
    drawn.SetCastsShadow(true);  // it floats over the road: its shadow shows how high
    return coin;
}

GameObject& BuildCoinset(World& world) {
    GameObject& root = world.CreateObject(std::string(Resources::Coinset));
    Rigidbody& body = root.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    Coinset& set = root.AddComponent<Coinset>();
    set._Coinsetrigidbody = &body;
    // Enough coins for the longest pattern; each lay puts them on a pattern drawn afresh.
    set.Coinpatterns = Patterns(world);
    size_t coins = 0;
    for (const auto& p : set.Coinpatterns) coins = std::max(coins, p.size());
    for (size_t i = 0; i < coins; ++i) {
        GameObject& coin = Coin(world, root, "Coin", {});
        coin.SetTag(std::string(Tags::Coin));
        SphereCollider& touch = coin.AddComponent<SphereCollider>();
        touch.SetTrigger(true);
        touch.SetRadius(0.6f);
        set.Allcoins.push_back(&coin);
        set.Allanimators.push_back(&coin.AddComponent<Animator>());
    }
    return root;
}

GameObject& BuildFlyingCoin(World& world) {
    GameObject& root = world.CreateObject(std::string(Resources::Coinobj));
    MeshRenderer& look = root.AddComponent<MeshRenderer>(Pickups(world).coin);
    AddCoinLods(world, look);
    look.SetCastsShadow(true);
    root.AddComponent<RotateScript>().counterwise = 6;
    root.AddComponent<Disableit>().Timedelay = kFlyingCoinSeconds;
    return root;
}

GameObject& BuildBooster(World& world) {
    const PickupMeshes& looks = Pickups(world);
    GameObject& root = world.CreateObject(std::string(Resources::Booster));
    Rigidbody& body = root.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    BoxCollider& touch = root.AddComponent<BoxCollider>();
    touch.SetTrigger(true);
    touch.SetSize({1.4f, 1.6f, 1.4f});
    GameObject& boost = Drawn(world, root, "Boosterobj", looks.booster);
    boost.AddComponent<RotateScript>();
    boost.GetComponent<MeshRenderer>()->SetCastsShadow(true);
    GameObject& magnet = Drawn(world, root, "Magnetobj", looks.magnet);
    magnet.GetComponent<MeshRenderer>()->SetCastsShadow(true);
    magnet.AddComponent<RotateScript>().counterwise = -1;
    Checkbooster& pickup = root.AddComponent<Checkbooster>();
    pickup.Boosterobj = &boost;
    pickup.Magnetobj = &magnet;
    pickup._Currentboosterrigidbody = &body;
    return root;
}

}  // namespace

void RegisterTraffic() {
    for (int n = 1; n <= Resources::VehicleCount; ++n)
        Registry::RegisterResource(Resources::Vehicle(n), [n](World& world) -> GameObject& {
            for (const VehicleSpec& kind : Vehicles())
                if (kind.number == n) return BuildVehicle(world, kind);
            // The table is checked to hold every number when it loads; this cannot be reached.
            throw TableError("vehicles.json: no vehicle number " + std::to_string(n));
        });
    Registry::RegisterResource(std::string(Resources::Coinset), BuildCoinset);
    Registry::RegisterResource(std::string(Resources::Coinobj), BuildFlyingCoin);
    Registry::RegisterResource(std::string(Resources::Booster), BuildBooster);
}

}  // namespace lw::content
