/*
 * These tests drive PreferenceStore, a key-value store kept in an SQLite file, through its public
 * calls and then check the result from outside: the file's bytes, raw SQL, the name a rejected
 * file is moved to, and the lines in Log. The fixture gives each of its tests a new folder and an
 * empty log, so an expectation about the log concerns that test alone. System refusals are staged
 * with a file size limit or in child processes, which report through exit codes because a gtest
 * failure recorded in a child does not reach the parent. Scopes carry much of the order: a store,
 * lock or limit ends at its brace, and the step after it depends on that.
 */
#include "platform/prefs/PreferenceStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsSaver.h"
#include "support/Processes.h"
#include "support/StoreLock.h"

namespace lw {
namespace {
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, because the stream iterator is then at its
// end from the start. The set-aside test relies on this to tell that a case left no "-wal" file.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The stream creates a missing file but no missing folder, so callers
// make the folder first.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The standard fixes the sequence mt19937 gives for a seed, so the same count and seed yield the
// same bytes again. SetAsideTakesTheFirstFreeName depends on this: it calls RandomBytes(4096, 4) a
// second time instead of keeping a copy.
std::string RandomBytes(std::size_t count, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

// Runs SQL on a file directly, the way another program (or a damaged copy) would have left it.
void RawExec(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // An ASSERT in a helper returns from the helper only. The calling test goes on unless it
    // checks HasFatalFailure() itself.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // The message is copied before SQLite's buffer is freed, and the connection is closed before
    // the result is asserted, so a failing statement leaves neither behind.
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// A log line naming every one of `parts`.
bool LoggedTogether(const std::vector<std::string>& parts) {
    // The parts may stand in any order, but all of them must be in one line: a file name in one
    // line and its new name in another do not count.
    for (const std::string& line : Log::Lines()) {
        bool all = true;
        for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
        if (all) return true;
    }
    return false;
}

// A real store with enough rows to span several pages.
void MakeFullStore(const fs::path& file) {
    // 300 values of 100 bytes make 30000 bytes, well past the 8192 that the garbled-pages case
    // asserts. The store closes on return, so callers cut or overwrite a file that no connection
    // has open.
    auto store = PreferenceStore::Open(file);
    ASSERT_NE(store, nullptr);
    for (int i = 0; i < 300; ++i) store->SetString("k" + std::to_string(i), std::string(100, 'a' + i % 26));
}

// The += appends to the file name itself, where / would add a folder level. Tests also use
// Aside(file, 1) the other way round: if it does not exist, the store was not set aside.
fs::path Aside(const fs::path& file, int n) {
    fs::path aside = file;
    aside += ".unreadable-" + std::to_string(n);
    return aside;
}

// Lets no file of this process grow, as a full disk would, until it goes out of scope.
class FullDisk {
public:
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; with the signal
    // ignored the write fails with an error instead. The signal is therefore ignored before the
    // limit drops. Only the soft limit is lowered, since a process without privileges can raise
    // that one again but not the hard limit.
    FullDisk() {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = 0;
        active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Undone in the reverse order: the limit is lifted while the signal is still ignored, so no
    // write can meet the limit with the default action in force.
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, oldHandler_);
    }
    // False when the limit could not be set. Tests must check it, since without the limit their
    // writes succeed and the failure they mean to stage never happens.
    bool Active() const { return active_; }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
    bool active_ = false;
};

class PreferenceStoreTest : public ::testing::Test {
protected:
    // The process id keeps test programs that run at the same time apart, and the counter keeps
    // tests within one process apart: the second one in process 500 gets "laneweaver-prefs-500-2".
    // A folder of that name may remain from an earlier process with the same id, so it is emptied
    // first.
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        static int counter = 0;
        dir_ = fs::temp_directory_path() /
               ("laneweaver-prefs-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / kPrefsFileName;
    }
    void TearDown() override {
        // A failed ASSERT can leave a test while Prefs still points at its local store, which is
        // destroyed by the time this runs. Uninstalling it keeps a later test from reaching the
        // dead store.
        Prefs::Use(nullptr);
        // With an error_code, remove_all reports a failed cleanup there instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
        Log::SetEcho(true);
    }

    fs::path dir_;
    fs::path file_;
};

TEST_F(PreferenceStoreTest, RoundTripsValuesInANewFolder) {
    // Neither folder exists yet, so Open has to create both before it can make the file.
    const fs::path file = dir_ / "nested" / "deeper" / kPrefsFileName;
    auto store = PreferenceStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->File(), file);

    store->SetInt("best", 1234);
    store->SetInt("min", INT_MIN);
    store->SetInt("max", INT_MAX);
    store->SetString("bike", "Comet \xC5\xA0 \xE2\x9C\x93");
    store->SetString("blank", "");
    store->SetInt("best", 99);  // overwrite

    EXPECT_EQ(store->GetInt("best"), 99);
    EXPECT_EQ(store->GetInt("min"), INT_MIN);
    EXPECT_EQ(store->GetInt("max"), INT_MAX);
    EXPECT_EQ(store->GetString("bike"), "Comet \xC5\xA0 \xE2\x9C\x93");
    // An empty string is a value, not an absence.
    EXPECT_TRUE(store->HasKey("blank"));
    EXPECT_EQ(store->GetString("blank", "fallback"), "");
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(PreferenceStoreTest, AbsentAndOtherKindReadAsFallback) {
    auto store = PreferenceStore::Open(file_);
    ASSERT_NE(store, nullptr);

    EXPECT_FALSE(store->HasKey("missing"));
    EXPECT_EQ(store->GetInt("missing"), 0);
    EXPECT_EQ(store->GetInt("missing", 7), 7);
    EXPECT_EQ(store->GetString("missing"), "");
    EXPECT_EQ(store->GetString("missing", "none"), "none");

    store->SetString("text", "42");  // digits stay text
    store->SetInt("number", 5);
    EXPECT_TRUE(store->HasKey("text"));
    // SQLite itself would convert the text "42" to the number 42 if asked for an integer. The
    // store compares kinds instead and gives the fallback, here -1, which is neither 42 nor the
    // default 0. The same holds the other way for "number".
    EXPECT_EQ(store->GetInt("text", -1), -1);
    EXPECT_EQ(store->GetString("text"), "42");
    EXPECT_EQ(store->GetString("number", "none"), "none");

    store->SetInt("swap", 1);
    store->SetString("swap", "one");  // replaces the kind too
    EXPECT_EQ(store->GetInt("swap", -1), -1);
    EXPECT_EQ(store->GetString("swap"), "one");

    store->DeleteKey("swap");
    store->DeleteKey("never-set");
    EXPECT_FALSE(store->HasKey("swap"));
    EXPECT_EQ(store->GetString("swap", "gone"), "gone");
    EXPECT_TRUE(store->HasKey("number"));
    EXPECT_TRUE(Log::Lines().empty());  // none of this is an error
}

TEST_F(PreferenceStoreTest, ValuesOfOtherSqliteTypesReadAsAbsentNotTruncated) {
    { ASSERT_NE(PreferenceStore::Open(file_), nullptr); }
    // Each odd value would turn into a plausible int if it were cut to size: 4294967296 is 2^32
    // and would become 0, -2147483649 is INT_MIN - 1 and would wrap to 2147483647, and 1.5 would
    // become 1. The fallback 7 is none of these. 'edge' is INT_MAX itself and must still be read
    // as a number.
    RawExec(file_,
            "INSERT INTO prefs(key, value) VALUES ('big', 4294967296), ('low', -2147483649), "
            "('real', 1.5), ('blob', x'00ff'), ('edge', 2147483647)");
    auto store = PreferenceStore::Open(file_);
    ASSERT_NE(store, nullptr);
    for (const char* key : {"big", "low", "real", "blob"}) {
        SCOPED_TRACE(key);
        // The row exists even though neither getter can read it, so HasKey answers true while both
        // give their fallback.
        EXPECT_TRUE(store->HasKey(key));
        EXPECT_EQ(store->GetInt(key, 7), 7);
        EXPECT_EQ(store->GetString(key, "fb"), "fb");
    }
    EXPECT_EQ(store->GetInt("edge"), INT_MAX);
}

TEST_F(PreferenceStoreTest, ValuesSurviveReopening) {
    {
        // This store closes at the end of its scope, so what the second one reads can only come
        // from the file.
        auto store = PreferenceStore::Open(file_);
        ASSERT_NE(store, nullptr);
        store->SetInt("best", 8800);
        store->SetString("bike", "Comet");
        store->SetInt("gone", 1);
        store->DeleteKey("gone");
    }
    auto store = PreferenceStore::Open(file_);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("best"), 8800);
    EXPECT_EQ(store->GetString("bike"), "Comet");
    EXPECT_FALSE(store->HasKey("gone"));
    // The open-time checks took the store for what it is.
    EXPECT_FALSE(fs::exists(Aside(file_, 1)));
    EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(PreferenceStoreTest, HostileKeysAndValuesAreStoredVerbatim) {
    // Each value is its key, "=" and its index, so two keys falling together would show: if case
    // were ignored, "best" (index 7) would read "Best=8" instead of "best=7". The same goes for
    // the two variants with a space.
    const std::vector<std::string> keys = {
        "'; DROP TABLE prefs; --", "\"quoted\"", "it's", "semi;colon", "?1", "%s {}", "line\nbreak",
        "best", "Best", "best ", " best", "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87", "\x01\x7f\xfe\xff",
        std::string(1000, 'k'),
    };
    auto expectAll = [&](const PreferenceStore& store) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(store.GetString(keys[i]), keys[i] + "=" + std::to_string(i));
        }
        EXPECT_EQ(store.GetInt("control"), 7);
    };
    {
        auto store = PreferenceStore::Open(file_);
        ASSERT_NE(store, nullptr);
        store->SetInt("control", 7);
        for (std::size_t i = 0; i < keys.size(); ++i) store->SetString(keys[i], keys[i] + "=" + std::to_string(i));
        expectAll(*store);
    }
    auto store = PreferenceStore::Open(file_);
    ASSERT_NE(store, nullptr);
    expectAll(*store);
    store->DeleteKey("'; DROP TABLE prefs; --");
    // No key is named "%", so nothing may go. If deletion matched by pattern, "%" would match
    // every row, and "Best" and "control" would be missing below.
    store->DeleteKey("%");
    EXPECT_FALSE(store->HasKey(keys[0]));
    EXPECT_EQ(store->GetString("Best"), "Best=8");
    EXPECT_EQ(store->GetInt("control"), 7);
    EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(PreferenceStoreTest, UnreadableFilesAreSetAsideForAnEmptyStore) {
    // `make` puts the bad file at the given path. `directory` marks the case whose content cannot
    // be compared as one string of bytes; a file inside the folder is compared instead.
    struct BadFile {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool directory = false;
    };
    const std::vector<BadFile> cases = {
        {"random bytes with a stray log",
         [](const fs::path& file) {
             WriteBytes(file, RandomBytes(8192, 1));
             // SQLite looks for a database's write-ahead log under the same name with "-wal"
             // added. The log has to move aside with its file, or the fresh store would find a
             // stranger's log beside it. fs::path(file) makes a copy, so += does not alter `file`.
             WriteBytes(fs::path(file) += "-wal", RandomBytes(512, 2));
         }},
        {"truncated store",
         [](const fs::path& file) {
             MakeFullStore(file);
             fs::resize_file(file, fs::file_size(file) / 2);
         }},
        {"garbled pages behind a good header",
         [](const fs::path& file) {
             MakeFullStore(file);
             std::string bytes = ReadBytes(file);
             ASSERT_GT(bytes.size(), 8192u);
             // The first 4096 bytes stay, with SQLite's 100-byte file header in them, and the rest
             // is replaced by just as many random bytes. Neither the header nor the file size
             // gives the damage away; the pages have to be looked at.
             bytes.replace(4096, bytes.size() - 4096, RandomBytes(bytes.size() - 4096, 3));
             WriteBytes(file, bytes);
         }},
        {"table named differently",
         [](const fs::path& file) {
             RawExec(file, "CREATE TABLE settings(key TEXT PRIMARY KEY, value); "
                           "INSERT INTO settings VALUES ('k0', 1)");
         }},
        {"prefs table with other columns",
         [](const fs::path& file) {
             RawExec(file, "CREATE TABLE prefs(name TEXT, data INTEGER); INSERT INTO prefs VALUES ('k0', 1)");
         }},
        {"another application's database of the same shape",
         [](const fs::path& file) {
             // Table and columns match the store's own, and only the application id differs. The
             // shape alone must not be enough for Open to take a file over.
             RawExec(file, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID; "
                           "PRAGMA application_id = 42; INSERT INTO prefs VALUES ('k0', 1)");
         }},
        {"unmarked database of the same shape",
         [](const fs::path& file) {
             // The same table again with no application id set, which SQLite reports as 0. An
             // unmarked file is treated as foreign too, whereas
             // RowsWithNoChecksumAreTakenAsTheyAreAndGetOne shows this shape being accepted when
             // it carries the store's id.
             RawExec(file, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID; "
                           "INSERT INTO prefs VALUES ('k0', 1)");
         }},
        {"directory in its place",
         [](const fs::path& file) {
             fs::create_directories(file);
             WriteBytes(file / "keep.txt", "keep");
         },
         true},
    };

    for (const BadFile& bad : cases) {
        SCOPED_TRACE(bad.name);
        // `bad` refers to the element inside the vector, so the pointer difference is its index,
        // and each case gets a folder of its own. Looping by value would break this.
        const fs::path folder = dir_ / std::to_string(&bad - cases.data());
        fs::create_directories(folder);
        const fs::path file = folder / kPrefsFileName;
        bad.make(file);
        // An ASSERT inside `make` leaves only the lambda, so the failure has to be picked up here
        // before a half-made file is used.
        if (HasFatalFailure()) return;
        // The bytes are taken before Open, which moves the file away. They are the measure for
        // "set aside exactly as found" below.
        const std::string original = bad.directory ? "" : ReadBytes(file);
        const std::string originalWal = ReadBytes(fs::path(file) += "-wal");
        Log::Clear();

        const fs::path aside = Aside(file, 1);
        {
            auto store = PreferenceStore::Open(file);
            ASSERT_NE(store, nullptr);
            EXPECT_TRUE(LoggedTogether({file.string(), aside.string()}));
            // Several of the bad files hold a row 'k0', so its absence shows that the new store
            // starts empty and takes nothing over from the old file.
            EXPECT_FALSE(store->HasKey("k0"));
            store->SetInt("after", 1);
        }
        if (bad.directory) {
            EXPECT_EQ(ReadBytes(aside / "keep.txt"), "keep");
        } else {
            EXPECT_EQ(ReadBytes(aside), original);  // set aside exactly as found
        }
        if (!originalWal.empty()) {
            EXPECT_EQ(ReadBytes(fs::path(aside) += "-wal"), originalWal);
        }

        // A second open must recognise the replacement as the store's own. If it did not, the file
        // would move to ".unreadable-2" and "after" would be lost, and so on at each start.
        auto reopened = PreferenceStore::Open(file);
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(reopened->GetInt("after"), 1);
        EXPECT_FALSE(fs::exists(Aside(file, 2)));
    }
}

TEST_F(PreferenceStoreTest, SetAsideTakesTheFirstFreeName) {
    // The first name is already taken, so the file must go to ".unreadable-2". Reusing the first
    // name would destroy what an earlier start had saved there.
    WriteBytes(Aside(file_, 1), "older");
    WriteBytes(file_, RandomBytes(4096, 4));
    auto store = PreferenceStore::Open(file_);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(ReadBytes(Aside(file_, 1)), "older");
    EXPECT_EQ(ReadBytes(Aside(file_, 2)), RandomBytes(4096, 4));
    EXPECT_TRUE(LoggedTogether({file_.string(), Aside(file_, 2).string()}));
}

TEST_F(PreferenceStoreTest, StoreLockedByAnotherProgramIsLeftAlone) {
    {
        auto store = PreferenceStore::Open(file_);
        ASSERT_NE(store, nullptr);
        store->SetInt("best", 77);
    }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &holder), SQLITE_OK);
    // In SQLite's WAL mode BEGIN EXCLUSIVE still lets other connections read. The exclusive
    // locking mode keeps readers out as well, so Open cannot get as far as checking the file.
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Held for the whole attempt, so the store waits out its busy timeout and gives up.
    EXPECT_EQ(PreferenceStore::Open(file_), nullptr);
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    // In exclusive locking mode a connection keeps its file lock after the transaction has ended.
    // Closing it is what frees the file for the opens below.
    sqlite3_close(holder);

