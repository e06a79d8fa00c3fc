// One drawn frame of a busy ride at 1280 x 720, through the real renderer on whatever OpenGL the
// machine has (Mesa's llvmpipe here, in a hidden window of SDL's offscreen driver): the game's
// three road pieces of 2000 m, 60 of the game's traffic vehicles ("Prefabs/Vehicle1" to 16,
// their night lamps and brake lights on by night), 50 of its coins, a bike and a HUD of a dozen
// widgets; and the game's own free ride. Reports the median and 99th percentile
// frame time (render and glFinish, so the GPU's work is in it), the draw calls, triangles,
// shadows and lamp glows of the last frame drawn, and the heap allocations of a drawn frame,
// ours and the GL driver's apart.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BikeResources.h"
#include "Content.h"
#include "FrameAllocations.h"
#include "Ride.h"
#include "menus/Menupage.h"
#include "models/RoadModel.h"
#include "platform/backend/Renderer.h"
#include "platform/backend/Screenshot.h"
#include "platform/backend/Window.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Light.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/RenderSettings.h"
#include "platform/ui/UISystem.h"
#include "state/Vocabulary.h"
#include "traffic/MovingAICar.h"

namespace lw::bench {

struct BusyScene {
    GameObject* bike = nullptr;
    GameObject* camera = nullptr;
    std::vector<GameObject*> coins;
    std::vector<GameObject*> vehicles;
    Text* speed = nullptr;
};

class FpsBox : public Behaviour {
public:
    void OnGUI() override { GUI::Box({10, 680, 140, 28}, "FPS: 60"); }
};

inline BusyScene BuildBusyScene(World& world, bool night) {
    BusyScene s;
    RenderSettings& rs = world.Module<RenderSettings>();
    if (night) {
        rs.skybox = Skybox::Night;
        rs.ambientColor = {0.10f, 0.11f, 0.17f};
        rs.fogColor = {0.035f, 0.045f, 0.085f};
        rs.fogStart = 60;
        rs.fogEnd = 500;
    }

    // The game's road pieces: surface, markings, verges, rails, lamps and roadside scenery.
    for (int piece = 0; piece < 3; ++piece) {
        content::RoadMeshes meshes = content::BuildRoadMeshes(2000.0f, piece);
        GameObject& p = world.CreateObject("Trackpiece");
        p.GetTransform().SetPosition({0, 0, static_cast<float>(piece) * 2000.0f + 1000.0f - 50.0f});
        content::PlaceRoadMeshes(world, p, meshes, 2000.0f);
    }

    // The game's own traffic: the sixteen kinds in turn, their night lamps on by night and
    // their brake lights lit, as a queue braking in front of the bike shows them.
    Menupage::Nightmode = night;
    for (int i = 0; i < 60; ++i) {
        float lane = -3.75f + static_cast<float>(i % 4) * 2.5f;
        Vector3 at{lane, 0, 18.0f + static_cast<float>(i) * 11.0f + static_cast<float>((i * 7) % 5)};
        GameObject* v = world.Instantiate(Resources::Vehicle(1 + (i * 5) % Resources::VehicleCount), at);
        if (v) s.vehicles.push_back(v);
    }

    // Coins in a line down the second lane.
    for (int i = 0; i < 50; ++i) {
        GameObject* c = world.Instantiate(Resources::Coinobj, {1.25f, 1.0f, 12.0f + static_cast<float>(i) * 4.0f});
        if (c) s.coins.push_back(c);
    }

    // The player's bike as the game draws it close up (bike 1 at full detail): body, wheels,
    // rider, handlebar, and his arms reaching from the shoulders to the grips.
    const content::BikeMeshes& look = content::SharedBikeMeshes(world, content::Bikes()[0]);
    s.bike = &world.CreateObject("Player");
    s.bike->GetTransform().SetPosition({0, 0, 0});
    auto part = [&](const char* name, Transform& parent, const Vector3& at, const std::shared_ptr<Mesh>& mesh) -> GameObject& {
        GameObject& o = world.CreateObject(name, &parent);
        o.GetTransform().SetLocalPosition(at);
        if (mesh) o.AddComponent<MeshRenderer>(mesh).SetRimLight(1.0f);  // as the game's bikes, read against the road by night
        return o;
    };
    MeshRenderer& bikeLook = s.bike->AddComponent<MeshRenderer>(look.body);
    bikeLook.SetCastsShadow(true);
    bikeLook.SetRimLight(1.0f);
    for (float z : {-look.wheelBase * 0.5f, look.wheelBase * 0.5f}) part("Wheel", s.bike->GetTransform(), {0, look.wheelRadius, z}, look.wheel);
    part("Rider", s.bike->GetTransform(), {}, look.rider).GetComponent<MeshRenderer>()->SetCastsShadow(true);
    const content::RiderArms& arms = look.arms;
    part("Handlebar", s.bike->GetTransform(), arms.bar, look.handlebar).GetTransform().SetLocalEulerAngles({-arms.barTilt, 0, 0});
    for (float side : {-1.0f, 1.0f}) {
        const Vector3 shoulder{side * arms.shoulder.x, arms.shoulder.y, arms.shoulder.z};
        GameObject& upper = part("Sleeve", s.bike->GetTransform(), shoulder, look.upperArm);
        upper.GetTransform().SetLocalRotation(Quaternion::LookRotation(Vector3{side * arms.grip, arms.bar.y, arms.bar.z} - shoulder));
        GameObject& fore = part("Forearm", upper.GetTransform(), {0, 0, arms.upperArm}, look.forearm);
        part("Hand", fore.GetTransform(), {0, 0, arms.forearm}, side > 0 ? look.glove : look.leftGlove);
    }
    if (night) {
        GameObject& head = world.CreateObject("Sportlight", &s.bike->GetTransform());
        head.GetTransform().SetLocalPosition({0, 1.0f, 0.8f});
        head.GetTransform().SetLocalEulerAngles({6, 0, 0});
        Light& l = head.AddComponent<Light>();
        l.SetKind(LightKind::Spot);
        l.SetRange(60);
        l.SetSpotAngle(55);
        l.SetIntensity(2.2f);
        l.SetColor({1.0f, 0.96f, 0.85f});
    }

    s.camera = &world.CreateObject("Camera");
    s.camera->GetTransform().SetPosition({0, 2.3f, -4.6f});
    s.camera->GetTransform().SetEulerAngles({10, 0, 0});
    Camera& cam = s.camera->AddComponent<Camera>();
    cam.SetFieldOfView(62);
    cam.SetClipPlanes(0.3f, 1500.0f);

    GameObject& sun = world.CreateObject("Directional Light");
    sun.GetTransform().SetEulerAngles({48, -35, 0});
    Light& sunLight = sun.AddComponent<Light>();
    if (night) {
        sunLight.SetColor({0.35f, 0.4f, 0.6f});
        sunLight.SetIntensity(0.35f);
    } else {
        sunLight.SetColor({1.0f, 0.96f, 0.88f});
        sunLight.SetIntensity(1.0f);
    }

    // The HUD.
    GameObject& canvas = world.CreateObject("HUD");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<FpsBox>();
    auto add = [&](const char* name, auto&& build) {
        GameObject& o = world.CreateObject(name, &canvas.GetTransform());
        build(o);
        return &o;
    };
    add("Toppanel", [](GameObject& o) {
        auto& i = o.AddComponent<Image>();
        i.sprite = "panel";
        i.color = {0.05f, 0.07f, 0.12f, 0.55f};
        i.cornerRadius = 18;
        i.Place({0.5f, 0}, {0, 44}, {560, 70});
    });
    add("Distance", [](GameObject& o) {
        auto& t = o.AddComponent<Text>();
        t.text = "2.4 km";
        t.fontSize = 34;
        t.bold = true;
        t.Place({0.5f, 0}, {-120, 44}, {240, 60});
    });
    add("Coinicon", [](GameObject& o) {
        auto& i = o.AddComponent<Image>();
        i.sprite = "coin";
        i.Place({0.5f, 0}, {90, 44}, {46, 46});
    });
    add("Coins", [](GameObject& o) {
        auto& t = o.AddComponent<Text>();
        t.text = "1234";
        t.fontSize = 34;
        t.bold = true;
        t.color = {1.0f, 0.88f, 0.35f};
        t.align = TextAlign::Left;
        t.Place({0.5f, 0}, {190, 44}, {140, 60});
    });
    add("Gauge", [](GameObject& o) {
        auto& i = o.AddComponent<Image>();
        i.sprite = "gauge";
        i.Place({1, 1}, {-130, -130}, {210, 210});
    });
    GameObject* speedObject = add("Speed", [](GameObject& o) {
        auto& t = o.AddComponent<Text>();
        t.text = "187";
        t.fontSize = 52;
        t.bold = true;
        t.Place({1, 1}, {-130, -105}, {160, 64});
    });
    s.speed = speedObject->GetComponent<Text>();
    add("Boostbar", [](GameObject& o) {
        auto& i = o.AddComponent<Image>();
        i.color = {1.0f, 0.55f, 0.1f, 0.95f};
        i.cornerRadius = 8;
        i.fillMethod = FillMethod::Horizontal;
        i.fillAmount = 0.65f;
        i.Place({0.5f, 1}, {0, -40}, {420, 18});
    });
    auto iconButton = [&](const char* name, const char* sprite, Vector2 anchor, Vector2 offset, float size, Color c) {
        add(name, [&](GameObject& o) {
            auto& back = o.AddComponent<Image>();
            back.sprite = "circle";
            back.color = {0.05f, 0.06f, 0.1f, 0.5f};
            back.Place(anchor, offset, {size, size});
            o.AddComponent<Button>().Place(anchor, offset, {size, size});
            GameObject& icon = world.CreateObject(std::string(name) + "Icon", &o.GetTransform());
            auto& i = icon.AddComponent<Image>();
            i.sprite = sprite;
            i.color = c;
            i.Place({0.5f, 0.5f}, {0, 0}, {size * 0.55f, size * 0.55f});
        });
    };
    iconButton("Pause", "pause", {0, 0}, {60, 60}, 80, Color::White());
    iconButton("Camera", "camera", {1, 0}, {-60, 60}, 80, Color::White());
    iconButton("Left", "arrow_left", {0, 1}, {100, -110}, 150, Color::White());
    iconButton("Right", "arrow_right", {0, 1}, {270, -110}, 150, Color::White());
    iconButton("Boost", "boost", {1, 1}, {-330, -110}, 130, Color::White());
    return s;
}

// Brake lights on and the game's behaviours held, so that every frame draws the same busy
// traffic: the timed loop moves the objects itself and runs no game frame.
inline void LightBusyTraffic(BusyScene& s) {
    for (GameObject* v : s.vehicles) {
        MovingAICar* car = v->GetComponentInChildren<MovingAICar>();
        if (!car) continue;
        for (Light* l : car->Brakelights)
            if (l) l->SetEnabled(true);
        if (car->Brakelightglow) car->Brakelightglow->SetTint({1, 1, 1, 1});
        car->SetEnabled(false);
    }
}

// Moves the ride along, as a frame of riding would: the bike and camera forward, traffic a
// little slower, coins spinning.
inline void AdvanceBusyScene(BusyScene& s, int frame) {
    float z = static_cast<float>(frame) * 0.5f;
    s.bike->GetTransform().SetPosition({std::sin(static_cast<float>(frame) * 0.02f) * 1.5f, 0, z});
    s.bike->GetTransform().SetEulerAngles({0, 0, std::sin(static_cast<float>(frame) * 0.02f) * 12.0f});
    s.camera->GetTransform().SetPosition({0, 2.3f, z - 4.6f});
    for (GameObject* c : s.coins) c->GetTransform().SetEulerAngles({0, 90.0f + static_cast<float>(frame) * 4.0f, 0});
    for (size_t i = 0; i < s.vehicles.size(); ++i) {
        Vector3 p = s.vehicles[i]->GetTransform().Position();
        s.vehicles[i]->GetTransform().SetPosition({p.x, p.y, p.z + 0.35f});
    }
}

}  // namespace lw::bench

