#pragma once
// Small typed key/value store for settings and progress (best scores, chosen bike, audio levels).
// Backed by one SQLite file; every write is committed and synced before the call returns.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace lw {

class PreferenceStore {
public:
    // Opens the store file, creating it (and its folder) when absent. A file that cannot be read
    // as a store is renamed aside ("prefs.db.unreadable-N") with one log line, and a fresh store
    // takes its place. Returns nullptr (logged) only when no usable store can be made, or when
    // another process keeps the file locked. ":memory:" gives a store that lives in memory.
    static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& file);
    ~PreferenceStore();

    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Absent keys, and keys holding the other kind, read as the fallback.
    int GetInt(std::string_view key, int fallback = 0) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    bool HasKey(std::string_view key) const;
    // Each write replaces any value of either kind and is durable when it returns; a failed
    // write is logged with its key.
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);

    const std::filesystem::path& File() const;

private:
    friend class Prefs;

    explicit PreferenceStore(std::filesystem::path file);
    // Opens and checks `file`; on failure says why and whether the cause is passing (a lock).
    static std::unique_ptr<PreferenceStore> Connect(const std::filesystem::path& file, bool& transient,
                                                    std::string& reason);

    bool PrepareStatements();
    // Steps the lookup for `key`; returns true with the statement on its row, or false (reset).
    bool LookUp(std::string_view key) const;
    void RunWrite(sqlite3_stmt* statement, std::string_view action, std::string_view key);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    mutable std::mutex mutex_;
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
    static void SetInt(std::string_view key, int value);
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
};

// $LANEWEAVER_DATA_DIR when set and not empty, else $XDG_DATA_HOME/laneweaver (only when that is
// an absolute path), else $HOME/.local/share/laneweaver.
std::filesystem::path DefaultDataDir();
inline constexpr const char* kPrefsFileName = "prefs.db";

}  // namespace lw