    EXPECT_TRUE(Log::Contains(file_.string()));
    // A lock says nothing about the content, and moving the file would take it from under the
    // program that is using it.
    EXPECT_FALSE(fs::exists(Aside(file_, 1)));
    auto store = PreferenceStore::Open(file_);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("best"), 77);
}

// A full disk or a permission says nothing about the file: a good store is never set aside for
// it, and opens with all its values once the cause is gone.
TEST_F(PreferenceStoreTest, AGoodStoreIsLeftAloneWhenTheSystemRefusesIt) {
    struct Refusal {
        const char* name;
        // Tries to open `file` under the refusal; returns whether the open gave nullptr.
        std::function<bool(const fs::path& file)> openRefused;
    };
    const std::vector<Refusal> cases = {
        {"full disk, no store yet",
         [](const fs::path& file) {
             // With the file gone, Open has to write a new database, which the limit then
             // prevents. The removal comes before the limit so that the case starts from an empty
             // folder.
             fs::remove(file);
             FullDisk full;
             // If the limit did not take effect, false makes the caller's EXPECT_TRUE fail instead
             // of letting the case pass untested.
             if (!full.Active()) return false;
             return PreferenceStore::Open(file) == nullptr;
         }},
        {"permission denied",
         [](const fs::path& file) {
             // Root reads everything: the open runs in a child that gives up root. The folder
             // stays writable to it, so that moving the file aside would be possible.
             fs::permissions(file.parent_path(), fs::perms::all);
             // For root the file stays readable to its owner only, which shuts out the child once
             // it has another user id. Without root the child is the owner itself, so the owner's
             // rights have to go too.
             fs::permissions(file, geteuid() == 0 ? fs::perms::owner_read | fs::perms::owner_write : fs::perms::none);
             const std::vector<int> codes = test::RunTogether(1, [&](int) {
                 // The order matters: after setuid has given up root, the process may no longer
                 // change its groups. Code 3 marks a failed switch; since only {0} counts as
                 // success, that fails the test too.
                 if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
                     return 3;
                 return PreferenceStore::Open(file) == nullptr ? 0 : 1;
             });
             // Restored before the caller reads the file's bytes and opens it again.
             fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
             return codes == std::vector<int>{0};
         }},
    };
    for (const Refusal& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        const fs::path folder = dir_ / std::to_string(&refusal - cases.data());
        fs::create_directories(folder);
        const fs::path file = folder / kPrefsFileName;
        {
            auto store = PreferenceStore::Open(file);
            ASSERT_NE(store, nullptr);
            store->SetInt("cash", 4100);
        }
        // The first case deletes the store as part of its setup, so for it there are no bytes to
        // compare, and "cash" reads 0 afterwards instead of 4100.
        const bool fresh = &refusal == cases.data();
        const std::string before = ReadBytes(file);
        Log::Clear();
        EXPECT_TRUE(refusal.openRefused(file));
        EXPECT_FALSE(fs::exists(Aside(file, 1)));
        if (!fresh) {
            EXPECT_TRUE(ReadBytes(file) == before) << "the store file was changed";
        }

        auto store = PreferenceStore::Open(file);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetInt("cash"), fresh ? 0 : 4100);
    }
}

