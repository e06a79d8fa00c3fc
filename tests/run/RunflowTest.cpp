// The run's flow through its HUD: the countdown, score pop-ups, pause, the crash and resume
// pages, the results page's credit and the way back to the menus.
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/input/Input.h"
#include "platform/ui/UISystem.h"
#include "run/Keyboardcontrols.h"
#include "support/RideFixture.h"
#include "traffic/MovingAICar.h"

namespace lw {
namespace {

class RunflowTest : public test::RideFixture {
protected:
    UIcontrol& Ui() { return *UIcontrol::Obj; }
    // Presses a button a player can see, as a finger would: false when none of that name shows.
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
    // A vehicle in the bike's lane just ahead: a crash within the second.
    void CrashSoon() {
        ASSERT_NE(Instantiate(Resources::Vehicle(3), {BikePosition().x, 0, BikePosition().z + 12}), nullptr);
        for (int i = 0; i < 100 && !Gamecontrol::Gamestopnow; ++i) Step();
        ASSERT_TRUE(Gamecontrol::Gamestopnow);
    }
    void RunSeconds(double s) { Step(static_cast<int>(s * 50 + 0.5)); }
    int Cash() const { return Upgradepage::CheckCash(); }
};

TEST_F(RunflowTest, TheRunsBannerHidesNoneOfTheHudsReadoutsOrButtons) {
    StartQuietRide();
    RunSeconds(8);  // the banner the run asked for has arrived
    const Image* banner = FindWidget<Image>(*world, "Bannerpanel");
    ASSERT_NE(banner, nullptr);
    UISystem& ui = world->Module<UISystem>();
    const Rect b = banner->RectOn(ui.CanvasSize());
    auto overlaps = [&b](const Rect& r) {
        return r.x < b.x + b.width && b.x < r.x + r.width && r.y < b.y + b.height && b.y < r.y + r.height;
    };
    for (const char* name : {"Distancepanel", "Ingamedistancetravelled", "Bikespeedtext", "Boosterfillimg",
                             "Ingamecollectedcoins", "Missionpanel"}) {
        const Widget* w = FindWidget<Widget>(*world, name, true);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_FALSE(overlaps(w->RectOn(ui.CanvasSize()))) << name << " lies under the banner";
    }
    // A finger on the top buttons reaches them, not the banner.
    for (const char* name : {"Showpauseset", "Checkcamveiew"}) {
        Button& button = Control(name);
        EXPECT_EQ(ui.TargetAt(button.RectOn(ui.CanvasSize()).Center()), &button) << name;
    }
}

TEST_F(RunflowTest, CountdownRunsThreeTwoOneGoBeforeTheReleaseAndEveryResume) {
    StartQuietRide();
    struct Mark {
        double at;  // s from the start of the countdown
        bool set;
        const char* sprite;
        bool controls;
    };
    const Mark marks[] = {{0.9, false, "", false},      {1.1, true, "count3", false}, {2.1, true, "count2", false},
                          {3.1, true, "count1", false}, {4.1, true, "countgo", false}, {5.1, true, "countgo", true}};
    // After a resume the controls already show: the resume page brought them back.
    auto check = [&](double start, bool controlsShown) {
        for (const Mark& m : marks) {
            while (world->TimeSinceSceneLoad() < start + m.at) Step();
            SCOPED_TRACE(m.at);
            EXPECT_EQ(Ui().Countdownset->ActiveInHierarchy(), m.set);
            if (m.set) EXPECT_EQ(Ui().Countdownimg->sprite, m.sprite);
            EXPECT_EQ(Ui().Ingamecontrols->ActiveSelf(), m.controls || controlsShown);
        }
    };
    check(0, false);
    EXPECT_FALSE(Gamecontrol::Intronow);
    while (Ui().Countdownset->ActiveInHierarchy()) Step();  // the set hides itself after the go
    CrashSoon();
    RunSeconds(2.1);
    ASSERT_EQ(Ui().Currentpage(), "resume");
    ASSERT_TRUE(Tap("Resumegamenow"));
    const double pressed = world->TimeSinceSceneLoad();
    const float z = BikePosition().z;
    EXPECT_TRUE(Gamecontrol::Gamestopnow);
    check(pressed, true);
    RunSeconds(0.2);
    EXPECT_FALSE(Gamecontrol::Gamestopnow);
    EXPECT_GT(BikePosition().z, z + 1);  // moving again
    EXPECT_EQ(Ui().Currentpage(), "ride");
}

TEST_F(RunflowTest, ScorePopupsShowFromAPoolAndStrongScoresExclaim) {
    StartQuietRide();
    UIcontrol& ui = Ui();
    struct Case {
        int score;
        const char* popup;  // nullptr: the pool is used up
        bool exclaims;
    };
    for (Case c : {Case{6, "+6", false}, Case{7, "+7", true}}) {
        ui.Experttextobj->SetActive(false);
        ui.ShowScoretext(c.score);
        int shown = 0;
        for (Text* t : ui.Scoretexts)
            if (t->GetGameObject().ActiveSelf() && t->text == c.popup) ++shown;
        EXPECT_EQ(shown, 1) << c.score;
        EXPECT_EQ(ui.Experttextobj->ActiveSelf(), c.exclaims) << c.score;
        if (c.exclaims) EXPECT_NE(std::find(ui.Exclamatorytexts.begin(), ui.Exclamatorytexts.end(), ui.Experttext->text),
                                  ui.Exclamatorytexts.end());
    }
    for (Text* t : ui.Scoretexts) t->GetGameObject().SetActive(true);
    for (Text* t : ui.Scoretexts) t->text = "old";
    ui.Experttextobj->SetActive(false);
    ui.ShowScoretext(9);
    for (Text* t : ui.Scoretexts) EXPECT_EQ(t->text, "old");
    EXPECT_TRUE(ui.Experttextobj->ActiveSelf());
    // The pop-ups hide themselves, back to the pool.
    RunSeconds(1.5);
    for (Text* t : ui.Scoretexts) EXPECT_FALSE(t->GetGameObject().ActiveSelf());
}

TEST_F(RunflowTest, PauseHoldsTheCountdownSchedulesSequencesAndTheResumeOffer) {
    StartRide();
    RunSeconds(2.5);
    Ui().Showpauseset();
    const std::string sprite = Ui().Countdownimg->sprite;
    const size_t calls = world->PendingCallCount();
    const Vector3 at = BikePosition();
    for (int i = 0; i < 600; ++i) world->Frame(1.0 / 60);  // ten seconds of real time
    EXPECT_EQ(Ui().Countdownimg->sprite, sprite);
    EXPECT_TRUE(Gamecontrol::Intronow);
    EXPECT_FALSE(Ui().Ingamecontrols->ActiveSelf());
    EXPECT_EQ(world->PendingCallCount(), calls);
    EXPECT_EQ(BikePosition(), at);
    EXPECT_EQ(Ui().Currentpage(), "pause");
    ASSERT_TRUE(Tap("Hidepauseset"));
    EXPECT_EQ(world->TimeScale(), 1.0f);
    RunSeconds(3);
    EXPECT_FALSE(Gamecontrol::Intronow);

    // The resume offer's five seconds wait while paused too.
    CrashSoon();
    RunSeconds(2.5);
    ASSERT_EQ(Ui().Currentpage(), "resume");
    const float left = Ui().resettimervalue;
    ASSERT_TRUE(Tap("Showpauseset"));
    for (int i = 0; i < 600; ++i) world->Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(Ui().resettimervalue, left);
    EXPECT_EQ(Ui().Currentpage(), "pause");
}

TEST_F(RunflowTest, CrashResumeCrashResultsMenuCreditsTheRunsCoinsOnceAcrossARelaunch) {
    Prefs::SetInt(Upgradepage::Totalcash, 40);
    StartQuietRide();
    Release();
    for (int i = 0; i < 7; ++i) bike->CheckCoincollectfunc();
    CrashSoon();
    RunSeconds(1.6);
    EXPECT_TRUE(Ui().Glasseffectimage->ActiveSelf());
    EXPECT_EQ(Ui().Currentpage(), "crashed");
    RunSeconds(0.5);
    ASSERT_TRUE(Tap("Resumegamenow"));
    RunSeconds(5.2);
    ASSERT_FALSE(Gamecontrol::Gamestopnow);
    RunSeconds(3);  // the shield is gone
    for (int i = 0; i < 5; ++i) bike->CheckCoincollectfunc();
    CrashSoon();
    EXPECT_EQ(bike->Crashes, 2);
    RunSeconds(2.1);
    ASSERT_EQ(Ui().Currentpage(), "resume");
    RunSeconds(5.1);  // the offer runs out
    ASSERT_EQ(Ui().Currentpage(), "results");
    EXPECT_TRUE(Ui().Challengefailed);
    EXPECT_EQ(Ui().Resultheading(), "");  // a free ride is neither won nor lost
    EXPECT_EQ(Ui().Collectedcoins->text, "12");
    EXPECT_EQ(Ui().Totalcoins->text, "52");
    EXPECT_EQ(Cash(), 52);
    // Asked again, the page credits nothing more.
    Ui().Showresultspage();
    Ui().Homeclicked();
    EXPECT_EQ(Cash(), 52);

    OpenStore();  // a relaunch reads what was stored
    EXPECT_EQ(Cash(), 52);
    ASSERT_TRUE(Tap("Nextbuttonclicked"));
    EXPECT_TRUE(Ui().Loadingset->ActiveSelf());
    Step();
    EXPECT_EQ(world->SceneName(), Scenes::Menu);
    EXPECT_EQ(Gamecontrol::Collectedcoins, 0);
    EXPECT_EQ(Gamecontrol::Travelleddistance, 0);
    EXPECT_FALSE(Gamecontrol::Gamestopnow);
    EXPECT_EQ(Cash(), 52);
    // The next run starts from nothing.
    StartQuietRide();
    EXPECT_EQ(Gamecontrol::Collectedcoins, 0);
    EXPECT_EQ(Ui().Overtakenvehiclecount, 0);
}

TEST_F(RunflowTest, HomeFromThePauseRestoresTimeAndCredits) {
    StartQuietRide();
    Release();
    for (int i = 0; i < 3; ++i) bike->CheckCoincollectfunc();
    ASSERT_TRUE(Tap("Showpauseset"));
    EXPECT_EQ(world->TimeScale(), 0.0f);
    ASSERT_TRUE(Tap("Homeclicked"));
    EXPECT_EQ(world->TimeScale(), 1.0f);
    EXPECT_EQ(Ui().Currentpage(), "results");
    EXPECT_TRUE(Gamecontrol::Gamestopnow);
    EXPECT_EQ(Cash(), 3);
    EXPECT_FALSE(Ui().Ingamecontrols->ActiveSelf());
}

// Every way out of a run passes through the results page, and it is the last: the resume offer
// due 2 s after a crash, a resume's countdown and the crash overlay were scheduled before the
// home button and must not open over it, nor the riding controls that Escape would pause from.
class ResultsAreFinalTest : public RunflowTest {
protected:
    void HomeAndExpectTheResultsToStay() {
        ASSERT_TRUE(Tap("Showpauseset"));
        ASSERT_TRUE(Tap("Homeclicked"));
        ASSERT_EQ(Ui().Currentpage(), "results");
        for (int i = 0; i < 8 * 50; ++i) {  // past every offer, countdown and revival
            Step();
            ASSERT_FALSE(Ui().Resumpageset->ActiveSelf()) << "the resume offer at step " << i;
            ASSERT_FALSE(Ui().Ingamecontrols->ActiveSelf()) << "the riding controls at step " << i;
            ASSERT_FALSE(Ui().Glasseffectimage->ActiveSelf()) << "the crash overlay at step " << i;
        }
        EXPECT_TRUE(Gamecontrol::Gamestopnow);
        InputSystem& keys = InputSystem::Get();
        keys.SetKey(Key::Escape, true);
        world->Frame(1.0 / 60);
        keys.SetKey(Key::Escape, false);
        world->Frame(1.0 / 60);
        EXPECT_EQ(Ui().Currentpage(), "results");
        EXPECT_EQ(world->TimeScale(), 1.0f);
    }
};

TEST_F(ResultsAreFinalTest, HomeWithinASecondOfACrash) {
    StartQuietRide();
    Release();
    CrashSoon();
    RunSeconds(0.5);
    HomeAndExpectTheResultsToStay();
}

TEST_F(ResultsAreFinalTest, HomeDuringAResumesCountdown) {
    StartQuietRide();
    Release();
    CrashSoon();
    RunSeconds(2.1);
    ASSERT_TRUE(Tap("Resumegamenow"));
    RunSeconds(1.5);
    HomeAndExpectTheResultsToStay();
}

TEST_F(RunflowTest, EscapePausesAndEnterTakesThePagesFocusedButton) {
    StartQuietRide();
    Release();
    InputSystem& keys = InputSystem::Get();
    auto tap = [&](Key k) {
        keys.SetKey(k, true);
        world->Frame(1.0 / 60);
        keys.SetKey(k, false);
        world->Frame(1.0 / 60);
    };
    tap(Key::Escape);
    EXPECT_EQ(Ui().Currentpage(), "pause");
    tap(Key::Escape);
    EXPECT_EQ(Ui().Currentpage(), "ride");
    tap(Key::Escape);
    // On the pause page the focus starts on "continue"; one step on is "end run".
    std::vector<Button*> page;
    Keyboardcontrols::PageButtons(page);
    ASSERT_EQ(page.size(), 2u);
    UISystem& ui = UISystem::Get();
    EXPECT_EQ(ui.FocusedButton(), page[0]);
    tap(Key::Down);
    EXPECT_EQ(ui.FocusedButton(), page[1]);
    tap(Key::Return);
    EXPECT_EQ(Ui().Currentpage(), "results");
    tap(Key::Return);  // "next"
    Step();
    EXPECT_EQ(world->SceneName(), Scenes::Menu);
}

// The run's pages and the menus share one keyboard focus: the one UISystem keeps and the
// renderer outlines. Whatever moved it, Enter takes the button it is on, and Tab steps as in
// the menus.
TEST_F(RunflowTest, TheRunPagesFocusIsTheMenusFocus) {
    StartQuietRide();
    Release();
    InputSystem& keys = InputSystem::Get();
    auto tap = [&](Key k, bool shift = false) {
        keys.SetKey(Key::LeftShift, shift);
        keys.SetKey(k, true);
        world->Frame(1.0 / 60);
        keys.SetKey(k, false);
        keys.SetKey(Key::LeftShift, false);
        world->Frame(1.0 / 60);
    };
    UISystem& ui = UISystem::Get();
    EXPECT_EQ(ui.FocusedButton(), nullptr) << "riding, no button has the focus";
    ASSERT_TRUE(Tap("Showpauseset"));
    world->Frame(1.0 / 60);
    std::vector<Button*> page;
    Keyboardcontrols::PageButtons(page);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(ui.FocusedButton(), page[0]);
    tap(Key::Tab);
    EXPECT_EQ(ui.FocusedButton(), page[1]);
    tap(Key::Tab, true);
    EXPECT_EQ(ui.FocusedButton(), page[0]);
    // The focus put on "end run" from elsewhere (a pointer's hover, a test) is what Enter takes.
    ui.FocusButton(*page[1]);
    tap(Key::Return);
    EXPECT_EQ(Ui().Currentpage(), "results");
    Keyboardcontrols::PageButtons(page);
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(ui.FocusedButton(), page[0]) << "a new page starts the focus on its first button";
}

// The one-time camera hint is about the ride: every page over the ride hides it, and it comes
// back with the ride until the player has found the first-person view.
TEST_F(RunflowTest, TheCameraHintHidesUnderEveryRunPage) {
    StartQuietRide();
    Release();
    GameObject* hint = Ui().Camerahelpobj;
    ASSERT_NE(hint, nullptr);
    auto expect = [&](const char* page, bool shown) {
        world->Frame(1.0 / 60);
        EXPECT_EQ(Ui().Currentpage(), page);
        EXPECT_EQ(hint->ActiveInHierarchy(), shown) << "on the " << page << " page";
    };
    expect("ride", true);
    ASSERT_TRUE(Tap("Showpauseset"));
    expect("pause", false);
    ASSERT_TRUE(Tap("Hidepauseset"));
    expect("ride", true);
    CrashSoon();
    expect("crashed", false);
    RunSeconds(2.1);
    expect("resume", false);
    ASSERT_TRUE(Tap("Resumegamenow"));
    expect("ride", true);  // the countdown before the ride goes on
    ASSERT_TRUE(Tap("Showpauseset"));
    ASSERT_TRUE(Tap("Homeclicked"));
    expect("results", false);
    EXPECT_FALSE(Prefs::HasKey(Storedkeys::Camhelp)) << "hidden by a page is not seen";
}

TEST_F(RunflowTest, TheResultsPageKeepsItsMusicAfterTheJingle) {
    StartQuietRide();
    Release();
    RunSeconds(1);
    Ui().Showresultspage();
    AudioSource& music = *Ui().Playbgaudiosource;
    const ClipRef jingle = Ui().Allclips[1];
    ASSERT_EQ(music.Clip(), jingle);
    EXPECT_FALSE(music.loop);
    EXPECT_FLOAT_EQ(music.volume, 0.5f);
    // What the mixer would hear of the results tune, every half second for half a minute: never
    // nothing, first the jingle and, once it has played out, a softer loop of it.
    MixSnapshot snapshot;
    bool jingleEnded = false;
    for (int half = 0; half <= 60; ++half) {
        CollectVoices(world->Module<AudioSystem>(), ListenerPose{}, 0, snapshot);
        float loudest = 0;
        for (const MixVoice& v : snapshot.voices)
            if (v.clip == jingle && v.spatialBlend == 0) loudest = std::max(loudest, v.volume);
        EXPECT_GT(loudest, 0.0f) << "silence " << half * 0.5 << " s into the results page";
        if (!music.IsPlaying()) {
            jingleEnded = true;
            EXPECT_LT(loudest, 0.5f) << "the bed sits under the jingle";
        }
        RunSeconds(0.5);
    }
    EXPECT_TRUE(jingleEnded) << "the jingle is played once, not looped";
    EXPECT_EQ(music.Clip(), jingle);
}

TEST_F(RunflowTest, TheMixHasNoGapWhereTheJingleGivesWayToTheResultsLoop) {
    StartQuietRide();
    Release();
    Ui().Showresultspage();
    const double jingleSeconds = Ui().Allclips[1]->lengthSeconds;
    RunSeconds(jingleSeconds - 1.5);
    // As a slow machine plays it: ten frames a second, each snapshot mixed until the next.
    constexpr int kRate = 44100, kBlock = kRate / 100;
    Mixer mixer(kRate);
    std::vector<float> block(2 * kBlock);
    MixSnapshot snapshot;
    double quietest = 1;
    for (int frame = 0; frame < 30; ++frame) {
        world->Frame(0.1);
        CollectVoices(world->Module<AudioSystem>(), ListenerPose{}, world->RealTime(), snapshot);
        mixer.Submit(snapshot);
        for (int b = 0; b < 10; ++b) {
            mixer.Render(block.data(), kBlock);
            double e = 0;
            for (float x : block) e += double(x) * x;
            if (frame >= 2) quietest = std::min(quietest, std::sqrt(e / block.size()));
        }
    }
    EXPECT_FALSE(Ui().Playbgaudiosource->IsPlaying()) << "the jingle has played out";
    EXPECT_GT(quietest, 1e-3) << "a block of 10 ms fell silent";
}

}  // namespace
}  // namespace lw
