#pragma once
// Small typed key/value store for settings and progress (best scores, chosen bike, audio levels).
// Backed by one SQLite file; every write is committed and synced before the call returns.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace lw {

class PreferenceStore {
public:
    // Opens the store file, creating it (and its folder) when absent. A file that is not a store
    // (SQLite finds no database in it, or a damaged one, or one of another program) is renamed
    // aside ("prefs.db.unreadable-N") with one log line, and a fresh store takes its place.
    // Anything else that stops the open (a full disk, a permission, another process keeping the
    // file locked) leaves every file as it was and returns nullptr, logged, with the reason in
    // `error` when given. ":memory:" gives a store that lives in memory.
    static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& file, std::string* error = nullptr);
    ~PreferenceStore();

    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Absent keys, and keys holding the other kind, read as the fallback.
    int GetInt(std::string_view key, int fallback = 0) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    bool HasKey(std::string_view key) const;
    // Every integer and string the store holds, by key in byte order (values of another kind,
    // which neither GetInt nor GetString reads, are left out).
    struct Entry {
        std::string key;
        bool isInt = false;
        int intValue = 0;
        std::string text;
    };
    std::vector<Entry> Entries() const;
    // Each write replaces any value of either kind and is durable when it returns (or, inside a
    // Transaction, when that commits). A failed write (a full disk, say) keeps the old value, is
    // logged in one line with its key and returns false.
    bool SetInt(std::string_view key, int value);
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);
    // Adds `delta` to the integer at `key` in one statement, so that writers in other processes
    // cannot slip in between the read and the write. An absent key, or one holding another kind,
    // counts as 0; the sum saturates at the limits of int instead of wrapping.
    bool AddInt(std::string_view key, int64_t delta);

    // Groups reads and writes into one all-or-nothing change. The outermost transaction takes the
    // store's write lock at once (BEGIN IMMEDIATE), so what it reads stays true until it commits;
    // one nested inside another is a savepoint of it. Whatever is not committed is rolled back
    // when the object goes. Once a write inside has failed, every later write in it is refused
    // and the whole transaction rolls back. Other threads wait until it ends.
    class Transaction {
    public:
        explicit Transaction(PreferenceStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

        // Began, and no write inside has failed so far.
        bool Ok() const;
        // True when the changes are durable (for a nested one: kept, pending the outer commit).
        bool Commit();

    private:
        void Abandon();

        PreferenceStore& store_;
        std::unique_lock<std::recursive_mutex> lock_;
        bool began_ = false;
        bool done_ = false;
    };

    const std::filesystem::path& File() const;

private:
    friend class Prefs;

    enum class Failure { None, NotAStore, System };

    explicit PreferenceStore(std::filesystem::path file);
    // Opens and checks `file`; on failure says why, and whether the file is plainly not a store.
    static std::unique_ptr<PreferenceStore> Connect(const std::filesystem::path& file, Failure& failure,
                                                    std::string& reason);

    bool PrepareStatements();
    // Steps the lookup for `key`; returns true with the statement on its row, or false (reset).
    bool LookUp(std::string_view key) const;
    // With the mutex held: false (logged) when there is no database or the open transaction has
    // already failed, so that nothing is written outside the transaction it belongs to.
    bool CanWrite(std::string_view action, std::string_view key);
    bool RunWrite(sqlite3_stmt* statement, std::string_view action, std::string_view key);
    bool Exec(const char* sql, std::string_view what);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* add_ = nullptr;
    int depth_ = 0;        // open Transactions
    bool failed_ = false;  // a write inside the open transaction failed
    // Recursive: a Transaction holds it while the same thread reads and writes through the store.
    mutable std::recursive_mutex mutex_;
};

// The store of the running game, reachable from anywhere. The app (or a test) installs one.
class Prefs {
public:
    static void Use(PreferenceStore* store);  // not owned; nullptr uninstalls
    // With nothing installed: a temporary in-memory store, announced by one log line each time the
    // game falls back to it.
    static PreferenceStore& Current();
    static int GetInt(std::string_view key, int fallback = 0);
    static std::string GetString(std::string_view key, std::string_view fallback = {});
    static bool HasKey(std::string_view key);
    static bool SetInt(std::string_view key, int value);
    static bool SetString(std::string_view key, std::string_view value);
    static bool DeleteKey(std::string_view key);
    static bool AddInt(std::string_view key, int64_t delta);
};

// $LANEWEAVER_DATA_DIR when set and not empty, else $XDG_DATA_HOME/laneweaver (only when that is
// an absolute path), else $HOME/.local/share/laneweaver.
std::filesystem::path DefaultDataDir();
inline constexpr const char* kPrefsFileName = "prefs.db";

}  // namespace lw
