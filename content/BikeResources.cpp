// The twenty bikes, "SportCar1" to "SportCar20". Each carries both controllers; the spawners keep
// the one the bike's role needs.
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

#include "BikeResources.h"
#include "BikeTable.h"
#include "Scenes.h"
#include "bikes/AIcontrol.h"
#include "models/BikeModel.h"
#include "platform/anim/Animator.h"
#include "platform/anim/TwoBoneIk.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/AssetCache.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Light.h"
#include "platform/scene/MeshRenderer.h"
#include "ride/Bikecrash.h"
#include "ride/Enginesound.h"
#include "ride/Gamecontrol.h"
#include "ride/hands.h"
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

// The handlebar, the rider's arms posed on its grips, and the "Hands" object whose animator keeps
// them there while the first-person view shows them. The arms are seen from the chase views too,
// so they live beside "Hands", not under it.
GameObject& BuildRiderArms(World& world, GameObject& carbody, const BikeMeshes& m) {
    const RiderArms& a = m.arms;
    GameObject& bar = Drawn(world, carbody, "Handlebar", a.bar, m.handlebar);
    bar.GetTransform().SetLocalEulerAngles({-a.barTilt, 0, 0});

    GameObject& handsObj = Child(world, carbody, "Hands", {});
    Animator& anim = handsObj.AddComponent<Animator>();
    hands& rider = handsObj.AddComponent<hands>();
    rider.Steeringobj = &bar;
    rider.Riderbody.push_back(&Drawn(world, carbody, "Rider", {}, m.rider, true));

    for (float side : {-1.0f, 1.0f}) {
        bool right = side > 0;
        Transform& grip = Child(world, bar, right ? "Rightgrip" : "Leftgrip", {side * a.grip, 0, 0}).GetTransform();
        Vector3 mirror{side, 1, 1};
        Transform& hint = Child(world, handsObj, right ? "Rightelbowhint" : "Leftelbowhint",
                                Vector3::Scale(a.elbowHint, mirror)).GetTransform();
        GameObject& upper = Child(world, carbody, right ? "Rightupperarm" : "Leftupperarm", Vector3::Scale(a.shoulder, mirror));
        rider.Riderbody.push_back(&Drawn(world, upper, "Sleeve", {}, m.upperArm));
        GameObject& fore = Drawn(world, upper, right ? "Rightforearm" : "Leftforearm", {0, 0, a.upperArm}, m.forearm);
        GameObject& hand = Drawn(world, fore, right ? "Righthand" : "Lefthand", {0, 0, a.forearm}, m.glove);
        // Pose the arm on its grip now, so the chase views and the garage show it holding the bar
        // before the first-person view first bends it.
        Transform& shoulder = upper.GetTransform();
        shoulder.SetRotation(Quaternion::LookRotation(grip.Position() - shoulder.Position()));
        SolveTwoBoneIk(shoulder, fore.GetTransform(), hand.GetTransform(), grip.Position(), 1, hint.Position(), 1);
        hand.GetTransform().SetRotation(grip.Rotation());
        anim.SetLimb(right ? AvatarIKGoal::RightHand : AvatarIKGoal::LeftHand, &shoulder, &fore.GetTransform(),
                     &hand.GetTransform());
        (right ? rider.rightIkTarget : rider.leftIkTarget) = &grip;
        (right ? rider.hintRight : rider.hintLeft) = &hint;
    }
    return handsObj;
}

// A coin's sparkle: a few self-lit golden flecks round the rider, shown for a moment.
std::shared_ptr<const Mesh> BuildSparkle() {
    MeshBuilder b;
    const Vector3 flecks[] = {{0.5f, 1.6f, 0.6f}, {-0.45f, 1.9f, 0.3f}, {0.2f, 2.2f, -0.2f}, {-0.3f, 1.4f, 0.9f},
                              {0.6f, 1.2f, -0.1f}, {-0.6f, 1.7f, -0.4f}};
    for (const Vector3& at : flecks) b.Color({1.0f, 0.85f, 0.3f}).Box(at, {0.09f, 0.09f, 0.09f});
    return b.Build(1.0f);
}

