// The traffic's stored resources: the sixteen vehicles "Prefabs/Vehicle1" to "Prefabs/Vehicle16",
// the coin set "Coinset", the magnet's flying coin "Coinobj" and the road pickup "Booster".
#include <array>
#include <memory>
#include <string>

#include "Scenes.h"
#include "VehicleTable.h"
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

constexpr int kCoinsPerSet = 8;
constexpr float kCoinSpacing = 3.0f;      // m along z between the coins of a set
constexpr float kCoinHeight = 1.0f;       // m above the road
constexpr float kProbeAhead = 0.05f;      // m: the probe starts just clear of the front bumper
constexpr float kFlyingCoinSeconds = 0.6f;  // s a magnet's coin flies before it is put away

// Meshes are built once per world and shared by every copy made in it.
struct TrafficMeshes : EngineModule {
    explicit TrafficMeshes(World&) {}
    std::array<std::unique_ptr<VehicleMeshes>, Resources::VehicleCount + 1> vehicles;
    std::shared_ptr<Mesh> coin, booster, magnet;
};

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
    GameObject& carBody = Drawn(world, proper, "Body", m.body);
    carBody.GetComponent<MeshRenderer>()->SetCastsShadow(true);
    Drawn(world, carBody, "Trim", m.trim);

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
        visible[i] = &Drawn(world, proper, kWheelNames[i], m.wheel, m.wheels[i]).GetTransform();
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
    GameObject& lamps = Drawn(world, proper, "Brakelights", m.brakeLights);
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
    car.Nightmodeobj = &Drawn(world, proper, "Nightlights", m.nightLights);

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
    }
    if (kind.ramp && m.ramp) {
        GameObject& ramp = Drawn(world, proper, "Ramp", m.ramp);
        ramp.SetTag(std::string(Tags::Ramp));
        ramp.SetLayer(Layers::LiveVehicle);
        BoxCollider& slope = ramp.AddComponent<BoxCollider>();
        slope.SetCenter(m.rampCollider.center);
        slope.SetSize(m.rampCollider.size);
        car.Rampobj = &ramp;
    }
    return root;
}

const std::shared_ptr<Mesh>& CoinMesh(World& world) {
    auto& mesh = world.Module<TrafficMeshes>().coin;
    if (!mesh) {
        MeshBuilder b;
        b.Color({1.0f, 0.78f, 0.12f}).CylinderX({}, 0.38f, 0.08f, 20);
        b.Color({1.0f, 0.92f, 0.45f}).CylinderX({}, 0.26f, 0.1f, 16);
        mesh = b.Build(0.25f);
    }
    return mesh;
}

// The coin holds still and its look spins: a collider turning on a body would have physics
// rebuild the body's shape every frame.
GameObject& Coin(World& world, GameObject& parent, const char* name, const Vector3& local) {
    GameObject& coin = Child(world, parent, name, local);
    Drawn(world, coin, "Look", CoinMesh(world)).AddComponent<RotateScript>().counterwise = 4;  // a quick spin catches the eye
    return coin;
}

GameObject& BuildCoinset(World& world) {
    GameObject& root = world.CreateObject(std::string(Resources::Coinset));
    Rigidbody& body = root.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    Coinset& set = root.AddComponent<Coinset>();
    set._Coinsetrigidbody = &body;
    for (int i = 0; i < kCoinsPerSet; ++i) {
        GameObject& coin = Coin(world, root, "Coin", {0, kCoinHeight, static_cast<float>(i) * kCoinSpacing});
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
    root.AddComponent<MeshRenderer>(CoinMesh(world));
    root.AddComponent<RotateScript>().counterwise = 6;
    root.AddComponent<Disableit>().Timedelay = kFlyingCoinSeconds;
    return root;
}

GameObject& BuildBooster(World& world) {
    TrafficMeshes& cache = world.Module<TrafficMeshes>();
    if (!cache.booster) {
        MeshBuilder b;
        b.Color({0.15f, 0.55f, 1.0f}).CylinderY({0, 0, 0}, 0.35f, 0.9f, 16);
        b.Color({1.0f, 0.55f, 0.1f}).Wedge({0, 0.62f, 0}, {0.5f, 0.35f, 0.5f}, 0.0f);
        cache.booster = b.Build(0.4f);
        MeshBuilder m;
        m.Color({0.9f, 0.1f, 0.12f}).Box({-0.3f, 0, 0}, {0.22f, 0.9f, 0.22f}).Box({0.3f, 0, 0}, {0.22f, 0.9f, 0.22f});
        m.Color({0.9f, 0.1f, 0.12f}).Box({0, -0.4f, 0}, {0.82f, 0.22f, 0.22f});
        m.Color({0.85f, 0.87f, 0.9f}).Box({-0.3f, 0.5f, 0}, {0.22f, 0.16f, 0.22f}).Box({0.3f, 0.5f, 0}, {0.22f, 0.16f, 0.22f});
        cache.magnet = m.Build(0.4f);
    }
    GameObject& root = world.CreateObject(std::string(Resources::Booster));
    Rigidbody& body = root.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    BoxCollider& touch = root.AddComponent<BoxCollider>();
    touch.SetTrigger(true);
    touch.SetSize({1.4f, 1.6f, 1.4f});
    GameObject& boost = Drawn(world, root, "Boosterobj", cache.booster);
    boost.AddComponent<RotateScript>();
    GameObject& magnet = Drawn(world, root, "Magnetobj", cache.magnet);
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
