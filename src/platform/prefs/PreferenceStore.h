#pragma once
// Small typed key/value store for settings and progress (best scores, chosen bike, audio levels).
// Backed by one SQLite file; every write is committed and synced before the call returns.
// Beside each value the store keeps a checksum of its row (key, kind and value), so that damage
// SQLite's own checks cannot see (a flipped byte in a key's name) is found when the file opens.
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
    // A store whose values fail their checksums is set aside like a damaged file. Rows that have
    // no checksum (written by a build that kept none, or by hand with another program) are taken
    // as they are and get one. A good store that cannot be opened as usual because its folder is
    // read-only or the disk has no room for SQLite's shared-memory file is opened for this game
    // alone, or read-only, with one log line saying that progress will not be kept.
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
    // Each write replaces any value of either kind and is durable when it returns true (or, inside
    // a Transaction, when that commits). A failed write (a full disk, say) keeps the old value, is
    // logged in one line with its key and returns false. A store that is read-only refuses writes
    // without a line each: it said so when it opened.
    // Another program holding the store's write lock is not waited for beyond a few milliseconds,
    // so that play never stalls: such a write returns false, is logged once, and waits in order in
    // memory, where reads already see it, until the next write, RetryWaiting() or the store's
    // closing saves it (closing waits for the lock as long as opening does).
    bool SetInt(std::string_view key, int value);
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);
    // Adds `delta` to the integer at `key` in one statement, so that writers in other processes
    // cannot slip in between the read and the write. An absent key, or one holding another kind,
    // counts as 0; the sum saturates at the limits of int instead of wrapping.
    bool AddInt(std::string_view key, int64_t delta);

    // Writes still waiting for another program to let go of the store.
    std::size_t Waiting() const;
    // Tries to save the waiting writes now; true when none is left waiting.
    bool RetryWaiting();
    // False when the store was opened read-only: nothing will be kept.
    bool Writable() const;

    // Groups reads and writes into one all-or-nothing change. The outermost transaction takes the
    // store's write lock at once (BEGIN IMMEDIATE), so what it reads stays true until it commits;
    // one nested inside another is a savepoint of it. Whatever is not committed is rolled back
    // when the object goes. Once a write inside has failed, every later write in it is refused
    // and the whole transaction rolls back; one line in the log names `what` was not saved and
    // why. One that cannot begin (the store is locked by another program, writes still wait)
    // refuses every write inside it the same way. Other threads wait until it ends.
    class Transaction {
    public:
        explicit Transaction(PreferenceStore& store, std::string_view what = "save a change");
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
        bool counted_ = false;  // took part in the store's count of open transactions
        std::string what_;
    };

    const std::filesystem::path& File() const;

private:
    friend class Prefs;

    enum class Failure { None, NotAStore, System };
    // How a file is opened: as usual (several programs may share it), for this game alone (no
    // shared-memory file), or read-only (it cannot be written where it lies).
    enum class Access { Shared, Alone, ReadOnly };

    // One write, kept as such while it waits for the store.
    struct Write {
        enum class Kind { SetInt, SetText, Delete, Add } kind = Kind::SetInt;
        std::string key;
        int64_t number = 0;  // the integer, or the delta
        std::string text;
    };
    // A value as reads see it.
    struct Seen {
        bool present = false;
        int kind = 0;  // SQLite's type code
        int64_t number = 0;
        std::string text;
    };

    explicit PreferenceStore(std::filesystem::path file);
    // Opens and checks `file`; on failure says why, and whether the file is plainly not a store.
    static std::unique_ptr<PreferenceStore> Connect(const std::filesystem::path& file, Access access,
                                                    Failure& failure, std::string& reason, int& code);

    bool PrepareStatements();
    // Steps the lookup for `key`; returns true with the statement on its row, or false (reset).
    bool LookUp(std::string_view key) const;
    // The value at `key` as stored, then changed by the writes that wait.
    Seen Read(std::string_view key) const;
    // With the mutex held: whether the write may go ahead. False when there is no database, the
    // store is read-only, or the open transaction has failed (said once, when it failed).
    bool CanWrite(std::string_view action, std::string_view key);
    // Makes one write, inside a transaction or as one of its own; waits it in memory when another
    // program holds the store.
    bool Make(const Write& write);
    // Makes the write's statements (the value, then its checksum); SQLite's code.
    int Apply(const Write& write);
    // Makes it as a change of its own; SQLite's code (SQLITE_BUSY: the store was held), with
    // the reason in `reason`.
    int ApplyAlone(const Write& write, std::string& reason);
    // Saves the waiting writes, in order, until one is held off again; true when none waits.
    bool SaveWaiting();
    // Says in one line what failed: the open transaction (once), or a write of its own.
    void NoteFailure(std::string_view action, std::string_view key, const std::string& reason);
    // Gives rows that have none their checksum; says why it could not when `tell`.
    void Adopt(bool tell);
    static void ChangeBy(Seen& seen, const Write& write);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* add_ = nullptr;
    sqlite3_stmt* sum_ = nullptr;
    int depth_ = 0;        // open Transactions, begun or not
    bool failed_ = false;  // the open transaction failed (and said so)
    std::string what_;     // what the open transaction saves, for its one line
    bool readOnly_ = false;
    std::vector<Write> waiting_;  // in the order they were made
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