// Runs `body` in a child process that cannot write (or, for `unreadable`, read) `file` or its
// folder: as root, one that gives up root; otherwise the permissions say so. Returns its exit code.
int WithoutRights(const fs::path& file, bool unreadable, const std::function<int()>& body) {
    const fs::path folder = file.parent_path();
    const bool root = geteuid() == 0;
    if (root) {
        // As root the folder gets mode 0755 and the file 0600 or 0604, so the child, by then
        // another user, falls under the rights for others. Otherwise the folder gets 0500 and the
        // file 0000 or 0400, which bind the owner itself.
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
        fs::permissions(file, unreadable ? fs::perms::owner_read | fs::perms::owner_write
                                         : fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    } else {
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        fs::permissions(file, unreadable ? fs::perms::none : fs::perms::owner_read);
    }
    const std::vector<int> codes = test::RunTogether(1, [&](int) {
        // 99 lies outside the codes the bodies return, so a failed switch of user is not mistaken
        // for one of their results.
        if (root && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) return 99;
        return body();
    });
    // The rights come back before the code is returned, because the tests then read the file and
    // TearDown has to delete the folder.
    fs::permissions(folder, fs::perms::owner_all);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    return codes.size() == 1 ? codes[0] : -1;
}

TEST_F(PreferenceStoreTest, TheReasonForNoStoreNamesTheFileAndTheCause) {
    {
        auto store = PreferenceStore::Open(file_);
        ASSERT_NE(store, nullptr);
    }
    const std::string file = file_.string();
    // The child cannot report through gtest, so each check has its own code, and the parent's
    // message translates it. The last check ties both channels together: the text handed back
    // through `error` must also be in the log.
    const int code = WithoutRights(file_, true, [&] {
        std::string error;
        if (PreferenceStore::Open(file_, &error) != nullptr) return 1;
        if (error.find(file) == std::string::npos) return 2;
        if (error.find("Permission denied") == std::string::npos) return 3;  // the system's own words
        if (error.find("left it as it was") == std::string::npos) return 4;
        return Log::Contains(error) ? 0 : 5;
    });
    EXPECT_EQ(code, 0) << "1: opened, 2: no file named, 3: no cause, 4: not said it was left, 5: not logged";
    EXPECT_FALSE(fs::exists(Aside(file_, 1)));
}

// A good store whose folder cannot be written (a read-only filesystem), or whose disk has no room
// for SQLite's shared-memory file, is read as it is; the game plays on and says in one line that
// progress will not be kept, and the file is left as it was.
TEST_F(PreferenceStoreTest, AGoodStoreThatCannotBeWrittenIsReadAndPlaysOn) {
    auto make = [&](const fs::path& file) {
        auto store = PreferenceStore::Open(file);
        ASSERT_NE(store, nullptr);
        store->SetInt("cash", 4100);
        store->SetString("owned", "1001");
    };
    // Reads, refuses or cannot keep a write, and tells: 0 when all holds.
    auto plays = [](const fs::path& file, const char* told) {
        Log::Clear();
        auto store = PreferenceStore::Open(file);
        if (!store) return 1;
        if (store->GetInt("cash") != 4100 || store->GetString("owned") != "1001") return 2;
        if (store->SetInt("cash", 1)) return 3;
        // A refused write leaves no trace in reads: 4100 stays, not 1. This differs from a write
        // held off by a lock, which waits in memory and is already visible to reads, as
        // WritesHeldOffByAnotherProgramWaitInOrderAndAreSavedLater shows.
        if (store->GetInt("cash") != 4100) return 4;
        int lines = 0;
        for (const std::string& line : Log::Lines())
            if (line.find(file.string()) != std::string::npos && line.find("progress") != std::string::npos) ++lines;
        // The line with the file and "progress" must come exactly once, even though a write was
        // refused after opening. `told` separates the two causes: "will not be kept" for the
        // read-only folder, "may not be kept" for the full disk.
        if (lines != 1 || !Log::Contains(told)) return 5;
        if (Log::Contains("No such file")) return 6;
        return 0;
    };

    {
        SCOPED_TRACE("read-only folder");
        const fs::path file = dir_ / "ro" / kPrefsFileName;
        make(file);
        if (HasFatalFailure()) return;
        const std::string before = ReadBytes(file);
        EXPECT_EQ(WithoutRights(file, false, [&] { return plays(file, "will not be kept"); }), 0)
            << "1: no store, 2: values, 3: a write kept, 4: a write seen, 5: not told once, 6: wrong cause";
        EXPECT_EQ(ReadBytes(file), before);
        EXPECT_FALSE(fs::exists(Aside(file, 1)));
    }
    {
        SCOPED_TRACE("no room for the shared-memory file");
        const fs::path file = dir_ / "full" / kPrefsFileName;
        make(file);
        if (HasFatalFailure()) return;
        // A shared-memory file left from `make` would spare SQLite from creating one, and the lack
        // of room for it would not be met.
        ASSERT_FALSE(fs::exists(fs::path(file) += "-shm"));
        const std::string before = ReadBytes(file);
        int code = -1;
        {
            FullDisk full;  // nothing that prints may run in here
            // This prints only when it fails, and it fails only when no limit is in force, so it
            // does not break the rule above.
            ASSERT_TRUE(full.Active());
            // Only the code is kept here. Checking it could print, so that waits until the limit
            // is lifted.
            code = plays(file, "may not be kept");
        }
        EXPECT_EQ(code, 0) << "1: no store, 2: values, 3: a write kept, 4: a write seen, 5: not told once";
        EXPECT_EQ(ReadBytes(file), before);
        EXPECT_FALSE(fs::exists(Aside(file, 1)));
        auto store = PreferenceStore::Open(file);  // room again: all there, and writable
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetInt("cash"), 4100);
        EXPECT_TRUE(store->SetInt("cash", 4200));
    }
}

