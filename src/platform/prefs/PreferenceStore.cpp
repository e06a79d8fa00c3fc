#include "platform/prefs/PreferenceStore.h"

#include <sqlite3.h>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace lw {
namespace fs = std::filesystem;

namespace {

// Stamped into the file header so that a database of another program is never taken for ours.
constexpr int kApplicationId = 0x4C575046;  // "LWPF"
// Long enough to ride out another process (a backup tool, a second instance) holding the file
// for a moment, short enough that a stuck lock does not freeze the game for long.
constexpr int kBusyTimeoutMs = 3000;
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

// The whole schema. `value` has no declared type, so SQLite keeps each value's own kind
// (INTEGER or TEXT) and never converts "42" into 42 or back.
constexpr const char* kCreateSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";

bool IsMemory(const fs::path& file) { return file.native() == ":memory:"; }

// Where to cut `text` to at most `maxBytes` without splitting a UTF-8 sequence.
std::size_t CutPoint(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text.size();
    std::size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

// Keys end up in log lines; keep each line one line and bounded, whatever the key holds.
std::string Printable(std::string_view text) {
    const std::size_t cut = CutPoint(text, 80);
    std::string out;
    out.reserve(cut + 8);
    for (char c : text.substr(0, cut)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            out += fmt::format("\\x{:02x}", byte);
        } else {
            out += c;
        }
    }
    if (cut < text.size()) out += "...";
    return out;
}

// SQLite's integrity report runs over several lines; a log entry stays on one.
std::string OneLine(std::string_view text) {
    constexpr std::size_t kMaxBytes = 200;
    std::string out;
    for (char c : text) {
        const bool control = static_cast<unsigned char>(c) < 0x20;
        if (control && (out.empty() || out.back() == ' ')) continue;
        out += control ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    if (out.size() > kMaxBytes) out = out.substr(0, CutPoint(out, kMaxBytes)) + "...";
    return out;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

// Runs `sql`, handing each row to `onRow` until it returns false. Returns SQLITE_OK or the error.
template <typename OnRow>
int ForEachRow(sqlite3* db, const char* sql, OnRow&& onRow) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        if (!onRow(statement)) {
            rc = SQLITE_DONE;
            break;
        }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// SQLite's message, with the system's own reason when one is behind it ("disk I/O error: File too
// large", "unable to open database file: Permission denied").
std::string Describe(sqlite3* db, int rc) {
    std::string text = sqlite3_errmsg(db);
    const int primary = rc & 0xFF;
    const int errnum = sqlite3_system_errno(db);
    if (errnum != 0 && (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL ||
                        primary == SQLITE_PERM || primary == SQLITE_READONLY))
        text += fmt::format(": {}", std::strerror(errnum));
    return text;
}

enum class Verdict { Ours, Empty, Foreign };

struct Inspection {
    int rc = SQLITE_OK;  // SQLITE_OK when the file could be read
    Verdict verdict = Verdict::Foreign;
    std::string reason;
};

// Reads the file's header, schema and pages without writing anything, so that a file that turns
// out not to be ours is set aside exactly as it was found.
Inspection InspectNow(sqlite3* db) {
    Inspection result;
    auto fail = [&](int rc) {
        result.rc = rc;
        result.reason = Describe(db, rc);
        return result;
    };

    int applicationId = 0;
    int rc = ForEachRow(db, "PRAGMA application_id", [&](sqlite3_stmt* row) {
        applicationId = sqlite3_column_int(row, 0);
        return false;
    });
    if (rc != SQLITE_OK) return fail(rc);

    int objects = 0;
    bool hasTable = false;
    std::string stranger;
    rc = ForEachRow(db, "SELECT type, name, tbl_name FROM sqlite_master", [&](sqlite3_stmt* row) {
        ++objects;
        const std::string type = ColumnText(row, 0);
        const std::string name = ColumnText(row, 1);
        if (type == "table" && name == "prefs") {
            hasTable = true;
        } else if (!(type == "index" && ColumnText(row, 2) == "prefs")) {
            stranger = type + " \"" + Printable(name) + "\"";
            return false;
        }
        return true;
    });
    if (rc != SQLITE_OK) return fail(rc);

    if (applicationId != 0 && applicationId != kApplicationId) {
        result.reason = "it belongs to another application";
        return result;
    }
    if (objects == 0) {
        result.verdict = Verdict::Empty;
        return result;
    }
    if (!stranger.empty()) {
        result.reason = "it holds an unexpected " + stranger;
        return result;
    }
    if (!hasTable) {
        result.reason = "it has no prefs table";
        return result;
    }

    // Exactly (key TEXT primary key, value without type): any affinity on value would convert kinds.
    int columns = 0;
    bool shapeOk = true;
    rc = ForEachRow(db, "PRAGMA table_info(prefs)", [&](sqlite3_stmt* row) {
        ++columns;
        const std::string name = ColumnText(row, 1);
        const std::string type = ColumnText(row, 2);
        const int primaryKey = sqlite3_column_int(row, 5);
        const bool isKey = name == "key" && sqlite3_stricmp(type.c_str(), "TEXT") == 0 && primaryKey == 1;
        const bool isValue = name == "value" && type.empty() && primaryKey == 0;
        shapeOk = shapeOk && (isKey || isValue);
        return true;
    });
    if (rc != SQLITE_OK) return fail(rc);
    if (!shapeOk || columns != 2) {
        result.reason = "its prefs table has other columns";
        return result;
    }
    if (applicationId != kApplicationId) {
        result.reason = "it is not marked as a preference store";
        return result;
    }

    std::string check;
    rc = ForEachRow(db, "PRAGMA quick_check", [&](sqlite3_stmt* row) {
        check = ColumnText(row, 0);
        return false;
    });
    if (rc != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        result.reason = "it failed its integrity check: " + OneLine(check);
        return result;
    }
    result.verdict = Verdict::Ours;
    return result;
}

// All of the inspection reads one snapshot: another game creating the store at the same moment
// must not be seen half-way (a table already there, its mark not yet), which would make a good
// store look foreign.
Inspection Inspect(sqlite3* db) {
    int rc = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return {rc, Verdict::Foreign, sqlite3_errmsg(db)};
    Inspection result = InspectNow(db);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);  // it only read
    return result;
}

// The only errors that say the file itself is not a store. Everything else (a full disk, a
// permission, a lock, a failing device) says nothing about the file, which is then left alone.
bool MeansNotAStore(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}


bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

fs::path WithSuffix(fs::path path, std::string_view suffix) {
    path += suffix;
    return path;
}

bool AnythingAt(const fs::path& file) {
    if (Exists(file)) return true;
    for (const char* sidecar : kSidecars)
        if (Exists(WithSuffix(file, sidecar))) return true;
    return false;
}

// Moves the file (and the journal files that belong to it, which would otherwise be replayed into
// the fresh store) to the first free "<file>.unreadable-N". Nothing is deleted.
std::optional<fs::path> SetAside(const fs::path& file, std::string& error) {
    std::optional<fs::path> aside;
    for (int n = 1; n < 10000 && !aside; ++n) {
        fs::path candidate = WithSuffix(file, ".unreadable-" + std::to_string(n));
        if (AnythingAt(candidate)) continue;
        aside = std::move(candidate);
    }
    if (!aside) {
        error = "no free name to move it to";
        return std::nullopt;
    }
    std::error_code ec;
    if (Exists(file)) {
        fs::rename(file, *aside, ec);
        if (ec) {
            error = ec.message();
            return std::nullopt;
        }
    }
    for (const char* sidecar : kSidecars) {
        const fs::path from = WithSuffix(file, sidecar);
        if (!Exists(from)) continue;
        fs::rename(from, WithSuffix(*aside, sidecar), ec);
        if (ec) {
            error = "moved the file to \"" + aside->string() + "\" but not \"" + from.string() + "\": " + ec.message();
            return std::nullopt;
        }
    }
    return aside;
}

// Switches the file to the write-ahead log unless it is there already. The switch needs the file to
// itself, and SQLite does not wait for that through the busy timeout: another game opening the new
// file at the same moment would make it fail at once. So it is retried for as long as the timeout.
int UseWriteAheadLog(sqlite3* db) {
    constexpr int kPauseMs = 5;
    int rc = SQLITE_OK;
    for (int attempt = 0; attempt * kPauseMs <= kBusyTimeoutMs; ++attempt) {
        std::string mode;
        rc = ForEachRow(db, "PRAGMA journal_mode", [&](sqlite3_stmt* row) {
            mode = ColumnText(row, 0);
            return false;
        });
        if (rc == SQLITE_OK && sqlite3_stricmp(mode.c_str(), "wal") == 0) return SQLITE_OK;
        if (rc == SQLITE_OK) rc = ForEachRow(db, "PRAGMA journal_mode=WAL", [](sqlite3_stmt*) { return false; });
        if ((rc & 0xFF) != SQLITE_BUSY) return rc;
        sqlite3_sleep(kPauseMs);
    }
    return rc;
}

// Binds `text` as a parameter; SQLITE_STATIC is safe because every call clears its bindings
// before returning.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Leaves a cached statement ready for its next use, whatever path the call took.
struct ResetOnExit {
    sqlite3_stmt* statement;
    ~ResetOnExit() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

}  // namespace

PreferenceStore::PreferenceStore(fs::path file) : file_(std::move(file)) {}

PreferenceStore::~PreferenceStore() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    sqlite3_finalize(add_);
    // Closing the last connection checkpoints the write-ahead log back into the file.
    sqlite3_close_v2(db_);
}

std::unique_ptr<PreferenceStore> PreferenceStore::Connect(const fs::path& file, Failure& failure,
                                                          std::string& reason) {
    failure = Failure::System;
    const bool memory = IsMemory(file);
    if (!memory) {
        std::error_code ec;
        const fs::file_status status = fs::status(file, ec);
        if (fs::exists(status) && !fs::is_regular_file(status)) {
            // Never hand SQLite a directory or a pipe: a pipe would block the game on its first read.
            failure = Failure::NotAStore;
            reason = fs::is_directory(status) ? "a directory is in its place" : "it is not a regular file";
            return nullptr;
        }
    }

    std::unique_ptr<PreferenceStore> store(new PreferenceStore(file));
    const int openRc =
        sqlite3_open_v2(file.c_str(), &store->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3* db = store->db_;
    if (db == nullptr) {
        reason = "out of memory";
        return nullptr;
    }
    // Before any statement: another game opening the same file at this moment is waited for,
    // never taken for a fault.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    auto fail = [&](int rc) {
        failure = MeansNotAStore(rc) ? Failure::NotAStore : Failure::System;
        reason = Describe(db, rc);
        return nullptr;
    };
    if (openRc != SQLITE_OK) return fail(openRc);
#ifdef SQLITE_DBCONFIG_DEFENSIVE
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
#endif
#ifdef SQLITE_DBCONFIG_TRUSTED_SCHEMA
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
#endif

    // Until the file is known to be ours, closing must leave it and its log exactly as found:
    // by default SQLite checkpoints a write-ahead log into the file and deletes it on close.
    int persist = 1;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    const Inspection inspection = Inspect(db);
    if (inspection.rc != SQLITE_OK) {
        failure = MeansNotAStore(inspection.rc) ? Failure::NotAStore : Failure::System;
        reason = inspection.reason;
        return nullptr;
    }
    if (inspection.verdict == Verdict::Foreign) {
        failure = Failure::NotAStore;
        reason = inspection.reason;
        return nullptr;
    }
    persist = 0;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);

