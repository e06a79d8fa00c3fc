// Missions: the goal set 1 s into the run with its banner and timer, the counting toward it, the
// timer's steps, its expiry and the resume that gives 60 s more, the completion that wins, and
// the unlock and reward that only the newest mission pays, and only with the mission it opens.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MissionTable.h"
#include "platform/physics/BoxCollider.h"
#include "state/Storedprogress.h"
#include "support/RideFixture.h"
#include "support/StoreLock.h"

namespace lw {
namespace {

using Kind = Missiondata::Missiontype;

// Builds a one-goal mission. `target` goes only into the field that `kind` uses, and the other
// goal fields keep their defaults, so a test can tell that a goal was read from the right field.
// The default of 90 s is the "1:30" that several tests expect.
Missiondata Mission(Kind kind, int target, float seconds = 90, int reward = 100) {
    Missiondata m;
    m.Currentmissintype = kind;
    m.Missiontime = seconds;
    m.Missionrewardvalue = reward;
    switch (kind) {
        case Kind::Coins: m.Cointargetvalue = target; break;
        case Kind::Distance: m.Distancevalue = target; break;
        case Kind::Overtake: m.Overtakevalue = target; break;
        case Kind::Checkpoint: m.Checkpointdistance = target; break;
        case Kind::Stunts: m.Noofstunts = target; break;
    }
    return m;
}

// Starts missions in a fresh world and drives them by stepped time. Many tests skip the riding and
// call the bike's handlers directly, so the count of events and the moment they fall are exact.
class MissionsTest : public test::RideFixture {
protected:
    // Mission `number` of `table` on an empty road, as the mission page starts it; without a
    // table, the game's own.
    void StartMission(int number, std::optional<std::vector<Missiondata>> table = std::nullopt) {
        // The reset comes first so that it cannot undo the mode and mission number set below, and
        // both must be set before the ride starts, because the scene takes them from these
        // statics.
        ResetSharedState();
        Storedprogress::Initializedata();
        Menupage::Missionmode = true;
        UIcontrol::Missionnumber = number;
        StartQuietRide();
        ui = UIcontrol::Obj.Get();
        // Swapping the table after the scene has loaded still works, because the goal is not set
        // until 1 s into the run. `number` then indexes the replacement, which is why tests with a
        // one-entry table pass 0.
        if (table) ui->Allmissions = *table;
    }
    // The world runs 50 steps to the second. Adding 0.5 rounds to the nearest step, so a product
    // that lands just under a whole number does not lose one: 5.1 s gives 255 steps, not 254.
    void RunSeconds(double s) { Step(static_cast<int>(s * 50 + 0.5)); }
    // Runs until `s` seconds since the scene loaded.
    void RunTo(double s) {
        while (world->TimeSinceSceneLoad() + 1e-6 < s) Step();
    }
    // Only a live button that is active in the scene counts, so a true result also proves that the
    // player could see it. Returning straight after the click keeps the loop from walking on
    // through an object list the click may have changed.
    bool Tap(const std::string& name) {
        for (const auto& o : world->Objects())
            if (!o->Destroyed() && o->ActiveInHierarchy() && o->Name() == name)
                if (Button* b = o->GetComponent<Button>()) {
                    b->Press();
                    b->Release();
                    b->Click();
                    return true;
                }
        return false;
    }
    // An overtaking trigger as a vehicle carries it, heavy or not.
    Collider& Scoretrigger(bool heavy) {
        // Heavy and light triggers share the same tag and differ only in the object's name. Placed
        // 500 units ahead, the trigger stays out of the bike's way, so the only entry counted is
        // the one the test makes by calling OnTriggerEnter.
        GameObject& o = world->CreateObject(heavy ? "HeavyScoretrigger" : "Scoretrigger");
        o.SetTag(std::string(Tags::Scoretrigger));
        o.GetTransform().SetPosition({0, 0, BikePosition().z + 500});
        BoxCollider& c = o.AddComponent<BoxCollider>();
        c.SetTrigger(true);
        return c;
    }
    // Waits at most 100 steps, 2 s, for the bike to hit a vehicle 12 units ahead. A failed ASSERT
    // leaves only this helper, not the test that called it.
    void CrashSoon() {
        ASSERT_NE(Instantiate(Resources::Vehicle(3), {BikePosition().x, 0, BikePosition().z + 12}), nullptr);
        for (int i = 0; i < 100 && !Gamecontrol::Gamestopnow; ++i) Step();
        ASSERT_TRUE(Gamecontrol::Gamestopnow);
    }
    // Reads the stored count, not a value held by the HUD, so the tests check what was really
    // saved.
    int Unlocked() const { return Prefs::GetInt(Upgradepage::Totalchallengesunlocked); }