// Games started together on a new folder: every one gets the store, and none takes the store
// another has just made for a foreign file.
TEST_F(PreferenceStoreTest, StoresOpenedTogetherOnANewFileAllWork) {
    constexpr int kRounds = 25, kProcesses = 4;
    for (int round = 0; round < kRounds; ++round) {
        // The folder is new in each round and not created here, so the processes compete for
        // making the folder as well as the file. The outcome of such a race depends on timing,
        // hence the many rounds.
        const fs::path file = dir_ / ("round" + std::to_string(round)) / kPrefsFileName;
        const std::vector<int> codes = test::RunTogether(kProcesses, [&](int i) {
            auto store = PreferenceStore::Open(file);
            if (!store) return 1;
            store->SetInt("k" + std::to_string(i), i);
            return store->GetInt("k" + std::to_string(i), -1) == i ? 0 : 2;
        });
        ASSERT_EQ(codes, std::vector<int>(kProcesses, 0)) << "round " << round;
        ASSERT_FALSE(fs::exists(Aside(file, 1))) << "round " << round;
        // A write held off by another process can be read back in its own store before it is
        // saved. Only this separate open shows that all four keys reached the file.
        auto store = PreferenceStore::Open(file);
        ASSERT_NE(store, nullptr);
        for (int i = 0; i < kProcesses; ++i) EXPECT_EQ(store->GetInt("k" + std::to_string(i), -1), i);
    }
}

