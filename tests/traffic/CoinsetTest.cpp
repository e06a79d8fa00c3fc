// Coin sets, the magnet's flying coins, road pickups and the small helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/TrafficFixture.h"
#include "traffic/Checkbooster.h"
#include "traffic/Coinset.h"
#include "traffic/Disableit.h"
#include "traffic/RotateScript.h"

namespace lw {
namespace {

// Works on one live coin set at the origin of the quiet traffic road. Tests lay it with
// Resetelements, move the bike with PlaceBike, then either call CheckPlayerDistance directly or
// step the world, so each distance or draw is under the test's control.
class CoinsetTest : public test::TrafficFixture {
protected:
    void SetUp() override {
        TrafficFixture::SetUp();
        // The magnet counts through the player's controller.
        GameObject& rider = world->CreateObject("Rider");
        // Assigned by hand because the traffic road has a bike but no Gamecontrol of its own.
        Gamecontrol::Obj = &rider.AddComponent<Gamecontrol>();
        Step();
        set = Instantiate(Resources::Coinset, {0, 0, 0})->GetComponent<Coinset>();
        Step();
        // Set after the step, so that whatever the set's first frame did with this field,
        // distances are measured from the bike the tests move.
        set->Playerobj = bike;
    }
    // Counts the coins' own active flags and ignores scale: a coin shrunk to zero but still active
    // is counted.
    int Shown() const {
        int n = 0;
        for (GameObject* c : set->Allcoins) n += c->ActiveSelf() ? 1 : 0;
        return n;
    }
    Coinset* set = nullptr;
};

// Without patterns the lay falls back on the coin count alone, so six coins give between two and
// five shown, as one unbroken run from index 0.
TEST_F(CoinsetTest, ShowsTheFirstCoinsAtLeastTwoAndNeverTheLast) {
    set->Coinpatterns.clear();  // six coins where the set-up left them
    set->Allcoins.resize(6);
    // Kept the same length as Allcoins, since the two lists go by the same index.
    set->Allanimators.resize(6);
    std::vector<int> shownCount(7, 0);
    constexpr int kLays = 5000;
    for (int i = 0; i < kLays; ++i) {
        set->Resetelements();
        const int shown = Shown();
        ASSERT_GE(shown, 2);
        ASSERT_LE(shown, 5);
        for (int c = 0; c < 6; ++c) ASSERT_EQ(set->Allcoins[c]->ActiveSelf(), c < shown);
        ASSERT_EQ(set->Allcoins[0]->GetTransform().LocalScale(), Vector3::One() * set->Scalefactor);
        ASSERT_EQ(set->Allcoins[5]->GetTransform().LocalScale(), Vector3{});
        ++shownCount[static_cast<size_t>(shown)];
    }
    // The bound is drawn from [2, 6) for each coin: coin i (from 2) shows, given the one before it
    // did, with chance (5 - i) / 4. The third shows three times in four, all five of the six
    // 3/4 * 2/4 * 1/4 of the time.
    EXPECT_NEAR(1.0 - static_cast<double>(shownCount[2]) / kLays, 0.75, 0.02);
    // The spread of this share over 5000 lays is about 0.004, and about 0.006 for the one above,
    // so both tolerances are a little over three times the spread. A changed draw order can move
    // the figures, but a correct rule should stay inside.
    EXPECT_NEAR(static_cast<double>(shownCount[5]) / kLays, 6.0 / 64.0, 0.015);
}

TEST_F(CoinsetTest, EachLayDrawsAPatternAndPutsTheShownCoinsOnIt) {
    ASSERT_GE(set->Coinpatterns.size(), 4u) << "the content lays several patterns";
    size_t longest = 0;
    for (const auto& p : set->Coinpatterns) longest = std::max(longest, p.size());
    EXPECT_EQ(set->Allcoins.size(), longest) << "enough coins for the longest pattern";
    std::vector<int> drawn(set->Coinpatterns.size(), 0);
    int full = 0;
    for (int lay = 0; lay < 700; ++lay) {
        set->Resetelements();
        // Checked before the cast below: a negative index would turn into a huge size_t and read
        // outside the patterns.
        ASSERT_GE(set->Patternindex, 0);
        const auto& places = set->Coinpatterns[static_cast<size_t>(set->Patternindex)];
        ++drawn[static_cast<size_t>(set->Patternindex)];
        float reach = 0;
        for (const Vector3& p : places) reach = std::max(reach, std::fabs(p.x));
        ASSERT_FLOAT_EQ(set->Halfwidth(), reach);
        const int shown = Shown();
        ASSERT_LT(shown, static_cast<int>(places.size())) << "the pattern's last place is never shown";
        // A pattern of six places counts as full with five shown, because its last place stays
        // empty.
        full += shown == static_cast<int>(places.size()) - 1 ? 1 : 0;
        for (int c = 0; c < shown; ++c) ASSERT_EQ(set->Allcoins[static_cast<size_t>(c)]->GetTransform().LocalPosition(), places[static_cast<size_t>(c)]);
    }
    // With four patterns an even draw gives about 175 of the 700 lays to each, so 50 leaves ample
    // room for chance while still catching a pattern that is hardly drawn.
    for (int n : drawn) EXPECT_GT(n, 50) << "every pattern is drawn";
    EXPECT_GT(full, 0) << "a pattern can show all but its last coin";
}

// Showing a coin in mid-ride must reuse physics objects that already exist; the build counter may
// not move over 300 lays.
TEST_F(CoinsetTest, ACoinShownForTheFirstTimeInALayBuildsNothingInThePhysics) {
    PhysicsWorld& physics = world->Module<PhysicsWorld>();
    std::vector<bool> seen;
    for (GameObject* c : set->Allcoins) seen.push_back(c->ActiveSelf());
    // Read after the set-up's steps, so what the set built on its first frames is not held against
    // the lays.
    const uint64_t built = physics.ObjectsBuilt();
    int firstShown = 0;
    for (int lap = 0; lap < 300; ++lap) {
        set->Resetelements();
        Step();
        for (size_t i = 0; i < seen.size(); ++i) {
            // Only a coin's first showing is of interest; those visible after the set-up were
            // marked as seen from the start.
            if (!set->Allcoins[i]->ActiveSelf() || seen[i]) continue;
            seen[i] = true;
            ++firstShown;
            // Where the lay put it, at its shown size.
            RaycastHit hit;
            Vector3 at = set->Allcoins[i]->GetTransform().Position();
            // The ray runs from 5 m on the right of the coin to 5 m on its left, so the coin must
            // be the nearest thing hit from that side.
            ASSERT_TRUE(Physics::Raycast(at + Vector3{5, 0, 0}, {-1, 0, 0}, hit, 10.0f));
            EXPECT_EQ(hit.gameObject, set->Allcoins[i]);
        }
    }
    EXPECT_GT(firstShown, 0);  // the case itself came up
    EXPECT_EQ(physics.ObjectsBuilt(), built);
}

TEST_F(CoinsetTest, GlidesOnlyFromMoreThanAHundredMetresAheadAndIdlesFiftyBehind) {
    // The limit is strict: exactly 100 m leaves the set idle, 100.5 m starts it.
    for (float ahead : {100.0f, 100.5f}) {
        SCOPED_TRACE(ahead);
        set->Resetelements();
        PlaceBike({0, 0, -ahead});
        set->CheckPlayerDistance();
        EXPECT_EQ(set->Movenow, ahead > 100.0f);
    }
    PlaceBike({0, 0, -10});  // nearer now: it keeps gliding
    set->CheckPlayerDistance();
    EXPECT_TRUE(set->Movenow);
    Step();
    EXPECT_FLOAT_EQ(set->_Coinsetrigidbody->Velocity().z, 25.0f);
    // Measured from the set's present position, since the step may have carried it forward.
    PlaceBike({0, 0, set->GetTransform().Position().z + 50.5f});
    set->CheckPlayerDistance();
    EXPECT_FALSE(set->Movenow);
    EXPECT_TRUE(set->_Coinsetrigidbody->IsKinematic());
    EXPECT_FALSE(set->IsInvoking("CheckPlayerDistance"));
}

TEST_F(CoinsetTest, TheMagnetTakesCoinsTwentyToThirtyMetresAheadOfAGlidingSet) {
    set->Resetelements();
    // Leaves a single coin that can be taken, so the count below can only come from it.
    for (GameObject* other : set->Allcoins) other->SetActive(false);
    GameObject* coin = set->Allcoins[0];
    coin->SetActive(true);
    Gamecontrol::Magnetpower = true;
    // Idle: not taken.
    PlaceBike({0, 0, coin->GetTransform().Position().z - 25.0f});
    Step();
    EXPECT_TRUE(coin->ActiveSelf());
    EXPECT_EQ(Gamecontrol::Collectedcoins, 0);

    Coinpool::Obj->Playerobj = bike;
    // Switched on directly: at 25 m CheckPlayerDistance would not start the glide, which needs
    // more than 100 m.
    set->Movenow = true;
    PlaceBike({0, 0, coin->GetTransform().Position().z - 25.0f});
    // Kept before the steps, as the start against which the flying coin's approach is measured.
    const Vector3 where = coin->GetTransform().Position();
    Step(2);
    EXPECT_FALSE(coin->ActiveSelf());
    EXPECT_EQ(Gamecontrol::Collectedcoins, 1);
    Coinpool& pool = *Coinpool::Obj;
    ASSERT_EQ(pool.Allcoins.size(), 10u);
    EXPECT_TRUE(pool.Allcoins[0]->ActiveSelf());
    EXPECT_EQ(pool.Allcoins[0]->GetTransform().LocalScale(), Vector3::One() * 1.5f);
    EXPECT_LT(Vector3::Distance(pool.Allcoins[0]->GetTransform().Position(), bike->GetTransform().Position()),
              Vector3::Distance(where, bike->GetTransform().Position()));  // flying to the bike

    // A coin the bike touched (zero scale, still active) is taken and counted again; with all
    // ten pool coins in flight it is counted and none is shown.
    for (GameObject* flying : pool.Allcoins) flying->SetActive(true);
    // This coin was hidden at the start of the test, so it is shown again before being shrunk.
    GameObject* touched = set->Allcoins[1];
    touched->SetActive(true);
    touched->GetTransform().SetLocalScale({0, 0, 0});
    PlaceBike({0, 0, touched->GetTransform().Position().z - 22.0f});
    Step();
    EXPECT_FALSE(touched->ActiveSelf());
    EXPECT_EQ(Gamecontrol::Collectedcoins, 2);
}

TEST_F(CoinsetTest, APickupDrawsItsKindAtEveryActivation) {
    GameObject* pickup = Instantiate(Resources::Booster, {0, 1, 0});
    auto* booster = pickup->GetComponent<Checkbooster>();
    Step();
    booster->Playerobj = bike;
    int magnets = 0;
    for (int i = 0; i < 5; ++i) {
        pickup->SetActive(false);
        // A copy, taken before the activation: it foretells the draw without using up a number of
        // the world's own generator. A draw of 4 means a booster, 5 a magnet.
        Random predicted = world->Rng();
        const bool magnet = predicted.Range(1, 10) > 4;
        pickup->SetActive(true);
        EXPECT_EQ(pickup->CompareTag(Tags::Magnet), magnet);
        EXPECT_EQ(pickup->CompareTag(Tags::Booster), !magnet);
        EXPECT_EQ(booster->Magnetobj->ActiveSelf(), magnet);
        EXPECT_EQ(booster->Boosterobj->ActiveSelf(), !magnet);
        EXPECT_FALSE(booster->Movenow);
        magnets += magnet;
    }
    // Glides from more than 50 m ahead; put away more than 50 m behind.
    PlaceBike({0, 0, -50.5f});
    booster->CheckPlayerDistance();
    EXPECT_TRUE(booster->Movenow);
    // No step has run since the glide began, so the pickup is still at z 0 and 51 m behind the
    // bike.
    PlaceBike({0, 0, 51});
    booster->CheckPlayerDistance();
    EXPECT_FALSE(pickup->ActiveSelf());
}

TEST_F(CoinsetTest, DisableitCountsFromTheLatestActivation) {
    GameObject& effect = world->CreateObject("Effect");
    effect.AddComponent<Disableit>().Timedelay = 1.0f;
    Step(25);                // half a second
    effect.SetActive(false);
    effect.SetActive(true);  // shown again early
    Step(30);                // 1.1 s after the first showing, 0.6 s after the second
    EXPECT_TRUE(effect.ActiveSelf());
    // Now 55 steps, 1.1 s, after the second showing, which is past the delay of 1 s.
    Step(25);
    EXPECT_FALSE(effect.ActiveSelf());
}

TEST_F(CoinsetTest, RotateScriptSpinsFiftyDegreesASecondEachWay) {
    for (int counterwise : {1, -1, 2}) {
        GameObject& spinner = world->CreateObject("Spinner");
        spinner.AddComponent<RotateScript>().counterwise = counterwise;
        Step();  // its first frame
        Quaternion before = spinner.GetTransform().LocalRotation();
        Step(10);  // 0.2 s
        // Multiplying by the inverse of the earlier rotation leaves just the turn of these ten
        // steps, whatever the first frame added.
        Quaternion turn = spinner.GetTransform().LocalRotation() * before.Inverse();
        // Fifty degrees a second for 0.2 s is 10 degrees, so forward gains an x of sin 10, about
        // 0.174; -1 gives the negative and 2 gives sin 20, about 0.342.
        EXPECT_NEAR((turn * Vector3::Forward()).x, std::sin(10.0f * counterwise * kDegToRad), 1e-3f) << counterwise;
    }
}

// The turn is kept from frame to frame; frames of another length, a pause and a new direction
// must each give what Rotate in its own space gives, to the bit.
TEST_F(CoinsetTest, RotateScriptTurnsAsRotateDoesToTheBit) {
    GameObject& spinner = world->CreateObject("Spinner");
    RotateScript& spin = spinner.AddComponent<RotateScript>();
    spin.counterwise = 3;
    GameObject& reference = world->CreateObject("Reference");
    Step();  // its first frame
    // Both start from the same rotation, because the spinner may have turned in its first frame
    // already.
    reference.GetTransform().SetLocalRotation(spinner.GetTransform().LocalRotation());
    // Equal neighbours let a kept turn be used again; a change of length, time scale or direction
    // between neighbours shows whether a stale one is used.
    const struct {
        double frameSeconds;
        float timeScale;
        int counterwise;
    } frames[] = {{0.02, 1, 3},     {0.02, 1, 3},  {1.0 / 60, 1, 3}, {1.0 / 60, 1, 3}, {0.02, 0, -1},
                  {0.02, 0, 1},     {0.02, 1, -1}, {0.02, 1, -1},    {0.035, 0.5f, 6}, {0.02, 1, 3},
                  {1.0 / 30, 1, 0}, {0.02, 1, 3}};
    for (const auto& f : frames) {
        world->SetTimeScale(f.timeScale);
        spin.counterwise = f.counterwise;
        world->Frame(f.frameSeconds);
        // Read after the frame, so the reference turns by the time that frame had. A frame of 0.02
        // s at 3 makes 3 degrees.
        const float dt = static_cast<float>(world->DeltaTime());
        reference.GetTransform().Rotate({0, dt * RotateScript::kDegreesPerSecond * static_cast<float>(f.counterwise), 0},
                                        Space::Self);
        const Quaternion a = spinner.GetTransform().LocalRotation(), b = reference.GetTransform().LocalRotation();
        using Bits = std::array<uint32_t, 4>;
        // Compares bits because float equality would let 0 and -0 pass as the same. Rounding
        // differences carry over from frame to frame, so one slip would tend to show in later rows
        // too.
        EXPECT_EQ(std::bit_cast<Bits>(a), std::bit_cast<Bits>(b))
            << f.frameSeconds << " s at " << f.timeScale << ", " << f.counterwise;
    }
    world->SetTimeScale(1);
}

}  // namespace
}  // namespace lw
