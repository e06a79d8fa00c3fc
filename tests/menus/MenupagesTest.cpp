// The menu pages: the title and its timing, every move of the navigation, the flags each choice
// sets, missions locked and unlocked, the sound switch, the page of origin after a run, and the
// keyboard.
#include <gtest/gtest.h>

#include <vector>

#include "Buttonnames.h"
#include "MissionPage.h"
#include "MissionTable.h"
#include "menus/Missionlocknote.h"
#include "menus/Daynightmodeselection.h"
#include "menus/Missionselectionpage.h"
#include "menus/Modeselectionpage.h"
#include "menus/Settingspage.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/scene/RenderSettings.h"
#include "ride/Gamecontrol.h"
#include "run/UIcontrol.h"
#include "support/MenuFixture.h"

namespace lw {
namespace {

// The fixture adds nothing of its own to MenuFixture. The tests tap buttons by name or call a
// page's handlers, let simulated time run, then read which page shows, the static flags on
// Menupage and UIcontrol, and the stored Prefs. Those flags are static and outlive a scene, so a
// test that loops over cases opening the menu calls ResetSharedState at the start of each case.
class MenupagesTest : public test::MenuFixture {};

// Takes the first entry in the animator's history with this trigger name. A trigger that did not
// fire gives -1, which lies far outside the tolerance of the positive times the test compares
// with, so a missing trigger fails like a late one.
double FiredAt(const Animator& anim, std::string_view trigger) {
    for (const auto& f : anim.History())
        if (f.name == trigger) return f.time;
    return -1;
}

// IsTilt is made false before the scene loads, so finding it true after one frame shows that the
// page's start set it.
TEST_F(MenupagesTest, TheTitleShowsTwoSecondsThenGivesWayToTheModePage) {
    UIcontrol::IsTilt = false;
    LoadScene(Scenes::Menu);
    world->RunFrames(1);  // the page starts with the first frame
    EXPECT_TRUE(Menupage::Isstarted);
    EXPECT_TRUE(UIcontrol::IsTilt) << "the first start steers by tilt";
    EXPECT_FALSE(Active("Loadingset"));
    auto* music = world->Find("AudiosourceMenu")->GetComponent<AudioSource>();
    Run(0.5);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(Showing(), "Menupage");
    EXPECT_FALSE(Active("Modeselectionpage"));
    // With the first frame and the 0.5 s above, about 3.7 s have passed. That is beyond the
    // title's exit at 2.0 s, the mode page's entry at 2.5 s and the hiding of the title 1 s after
    // its close.
    Run(3.2);
    Animator& title = *Menupage::Obj->Setanim;
    Animator& modes = *Modeselectionpage::Obj->Setanim;
    EXPECT_NEAR(FiredAt(title, "Setout"), 2.0, 0.02);
    EXPECT_NEAR(FiredAt(modes, "Setin"), 2.5, 0.02) << "the entry starts while the title's exit plays";
    EXPECT_FALSE(Active("Menupage")) << "1 s after its close";
    EXPECT_EQ(Showing(), "Modeselectionpage");
    EXPECT_EQ(Menupage::Obj->Bgimage->sprite, Menupage::Obj->Blurimg);
}

// Each row: the taps from the mode page, and the page that shows after the last.
struct Move {
    // A tap is a button's name, with the argument of its click after a colon where it has one, as
    // in "Onewayclicked:false".
    std::vector<std::string> taps;
    const char* page;
};
// Some names recur because their target depends on the route. ShowMenunow leads to the title from
// the mode page but to the modes from settings, and Backbuttonclicked leaves the garage for
// whichever page opened it. A new way into the garage needs its own row here.
const Move kMoves[] = {
    {{"ShowDayNightmodeselection"}, "Daynightmodeselection"},
    {{"ShowChallengeselection"}, "Missionselectionpage"},
    {{"Multiplayerbuttonclick"}, "Upgradepage"},
    {{"ShowMenunow"}, "Menupage"},
    {{"ShowSettingsnow"}, "Settingspage"},
    {{"ShowSettingsnow", "ShowMenunow"}, "Modeselectionpage"},  // settings go back to the modes
    {{"ShowChallengeselection", "Showmodenow"}, "Modeselectionpage"},
    {{"ShowChallengeselection", "ShowMenunow"}, "Menupage"},
    {{"ShowDayNightmodeselection", "Showmodespage"}, "Modeselectionpage"},
    {{"ShowDayNightmodeselection", "Onewayclicked:false", "Backbuttonclicked"}, "Daynightmodeselection"},
    {{"ShowChallengeselection", "Challengeclicked:0", "Backbuttonclicked"}, "Missionselectionpage"},
    {{"Multiplayerbuttonclick", "Backbuttonclicked"}, "Modeselectionpage"},
    {{"ShowDayNightmodeselection", "Twowayclicked:true", "ShowMenunow"}, "Menupage"},
    {{"ShowMenunow", "ShowUpgradenow"}, "Upgradepage"},
    {{"ShowMenunow", "ShowModesNow"}, "Modeselectionpage"},
};

// Each row starts from reset state and a newly opened menu, so the flags of one route cannot steer
// the back button of the next.
TEST_F(MenupagesTest, EveryMoveClosesOnePageAndOpensTheNext) {
    for (const Move& move : kMoves) {
        ResetSharedState();
        OpenMenus();
        std::string path;
        for (const std::string& tap : move.taps) {
            // The path grows with each tap, so a failure prints the whole route, such as " >
            // ShowMenunow > ShowUpgradenow".
            path += " > " + tap;
            TapAndSettle(tap);
        }
        EXPECT_EQ(Showing(), move.page) << path;
        // One page at a time once the moves have played out.
        int active = 0;
        // Showing() names a single page, so a page left active beneath it would go unnoticed
        // without this count. Profilepage is not in the list: it lies over the garage when no name
        // is stored, and the garage stays active under it.
        for (const char* page : {"Menupage", "Modeselectionpage", "Missionselectionpage", "Daynightmodeselection",
                                 "Settingspage", "Upgradepage"})
            active += Active(page) ? 1 : 0;
        EXPECT_EQ(active, 1) << path;
    }
}

TEST_F(MenupagesTest, APageOnItsWayOutTakesNoSecondChoice) {
    OpenMenus();
    ASSERT_TRUE(Tap("ShowDayNightmodeselection"));
    // 0.1 s is well inside the leaving animation: the page has begun to close but is still there
    // to be tapped.
    Run(0.1);
    EXPECT_FALSE(Tap("ShowChallengeselection")) << "the mode page is leaving";
    // Nor by pointer: a press on the drawn button finds nothing to press.
    Button* missions = FindWidget<Button>(*world, "ShowChallengeselection");
    // The button has to be found still, or the pointer press below would prove nothing about a
    // page that is leaving.
    ASSERT_NE(missions, nullptr);
    // RectOn works in canvas units while the pointer calls take screen pixels, hence the
    // multiplication by the scale for both axes.
    Vector2 at = missions->RectOn(UISystem::Get().CanvasSize()).Center();
    float scale = UISystem::Get().Scale();
    UISystem::Get().PointerDown(0, at.x * scale, at.y * scale);
    UISystem::Get().PointerUp(0, at.x * scale, at.y * scale);
    Run(1.5);
    EXPECT_EQ(Showing(), "Daynightmodeselection");
    EXPECT_FALSE(Active("Missionselectionpage"));
}

// The page is closed, reopened 0.3 s later and watched for another 1.5 s. A hide left pending from
// the first close would run out within that time and switch off the page that is meant to stay.
TEST_F(MenupagesTest, APageOpenedAgainBeforeItsCloseRanOutStaysOpen) {
    OpenMenus();
    Modeselectionpage& modes = *Modeselectionpage::Obj;
    modes.ModeselectionDown();
    Run(0.3);
    modes.Modeselectionup();
    Run(1.5);
    EXPECT_TRUE(Active("Modeselectionpage"));
    EXPECT_EQ(Showing(), "Modeselectionpage");
}

TEST_F(MenupagesTest, TheDayNightChoicesSetTheRunsFlags) {
    struct Choice {
        const char* tap;
        bool night, twoWay;
    };
    for (const Choice c : {Choice{"Onewayclicked:false", false, false}, Choice{"Twowayclicked:false", false, true},
                           Choice{"Onewayclicked:true", true, false}, Choice{"Twowayclicked:true", true, true}}) {
        ResetSharedState();
        // Both flags start as the opposite of what the case expects, so a choice that failed to
        // write one of them would be caught. Opening the mode page on the way leaves these two
        // alone.
        Menupage::Nightmode = !c.night;
        Menupage::Checkistwoway = !c.twoWay;
        OpenMenus();
        TapAndSettle("ShowDayNightmodeselection");
        ASSERT_TRUE(Tap(c.tap)) << c.tap;
        EXPECT_EQ(Menupage::Nightmode, c.night) << c.tap;
        EXPECT_EQ(Menupage::Checkistwoway, c.twoWay) << c.tap;
        EXPECT_TRUE(Menupage::IsFromDayNightmodepage) << c.tap;
        EXPECT_FALSE(Menupage::Missionmode || Menupage::IsMultiplayer) << c.tap;
        // 0.49 s and then 0.02 s more put one check on each side of the 0.5 s delay, so the garage
        // may open neither early nor late.
        Run(0.49);
        EXPECT_FALSE(Active("Upgradepage")) << "the garage opens 0.5 s later";
        Run(0.02);
        EXPECT_TRUE(Active("Upgradepage")) << c.tap;
    }
}

TEST_F(MenupagesTest, MissionsOpenOnlyWhenUnlockedAndSetTheirFlags) {
    struct Case {
        int unlocked, number;
        bool opens, twoWay;
    };
    // A mission opens when its number is at least 0 and below the unlocked count. With 6 unlocked,
    // number 5 opens and number 6 does not, since numbers count from 0.
    const Case cases[] = {
        {5, 3, true, false},   // missions 0 to 4 ride one-way traffic
        {8, 7, true, true},    // from 5 on, two-way whatever the draw for the time of day
        {6, 5, true, true},
        {6, 6, false, false},  // locked: nothing happens
        {1, 0, true, false},
        {1, 1, false, false},
        {3, -1, false, false}, // no such mission
    };
    for (const Case& c : cases) {
        ResetSharedState();
        LoadScene(Scenes::Menu);
        // The count is stored before the mission page opens, because the page reads it to decide
        // on its locks. The 3 s that follow carry the menu past the title to the mode page.
        Prefs::SetInt(Upgradepage::Totalchallengesunlocked, c.unlocked);
        Run(3.0);
        TapAndSettle("ShowChallengeselection");
        // 99 lies outside the mission table, so finding it afterwards shows that a refused click
        // left the number untouched.
        UIcontrol::Missionnumber = 99;
        // The handler is called directly, since there is no tile for -1 to tap and the refusal has
        // to hold in the handler itself.
        Missionselectionpage::Obj->Challengeclicked(c.number);
        Run(0.51);
        const std::string what = std::to_string(c.number) + " of " + std::to_string(c.unlocked);
        EXPECT_EQ(Active("Upgradepage"), c.opens) << what;
        EXPECT_EQ(Menupage::Missionmode, c.opens) << what;
        EXPECT_EQ(Menupage::IsFromChallengespage, c.opens) << what;
        EXPECT_EQ(UIcontrol::Missionnumber, c.opens ? c.number : 99) << what;
        if (c.opens) {
            EXPECT_EQ(Menupage::Checkistwoway, c.twoWay) << what;
        } else {
            EXPECT_EQ(Showing(), "Missionselectionpage") << what;
        }
    }
}

// No frame runs between the draws, so each flag must be settled within the handler's own call.
// Mission 0 has to be open: a refused click would leave Nightmode as the race before it drew it,
// and the mission count would follow the wrong odds.
TEST_F(MenupagesTest, MissionNightsAndRaceDrawsFollowTheirOdds) {
    // Over many draws: a mission rides by night 29 times in 99, a race 59 in 99 with two-way
    // traffic 5 in 9.
    int missionNights = 0, raceNights = 0, raceTwoWays = 0;
    const int draws = 600;
    OpenMenus();
    for (int i = 0; i < draws; ++i) {
        Missionselectionpage::Obj->Challengeclicked(0);
        missionNights += Menupage::Nightmode ? 1 : 0;
        Modeselectionpage::Obj->Multiplayerbuttonclick();
        raceNights += Menupage::Nightmode ? 1 : 0;
        raceTwoWays += Menupage::Checkistwoway ? 1 : 0;
    }
    // The tolerance is about three standard deviations for 600 draws: for 59 in 99 that deviation
    // is sqrt(0.596 * 0.404 / 600), or 0.02. Fewer draws would need a wider tolerance.
    EXPECT_NEAR(missionNights / double(draws), 29.0 / 99, 0.06);
    EXPECT_NEAR(raceNights / double(draws), 59.0 / 99, 0.06);
    EXPECT_NEAR(raceTwoWays / double(draws), 5.0 / 9, 0.06);
}

TEST_F(MenupagesTest, LocksFallForUnlockedMissionsAndTheScrollbarFollowsTheCount) {
    struct Case {
        int unlocked;
        int locksLeft;
        float scroll;
    };
    const int locks = static_cast<int>(content::Missions().size());
    // The scrollbar stands at the count over 15, held between 0 and 1. A count of 6 gives 0.4 and
    // takes 6 locks away, while 40 gives 1 and leaves no lock. Counts of 0 and -3 both keep all
    // the locks and give 0.
    for (const Case& c : {Case{1, locks - 1, 1.0f / 15}, Case{6, locks - 6, 6.0f / 15}, Case{15, locks - 15, 1.0f},
                          Case{40, 0, 1.0f}, Case{0, locks, 0.0f}, Case{-3, locks, 0.0f}}) {
        ResetSharedState();
        LoadScene(Scenes::Menu);
        Prefs::SetInt(Upgradepage::Totalchallengesunlocked, c.unlocked);
        Run(3.0);
        TapAndSettle("ShowChallengeselection");
        Missionselectionpage& page = *Missionselectionpage::Obj;
        int left = 0;
        for (GameObject* lock : page.Totallocks) left += lock->ActiveSelf() ? 1 : 0;
        EXPECT_EQ(left, c.locksLeft) << c.unlocked;
        // The first mission's lock must be among those gone as soon as the count reaches 1. This
        // catches locks removed in the right number but from the wrong end.
        EXPECT_FALSE(page.Totallocks.front()->ActiveSelf() && c.unlocked >= 1) << c.unlocked;
        EXPECT_NEAR(page._scrollrectref->value, c.scroll, 1e-6) << c.unlocked;
    }
    // A lock once removed stays removed for the scene, even if the count were lower.
    Prefs::SetInt(Upgradepage::Totalchallengesunlocked, 3);
    // The loop's last case, a count of -3, left all the locks standing, so the lock at index 2
    // falls with this call. The second call, with a count of 1, must not bring it back.
    Missionselectionpage::Obj->CheckAllLevels();
    Prefs::SetInt(Upgradepage::Totalchallengesunlocked, 1);
    Missionselectionpage::Obj->CheckAllLevels();
    EXPECT_FALSE(Missionselectionpage::Obj->Totallocks[2]->ActiveSelf());
}

TEST_F(MenupagesTest, TheMissionPageReadsInOrderAPageOfTenAtATimeWithEachGoalAndReward) {
    ResetSharedState();
    LoadScene(Scenes::Menu);
    Prefs::SetInt(Upgradepage::Totalchallengesunlocked, 4);
    Run(3.0);
    TapAndSettle("ShowChallengeselection");
    const std::vector<Missiondata>& missions = content::Missions();
    ASSERT_EQ(missions.size(), 30u);
    const Vector2 canvas = world->Module<UISystem>().CanvasSize();
    // The last argument lets the search find tiles on pages that are not shown, which is why
    // visibility is a separate question for the shown lambda.
    auto tile = [&](int i) { return FindWidget<Button>(*world, content::ButtonName("Challengeclicked", i), true); };
    auto shown = [&](int i) { return tile(i) && tile(i)->GetGameObject().ActiveInHierarchy(); };
    // Opened with four missions open: the first page, 1 to 5 along the top, 6 to 10 beneath.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(shown(i)) << i;
        const Rect r = tile(i)->RectOn(canvas);
        // Tiles 0 and 5 begin a row and have no neighbour to the left. The others must stand
        // further right than the one before and at exactly the same height.
        if (i % 5 > 0) {
            const Rect left = tile(i - 1)->RectOn(canvas);
            EXPECT_GT(r.x, left.x) << i << " reads after " << i - 1;
            EXPECT_EQ(r.y, left.y) << i << " on the row of " << i - 1;
        }
        // Canvas y grows downward, so a larger y means a lower row: tile 7 must lie below tile 2.
        if (i >= 5) EXPECT_GT(r.y, tile(i - 5)->RectOn(canvas).y) << i << " under " << i - 5;
        // Its goal and reward, from the table.
        const Missiondata& m = missions[static_cast<size_t>(i)];
        const Transform& t = tile(i)->GetTransform();
        EXPECT_EQ(t.Find("Missiongoal")->GetGameObject().GetComponent<Text>()->text, content::MissionGoalText(m));
        EXPECT_EQ(t.Find("Missionreward")->GetGameObject().GetComponent<Text>()->text,
                  "+" + std::to_string(m.Missionrewardvalue));
    }
    for (int i = 10; i < 30; ++i) EXPECT_FALSE(shown(i)) << i;
    // The scrollbar turns the pages in order, and its end shows the last.
    Scrollbar& bar = *Missionselectionpage::Obj->_scrollrectref;
    const float left = tile(0)->RectOn(canvas).x;
    // Values of 0 and 0.3 show tiles 0 to 9, 11/15 and 14/15 show 10 to 19, and 1 shows 20 to 29.
    // The last step goes from 1 back to 0.3, so turning backward is covered too. No frame runs
    // between setting the value and looking, so the page has to turn within SetValue.
    for (const auto& [value, first] : {std::pair{0.0f, 0}, std::pair{11.0f / 15, 10}, std::pair{14.0f / 15, 10},
                                       std::pair{1.0f, 20}, std::pair{0.3f, 0}}) {
        bar.SetValue(value);
        for (int i = 0; i < 30; ++i) EXPECT_EQ(shown(i), i >= first && i < first + 10) << value << " " << i;
        EXPECT_EQ(tile(first)->RectOn(canvas).x, left) << "a page's first tile stands where the first page's did";
    }
    // A tile starts the mission it shows.
    bar.SetValue(0);
    // With four missions unlocked, number 3 is the last open one, so this tap sits right at the
    // edge of what may start.
    TapAndSettle("Challengeclicked:3");
    EXPECT_EQ(UIcontrol::Missionnumber, 3);
}

TEST_F(MenupagesTest, ALockHidesItsTilesNumberAndPressedSaysWhichMissionOpensIt) {
    ResetSharedState();
    LoadScene(Scenes::Menu);
    UISystem& ui = world->Module<UISystem>();
    const Vector2 canvas = ui.CanvasSize();
    Prefs::SetInt(Upgradepage::Totalchallengesunlocked, 2);
    Run(3.0);
    Tap("WelcomeGiftPage.Close");  // the first launch's gift, over every page
    TapAndSettle("ShowChallengeselection");
    // Makes sure that no cover is left over the tiles. The presses below go by position, and a
    // page still on top would take them instead.
    ASSERT_EQ(ui.TargetAt(FindWidget<Button>(*world, "Challengeclicked:1", true)->RectOn(canvas).Center()),
              FindWidget<Button>(*world, "Challengeclicked:1", true));
    Missionselectionpage& page = *Missionselectionpage::Obj;
    // Index 4 is the tile of mission 5 as the player counts, and with two missions unlocked it is
    // locked. The note's text counts from 1 as well, hence "MISSION 4" and "MISSION 5" below.
    Button& tile = *FindWidget<Button>(*world, content::ButtonName("Challengeclicked", 4), true);
    const Widget& number = *tile.GetTransform().Find("Missionnumber")->GetGameObject().GetComponent<Widget>();
    ASSERT_TRUE(page.Totallocks[4]->ActiveInHierarchy());
    // An opaque cover over the number, drawn after it.
    const Image& cover = *page.Totallocks[4]->GetTransform().Find("Lockcover")->GetGameObject().GetComponent<Image>();
    EXPECT_EQ(cover.color.a, 1.0f);
    const Rect c = cover.RectOn(canvas), n = number.RectOn(canvas);
    // The number's rectangle may be wider than its digits, so the cover need only hide a box 60
    // wide in its middle, trimmed by 4 above and below. For a rectangle 100 wide starting at x =
    // 0, the box runs from 20 to 80.
    const Rect glyphs{n.x + n.width * 0.5f - 30, n.y + 4, 60, n.height - 8};  // two digits at most
    EXPECT_TRUE(c.x <= glyphs.x && c.y <= glyphs.y && c.x + c.width >= glyphs.x + glyphs.width &&
                c.y + c.height >= glyphs.y + glyphs.height);
    std::vector<Widget*> order;
    tile.GetGameObject().GetComponentsInChildren(order);
    // Children are collected in drawing order, so a later position means drawn on top. Without
    // this, a cover of the right size could still lie beneath the number.
    EXPECT_GT(std::find(order.begin(), order.end(), &cover) - order.begin(),
              std::find(order.begin(), order.end(), &number) - order.begin());

    // A finger on the locked tile: the note says mission 4 opens mission 5; nothing else moves.
    const Rect r = tile.RectOn(canvas);
    const float px = ui.Scale();
    // Presses the middle of a canvas rectangle, converted to pixels. Time runs after the down and
    // after the up, so the interface goes through frames in each state as it would with a real
    // finger.
    auto press = [&](const Rect& at) {
        const float x = (at.x + at.width * 0.5f) * px, y = (at.y + at.height * 0.5f) * px;
        ui.PointerDown(0, x, y);
        Run(0.05);
        ui.PointerUp(0, x, y);
        Run(0.05);
    };
    press(r);
    Run(0.05);
    const Text* note = FindWidget<Text>(*world, "Missionlocknotetext", true);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(note->text, "COMPLETE MISSION 4 TO OPEN MISSION 5");
    EXPECT_EQ(Showing(), "Missionselectionpage");
    EXPECT_FALSE(Menupage::Missionmode);
    Run(Missionlocknote::kShownSeconds + 0.1);
    EXPECT_FALSE(note->GetGameObject().ActiveInHierarchy());
    // The open mission's tile takes its press as ever.
    press(FindWidget<Button>(*world, content::ButtonName("Challengeclicked", 1), true)->RectOn(canvas));
    EXPECT_TRUE(Menupage::Missionmode);
    EXPECT_EQ(UIcontrol::Missionnumber, 1);
    EXPECT_FALSE(note->GetGameObject().ActiveInHierarchy());
}

TEST_F(MenupagesTest, TheModePageClearsTheOriginFlagsButNotTheRideChoices) {
    OpenMenus();
    // OpenMenus has already opened the mode page once, so the flags are set only now and the page
    // is left for the title and entered again. The clearing belongs to that second entry.
    Menupage::IsFromChallengespage = Menupage::IsFromDayNightmodepage = Menupage::Missionmode =
        Menupage::IsMultiplayer = Menupage::Nightmode = Menupage::Checkistwoway = true;
    TapAndSettle("ShowMenunow");
    TapAndSettle("ShowModesNow");
    EXPECT_FALSE(Menupage::IsFromChallengespage || Menupage::IsFromDayNightmodepage || Menupage::Missionmode ||
                 Menupage::IsMultiplayer);
    // The time of day and the traffic are left standing; choosing a ride overwrites them.
    EXPECT_TRUE(Menupage::Nightmode && Menupage::Checkistwoway);
}

TEST_F(MenupagesTest, SoundOffSilencesTheGameUntilSwitchedBackOrANewLaunch) {
    OpenMenus();
    TapAndSettle("ShowSettingsnow");
    EXPECT_TRUE(Active("Soundofffunc")) << "while sound plays, the button that mutes shows";
    EXPECT_FALSE(Active("Soundonfunc"));
    ASSERT_TRUE(Tap("Soundofffunc"));
    EXPECT_TRUE(Settingspage::IsMute);
    EXPECT_EQ(AudioListener::Volume(), 0.0f);
    EXPECT_TRUE(Active("Soundonfunc"));
    EXPECT_FALSE(Active("Soundofffunc"));
    // The run is loaded directly, without a ride being chosen, to see that the listener's volume
    // outlives the change of scene in both directions.
    LoadScene(Scenes::Ingame);
    world->RunFor(1.0);
    EXPECT_EQ(AudioListener::Volume(), 0.0f) << "the run is silent too";
    BackFromRun();
    EXPECT_EQ(AudioListener::Volume(), 0.0f);
    Run(0.1);
    // No page of origin was recorded, so the menu comes back on its title, and the way to settings
    // leads through the title's own button to the modes.
    TapAndSettle("ShowModesNow");
    TapAndSettle("ShowSettingsnow");
    EXPECT_TRUE(Active("Soundonfunc")) << "the page shows the mute it left";
    ASSERT_TRUE(Tap("Soundonfunc"));
    EXPECT_EQ(AudioListener::Volume(), 1.0f);
    EXPECT_FALSE(Settingspage::IsMute);

    // A new launch starts with sound on.
    ASSERT_TRUE(Tap("Soundofffunc"));
    // Dropping the world, resetting the shared state and building a new world stands for quitting
    // and launching again. Sound is muted just before, so there is a mute for the new launch to
    // lose.
    world.reset();
    ResetSharedState();
    world = std::make_unique<World>(kSeed);
    LoadScene(Scenes::Menu);
    EXPECT_FALSE(Settingspage::IsMute);
    EXPECT_EQ(AudioListener::Volume(), 1.0f);
}

TEST_F(MenupagesTest, BackFromARunTheMenuReopensThePageOfOrigin) {
    struct Case {
        std::vector<std::string> taps;  // from the mode page to the garage
        const char* page;               // showing after the run
    };
    const Case cases[] = {
        {{"ShowChallengeselection", "Challengeclicked:0"}, "Missionselectionpage"},
        {{"ShowDayNightmodeselection", "Twowayclicked:true"}, "Daynightmodeselection"},
        {{"Multiplayerbuttonclick"}, "Upgradepage"},
        {{"ShowMenunow", "ShowUpgradenow"}, "Menupage"},  // from the title's garage button
    };
    for (const Case& c : cases) {
        ResetSharedState();
        // Without a stored name the profile page would cover the garage on the way to a race.
        Prefs::SetString(Upgradepage::Username, "Rider");  // no profile page before the race
        OpenMenus();
        for (const std::string& tap : c.taps) TapAndSettle(tap);
        ASSERT_TRUE(Tap("Playbuttonclicked"));
        // Long enough for the slowest start: a race first spends 3 to 5 s on matchmaking, while
        // the other rides load 0.15 s after play.
        Run(5.2);
        ASSERT_EQ(world->SceneName(), Scenes::Ingame) << c.page;
        world->RunFor(2.0);
        BackFromRun();
        Run(1.6);
        EXPECT_EQ(Showing(), c.page);
        // The blurred background belongs to the menu once the title has given way, and it must be
        // in place on return whichever page reopens, the title included.
        EXPECT_EQ(Menupage::Obj->Bgimage->sprite, Menupage::Obj->Blurimg) << c.page;
        if (std::string(c.page) == "Daynightmodeselection")
            for (GameObject* b : {Daynightmodeselection::Obj->Daymodeoneway, Daynightmodeselection::Obj->Daymodetwoway,
                                  Daynightmodeselection::Obj->Nightmodeoneway, Daynightmodeselection::Obj->Nightmodetwoway})
                EXPECT_TRUE(b->ActiveInHierarchy());
    }
}

TEST_F(MenupagesTest, ANightTwoWayFreeRideArrivesInTheRunWithItsFlags) {
    OpenMenus();
    TapAndSettle("ShowDayNightmodeselection");
    TapAndSettle("Twowayclicked:true");
    ASSERT_TRUE(Tap("Playbuttonclicked"));
    EXPECT_TRUE(Active("Loadingset"));
    // Two steps of 0.1 s put one check on each side of the 0.15 s delay between play and the
    // loading of the run.
    Run(0.1);
    EXPECT_EQ(world->SceneName(), Scenes::Menu) << "the run loads 0.15 s after play";
    Run(0.1);
    ASSERT_EQ(world->SceneName(), Scenes::Ingame);
    world->RunFor(0.5);
    EXPECT_TRUE(Menupage::Nightmode);
    EXPECT_TRUE(Menupage::Checkistwoway);
    EXPECT_FALSE(Menupage::Missionmode || Menupage::IsMultiplayer);
    EXPECT_EQ(RenderSettings::Get().skybox, Skybox::Night) << "the run lit for the night";
    ASSERT_TRUE(Gamecontrol::Obj);
    EXPECT_EQ(Gamecontrol::Obj->GetGameObject().Name(), Spawned::Player);
}

TEST_F(MenupagesTest, TabAndArrowsMoveTheFocusEnterPressesEscapeGoesBack) {
    OpenMenus();
    InputSystem& in = InputSystem::Get();
    // Holds the key for one frame and releases it for another. The frame with the key up is what
    // makes two Left presses in a row count as two.
    auto key = [&](Key k) {
        in.SetKey(k, true);
        world->RunFrames(1);
        in.SetKey(k, false);
        world->RunFrames(1);
    };
    key(Key::Tab);
    Button* focused = UISystem::Get().FocusedButton();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->GetGameObject().Name(), "ShowDayNightmodeselection") << "the first button in drawing order";
    key(Key::Right);
    EXPECT_EQ(UISystem::Get().FocusedButton()->GetGameObject().Name(), "ShowChallengeselection");
    key(Key::Left);
    // The first Left undoes the Right and returns to the first button; this second one steps past
    // the start of the row to its last button.
    key(Key::Left);
    EXPECT_EQ(UISystem::Get().FocusedButton()->GetGameObject().Name(), "ShowSettingsnow") << "wrapping round";
    key(Key::Return);
    Run(1.1);
    EXPECT_EQ(Showing(), "Settingspage");
    EXPECT_EQ(UISystem::Get().FocusedButton(), nullptr) << "the focus left with its page";
    key(Key::Escape);
    Run(1.1);
    EXPECT_EQ(Showing(), "Modeselectionpage") << "back from settings";
    // The pad: A holds Up for riding as well, yet in the menus it presses.
    key(Key::Tab);
    in.SetKey(Key::PadA, true);
    // Both keys go down in the same frame, as the pad's A sends them. If Up moved the focus first,
    // a button other than the focused day and night one would be pressed and a different page
    // would show.
    in.SetKey(Key::Up, true);
    world->RunFrames(1);
    in.SetKey(Key::PadA, false);
    in.SetKey(Key::Up, false);
    Run(1.1);
    EXPECT_EQ(Showing(), "Daynightmodeselection");
    in.SetKey(Key::PadB, true);
    // B likewise comes with Down, and must act as back instead of moving the focus.
    in.SetKey(Key::Down, true);
    world->RunFrames(1);
    in.SetKey(Key::PadB, false);
    in.SetKey(Key::Down, false);
    Run(1.1);
    EXPECT_EQ(Showing(), "Modeselectionpage");
}

}  // namespace
}  // namespace lw