TEST_F(PreferenceStoreTest, NoStoreWhereNoFileCanBeMade) {
    // A regular file stands where the folder would have to be, so the folder cannot be made. The
    // last check shows that the file in the way is neither replaced nor changed.
    const fs::path blocker = dir_ / "blocker";
    WriteBytes(blocker, "a file, not a folder");
    EXPECT_EQ(PreferenceStore::Open(blocker / kPrefsFileName), nullptr);
    EXPECT_TRUE(Log::Contains((blocker / kPrefsFileName).string()));
    EXPECT_EQ(ReadBytes(blocker), "a file, not a folder");
}

TEST_F(PreferenceStoreTest, WritesSurviveAProcessDyingWithoutClosing) {
    {
        // Closed at the end of this scope, before the fork, so the child inherits no open
        // connection. "earlier" later shows that older values outlive the crash too.
        auto store = PreferenceStore::Open(file_);
        ASSERT_NE(store, nullptr);
        store->SetInt("earlier", 1);
    }
    // SIGKILL ends the child at once and _exit skips destructors and exit handlers, so in neither
    // round does the store get to close. The values differ between rounds, so the second cannot
    // pass on what the first one wrote.
    for (const bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "killed" : "_exit");
        const int best = killed ? 4242 : 5151;
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // No gtest in here: report through the exit status only.
            auto store = PreferenceStore::Open(file_);
            if (!store) _exit(10);
            store->SetInt("best", best);
            store->SetString("bike", killed ? "Comet" : "Vega");
            store.release();  // never closed
            if (killed) kill(getpid(), SIGKILL);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (killed) {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        } else {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        // This open finds the file as a dead process left it. It must recover the writes and must
        // not take the leftovers for damage, which the check after the loop confirms.
        auto store = PreferenceStore::Open(file_);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetInt("best"), best);
        EXPECT_EQ(store->GetString("bike"), killed ? "Comet" : "Vega");
        EXPECT_EQ(store->GetInt("earlier"), 1);
    }
    EXPECT_FALSE(fs::exists(Aside(file_, 1)));
}

TEST_F(PreferenceStoreTest, FailedWritesAreLoggedAndLeaveTheStoredValues) {
    auto store = PreferenceStore::Open(file_);
    ASSERT_NE(store, nullptr);
    store->SetInt("best", 10);
    store->SetString("bike", "Comet");
    bool limited = false;
    {
        FullDisk full;  // nothing that prints may run in here
        // Kept in a variable and asserted after the scope, since a failing check would print while
        // the limit holds.
        limited = full.Active();
        store->SetInt("best", 20);
        store->SetString("bike", "Vega");
        store->DeleteKey("best");
    }
    ASSERT_TRUE(limited);
    EXPECT_TRUE(LoggedTogether({"\"best\"", "save"}));
    EXPECT_TRUE(LoggedTogether({"\"bike\"", "save"}));
    EXPECT_TRUE(LoggedTogether({"\"best\"", "delete"}));
    // Writes refused for lack of room are given up, not kept for later: reads show the old values
    // at once, and "bike" is still "Comet" after reopening.
    EXPECT_EQ(store->GetInt("best"), 10);
    EXPECT_EQ(store->GetString("bike"), "Comet");

    // The store keeps working once there is room again.
    store->SetInt("best", 30);
    store.reset();
    auto reopened = PreferenceStore::Open(file_);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetInt("best"), 30);
    EXPECT_EQ(reopened->GetString("bike"), "Comet");
}

