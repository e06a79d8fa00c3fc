// Stored progress: first-launch values, the cash operations and owned bikes.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>

#include "menus/Menupage.h"
#include "menus/Upgradepage.h"
#include "state/Vocabulary.h"
#include "support/GameFixture.h"

namespace lw {
namespace {

class StoredprogressTest : public test::GameFixture {
protected:
    void ExpectFirstLaunchValues() {
        EXPECT_EQ(Prefs::GetString(Upgradepage::Bikesunlocked), "10000000000000000000000");
        EXPECT_EQ(Prefs::GetString(Upgradepage::Bikesunlocked).size(), 23u);
        EXPECT_TRUE(Prefs::HasKey(Upgradepage::Totalcash));
        EXPECT_EQ(Upgradepage::CheckCash(), 0);
        EXPECT_EQ(Prefs::GetInt(Upgradepage::Totalchallengesunlocked), 1);
        EXPECT_TRUE(Prefs::HasKey(Upgradepage::Selecteduserpicindex));
        EXPECT_EQ(Prefs::GetInt(Upgradepage::Selecteduserpicindex), 0);
        EXPECT_FALSE(Prefs::HasKey(Upgradepage::Username));
    }
};

TEST_F(StoredprogressTest, TheFirstMenuLoadWritesFirstLaunchValuesAndLaterLoadsKeepThem) {
    EXPECT_FALSE(Prefs::HasKey(Upgradepage::Bikesunlocked));
    LoadScene(Scenes::Menu);
    ExpectFirstLaunchValues();

    Upgradepage::Addcash(250);
    Prefs::SetInt(Upgradepage::Totalchallengesunlocked, 4);
    Upgradepage::UnlockBike(3);
    LoadScene(Scenes::Menu);
    EXPECT_EQ(Upgradepage::CheckCash(), 250);
    EXPECT_EQ(Prefs::GetInt(Upgradepage::Totalchallengesunlocked), 4);
    EXPECT_EQ(Prefs::GetString(Upgradepage::Bikesunlocked), "10010000000000000000000");

    OpenStore();  // a new launch
    LoadScene(Scenes::Menu);
    EXPECT_EQ(Upgradepage::CheckCash(), 250);
    EXPECT_TRUE(Upgradepage::IsBikeOwned(3));
}

TEST_F(StoredprogressTest, AnUnreadableStoreIsSetAsideAndTheGameStartsAfresh) {
    LoadScene(Scenes::Menu);
    Upgradepage::Addcash(99);
    Prefs::Use(nullptr);
    store.reset();
    {
        std::ofstream out(StoreFile(), std::ios::binary | std::ios::trunc);
        out << "this is not a preference store, just bytes \x01\x02\x03";
    }
    OpenStore();
    LoadScene(Scenes::Menu);
    ExpectFirstLaunchValues();
    bool setAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        setAside |= entry.path().filename().string().rfind("prefs.db.", 0) == 0;
    EXPECT_TRUE(setAside);
}

TEST_F(StoredprogressTest, CashArithmeticSaturatesInsteadOfWrapping) {
    LoadScene(Scenes::Menu);
    struct Step {
        int start;
        int add;     // Addcash when >= 0 ...
        int deduct;  // ... then Deductcash
        int expected;
    };
    const Step steps[] = {
        {120, 0, 0, 120},                   // adding nothing changes nothing
        {120, 0, 120, 0},                   // deducting the full balance leaves 0
        {INT_MAX - 5, 10, 0, INT_MAX},      // stops at the top
        {INT_MIN + 5, 0, 10, INT_MIN},      // and at the bottom
        {40, 0, INT_MIN, INT_MAX},          // 40 - INT_MIN does not fit either
        {10, -30, 0, -20},                  // the balance is whatever the arithmetic gives
    };
    for (const Step& s : steps) {
        Prefs::SetInt(Upgradepage::Totalcash, s.start);
        Upgradepage::Addcash(s.add);
        Upgradepage::Deductcash(s.deduct);
        EXPECT_EQ(Upgradepage::CheckCash(), s.expected) << "from " << s.start << " +" << s.add << " -" << s.deduct;
    }
}

TEST_F(StoredprogressTest, OwnedBikesReadAndWriteOneSlotEach) {
    LoadScene(Scenes::Menu);
    Upgradepage::UnlockBike(5);
    EXPECT_EQ(Prefs::GetString(Upgradepage::Bikesunlocked), "10000100000000000000000");
    Upgradepage::UnlockBike(5);
    EXPECT_EQ(Prefs::GetString(Upgradepage::Bikesunlocked), "10000100000000000000000");
    EXPECT_TRUE(Upgradepage::IsBikeOwned(0));
    EXPECT_FALSE(Upgradepage::IsBikeOwned(1));
    EXPECT_FALSE(Upgradepage::IsBikeOwned(-1));

    // A stored string shorter than the slot: not owned, and unlocking pads it.
    Prefs::SetString(Upgradepage::Bikesunlocked, "1");
    EXPECT_FALSE(Upgradepage::IsBikeOwned(10));
    Upgradepage::UnlockBike(10);
    EXPECT_EQ(Prefs::GetString(Upgradepage::Bikesunlocked), "10000000001");
    EXPECT_TRUE(Upgradepage::IsBikeOwned(10));
    Upgradepage::UnlockBike(-2);
    EXPECT_EQ(Prefs::GetString(Upgradepage::Bikesunlocked), "10000000001");
}

TEST_F(StoredprogressTest, ARegistryReferenceIsAbsentOnceItsSceneIsUnloaded) {
    Registry::RegisterScene("Elsewhere", [](World& w) { w.CreateObject("nothing"); });
    LoadScene(Scenes::Menu);
    EXPECT_TRUE(Menupage::Obj);
    LoadScene("Elsewhere");
    EXPECT_FALSE(Menupage::Obj);
}

}  // namespace
}  // namespace lw