    // Durability: write-ahead log with synchronous=FULL. Each commit appends to the log and syncs
    // it before returning, one sync per write instead of the three or four a rollback journal
    // needs; a crash at any point leaves the last committed value, since recovery ignores an
    // unsynced tail of the log. fullfsync matters on Apple devices, where a plain fsync stops at
    // the drive's cache; elsewhere it is a no-op. Where the log cannot be used (a read-only file,
    // memory) SQLite keeps its rollback journal, still with FULL syncing.
    if (!memory) {
        // A failure here leaves the rollback journal, which is just as safe, unless the file
        // cannot be written at all; that shows up in the statements below.
        const int rc = UseWriteAheadLog(db);
        const int primary = rc & 0xFF;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_FULL || primary == SQLITE_IOERR)
            return fail(rc);
    }
    int rc = sqlite3_exec(db, "PRAGMA synchronous=FULL; PRAGMA fullfsync=ON; PRAGMA checkpoint_fullfsync=ON",
                          nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);

    if (inspection.verdict == Verdict::Empty) {
        // IF NOT EXISTS: a second instance may have created it between the inspection and here.
        static const std::string create = fmt::format(
            "BEGIN IMMEDIATE; {}; PRAGMA application_id = {}; COMMIT", kCreateSchema, kApplicationId);
        rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            auto result = fail(rc);
            if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return result;
        }
    }
    if (!store->PrepareStatements()) return fail(sqlite3_extended_errcode(db));
    if (!memory && sqlite3_db_readonly(db, "main") == 1)
        Log::Warning("Preferences: \"{}\" is read-only; changes will not be saved", file.string());
    return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const fs::path& file, std::string* error) {
    if (!IsMemory(file) && file.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);  // a failure shows up as the open failing
    }
    auto give_up = [&](std::string message) -> std::unique_ptr<PreferenceStore> {
        Log::Warning("Preferences: {}", message);
        if (error != nullptr) *error = std::move(message);
        return nullptr;
    };
    Failure failure = Failure::None;
    std::string reason;
    if (auto store = Connect(file, failure, reason)) return store;

    if (IsMemory(file) || !AnythingAt(file))
        return give_up(fmt::format("could not create a store at \"{}\": {}", file.string(), reason));
    if (failure != Failure::NotAStore) {
        // A full disk, a permission, a lock: the file may be perfectly good, so leave it alone.
        return give_up(fmt::format("could not open \"{}\" ({}); left it as it was", file.string(), reason));
    }
    std::string moveError;
    const std::optional<fs::path> aside = SetAside(file, moveError);
    if (!aside)
        return give_up(fmt::format("\"{}\" is not a usable store ({}) and could not be moved aside: {}",
                                   file.string(), reason, moveError));
    Log::Warning("Preferences: \"{}\" is not a usable store ({}); moved it to \"{}\" and started an empty one",
              file.string(), reason, aside->string());
    if (auto store = Connect(file, failure, reason)) return store;
    return give_up(fmt::format("could not create a fresh store at \"{}\": {}", file.string(), reason));
}

