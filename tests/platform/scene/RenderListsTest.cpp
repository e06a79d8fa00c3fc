// Mesh renderers, lights and cameras join their World's draw lists while active and enabled,
// and leave them however they stop being so; the main camera and the sun are the first made.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Pictures.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Light.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/scene/RenderLists.h"

namespace lw {
namespace {

template <typename T>
bool Listed(const CompactList<T>& list, const T* item) {
    const auto& items = list.Items();
    return std::count(items.begin(), items.end(), item) == 1;
}

// Adds a renderer, a light and a camera to a child of a parent object.
struct Lamp {
    GameObject* parent;
    GameObject* object;
    MeshRenderer* look;
    Light* light;
    Camera* camera;
};

Lamp MakeLamp(World& world, const std::string& name) {
    GameObject& parent = world.CreateObject(name + "Parent");
    GameObject& o = world.CreateObject(name, &parent.GetTransform());
    return {&parent, &o, &o.AddComponent<MeshRenderer>(), &o.AddComponent<Light>(), &o.AddComponent<Camera>()};
}

void ExpectListed(World& world, const Lamp& lamp, bool listed, const std::string& what) {
    RenderLists& lists = world.Module<RenderLists>();
    EXPECT_EQ(Listed(lists.renderers, lamp.look), listed) << what << ": renderer";
    EXPECT_EQ(Listed(lists.lights, lamp.light), listed) << what << ": light";
    EXPECT_EQ(Listed(lists.cameras, lamp.camera), listed) << what << ": camera";
}

TEST(RenderLists, MembersFollowEveryWayOfStartingAndStopping) {
    struct Case {
        const char* name;
        std::function<void(World&, Lamp&)> stop;   // after it, the lamp is out of the lists
        std::function<void(World&, Lamp&)> start;  // after it (if any), back in
    };
    const std::vector<Case> cases = {
        {"components disabled",
         [](World&, Lamp& l) { l.look->SetEnabled(false); l.light->SetEnabled(false); l.camera->SetEnabled(false); },
         [](World&, Lamp& l) { l.look->SetEnabled(true); l.light->SetEnabled(true); l.camera->SetEnabled(true); }},
        {"object deactivated", [](World&, Lamp& l) { l.object->SetActive(false); },
         [](World&, Lamp& l) { l.object->SetActive(true); }},
        {"parent deactivated", [](World&, Lamp& l) { l.parent->SetActive(false); },
         [](World&, Lamp& l) { l.parent->SetActive(true); }},
        {"object destroyed", [](World& w, Lamp& l) { w.Destroy(*l.object); }, nullptr},
        {"parent destroyed", [](World& w, Lamp& l) { w.Destroy(*l.parent); }, nullptr},
        {"components removed",
         [](World& w, Lamp& l) { w.Destroy(*l.look); w.Destroy(*l.light); w.Destroy(*l.camera); }, nullptr},
    };
    for (const Case& c : cases) {
        World world;
        // Neighbours on both sides, so that a removal from the middle must keep them listed.
        Lamp before = MakeLamp(world, "Before");
        Lamp lamp = MakeLamp(world, "Lamp");
        Lamp after = MakeLamp(world, "After");
        ExpectListed(world, lamp, true, std::string(c.name) + ", made");
        c.stop(world, lamp);
        if (c.start) ExpectListed(world, lamp, false, std::string(c.name) + ", stopped");
        EXPECT_EQ(world.Module<RenderLists>().renderers.Size(), 2u) << c.name;
        ExpectListed(world, before, true, std::string(c.name) + ", the one before");
        ExpectListed(world, after, true, std::string(c.name) + ", the one after");
        if (c.start) {
            c.start(world, lamp);
            ExpectListed(world, lamp, true, std::string(c.name) + ", started again");
            c.start(world, lamp);  // starting twice lists it once
            ExpectListed(world, lamp, true, std::string(c.name) + ", started twice");
        }
        world.RunFrames(1);
    }
}

TEST(RenderLists, APieceBuiltInASetUpJoinsWhenItWakesAndAnInactiveOneNotAtAll) {
    World world;
    RenderLists& lists = world.Module<RenderLists>();
    MeshRenderer* waking = nullptr;
    MeshRenderer* asleep = nullptr;
    {
        World::SetupScope scope(world);
        waking = &world.CreateObject("Waking").AddComponent<MeshRenderer>();
        GameObject& off = world.CreateObject("Off");
        off.SetActive(false);
        asleep = &off.AddComponent<MeshRenderer>();
        EXPECT_EQ(lists.renderers.Size(), 0u) << "nothing joins before the set-up ends";
    }
    EXPECT_TRUE(Listed(lists.renderers, static_cast<const MeshRenderer*>(waking)));
    EXPECT_FALSE(Listed(lists.renderers, static_cast<const MeshRenderer*>(asleep)));
}

// The renderer draws by texture id, never looking a name up in a frame: the id is found as the
// renderer joins the lists, and found again when it is given another texture while listed.
TEST(RenderLists, ARendererFindsItsTextureAsItJoinsAndWhenGivenAnother) {
    Pictures::RegisterTexture("render lists test: grey", [] { return Picture{1, 1, {90, 90, 90, 255}}; });
    Pictures::RegisterTexture("render lists test: red", [] { return Picture{1, 1, {200, 0, 0, 255}}; });
    const int grey = Pictures::FindTexture("render lists test: grey"), red = Pictures::FindTexture("render lists test: red");
    World world;
    GameObject& o = world.CreateObject("Road");
    o.SetActive(false);
    MeshRenderer& look = o.AddComponent<MeshRenderer>();
    look.SetTexture("render lists test: grey");
    EXPECT_EQ(look.TextureId(), Pictures::kNoTexture) << "not looked up before it joins";
    o.SetActive(true);
    EXPECT_EQ(look.TextureId(), grey);
    look.SetTexture("render lists test: red");
    EXPECT_EQ(look.TextureId(), red);
    look.SetTexture("render lists test: no such texture");
    EXPECT_EQ(look.TextureId(), Pictures::kNoTexture);
    look.SetTexture("render lists test: grey");
    look.SetEnabled(false);
    EXPECT_EQ(look.TextureId(), Pictures::kNoTexture);
    look.SetTexture("render lists test: red");
    look.SetEnabled(true);
    EXPECT_EQ(look.TextureId(), red) << "the name given while out of the lists";
}

TEST(RenderLists, TheMainCameraAndTheSunAreTheFirstMadeWhateverOrderTheyWereEnabledIn) {
    World world;
    RenderLists& lists = world.Module<RenderLists>();
    Camera& first = world.CreateObject("First").AddComponent<Camera>();
    Camera& second = world.CreateObject("Second").AddComponent<Camera>();
    Light& sun = world.CreateObject("Sun").AddComponent<Light>();
    Light& lamp = world.CreateObject("Lamp").AddComponent<Light>();
    lamp.SetKind(LightKind::Point);
    Light& moon = world.CreateObject("Moon").AddComponent<Light>();
    EXPECT_EQ(lists.MainCamera(), &first);
    EXPECT_EQ(Camera::Main(), &first);
    EXPECT_EQ(lists.Sun(), &sun);

    // Off and on again: now listed after the second, still the first made.
    first.SetEnabled(false);
    EXPECT_EQ(lists.MainCamera(), &second);
    first.SetEnabled(true);
    EXPECT_EQ(lists.MainCamera(), &first);
    sun.GetGameObject().SetActive(false);
    EXPECT_EQ(lists.Sun(), &moon) << "a point light is never the sun";
    sun.GetGameObject().SetActive(true);
    EXPECT_EQ(lists.Sun(), &sun);
    // A light turned into a point light after it joined is no sun either.
    sun.SetKind(LightKind::Spot);
    EXPECT_EQ(lists.Sun(), &moon);

    world.Destroy(first.GetGameObject());
    world.Destroy(second.GetGameObject());
    EXPECT_EQ(lists.MainCamera(), nullptr);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(RenderLists, EachWorldKeepsItsOwn) {
    World a;
    a.CreateObject("A").AddComponent<MeshRenderer>();
    {
        World b;
        b.CreateObject("B").AddComponent<MeshRenderer>();
        b.CreateObject("B2").AddComponent<MeshRenderer>();
        EXPECT_EQ(b.Module<RenderLists>().renderers.Size(), 2u);
    }
    EXPECT_EQ(a.Module<RenderLists>().renderers.Size(), 1u);
}

// Brake lights go on and off every few frames; however many of a ride's lights are on at once,
// the list has room for them from the moment they were made.
// Coarser levels go nearest first, at most two: one out of order or beyond them is refused.
TEST(RenderLists, ARendererTakesItsCoarserLevelsNearestFirst) {
    World world{1};
    auto mesh = [] { return MeshBuilder().Box({}, {1, 1, 1}).Build(); };
    auto full = mesh(), mid = mesh(), far = mesh();
    MeshRenderer& look = world.CreateObject("look").AddComponent<MeshRenderer>(full);
    EXPECT_FALSE(look.AddLod(mid, 0)) << "a level from the eye on is no level";
    EXPECT_TRUE(look.AddLod(mid, 30));
    EXPECT_FALSE(look.AddLod(far, 20)) << "nearer than the level before";
    EXPECT_TRUE(look.AddLod(far, 60));
    EXPECT_FALSE(look.AddLod(nullptr, 90)) << "only two";
    EXPECT_EQ(look.LodCount(), 2);
    const std::pair<float, const Mesh*> cases[] = {{0, full.get()}, {29.9f, full.get()}, {30, mid.get()},
                                                   {59, mid.get()}, {60, far.get()}, {1e6f, far.get()}};
    for (const auto& [distance, expected] : cases) EXPECT_EQ(look.MeshAt(distance).get(), expected) << distance << " m";
}

TEST(RenderLists, TheListsHaveRoomForEveryItemMadeWhetherEnabledOrNot) {
    World world{1};
    std::vector<Light*> lamps;
    for (int i = 0; i < 40; ++i) {
        Light& light = world.CreateObject("lamp").AddComponent<Light>();
        light.SetEnabled(false);
        lamps.push_back(&light);
    }
    RenderLists& lists = world.Module<RenderLists>();
    EXPECT_GE(lists.lights.Capacity(), lamps.size());
    const size_t room = lists.lights.Capacity();
    for (Light* light : lamps) light->SetEnabled(true);
    EXPECT_EQ(lists.lights.Size(), lamps.size());
    EXPECT_EQ(lists.lights.Capacity(), room);  // no growth while lighting them
}

}  // namespace
}  // namespace lw
