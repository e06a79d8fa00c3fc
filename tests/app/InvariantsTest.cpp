// The checks random play makes after every frame, against small made-up games that break each of
// them, and against the real game.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Invariants.h"
#include "Ride.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/ui/Widget.h"
#include "run/UIcontrol.h"
#include "support/GameFixture.h"

namespace lw {
namespace {

using app::Observation;
using Scene = Observation::Scene;

// A little history of observations, one a frame, built by changing the last.
class Story {
public:
    // The first frame is a quiet menu: one scene load, 400 objects, one mission open and only the
    // bike at index 0 owned. The cases read against these numbers, so changing one here can turn a
    // case's verdict.
    Story() {
        Observation o;
        o.scene = Scene::Menu;
        o.sceneLoads = 1;
        o.objects = 400;
        o.owned = "10000000000000000000000";
        o.unlocked = 1;
        frames_.push_back(o);
    }
    // Changes the state the story starts from.
    Story& Begin(const std::function<void(Observation&)>& change) {
        // Only the first frame changes. Later frames are copies made when they were added, so
        // Begin has to come before any Then, or the change would show up as a jump between the
        // first two frames.
        change(frames_.front());
        return *this;
    }
    Story& Then(const std::function<void(Observation&)>& change) {
        // A copy of the last frame, so whatever a change leaves alone carries on. The clocks move
        // before the change runs, which lets a case turn them back.
        Observation o = frames_.back();
        ++o.frame;
        o.time += 1.0 / 60.0;
        o.fixedTime += 0.02;
        change(o);
        frames_.push_back(o);
        return *this;
    }
    // Entering a run counts as a scene load and clears what belongs to the last run. Cash, owned
    // bikes and open missions carry over, and the bike is not yet riding.
    Story& IntoRun(bool mission = false, int number = 0) {
        return Then([&](Observation& o) {
            o.scene = Scene::Ingame;
            ++o.sceneLoads;
            o.objects = 900;
            o.missionMode = mission;
            o.missionNumber = number;
            o.haveBike = true;
            o.haveRoad = true;
            o.roadEnd = 2000;
            o.runCoins = 0;
            o.results = false;
            o.missionWon = false;
        });
    }
    // Two frames: the bike is released in the first and has moved one unit along the road in the
    // second.
    Story& Riding() {
        return Then([](Observation& o) { o.bikeRiding = true; }).Then([](Observation& o) { o.bikePosition.z += 1; });
    }
    // Two frames again: the coins are settled as the bike stops, then the page appears, with the
    // credit in that same frame if asked for. With credit false the cash stays put, so a case can
    // pay a wrong sum or none.
    Story& Results(int coins, bool credit) {
        return Then([&](Observation& o) {
            o.runCoins = coins;
            o.bikeRiding = false;
        }).Then([&](Observation& o) {
            o.results = true;
            if (credit) o.cash += coins;
        });
    }
    // The object count is a parameter for the leak cases. Coins and results are cleared in the
    // frame the scene changes, so an unpaid run can only be told from the frames before it.
    Story& BackToMenus(size_t objects = 400) {
        return Then([&](Observation& o) {
            o.scene = Scene::Menu;
            ++o.sceneLoads;
            o.objects = objects;
            o.results = false;
            o.runCoins = 0;
            o.haveBike = o.haveRoad = o.bikeRiding = false;
            o.activeTraffic = 0;
        });
    }
    // The first invariant broken, by its name, or "" when all held.
    std::string Verdict(std::string* detail = nullptr) const {
        // A new checker for every verdict, fed the frames in order, so nothing remembered from one
        // story reaches another. The first break ends the walk: frames after it are not checked,
        // and detail is written only when there is a break.
        app::Invariants checker;
        for (const Observation& o : frames_)
            if (auto broken = checker.Check(o)) {
                if (detail) *detail = broken->detail;
                return broken->invariant;
            }
        return "";
    }

private:
    // Holds at least the constructor's frame, which front() and back() rely on.
    std::vector<Observation> frames_;
};

struct Case {
    const char* what;
    std::function<void(Story&)> play;
    const char* broken;  // "" when every invariant holds
};

TEST(Invariants, EachIsBrokenByTheGameThatBreaksItAndHeldByTheRules) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Case> cases = {
        // Cash.
        {"a run credited once on its results page", [](Story& s) { s.IntoRun().Riding().Results(23, true).BackToMenus(); }, ""},
        {"the results page and its next button in one moment", [](Story& s) {
             // The results page is not seen in any frame here: nine coins show in one frame, and
             // in the next the menus are up with the nine paid. That still counts as one proper
             // credit.
             s.IntoRun().Riding().Then([](Observation& o) { o.runCoins = 9; }).Then([](Observation& o) {
                 o.scene = Scene::Menu;
                 ++o.sceneLoads;
                 o.cash += 9;
                 o.runCoins = 0;
                 o.haveBike = o.bikeRiding = o.haveRoad = false;
             });
         }, ""},
        {"credited twice", [](Story& s) {
             // The page has already paid 10, and a second 10 arrives while it is still open,
             // making 20 for a run of 10 coins.
             s.IntoRun().Riding().Results(10, true).Then([](Observation& o) { o.cash += 10; });
         }, "cash"},
        {"credited more than the run's coins", [](Story& s) {
             // Results is told not to pay, so the 11 is the only credit and is one more than the
             // run's 10 coins.
             s.IntoRun().Riding().Results(10, false).Then([](Observation& o) { o.cash += 11; });
         }, "cash"},
        {"never credited", [](Story& s) { s.IntoRun().Riding().Results(10, false).BackToMenus(); }, "cash"},
        {"left a run with coins and no results at all", [](Story& s) {
             s.IntoRun().Riding().Then([](Observation& o) { o.runCoins = 4; }).BackToMenus();
         }, "cash"},
        {"cash in the middle of a ride", [](Story& s) {
             // The sum matches the run's coins, but the bike is still riding and no results page
             // is up.
             s.IntoRun().Riding().Then([](Observation& o) {
                 o.runCoins = 5;
                 o.cash += 5;
             });
         }, "cash"},
        {"cash in the menus with no purchase", [](Story& s) {
             s.Then([](Observation& o) { o.cash += 300; });  // the welcome gift pays nothing
         }, "cash"},
        {"a purchase", [](Story& s) {
             // The price leaves and owned[4] turns to '1' in the same frame, 500 down to 100. The
             // next cases each spoil one part of this.
             s.Begin([](Observation& o) { o.cash = 500; }).Then([](Observation& o) {
                 o.cash = 100;
                 o.owned[4] = '1';
             });
         }, ""},
        {"cash taken with no bike bought", [](Story& s) {
             s.Begin([](Observation& o) { o.cash = 500; }).Then([](Observation& o) { o.cash = 100; });
         }, "cash"},
        {"a purchase that overdraws", [](Story& s) {
             // A bike is gained, so the fall in cash is explained; what breaks is the balance
             // going from 50 to -50.
             s.Begin([](Observation& o) { o.cash = 50; }).Then([](Observation& o) {
                 o.cash = -50;
                 o.owned[4] = '1';
             });
         }, "cash"},
        {"a purchase in a run", [](Story& s) {
             s.Begin([](Observation& o) { o.cash = 500; }).IntoRun().Then([](Observation& o) {
                 o.cash = 100;
                 o.owned[4] = '1';
             });
         }, "cash"},
        // Owned bikes and missions.
        {"an owned bike lost", [](Story& s) { s.Then([](Observation& o) { o.owned[0] = '0'; }); }, "owned"},
        {"the newest mission completed", [](Story& s) {
             // With one mission open, mission 0 is the newest. The win shows one frame before the
             // count goes from 1 to 2, and that delay is allowed.
             s.IntoRun(true, 0).Riding().Then([](Observation& o) { o.missionWon = true; }).Then([](Observation& o) {
                 o.unlocked = 2;
             });
         }, ""},
        {"a mission unlocked without its completion", [](Story& s) {
             s.IntoRun(true, 0).Riding().Then([](Observation& o) { o.unlocked = 2; });
         }, "missions"},
        {"an old mission completed again unlocks more", [](Story& s) {
             s.Then([](Observation& o) { o.unlocked = 0; }).IntoRun(true, 0).Then([](Observation& o) { o.unlocked = 0; });
         }, "missions"},  // the count falling is already a break
        {"two missions unlocked by one run", [](Story& s) {
             // The step from 1 to 2 is earned by the win; the step from 2 to 3 has no further win
             // behind it.
             s.IntoRun(true, 0).Then([](Observation& o) { o.missionWon = true; }).Then([](Observation& o) {
                 o.unlocked = 2;
             }).Then([](Observation& o) { o.unlocked = 3; });
         }, "missions"},
        {"a mission unlocked in a free ride", [](Story& s) {
             s.IntoRun().Then([](Observation& o) { o.unlocked = 2; });
         }, "missions"},
        // The ride.
        {"the bike at the road's edge", [](Story& s) {
             // The road check has some width to it: 5.0 to the side holds here, and 5.2 in the
             // next case does not.
             s.IntoRun().Riding().Then([](Observation& o) { o.bikePosition.x = -5.0f; });
         }, ""},
        {"the bike off the road", [](Story& s) {
             s.IntoRun().Riding().Then([](Observation& o) { o.bikePosition.x = 5.2f; });
         }, "road"},
        {"thrown off the road in a crash, back at the next step", [](Story& s) {
             // At -5.3 the bike is not riding, so the road rule does not apply. In the next frame
             // it rides, but taking back the 0.02 leaves fixedTime where it was: no physics step
             // has had a chance to move it. One step later it is back at -5.0.
             s.IntoRun().Then([](Observation& o) { o.bikePosition.x = -5.3f; }).Then([](Observation& o) {
                 o.bikeRiding = true;
                 o.fixedTime -= 0.02;  // released after this frame's steps
             }).Then([](Observation& o) { o.bikePosition.x = -5.0f; });
         }, ""},
        {"past the end of the road", [](Story& s) {
             s.IntoRun().Riding().Then([](Observation& o) { o.bikePosition.z = 2000.5f; });
         }, "road"},
        {"a NaN position", [&](Story& s) { s.IntoRun().Then([&](Observation& o) { o.bikePosition.y = nan; }); }, "finite"},
        {"an infinite velocity", [&](Story& s) { s.IntoRun().Then([&](Observation& o) { o.bikeVelocity.z = inf; }); }, "finite"},
        {"a HUD number that is no number", [](Story& s) {
             s.IntoRun().Then([](Observation& o) { o.badHud = "the HUD's speed reads \"nan\""; });
         }, "finite"},
        {"a vehicle gone NaN", [](Story& s) {
             s.IntoRun().Then([](Observation& o) { o.badBody = "the vehicle \"Car\" stands at (nan, 0, 1)"; });
         }, "finite"},
        {"too much traffic", [](Story& s) {
             // Built from the checker's own limit, so the case stays one over if that limit is
             // changed.
             s.IntoRun().Then([](Observation& o) { o.activeTraffic = app::Invariants::kMostTraffic + 1; });
         }, "traffic"},
        // Scenes and the set-up.
        {"the menus come back alike", [](Story& s) {
             for (int i = 0; i < 10; ++i) s.IntoRun().Riding().Results(0, false).BackToMenus(400);
         }, ""},
        {"the menus grow across loads", [](Story& s) {
             // The first return matches the opening 400; the second has 405 and breaks.
             s.IntoRun().BackToMenus(400).IntoRun().BackToMenus(405);
         }, "leak"},
        {"the tenth return differs", [](Story& s) {
             // Nine returns at 400 hold, then the tenth has 390. Fewer objects break the rule as
             // more do, and the check is still on after many loads.
             for (int i = 0; i < 9; ++i) s.IntoRun().BackToMenus(400);
             s.IntoRun().BackToMenus(390);
         }, "leak"},
        {"a set-up fault", [](Story& s) {
             s.Then([](Observation& o) {
                 o.setupFaults = 1;
                 o.lastFault = "Set-up fault: no method \"Startnow\"";
             });
         }, "set-up"},
    };
    // Each case plays on a fresh Story, and EXPECT lets the rest run after one fails, naming the
    // case and the checker's detail.
    for (const Case& c : cases) {
        Story story;
        c.play(story);
        std::string detail;
        EXPECT_EQ(story.Verdict(&detail), c.broken) << c.what << ": " << detail;
    }
}

// The real game, watched as random play watches it.
class InvariantsInGame : public test::GameFixture {};

// Adds no methods of its own, so the name scheduled below finds nothing to call.
struct Caller : Behaviour {};

TEST_F(InvariantsInGame, AScheduledCallOfANameWithNoMethodBreaksTheSetUpInvariant) {
    LoadScene("Menu");
    // Starts from the faults already logged, so that only those raised from here on count against
    // the test.
    app::Invariants checker(Log::SetupFaultCount());
    app::Observation o;
    world->Frame(1.0 / 60.0);
    app::Invariants::Observe(*world, o);
    // The same checker must pass a clean frame first; otherwise the break below could come from
    // the menus and not from the call.
    ASSERT_FALSE(checker.Check(o)) << "the menus alone hold every invariant";
    Caller& caller = world->CreateObject("Caller").AddComponent<Caller>();
    // With no delay the call falls due in the next frame, which is where the missing method is
    // found out.
    caller.Invoke("Nosuchmethod", 0.0f);
    world->Frame(1.0 / 60.0);
    app::Invariants::Observe(*world, o);
    auto broken = checker.Check(o);
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->invariant, "set-up");
    EXPECT_NE(broken->detail.find("Nosuchmethod"), std::string::npos) << broken->detail;
}