bool PreferenceStore::PrepareStatements() {
    // Prepared once per store; calls only bind parameters, so no key or value ever becomes SQL.
    auto prepare = [&](const char* sql, sqlite3_stmt** statement) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) == SQLITE_OK;
    };
    return prepare("SELECT value FROM prefs WHERE key = ?1", &select_) &&
           prepare("INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                   "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                   &upsert_) &&
           prepare("DELETE FROM prefs WHERE key = ?1", &delete_) &&
           // A stored value that GetInt would not read (another kind, out of range) counts as 0.
           prepare("INSERT INTO prefs(key, value) VALUES(?1, max(-2147483648, min(2147483647, ?2))) "
                   "ON CONFLICT(key) DO UPDATE SET value = max(-2147483648, min(2147483647, "
                   "CASE WHEN typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647 "
                   "THEN value ELSE 0 END + ?2))",
                   &add_);
}

bool PreferenceStore::LookUp(std::string_view key) const {
    if (db_ == nullptr) return false;
    int rc = BindText(select_, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE)
        Log::Warning("Preferences: could not read \"{}\" from \"{}\": {}", Printable(key), file_.string(),
                  sqlite3_errmsg(db_));
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
    return false;
}

int PreferenceStore::GetInt(std::string_view key, int fallback) const {
    std::lock_guard lock(mutex_);
    if (!LookUp(key)) return fallback;
    ResetOnExit reset{select_};
    if (sqlite3_column_type(select_, 0) != SQLITE_INTEGER) return fallback;
    const sqlite3_int64 value = sqlite3_column_int64(select_, 0);
    // Out of range is another kind of value, not one to truncate.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(value);
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
    std::lock_guard lock(mutex_);
    if (!LookUp(key)) return std::string(fallback);
    ResetOnExit reset{select_};
    if (sqlite3_column_type(select_, 0) != SQLITE_TEXT) return std::string(fallback);
    return ColumnText(select_, 0);
}

