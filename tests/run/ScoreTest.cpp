// The run's score: the overtake and landing scores the pop-ups show, added up, with the distance
// units and ten a coin; on the HUD it counts up, on the results page it is final, and a free ride
// among the best of its kind is kept with its coins and greeted with "NEW BEST!".
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "Ride.h"
#include "platform/core/Calendar.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Widget.h"
#include "run/Countingtext.h"
#include "state/Bestruns.h"
#include "state/Storedprogress.h"
#include "support/RideFixture.h"
#include "support/StoreLock.h"

namespace lw {
namespace {

class ScoreTest : public test::RideFixture {
protected:
    void SetUp() override {
        RideFixture::SetUp();
        Storedprogress::Initializedata();
    }
    UIcontrol& Ui() { return *UIcontrol::Obj; }
    // A free ride that ends on its results page with this distance, these coins and pop-ups.
    int64_t RideTo(float distance, int coins, std::initializer_list<int> popups) {
        StartQuietRide();
        Step();
        for (int s : popups) Ui().ShowScoretext(s);
        for (int i = 0; i < coins; ++i) bike->CheckCoincollectfunc();
        Gamecontrol::Travelleddistance = distance;
        Ui().Showresultspage();
        return Ui().Runscore();
    }
    void Leave() {
        Ui().Loadmenunow();
        world->Frame(1.0 / 60);
    }
    bool Shown(const GameObject* o) const { return o && o->ActiveInHierarchy(); }
};

TEST_F(ScoreTest, ThePopupsTheDistanceAndTenACoinAddUp) {
    StartQuietRide();
    Release();
    UIcontrol& ui = Ui();
    EXPECT_EQ(ui.Runscore(), static_cast<int64_t>(std::ceil(Gamecontrol::Travelleddistance)));
    // A real overtake: whatever it drew is what counts.
    GameObject& trigger = world->CreateObject("Scoretrigger");
    trigger.SetTag(std::string(Tags::Scoretrigger));
    BoxCollider& c = trigger.AddComponent<BoxCollider>();
    c.SetTrigger(true);
    bike->OnTriggerEnter(c);
    const int overtake = bike->value;
    ASSERT_GE(overtake, 3);
    ASSERT_LE(overtake, 9);
    // Every pop-up in use: the score is drawn all the same, and counts.
    for (Text* t : ui.Scoretexts) t->GetGameObject().SetActive(true);
    ui.ShowScoretext(9);
    for (int i = 0; i < 3; ++i) bike->CheckCoincollectfunc();
    Gamecontrol::Travelleddistance = 12.01f;  // shows as 13
    EXPECT_EQ(ui.Runscore(), overtake + 9 + 13 + 30);

    // Coins that are a reward are no coins picked up.
    Gamecontrol::Collectedcoins += 500;
    EXPECT_EQ(ui.Runscore(), overtake + 9 + 13 + 30);
    // A distance that is no number, or behind the start, adds nothing.
    for (float d : {-40.0f, std::nanf(""), 0.0f}) {
        Gamecontrol::Travelleddistance = d;
        EXPECT_EQ(ui.Runscore(), overtake + 9 + 30) << d;
    }
}

TEST_F(ScoreTest, TheResultsPageShowsTheScoreAndItStaysFinal) {
    const int64_t score = RideTo(375.4f, 5, {6, 8});
    EXPECT_EQ(score, 376 + 50 + 14);
    EXPECT_EQ(Ui().Resultscore->text, std::to_string(score));
    EXPECT_EQ(Ui().Ingamescore->Shown(), score) << "the HUD's count settles on it";
    // What comes after the page (a landing's late push, a coin under the stopped bike, the
    // distance counter) changes nothing.
    Ui().ShowScoretext(10);
    bike->CheckCoincollectfunc();
    Gamecontrol::Travelleddistance = 900;
    world->Frame(1.0 / 60);
    EXPECT_EQ(Ui().Runscore(), score);
    EXPECT_EQ(Ui().Resultscore->text, std::to_string(score));
}

TEST_F(ScoreTest, TheHudCountsUpToTheScoreAtAnyFrameRate) {
    for (double fps : {30.0, 60.0, 144.0}) {
        SCOPED_TRACE(fps);
        GameObject& o = world->CreateObject("Counter");
        Text& text = o.AddComponent<Text>();
        Countingtext& count = o.AddComponent<Countingtext>();
        count.Shownumber = &text;
        count.Target = 500;
        int64_t last = 0;
        double reached = -1;
        for (int frame = 1; frame <= static_cast<int>(fps * 3); ++frame) {
            world->Frame(1.0 / fps);
            ASSERT_GE(count.Shown(), last) << "it never counts down on the way";
            ASSERT_LE(count.Shown(), 500) << "nor past the score";
            EXPECT_EQ(text.text, std::to_string(count.Shown()));
            last = count.Shown();
            if (last == 500 && reached < 0) reached = frame / fps;
        }
        EXPECT_GT(count.Shown(), 0);
        EXPECT_GT(reached, 0.3) << "not at once";
        EXPECT_LT(reached, 2.5) << "and not long after";
        count.Target = 20;  // a new run: no count down
        world->Frame(1.0 / fps);
        EXPECT_EQ(text.text, "20");
        world->Destroy(o);
    }
}

TEST_F(ScoreTest, AFreeRideBeatingTheBestOfItsKindSaysNewBestAndIsKept) {
    ASSERT_TRUE(world->Module<Calendar>().Fix({2027, 1, 4}));
    Menupage::Nightmode = true;
    Upgradepage::Bikeindexvalue = 4;
    const int64_t first = RideTo(300, 2, {5});
    EXPECT_TRUE(Ui().Newbest) << "the first run of a kind is its best";
    EXPECT_TRUE(Shown(Ui().Newbestobj));
    EXPECT_EQ(Upgradepage::CheckCash(), 2);
    const Ridekind night{true, false};
    ASSERT_EQ(Bestruns::Read(night), (std::vector<Bestrun>{{first, 300, 5, "2027-01-04"}}));
    Leave();

    struct Case {
        const char* name;
        float distance;
        bool newBest;
    };
    // Scores of 300 + 20 + 5 = 325 to match: below, level, above.
    const Case cases[] = {{"below", 200, false}, {"level", 300, false}, {"above", 301, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RideTo(c.distance, 2, {5});
        EXPECT_EQ(Ui().Newbest, c.newBest);
        EXPECT_EQ(Shown(Ui().Newbestobj), c.newBest);
        Leave();
    }
    EXPECT_EQ(Bestruns::Read(night).size(), 4u) << "each run of the kind is among the ten best";
    EXPECT_EQ(Bestruns::Best(night), first + 1);
    EXPECT_TRUE(Bestruns::Read({false, false}).empty()) << "the day's list is another";
    EXPECT_EQ(Upgradepage::CheckCash(), 8);
}

TEST_F(ScoreTest, MissionsAndRacesKeepNoBestRuns) {
    for (bool race : {false, true}) {
        SCOPED_TRACE(race ? "race" : "mission");
        ResetSharedState();
        (race ? Menupage::IsMultiplayer : Menupage::Missionmode) = true;
        RideTo(500, 3, {9});
        EXPECT_FALSE(Shown(Ui().Newbestobj));
        EXPECT_GT(Ui().Runscore(), 0);
        Leave();
    }
    for (int kind = 0; kind < Bestruns::kKinds; ++kind)
        EXPECT_TRUE(Bestruns::Read(Ridekind::FromIndex(kind)).empty());
    EXPECT_EQ(Upgradepage::CheckCash(), 6) << "their coins are credited as ever";
}

TEST_F(ScoreTest, AStoreThatCannotBeWrittenKeepsTheOldListAndThePlayGoesOn) {
    RideTo(300, 1, {});
    Leave();
    const std::vector<Bestrun> before = Bestruns::Read({});
    ASSERT_EQ(before.size(), 1u);
    {
        test::StoreLock lock(StoreFile());
        Log::Clear();
        RideTo(900, 4, {9, 9});
        EXPECT_FALSE(Ui().Newbest) << "a best not kept is not announced";
        EXPECT_FALSE(Shown(Ui().Newbestobj));
        EXPECT_TRUE(Shown(Ui().Levelcompleteset));
        EXPECT_EQ(Ui().Resultscore->text, std::to_string(Ui().Runscore())) << "the run's score still shows";
        EXPECT_FALSE(Log::Lines().empty()) << "said";
        Ui().Nextbuttonclicked();
        world->RunFor(0.1);
        EXPECT_EQ(world->SceneName(), Scenes::Menu) << "and the game plays on";
    }
    OpenStore();
    EXPECT_EQ(Bestruns::Read({}), before);
    EXPECT_EQ(Upgradepage::CheckCash(), 5) << "its coins waited for the store and were saved";
}

// The report's score is the run's; its best is the kept best of the ride's kind, after the run,
// and a mission or a race, which keep no best runs, report none.
TEST_F(ScoreTest, TheReportCarriesTheScoreAndTheBestOfTheRidesKind) {
    auto report = [&] {
        app::RideOptions options;
        app::RideDriver driver(options);
        std::string error;
        EXPECT_TRUE(driver.Bind(*world, error)) << error;
        app::RideReport r;
        driver.Fill(*world, r);
        return nlohmann::json::parse(r.ToJson());
    };
    Menupage::Checkistwoway = true;
    const int64_t first = RideTo(400, 1, {7});
    nlohmann::json j = report();
    EXPECT_EQ(j["score"], first);
    EXPECT_EQ(j["best_score"], first);
    Leave();
    const int64_t second = RideTo(100, 0, {});
    j = report();
    EXPECT_EQ(j["score"], second);
    EXPECT_EQ(j["best_score"], first) << "the best, not this run's";
    Leave();
    Menupage::Missionmode = true;
    RideTo(100, 0, {});
    j = report();
    EXPECT_EQ(j["score"], 100);
    EXPECT_FALSE(j.contains("best_score"));
}

}  // namespace
}  // namespace lw
