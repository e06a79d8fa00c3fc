// The wheel-physics bike ("WheelBike") and the scene it is tried in ("Wheelride"): the run's road
// with tarmac tagged "street" and grass verges tagged "verge" on either side, so that the tyres
// throw up smoke on the one and dust on the other; a sun and a camera riding behind the bike.
#include <memory>
#include <string>

#include "BikeResources.h"
#include "BikeTable.h"
#include "Scenes.h"
#include "bikes/AIControlBike.h"
#include "bikes/Wheelhud.h"
#include "bikes/Wheelroad.h"
#include "models/BikeModel.h"
#include "models/RoadModel.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/AssetCache.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Light.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/ParticleEmitter.h"
#include "platform/scene/RenderSettings.h"
#include "platform/ui/Widget.h"
#include "platform/ui/WidgetBuild.h"
#include "sounds/Sounds.h"
#include "state/Vocabulary.h"
#include "traffic/Loopcontrol.h"

namespace lw::content {

namespace {

constexpr float kPieceLength = 2000.0f;  // m, each piece centred on where it is laid
constexpr int kPieces = 4;
constexpr float kTarmacWidth = 16.0f;    // m, as the run's road surface
constexpr float kVergeWidth = 40.0f;     // m on each side
// The bike's frame origin stands this high over the road at rest, so that the centre of mass,
// 0.6 m below it, sits near the engine.
constexpr float kRideHeight = 0.97f;     // m
// The wheels' tops of travel in the bike's frame, where their rays start: inside the body's box,
// so that however hard a landing presses the body onto the road, the rays start above it and
// find it. Hung from there, the wheels' centres reach down to kAxleHeight - kSuspensionTravel.
constexpr float kAxleHeight = 0.0f;      // m
constexpr float kSuspensionTravel = 0.7f;  // m
constexpr float kBodyBoxBottom = -0.15f;   // m, the body's box
static_assert(kAxleHeight > kBodyBoxBottom, "the wheels' rays start inside the body");

GameObject& Child(World& world, GameObject& parent, const std::string& name, const Vector3& local) {
    GameObject& o = world.CreateObject(name, &parent.GetTransform());
    o.GetTransform().SetLocalPosition(local);
    return o;
}

GameObject& BuildWheelParticle(World& world) {
    GameObject& root = world.CreateObject(std::string(Resources::WheelParticle));
    ParticleEmitter& emitter = root.AddComponent<ParticleEmitter>();
    const BikeMeshes& m = SharedBikeMeshes(world, Bikes()[0]);
    GameObject& puff = Child(world, root, "Puff", {0, -0.1f, -0.2f});
    emitter.SetPuff(&puff.AddComponent<MeshRenderer>(m.puff));
    // Starts switched off and without a clip, so a fresh instance neither smokes nor sounds until
    // its user turns it on and gives it a sound.
    emitter.SetEmitting(false);
    AudioSource& sound = root.AddComponent<AudioSource>();
    sound.loop = true;
    sound.spatialBlend = 1.0f;
    sound.minDistance = 5;  // m: heard like the engine from the camera behind the bike
    sound.maxDistance = 200;
    return root;
}

GameObject& BuildWheelBike(World& world) {
    const BikeSpec& tuning = Bikes()[0];
    const BikeMeshes& m = SharedBikeMeshes(world, tuning);
    GameObject& root = world.CreateObject(std::string(Resources::WheelBike));
    root.SetTag(std::string(Tags::Player));
    Rigidbody& body = root.AddComponent<Rigidbody>();
    body.SetMass(220);
    body.SetInterpolate(true);
    BoxCollider& box = root.AddComponent<BoxCollider>();
    box.SetSize({0.5f, 0.6f, m.wheelBase});
    box.SetCenter({0, kBodyBoxBottom + 0.3f, 0});

    GameObject& mainBody = Child(world, root, "MainBody", {0, 0, 0});
    GameObject& drawn = Child(world, mainBody, "Carbody", {0, -kRideHeight, 0});
    drawn.AddComponent<MeshRenderer>(m.body).SetCastsShadow(true);
    GameObject& steer = Child(world, mainBody, "Handlebar", {0, m.seatHeight - kRideHeight + 0.25f, m.wheelBase * 0.5f - 0.3f});
    GameObject& axleFront = Child(world, root, "AxleFront", {0, kAxleHeight, m.wheelBase * 0.5f});
    GameObject& axleBack = Child(world, root, "AxleBack", {0, kAxleHeight, -m.wheelBase * 0.5f});
    GameObject& front = Child(world, axleFront, "Front", {});
    front.AddComponent<MeshRenderer>(m.wheel);
    GameObject& rear = Child(world, axleBack, "Back", {});
    rear.AddComponent<MeshRenderer>(m.wheel);

    auto sound = [&](const char* name, ClipRef clip, bool loop, float volume) -> AudioSource* {
        AudioSource& s = Child(world, root, name, {}).AddComponent<AudioSource>();
        s.SetClip(std::move(clip));
        s.loop = loop;
        s.volume = volume;
        s.spatialBlend = 1.0f;
        s.minDistance = 5;
        s.maxDistance = 200;
        if (loop) s.playOnAwake = true;
        return &s;
    };

    AIControl& bike = root.AddComponent<AIControl>();
    bike.bikeWheels.wheels = {&front.GetTransform(), &rear.GetTransform(), &axleFront.GetTransform(),
                              &axleBack.GetTransform()};
    bike.bikeWheels.setting.Distance = kSuspensionTravel;
    bike.bikeSetting.MainBody = &mainBody.GetTransform();
    bike.bikeSetting.bikeSteer = &steer.GetTransform();
    for (float x : {-0.08f, 0.08f}) {
        Light& lamp = Child(world, mainBody, "Brakelight", {x, 0.0f, -m.wheelBase * 0.5f - 0.2f}).AddComponent<Light>();
        lamp.SetKind(LightKind::Point);
        lamp.SetColor({1.0f, 0.1f, 0.05f});
        lamp.SetRange(3);
        lamp.SetIntensity(0);
        bike.bikeLights.brakeLights.push_back(&lamp);
    }
    // The bike's style's note at idle and low revs; the high, loaded revs take its rougher layer.
    ClipRef note = EngineNote(world, tuning.style, false), load = EngineNote(world, tuning.style, true);
    if (!note) note = load = Sound(world, SoundId::EngineHum);
    bike.bikeSounds.IdleEngine = sound("IdleEngine", note, true, 1.0f);
    bike.bikeSounds.LowEngine = sound("LowEngine", note, true, 0.5f);
    bike.bikeSounds.HighEngine = sound("HighEngine", load, true, 0.0f);
    bike.bikeSounds.lowCrash = sound("lowCrash", Sound(world, SoundId::Crash), false, 1.0f);
    bike.bikeSounds.nitro = sound("nitro", Sound(world, SoundId::Boost), true, 0.0f);
    bike.bikeSounds.nitro->playOnAwake = false;
    bike.bikeSounds.switchGear = sound("switchGear", Sound(world, SoundId::Click), false, 0.6f);
    bike.bikeParticles.brakeParticlePrefab = std::string(Resources::WheelParticle);
    for (int i = 0; i < 2; ++i) {
        GameObject& flame = Child(world, mainBody, i == 0 ? "shiftParticle1" : "shiftParticle2",
                                  {i == 0 ? 0.17f : -0.17f, m.wheelRadius + 0.12f - kRideHeight, -0.85f});
        ParticleEmitter& e = flame.AddComponent<ParticleEmitter>();
        e.SetPuff(&Child(world, flame, "Flame", {}).AddComponent<MeshRenderer>(m.flame));
        e.SetRate(0);
        e.SetEmitting(true);
        (i == 0 ? bike.bikeParticles.shiftParticle1 : bike.bikeParticles.shiftParticle2) = &e;
    }
    HitGround street;
    street.tag = std::string(Tags::Street);
    street.grounded = false;
    street.brakeColor = {0.85f, 0.85f, 0.85f, 0.8f};
    street.brakeSound = Sound(world, SoundId::TyreSqueal);
    // Tarmac throws nothing up, so it has no rolling sound: the engine covers the tyres' hum.
    HitGround verge;
    verge.tag = std::string(Tags::Verge);
    verge.grounded = true;  // grass and soil fly up behind a tyre at speed
    verge.brakeColor = {0.45f, 0.36f, 0.22f, 0.8f};
    verge.brakeSound = Sound(world, SoundId::GravelSkid);
    verge.groundSound = Sound(world, SoundId::VergeRumble);
    bike.bikeSetting.hitGround = {street, verge};
    return root;
}

void Surface(World& world, GameObject& piece, const char* name, std::string_view tag, float x, float width) {
    GameObject& o = Child(world, piece, name, {x, 0, 0});
    o.SetTag(std::string(tag));
    o.SetLayer(Layers::Road);
    BoxCollider& box = o.AddComponent<BoxCollider>();
    box.SetSize({width, 1.0f, kPieceLength});
    box.SetCenter({0, -0.5f, 0});
}

// A round control that acts while held, in the run's HUD's place and colour for the same job.
void HoldControl(World& world, GameObject& parent, const char* name, const char* icon, Vector2 anchor, Vector2 offset,
                 float diameter, const Color& color) {
    GameObject& o = Node(world, parent, name);
    Button& b = o.AddComponent<Button>();
    b.Place(anchor, offset, {diameter, diameter});
    b.normalColor = color;
    // The icon is a child of the button and takes 55 % of its diameter, so it follows the button's
    // place and size: 82.5 across on the 150 throttle.
    Picture(world, o, std::string(name) + " icon", icon, {0.5f, 0.5f}, {}, {diameter * 0.55f, diameter * 0.55f},
            Color::White());
}

// The touch screen's controls and readouts. The controls are read while held by whoever rides
// the bike by touch (the bot rider, a finger, scripted presses); the keyboard needs none of them.
void BuildWheelHud(World& world, AIControl& bike) {
    GameObject& hud = world.CreateObject("HUD");
    hud.AddComponent<Canvas>();
    Wheelhud& readouts = hud.AddComponent<Wheelhud>();
    // The HUD is an object of its own, not a child of the bike, and holds a bare pointer to the
    // controller, which must therefore outlive it or be cleared.
    readouts.bike = &bike;
    const Color panel{0.05f, 0.07f, 0.10f, 0.55f}, accent{1.0f, 0.62f, 0.10f, 1.0f};
    // Throughout this HUD an anchor of 1 goes with a negative offset and 0 with a positive one, so
    // each piece keeps its distance inward from its corner whatever the screen's size.
    Picture(world, hud, "Speedpanel", "gauge", {1, 0}, {-110, 60}, {170, 96}, panel);
    Label(world, hud, "Speedlabel", "SPEED", {1, 0}, {-110, 92}, {160, 20}, 15);
    readouts.Bikespeedtext = &Label(world, hud, "Bikespeedtext", "0", {1, 0}, {-110, 54}, {160, 48}, 44, true);
    Label(world, hud, "Boosterlabel", "BOOST", {0, 0}, {80, 30}, {120, 22}, 16, true);
    Picture(world, hud, "Boosterback", "panel", {0, 0}, {150, 58}, {260, 22}, panel);
    // Shares its centre with the back panel and is 8 smaller both ways, which leaves a rim of 4
    // all round. It starts full.
    Image& fill = Picture(world, hud, "Boosterfillimg", "", {0, 0}, {150, 58}, {252, 14}, accent);
    fill.fillMethod = FillMethod::Horizontal;
    fill.fillAmount = 1;
    readouts.Boosterfillimg = &fill;

    GameObject& controls = Node(world, hud, "Ingamecontrols");
    const Color steer{0.15f, 0.55f, 0.95f, 0.85f}, brake{0.90f, 0.20f, 0.18f, 0.85f}, gas{0.20f, 0.75f, 0.30f, 0.85f},
        boost{1.0f, 0.55f, 0.05f, 0.90f};
    // The centres of the two steering buttons are 150 apart and each is 130 wide, leaving a gap of
    // 20 between thumbs.
    HoldControl(world, controls, "Leftmove", "arrow_left", {0, 1}, {95, -105}, 130, steer);
    HoldControl(world, controls, "Rightmove", "arrow_right", {0, 1}, {245, -105}, 130, steer);
    HoldControl(world, controls, "Deaccel", "arrow_down", {1, 1}, {-300, -90}, 120, brake);
    HoldControl(world, controls, "Accelnow", "arrow_up", {1, 1}, {-140, -110}, 150, gas);
    HoldControl(world, controls, "BoosterClicked", "boost", {1, 1}, {-110, -285}, 110, boost);
}

void BuildWheelride(World& world) {
    RenderSettings& lighting = world.Module<RenderSettings>();
    lighting.skybox = Skybox::Day;
    lighting.ambientColor = {0.55f, 0.58f, 0.66f};
    lighting.fogColor = {0.74f, 0.82f, 0.92f};
    GameObject& sun = world.CreateObject("Directional Light");
    Light& sunLight = sun.AddComponent<Light>();
    sunLight.SetKind(LightKind::Directional);
    sunLight.SetColor({1.0f, 0.96f, 0.88f});
    sunLight.SetIntensity(1.1f);
    sun.GetTransform().SetEulerAngles({50, -30, 0});

    // The road never ends: the pieces are laid ahead of the bike as it rides, as a run's are.
    GameObject& road = world.CreateObject("Road");
    Loopcontrol& loop = road.AddComponent<Loopcontrol>();
    loop.Addeddistance = static_cast<int>(kPieceLength);
    for (int i = 0; i < kPieces; ++i) {
        std::string name = "Track" + std::to_string(i % 3 + 1);
        auto meshes = world.Module<AssetCache>().Get<const RoadMeshes>(
            name, [&] { return std::make_shared<const RoadMeshes>(BuildRoadMeshes(kPieceLength, i % 3)); });
        GameObject& piece = Child(world, road, "Piece" + std::to_string(i + 1), {});
        PlaceRoadMeshes(world, piece, *meshes, kPieceLength);
        Surface(world, piece, "Tarmac", Tags::Street, 0, kTarmacWidth);
        float side = (kTarmacWidth + kVergeWidth) * 0.5f;
        Surface(world, piece, "Verge", Tags::Verge, -side, kVergeWidth);
        Surface(world, piece, "Verge", Tags::Verge, side, kVergeWidth);
        piece.SetActive(false);  // the road lays its first piece itself
        loop.Alltracks.push_back(&piece);
    }

    GameObject* bike = world.Instantiate(Resources::WheelBike, {0, kRideHeight + 0.05f, 0}, Quaternion::Identity());
    if (!bike) return;
    bike->SetName(std::string(Spawned::Player));
    Wheelroad& ahead = road.AddComponent<Wheelroad>();
    ahead.bike = &bike->GetTransform();
    ahead.road = &loop;
    ahead.Piecelength = kPieceLength;
    if (auto* control = bike->GetComponent<AIControl>()) {
        control->activeControl = true;
        BuildWheelHud(world, *control);
    }
    GameObject& cam = Child(world, *bike, "Maincamera", {0, 1.6f, -5.5f});
    cam.SetTag(std::string(Tags::MainCamera));
    cam.GetTransform().SetLocalEulerAngles({10, 0, 0});
    cam.AddComponent<Camera>().SetClipPlanes(0.1f, 1800.0f);
}

}  // namespace

// Only records the builders under their names; nothing is built yet. It must run before the scene
// is loaded, because BuildWheelride asks for the bike by its resource name and goes without bike,
// HUD and camera if it gets none.
void RegisterWheelride() {
    Registry::RegisterResource(std::string(Resources::WheelBike), [](World& world) -> GameObject& { return BuildWheelBike(world); });
    Registry::RegisterResource(std::string(Resources::WheelParticle),
                               [](World& world) -> GameObject& { return BuildWheelParticle(world); });
    Registry::RegisterScene(std::string(Scenes::Wheelride), BuildWheelride);
}

}  // namespace lw::content