    // Belongs to the current scene and is null until StartMission runs. Each StartMission points
    // it at the new HUD, so a copy must not be kept across two missions.
    UIcontrol* ui = nullptr;
};

TEST_F(MissionsTest, EachGoalIsSetOneSecondInWithItsBannerAndTimer) {
    struct Case {
        Missiondata mission;
        const char* banner;
        int type;
        int UIcontrol::*target;  // the HUD's field for the goal, or none
    };
    // The Distance and Checkpoint rows have no int field to point at. Their goals are checked
    // separately below, by the float distance target and by the gate's position.
    const Case cases[] = {
        {Mission(Kind::Coins, 10), "COLLECT 10 COINS", 0, &UIcontrol::Coinstarget},
        {Mission(Kind::Distance, 700), "TRAVEL 700 DISTANCE", 1, nullptr},
        {Mission(Kind::Overtake, 4), "OVERTAKE 4 HEAVY VEHICLES", 2, &UIcontrol::Overtakevehicletarget},
        {Mission(Kind::Checkpoint, 500), "REACH CHECK POINT ", 3, nullptr},
        {Mission(Kind::Stunts, 3), "PERFORM 3 STUNTS ", 4, &UIcontrol::Stuntstarget},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.banner);
        StartMission(0, std::vector<Missiondata>{c.mission});
        // A step lasts 0.02 s, so 0.98 and 1.02 are one step either side of the moment the goal is
        // set. Widening the gap would let a goal set too early or too late pass.
        RunTo(0.98);
        EXPECT_EQ(ui->Missiontype, -1);
        EXPECT_FALSE(ui->Missiontimerobj->ActiveSelf());
        const float startZ = BikePosition().z;
        RunTo(1.02);
        EXPECT_EQ(ui->Missiontype, c.type);
        EXPECT_EQ(ui->MissionText->text, c.banner);
        EXPECT_TRUE(ui->Missionobj->ActiveSelf());
        EXPECT_TRUE(ui->Missiontimerobj->ActiveSelf());
        EXPECT_EQ(ui->Missiontimershowtext->text, "1:30");  // the whole time, until the first tick
        EXPECT_FLOAT_EQ(ui->Missiontimervalue, 90);
        if (c.target) EXPECT_EQ(ui->*c.target, c.mission.Target());
        if (c.type == 1) EXPECT_FLOAT_EQ(ui->Distancetarget, 700);
        if (c.type == 3) {
            // 500 distance units are 2000 world units ahead of the bike at 1 s.
            ASSERT_TRUE(ui->Checkpointobj);
            EXPECT_TRUE(ui->Checkpointobj->ActiveInHierarchy());
            EXPECT_TRUE(ui->Checkpointobj->CompareTag(Tags::Checkpoint));
            EXPECT_FLOAT_EQ(ui->Checkpointobj->GetTransform().Position().z - startZ, 2000);
        } else {
            EXPECT_FALSE(ui->Checkpointobj);
        }
    }
}

TEST_F(MissionsTest, AGoalIsMetOnItsTargetAndOnlyByItsOwnKind) {
    struct Case {
        const char* name;
        Missiondata mission;
        int events;     // events of the kind below
        // Counted from 1, to match the loop below. Rows with 0 send more events than the target
        // asks for, so a wrongly counted event would show up as a finished mission.
        int metAfter;   // the event that meets the goal; 0 for never
        enum { Coin, Stunt, Overtake, HeavyOvertake } event;
    };
    const Case cases[] = {
        {"the tenth coin completes a coins-10 mission", Mission(Kind::Coins, 10), 12, 10, Case::Coin},
        {"coins never count toward a distance mission", Mission(Kind::Distance, 5000), 30, 0, Case::Coin},
        {"stunts-3 completes on the third", Mission(Kind::Stunts, 3), 4, 3, Case::Stunt},
        {"stunts never count toward a coins mission", Mission(Kind::Coins, 2), 5, 0, Case::Stunt},
        {"vehicles that are not heavy never count", Mission(Kind::Overtake, 2), 6, 0, Case::Overtake},
        {"the second heavy vehicle completes overtake-2", Mission(Kind::Overtake, 2), 3, 2, Case::HeavyOvertake},
        {"heavy vehicles count only in an overtake mission", Mission(Kind::Stunts, 2), 4, 0, Case::HeavyOvertake},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartMission(0, std::vector<Missiondata>{c.mission});
        Release();
        for (int i = 1; i <= c.events; ++i) {
            switch (c.event) {
                case Case::Coin: bike->CheckCoincollectfunc(); break;
                case Case::Stunt: bike->Downforce(); break;
                case Case::Overtake: bike->OnTriggerEnter(Scoretrigger(false)); break;
                case Case::HeavyOvertake: bike->OnTriggerEnter(Scoretrigger(true)); break;
            }
            Step();
            // Checked after every event, not just at the end: for coins-10 it must be false after
            // events 1 to 9 and true after 10, 11 and 12. This catches a goal met early, met late
            // or lost again.
            EXPECT_EQ(bike->Missionfinished, c.metAfter > 0 && i >= c.metAfter) << "after " << i;
            EXPECT_EQ(ui->MissionText->text == "MISSION COMPLETED!", c.metAfter > 0 && i >= c.metAfter) << "after " << i;
        }
        if (c.mission.Currentmissintype != Kind::Coins) EXPECT_EQ(ui->Collectedcoincount, 0);
        // The HUD's tally takes in light and heavy vehicles alike and in missions of every kind
        // tried here; only progress toward the goal is limited to heavy ones.
        if (c.event == Case::Overtake || c.event == Case::HeavyOvertake) EXPECT_EQ(ui->Overtakenvehiclecount, c.events);
    }
}

TEST_F(MissionsTest, TheResultsPageCountsHeavyVehiclesInAnOvertakeMissionAndAllVehiclesElse) {
    for (Kind kind : {Kind::Overtake, Kind::Coins}) {
        // A target of 50 is out of reach of the five vehicles sent below, so both runs end
        // unfinished. Three light and two heavy ones make the two ways of counting differ: 2
        // against 5.
        StartMission(0, std::vector<Missiondata>{Mission(kind, 50)});
        Release();
        for (int i = 0; i < 3; ++i) bike->OnTriggerEnter(Scoretrigger(false));
        for (int i = 0; i < 2; ++i) bike->OnTriggerEnter(Scoretrigger(true));
        ASSERT_TRUE(Tap("Showpauseset"));
        ASSERT_TRUE(Tap("Homeclicked"));
        ASSERT_EQ(ui->Currentpage(), "results");
        EXPECT_EQ(ui->Overtakecounttext->text, kind == Kind::Overtake ? "2" : "5");
        EXPECT_EQ(ui->Resultheading(), "YOU LOSE!");  // left before the goal
    }
}

TEST_F(MissionsTest, RidingThroughTheCheckpointAnywhereAcrossTheRoadCompletesIt) {
    for (float x : {-5.0f, 0.0f, 2.5f, 5.0f}) {
        SCOPED_TRACE(x);
        StartMission(0, std::vector<Missiondata>{Mission(Kind::Checkpoint, 300)});
        Release();
        ASSERT_TRUE(ui->Checkpointobj);
        const float gateZ = ui->Checkpointobj->GetTransform().Position().z;
        // Short of the gate, boosting at 70 m/s: a fast bike must not skip it.
        bike->GetTransform().SetPosition({x, 0.5f, gateZ - 15});
        bike->Boostercount = 100;
        Gamecontrol::Boosterclicked = true;
        // At 70 m/s this covers about 7 m of the 15 m to the gate, so the mission must still be
        // open. The next 0.5 s adds about 35 m and carries the bike well past it.
        RunSeconds(0.1);
        EXPECT_FALSE(bike->Missionfinished);
        RunSeconds(0.5);
        EXPECT_TRUE(bike->Missionfinished);
        EXPECT_TRUE(bike->Dontcrashnow);
    }
}

TEST_F(MissionsTest, TheTimerTicksEverySecondAndRunningOutOffersAResumeWithSixtySecondsMore) {
    StartMission(0, std::vector<Missiondata>{Mission(Kind::Distance, 100000, 90)});
    // Tick n falls at 6 + n seconds: the first at 7 s, the 89th at 95 s and the 90th at 96 s. The
    // times below stop one step before or after these marks.
    RunTo(6.98);
    EXPECT_EQ(ui->Missiontimershowtext->text, "1:30");
    RunTo(7.02);  // the first tick: 6 s after the goal, 2 s after the release
    EXPECT_EQ(ui->Missiontimershowtext->text, "1:29");
    EXPECT_FLOAT_EQ(ui->Missiontimervalue, 89);
    EXPECT_FLOAT_EQ(ui->Min, 1);
    EXPECT_FLOAT_EQ(ui->Sec, 29);
    RunTo(95.02);
    EXPECT_EQ(ui->Missiontimershowtext->text, "0:01");
    EXPECT_FALSE(Gamecontrol::Gamestopnow);
    RunTo(96.02);  // the 90th tick: time is up
    EXPECT_TRUE(Gamecontrol::Gamestopnow);
    EXPECT_TRUE(ui->Timerstopped);
    EXPECT_EQ(ui->Currentpage(), "resume");
    EXPECT_EQ(ui->Missiontimershowtext->text, "0:01");  // the display keeps its last text
    EXPECT_FALSE(ui->IsInvoking("Showmissiontimer"));

    RunSeconds(1);
    ASSERT_TRUE(Tap("Resumegamenow"));
    const double pressed = world->TimeSinceSceneLoad();
    EXPECT_FALSE(ui->Timerstopped);
    EXPECT_FLOAT_EQ(ui->Missiontimervalue, 60);
    EXPECT_EQ(ui->Missiontimershowtext->text, "1:00");  // the time it now has, not the 0:01 of before
    RunTo(pressed + 5.9);
    EXPECT_FALSE(Gamecontrol::Gamestopnow);  // riding again after the countdown
    EXPECT_FLOAT_EQ(ui->Missiontimervalue, 60);
    RunTo(pressed + 6.02);  // the next display, 6 s after the press
    EXPECT_FLOAT_EQ(ui->Missiontimervalue, 59);
    EXPECT_EQ(ui->Missiontimershowtext->text, "0:59");
}

TEST_F(MissionsTest, AnExpiredTimerLeftAloneEndsTheRunLostWithNothingUnlocked) {
    // Ten seconds on the timer make the tenth tick, at 16 s, the last. Four coins of fifty leave
    // the goal unmet, and the reward of 300 would stand out in the cash if it were paid.
    StartMission(0, std::vector<Missiondata>{Mission(Kind::Coins, 50, 10, 300)});
    Release();
    for (int i = 0; i < 4; ++i) bike->CheckCoincollectfunc();
    RunTo(16.02);  // 10 ticks from 7 s
    ASSERT_EQ(ui->Currentpage(), "resume");
    RunSeconds(5.1);  // the offer runs out
    ASSERT_EQ(ui->Currentpage(), "results");
    EXPECT_EQ(ui->Resultheading(), "YOU LOSE!");
    EXPECT_EQ(Unlocked(), 1);
    EXPECT_EQ(Upgradepage::CheckCash(), 4);  // the coins picked up, and no reward
    EXPECT_EQ(ui->Missionrewardpaid, 0);
}

TEST_F(MissionsTest, AGoalMetOneSecondBeforeTheTimerRunsOutWins) {
    StartMission(0, std::vector<Missiondata>{Mission(Kind::Coins, 5, 10, 300)});
    RunTo(15.02);  // nine ticks: one second left
    ASSERT_FLOAT_EQ(ui->Missiontimervalue, 1);
    for (int i = 0; i < 5; ++i) bike->CheckCoincollectfunc();
    RunSeconds(0.5);
    EXPECT_FALSE(ui->IsInvoking("Showmissiontimer"));
    EXPECT_FALSE(ui->Missiontimerobj->ActiveSelf());
    // Runs to about 18.5 s, past the 16 s at which the tenth tick would have ended the run. The
    // value still being 1 shows that the win cancelled the tick.
    RunSeconds(3);
    EXPECT_FLOAT_EQ(ui->Missiontimervalue, 1);  // the timer never ran out
    EXPECT_FALSE(ui->Timerstopped);
    ASSERT_EQ(ui->Currentpage(), "results");
    EXPECT_EQ(ui->Resultheading(), "YOU WON!");
    EXPECT_EQ(Unlocked(), 2);
    EXPECT_EQ(Upgradepage::CheckCash(), 5 + 300);
}

TEST_F(MissionsTest, TimeRunningOutWhileAResumeCountsDownKeepsTheBikeStoppedUnderTheOffer) {
    // With 6 s on the timer, time is up at 12 s. That falls between the resume press and the end
    // of its countdown, which is the overlap this test needs.
    StartMission(0, std::vector<Missiondata>{Mission(Kind::Distance, 100000, 6)});
    Release();
    CrashSoon();
    RunSeconds(2.1);
    ASSERT_EQ(ui->Currentpage(), "resume");
    ASSERT_TRUE(Tap("Resumegamenow"));  // about 7.6 s: the bike would ride at 12.6 s
    RunTo(12.02);                        // the timer ran out at 12 s, during the countdown
    ASSERT_TRUE(ui->Timerstopped);
    // Goes past 12.6 s, when the first countdown would have set the bike riding, to show that the
    // expired timer overrides it.
    RunTo(14);
    // The offer that time's end opened stands, over a bike that waits for it.
    EXPECT_TRUE(Gamecontrol::Gamestopnow);
    EXPECT_EQ(ui->Currentpage(), "resume");
    EXPECT_LT(ui->resettimervalue, UIcontrol::kResumeOfferSeconds);  // and it runs out as it should
    ASSERT_TRUE(Tap("Resumegamenow"));
    EXPECT_FLOAT_EQ(ui->Missiontimervalue, 60);
    RunSeconds(5.2);
    EXPECT_FALSE(Gamecontrol::Gamestopnow);
}

// Mission 0 completed while another program holds the store's write lock: the next mission
// cannot be opened, so its reward is not paid either (the run's own coins wait and are saved once
// the lock is let go). Played again, it opens the next mission and pays once; a third time, nothing.
TEST_F(MissionsTest, AMissionsRewardIsPaidOnlyWithTheMissionItOpens) {
    const int reward = content::Missions()[0].Missionrewardvalue;
    ASSERT_GT(reward, 0);
    struct Run {
        bool locked;
        int rewardPaid;
        int unlockedAfter;
        int cashAfter;
    };
    const Run runs[] = {{true, 0, 1, 4}, {false, reward, 2, 8 + reward}, {false, 0, 2, 12 + reward}};
    for (const Run& run : runs) {
        SCOPED_TRACE(testing::Message() << "run " << (&run - runs) << (run.locked ? ", locked" : ""));
        StartMission(0);
        Release();
        for (int i = 0; i < 4; ++i) bike->CheckCoincollectfunc();
        std::optional<test::StoreLock> lock;
        if (run.locked) lock.emplace(StoreFile());
        Log::Clear();
        ui->ShowmissionFinished();
        EXPECT_EQ(ui->Missionrewardpaid, run.rewardPaid);
        EXPECT_EQ(Gamecontrol::Collectedcoins, 4 + run.rewardPaid);
        RunSeconds(3.1);
        ASSERT_EQ(ui->Currentpage(), "results");
        if (run.locked) {
            // Said once for the mission, once for the coins that wait.
            EXPECT_EQ(Log::Lines().size(), 2u);
            EXPECT_TRUE(Log::Contains("nothing of it was saved"));
            lock.reset();
            EXPECT_TRUE(store->RetryWaiting());
        }
        OpenStore();  // what the next launch finds
        EXPECT_EQ(Unlocked(), run.unlockedAfter);
        EXPECT_EQ(Upgradepage::CheckCash(), run.cashAfter);
    }
}

TEST_F(MissionsTest, OnlyTheNewestOpenMissionUnlocksTheNextAndPaysItsReward) {
    const auto& table = content::Missions();
    const int last = static_cast<int>(table.size()) - 1;
    struct Case {
        int mission;
        std::optional<int> unlocked;  // stored before; none: the key is absent
        int after;
        bool pays;
    };
    // Mission numbers start at 0 and the stored value is a count, so mission n is the newest when
    // n + 1 are open: {3, 4} pays and {3, 10} does not. After the last mission the count goes one
    // past the table's size, and an absent key acts as 1.
    const Case cases[] = {{0, 1, 2, true},     {0, 2, 2, false},   {3, 4, 5, true},
                          {3, 10, 10, false},  {last, last + 1, last + 2, true},
                          {0, std::nullopt, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mission " << c.mission << " with " << c.unlocked.value_or(-1) << " open");
        // Must come before the stored count is written, since starting a mission initialises the
        // stored progress and could replace the case's value.
        StartMission(c.mission);
        if (c.unlocked) Prefs::SetInt(Upgradepage::Totalchallengesunlocked, *c.unlocked);
        else Prefs::DeleteKey(Upgradepage::Totalchallengesunlocked);
        Release();
        for (int i = 0; i < 3; ++i) bike->CheckCoincollectfunc();
        // Taken before the finish because cash is credited later than the run's coins: the reward
        // joins Collectedcoins at once, while the stored cash is compared only once the results
        // page is up.
        const int cash = Upgradepage::CheckCash();
        ui->ShowmissionFinished();
        const int reward = c.pays ? table[static_cast<size_t>(c.mission)].Missionrewardvalue : 0;
        EXPECT_EQ(Unlocked(), c.after);
        EXPECT_EQ(Gamecontrol::Collectedcoins, 3 + reward);
        EXPECT_EQ(ui->Missionrewardpaid, reward);
        RunSeconds(3.1);
        ASSERT_EQ(ui->Currentpage(), "results");
        EXPECT_EQ(ui->Collectedcoins->text, std::to_string(3 + reward));
        EXPECT_EQ(Upgradepage::CheckCash(), cash + 3 + reward);
    }
}

TEST_F(MissionsTest, AMissionNumberOutsideTheTableSetsNoGoalAndSaysSo) {
    // The table's size is the first number past its end. Eight seconds take the run beyond both
    // the goal at 1 s and the first tick at 7 s, so neither can still be pending.
    StartMission(static_cast<int>(content::Missions().size()));
    RunSeconds(8);
    EXPECT_EQ(ui->Missiontype, -1);
    EXPECT_FALSE(ui->IsInvoking("Showmissiontimer"));
    EXPECT_TRUE(Log::Contains("Set-up fault"));
    EXPECT_TRUE(Log::Contains("is not in the table"));
}

TEST_F(MissionsTest, TheTimerSitsClearOfTheHudsOtherReadoutsAndTheCameraHint) {
    StartMission(0, std::vector<Missiondata>{Mission(Kind::Coins, 10)});
    RunSeconds(8);  // the goal, the timer, the run's advertising banner and the camera hint all show
    ASSERT_TRUE(ui->Missiontimerobj->ActiveInHierarchy());
    ASSERT_TRUE(ui->Camerahelpobj->ActiveInHierarchy());
    UISystem& screen = world->Module<UISystem>();
    // The timer, and the goal's line under it.
    for (const char* own : {"Missiontimerpanel", "Missiongoalpanel"}) {
      const Rect t = FindWidget<Widget>(*world, own, true)->RectOn(screen.CanvasSize());
      for (const char* name : {"Camerahelppanel", "Speedpanel", "Distancepanel", "Missionpanel", "Bannerpanel",
                               "Checkcamveiew", "Showpauseset", "Boosterback", "Coinicon",
                               own[7] == 't' ? "Missiongoalpanel" : "Missiontimerpanel"}) {
        const Widget* w = FindWidget<Widget>(*world, name, true);
        ASSERT_NE(w, nullptr) << name;
        const Rect r = w->RectOn(screen.CanvasSize());
        EXPECT_FALSE(r.x < t.x + t.width && t.x < r.x + r.width && r.y < t.y + t.height && t.y < r.y + r.height)
            << own << " lies under " << name;
      }
    }
}

TEST_F(MissionsTest, TheGoalLineUnderTheTimerReadsTheProgressAllRunAfterTheBannerHasGone) {
    struct Case {
        Missiondata mission;
        const char* before;  // once the goal is set
        const char* after;   // after the progress below
        void (*progress)(Gamecontrol& bike, UIcontrol& ui);
    };
    const Case cases[] = {
        {Mission(Kind::Coins, 10), "COINS 0/10", "COINS 3/10",
         [](Gamecontrol& b, UIcontrol&) { for (int i = 0; i < 3; ++i) b.CheckCoincollectfunc(); }},
        {Mission(Kind::Distance, 300), "DISTANCE 0/300", "DISTANCE 120/300",
         [](Gamecontrol&, UIcontrol&) { Gamecontrol::Travelleddistance = 120.9f; }},
        {Mission(Kind::Distance, 300), "DISTANCE 0/300", "DISTANCE 300/300",  // met, and riding on
         [](Gamecontrol&, UIcontrol&) { Gamecontrol::Travelleddistance = 340; }},
        {Mission(Kind::Overtake, 3), "HEAVY 0/3", "HEAVY 1/3",
         [](Gamecontrol&, UIcontrol& ui) { ui.OvertakeHeavyvehilcecount = 1; }},
        {Mission(Kind::Stunts, 1), "STUNTS 0/1", "STUNTS 0/1", [](Gamecontrol&, UIcontrol&) {}},
        // The line rounds the way still to go up: a bike that settled a millimetre back on the
        // road at the start reads 401, so the bike is put 20 m on from exactly 400 m short.
        {Mission(Kind::Checkpoint, 100), "CHECKPOINT 400 m", "CHECKPOINT 380 m",
         [](Gamecontrol& b, UIcontrol& ui) {
             const Vector3 p = b.GetTransform().Position();
             b.GetTransform().SetPosition({p.x, p.y, ui.Checkpointobj->GetTransform().Position().z - 380});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        StartMission(0, std::vector<Missiondata>{c.mission});
        Text* line = FindWidget<Text>(*world, "Missiongoaltext", true);
        ASSERT_NE(line, nullptr);
        RunTo(0.9);
        EXPECT_FALSE(line->GetGameObject().ActiveInHierarchy()) << "no goal yet";
        RunTo(1.1);
        ASSERT_TRUE(line->GetGameObject().ActiveInHierarchy());
        if (c.mission.Currentmissintype == Kind::Checkpoint) {
            const Vector3 p = bike->GetTransform().Position();
            bike->GetTransform().SetPosition({p.x, p.y, ui->Checkpointobj->GetTransform().Position().z - 400});
            Step();
        }
        EXPECT_EQ(line->text, c.before);
        c.progress(*bike, *ui);
        Step();
        EXPECT_EQ(line->text, c.after);
        // The banner keeps its own few seconds; the line stays.
        RunTo(12);
        EXPECT_FALSE(ui->Missionobj->ActiveInHierarchy());
        EXPECT_TRUE(line->GetGameObject().ActiveInHierarchy());
    }
    // A free ride has no goal and no line.
    ResetSharedState();
    StartQuietRide();
    RunSeconds(8);
    EXPECT_FALSE(FindWidget<Text>(*world, "Missiongoaltext", true)->GetGameObject().ActiveInHierarchy());
}

// Fractions of a second are cut off, not rounded: 59.5 shows "0:59" and 0.5 shows "0:00". Minutes
// get no leading zero and may take two digits, as in "10:00".
TEST(Missiontimetext, MinutesThenTwoDigitsOfSeconds) {
    const struct {
        float seconds;
        const char* shows;
    } cases[] = {{89, "1:29"}, {90, "1:30"}, {60, "1:00"}, {59.5f, "0:59"}, {5, "0:05"}, {0.5f, "0:00"},
                 {600, "10:00"}, {3599, "59:59"}};
    for (const auto& c : cases) EXPECT_EQ(UIcontrol::Missiontimetext(c.seconds), c.shows) << c.seconds;
}

}  // namespace
}  // namespace lw