std::vector<PreferenceStore::Entry> PreferenceStore::Entries() const {
    std::lock_guard lock(mutex_);
    std::vector<Entry> out;
    if (db_ == nullptr) return out;
    ForEachRow(db_, "SELECT key, value FROM prefs ORDER BY key", [&](sqlite3_stmt* row) {
        Entry e;
        e.key = ColumnText(row, 0);
        if (sqlite3_column_type(row, 1) == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(row, 1);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return true;
            e.isInt = true;
            e.intValue = static_cast<int>(v);
        } else if (sqlite3_column_type(row, 1) == SQLITE_TEXT) {
            e.text = ColumnText(row, 1);
        } else {
            return true;
        }
        out.push_back(std::move(e));
        return true;
    });
    return out;
}

bool PreferenceStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (!LookUp(key)) return false;
    ResetOnExit reset{select_};
    return true;
}

bool PreferenceStore::CanWrite(std::string_view action, std::string_view key) {
    if (db_ == nullptr) {
        Log::Warning("Preferences: could not {} \"{}\": no store is available", action, Printable(key));
        return false;
    }
    // SQLite ends a transaction by itself after some failures (a full disk among them); a write
    // after that would be committed on its own, outside the all-or-nothing change it belongs to.
    if (depth_ > 0 && (failed_ || sqlite3_get_autocommit(db_))) {
        failed_ = true;
        Log::Warning("Preferences: did not {} \"{}\" in \"{}\": an earlier change of the same transaction failed",
                  action, Printable(key), file_.string());
        return false;
    }
    return true;
}

