// The twenty bikes, "SportCar1" to "SportCar20". Each carries both controllers; the spawners keep
// the one the bike's role needs.
#include <memory>
#include <vector>

#include "BikeResources.h"
#include "BikeTable.h"
#include "Scenes.h"
#include "bikes/AIcontrol.h"
#include "models/BikeModel.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/AssetCache.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Light.h"
#include "platform/scene/MeshRenderer.h"
#include "ride/Enginesound.h"
#include "ride/Gamecontrol.h"
#include "sounds/Sounds.h"
#include "state/Vocabulary.h"
#include "traffic/Disableit.h"

namespace lw::content {

namespace {

GameObject& Child(World& world, GameObject& parent, const char* name, const Vector3& local) {
    GameObject& o = world.CreateObject(name, &parent.GetTransform());
    o.GetTransform().SetLocalPosition(local);
    return o;
}

GameObject& Drawn(World& world, GameObject& parent, const char* name, const Vector3& local,
                  std::shared_ptr<const Mesh> mesh, bool shadow = false) {
    GameObject& o = Child(world, parent, name, local);
    o.AddComponent<MeshRenderer>(std::move(mesh)).SetCastsShadow(shadow);
    return o;
}

// A coin's sparkle: a few self-lit golden flecks round the rider, shown for a moment.
std::shared_ptr<const Mesh> BuildSparkle() {
    MeshBuilder b;
    const Vector3 flecks[] = {{0.5f, 1.6f, 0.6f}, {-0.45f, 1.9f, 0.3f}, {0.2f, 2.2f, -0.2f}, {-0.3f, 1.4f, 0.9f},
                              {0.6f, 1.2f, -0.1f}, {-0.6f, 1.7f, -0.4f}};
    for (const Vector3& at : flecks) b.Color({1.0f, 0.85f, 0.3f}).Box(at, {0.09f, 0.09f, 0.09f});
    return b.Build(1.0f);
}

}  // namespace

const BikeMeshes& SharedBikeMeshes(World& world, const BikeSpec& tuning) {
    // Meshes are built once per bike in a world and shared by every copy, the garage's among
    // them; the world's cache keeps them for as long as it lives.
    return *world.Module<AssetCache>().Get<const BikeMeshes>(Resources::SportCar(tuning.number), [&] {
        return std::make_shared<const BikeMeshes>(BuildBikeMeshes({tuning.style, tuning.paint, tuning.trim, tuning.number}));
    });
}

namespace {

GameObject& BuildBike(World& world, const BikeSpec& tuning) {
    const BikeMeshes& m = SharedBikeMeshes(world, tuning);

    GameObject& root = world.CreateObject(Resources::SportCar(tuning.number));
    root.SetTag(std::string(Tags::Player));
    Rigidbody& body = root.AddComponent<Rigidbody>();
    body.SetMass(220);
    body.SetInterpolate(true);
    BoxCollider& box = root.AddComponent<BoxCollider>();
    box.SetSize({0.7f, 1.3f, m.wheelBase + 2 * m.wheelRadius});
    box.SetCenter({0, 0.65f, 0});
    Animator& anim = root.AddComponent<Animator>();

    GameObject& chassis = Child(world, root, "Chasis", {});
    GameObject& carbody = Drawn(world, chassis, "Carbody", {}, m.body, true);
    GameObject& front = Drawn(world, carbody, "Frontwheel", {0, m.wheelRadius, m.wheelBase * 0.5f}, m.wheel);
    GameObject& rear = Drawn(world, carbody, "Rearwheel", {0, m.wheelRadius, -m.wheelBase * 0.5f}, m.wheel);
    GameObject& lamp = Child(world, carbody, "Headlight", {0, m.seatHeight, m.wheelBase * 0.5f + 0.1f});
    Light& light = lamp.AddComponent<Light>();
    light.SetKind(LightKind::Spot);
    light.SetColor({1.0f, 0.95f, 0.82f});
    light.SetIntensity(2.5f);
    light.SetRange(60);
    light.SetSpotAngle(50);
    lamp.GetTransform().SetLocalEulerAngles({6, 0, 0});
    GameObject& nitro = Drawn(world, carbody, "Nitro", {0.17f, m.wheelRadius + 0.12f, -0.85f}, m.flame);
    GameObject& fps = Child(world, carbody, "Fpsview", {0, m.seatHeight + 0.62f, -0.02f});
    GameObject& hands = Drawn(world, carbody, "Hands", {0, m.seatHeight + 0.2f, m.wheelBase * 0.5f - 0.3f}, m.hands);
    GameObject& aura = Drawn(world, chassis, "Magnetaura", {}, m.aura);
    GameObject& shield = Drawn(world, chassis, "Shield", {}, m.shield);
    GameObject& puffFront = Drawn(world, chassis, "Wheelsmoke", {0, 0.2f, m.wheelBase * 0.5f}, m.puff);
    GameObject& puffRear = Drawn(world, chassis, "Wheelsmoke", {0, 0.2f, -m.wheelBase * 0.5f}, m.puff);
    for (GameObject* off : {&nitro, &hands, &aura, &shield, &puffFront, &puffRear}) off->SetActive(false);

    auto sound = [&](const char* name, bool loop, float volume) -> AudioSource& {
        AudioSource& s = Child(world, root, name, {}).AddComponent<AudioSource>();
        s.loop = loop;
        s.volume = volume;
        s.spatialBlend = 1.0f;
        s.minDistance = 5;
        s.maxDistance = 200;
        return s;
    };

    Gamecontrol& control = root.AddComponent<Gamecontrol>();
    control.Maxspeed = tuning.maxspeed;
    control.Carbody = &carbody;
    control.Chasisobj = &chassis;
    control.Allwheels = {&front.GetTransform(), &rear.GetTransform()};
    control.Allwheelparticles = {&puffFront.GetTransform(), &puffRear.GetTransform()};
    control.Carjumpanim = &anim;
    control.Nitroeffect = &nitro;
    control.Magneteffect = &aura;
    control.Shieldobj = &shield;
    control.Handsobj = &hands;
    control.Fpsviewobj = &fps;
    control.Sportlightobj = &light;
    control.Bikesound = &sound("Bikesound", true, 0.6f);
    control.Nitrosound = &sound("Nitrosound", true, 0.8f);
    control.Playervoicesource = &sound("Playervoice", false, 1.0f);
    control.Crashsound = &sound("Crashsound", false, 1.0f);
    control.Coinsound = &sound("Coinsound", false, 0.8f);
    control.Coinsound->spatialBlend = 0;
    control.Coinclip = Sound(world, SoundId::Coin);
    control.Pickupclip = Sound(world, SoundId::Coin);
    control.Landsoundsource = &sound("Landsound", false, 0.9f);
    control.Bikesound->SetClip(Sound(world, SoundId::EngineHum));
    control.Nitrosound->SetClip(Sound(world, SoundId::Boost));
    for (int i = 0; i < kVoiceLineCount; ++i)
        control.Playervoiceclips.push_back(Sound(world, static_cast<SoundId>(static_cast<int>(SoundId::FirstVoiceLine) + i)));
    control.Crashsounds = {Sound(world, SoundId::Crash)};
    control.Groundlayer = Layers::Default;
    control.Airbornelayer = Layers::AirborneBike;
    const std::shared_ptr<const Mesh> sparkleMesh = world.Module<AssetCache>().Get<const Mesh>("CoinSparkle", BuildSparkle);
    for (int i = 0; i < 3; ++i) {
        GameObject& sparkle = Drawn(world, chassis, "Coineffect", {0, 0, static_cast<float>(i) * 0.3f}, sparkleMesh);
        sparkle.AddComponent<Disableit>().Timedelay = 0.35f;
        sparkle.SetActive(false);
        control.Coineffect.push_back(&sparkle);
    }
    control.Carlandclips = {Sound(world, SoundId::Landing)};
    // The rider's own voice and engine stay close and clear whatever the camera does.
    control.Playervoicesource->spatialBlend = 0.3f;
    root.AddComponent<Enginesound>().bike = &control;
    root.AddComponent<AIcontrol>();
    return root;
}

}  // namespace

void RegisterBikes() {
    for (int n = 1; n <= Resources::BikeCount; ++n)
        Registry::RegisterResource(Resources::SportCar(n), [n](World& world) -> GameObject& {
            return BuildBike(world, Bikes()[static_cast<size_t>(n - 1)]);
        });
}

}  // namespace lw::content
