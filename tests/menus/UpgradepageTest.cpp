// The garage: what it shows for owned and locked bikes, stepping, buying with cash once and for
// good, the showroom's glide, play and the matchmaking screen before a race; and the profile
// page it asks before the first race.
#include <gtest/gtest.h>

#include <set>

#include "BikeTable.h"
#include "menus/Modeselectionpage.h"
#include "menus/Purchasenotice.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Widget.h"
#include "support/MenuFixture.h"

namespace lw {
namespace {

// The tests share a way into the garage and short accessors to its page. The page's state lies
// partly in statics such as Bikeindexvalue and in Prefs, so a test can prepare an index or a cash
// amount before or after the garage opens and then look at what the page makes of it.
class UpgradepageTest : public test::MenuFixture {
protected:
    // Into the garage for a day, one-way free ride.
    void OpenGarage() {
        // A failed ASSERT ends only this helper and not the test that called it, so the test's own
        // checks still run afterwards.
        OpenMenus();
        TapAndSettle("ShowDayNightmodeselection");
        TapAndSettle("Onewayclicked:false");
        ASSERT_EQ(Showing(), "Upgradepage");
    }
    // Reads Obj anew at each call, so a test that comes back from a run gets the page of the menu
    // now loaded.
    Upgradepage& Garage() { return *Upgradepage::Obj; }
    int Price(int i) { return Garage().Bikescosts.at(static_cast<size_t>(i)); }
};

TEST_F(UpgradepageTest, OwnedBikesShowPlayLockedOnesTheirPriceAndTheEndsDimTheirArrow) {
    OpenGarage();
    Upgradepage& g = Garage();
    ASSERT_EQ(g.Bikescosts.size(), 20u);
    EXPECT_TRUE(g.Playbutton->ActiveSelf());
    EXPECT_FALSE(g.Buytbutton->ActiveSelf());
    EXPECT_EQ(g.Previousbutton->color.a, 0.5f);
    EXPECT_EQ(g.Nextbutton->color.a, 1.0f);
    // The dimming is only a look: the click arrives, and it is the handler that holds the index at
    // 0.
    ASSERT_TRUE(Tap("Prevbuttonclicked")) << "a dimmed arrow still takes clicks";
    EXPECT_EQ(Upgradepage::Bikeindexvalue, 0);

    ASSERT_TRUE(Tap("Nextbuttonclicked"));
    EXPECT_EQ(Upgradepage::Bikeindexvalue, 1);
    EXPECT_FALSE(g.Playbutton->ActiveSelf());
    EXPECT_TRUE(g.Buytbutton->ActiveSelf());
    EXPECT_EQ(g._Pricetext->text, std::to_string(Price(1)));
    EXPECT_EQ(g.Previousbutton->color.a, 1.0f);
    const content::BikeSpec& second = content::Bikes()[1];
    EXPECT_EQ(g.Assignspeed->fillAmount, second.speed);
    EXPECT_EQ(g.AssignPower->fillAmount, second.power);
    EXPECT_EQ(g.Assignsuspension->fillAmount, second.suspension);

    // Thirty steps from index 1 would reach 31; the handler has to stop at 19, the last of the 20
    // prices.
    for (int i = 0; i < 30; ++i) g.Nextbuttonclicked();
    EXPECT_EQ(Upgradepage::Bikeindexvalue, 19) << "the arrows stop at the last price";
    EXPECT_EQ(g.Nextbutton->color.a, 0.5f);
    EXPECT_EQ(g.Availablecahtext->text, "0");
}

TEST_F(UpgradepageTest, ABikeIsBoughtOnlyWithEnoughCashForItsPriceOnceAndForGood) {
    struct Case {
        int cashOverPrice;  // the stored cash less the price
        bool bought;
    };
    // One coin short, the exact price and 250 over it: the middle case shows that cash equal to
    // the price is enough and leaves 0.
    for (const Case c : {Case{-1, false}, Case{0, true}, Case{250, true}}) {
        ResetSharedState();
        OpenStore();
        LoadScene(Scenes::Menu);
        // The store is kept between cases, so a bike bought in one would still be owned in the
        // next. Ownership is put back to its first value before the page starts.
        Prefs::DeleteKey(Upgradepage::Bikesunlocked);
        Prefs::SetString(Upgradepage::Bikesunlocked, Upgradepage::Firstbikesunlocked);
        Run(3.0);
        TapAndSettle("ShowDayNightmodeselection");
        TapAndSettle("Onewayclicked:false");
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(Tap("Nextbuttonclicked"));
        const int price = Price(3), cash = price + c.cashOverPrice;
        // The cash is written after the garage has opened, so the purchase has to go by the stored
        // amount and not by one read earlier.
        Prefs::SetInt(Upgradepage::Totalcash, cash);
        ASSERT_TRUE(Tap("Purchasebikenow"));
        const std::string owned = Prefs::GetString(Upgradepage::Bikesunlocked);
        // Ownership is a string with one digit per bike, in index order: buying bike 3 turns the
        // fourth digit to 1 and leaves the first bike's alone.
        EXPECT_EQ(owned, c.bought ? "10010000000000000000000" : "10000000000000000000000") << c.cashOverPrice;
        EXPECT_EQ(Upgradepage::CheckCash(), c.bought ? cash - price : cash) << c.cashOverPrice;
        EXPECT_EQ(Garage().Playbutton->ActiveSelf(), c.bought);
        EXPECT_EQ(Garage().Buytbutton->ActiveSelf(), !c.bought);
        EXPECT_EQ(Garage().Availablecahtext->text, std::to_string(Upgradepage::CheckCash()));
        EXPECT_EQ(Upgradepage::Bikeindexvalue, 3) << "the index stays on the bike";
        // An owned bike is never charged again, however its buy handler is reached.
        int after = Upgradepage::CheckCash();
        Garage().Purchasebikenow();
        if (c.bought) EXPECT_EQ(Upgradepage::CheckCash(), after);

        // A relaunch keeps what was bought and paid.
        world.reset();
        // The reset wipes the shared state and the store is opened again before the menu loads, so
        // the bike and the cash found afterwards must have been saved.
        ResetSharedState();
        OpenStore();
        world = std::make_unique<World>(kSeed);
        LoadScene(Scenes::Menu);
        EXPECT_EQ(Prefs::GetString(Upgradepage::Bikesunlocked), owned);
        EXPECT_EQ(Upgradepage::CheckCash(), after);
    }
}

TEST_F(UpgradepageTest, BuyingSaysHowManyCoinsAreMissingWithARefusalAndAPurchaseRingsTheTill) {
    OpenGarage();
    ASSERT_TRUE(Tap("Nextbuttonclicked"));
    ASSERT_TRUE(Tap("Nextbuttonclicked"));
    const int price = Price(2);
    Prefs::SetInt(Upgradepage::Totalcash, price - 120);
    Purchasenotice& notice = *world->FindObjectOfType<Purchasenotice>();
    ASSERT_NE(notice.Noticesound, nullptr);
    // Gives the clip of the latest one-shot, or null when nothing has been played, so a silent
    // purchase fails the comparison instead of reading an empty list.
    auto lastSound = [&]() -> ClipRef {
        const auto& shots = notice.Noticesound->OneShots();
        return shots.empty() ? nullptr : shots.back().clip;
    };
    ASSERT_TRUE(Tap("Purchasebikenow"));
    EXPECT_TRUE(notice.Noticeobj->ActiveInHierarchy());
    EXPECT_EQ(notice.Noticetext->text, "NEED 120 MORE COINS");
    EXPECT_EQ(lastSound(), notice.Refusedclip);
    EXPECT_EQ(Upgradepage::CheckCash(), price - 120) << "the page stays as it was";
    EXPECT_TRUE(Garage().Buytbutton->ActiveSelf());
    // It goes by itself, and at once with a step to another bike.
    Run(Purchasenotice::kShownSeconds + 0.1);
    EXPECT_FALSE(notice.Noticeobj->ActiveInHierarchy());
    // One coin short checks the singular "COIN" and brings the note up again, so that the step to
    // the next bike has something to dismiss.
    Prefs::SetInt(Upgradepage::Totalcash, price - 1);
    ASSERT_TRUE(Tap("Purchasebikenow"));
    EXPECT_EQ(notice.Noticetext->text, "NEED 1 MORE COIN");
    ASSERT_TRUE(Tap("Nextbuttonclicked"));
    Run(0.05);
    EXPECT_FALSE(notice.Noticeobj->ActiveInHierarchy());
    ASSERT_TRUE(Tap("Prevbuttonclicked"));

    // With the coins: the bike is bought, the till rings, and no note shows.
    notice.Noticesound->Stop();
    Prefs::SetInt(Upgradepage::Totalcash, price);
    ASSERT_TRUE(Tap("Purchasebikenow"));
    EXPECT_TRUE(Upgradepage::IsBikeOwned(2));
    EXPECT_EQ(lastSound(), notice.Cashclip);
    EXPECT_FALSE(notice.Noticeobj->ActiveInHierarchy());
    // If both clips were the same, the sound checks above could not tell a purchase from a
    // refusal.
    EXPECT_NE(notice.Cashclip, notice.Refusedclip);
}

TEST_F(UpgradepageTest, PlayRidesOnlyAnOwnedBikeAndTheShownIndexStaysInTheTable) {
    // Opening the garage must bring an index beyond the table back to the last bike, so 57 becomes
    // 19.
    Upgradepage::Bikeindexvalue = 57;  // from an earlier ride by number, say
    OpenGarage();
    EXPECT_EQ(Upgradepage::Bikeindexvalue, 19);
    EXPECT_TRUE(Garage().Buytbutton->ActiveSelf());
    Garage().Playbuttonclicked();  // not showing, but reached all the same
    // A ride loads 0.15 s after play, so 0.5 s is enough for one that was wrongly started to have
    // changed the scene.
    Run(0.5);
    EXPECT_EQ(world->SceneName(), Scenes::Menu);
    EXPECT_EQ(Showing(), "Upgradepage");
}

TEST_F(UpgradepageTest, TheShowroomRowGlidesTowardTheChosenBike) {
    OpenGarage();
    Transform& row = Garage().Allbikesobj->GetTransform();
    Garage().Nextbuttonclicked();
    Garage().Nextbuttonclicked();
    Run(5.0);
    // Bike i is in place when the row stands at -10 * (i + 1): index 2 gives -30 and index 3 gives
    // -40.
    EXPECT_NEAR(row.Position().x, -30.0f, 1e-3);
    Garage().Nextbuttonclicked();
    const float dt = 1.0f / 60;
    float expected = -30.0f;
    for (int frame = 0; frame < 10; ++frame) {
        world->RunFrames(1);
        // Each frame covers 5 * dt, or a twelfth, of the distance left. From -30 toward -40 the
        // first frame reaches -30.83 and the second -31.60; after ten the row is near -35.8, still
        // short of its target.
        expected += (-40.0f - expected) * 5 * dt;
        EXPECT_NEAR(row.Position().x, expected, 1e-3) << frame;
    }
    EXPECT_LT(row.Position().x, -30.0f);
    EXPECT_GT(row.Position().x, -40.0f);
    EXPECT_TRUE(Active("Upgradecam"));
}

TEST_F(UpgradepageTest, BeforeARaceTheProfileIsAskedOnceAndMatchmakingShufflesTheRival) {
    OpenMenus();
    TapAndSettle("Multiplayerbuttonclick");
    EXPECT_TRUE(Active("Profilepage")) << "no name stored yet";
    EXPECT_FALSE(Active("Validationtext"));
    Upgradepage& g = Garage();
    // The profile page sits over the garage: a press on the drawn play button reaches no button.
    Vector2 at = FindWidget<Button>(*world, "Playbuttonclicked")->RectOn(UISystem::Get().CanvasSize()).Center();
    EXPECT_EQ(UISystem::Get().ButtonAt(at), nullptr);

    Profilepage& profile = *Profilepage::Obj;
    ASSERT_TRUE(Tap(std::string("Selecteduserpic:2")));
    EXPECT_EQ(Prefs::GetInt(Upgradepage::Selecteduserpicindex), 2) << "stored at once";
    // Three letters are refused and four accepted, which pins the limit from both sides. The
    // refusal leaves the page open and stores no name.
    profile._Inputfieldref->SetText("Ann");
    ASSERT_TRUE(Tap("Continuebuttonclicked"));
    EXPECT_TRUE(Active("Validationtext"));
    EXPECT_TRUE(Active("Profilepage"));
    EXPECT_FALSE(Prefs::HasKey(Upgradepage::Username));
    EXPECT_TRUE(Log::Contains("Name should contain more than 3 letters"));
    profile._Inputfieldref->SetText("Anna");
    ASSERT_TRUE(Tap("Continuebuttonclicked"));
    EXPECT_FALSE(Active("Profilepage"));
    EXPECT_EQ(Prefs::GetString(Upgradepage::Username), "Anna");

    ASSERT_TRUE(Tap("Playbuttonclicked"));
    EXPECT_FALSE(Active("Upgradepage"));
    EXPECT_FALSE(Active("Upgradecam"));
    EXPECT_TRUE(Active("Multiplayerloadingset"));
    EXPECT_EQ(g.Playername->text, "Anna");
    EXPECT_EQ(g.Playerimg->color, g.Alluserimgs[2].color);
    EXPECT_GE(g.timevalue, 3.0f);
    EXPECT_LE(g.timevalue, 5.0f);
    std::set<std::string> rivals;
    double loaded = -1;
    // Up to 6 s of frames, more than the longest matchmaking of 5 s. The name is read before each
    // frame, since that frame may load the run and end the menu's page, after which the loop
    // stops.
    for (int frame = 0; frame < 6 * 60 && loaded < 0; ++frame) {
        rivals.insert(g.AIplayername ? g.AIplayername->text : "");
        world->RunFrames(1);
        if (world->SceneName() == Scenes::Ingame) loaded = world->RealTime();
    }
    // At least 3 s at one draw every 0.1 s gives some 30 draws, so asking for more than 5
    // different names leaves ample room for repeats.
    EXPECT_GT(rivals.size(), 5u) << "a new rival every 0.1 s";
    ASSERT_GT(loaded, 0);

    // The next race asks nothing.
    BackFromRun();
    Run(1.6);
    EXPECT_EQ(Showing(), "Upgradepage");
    EXPECT_FALSE(Active("Profilepage"));
}

TEST_F(UpgradepageTest, NamesCountInUtf16UnitsAndAreStoredAsTyped) {
    struct Case {
        const char* name;
        bool accepted;
    };
    // "été" takes five bytes but three units, so counting bytes would wrongly accept it. Each
    // motorbike is one character but two units, so counting characters would wrongly refuse the
    // pair.
    const Case cases[] = {
        {"Ann", false}, {"Anna", true}, {"    ", true}, {"", false},
        {"\xC3\xA9t\xC3\xA9", false},             // "été": three units
        {"\xF0\x9F\x8F\x8D\xF0\x9F\x8F\x8D", true},  // two motorbikes beyond the basic plane: four units
        {" Bo ", true},                           // not trimmed
    };
    for (const Case& c : cases) {
        ResetSharedState();
        // The profile page opens only while no name is stored, so the name accepted in an earlier
        // case must be gone.
        Prefs::DeleteKey(Upgradepage::Username);
        OpenMenus();
        TapAndSettle("Multiplayerbuttonclick");
        ASSERT_TRUE(Active("Profilepage")) << c.name;
        Profilepage::Obj->_Inputfieldref->SetText(c.name);
        Profilepage::Obj->Continuebuttonclicked();
        EXPECT_EQ(Prefs::HasKey(Upgradepage::Username), c.accepted) << c.name;
        if (c.accepted) EXPECT_EQ(Prefs::GetString(Upgradepage::Username), c.name);
        EXPECT_EQ(Active("Profilepage"), !c.accepted) << c.name;
    }
}

TEST_F(UpgradepageTest, LeavingTheProfileWithoutANameKeepsThePictureAndAStoredIndexOutOfRangeShowsTheFirst) {
    OpenMenus();
    TapAndSettle("Multiplayerbuttonclick");
    ASSERT_TRUE(Tap("Selecteduserpic:2"));
    TapAndSettle("Backbuttonclicked");
    EXPECT_FALSE(Active("Profilepage"));
    EXPECT_EQ(Prefs::GetInt(Upgradepage::Selecteduserpicindex), 2);

    Prefs::SetString(Upgradepage::Username, "Rider");
    // One index above the pictures and one below zero: both must fall back to picture 0 instead of
    // reading outside the list.
    for (int stored : {99, -4}) {
        Prefs::SetInt(Upgradepage::Selecteduserpicindex, stored);
        TapAndSettle("Multiplayerbuttonclick");
        EXPECT_FALSE(Active("Profilepage"));
        ASSERT_TRUE(Tap("Playbuttonclicked"));
        EXPECT_EQ(Garage().Playerimg->color, Garage().Alluserimgs[0].color) << stored;
        // Outlasts the longest matchmaking wait, so the run is loaded before the test goes back
        // from it.
        Run(6.0);
        BackFromRun();
        Run(1.6);
        // Returns to the mode page, where the next round finds its multiplayer button.
        TapAndSettle("Backbuttonclicked");
    }
}

}  // namespace
}  // namespace lw
