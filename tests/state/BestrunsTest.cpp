// The best runs of the free rides: how a list is stored and read back (a damaged or hand-edited
// value never crashes and is never believed past its first bad entry), where a run goes, and the
// credit that keeps a run together with its coins, or neither.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "menus/Upgradepage.h"
#include "state/Bestruns.h"
#include "state/Vocabulary.h"
#include "support/GameFixture.h"
#include "support/StoreLock.h"

namespace lw {
namespace {

// Exercises the text form of a best-run list, the place a run takes in it, and the crediting of a
// run. Decode, Encode and Place get strings and lists built in the test, so those cases depend on
// no stored state. Creditrun, Read and Best work on the fixture's store, where order matters: each
// credit adds to the list and the coins the earlier ones left.
class BestrunsTest : public test::GameFixture {};

// The defaults make a valid entry, so a case names only the fields it is about and can fail on
// those alone.
Bestrun Kept(int64_t score, int distance = 100, int bike = 1, std::string date = "2027-01-04") {
    return {score, distance, bike, std::move(date)};
}

TEST_F(BestrunsTest, ADamagedValueReadsAsTheValidPrefixOrNothing) {
    const std::string two = "B1;900,210,3,2027-01-04;450,120,20,2026-12-31";
    struct Case {
        const char* name;
        std::string stored;
        size_t runs;  // entries believed
    };
    // The expected count is the number of good entries ahead of the first bad one: bike 21 in
    // second place leaves 1, while an empty first entry leaves 0 although a good one follows.
    // 2027-02-29 ends the list and 2028-02-29 does not, since only 2028 is a leap year. The NUL
    // case passes its length, 24, because a plain literal would end at the NUL, and is split so
    // that the zeros after \0 are not read as part of the escape.
    const Case cases[] = {
        {"absent", "", 0},
        {"the tag alone", "B1", 0},
        {"another tag", "B2;900,210,3,2027-01-04", 0},
        {"no tag", ";900,210,3,2027-01-04", 0},
        {"two good runs", two, 2},
        {"a trailing separator", two + ";", 2},
        {"an empty entry first", "B1;;900,210,3,2027-01-04", 0},
        {"bike 21 after a good run", "B1;900,210,3,2027-01-04;450,120,21,2027-01-04", 1},
        {"bike 0", "B1;900,210,0,2027-01-04", 0},
        {"a negative score", "B1;-5,210,3,2027-01-04", 0},
        {"a score of 0, never kept", "B1;900,210,3,2027-01-04;0,0,1,2027-01-04", 1},
        {"a plus sign", "B1;+5,210,3,2027-01-04", 0},
        {"a score past twelve digits", "B1;1000000000000,210,3,2027-01-04", 0},
        {"a score past 64 bits", "B1;99999999999999999999999,210,3,2027-01-04", 0},
        {"a distance past int", "B1;900,2147483648,3,2027-01-04", 0},
        {"no such day", "B1;900,210,3,2027-02-29", 0},
        {"a leap day", "B1;900,210,3,2028-02-29", 1},
        {"month 13", "B1;900,210,3,2027-13-01", 0},
        {"a short date", "B1;900,210,3,2027-1-04", 0},
        {"a field too few", "B1;900,210,2027-01-04", 0},
        {"a field too many", "B1;900,210,3,2027-01-04,7", 0},
        {"spaces", "B1; 900,210,3,2027-01-04", 0},
        {"a NUL inside", std::string("B1;9\0" "00,210,3,2027-01-04", 24), 0},
        {"a better run after a worse", "B1;450,120,3,2027-01-04;900,210,3,2027-01-04", 1},
        {"equal scores", "B1;450,120,3,2027-01-04;450,130,4,2027-01-05", 2},
        {"garbage after a good run", two + ";\xff\xfe,,,;;", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Bestrun> runs = Bestruns::Decode(c.stored);
        EXPECT_EQ(runs.size(), c.runs);
        // Less or equal, since runs with the same score may stand next to each other.
        for (size_t i = 1; i < runs.size(); ++i) EXPECT_LE(runs[i].score, runs[i - 1].score);
    }
    const std::vector<Bestrun> runs = Bestruns::Decode(two);
    // Stops here on a wrong count, because runs[1] is read next.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1], Kept(450, 120, 20, "2026-12-31"));
    EXPECT_EQ(Bestruns::Encode(runs), two) << "what is read is written back the same";

    // Twelve good entries: the first ten; and a megabyte of junk behind them costs nothing more.
    std::string twelve = "B1";
    // Counts down, giving 1200 to 100: in rising order the second entry would already end the
    // list.
    for (int i = 12; i >= 1; --i) twelve += ";" + std::to_string(i * 100) + ",10,1,2027-01-04";
    EXPECT_EQ(Bestruns::Decode(twelve).size(), Bestruns::kKept);
    EXPECT_EQ(Bestruns::Decode(twelve + std::string(1 << 20, ';')).size(), Bestruns::kKept);
}

// Thousands of values broken at random (bytes flipped, cut, doubled, spliced): each reads as a
// list that holds to every rule, and writes back as what was read.
TEST_F(BestrunsTest, AnyValueAtAllReadsAsAListThatHoldsToTheRules) {
    std::string good = "B1";
    // Every entry starts valid: bikes run from 20 down to 2, i % 9 + 1 keeps the month a single
    // digit behind its 0 (10 gives 02, 8 gives 09), and each month has a 28th.
    for (int i = 10; i >= 1; --i) good += ";" + std::to_string(i * 777) + "," + std::to_string(i * 31) + "," +
                                          std::to_string(i * 2) + ",2027-0" + std::to_string(i % 9 + 1) + "-28";
    ASSERT_EQ(Bestruns::Decode(good).size(), Bestruns::kKept);
    // A fixed seed, so a failing value turns up again when the same build is rerun.
    std::mt19937 rng(7);
    const std::string alphabet = "0123456789;,-B1 \xff";
    for (int round = 0; round < 5000; ++round) {
        std::string v = good;
        // One to six edits. An erase can empty the string, and the modulo by its size below would
        // then divide by zero.
        for (int edits = 1 + static_cast<int>(rng() % 6); edits > 0 && !v.empty(); --edits) {
            const size_t at = rng() % v.size();
            switch (rng() % 4) {
                case 0: v[at] = alphabet[rng() % alphabet.size()]; break;
                // The length may reach past the end: erase and substr cut it to what is there, and
                // only a start beyond the end would throw.
                case 1: v.erase(at, 1 + rng() % 12); break;
                case 2: v.insert(at, v.substr(rng() % v.size(), 1 + rng() % 30)); break;
                default: v[at] = static_cast<char>(rng() % 256); break;
            }
        }
        const std::vector<Bestrun> runs = Bestruns::Decode(v);
        ASSERT_LE(runs.size(), Bestruns::kKept) << v;
        for (size_t i = 0; i < runs.size(); ++i) {
            ASSERT_GE(runs[i].score, 1) << v;
            ASSERT_LE(runs[i].score, Bestruns::kMaxScore) << v;
            ASSERT_GE(runs[i].distance, 0) << v;
            ASSERT_TRUE(runs[i].bike >= 1 && runs[i].bike <= 20) << v;
            // Guarded because the first run has none before it to compare with.
            if (i > 0) ASSERT_LE(runs[i].score, runs[i - 1].score) << v;
        }
        ASSERT_EQ(Bestruns::Decode(Bestruns::Encode(runs)), runs) << v;
    }
}

TEST_F(BestrunsTest, EncodingKeepsOnlyWhatReadingWouldBelieve) {
    // Out of order, out of range or an eleventh run: the list is written up to it.
    EXPECT_EQ(Bestruns::Encode({Kept(500), Kept(600)}), "B1;500,100,1,2027-01-04");
    EXPECT_EQ(Bestruns::Encode({Kept(500), Kept(400, 100, 21)}), "B1;500,100,1,2027-01-04");
    // With the first run refused only the tag is written, which reads back as an empty list.
    EXPECT_EQ(Bestruns::Encode({Kept(500, 100, 1, "someday")}), "B1");
    std::vector<Bestrun> eleven;
    for (int i = 11; i >= 1; --i) eleven.push_back(Kept(i));
    EXPECT_EQ(Bestruns::Decode(Bestruns::Encode(eleven)).size(), Bestruns::kKept);
}

TEST_F(BestrunsTest, ARunGoesAfterThoseItDoesNotBeat) {
    std::vector<Bestrun> full;
    for (int i = 10; i >= 1; --i) full.push_back(Kept(i * 100));  // 1000 down to 100
    struct Case {
        const char* name;
        std::vector<Bestrun> runs;
        Bestrun run;
        int place;
    };
    // The place is the number of runs that score at least as much: 550 has 1000 to 600 ahead of
    // it, so 5. Level with the tenth would be place 10, one past the last kept, so -1.
    const Case cases[] = {
        {"the first run", {}, Kept(1), 0},
        {"a score of 0 is no run to keep", {}, Kept(0), -1},
        {"a bike outside the garage", {}, Kept(50, 10, 21), -1},
        {"above the best", full, Kept(1001), 0},
        {"level with the best goes after it", full, Kept(1000), 1},
        {"between", full, Kept(550), 5},
        {"level with the tenth", full, Kept(100), -1},
        {"below the tenth", full, Kept(99), -1},
        {"into a short list", {Kept(300)}, Kept(200), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Bestruns::Place(c.runs, c.run), c.place);
    }
}

TEST_F(BestrunsTest, ARunIsKeptWithItsCoinsInOneChangeOrNotAtAll) {
    const Ridekind night2{true, true}, day1{false, false};
    // The later sums start from these coins: 100 + 40 = 140, then 5 and 7 make 152, and 30 more
    // 182.
    ASSERT_TRUE(Upgradepage::Addcash(100));
    Bestruns::Credit c = Bestruns::Creditrun(40, night2, Kept(700));
    EXPECT_TRUE(c.kept);
    EXPECT_TRUE(c.newBest);
    EXPECT_EQ(c.place, 0);
    EXPECT_EQ(Upgradepage::CheckCash(), 140);
    EXPECT_EQ(Prefs::GetString(Storedkeys::BestrunsNighttwoway), "B1;700,100,1,2027-01-04");
    EXPECT_TRUE(Bestruns::Read(day1).empty()) << "each kind keeps its own list";

    // Distance 90 and bike 2 tell this run from the first 700, so the last check can see their
    // order.
    c = Bestruns::Creditrun(5, night2, Kept(700, 90, 2));
    EXPECT_TRUE(c.kept);
    EXPECT_FALSE(c.newBest) << "level is no new best";
    EXPECT_EQ(c.place, 1);
    c = Bestruns::Creditrun(7, night2, Kept(0));
    // Here kept speaks for the credit and place for the list, so a run can be kept and still have
    // place -1.
    EXPECT_TRUE(c.kept) << "a run with no score still pays its coins";
    EXPECT_EQ(c.place, -1);
    EXPECT_EQ(Upgradepage::CheckCash(), 152);

    // Another program holds the store: the run is not kept, and its coins wait for the store as
    // any other run's credit does; none are lost.
    {
        test::StoreLock lock(StoreFile());
        Log::Clear();
        // 900 would beat the 700 in the list, so it is the held store and not the score that
        // denies the new best.
        c = Bestruns::Creditrun(30, night2, Kept(900));
        EXPECT_FALSE(c.kept) << "not in the store yet";
        EXPECT_FALSE(c.newBest);
        EXPECT_FALSE(Log::Lines().empty());
        EXPECT_EQ(Bestruns::Best(night2), 700);
        EXPECT_EQ(Upgradepage::CheckCash(), 182) << "the credit waits, and reads see it";
    }
    OpenStore();  // what the next launch finds
    EXPECT_EQ(Upgradepage::CheckCash(), 182) << "saved once the other program let go";
    // The 900 is absent: its coins were saved later, but the run itself was not.
    EXPECT_EQ(Bestruns::Read(night2), (std::vector<Bestrun>{Kept(700), Kept(700, 90, 2)}));
}

TEST_F(BestrunsTest, AHandEditedListIsMendedByTheNextRunKept) {
    const Ridekind day2{false, true};
    // Set directly, as Encode would have stopped before the 900.
    Prefs::SetString(Bestruns::Key(day2), "B1;800,10,1,2027-01-04;900,10,1,2027-01-04;junk");
    EXPECT_EQ(Bestruns::Best(day2), 800);
    // Measured against 800, the best that reads back, and not against the 900 still in the text.
    EXPECT_TRUE(Bestruns::Creditrun(0, day2, Kept(850)).newBest);
    // The list is written from what was read plus the new run, so the 900 and the junk drop out.
    EXPECT_EQ(Prefs::GetString(Bestruns::Key(day2)), "B1;850,100,1,2027-01-04;800,10,1,2027-01-04");
}

}  // namespace
}  // namespace lw