bool PreferenceStore::RunWrite(sqlite3_stmt* statement, std::string_view action, std::string_view key) {
    // Called with the parameters bound (or a bind error in hand) and the mutex held.
    ResetOnExit reset{statement};
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) return true;
    const std::string error = Describe(db_, rc);
    if (depth_ > 0) {
        failed_ = true;  // the Transaction rolls back
    } else if (!sqlite3_get_autocommit(db_)) {
        // A single statement is its own transaction; make sure a failed one leaves nothing open.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Log::Warning("Preferences: could not {} \"{}\" in \"{}\": {}", action, Printable(key), file_.string(), error);
    return false;
}

bool PreferenceStore::SetInt(std::string_view key, int value) {
    std::lock_guard lock(mutex_);
    if (!CanWrite("save", key)) return false;
    if (BindText(upsert_, 1, key) != SQLITE_OK || sqlite3_bind_int64(upsert_, 2, value) != SQLITE_OK) {
        ResetOnExit reset{upsert_};
        Log::Warning("Preferences: could not save \"{}\" in \"{}\": {}", Printable(key), file_.string(),
                  sqlite3_errmsg(db_));
        return false;
    }
    return RunWrite(upsert_, "save", key);
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    if (!CanWrite("save", key)) return false;
    if (BindText(upsert_, 1, key) != SQLITE_OK || BindText(upsert_, 2, value) != SQLITE_OK) {
        ResetOnExit reset{upsert_};
        Log::Warning("Preferences: could not save \"{}\" in \"{}\": {}", Printable(key), file_.string(),
                  sqlite3_errmsg(db_));
        return false;
    }
    return RunWrite(upsert_, "save", key);
}

bool PreferenceStore::AddInt(std::string_view key, int64_t delta) {
    // Any delta beyond 2^32 saturates every int start alike; bounding it keeps SQLite's sum an
    // integer (it turns an overflowing one into a float).
    constexpr int64_t kReach = int64_t{1} << 32;
    delta = std::clamp(delta, -kReach, kReach);
    std::lock_guard lock(mutex_);
    if (!CanWrite("add to", key)) return false;
    if (BindText(add_, 1, key) != SQLITE_OK || sqlite3_bind_int64(add_, 2, delta) != SQLITE_OK) {
        ResetOnExit reset{add_};
        Log::Warning("Preferences: could not add to \"{}\" in \"{}\": {}", Printable(key), file_.string(),
                  sqlite3_errmsg(db_));
        return false;
    }
    return RunWrite(add_, "add to", key);
}

bool PreferenceStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (!CanWrite("delete", key)) return false;
    if (BindText(delete_, 1, key) != SQLITE_OK) {
        ResetOnExit reset{delete_};
        Log::Warning("Preferences: could not delete \"{}\" in \"{}\": {}", Printable(key), file_.string(),
                  sqlite3_errmsg(db_));
        return false;
    }
    return RunWrite(delete_, "delete", key);
}

bool PreferenceStore::Exec(const char* sql, std::string_view what) {
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    Log::Warning("Preferences: could not {} in \"{}\": {}", what, file_.string(), Describe(db_, rc));
    return false;
}

// ---------------------------------------------------------------------------------------------

PreferenceStore::Transaction::Transaction(PreferenceStore& store) : store_(store), lock_(store.mutex_) {
    if (store_.db_ == nullptr) {
        Log::Warning("Preferences: could not begin a change: no store is available");
        return;
    }
    if (store_.depth_ == 0) {
        // IMMEDIATE: the write lock now (waiting out the busy timeout), not at the first write,
        // so that the values read inside cannot change before the commit.
        began_ = store_.Exec("BEGIN IMMEDIATE", "begin a change");
        store_.failed_ = false;
    } else {
        began_ = !store_.failed_ && !sqlite3_get_autocommit(store_.db_) && store_.Exec("SAVEPOINT lw", "begin a change");
    }
    if (began_) ++store_.depth_;
}