TEST_F(PreferenceStoreTest, AddIntCountsWhatGetIntReadsAndSaturates) {
    auto store = PreferenceStore::Open(file_);
    ASSERT_NE(store, nullptr);
    // Written through a second connection while the store is open, so the store has to see rows it
    // did not write itself.
    RawExec(file_, "INSERT INTO prefs(key, value) VALUES ('big', 4294967296), ('real', 1.5), ('blob', x'00')");
    store->SetString("text", "42");
    struct Case {
        const char* key;
        int start;  // set first unless the key is one of the odd values above
        int64_t delta;
        int expected;
    };
    // The result is start + delta, capped to the int range: 100 - 40 gives 60, while INT_MAX - 5 +
    // 10 would be INT_MAX + 5 and stops at INT_MAX. In "far" and "farup" start and delta have
    // opposite signs, so the exact sum still fits in int64_t before it is capped.
    const Case cases[] = {
        {"absent", 0, 25, 25},
        {"plain", 100, -40, 60},
        {"top", INT_MAX - 5, 10, INT_MAX},
        {"bottom", INT_MIN + 5, -10, INT_MIN},
        {"far", 7, INT64_MIN, INT_MIN},          // a delta beyond any int saturates too
        {"farup", -7, INT64_MAX, INT_MAX},
        {"text", 0, 5, 5},                       // another kind counts as 0, as GetInt reads it
        {"big", 0, 5, 5},
        {"real", 0, -5, -5},
        {"blob", 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string key = c.key;
        // The excluded keys must start as they are: no row at all, or a row of another kind.
        // Setting them first would turn them into plain ints.
        if (key != "absent" && key != "text" && key != "big" && key != "real" && key != "blob")
            ASSERT_TRUE(store->SetInt(key, c.start));
        EXPECT_TRUE(store->AddInt(key, c.delta));
        // 12345 is none of the expected results, so a row that AddInt had left in its old kind
        // would show up here.
        EXPECT_EQ(store->GetInt(key, 12345), c.expected);
    }
    EXPECT_TRUE(Log::Lines().empty());
}

// Two processes crediting the same key at once: every credit counts.
TEST_F(PreferenceStoreTest, CreditsFromTwoProcessesAtOnceAllCount) {
    { ASSERT_NE(PreferenceStore::Open(file_), nullptr); }
    constexpr int kCredits = 400;
    // If a credit were a separate read and write, both processes could read 10 and both store 11,
    // losing one. With each addition made as a whole, 400 from each side come to 800.
    const std::vector<int> codes = test::RunTogether(2, [&](int) {
        auto store = PreferenceStore::Open(file_);
        if (!store) return 1;
        // A credit the other process holds off waits and is saved at a later write or at closing.
        for (int i = 0; i < kCredits; ++i) store->AddInt("cash", 1);
        // Closing the store saves the credits that still wait, so it has to happen before the
        // child reports that it is done.
        store.reset();
        return 0;
    });
    EXPECT_EQ(codes, (std::vector<int>{0, 0}));
    auto store = PreferenceStore::Open(file_);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("cash"), 2 * kCredits);
}

TEST_F(PreferenceStoreTest, ATransactionKeepsAllOrNothing) {
    auto store = PreferenceStore::Open(file_);
    ASSERT_NE(store, nullptr);
    store->SetInt("cash", 100);
    store->SetString("owned", "10");
    {
        PreferenceStore::Transaction change(*store);
        ASSERT_TRUE(change.Ok());
        store->AddInt("cash", -60);
        store->SetString("owned", "11");
        EXPECT_EQ(store->GetInt("cash"), 40);  // its own changes are visible inside
    }  // not committed
    EXPECT_EQ(store->GetInt("cash"), 100);
    EXPECT_EQ(store->GetString("owned"), "10");

    {
        // The outer change takes cash from 100 to 40. The first inner one sets "owned" to "gone"
        // and ends without Commit, which brings back "10"; the second sets "11" and commits. After
        // the outer Commit the file holds 40 and "11".
        PreferenceStore::Transaction change(*store);
        store->AddInt("cash", -60);
        {
            PreferenceStore::Transaction inner(*store);
            store->SetString("owned", "gone");
        }  // the inner part alone is undone
        {
            PreferenceStore::Transaction inner(*store);
            store->SetString("owned", "11");
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_TRUE(change.Commit());
        EXPECT_FALSE(change.Commit());  // once only
    }
    store.reset();
    auto reopened = PreferenceStore::Open(file_);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetInt("cash"), 40);
    EXPECT_EQ(reopened->GetString("owned"), "11");
    EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(PreferenceStoreTest, AWriteThatFailsInsideATransactionUndoesAllOfIt) {
    auto store = PreferenceStore::Open(file_);
    ASSERT_NE(store, nullptr);
    store->SetInt("cash", 100);
    store->SetString("owned", "10");
    // `committed` and `laterWrite` start as the opposite of what is expected, so the checks cannot
    // pass on the initial values.
    bool limited = false, committed = true, laterWrite = true;
    {
        PreferenceStore::Transaction change(*store);
        store->SetString("owned", "11");  // fits in the page cache, so it succeeds for now
        {
            FullDisk full;
            limited = full.Active();
            // More than SQLite's page cache holds, so that these writes need the disk.
            for (int i = 0; i < 1000 && change.Ok(); ++i) store->SetString("pad" + std::to_string(i), std::string(4000, 'x'));
        }
        // Accepting this write would save a payment without the rest of its change. Once one write
        // has failed, later ones in the transaction are refused even though the disk has room
        // again.
        laterWrite = store->AddInt("cash", -60);  // room again, but the change is already lost
        committed = change.Commit();
    }
    ASSERT_TRUE(limited);
    EXPECT_FALSE(laterWrite);
    EXPECT_FALSE(committed);
    EXPECT_EQ(store->GetInt("cash"), 100);
    EXPECT_EQ(store->GetString("owned"), "10");
    // "pad0" was among the writes made before the failure, and it is undone along with the failed
    // one.
    EXPECT_FALSE(store->HasKey("pad0"));
    // Said once, when it failed; the refused write after it adds no line.
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_TRUE(LoggedTogether({"\"pad", "nothing of it was saved"}));
    EXPECT_FALSE(Log::Contains("\"cash\""));

    // And the store goes on working afterwards.
    EXPECT_TRUE(store->AddInt("cash", 1));
    // 100 + 1: the lost -60 does not come back once the store works again.
    EXPECT_EQ(store->GetInt("cash"), 101);
}

// What a transaction reads stays true until it ends: another process's write waits for it.
TEST_F(PreferenceStoreTest, ATransactionHoldsOtherWritersOff) {
    auto store = PreferenceStore::Open(file_);
    ASSERT_NE(store, nullptr);
    store->SetInt("cash", 100);
    std::vector<int> codes;
    {
        PreferenceStore::Transaction change(*store);
        ASSERT_TRUE(change.Ok());
        const int seen = store->GetInt("cash");
        codes = test::RunTogether(1, [&](int) {
            auto other = PreferenceStore::Open(file_);
            if (!other) return 1;
            // Gives up after the busy timeout, since the parent holds the lock longer.
            return other->AddInt("cash", 1) ? 2 : 0;
        });
        // The new value is worked out from `seen`, so a credit slipping in between would be
        // overwritten unnoticed. The child's attempt is over by now and was refused, so 100 - 30 =
        // 70 is the whole truth.
        store->SetInt("cash", seen - 30);
        EXPECT_TRUE(change.Commit());
    }
    EXPECT_EQ(codes, std::vector<int>{0});
    EXPECT_EQ(store->GetInt("cash"), 70);
}

// Changes every copy of `from` in the file's bytes into `to`, as a failing device would; the count.
int ReplaceBytes(const fs::path& file, const std::string& from, const std::string& to) {
    std::string bytes = ReadBytes(file);
    int count = 0;
    // The search goes on behind the replacement, so replaced text is not matched again. `from` and
    // `to` should have the same length when the file is a database: a different length would shift
    // everything after it and break the pages, not just one value.
    for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size())) {
        bytes.replace(at, from.size(), to);
        ++count;
    }
    WriteBytes(file, bytes);
    return count;
}

