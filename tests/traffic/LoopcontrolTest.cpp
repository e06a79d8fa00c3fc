// The endless road: pieces laid in cycle order, one length ahead each time.
#include <gtest/gtest.h>

#include "support/GameFixture.h"
#include "traffic/Loopcontrol.h"
#include "traffic/Trackpiece.h"

namespace lw {
namespace {

class LoopcontrolTest : public test::GameFixture {
protected:
    // A road of `pieces` pieces whose first random index is forced by the seed search below.
    Loopcontrol& BuildRoad(int pieces) {
        Registry::RegisterScene("Road", [pieces](World& w) {
            GameObject& road = w.CreateObject("Road");
            Loopcontrol& loop = road.AddComponent<Loopcontrol>();
            for (int i = 0; i < pieces; ++i) {
                GameObject& piece = w.CreateObject("Piece" + std::to_string(i), &road.GetTransform());
                GameObject& marker = w.CreateObject("Marker", &piece.GetTransform());
                piece.AddComponent<Trackpiece>().Triggerobj = &marker;
                piece.GetTransform().SetPosition({3, 7, -500.0f * static_cast<float>(i + 1)});
                piece.SetActive(false);
                loop.Alltracks.push_back(&piece);
            }
        });
        LoadScene("Road");
        return *Loopcontrol::Obj;
    }
};

TEST_F(LoopcontrolTest, PiecesAreLaidInCycleOrderOneLengthAheadEachTime) {
    Loopcontrol& loop = BuildRoad(3);
    int first = loop.Currenttracknumber;
    GameObject* start = loop.Alltracks[static_cast<size_t>(first)];
    EXPECT_TRUE(start->ActiveSelf());
    EXPECT_EQ(start->GetTransform().Position(), Vector3(0, 0, 0));
    EXPECT_EQ(loop.Trackpos, Vector3(0, 0, 0));
    for (int k = 1; k <= 5; ++k) {
        loop.Addtracknow();
        int expected = (first + k) % 3;
        EXPECT_EQ(loop.Currenttracknumber, expected);
        GameObject* piece = loop.Alltracks[static_cast<size_t>(expected)];
        EXPECT_TRUE(piece->ActiveSelf());
        EXPECT_EQ(piece->GetTransform().Position(), Vector3(0, 0, 2000.0f * static_cast<float>(k)));
    }
    // Every piece lies where it was last laid: the last three slots, consecutive in the cycle.
    for (int k = 3; k <= 5; ++k)
        EXPECT_EQ(loop.Alltracks[static_cast<size_t>((first + k) % 3)]->GetTransform().Position().z, 2000.0f * k);
}

TEST_F(LoopcontrolTest, ASinglePieceLeapfrogsItselfAndItsMarkerComesBack) {
    Loopcontrol& loop = BuildRoad(1);
    GameObject* piece = loop.Alltracks[0];
    GameObject* marker = piece->GetComponent<Trackpiece>()->Triggerobj;
    marker->SetActive(false);  // as the camera's probe leaves it
    loop.Addtracknow();
    loop.Addtracknow();  // twice without passing a marker: two placements
    EXPECT_EQ(loop.Currenttracknumber, 0);
    EXPECT_EQ(piece->GetTransform().Position(), Vector3(0, 0, 4000));
    EXPECT_TRUE(marker->ActiveSelf());
}

TEST_F(LoopcontrolTest, TheFirstPieceIsChosenAtRandomAmongAll) {
    bool seen[3] = {};
    for (uint64_t seed = 1; seed < 40; ++seed) {
        world = std::make_unique<World>(seed);
        content::RegisterContent();
        seen[BuildRoad(3).Currenttracknumber] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

}  // namespace
}  // namespace lw
