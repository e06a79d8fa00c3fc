// A game killed at any moment (the system reclaiming a phone's memory, a battery pulled) must not
// lose a change it has already made, nor leave half of one. A child process plays a seeded
// sequence of writes on a real store file, the way the game makes them, and reports each one done
// through a pipe once the store call has returned; the test kills it with SIGKILL at a seeded
// moment, then opens the store as the next launch would and checks that every reported write is
// there, that nothing else changed except possibly the one write under way, and that every
// all-or-nothing change (a purchase's price and ownership, a credit and a refund, a mission's
// reward and the mission it opens) came whole.
//
// LANEWEAVER_KILL_ROUNDS and LANEWEAVER_KILL_SEED run longer or other schedules of the same test
// (scripts/kill-soak.sh); the suite's own run is a few hundred kills.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/DataFolderLock.h"
#include "platform/prefs/PreferenceStore.h"
#include "state/Storedprogress.h"
#include "support/TempDir.h"

namespace lw {
namespace {
namespace fs = std::filesystem;

// Bit-stable draws from (seed, index), the same on every library and machine.
uint64_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
uint64_t Draw(uint64_t seed, uint64_t index, uint64_t salt) { return Mix(Mix(seed ^ salt) + index); }
int Below(uint64_t draw, int bound) { return static_cast<int>(draw % static_cast<uint64_t>(bound)); }

using Value = std::variant<int, std::string>;
using State = std::map<std::string, Value>;  // absent keys are not in it

const std::string kBest = "best";
const std::string kCamhelp = "Camhelp";
const std::string kLapA = "lap.a", kLapB = "lap.b", kLapC = "lap.c";

// Every key the writer touches, so that a snapshot reads them all.
const std::vector<std::string>& Keys() {
    static const std::vector<std::string> keys = {
        Storedprogress::Bikesunlocked, Storedprogress::Totalcash, Storedprogress::Totalchallengesunlocked,
        Storedprogress::Selecteduserpicindex, Storedprogress::Username, kBest, kCamhelp, kLapA, kLapB, kLapC};
    return keys;
}
bool IsStringKey(const std::string& key) {
    return key == Storedprogress::Bikesunlocked || key == Storedprogress::Username || key == kCamhelp || key == kLapB;
}

// A name long enough, now and then, to spill over several of the store's pages, and different in
// every byte position from one write to the next, so that a torn value cannot pass for a whole one.
std::string LongText(uint64_t seed, uint64_t step) {
    const uint64_t draw = Draw(seed, step, 1);
    const int length = 4 + (Below(draw, 4) == 0 ? Below(draw >> 8, 12000) : Below(draw >> 8, 60));
    std::string text = "#";
    text += std::to_string(step);
    text += ':';
    while (static_cast<int>(text.size()) < length) text += static_cast<char>('a' + (step + text.size()) % 26);
    text.resize(static_cast<size_t>(length));
    return text;
}

int IntAt(const State& state, const std::string& key) {
    auto it = state.find(key);
    return it != state.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : 0;
}
std::string StringAt(const State& state, const std::string& key) {
    auto it = state.find(key);
    return it != state.end() && std::holds_alternative<std::string>(it->second) ? std::get<std::string>(it->second)
                                                                                : std::string();
}

// One step of the writer: what it does to the store, and what it should do to the expected state.
// Step 0 of every child is the menu's first-launch initialisation, as each launch runs it; the
// later steps are drawn from the sequence, numbered across children so that no value repeats.
struct Step {
    enum Kind { Init, Best, Name, Credit, Debit, Purchase, Lap, Refund, Mission, Camhelp } kind = Init;
    uint64_t number = 0;  // position in the whole sequence
    int amount = 0;       // coins, or the bike index for a purchase
    int price = 0;
};

Step DrawStep(uint64_t seed, uint64_t number) {
    const uint64_t draw = Draw(seed, number, 2);
    Step step;
    step.number = number;
    static constexpr Step::Kind kKinds[] = {Step::Best,     Step::Name,   Step::Credit,  Step::Credit,
                                            Step::Debit,    Step::Purchase, Step::Purchase, Step::Purchase,
                                            Step::Lap,      Step::Lap,    Step::Refund,  Step::Mission,
                                            Step::Camhelp};
    step.kind = kKinds[Below(draw, static_cast<int>(std::size(kKinds)))];
    step.amount = 1 + Below(draw >> 16, 400);
    if (step.kind == Step::Purchase) {
        step.amount = 1 + Below(draw >> 16, 22);  // bikes 2 to 23; the first is owned from the start
        step.price = Below(draw >> 32, 1500);
    }
    return step;
}

void Apply(const Step& step, uint64_t seed, State& state) {
    const std::string& cash = Storedprogress::Totalcash;
    switch (step.kind) {
    case Step::Init:
        state.try_emplace(Storedprogress::Bikesunlocked, Storedprogress::Firstbikesunlocked);
        state.try_emplace(cash, 0);
        state.try_emplace(Storedprogress::Totalchallengesunlocked, 1);
        state.try_emplace(Storedprogress::Selecteduserpicindex, 0);
        break;
    case Step::Best: state[kBest] = static_cast<int>(step.number); break;
    case Step::Name: state[Storedprogress::Username] = LongText(seed, step.number); break;
    case Step::Credit: state[cash] = IntAt(state, cash) + step.amount; break;
    case Step::Debit: state[cash] = IntAt(state, cash) - step.amount; break;
    case Step::Purchase: {
        std::string owned = StringAt(state, Storedprogress::Bikesunlocked);
        const auto i = static_cast<size_t>(step.amount);
        if ((i < owned.size() && owned[i] == '1') || IntAt(state, cash) < step.price) break;
        if (owned.size() <= i) owned.resize(i + 1, '0');
        owned[i] = '1';
        state[Storedprogress::Bikesunlocked] = owned;
        state[cash] = IntAt(state, cash) - step.price;
        break;
    }
    case Step::Lap:
        state[kLapA] = static_cast<int>(step.number);
        state[kLapB] = LongText(seed, step.number);
        state[kLapC] = -static_cast<int>(step.number);
        break;
    case Step::Refund:
        state[Storedprogress::Bikesunlocked] = Storedprogress::Firstbikesunlocked;
        state[cash] = IntAt(state, cash) + 10 * step.amount;
        break;
    case Step::Mission:  // the newest mission completed: the next opens and its reward is paid
        state[Storedprogress::Totalchallengesunlocked] = IntAt(state, Storedprogress::Totalchallengesunlocked) + 1;
        state[cash] = IntAt(state, cash) + step.amount;
        break;
    case Step::Camhelp:
        if (state.count(kCamhelp)) state.erase(kCamhelp);
        else state[kCamhelp] = std::string("true");
        break;
    }
}

// In the child: makes the step through the game's own stored-progress calls where it has them.
// False when the store refused a write that it should have taken.
bool Perform(const Step& step, uint64_t seed, PreferenceStore& store) {
    const std::string& cash = Storedprogress::Totalcash;
    switch (step.kind) {
    case Step::Init: Storedprogress::Initializedata(); return true;
    case Step::Best: return store.SetInt(kBest, static_cast<int>(step.number));
    case Step::Name: return store.SetString(Storedprogress::Username, LongText(seed, step.number));
    case Step::Credit: Storedprogress::Addcash(step.amount); return true;
    case Step::Debit: Storedprogress::Deductcash(step.amount); return true;
    case Step::Purchase: Storedprogress::Purchasebike(step.amount, step.price); return true;
    case Step::Lap: {
        PreferenceStore::Transaction change(store);
        return store.SetInt(kLapA, static_cast<int>(step.number)) && store.SetString(kLapB, LongText(seed, step.number)) &&
               store.SetInt(kLapC, -static_cast<int>(step.number)) && change.Commit();
    }
    case Step::Refund: {
        PreferenceStore::Transaction change(store);
        return store.SetString(Storedprogress::Bikesunlocked, Storedprogress::Firstbikesunlocked) &&
               store.AddInt(cash, 10 * step.amount) && change.Commit();
    }
    case Step::Mission:
        return Storedprogress::Unlocknextmission(Storedprogress::Unlockedmissions() - 1, step.amount);
    case Step::Camhelp:
        return store.HasKey(kCamhelp) ? store.DeleteKey(kCamhelp) : store.SetString(kCamhelp, "true");
    }
    return false;
}

// What the store holds now, of every key the writer touches, each read as its own kind.
State Snapshot(const PreferenceStore& store) {
    State state;
    for (const std::string& key : Keys()) {
        if (!store.HasKey(key)) continue;
        if (IsStringKey(key)) {
            const std::string unlikely = "\x01-not-a-string";
            std::string value = store.GetString(key, unlikely);
            state[key] = value;  // another kind shows as the marker and never matches
        } else {
            state[key] = store.GetInt(key, INT32_MIN + 7);
        }
    }
    return state;
}

std::string Describe(const State& state) {
    std::ostringstream out;
    for (const auto& [key, value] : state) {
        out << key << "=";
        if (std::holds_alternative<int>(value)) {
            out << std::get<int>(value);
        } else {
            const std::string& text = std::get<std::string>(value);
            out << '"' << text.substr(0, 40) << (text.size() > 40 ? "...\"(" + std::to_string(text.size()) + ")" : "\"");
        }
        out << " ";
    }
    return out.str();
}

struct Plan {
    const char* name;
    int rounds;
    bool freshEachRound;  // a new data folder each round: kills while the store is being created
    int maxStepsBeforeKill;
    int maxJitterUs;  // µs after the chosen acknowledgement
};

struct Tally {
    int rounds = 0;
    int duringStart = 0;      // killed before the first step was acknowledged
    int inFlightKept = 0;     // the unacknowledged step had been made
    int inFlightLost = 0;     // it had not (or it changed nothing)
    int finishedUnkilled = 0;
    uint64_t acknowledged = 0;
};

// The child: opens the data folder as the game does and makes its steps until it is killed.
[[noreturn]] void Writer(const fs::path& dir, uint64_t seed, uint64_t firstNumber, int ackFd) {
    Log::SetEcho(false);
    DataFolderLock::Outcome outcome{};
    std::string error;
    auto lock = DataFolderLock::Acquire(dir, outcome, error);
    if (outcome != DataFolderLock::Outcome::Held) _exit(20);
    auto store = PreferenceStore::Open(dir / kPrefsFileName);
    if (!store) _exit(21);
    Prefs::Use(store.get());
    // Far more steps than any round waits for; the kill always comes first.
    for (uint64_t i = 0; i < 100000; ++i) {
        const Step step = i == 0 ? Step{} : DrawStep(seed, firstNumber + i - 1);
        if (!Perform(step, seed, *store)) _exit(22);
        const char done = 1;
        while (write(ackFd, &done, 1) < 0)
            if (errno != EINTR) _exit(23);
    }
    _exit(0);
}

// Reads from the pipe until `want` bytes have come or the writer has closed it; returns the count.
int ReadAcks(int fd, int want) {
    int got = 0;
    char buffer[256];
    while (got < want) {
        const ssize_t n = read(fd, buffer, std::min<size_t>(sizeof buffer, static_cast<size_t>(want - got)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<int>(n);
    }
    return got;
}

int SeedFromEnvironment(int fallback) {
    const char* text = std::getenv("LANEWEAVER_KILL_SEED");
    return text && *text ? std::atoi(text) : fallback;
}
int RoundsFromEnvironment(int fallback) {
    const char* text = std::getenv("LANEWEAVER_KILL_ROUNDS");
    const int rounds = text && *text ? std::atoi(text) : 0;
    return rounds > 0 ? rounds : fallback;
}

void Soak(const Plan& plan, uint64_t seed, Tally& tally) {
    Log::SetEcho(false);
    test::TempDir root;
    fs::path dir = root.Path() / "data";
    State expected;
    uint64_t nextNumber = 1;
    for (int round = 0; round < plan.rounds; ++round) {
        SCOPED_TRACE(std::string(plan.name) + ", seed " + std::to_string(seed) + ", round " + std::to_string(round));
        if (plan.freshEachRound) {
            dir = root.Path() / ("data-" + std::to_string(round));
            expected.clear();
        }
        const uint64_t draw = Draw(seed, static_cast<uint64_t>(round), 3);
        // A tenth of the kills land while the store opens, before any step is acknowledged.
        const int ackTarget = Below(draw, 10) == 0 ? 0 : Below(draw >> 8, plan.maxStepsBeforeKill + 1);
        const int jitterUs = Below(draw >> 24, plan.maxJitterUs + 1);

        int acks[2];
        ASSERT_EQ(pipe2(acks, O_CLOEXEC), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(acks[0]);
            Writer(dir, seed, nextNumber, acks[1]);
        }
        close(acks[1]);
        int acknowledged = ReadAcks(acks[0], ackTarget);
        const timespec pause{0, static_cast<long>(jitterUs) * 1000};
        nanosleep(&pause, nullptr);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        acknowledged += ReadAcks(acks[0], INT32_MAX);
        close(acks[0]);
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0) << "the writer stopped on its own (20: no lock, 21: no store, "
                                                 "22: a refused write, 23: the pipe)";
            ++tally.finishedUnkilled;
        } else {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        }

        // The next launch: the killed game's lock is gone, its store opens and is not set aside.
        Log::Clear();
        DataFolderLock::Outcome outcome{};
        std::string error;
        auto lock = DataFolderLock::Acquire(dir, outcome, error);
        ASSERT_EQ(outcome, DataFolderLock::Outcome::Held) << error;
        auto store = PreferenceStore::Open(dir / kPrefsFileName, &error);
        ASSERT_NE(store, nullptr) << error;
        ASSERT_FALSE(fs::exists(dir / (std::string(kPrefsFileName) + ".unreadable-1")))
            << "a killed game's store was taken for a broken one";
        const State found = Snapshot(*store);

        // Every acknowledged step is in; the one under way may be in or not; nothing else.
        State upToAcked = expected;
        auto stepAt = [&](int i) { return i == 0 ? Step{} : DrawStep(seed, nextNumber + static_cast<uint64_t>(i) - 1); };
        for (int i = 0; i < acknowledged; ++i) Apply(stepAt(i), seed, upToAcked);
        State withInFlight = upToAcked;
        Apply(stepAt(acknowledged), seed, withInFlight);
        if (found == withInFlight) {
            expected = withInFlight;
            if (withInFlight != upToAcked) ++tally.inFlightKept;
            else ++tally.inFlightLost;
            nextNumber += static_cast<uint64_t>(acknowledged);  // steps 1..acknowledged of the sequence
        } else {
            ASSERT_EQ(found, upToAcked) << "after " << acknowledged << " acknowledged steps\n  found:    "
                                        << Describe(found) << "\n  expected: " << Describe(upToAcked)
                                        << "\n  or:       " << Describe(withInFlight);
            expected = upToAcked;
            ++tally.inFlightLost;
            nextNumber += static_cast<uint64_t>(acknowledged > 0 ? acknowledged - 1 : 0);
        }
        if (acknowledged == 0) ++tally.duringStart;
        tally.acknowledged += static_cast<uint64_t>(acknowledged);
        ++tally.rounds;
    }
    Log::SetEcho(true);
}

void Print(const Plan& plan, uint64_t seed, const Tally& tally) {
    std::printf("%s (seed %llu): %d rounds, %d killed before the first acknowledged step, "
                "%d with the step under way kept, %d without it, %d unkilled, %llu steps acknowledged\n",
                plan.name, static_cast<unsigned long long>(seed), tally.rounds, tally.duringStart, tally.inFlightKept,
                tally.inFlightLost, tally.finishedUnkilled, static_cast<unsigned long long>(tally.acknowledged));
}

TEST(KilledWriterTest, EveryAcknowledgedWriteSurvivesAndNoChangeIsHalfMade) {
    const Plan plan{"one data folder, killed again and again", RoundsFromEnvironment(250), false, 12, 3000};
    const auto seed = static_cast<uint64_t>(SeedFromEnvironment(1));
    Tally tally;
    Soak(plan, seed, tally);
    Print(plan, seed, tally);
    // Where the kills land depends on how fast the machine writes; the tally says it, the
    // checks above hold wherever they land.
    EXPECT_EQ(tally.rounds, plan.rounds);
}

TEST(KilledWriterTest, AGameKilledWhileItMakesItsStoreLeavesOneThatOpens) {
    const Plan plan{"a new data folder each round", RoundsFromEnvironment(250) / 4, true, 2, 4000};
    const auto seed = static_cast<uint64_t>(SeedFromEnvironment(2));
    Tally tally;
    Soak(plan, seed, tally);
    Print(plan, seed, tally);
    EXPECT_EQ(tally.rounds, plan.rounds);
}

}  // namespace
}  // namespace lw
