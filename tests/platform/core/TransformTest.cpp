// Cached world placements: every kind of write, on the object or on a parent, reaches what its
// descendants read next, bit for bit as walking the parents would give; and the list of moved
// watched transforms that physics takes its writes from.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "platform/core/Engine.h"

namespace lw::test {
namespace {

// The world placement walked up from the local values, as an uncached transform computes it.
Vector3 WalkedPosition(const Transform& t) {
    Vector3 p = t.LocalPosition();
    for (const Transform* x = t.Parent(); x; x = x->Parent())
        p = x->LocalPosition() + x->LocalRotation() * Vector3::Scale(x->LocalScale(), p);
    return p;
}
Quaternion WalkedRotation(const Transform& t) {
    return t.Parent() ? (WalkedRotation(*t.Parent()) * t.LocalRotation()).Normalized() : t.LocalRotation();
}
Vector3 WalkedScale(const Transform& t) {
    return t.Parent() ? Vector3::Scale(WalkedScale(*t.Parent()), t.LocalScale()) : t.LocalScale();
}

void ExpectSame(const Vector3& a, const Vector3& b, const char* what) {
    EXPECT_EQ(a.x, b.x) << what;
    EXPECT_EQ(a.y, b.y) << what;
    EXPECT_EQ(a.z, b.z) << what;
}

struct Write {
    const char* what;
    std::function<void(Transform& root, Transform& middle, Transform& leaf, Transform& elsewhere)> write;
};

class TransformCache : public ::testing::TestWithParam<Write> {
protected:
    void SetUp() override { Log::SetEcho(false); }
    void TearDown() override { Log::SetEcho(true); }
    World world{1};
};

TEST_P(TransformCache, AWriteReachesEveryDescendantsWorldPlacement) {
    Transform& root = world.CreateObject("root").GetTransform();
    Transform& middle = world.CreateObject("middle", &root).GetTransform();
    Transform& leaf = world.CreateObject("leaf", &middle).GetTransform();
    Transform& sibling = world.CreateObject("sibling", &middle).GetTransform();
    Transform& elsewhere = world.CreateObject("elsewhere").GetTransform();
    root.SetPosition({1, 2, 3});
    root.SetRotation(Quaternion::Euler(10, 20, 30));
    root.SetLocalScale({2, 1, 0.5f});
    middle.SetLocalPosition({0.5f, -1, 4});
    middle.SetLocalRotation(Quaternion::Euler(0, 45, 0));
    leaf.SetLocalPosition({0, 1, 2});
    leaf.SetLocalRotation(Quaternion::Euler(5, 0, 0));
    sibling.SetLocalPosition({3, 0, 0});
    elsewhere.SetPosition({50, 0, 0});
    // Read everything first, so that every cache is filled before the write.
    for (Transform* t : {&root, &middle, &leaf, &sibling, &elsewhere}) {
        (void)t->Position();
        (void)t->Rotation();
        (void)t->LossyScale();
    }

    GetParam().write(root, middle, leaf, elsewhere);

    for (Transform* t : {&root, &middle, &leaf, &sibling, &elsewhere}) {
        const std::string& name = t->GetGameObject().Name();
        ExpectSame(t->Position(), WalkedPosition(*t), name.c_str());
        ExpectSame(t->LossyScale(), WalkedScale(*t), name.c_str());
        EXPECT_TRUE(t->Rotation() == WalkedRotation(*t)) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Writes, TransformCache,
    ::testing::Values(
        Write{"root_position", [](Transform& r, Transform&, Transform&, Transform&) { r.SetPosition({0, 0, 100}); }},
        Write{"root_rotation",
              [](Transform& r, Transform&, Transform&, Transform&) { r.SetRotation(Quaternion::Euler(0, 90, 0)); }},
        Write{"root_scale", [](Transform& r, Transform&, Transform&, Transform&) { r.SetLocalScale({3, 3, 3}); }},
        Write{"middle_local_position",
              [](Transform&, Transform& m, Transform&, Transform&) { m.SetLocalPosition({7, 0, 0}); }},
        Write{"middle_euler_angles",
              [](Transform&, Transform& m, Transform&, Transform&) { m.SetLocalEulerAngles({0, 0, 60}); }},
        Write{"middle_rotated_in_place",
              [](Transform&, Transform& m, Transform&, Transform&) { m.Rotate({0, 15, 0}); }},
        Write{"middle_translated", [](Transform&, Transform& m, Transform&, Transform&) { m.Translate({0, 0, 5}); }},
        Write{"middle_looks_elsewhere",
              [](Transform&, Transform& m, Transform&, Transform&) { m.LookAt({100, 0, 100}); }},
        Write{"middle_under_another_parent",
              [](Transform&, Transform& m, Transform&, Transform& e) { m.SetParent(&e, false); }},
        Write{"middle_to_the_top_keeping_its_place",
              [](Transform&, Transform& m, Transform&, Transform&) { m.SetParent(nullptr); }},
        Write{"leaf_position", [](Transform&, Transform&, Transform& l, Transform&) { l.SetPosition({9, 9, 9}); }},
        Write{"two_writes_on_the_root_between_reads",
              [](Transform& r, Transform&, Transform& l, Transform&) {
                  r.SetPosition({0, 0, 10});
                  (void)l.Position();  // the leaf is fresh again here
                  r.SetPosition({0, 0, 20});
              }}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(TransformCacheFollows, AParentMovedEveryStepCarriesItsChild) {
    Log::SetEcho(false);
    World world{1};
    Transform& car = world.CreateObject("car").GetTransform();
    Transform& probe = world.CreateObject("probe", &car).GetTransform();
    probe.SetLocalPosition({0, 0, 2.3f});
    car.SetRotation(Quaternion::Euler(0, 90, 0));
    for (int step = 1; step <= 5; ++step) {
        car.SetPosition({0, 0, 10.0f * static_cast<float>(step)});
        EXPECT_NEAR(probe.Position().x, 2.3f, 1e-5f);
        EXPECT_NEAR(probe.Position().z, 10.0f * static_cast<float>(step), 1e-4f);
        EXPECT_NEAR(probe.Forward().x, 1.0f, 1e-5f);
    }
    Log::SetEcho(true);
}

TEST(TransformRestore, APlacementPutBackIsTheOneReadToTheBit) {
    Log::SetEcho(false);
    World world{1};
    Transform& bike = world.CreateObject("bike").GetTransform();
    Transform& body = world.CreateObject("body", &bike).GetTransform();
    body.SetLocalPosition({0.1f, 0.2f, 0.3f});
    body.SetLocalRotation(Quaternion::Euler(73, 31, 17));
    const Vector3 keptAt = body.LocalPosition();
    const Quaternion kept = body.LocalRotation();
    const Vector3 seen = body.Position();
    // Normalising again would move this one by a bit or two: a pose borrowed and returned that
    // way would not be the pose the ride left.
    ASSERT_FALSE(kept.Normalized() == kept);
    body.SetLocalRotation(Quaternion::Euler(0, 0, 40) * kept);
    body.SetLocalPosition({});
    body.RestoreLocal(keptAt, kept);
    EXPECT_EQ(body.LocalRotation(), kept);
    EXPECT_EQ(body.LocalPosition(), keptAt);
    EXPECT_EQ(body.Position(), seen);
    Log::SetEcho(true);
}

// What a module sees of the moves of watched transforms.
std::vector<std::string> Moved(World& world) {
    std::vector<std::string> names;
    world.TakeMovedTransforms([&names](Transform& t) {
        names.push_back(t.GetGameObject().Name());
        t.TakeMove();
    });
    return names;
}

TEST(MovedTransforms, AWatchedTransformIsListedOnceForEveryWayItMoved) {
    Log::SetEcho(false);
    World world{1};
    Transform& piece = world.CreateObject("piece").GetTransform();
    Transform& surface = world.CreateObject("surface", &piece).GetTransform();
    Transform& marker = world.CreateObject("marker", &piece).GetTransform();
    Transform& lamp = world.CreateObject("lamp", &piece).GetTransform();  // not watched
    surface.Watch();
    marker.Watch();
    EXPECT_TRUE(Moved(world).empty());  // watching alone is no move

    piece.SetPosition({0, 0, 2000});
    piece.SetPosition({0, 0, 4000});  // twice before anyone looks
    marker.SetLocalPosition({0, 1, 0});
    lamp.SetLocalPosition({1, 0, 0});
    EXPECT_EQ(Moved(world), (std::vector<std::string>{"surface", "marker"}));
    EXPECT_TRUE(Moved(world).empty());  // nothing written since

    // A move taken by the module itself (it wrote the transform) is not handed back.
    surface.SetLocalPosition({0, -0.5f, 0});
    surface.TakeMove();
    EXPECT_TRUE(Moved(world).empty());
    surface.SetLocalPosition({0, -1, 0});
    EXPECT_EQ(Moved(world), std::vector<std::string>{"surface"});

    // No longer watched: moves are not listed, and a destroyed transform leaves the list.
    marker.Unwatch();
    piece.SetPosition({0, 0, 6000});
    EXPECT_EQ(Moved(world), std::vector<std::string>{"surface"});
    piece.SetPosition({0, 0, 8000});
    world.Destroy(surface.GetGameObject());
    EXPECT_TRUE(Moved(world).empty());
    Log::SetEcho(true);
}

TEST(MovedTransforms, AMoveTakenWithoutAReadIsListedAgainWhenItOrAParentMoves) {
    // As physics takes its own write of a vehicle: the body and the colliders riding on it are
    // taken at once, and nobody reads them before the next write.
    Log::SetEcho(false);
    World world{1};
    Transform& root = world.CreateObject("root").GetTransform();
    Transform& car = world.CreateObject("car", &root).GetTransform();
    Transform& wall = world.CreateObject("wall", &car).GetTransform();
    Transform& ramp = world.CreateObject("ramp", &car).GetTransform();  // not watched
    Transform& slope = world.CreateObject("slope", &ramp).GetTransform();
    // One trigger right under its body, and two.
    Transform& van = world.CreateObject("van", &root).GetTransform();
    Transform& sensor = world.CreateObject("sensor", &van).GetTransform();
    Transform& bike = world.CreateObject("bike", &root).GetTransform();
    Transform& left = world.CreateObject("left", &bike).GetTransform();
    Transform& right = world.CreateObject("right", &bike).GetTransform();
    root.SetRotation(Quaternion::Euler(0, 180, 0));
    car.SetLocalPosition({1, 0, 3});
    wall.SetLocalPosition({0, 1, 0});
    ramp.SetLocalPosition({0, 0.5f, -4});
    slope.SetLocalEulerAngles({12, 0, 0});
    van.SetLocalPosition({-3, 0, 0});
    sensor.SetLocalPosition({0, 0, 2});
    left.SetLocalPosition({-1, 0, 0});
    right.SetLocalPosition({1, 0, 0});
    const std::vector<Transform*> watched{&car, &wall, &slope, &van, &sensor, &bike, &left, &right};
    for (Transform* t : watched) t->Watch();
    auto takeOwnWrite = [&] {
        for (Transform* t : watched) t->TakeMove();
    };
    auto expectWalked = [&] {
        for (Transform* t : {&root, &car, &wall, &ramp, &slope, &van, &sensor, &bike, &left, &right}) {
            const std::string& name = t->GetGameObject().Name();
            ExpectSame(t->Position(), WalkedPosition(*t), name.c_str());
            EXPECT_TRUE(t->Rotation() == WalkedRotation(*t)) << name;
        }
    };

    for (int step = 1; step <= 3; ++step) {
        for (Transform* body : {&car, &van, &bike}) body->SetPosition({1, 0, 10.0f * static_cast<float>(step)});
        takeOwnWrite();
        EXPECT_TRUE(Moved(world).empty()) << "step " << step;
    }
    root.SetPosition({0, 0, 500});  // the game moves the whole group
    EXPECT_EQ(Moved(world),
              (std::vector<std::string>{"car", "wall", "slope", "van", "sensor", "bike", "left", "right"}));
    expectWalked();
    for (Transform* body : {&van, &bike}) body->SetPosition({1, 0, 600});
    takeOwnWrite();
    van.SetPosition({1, 0, 610});  // the game moves one of them
    bike.SetPosition({1, 0, 610});
    EXPECT_EQ(Moved(world), (std::vector<std::string>{"van", "sensor", "bike", "left", "right"}));
    expectWalked();

    car.SetPosition({2, 0, 40});
    takeOwnWrite();
    wall.SetLocalPosition({0, 2, 0});  // the game moves one collider within its body
    slope.SetLocalEulerAngles({15, 0, 0});
    EXPECT_EQ(Moved(world), (std::vector<std::string>{"wall", "slope"}));
    car.SetPosition({2, 0, 50});
    takeOwnWrite();
    ramp.SetLocalPosition({0, 0.5f, -5});  // and the unwatched object between
    EXPECT_EQ(Moved(world), std::vector<std::string>{"slope"});
    expectWalked();
    Log::SetEcho(true);
}

// A move marks only the children that may need it (those read since, and watched ones whose move
// was taken), yet lists the watched ones as a walk of every child would: in the children's order,
// whatever order they were read or taken in, also after children come and go.
TEST(MovedTransforms, AMoveListsWatchedChildrenInTheirOrderWhateverOrderTheyWereReadOrTakenIn) {
    Log::SetEcho(false);
    World world{1};
    Transform& car = world.CreateObject("car").GetTransform();
    auto child = [&world](const char* name, Transform& parent, bool watched) -> Transform& {
        Transform& t = world.CreateObject(name, &parent).GetTransform();
        t.SetLocalPosition({1, 0, 0});
        if (watched) t.Watch();
        return t;
    };
    Transform& a = child("a", car, true);
    Transform& b = child("b", car, true);
    Transform& lamps = child("lamps", car, false);
    Transform& bulb = child("bulb", lamps, true);
    Transform& c = child("c", car, true);
    Transform& probe = child("probe", car, false);
    Transform& eye = child("eye", probe, true);
    (void)Moved(world);
    // Moves taken and children read in the reverse of their order, with nothing left listed.
    auto scramble = [&](std::vector<Transform*> taken, std::vector<Transform*> read) {
        car.SetPosition(car.Position() + Vector3{0, 0, 1});
        world.TakeMovedTransforms([](Transform&) {});  // looked at, not taken
        for (Transform* t : taken) t->TakeMove();
        for (Transform* t : read) (void)t->Position();
        car.SetPosition(car.Position() + Vector3{0, 0, 1});
        return Moved(world);
    };
    EXPECT_EQ(scramble({&eye, &c, &bulb, &b, &a}, {&probe, &lamps}),
              (std::vector<std::string>{"a", "b", "bulb", "c", "eye"}));
    // The first child goes and another comes: the others move up one place.
    world.Destroy(a.GetGameObject());
    Transform& d = child("d", car, true);
    (void)Moved(world);
    EXPECT_EQ(scramble({&d, &eye, &b, &c, &bulb}, {&lamps, &probe}),
              (std::vector<std::string>{"b", "bulb", "c", "eye", "d"}));
    // One moved under another parent leaves the marking of its old one.
    c.SetParent(&probe);
    (void)Moved(world);
    probe.SetLocalPosition({0, 0, 5});
    EXPECT_EQ(Moved(world), (std::vector<std::string>{"eye", "c"}));
    EXPECT_EQ(scramble({&d, &c, &eye, &b}, {&probe, &lamps}),
              (std::vector<std::string>{"b", "eye", "c", "d"}));
    Log::SetEcho(true);
}

// Physics writes a body's position and takes the move at once, in one call: all it leaves, the
// placements read and the moves listed, must be what SetPosition, a read and TakeMove leave. Two
// twin groups are stepped, one each way, with the game reading some children and moving things
// in between, so that the body is sometimes fresh and sometimes stale when it is written.
TEST(MovedTransforms, APositionWrittenAndTakenAtOnceLeavesWhatAWriteAndATakeLeave) {
    Log::SetEcho(false);
    struct Group {
        World world{1};
        Transform* root;
        Transform* car;
        Transform* lane;  // a group of its own, with a body nothing rides on
        Transform* bike;
        std::vector<Transform*> all;  // root, car, then what lies under the car
        std::vector<Transform*> taken;  // the colliders riding on the car, taken with it
        Group() {
            root = &world.CreateObject("root").GetTransform();
            car = &world.CreateObject("car", root).GetTransform();
            Transform& wall = world.CreateObject("wall", car).GetTransform();
            Transform& lamps = world.CreateObject("lamps", car).GetTransform();  // not watched
            Transform& lamp = world.CreateObject("lamp", &lamps).GetTransform();
            Transform& probe = world.CreateObject("probe", car).GetTransform();
            Transform& slope = world.CreateObject("slope", &lamps).GetTransform();
            Transform& trailer = world.CreateObject("trailer", car).GetTransform();  // a body of its own
            root->SetPosition({2, 0, 30});
            root->SetRotation(Quaternion::Euler(0, 170, 3));
            root->SetLocalScale({1, 1.5f, 0.75f});
            car->SetLocalPosition({1, 0, 3});
            wall.SetLocalPosition({0, 1, 0});
            lamps.SetLocalPosition({0, 0.5f, -2});
            lamps.SetLocalEulerAngles({0, 0, 8});
            lamp.SetLocalPosition({0.4f, 0, 0});
            probe.SetLocalPosition({0, 0.3f, 2.5f});
            slope.SetLocalEulerAngles({12, 0, 0});
            trailer.SetLocalPosition({0, 0, -6});
            lane = &world.CreateObject("lane").GetTransform();
            bike = &world.CreateObject("bike", lane).GetTransform();
            lane->SetRotation(Quaternion::Euler(0, 0, 5));
            bike->SetLocalPosition({-2, 0, 0});
            all = {root, car, &wall, &lamps, &lamp, &probe, &slope, &trailer, lane, bike};
            taken = {&wall, &slope};
            for (Transform* t : {car, &wall, &slope, &trailer, bike}) t->Watch();
        }
    };
    Group written, takenAtOnce;
    for (int step = 1; step <= 40; ++step) {
        const Vector3 at{0.25f * static_cast<float>(step % 5), 0.125f, 1.7f * static_cast<float>(step)};
        written.car->SetPosition(at);
        const Vector3 readBack = written.car->Position();
        written.car->TakeMove();
        const Vector3 got = takenAtOnce.car->SetPositionTaken(at);
        EXPECT_EQ(std::memcmp(&readBack, &got, sizeof got), 0) << "step " << step;
        written.bike->SetPosition(at * 0.5f);
        (void)written.bike->Position();
        written.bike->TakeMove();
        (void)takenAtOnce.bike->SetPositionTaken(at * 0.5f);
        for (Group* g : {&written, &takenAtOnce}) {
            for (Transform* t : g->taken) t->TakeMove();
            // What the game does between steps: reads the probe or a lamp, moves the group, the
            // car itself or a lamp, each now and then.
            if (step % 2 == 0) (void)g->all[5]->Position();
            if (step % 3 == 0) (void)g->all[4]->Rotation();
            if (step % 7 == 3) {
                g->root->SetPosition({2, 0, 30.0f + static_cast<float>(step)});
                g->lane->SetPosition({0, 0, static_cast<float>(step)});
            }
            if (step % 5 == 1) g->car->SetLocalPosition({1, 0, 3.0f * static_cast<float>(step)});
            if (step % 11 == 4) g->all[3]->SetLocalEulerAngles({0, 0, static_cast<float>(step)});
        }
        EXPECT_EQ(Moved(written.world), Moved(takenAtOnce.world)) << "step " << step;
        // And after the module has looked, so that the next write meets a stale group.
        if (step % 3 == 0)
            for (Group* g : {&written, &takenAtOnce}) {
                g->root->SetPosition({2, 0, 40.0f + static_cast<float>(step)});
                g->lane->SetPosition({0, 1, static_cast<float>(step)});
            }
        if (step % 4 == 0)
            for (Group* g : {&written, &takenAtOnce})
                for (Transform* t : g->all) {
                    const std::string& name = t->GetGameObject().Name();
                    ExpectSame(t->Position(), WalkedPosition(*t), name.c_str());
                    ExpectSame(t->LossyScale(), WalkedScale(*t), name.c_str());
                    EXPECT_TRUE(t->Rotation() == WalkedRotation(*t)) << name;
                }
    }
    Log::SetEcho(true);
}

}  // namespace
}  // namespace lw::test