TEST_F(InvariantsInGame, ObservingAFreeRideSeesTheBikeTheRoadAndTheHud) {
    app::RideOptions options;
    std::string error;
    ASSERT_TRUE(app::StartRide(options, error)) << error;
    // Long enough for the ride to have begun, as the checks on a riding bike and the road ahead of
    // it need.
    world->RunFor(8);
    app::Observation o;
    app::Invariants::Observe(*world, o);
    EXPECT_EQ(o.scene, Scene::Ingame);
    EXPECT_TRUE(o.haveBike);
    EXPECT_TRUE(o.bikeRiding);
    EXPECT_TRUE(o.haveRoad);
    EXPECT_GT(o.roadEnd, o.bikePosition.z);
    EXPECT_EQ(o.badHud, "");
    EXPECT_EQ(o.badBody, "");
    // A number the HUD cannot show is seen.
    ASSERT_TRUE(UIcontrol::Obj && UIcontrol::Obj->Bikespeedtext);
    // Written straight into the label and observed with no frame in between, so the game has no
    // chance to put its own speed back.
    UIcontrol::Obj->Bikespeedtext->text = "-2147483648nan";
    app::Invariants::Observe(*world, o);
    EXPECT_NE(o.badHud.find("speed"), std::string::npos) << o.badHud;
}

}  // namespace
}  // namespace lw