// Gives the first column of the first row, or -1 when opening, preparing or stepping fails, which
// no row count can equal. The statement is finalized before the close, because sqlite3_close
// refuses while one is left; finalizing a null statement does nothing.
int64_t CountRows(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    int64_t count = -1;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

// Damage below SQL that SQLite's own check lets through (a flipped byte in a key's name or in a
// value, a value changed behind the checksums' back) is found: the store is set aside as it was
// found and the game starts afresh, rather than writing first values over "missing" keys.
TEST_F(PreferenceStoreTest, DamageTheChecksumsFindIsSetAsideLikeABrokenFile) {
    struct Damage {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const std::vector<Damage> cases = {
        {"a flipped byte in a key's name",
         [](const fs::path& file) { ASSERT_GT(ReplaceBytes(file, "CarsTotalcash", "CarsTotalcasi"), 0); }},
        {"a flipped byte in a text value",
         [](const fs::path& file) { ASSERT_GT(ReplaceBytes(file, "1001011", "1001111"), 0); }},
        {"a value changed behind the checksums",
         [](const fs::path& file) {
             // The trigger is dropped first because an update made with it in place is accepted as
             // an outside edit, as the next test shows. Without it, 7 becomes 8 while the recorded
             // checksum still belongs to 7.
             RawExec(file, "DROP TRIGGER prefs_check_update; UPDATE prefs SET value = 8 WHERE key = 'missions'");
         }},
    };
    for (const Damage& damage : cases) {
        SCOPED_TRACE(damage.name);
        const fs::path folder = dir_ / std::to_string(&damage - cases.data());
        const fs::path file = folder / kPrefsFileName;
        {
            auto store = PreferenceStore::Open(file);
            ASSERT_NE(store, nullptr);
            ASSERT_TRUE(store->SetInt("CarsTotalcash", 123456));
            ASSERT_TRUE(store->SetInt("missions", 7));
            ASSERT_TRUE(store->SetString("owned", "1001011"));
        }
        damage.make(file);
        if (HasFatalFailure()) return;
        // A precondition of the case: quick_check must answer 'ok', so that only the checksums can
        // have found the damage that Open reports below.
        ASSERT_EQ(CountRows(file, "SELECT count(*) FROM pragma_quick_check WHERE quick_check = 'ok'"), 1)
            << "SQLite's own check would have found this";
        const std::string before = ReadBytes(file);
        Log::Clear();
        auto store = PreferenceStore::Open(file);
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(LoggedTogether({file.string(), Aside(file, 1).string(), "checksum"}));
        EXPECT_EQ(ReadBytes(Aside(file, 1)), before);  // kept exactly as found
        EXPECT_FALSE(store->HasKey("missions"));
        EXPECT_FALSE(store->HasKey("owned"));
    }
}

// A store from before the checksums, and rows another program writes through SQL (as the outside
// checks do), are taken as they are: each such row gets its checksum when the store opens, and
// the store is never set aside for them.
TEST_F(PreferenceStoreTest, RowsWithNoChecksumAreTakenAsTheyAreAndGetOne) {
    // The store's own table and application id, but no prefs_check table. The id is what sets this
    // file apart from the unmarked one that is set aside in
    // UnreadableFilesAreSetAsideForAnEmptyStore.
    RawExec(file_, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID; "
                   "PRAGMA application_id = 1280790598; "
                   "INSERT INTO prefs VALUES ('CarsTotalcash', 123456), ('missions', 7), ('owned', '1001')");
    {
        auto store = PreferenceStore::Open(file_);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetInt("CarsTotalcash"), 123456);
        EXPECT_EQ(store->GetInt("missions"), 7);
        EXPECT_EQ(store->GetString("owned"), "1001");
    }
    EXPECT_EQ(CountRows(file_, "SELECT count(*) FROM prefs_check"), 3);

    RawExec(file_, "insert or replace into prefs values ('Cash', 4242); "
                   "insert or replace into prefs values ('CarsTotalcash', 5000); "
                   "update prefs set key = 'renamed' where key = 'owned'; "
                   "delete from prefs where key = 'missions'");
    for (int open = 0; open < 2; ++open) {
        SCOPED_TRACE(open == 0 ? "after the outside edits" : "once more");
        auto store = PreferenceStore::Open(file_);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetInt("Cash"), 4242);
        EXPECT_EQ(store->GetInt("CarsTotalcash"), 5000 + open);  // the credit below, kept
        EXPECT_EQ(store->GetString("renamed"), "1001");
        EXPECT_FALSE(store->HasKey("missions"));
        EXPECT_TRUE(store->AddInt("CarsTotalcash", 1));
        EXPECT_TRUE(store->SetString("owned", "11"));
    }
    EXPECT_FALSE(fs::exists(Aside(file_, 1)));
    // The edits leave Cash, CarsTotalcash and renamed, and the store then adds "owned" again,
    // which makes four rows. A checksum left over for the deleted "missions" would make it five.
    EXPECT_EQ(CountRows(file_, "SELECT count(*) FROM prefs_check"), 4);
}