// A spark: a thin self-lit streak a metre long, scaled to its length and tinted by its heat.
std::shared_ptr<const Mesh> BuildSpark() {
    MeshBuilder b;
    b.Color({1.0f, 0.92f, 0.65f}).Box({}, {0.06f, 0.06f, 1.0f});
    return b.Build(1.0f);
}

// What draws the crash and the knocks: the drawn bike, its wheels, the rider thrown off it, the
// sparks and the scrape. It only moves drawn pieces, never the root or its colliders.
Bikecrash& BuildCrashPose(World& world, GameObject& root, GameObject& chassis, GameObject& carbody,
                          std::initializer_list<GameObject*> wheels, GameObject& eye, const BikeMeshes& m) {
    Bikecrash& crash = root.AddComponent<Bikecrash>();
    crash.Drawnbike = &chassis.GetTransform();
    crash.Drawnbody = &carbody.GetTransform();
    for (GameObject* w : wheels) crash.Wheels.push_back(&w->GetTransform());
    for (const char* part : {"Rider", "Leftupperarm", "Rightupperarm"})
        if (Transform* t = carbody.GetTransform().Find(part)) crash.Riderparts.push_back(t);
    crash.Ridermiddle = (m.rider->boundsMin + m.rider->boundsMax) * 0.5f;
    crash.Eyemount = &eye.GetTransform();
    const std::shared_ptr<const Mesh> spark = world.Module<AssetCache>().Get<const Mesh>("CrashSpark", BuildSpark);
    for (int i = 0; i < Bikecrash::kSparkCount; ++i) {
        GameObject& o = Drawn(world, root, "Crashspark", {}, spark);
        o.SetActive(false);
        crash.Sparks.push_back(o.GetComponent<MeshRenderer>());
    }
    AudioSource& scrape = Child(world, root, "Scrapesound", {}).AddComponent<AudioSource>();
    // The rider's own knock, close whatever the camera does; the rest of the mix gives way to it
    // as to a coin, so that a knock is heard over the engine and the traffic.
    scrape.cue = true;
    scrape.volume = 0.5f;  // under the crash's own blow
    scrape.SetClip(Sound(world, SoundId::Scrape));
    crash.Scrapesound = &scrape;
    return crash;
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

// The rival's livery: matt black with acid-green trim, which no bike of the table wears, so the
// rival never looks like the player's bike even when it rides the same one.
const Color kRivalPaint{0.07f, 0.07f, 0.08f};
const Color kRivalTrim{0.70f, 1.0f, 0.12f};
constexpr float kRivalLeftProbe = 2.0f;  // m left of the rival's centre: one lane of two-way traffic

std::shared_ptr<const Mesh> RivalBody(World& world, const BikeSpec& tuning) {
    return world.Module<AssetCache>().Get<const Mesh>(Resources::SportCar(tuning.number) + "/Rival", [&] {
        return std::shared_ptr<const Mesh>(BuildBikeMeshes({tuning.style, kRivalPaint, kRivalTrim, tuning.number}).body);
    });
}


// What the rider strikes with. The bike's own box (body and wheels, what rests on the road) is
// 0.7 m wide and 1.3 m tall; the rider's shoulders, arms, bar and helmet reach past it, and a car
// they visibly touch must be struck. Each drawn part of the rider is cut into short pieces along
// its length, and each piece that reaches out of the bike's box gets the box round its drawn
// surface, square to the bike. Pieces are short enough that a box round a slanted arm stands
// off its sleeve by less than the eye can tell.
constexpr float kStrikePiece = 0.10f;  // m: the longest piece of a drawn part one box covers

struct StrikeBox { Vector3 center, size; };  // m, in the bike's frame

using Corners = std::array<Vector3, 9>;

float Along(const Vector3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
Vector3 Least(const Vector3& a, const Vector3& b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vector3 Most(const Vector3& a, const Vector3& b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }  // a triangle clipped to a slab has at most 5 corners

// Keeps the part of a polygon on one side of the plane `coordinate along axis = at`.
int ClipToPlane(const Corners& in, int n, int axis, float at, bool above, Corners& out) {
    int m = 0;
    auto side = [&](const Vector3& v) { return above ? Along(v, axis) - at : at - Along(v, axis); };
    for (int i = 0; i < n; ++i) {
        const Vector3& a = in[static_cast<size_t>(i)];
        const Vector3& b = in[static_cast<size_t>((i + 1) % n)];
        const float da = side(a), db = side(b);
        if (da >= 0) out[static_cast<size_t>(m++)] = a;
        if ((da >= 0) != (db >= 0)) out[static_cast<size_t>(m++)] = a + (b - a) * (da / (da - db));
    }
    return m;
}

// The boxes round one drawn part, cut along its own longest axis, in the bike's frame.
void AddStrikeBoxes(const Mesh& mesh, const Transform& part, const Transform& bike, const Vector3& bikeBoxHalf,
                    float bikeBoxCenterY, std::vector<StrikeBox>& out) {
    if (mesh.vertices.empty()) return;
    Vector3 lo = mesh.vertices[0].position, hi = lo;
    for (const auto& v : mesh.vertices) lo = Least(lo, v.position), hi = Most(hi, v.position);
    const Vector3 span = hi - lo;
    const int axis = span.x >= span.y && span.x >= span.z ? 0 : (span.y >= span.z ? 1 : 2);
    const int pieces = std::max(1, static_cast<int>(std::ceil(Along(span, axis) / kStrikePiece)));
    const float length = Along(span, axis) / static_cast<float>(pieces);
    for (int k = 0; k < pieces; ++k) {
        const float a = Along(lo, axis) + length * static_cast<float>(k), b = a + length;
        Vector3 boxLo{1e9f, 1e9f, 1e9f}, boxHi{-1e9f, -1e9f, -1e9f};
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            Corners tri{}, cut{};
            for (size_t c = 0; c < 3; ++c) tri[c] = mesh.vertices[mesh.indices[i + c]].position;
            int n = ClipToPlane(tri, 3, axis, a, true, cut);
            n = ClipToPlane(cut, n, axis, b, false, tri);
            for (int c = 0; c < n; ++c) {
                const Vector3 p = bike.InverseTransformPoint(part.TransformPoint(tri[static_cast<size_t>(c)]));
                boxLo = Least(boxLo, p), boxHi = Most(boxHi, p);
            }
        }
        if (boxLo.x > boxHi.x) continue;
        // Within the bike's own box it adds nothing.
        const bool inside = boxLo.x >= -bikeBoxHalf.x && boxHi.x <= bikeBoxHalf.x && boxLo.z >= -bikeBoxHalf.z &&
                            boxHi.z <= bikeBoxHalf.z && boxHi.y <= bikeBoxCenterY + bikeBoxHalf.y;
        if (inside) continue;
        const Vector3 size = Most(boxHi - boxLo, Vector3{0.01f, 0.01f, 0.01f});
        out.push_back({(boxLo + boxHi) * 0.5f, size});
    }
}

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
    const Vector3 bikeBoxHalf = box.Size() * 0.5f;
    const float bikeBoxCenterY = box.Center().y;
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
    GameObject& fps = Child(world, carbody, "Fpsview", m.arms.eye);
    fps.GetTransform().SetLocalEulerAngles({m.arms.eyePitch, 0, 0});
    GameObject& riderHands = BuildRiderArms(world, carbody, m);
    GameObject& aura = Drawn(world, chassis, "Magnetaura", {}, m.aura);
    GameObject& shield = Drawn(world, chassis, "Shield", {}, m.shield);
    GameObject& puffFront = Drawn(world, chassis, "Wheelsmoke", {0, 0.2f, m.wheelBase * 0.5f}, m.puff);
    GameObject& puffRear = Drawn(world, chassis, "Wheelsmoke", {0, 0.2f, -m.wheelBase * 0.5f}, m.puff);
    for (GameObject* off : {&nitro, &riderHands, &aura, &shield, &puffFront, &puffRear}) off->SetActive(false);

    // The rider's boxes, on the bike's own object: they carry its tag and its layer, and are one
    // compound with its box. Measured from the drawn rider as posed now, once per bike.
    const auto& strike = *world.Module<AssetCache>().Get<const std::vector<StrikeBox>>(
        Resources::SportCar(tuning.number) + "/Strikeboxes", [&] {
            auto boxes = std::make_shared<std::vector<StrikeBox>>();
            const char* drawnRider[] = {"Rider", "Handlebar", "Sleeve", "Leftforearm", "Rightforearm", "Lefthand", "Righthand"};
            std::vector<MeshRenderer*> drawn;
            carbody.GetComponentsInChildren(drawn, true);
            for (MeshRenderer* r : drawn) {
                const std::string& name = r->GetGameObject().Name();
                if (!r->GetMesh() || std::none_of(std::begin(drawnRider), std::end(drawnRider),
                                                  [&](const char* n) { return name == n; }))
                    continue;
                AddStrikeBoxes(*r->GetMesh(), r->GetTransform(), root.GetTransform(), bikeBoxHalf, bikeBoxCenterY, *boxes);
            }
            return std::shared_ptr<const std::vector<StrikeBox>>(std::move(boxes));
        });
    std::vector<Collider*> riderBoxes;
    for (const StrikeBox& b : strike) {
        BoxCollider& part = root.AddComponent<BoxCollider>();
        part.SetSize(b.size);
        part.SetCenter(b.center);
        riderBoxes.push_back(&part);
    }

    auto sound = [&](const char* name, bool loop, float volume) -> AudioSource& {
        AudioSource& s = Child(world, root, name, {}).AddComponent<AudioSource>();
        s.loop = loop;
        s.volume = volume;
        s.spatialBlend = 1.0f;
        s.minDistance = 5;
        s.maxDistance = 200;
        return s;
    };

    // Before the controller: each step it puts back the drawn body's roll a knock borrowed, so that
    // the controller's step finds the body as it left it.
    Bikecrash& crash = BuildCrashPose(world, root, chassis, carbody, {&front, &rear}, fps, m);
    Gamecontrol& control = root.AddComponent<Gamecontrol>();
    control.Crashpose = &crash;
    control.Maxspeed = tuning.maxspeed;
    control.Carbody = &carbody;
    control.Chasisobj = &chassis;
    control.Allwheels = {&front.GetTransform(), &rear.GetTransform()};
    control.Allwheelparticles = {&puffFront.GetTransform(), &puffRear.GetTransform()};
    control.Carjumpanim = &anim;
    control.Nitroeffect = &nitro;
    control.Magneteffect = &aura;
    control.Shieldobj = &shield;
    control.Handsobj = &riderHands;
    control.Fpsviewobj = &fps;
    control.Riderboxes = riderBoxes;
    control.Sportlightobj = &light;
    control.Bikesound = &sound("Bikesound", true, 0.6f);
    control.Nitrosound = &sound("Nitrosound", true, 0.65f);
    control.Playervoicesource = &sound("Playervoice", false, 1.0f);
    control.Crashsound = &sound("Crashsound", false, 1.0f);
    control.Coinsound = &sound("Coinsound", false, 1.0f);
    control.Coinsound->spatialBlend = 0;
    control.Coinsound->cue = true;  // coins, overtakes and pickups cut through the road's din
    control.Coinclip = Sound(world, SoundId::Coin);
    control.Pickupclip = Sound(world, SoundId::Pickup);
    control.Overtakeclip = Sound(world, SoundId::Overtake);
    control.Landsoundsource = &sound("Landsound", false, 0.9f);
    // Each style of bike has an engine note of its own, and a rougher one under load.
    ClipRef note = EngineNote(world, tuning.style, false);
    control.Bikesound->SetClip(note ? note : Sound(world, SoundId::EngineHum));
    AudioSource& loadSound = sound("Loadsound", true, 0.0f);
    loadSound.SetClip(note ? EngineNote(world, tuning.style, true) : nullptr);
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
    Enginesound& engine = root.AddComponent<Enginesound>();
    engine.bike = &control;
    engine.Loadsound = &loadSound;

    // The rival's controller, with its probes: one ahead of the front wheel, and one a lane to
    // the left looking down that lane.
    AIcontrol& rival = root.AddComponent<AIcontrol>();
    const float nose = m.wheelBase * 0.5f + m.wheelRadius + 0.1f;
    rival.RaycastForward = &Child(world, root, "RaycastForward", {0, 0.6f, nose});
    rival.RaycastLeft = &Child(world, root, "RaycastLeft", {-kRivalLeftProbe, 0.6f, nose});
    rival.Carbody = &carbody;
    rival.Chasisobj = &chassis;
    rival.Nitroeffect = &nitro;
    rival.Bikesound = control.Bikesound;
    rival.Sportlightobj = &light;
    rival.Rivalpaint = RivalBody(world, tuning);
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