PreferenceStore::Transaction::~Transaction() {
    if (began_ && !done_) Abandon();
}

bool PreferenceStore::Transaction::Ok() const { return began_ && !done_ && !store_.failed_; }

void PreferenceStore::Transaction::Abandon() {
    done_ = true;
    --store_.depth_;
    sqlite3* db = store_.db_;
    if (sqlite3_get_autocommit(db)) return;  // SQLite has rolled it back already
    if (store_.depth_ > 0) {
        sqlite3_exec(db, "ROLLBACK TO lw; RELEASE lw", nullptr, nullptr, nullptr);
    } else {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

bool PreferenceStore::Transaction::Commit() {
    if (!began_ || done_) return false;
    if (store_.failed_ || sqlite3_get_autocommit(store_.db_)) {
        store_.failed_ = true;
        Abandon();
        return false;
    }
    const bool outermost = store_.depth_ == 1;
    if (!store_.Exec(outermost ? "COMMIT" : "RELEASE lw", "commit a change")) {
        store_.failed_ = true;
        Abandon();
        return false;
    }
    done_ = true;
    --store_.depth_;
    return true;
}

const fs::path& PreferenceStore::File() const { return file_; }

// ---------------------------------------------------------------------------------------------

namespace {
struct Installed {
    std::mutex mutex;
    PreferenceStore* store = nullptr;
    std::unique_ptr<PreferenceStore> temporary;
    bool announced = false;
};
Installed& TheInstalled() {
    static Installed installed;
    return installed;
}
}  // namespace

void Prefs::Use(PreferenceStore* store) {
    Installed& installed = TheInstalled();
    std::lock_guard lock(installed.mutex);
    installed.store = store;
    // Falling back again later deserves its own notice.
    if (store != nullptr) installed.announced = false;
}

PreferenceStore& Prefs::Current() {
    Installed& installed = TheInstalled();
    std::lock_guard lock(installed.mutex);
    if (installed.store != nullptr) return *installed.store;
    if (!installed.temporary) {
        installed.temporary = PreferenceStore::Open(":memory:");
        // Out of memory even for that: a store that keeps nothing still beats a crash.
        if (!installed.temporary) installed.temporary.reset(new PreferenceStore(":memory:"));
    }
    if (!installed.announced) {
        Log::Warning("Preferences: no store is installed; using a temporary in-memory one that will not be kept");
        installed.announced = true;
    }
    return *installed.temporary;
}

int Prefs::GetInt(std::string_view key, int fallback) { return Current().GetInt(key, fallback); }
std::string Prefs::GetString(std::string_view key, std::string_view fallback) {
    return Current().GetString(key, fallback);
}
bool Prefs::HasKey(std::string_view key) { return Current().HasKey(key); }
bool Prefs::SetInt(std::string_view key, int value) { return Current().SetInt(key, value); }
bool Prefs::SetString(std::string_view key, std::string_view value) { return Current().SetString(key, value); }
bool Prefs::DeleteKey(std::string_view key) { return Current().DeleteKey(key); }
bool Prefs::AddInt(std::string_view key, int64_t delta) { return Current().AddInt(key, delta); }

// ---------------------------------------------------------------------------------------------

namespace {
std::optional<std::string> Env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

std::optional<std::string> AccountHome() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr || *found->pw_dir == '\0')
        return std::nullopt;
    return std::string(found->pw_dir);
}
}  // namespace

fs::path DefaultDataDir() {
    if (auto dir = Env("LANEWEAVER_DATA_DIR")) return fs::path(*dir);
    // The XDG base directory rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (auto xdg = Env("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute()) return fs::path(*xdg) / "laneweaver";
    std::optional<std::string> home = Env("HOME");
    if (!home) home = AccountHome();
    if (home) return fs::path(*home) / ".local" / "share" / "laneweaver";
    // No home at all (a stripped-down service account): keep the data next to the game.
    Log::Warning("Preferences: no home directory is known; keeping data in ./laneweaver");
    return fs::path("laneweaver");
}

}  // namespace lw