// Another program holding the write lock is not waited out during play: each write held off waits
// in memory, in order, where reads already see it, and is saved once the lock is let go; a change
// that pays cannot pass the writes that wait.
TEST_F(PreferenceStoreTest, WritesHeldOffByAnotherProgramWaitInOrderAndAreSavedLater) {
    auto store = PreferenceStore::Open(file_);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetInt("best", 1));
    ASSERT_TRUE(store->SetInt("cash", 100));
    test::StoreLock lock(file_);
    Log::Clear();
    // False here means not saved yet, not lost. In order, "best" goes from 1 to 2, is deleted and
    // then counts up from 0 to 3, while "cash" goes from 100 to 150. Saving these in another order
    // would give a different "best".
    EXPECT_FALSE(store->SetInt("best", 2));
    EXPECT_FALSE(store->AddInt("cash", 50));
    EXPECT_FALSE(store->SetString("name", "Vega"));
    EXPECT_FALSE(store->DeleteKey("best"));
    EXPECT_FALSE(store->AddInt("best", 3));  // after the deletion: 0 + 3
    EXPECT_EQ(store->Waiting(), 5u);
    EXPECT_EQ(Log::Lines().size(), 5u);
    EXPECT_TRUE(LoggedTogether({"\"name\"", "waits"}));
    EXPECT_EQ(store->GetInt("best"), 3);
    EXPECT_EQ(store->GetInt("cash"), 150);
    EXPECT_EQ(store->GetString("name"), "Vega");
    const std::vector<PreferenceStore::Entry> entries = store->Entries();
    // Entries() merges the waiting writes into the saved rows: "best", deleted and set again,
    // appears once, with the value it will have.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "best");
    EXPECT_EQ(entries[0].intValue, 3);

    {
        PreferenceStore::Transaction purchase(*store, "buy bike index 4 for 120");
        EXPECT_FALSE(purchase.Ok());
        EXPECT_FALSE(store->AddInt("cash", -120));
        EXPECT_FALSE(purchase.Commit());
    }
    // Unlike a plain AddInt, the refused payment is not queued: cash stays at 150 instead of 30,
    // and still five writes wait. The three failed calls share one log line.
    EXPECT_EQ(store->GetInt("cash"), 150);
    EXPECT_EQ(store->Waiting(), 5u);
    EXPECT_EQ(Log::Lines().size(), 6u);  // the purchase said once that it was not made
    EXPECT_TRUE(LoggedTogether({"buy bike index 4", "nothing of it was saved"}));
    EXPECT_FALSE(store->RetryWaiting());

    lock.Release();
    EXPECT_TRUE(store->RetryWaiting());
    EXPECT_EQ(store->Waiting(), 0u);
    EXPECT_TRUE(Log::Contains("saved 5 changes"));
    store.reset();
    auto reopened = PreferenceStore::Open(file_);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetInt("best"), 3);
    EXPECT_EQ(reopened->GetInt("cash"), 150);
    EXPECT_EQ(reopened->GetString("name"), "Vega");
}

// What still waits when the game closes is saved then, waiting for the lock as opening does; while
// the game plays, the World's saver tries again once a second.
TEST_F(PreferenceStoreTest, WaitingWritesAreSavedSoonAndAtClosing) {
    auto store = PreferenceStore::Open(file_);
    ASSERT_NE(store, nullptr);
    Prefs::Use(store.get());
    {
        test::StoreLock lock(file_);
        EXPECT_FALSE(Prefs::SetInt("best", 9));
        World world(1);
        world.Module<PrefsSaver>();
        // The saver tries once a second, and 90 frames of 1/60 s make 1.5 s, so a try has met the
        // lock and the write must still wait. The 60 frames after the release bring the total to
        // 2.5 s and take in the next try.
        for (int i = 0; i < 90; ++i) world.Frame(1.0 / 60);
        EXPECT_EQ(store->Waiting(), 1u);
        lock.Release();
        for (int i = 0; i < 60; ++i) world.Frame(1.0 / 60);
        EXPECT_EQ(store->Waiting(), 0u);
    }
    {
        test::StoreLock lock(file_);
        EXPECT_FALSE(store->SetInt("best", 10));
        // reset() below blocks until the lock is free, so another thread has to release it. The
        // thread holds a reference to `lock` and is joined before that goes out of scope.
        std::thread letGo([&lock] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            lock.Release();
        });
        // Prefs holds a plain pointer to this store, so it is uninstalled before the store is
        // destroyed.
        Prefs::Use(nullptr);
        store.reset();
        letGo.join();
    }
    auto reopened = PreferenceStore::Open(file_);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetInt("best"), 10);
}

TEST_F(PreferenceStoreTest, PrefsReachTheInstalledStoreOrATemporaryOne) {
    auto store = PreferenceStore::Open(file_);
    ASSERT_NE(store, nullptr);
    Prefs::Use(store.get());
    EXPECT_EQ(&Prefs::Current(), store.get());
    Prefs::SetInt("best", 5);
    Prefs::SetString("bike", "Comet");
    Prefs::SetInt("gone", 1);
    Prefs::DeleteKey("gone");
    EXPECT_EQ(store->GetInt("best"), 5);
    EXPECT_EQ(Prefs::GetString("bike"), "Comet");
    EXPECT_FALSE(store->HasKey("gone"));
    EXPECT_TRUE(Log::Lines().empty());

    Prefs::Use(nullptr);
    Prefs::SetInt("scratch", 3);
    EXPECT_EQ(Prefs::GetInt("scratch"), 3);
    // The temporary store neither reads from nor writes to the file store used before: "best" is
    // missing in one, "scratch" in the other.
    EXPECT_FALSE(Prefs::HasKey("best"));
    EXPECT_FALSE(store->HasKey("scratch"));
    EXPECT_EQ(Log::Lines().size(), 1u);  // one notice, not one per call
    EXPECT_TRUE(Log::Contains("temporary"));
}

// Sets or unsets an environment variable for one scope, then puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string at once, because setenv may change or free what
        // getenv's pointer refers to. `old_` stays empty when the variable was unset.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // A copy would restore the variable when it is destroyed, in the middle of the original's
    // scope.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the test passes string
    // literals.
    const char* name_;
    // No value means the variable was unset, which is not the same as having been set to an empty
    // string.
    std::optional<std::string> old_;
};

TEST(DefaultDataDirTest, FollowsTheEnvironment) {
    struct Case {
        const char* dataDir;  // nullptr: unset
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    // The program's own variable wins and is used as it is, while the other two get a folder
    // added. An empty variable counts as unset, and a relative XDG_DATA_HOME is passed over in
    // favour of HOME.
    const Case cases[] = {
        {"/srv/lw-data", "/xdg", "/home/rider", "/srv/lw-data"},
        {"", "/xdg", "/home/rider", "/xdg/laneweaver"},
        {nullptr, "/xdg", "/home/rider", "/xdg/laneweaver"},
        {nullptr, "relative/xdg", "/home/rider", "/home/rider/.local/share/laneweaver"},
        {nullptr, "", "/home/rider", "/home/rider/.local/share/laneweaver"},
        {nullptr, nullptr, "/home/rider", "/home/rider/.local/share/laneweaver"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.dataDir ? c.dataDir : "(unset)") << " | "
                                        << (c.xdgDataHome ? c.xdgDataHome : "(unset)"));
        // All three are set for each case and restored at the end of the pass, so neither the
        // caller's environment nor the previous case affects the result.
        ScopedEnv dataDir("LANEWEAVER_DATA_DIR", c.dataDir);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DefaultDataDir(), fs::path(c.expected));
    }
}

}  // namespace
}  // namespace lw
