// Stored progress: first-launch values, the cash operations and owned bikes.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <climits>
#include <csignal>
#include <fstream>

#include "menus/Menupage.h"
#include "menus/Upgradepage.h"
#include "state/Vocabulary.h"
#include "support/GameFixture.h"
#include "support/Processes.h"
#include "support/StoreLock.h"

namespace lw {
namespace {

// The tests drive the stored-progress calls through a store file of the test's own. They share one
// pattern: load the Menu scene so the first-launch values exist, change something, then read it
// back through Prefs or the page's calls. Where it matters that a value reached the file,
// OpenStore comes before the reading.
class StoredprogressTest : public test::GameFixture {
protected:
    // Shared by the test of a new store and the test of a replaced one, so both must end in the
    // same state. The HasKey checks show that the zeros were really written, which a reading of 0
    // alone would not prove.
    void ExpectFirstLaunchValues() {
        EXPECT_EQ(Prefs::GetString(Upgradepage::Bikesunlocked), "10000000000000000000000");
        // Slots run from index 0 to 22, one character per bike, and only slot 0 starts as owned.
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
    // Nothing is stored before the menu loads, so the values checked next must come from that
    // load.
    EXPECT_FALSE(Prefs::HasKey(Upgradepage::Bikesunlocked));
    LoadScene(Scenes::Menu);
    ExpectFirstLaunchValues();

    // Each value is moved off its first-launch setting, so a second load that wrote the defaults
    // again would show as 0 cash, 1 mission or a lost slot 3.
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
    // Prefs must let go of the store before reset destroys it, and the store must be closed before
    // its file is overwritten below.
    Prefs::Use(nullptr);
    store.reset();
    {
        std::ofstream out(StoreFile(), std::ios::binary | std::ios::trunc);
        out << "this is not a preference store, just bytes \x01\x02\x03";
    }
    OpenStore();
    LoadScene(Scenes::Menu);
    ExpectFirstLaunchValues();
    // Any name that starts with "prefs.db." counts. The final dot keeps the new store, plain
    // prefs.db, from matching.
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
    // Signed overflow is undefined in C++, so the limits must be caught before the arithmetic.
    // INT_MAX - 5 plus 10 would pass the top by 5, and the row expects INT_MAX. The last row shows
    // that a balance may go below zero: 10 + (-30) = -20.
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
        // Both calls run for every row, so a row that tests one of them passes 0 to the other,
        // which must leave the balance alone.
        Upgradepage::Addcash(s.add);
        Upgradepage::Deductcash(s.deduct);
        EXPECT_EQ(Upgradepage::CheckCash(), s.expected) << "from " << s.start << " +" << s.add << " -" << s.deduct;
    }
}

TEST_F(StoredprogressTest, OnlyTheNewestOpenMissionOpensTheNextAndTheCountNeverWraps) {
    // Missions count from 0, so with n unlocked the newest is n - 1. A completed index at or above
    // that opens exactly one more: 40 with 30 unlocked gives 31, not 42. A replay, such as 2 with
    // 7 unlocked, changes nothing and returns false. At INT_MAX the answer is still true though
    // the count stays put.
    const struct {
        int completed;
        int unlocked;  // stored before
        int after;
        bool newest;
    } cases[] = {{0, 1, 2, true},          {0, 2, 2, false},       {4, 5, 6, true},
                 {2, 7, 7, false},         {40, 30, 31, true},     {INT_MAX - 1, INT_MAX, INT_MAX, true},
                 {INT_MAX, INT_MAX, INT_MAX, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.completed << " of " << c.unlocked);
        Prefs::SetInt(Upgradepage::Totalchallengesunlocked, c.unlocked);
        EXPECT_EQ(Upgradepage::Unlocknextmission(c.completed), c.newest);
        EXPECT_EQ(Upgradepage::Unlockedmissions(), c.after);
    }
    // Before the first launch has stored the count, mission 0 alone is open.
    Prefs::DeleteKey(Upgradepage::Totalchallengesunlocked);
    EXPECT_EQ(Upgradepage::Unlockedmissions(), 1);
    // The missing count reads as 1, which makes mission 0 the newest, and completing it stores 1 +
    // 1 = 2.
    EXPECT_TRUE(Upgradepage::Unlocknextmission(0));
    EXPECT_EQ(Prefs::GetInt(Upgradepage::Totalchallengesunlocked), 2);
}

TEST_F(StoredprogressTest, OwnedBikesReadAndWriteOneSlotEach) {
    LoadScene(Scenes::Menu);
    Upgradepage::UnlockBike(5);
    EXPECT_EQ(Prefs::GetString(Upgradepage::Bikesunlocked), "10000100000000000000000");
    // Unlocking an owned bike again must leave the string as it is.
    Upgradepage::UnlockBike(5);
    EXPECT_EQ(Prefs::GetString(Upgradepage::Bikesunlocked), "10000100000000000000000");
    EXPECT_TRUE(Upgradepage::IsBikeOwned(0));
    EXPECT_FALSE(Upgradepage::IsBikeOwned(1));
    EXPECT_FALSE(Upgradepage::IsBikeOwned(-1));

    // A stored string shorter than the slot: not owned, and unlocking pads it.
    Prefs::SetString(Upgradepage::Bikesunlocked, "1");
    EXPECT_FALSE(Upgradepage::IsBikeOwned(10));
    // Padding stops at the slot asked for: "1" grows to 11 characters, with zeros in slots 1 to 9,
    // and not to the full 23.
    Upgradepage::UnlockBike(10);
    EXPECT_EQ(Prefs::GetString(Upgradepage::Bikesunlocked), "10000000001");
    EXPECT_TRUE(Upgradepage::IsBikeOwned(10));
    Upgradepage::UnlockBike(-2);
    EXPECT_EQ(Prefs::GetString(Upgradepage::Bikesunlocked), "10000000001");
}

TEST_F(StoredprogressTest, APurchaseTakesThePriceAndTheSlotTogetherOrNeither) {
    LoadScene(Scenes::Menu);
    // In the refused rows cashAfter and ownedAfter repeat the starting values, so a purchase that
    // changed only one of the two would fail.
    struct Case {
        const char* name;
        int cash;
        std::string owned;
        int index, price;
        bool bought;
        int cashAfter;
        std::string ownedAfter;
    };
    const std::string first = Upgradepage::Firstbikesunlocked;
    // Cash equal to the price is enough. A negative price has to be refused, since 10 - (-100)
    // would raise the cash to 110.
    const Case cases[] = {
        {"price equal to the cash", 500, first, 3, 500, true, 0, "10010000000000000000000"},
        {"cash to spare", 900, first, 5, 500, true, 400, "10000100000000000000000"},
        {"one short", 499, first, 3, 500, false, 499, first},
        {"already owned", 900, "11", 1, 100, false, 900, "11"},
        {"a free bike", 0, first, 2, 0, true, 0, "10100000000000000000000"},
        {"slot past a short string", 50, "1", 4, 50, true, 0, "10001"},
        {"negative price", 10, first, 3, -100, false, 10, first},
        {"negative index", 10, first, -1, 5, false, 10, first},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::SetInt(Upgradepage::Totalcash, c.cash);
        Prefs::SetString(Upgradepage::Bikesunlocked, c.owned);
        EXPECT_EQ(Upgradepage::Purchasebike(c.index, c.price), c.bought);
        EXPECT_EQ(Upgradepage::CheckCash(), c.cashAfter);
        EXPECT_EQ(Prefs::GetString(Upgradepage::Bikesunlocked), c.ownedAfter);
    }
}

TEST_F(StoredprogressTest, APurchaseThatCannotBeSavedChangesNothing) {
    LoadScene(Scenes::Menu);
    Upgradepage::Addcash(800);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process. With it ignored, a write past the limit fails with an
    // error that the store can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = saved;
    // Only the soft limit drops. The hard limit stays, so the process may raise the soft one again
    // afterwards.
    full.rlim_cur = 0;  // no file may grow: a full disk
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    const bool bought = Upgradepage::Purchasebike(4, 300);
    // The limit is lifted before the signal handling returns to normal, and before any expectation
    // that might need to write output.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(bought);
    OpenStore();  // what a new launch would find
    EXPECT_EQ(Upgradepage::CheckCash(), 800);
    EXPECT_FALSE(Upgradepage::IsBikeOwned(4));
    EXPECT_TRUE(Upgradepage::Purchasebike(4, 300));  // room again
    EXPECT_EQ(Upgradepage::CheckCash(), 500);
}

// Another program holding the store's write lock: the purchase is not made, nothing is taken, and
// it says so in one line; once the lock is let go the same purchase goes through.
TEST_F(StoredprogressTest, APurchaseTheStoreCannotTakeNowTakesNothing) {
    LoadScene(Scenes::Menu);
    ASSERT_TRUE(Upgradepage::Addcash(800));
    {
        test::StoreLock lock(StoreFile());
        // Clearing here means that the single line counted below comes from the refused purchase.
        Log::Clear();
        EXPECT_FALSE(Upgradepage::Purchasebike(4, 300));
        EXPECT_EQ(Upgradepage::CheckCash(), 800);
        EXPECT_FALSE(Upgradepage::IsBikeOwned(4));
        ASSERT_EQ(Log::Lines().size(), 1u);
        EXPECT_TRUE(Log::Contains("buy bike index 4 for 300"));
    }
    OpenStore();
    EXPECT_EQ(Upgradepage::CheckCash(), 800);
    EXPECT_TRUE(Upgradepage::Purchasebike(4, 300));
    EXPECT_EQ(Upgradepage::CheckCash(), 500);
    EXPECT_TRUE(Upgradepage::IsBikeOwned(4));
}

// Two games on one store (started around the folder lock, say, or from a backup tool's copy):
// neither loses the other's credits, and the cash pays for one bike only once.
TEST_F(StoredprogressTest, TwoProcessesShareTheCashWithoutLosingAny) {
    LoadScene(Scenes::Menu);
    // Wraps a body so that each process works through a store it opened itself. Code 10 marks a
    // store that did not open, apart from the 0 and 1 the bodies return. The body is captured by
    // copy because the returned function outlives this call's parameter.
    auto inChild = [&](const std::function<int()>& body) {
        return [&, body](int) {
            auto own = PreferenceStore::Open(StoreFile());
            if (!own) return 10;
            Prefs::Use(own.get());
            const int code = body();
            Prefs::Use(nullptr);
            return code;
        };
    };
    constexpr int kCredits = 300;
    std::vector<int> codes = test::RunTogether(2, inChild([] {
        for (int i = 0; i < kCredits; ++i) Upgradepage::Addcash(1);
        return 0;
    }));
    EXPECT_EQ(codes, (std::vector<int>{0, 0}));
    // A credit that read the balance and wrote it back in separate steps could overwrite the other
    // process's credit, leaving less than 600.
    EXPECT_EQ(Upgradepage::CheckCash(), 2 * kCredits);

    // Cash for one bike of 400; each process tries for a different one, many times over.
    for (int round = 0; round < 10; ++round) {
        Prefs::SetInt(Upgradepage::Totalcash, 400);
        Prefs::SetString(Upgradepage::Bikesunlocked, Upgradepage::Firstbikesunlocked);
        // Process 0 tries for bike 1 and process 1 for bike 2. Each returns 1 if it bought, so a
        // sum of 1 means exactly one succeeded, and a store that failed to open would push it to
        // 10 or more.
        codes = test::RunTogether(2, [&](int i) {
            return inChild([i] { return Upgradepage::Purchasebike(1 + i, 400) ? 1 : 0; })(i);
        });
        ASSERT_EQ(codes.size(), 2u);
        EXPECT_EQ(codes[0] + codes[1], 1) << "round " << round;
        EXPECT_EQ(Upgradepage::CheckCash(), 0);
        // Unequal answers mean that one of the two bikes is owned and the other is not.
        EXPECT_NE(Upgradepage::IsBikeOwned(1), Upgradepage::IsBikeOwned(2));
    }
}

TEST_F(StoredprogressTest, ARegistryReferenceIsAbsentOnceItsSceneIsUnloaded) {
    // This scene creates one bare object, so loading it replaces the menu without putting a new
    // menu page in its place.
    Registry::RegisterScene("Elsewhere", [](World& w) { w.CreateObject("nothing"); });
    LoadScene(Scenes::Menu);
    EXPECT_TRUE(Menupage::Obj);
    LoadScene("Elsewhere");
    EXPECT_FALSE(Menupage::Obj);
}

}  // namespace
}  // namespace lw
