// What a ride builds once (road, bike and effect meshes, sound clips) belongs to its World: a
// scene loaded again reuses it, another world never shares it, and it goes with its world. A
// headless ride makes no sound samples.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/scene/MeshRenderer.h"
#include "support/RideFixture.h"

namespace lw::test {
namespace {

struct Built {
    std::set<const void*> things;
    std::vector<std::weak_ptr<const void>> held;
};

// Every mesh drawn and every clip set in a world.
Built Gather(World& world) {
    Built b;
    for (const auto& o : world.Objects())
        for (const auto& c : o->Components()) {
            if (auto* mr = dynamic_cast<const MeshRenderer*>(c.get()); mr && mr->GetMesh()) {
                if (b.things.insert(mr->GetMesh().get()).second) b.held.push_back(mr->GetMesh());
            } else if (auto* s = dynamic_cast<const AudioSource*>(c.get()); s && s->Clip()) {
                if (b.things.insert(s->Clip().get()).second) b.held.push_back(s->Clip());
            }
        }
    return b;
}

class WorldCache : public RideFixture {};

TEST_F(WorldCache, ARideKeepsWhatItBuildsInItsOwnWorld) {
    StartRide();
    Built first = Gather(*world);
    ASSERT_GT(first.held.size(), 10u);
    for (const auto& o : world->Objects())
        for (const auto& c : o->Components()) {
            auto* s = dynamic_cast<const AudioSource*>(c.get());
            if (s && s->Clip()) {
                EXPECT_FALSE(s->Clip()->HasSamples()) << s->Clip()->name << ": made for a ride nobody hears";
            }
        }

    LoadScene(Scenes::Ingame);
    Built again = Gather(*world);
    EXPECT_EQ(again.things, first.things) << "loaded again, the scene reuses its world's meshes and clips";

    std::vector<std::weak_ptr<const void>> others;
    {
        World other(kSeed);
        ASSERT_TRUE(other.LoadSceneNow(Scenes::Ingame));
        Built theirs = Gather(other);
        EXPECT_EQ(theirs.things.size(), first.things.size());
        for (const void* t : theirs.things) EXPECT_EQ(first.things.count(t), 0u) << "shared between two worlds";
        others = theirs.held;
    }
    for (const auto& w : others) EXPECT_TRUE(w.expired()) << "outlived its world";
    for (const auto& w : first.held) EXPECT_FALSE(w.expired());
    world.reset();
    for (const auto& w : first.held) EXPECT_TRUE(w.expired()) << "outlived its world";
}

}  // namespace
}  // namespace lw::test