#ifndef LW_RENDER_BENCH_NO_REGISTER
namespace lw::bench {
namespace {

constexpr int kW = 1280, kH = 720;

// A hidden 1280 x 720 window and a renderer for it; false (the benchmark skipped) without.
bool OpenDrawing(benchmark::State& state, std::unique_ptr<Window>& window, std::unique_ptr<Renderer>& renderer) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    window = Window::Open(WindowOptions::Hidden(kW, kH), error);
    if (!window) {
        state.SkipWithError(("no window: " + error).c_str());
        return false;
    }
    renderer = std::make_unique<Renderer>();
    if (!renderer->Init(error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    return true;
}

// Times each iteration's drawing (render and glFinish, so the GPU's work is in it) after
// `advance` moved the world on, and reports the median, the 99th percentile and the last
// frame's counts.
template <typename Advance>
void TimeFrames(benchmark::State& state, const std::string& picture, World& world, Window& window, Renderer& renderer,
                Advance advance) {
    for (int i = 0; i < 5; ++i) {  // warm: meshes uploaded, textures and glyphs made
        advance();
        renderer.Render(world, kW, kH);
        renderer.Finish();
    }
    // To look at what is timed: LANEWEAVER_BENCH_PNG_DIR=/tmp
    if (const char* dir = std::getenv("LANEWEAVER_BENCH_PNG_DIR")) {
        std::string error;
        if (!RenderToPng(world, renderer, kW, kH, std::string(dir) + "/" + picture + ".png", error))
            state.SkipWithError(error.c_str());
    }
    std::vector<double> ms;
    for (auto _ : state) {
        advance();
        auto t0 = std::chrono::steady_clock::now();
        renderer.Render(world, kW, kH);
        renderer.Finish();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(seconds);
        ms.push_back(seconds * 1000.0);
    }
    std::sort(ms.begin(), ms.end());
    // Allocations apart from the timed frames, whose times the counting would colour: the
    // drawing's only (render and glFinish), not the game frame before it.
    constexpr int kCountedFrames = 30;
    HeapCounts heap;
    for (int i = 0; i < kCountedFrames; ++i) {
        advance();
        StartCountingAllocations();
        renderer.Render(world, kW, kH);
        renderer.Finish();
        HeapCounts frame = StopCountingAllocations();
        heap.ours += frame.ours;
        heap.driver += frame.driver;
    }
    Renderer::Stats stats = renderer.LastStats();
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, static_cast<size_t>(static_cast<double>(ms.size()) * 0.99))];
    state.counters["allocs_per_frame"] = static_cast<double>(heap.ours) / kCountedFrames;
    state.counters["allocs_per_frame_driver"] = static_cast<double>(heap.driver) / kCountedFrames;
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
    state.counters["objects_drawn"] = stats.objectsDrawn;
    state.counters["objects_lit"] = stats.objectsLit;
    state.counters["shadow_casters"] = stats.shadowCasters;
    state.counters["glow_sprites"] = stats.glowSprites;
    state.counters["lamp_pools"] = stats.lampPools;
    state.SetLabel(window.GlDescription());
}

void BusyFrame(benchmark::State& state, bool night) {
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    if (!OpenDrawing(state, window, renderer)) return;
    {
        World world(7);
        content::RegisterContent();
        BusyScene scene = BuildBusyScene(world, night);
        world.Module<UISystem>().SetScreenSize(kW, kH);
        world.Frame(1.0 / 60.0);  // OnGUI fills the GUI box; the vehicles start
        LightBusyTraffic(scene);
        int frame = 0;
        TimeFrames(state, night ? "busy_night" : "busy_day", world, *window, *renderer, [&] { AdvanceBusyScene(scene, frame++); });
    }
    renderer.reset();
}

// The game's own free ride (its road, bikes, HUD and lighting) from 8 s in: each iteration is
// one 60 Hz frame of the game and its drawing; the time is the drawing's.
void RideFrame(benchmark::State& state, bool night, float sceneScale = 1.0f) {
    Log::SetEcho(false);
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    if (!OpenDrawing(state, window, renderer)) return;
    auto store = PreferenceStore::Open(":memory:");
    Prefs::Use(store.get());
    {
        World world(7);
        content::RegisterContent();
        app::RideOptions options;
        options.night = night;
        options.seconds = 8;
        app::RideReport report;
        std::string error;
        if (app::RunRide(options, report, error) == 0) {
            world.Module<UISystem>().SetScreenSize(kW, kH);
            renderer->SetSceneScale(sceneScale);
            TimeFrames(state, std::string(night ? "ride_night" : "ride_day") + (sceneScale < 1.0f ? "_scaled" : ""), world, *window,
                       *renderer, [&] { world.Frame(1.0 / 60.0); });
        } else {
            state.SkipWithError(error.c_str());
        }
    }
    renderer.reset();
    Prefs::Use(nullptr);
}

void BM_RideFrame720pDay(benchmark::State& state) { RideFrame(state, false); }
void BM_RideFrame720pNight(benchmark::State& state) { RideFrame(state, true); }
BENCHMARK(BM_RideFrame720pDay)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RideFrame720pNight)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
// The scene at 0.7 of the width and height (about half the pixels), as the frame budget would
// choose on a slow machine.
void BM_RideFrame720pDayScene07(benchmark::State& state) { RideFrame(state, false, 0.7f); }
void BM_RideFrame720pNightScene07(benchmark::State& state) { RideFrame(state, true, 0.7f); }
BENCHMARK(BM_RideFrame720pDayScene07)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RideFrame720pNightScene07)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_BusyFrame720pDay(benchmark::State& state) { BusyFrame(state, false); }
void BM_BusyFrame720pNight(benchmark::State& state) { BusyFrame(state, true); }
BENCHMARK(BM_BusyFrame720pDay)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusyFrame720pNight)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lw::bench
#endif
