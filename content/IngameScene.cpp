// The "Ingame" scene: one run. The spawners, the road, the camera rig with its intro path, the
// sun, and the HUD.
#include <cmath>
#include <memory>
#include <string>

#include "Hud.h"
#include "MissionTable.h"
#include "PromptPages.h"
#include "Scenes.h"
#include "bikes/CreateAIplayer.h"
#include "bikes/Createplayer.h"
#include "bikes/Nametag.h"
#include "models/RoadModel.h"
#include "platform/anim/Animator.h"
#include "platform/core/AssetCache.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Light.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/RenderSettings.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Widget.h"
#include "platform/ui/WidgetBuild.h"
#include "ride/Camfollow.h"
#include "ride/Camshake.h"
#include "run/UIcontrol.h"
#include "run/Keyboardcontrols.h"
#include "state/Vocabulary.h"
#include "traffic/AIvehilcecontrol.h"
#include "traffic/Coinpool.h"
#include "traffic/Loopcontrol.h"
#include "traffic/Trackpiece.h"

namespace lw::content {

namespace {

constexpr int kRoadPieces = 3;
constexpr float kPieceLength = 2000.0f;  // m, matches Loopcontrol's default Addeddistance
// m from the road's centre to the inner face of the edge the rival's side probes see: 5 m probes
// from a rival at its limit of 5 m reach it from 4 m out.
constexpr float kRivalEdge = 9.0f;
constexpr float kEdgeThickness = 0.5f;  // m

// Where the player's bike starts: ahead of the row of initial traffic that appears at z = 0,
// side by side across the whole road. Behind it, the row would be a wall that no gap need
// cross, and a run could end two seconds after the release. The longest vehicle's front reaches
// z = 8.
const Vector3 kPlayerStart{0, 0, 11};
// How far past a piece's middle its marker stands. The camera's probe looks for it from the rig,
// which in the first-person view rides on the bike: a marker behind the bike's start (at the
// piece's very middle, z = 0) is never seen by a player who chose that view during the intro, and
// the road would end after its first piece. Within 50 m of the chase views' rig at the start too.
constexpr float kMarkerAhead = 30.0f;  // m
const Vector3 kRivalStart{2.5f, 0, 11};

GameObject& BuildRoadPiece(World& world, GameObject& road, int index) {
    std::string name = "Track" + std::to_string(index + 1);
    std::shared_ptr<const RoadMeshes> meshes = world.Module<AssetCache>().Get<const RoadMeshes>(
        name, [&] { return std::make_shared<const RoadMeshes>(BuildRoadMeshes(kPieceLength, index)); });
    GameObject& piece = world.CreateObject(name, &road.GetTransform());
    PlaceRoadMeshes(world, piece, *meshes, kPieceLength);

    // The surface the bikes ride on.
    GameObject& surface = world.CreateObject("Surface", &piece.GetTransform());
    surface.SetTag(std::string(Tags::Base));
    surface.SetLayer(Layers::Road);
    BoxCollider& ground = surface.AddComponent<BoxCollider>();
    ground.SetSize({16.0f, 1.0f, kPieceLength});
    ground.SetCenter({0, -0.5f, 0});

    // The marker across the road just past the piece's middle: the camera's probe meets it about
    // 1000 m before this piece ends, and the next piece is laid ahead.
    GameObject& marker = world.CreateObject("Marker", &piece.GetTransform());
    marker.SetTag(std::string(Tags::Attachtrack));
    marker.SetLayer(Layers::Roadmarker);
    BoxCollider& gate = marker.AddComponent<BoxCollider>();
    gate.SetTrigger(true);
    gate.SetSize({20.0f, 24.0f, 1.0f});
    gate.SetCenter({0, 12.0f, kMarkerAhead});
    // The road's edges as the rival's side probes see them: within reach of a probe only from
    // the outer lanes, so that a rival pressed against an edge behind traffic turns back in.
    GameObject& edges = world.CreateObject("Rivaledges", &piece.GetTransform());
    edges.SetLayer(Layers::RivalProbe);
    for (float side : {-1.0f, 1.0f}) {
        BoxCollider& edge = edges.AddComponent<BoxCollider>();
        edge.SetTrigger(true);
        edge.SetSize({kEdgeThickness, 2.0f, kPieceLength});
        edge.SetCenter({side * (kRivalEdge + kEdgeThickness * 0.5f), 0.5f, 0});
    }
    piece.AddComponent<Trackpiece>().Triggerobj = &marker;
    piece.SetActive(false);  // the road lays its first piece itself
    return piece;
}

// Speed streaks around the edge of the view while boosting.
std::shared_ptr<const Mesh> BuildBoostStreaks() {
    MeshBuilder b;
    Random rng(4242);
    for (int i = 0; i < 36; ++i) {
        float angle = static_cast<float>(i) * 10.0f + rng.Range(-3.0f, 3.0f);
        float radius = rng.Range(2.2f, 3.6f);
        float a = angle * kDegToRad;
        Vector3 at{std::cos(a) * radius * 1.6f, std::sin(a) * radius, rng.Range(4.0f, 14.0f)};
        b.Color({0.80f, 0.90f, 1.0f, 0.45f}).Box(at, {0.025f, 0.025f, rng.Range(3.0f, 7.0f)});
    }
    return b.Build(1.0f);
}

// The rival's name tag, kept over the rival as the chase camera sees it; in a race only, as it
// follows the rival that only a race has.
void BuildRivalTag(World& world, GameObject& hud) {
    Text& label = Label(world, hud, "Rivaltag", "RIVAL", {0, 0}, {}, {260, 34}, 24, true);
    label.color = {0.78f, 1.0f, 0.25f};
    Nametag& tag = world.CreateObject("Rivalnametag", &hud.GetTransform()).AddComponent<Nametag>();
    tag.Label = &label;
    tag.Aheadcolor = label.color;
    tag.Behindcolor = {1, 1, 1};
    label.GetGameObject().SetActive(false);
    // The HUD's boxes and pop-ups it keeps clear of.
    for (const char* name : {"Distancepanel", "Missionpanel", "Multiplayerbar", "Experttext", "Scoretext"})
        for (const auto& o : world.Objects())
            if (o->Name() == name)
                if (Widget* w = o->GetComponent<Widget>()) tag.Keepclearof.push_back(w);
}

void BuildIngame(World& world) {
    RenderSettings& lighting = world.Module<RenderSettings>();
    lighting.skybox = Skybox::Day;
    lighting.ambientColor = {0.55f, 0.58f, 0.66f};
    lighting.fogColor = {0.74f, 0.82f, 0.92f};
    // Road markers are only for the camera's probe: they touch nothing.
    for (int layer = 0; layer < 32; ++layer) Physics::IgnoreLayerCollision(Layers::Roadmarker, layer, true);
    // Traffic drives at a frozen height and keeps its lane: it never touches the road, and
    // vehicles never push one another (their probes brake them instead).
    Physics::IgnoreLayerCollision(Layers::LiveVehicle, Layers::Road, true);
    Physics::IgnoreLayerCollision(Layers::StruckVehicle, Layers::Road, true);
    Physics::IgnoreLayerCollision(Layers::LiveVehicle, Layers::LiveVehicle, true);
    // The traffic's sensing boxes are there only for the rival's side probes.
    for (int layer = 0; layer < 32; ++layer) Physics::IgnoreLayerCollision(Layers::RivalProbe, layer, true);
    // The bike strikes live traffic; a vehicle it has struck is thrown clear and touches it no
    // more, and in a ramp jump it passes over the traffic beneath.
    Physics::IgnoreLayerCollision(Layers::Default, Layers::StruckVehicle, true);
    Physics::IgnoreLayerCollision(Layers::AirborneBike, Layers::LiveVehicle, true);
    Physics::IgnoreLayerCollision(Layers::AirborneBike, Layers::StruckVehicle, true);

    GameObject& sun = world.CreateObject("Directional Light");
    Light& sunLight = sun.AddComponent<Light>();
    sunLight.SetKind(LightKind::Directional);
    sunLight.SetColor({1.0f, 0.96f, 0.88f});
    sunLight.SetIntensity(1.1f);
    sun.GetTransform().SetEulerAngles({50, -30, 0});

    GameObject& road = world.CreateObject("Road");
    Loopcontrol& loop = road.AddComponent<Loopcontrol>();
    for (int i = 0; i < kRoadPieces; ++i) loop.Alltracks.push_back(&BuildRoadPiece(world, road, i));
    loop.Addeddistance = static_cast<int>(kPieceLength);

    // The intro sweeps from ahead of the bike, round its side, to the first chase view.
    GameObject& path = world.CreateObject(std::string(Paths::Intro));
    TweenPath& intro = path.AddComponent<TweenPath>();
    intro.pathName = std::string(Paths::Intro);
    const Vector3 b = kPlayerStart;
    intro.points = {b + Vector3{-3.0f, 1.6f, 9.0f}, b + Vector3{-7.5f, 2.2f, 2.0f}, b + Vector3{-6.0f, 3.2f, -7.0f},
                    b + Vector3{-1.5f, 5.0f, -11.0f}, b + Vector3{0.0f, 6.0f, -12.0f}};
    GameObject& look = world.CreateObject("Lookobj");
    look.GetTransform().SetPosition(b + Vector3{0, 1.0f, 0});

    GameObject& player = world.CreateObject("Createplayer");
    player.GetTransform().SetPosition(kPlayerStart);
    player.AddComponent<Createplayer>();
    GameObject& rival = world.CreateObject("CreateAIplayer");
    rival.GetTransform().SetPosition(kRivalStart);
    rival.AddComponent<CreateAIplayer>();

    GameObject& rig = world.CreateObject("Camrig");
    rig.GetTransform().SetPosition(intro.points.front());
    Camfollow& follow = rig.AddComponent<Camfollow>();
    GameObject& cam = world.CreateObject("Maincamera", &rig.GetTransform());
    cam.SetTag(std::string(Tags::MainCamera));
    Camera& camera = cam.AddComponent<Camera>();
    camera.SetClipPlanes(0.1f, 1800.0f);
    follow._Camobj = &camera;
    follow.Cameranim = &rig.AddComponent<Animator>();
    cam.AddComponent<Camshake>().Shakeanim = follow.Cameranim;
    follow.Lookobj = &look.GetTransform();
    GameObject& streaks = world.CreateObject("Boostereffect", &cam.GetTransform());
    streaks.AddComponent<MeshRenderer>(world.Module<AssetCache>().Get<const Mesh>("BoostStreaks", BuildBoostStreaks));
    follow.Boostereffect = &streaks;

    // Traffic, coin sets and pickups ahead of the bike, and the magnet's flying coins.
    world.CreateObject("AIvehilcecontrol").AddComponent<AIvehilcecontrol>();
    world.CreateObject("Coinpool").AddComponent<Coinpool>();

    UIcontrol& hud = BuildHud(world);
    hud.Directionlightref = &sunLight;
    BuildRivalTag(world, hud.GetGameObject());
    hud.Allmissions = Missions();
    BuildFpsOverlay(world, hud.GetGameObject());
    BuildAds(world);
    world.CreateObject("Keyboardcontrols").AddComponent<Keyboardcontrols>();
}

}  // namespace

void RegisterIngameScene() { Registry::RegisterScene(std::string(Scenes::Ingame), BuildIngame); }

}  // namespace lw::content
