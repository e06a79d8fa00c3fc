#include "platform/prefs/PreferenceStore.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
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
// While opening and closing: long enough to ride out another process (a backup tool, a second
// instance) holding the file for a moment, short enough that a stuck lock does not freeze the game
// for long.
constexpr int kBusyTimeoutMs = 3000;
// During play a write waits at most this long for another program's lock, well inside a frame;
// one that is still held off waits in memory and is tried again.
constexpr int kPlayBusyTimeoutMs = 8;
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

// The whole schema. `value` has no declared type, so SQLite keeps each value's own kind
// (INTEGER or TEXT) and never converts "42" into 42 or back.
constexpr const char* kCreateSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";

// The checksum of each row, by key, beside the table the values live in (which keeps the shape
// other programs read and write). Each change made through SQL, by this game or by another
// program, drops the checksum of the rows it touches; the game writes a fresh one in the same
// transaction, and a row changed by another program has none until the next open adopts it.
// Damage below SQL (a flipped byte in the file) changes a row without dropping its checksum, or
// leaves a checksum whose row is gone: that is what the check at opening finds.
constexpr const char* kCreateSums =
    "CREATE TABLE IF NOT EXISTS prefs_check(key TEXT PRIMARY KEY NOT NULL, sum INTEGER NOT NULL) WITHOUT ROWID";
// As SQLite keeps them in its schema; made with "IF NOT EXISTS" after "CREATE TRIGGER".
constexpr const char* kSumTriggers[] = {
    "CREATE TRIGGER prefs_check_insert AFTER INSERT ON prefs BEGIN "
    "DELETE FROM prefs_check WHERE key = NEW.key; END",
    "CREATE TRIGGER prefs_check_update AFTER UPDATE ON prefs BEGIN "
    "DELETE FROM prefs_check WHERE key IN (OLD.key, NEW.key); END",
    "CREATE TRIGGER prefs_check_delete AFTER DELETE ON prefs BEGIN "
    "DELETE FROM prefs_check WHERE key = OLD.key; END",
};
constexpr std::string_view kTriggerPrefix = "CREATE TRIGGER ";

std::string CreateSumsSql() {
    std::string sql = std::string(kCreateSums) + ";";
    for (const char* trigger : kSumTriggers) {
        const std::string_view text = trigger;
        sql += " CREATE TRIGGER IF NOT EXISTS ";
        sql += text.substr(kTriggerPrefix.size());
        sql += ";";
    }
    return sql;
}

// FNV-1a over the key, the value's kind and its bytes: any one changed byte changes the sum.
class RowHash {
public:
    void Add(std::string_view bytes) {
        for (char c : bytes) {
            hash_ ^= static_cast<unsigned char>(c);
            hash_ *= 0x100000001B3ull;
        }
    }
    void Add(uint64_t number) {
        for (int i = 0; i < 8; ++i) {
            hash_ ^= (number >> (8 * i)) & 0xFF;
            hash_ *= 0x100000001B3ull;
        }
    }
    int64_t Value() const { return static_cast<int64_t>(hash_); }  // modular since C++20

private:
    uint64_t hash_ = 0xCBF29CE484222325ull;
};

// `number` holds an integer, or a float's bits; `bytes` a text or a blob.
int64_t RowSum(std::string_view key, int kind, int64_t number, std::string_view bytes) {
    RowHash hash;
    hash.Add(uint64_t{key.size()});
    hash.Add(key);
    hash.Add(static_cast<uint64_t>(kind));
    if (kind == SQLITE_INTEGER || kind == SQLITE_FLOAT) hash.Add(static_cast<uint64_t>(number));
    else hash.Add(bytes);
    return hash.Value();
}

// The sum of the row whose key is in `keyColumn` and value in the next column.
int64_t RowSumAt(sqlite3_stmt* row, int keyColumn) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, keyColumn));
    const std::string_view key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(row, keyColumn)));
    const int valueColumn = keyColumn + 1;
    const int kind = sqlite3_column_type(row, valueColumn);
    switch (kind) {
        case SQLITE_INTEGER: return RowSum(key, kind, sqlite3_column_int64(row, valueColumn), {});
        case SQLITE_FLOAT:
            return RowSum(key, kind, std::bit_cast<int64_t>(sqlite3_column_double(row, valueColumn)), {});
        default: {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(row, valueColumn));
            return RowSum(key, kind, 0,
                          std::string_view(data ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(row, valueColumn))));
        }
    }
}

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
    bool hasSums = false;  // the checksum table is there
    int triggers = 0;      // of ours
    int64_t unsummed = 0;  // rows with no checksum yet
};

// Checks every row against its checksum. A row whose checksum does not match, or a checksum whose
// row is gone (a key's name changed under SQL), is damage; it goes into `result.reason`. A row
// with no checksum was written by hand, or before the game kept any: it is counted in
// `result.unsummed` and adopted once the store is open.
int CheckSums(sqlite3* db, Inspection& result) {
    std::vector<std::string> damaged;
    int64_t count = 0;
    auto note = [&](std::string what) {
        if (++count <= 3) damaged.push_back(std::move(what));
    };
    int rc = ForEachRow(db, "SELECT c.sum, p.key, p.value FROM prefs AS p LEFT JOIN prefs_check AS c ON c.key = p.key",
                        [&](sqlite3_stmt* row) {
                            if (sqlite3_column_type(row, 0) == SQLITE_NULL) {
                                ++result.unsummed;
                            } else if (sqlite3_column_int64(row, 0) != RowSumAt(row, 1)) {
                                note("\"" + Printable(ColumnText(row, 1)) + "\" does not match its checksum");
                            }
                            return true;
                        });
    if (rc != SQLITE_OK) return rc;
    rc = ForEachRow(db, "SELECT key FROM prefs_check WHERE key NOT IN (SELECT key FROM prefs)", [&](sqlite3_stmt* row) {
        note("\"" + Printable(ColumnText(row, 0)) + "\" is missing");
        return true;
    });
    if (rc != SQLITE_OK) return rc;
    if (count == 0) return SQLITE_OK;
    result.reason = "its values fail their checksums: ";
    for (std::size_t i = 0; i < damaged.size(); ++i) result.reason += (i > 0 ? ", " : "") + damaged[i];
    if (count > static_cast<int64_t>(damaged.size()))
        result.reason += fmt::format(" and {} more", count - static_cast<int64_t>(damaged.size()));
    return SQLITE_OK;
}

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
    rc = ForEachRow(db, "SELECT type, name, tbl_name, sql FROM sqlite_master", [&](sqlite3_stmt* row) {
        ++objects;
        const std::string type = ColumnText(row, 0);
        const std::string name = ColumnText(row, 1);
        const std::string table = ColumnText(row, 2);
        const bool ourTrigger =
            type == "trigger" && table == "prefs" &&
            std::any_of(std::begin(kSumTriggers), std::end(kSumTriggers),
                        [&](const char* sql) { return ColumnText(row, 3) == sql; });
        if (type == "table" && name == "prefs") {
            hasTable = true;
        } else if (type == "table" && name == "prefs_check") {
            result.hasSums = true;
        } else if (!(type == "index" && (table == "prefs" || table == "prefs_check")) && !ourTrigger) {
            stranger = type + " \"" + Printable(name) + "\"";
            return false;
        } else if (ourTrigger) {
            ++result.triggers;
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
    if (result.hasSums) {
        rc = CheckSums(db, result);
        if (rc != SQLITE_OK) return fail(rc);
        if (!result.reason.empty()) return result;
    } else {
        rc = ForEachRow(db, "SELECT count(*) FROM prefs", [&](sqlite3_stmt* row) {
            result.unsummed = sqlite3_column_int64(row, 0);
            return false;
        });
        if (rc != SQLITE_OK) return fail(rc);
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

bool IsBusy(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// A "file:" name for SQLite's URI form, every byte that could mean something there escaped.
std::string FileUri(const fs::path& file, std::string_view query) {
    std::string uri = "file:";
    for (char c : file.native()) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') uri += c;
        else uri += fmt::format("%{:02X}", byte);
    }
    uri += '?';
    uri += query;
    return uri;
}

// Whether a good store that could not be opened as usual may still open for this game alone or
// read-only: the file is there and readable, and what stopped it was its folder, the disk's room
// or a shared-memory file, never another program's lock (which must not be read around).
bool MayOpenOtherwise(const fs::path& file, int rc) {
    const int primary = rc & 0xFF;
    if (primary != SQLITE_IOERR && primary != SQLITE_FULL && primary != SQLITE_READONLY && primary != SQLITE_CANTOPEN &&
        primary != SQLITE_PERM)
        return false;
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(file, ec))) return false;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// Why a store that opened only read-only cannot be written, in the player's terms.
std::string WhyReadOnly(const fs::path& file, const std::string& sqliteReason) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    struct statvfs info{};
    if (statvfs(folder.c_str(), &info) == 0 && (info.f_flag & ST_RDONLY) != 0) return "it is on a read-only filesystem";
    if (::access(folder.c_str(), W_OK) != 0) return "its folder cannot be written";
    if (::access(file.c_str(), W_OK) != 0) return "the file cannot be written";
    return sqliteReason;
}

std::string ActionOf(int kind) {
    return kind == 2 ? "delete" : kind == 3 ? "add to" : "save";
}

}  // namespace

PreferenceStore::PreferenceStore(fs::path file) : file_(std::move(file)) {}

PreferenceStore::~PreferenceStore() {
    if (db_ != nullptr && !waiting_.empty()) {
        // Closing may wait as opening does: what play could not save is worth a moment at exit.
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        const std::size_t before = waiting_.size();
        SaveWaiting();
        if (!waiting_.empty()) {
            std::string keys;
            for (std::size_t i = 0; i < waiting_.size() && i < 5; ++i)
                keys += (i > 0 ? ", \"" : "\"") + Printable(waiting_[i].key) + "\"";
            if (waiting_.size() > 5) keys += ", ...";
            Log::Warning("Preferences: {} of {} changes that waited for \"{}\" could not be saved before it closed: {}",
                      waiting_.size(), before, file_.string(), keys);
        }
    }
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    sqlite3_finalize(add_);
    sqlite3_finalize(sum_);
    // Closing the last connection checkpoints the write-ahead log back into the file.
    sqlite3_close_v2(db_);
}

std::unique_ptr<PreferenceStore> PreferenceStore::Connect(const fs::path& file, Access access, Failure& failure,
                                                          std::string& reason, int& code) {
    failure = Failure::System;
    code = SQLITE_OK;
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
    int openRc = SQLITE_OK;
    switch (access) {
        case Access::Shared:
            openRc = sqlite3_open_v2(file.c_str(), &store->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
            break;
        case Access::Alone:
            openRc = sqlite3_open_v2(file.c_str(), &store->db_, SQLITE_OPEN_READWRITE, nullptr);
            break;
        case Access::ReadOnly: {
            // Immutable: no lock, no journal and no shared-memory file, none of which can be made
            // where it lies. Nothing else writes there either (the folder lock keeps other games
            // off), and this store never writes.
            const std::string uri = FileUri(file, "immutable=1");
            openRc = sqlite3_open_v2(uri.c_str(), &store->db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
            break;
        }
    }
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
        code = rc;
        return nullptr;
    };
    if (openRc != SQLITE_OK) return fail(openRc);
#ifdef SQLITE_DBCONFIG_DEFENSIVE
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
#endif
#ifdef SQLITE_DBCONFIG_TRUSTED_SCHEMA
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
#endif
    if (access == Access::Alone) {
        // Before the first read: the write-ahead log's index then lives in this process's memory
        // instead of a shared-memory file beside the store.
        const int rc = sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
    }

    // Until the file is known to be ours, closing must leave it and its log exactly as found:
    // by default SQLite checkpoints a write-ahead log into the file and deletes it on close.
    int persist = 1;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    const Inspection inspection = Inspect(db);
    if (inspection.rc != SQLITE_OK) {
        failure = MeansNotAStore(inspection.rc) ? Failure::NotAStore : Failure::System;
        reason = inspection.reason;
        code = inspection.rc;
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
    store->readOnly_ = !memory && sqlite3_db_readonly(db, "main") == 1;

    // Durability: write-ahead log with synchronous=FULL. Each commit appends to the log and syncs
    // it before returning, one sync per write instead of the three or four a rollback journal
    // needs; a crash at any point leaves the last committed value, since recovery ignores an
    // unsynced tail of the log. fullfsync matters on Apple devices, where a plain fsync stops at
    // the drive's cache; elsewhere it is a no-op. Where the log cannot be used (a read-only file,
    // memory) SQLite keeps its rollback journal, still with FULL syncing.
    if (!memory && !store->readOnly_) {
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
        static const std::string create = fmt::format("BEGIN IMMEDIATE; {}; {} PRAGMA application_id = {}; COMMIT",
                                                      kCreateSchema, CreateSumsSql(), kApplicationId);
        rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            auto result = fail(rc);
            if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return result;
        }
    } else if (!store->readOnly_ &&
               (!inspection.hasSums || inspection.triggers < static_cast<int>(std::size(kSumTriggers)) ||
                inspection.unsummed > 0)) {
        store->Adopt(access == Access::Shared);
    }
    if (!store->PrepareStatements()) return fail(sqlite3_extended_errcode(db));
    // From here on the game plays: another program's lock is not waited out in a frame.
    sqlite3_busy_timeout(db, kPlayBusyTimeoutMs);
    return store;
}

void PreferenceStore::Adopt(bool tell) {
    // Rows with no checksum (a store from before checksums, or rows written by another program)
    // get one, in one change with the table and its triggers, read again under the write lock.
    std::string reason;
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        static const std::string create = CreateSumsSql();
        rc = sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr);
    }
    std::vector<std::pair<std::string, int64_t>> sums;
    if (rc == SQLITE_OK)
        rc = ForEachRow(db_,
                        "SELECT p.key, p.value FROM prefs AS p "
                        "WHERE NOT EXISTS (SELECT 1 FROM prefs_check AS c WHERE c.key = p.key)",
                        [&](sqlite3_stmt* row) {
                            sums.emplace_back(ColumnText(row, 0), RowSumAt(row, 0));
                            return true;
                        });
    sqlite3_stmt* insert = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, "INSERT INTO prefs_check(key, sum) VALUES(?1, ?2)", -1, &insert, nullptr);
    for (std::size_t i = 0; rc == SQLITE_OK && i < sums.size(); ++i) {
        rc = BindText(insert, 1, sums[i].first);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(insert, 2, sums[i].second);
        if (rc == SQLITE_OK) rc = sqlite3_step(insert);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
    }
    sqlite3_finalize(insert);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return;
    reason = Describe(db_, rc);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    // The values are good; they are checked again at the next open that can write.
    if (tell)
        Log::Warning("Preferences: could not add checksums to \"{}\" ({}); its values are used as they are",
                  file_.string(), reason);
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
    int code = SQLITE_OK;
    if (auto store = Connect(file, Access::Shared, failure, reason, code)) {
        if (store->readOnly_)
            Log::Warning("Preferences: \"{}\" is read-only ({}); progress will not be kept", file.string(),
                      WhyReadOnly(file, "SQLite opened it read-only"));
        return store;
    }

    if (!IsMemory(file) && failure == Failure::System && MayOpenOtherwise(file, code)) {
        // A good store in a folder that cannot be written, or on a disk with no room for the
        // shared-memory file beside it: play on with what it holds.
        Failure otherFailure = Failure::None;
        std::string otherReason;
        int otherCode = SQLITE_OK;
        for (const Access access : {Access::Alone, Access::ReadOnly}) {
            if (auto store = Connect(file, access, otherFailure, otherReason, otherCode)) {
                if (access == Access::Alone && !store->readOnly_)
                    Log::Warning("Preferences: \"{}\" could not be opened as usual ({}); it is open for this game alone, "
                              "and progress may not be kept",
                              file.string(), reason);
                else
                    Log::Warning("Preferences: \"{}\" cannot be written ({}); it is open read-only and progress will "
                              "not be kept",
                              file.string(), WhyReadOnly(file, reason));
                return store;
            }
            if (otherFailure == Failure::NotAStore) {
                failure = otherFailure;
                reason = otherReason;
                break;
            }
        }
    }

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
    if (auto store = Connect(file, Access::Shared, failure, reason, code)) return store;
    return give_up(fmt::format("could not create a fresh store at \"{}\": {}", file.string(), reason));
}

bool PreferenceStore::PrepareStatements() {
    // Prepared once per store; calls only bind parameters, so no key or value ever becomes SQL.
    auto prepare = [&](const char* sql, sqlite3_stmt** statement) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) == SQLITE_OK;
    };
    if (!prepare("SELECT value FROM prefs WHERE key = ?1", &select_)) return false;
    if (readOnly_) return true;  // nothing is written
    // A store whose checksum table could not be made (a full disk) writes values alone; the
    // next open that can write adopts them.
    if (!prepare("INSERT INTO prefs_check(key, sum) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET sum = excluded.sum",
                 &sum_))
        sum_ = nullptr;
    return prepare("INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                   "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                   &upsert_) &&
           prepare("DELETE FROM prefs WHERE key = ?1", &delete_) &&
           // A stored value that GetInt would not read (another kind, out of range) counts as 0.
           prepare("INSERT INTO prefs(key, value) VALUES(?1, max(-2147483648, min(2147483647, ?2))) "
                   "ON CONFLICT(key) DO UPDATE SET value = max(-2147483648, min(2147483647, "
                   "CASE WHEN typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647 "
                   "THEN value ELSE 0 END + ?2)) RETURNING value",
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

PreferenceStore::Seen PreferenceStore::Read(std::string_view key) const {
    Seen seen;
    if (LookUp(key)) {
        ResetOnExit reset{select_};
        seen.present = true;
        seen.kind = sqlite3_column_type(select_, 0);
        if (seen.kind == SQLITE_INTEGER) seen.number = sqlite3_column_int64(select_, 0);
        else if (seen.kind == SQLITE_TEXT) seen.text = ColumnText(select_, 0);
    }
    for (const Write& write : waiting_)
        if (write.key == key) ChangeBy(seen, write);
    return seen;
}

void PreferenceStore::ChangeBy(Seen& seen, const Write& write) {
    switch (write.kind) {
        case Write::Kind::SetInt:
            seen = Seen{true, SQLITE_INTEGER, write.number, {}};
            break;
        case Write::Kind::SetText:
            seen = Seen{true, SQLITE_TEXT, 0, write.text};
            break;
        case Write::Kind::Delete:
            seen = Seen{};
            break;
        case Write::Kind::Add: {
            constexpr int64_t kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
            const bool counts = seen.present && seen.kind == SQLITE_INTEGER && seen.number >= kMin && seen.number <= kMax;
            const int64_t base = counts ? seen.number : 0;
            seen = Seen{true, SQLITE_INTEGER, std::clamp(base + write.number, kMin, kMax), {}};
            break;
        }
    }
}

int PreferenceStore::GetInt(std::string_view key, int fallback) const {
    std::lock_guard lock(mutex_);
    const Seen seen = Read(key);
    if (!seen.present || seen.kind != SQLITE_INTEGER) return fallback;
    // Out of range is another kind of value, not one to truncate.
    if (seen.number < std::numeric_limits<int>::min() || seen.number > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(seen.number);
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
    std::lock_guard lock(mutex_);
    Seen seen = Read(key);
    if (!seen.present || seen.kind != SQLITE_TEXT) return std::string(fallback);
    return std::move(seen.text);
}

std::vector<PreferenceStore::Entry> PreferenceStore::Entries() const {
    std::lock_guard lock(mutex_);
    std::map<std::string, Seen, std::less<>> rows;
    if (db_ == nullptr) return {};
    ForEachRow(db_, "SELECT key, value FROM prefs ORDER BY key", [&](sqlite3_stmt* row) {
        Seen seen;
        seen.present = true;
        seen.kind = sqlite3_column_type(row, 1);
        if (seen.kind == SQLITE_INTEGER) seen.number = sqlite3_column_int64(row, 1);
        else if (seen.kind == SQLITE_TEXT) seen.text = ColumnText(row, 1);
        rows.emplace(ColumnText(row, 0), std::move(seen));
        return true;
    });
    for (const Write& write : waiting_) ChangeBy(rows[write.key], write);
    std::vector<Entry> out;
    for (auto& [key, seen] : rows) {
        if (!seen.present) continue;
        Entry e;
        e.key = key;
        if (seen.kind == SQLITE_INTEGER) {
            if (seen.number < std::numeric_limits<int>::min() || seen.number > std::numeric_limits<int>::max()) continue;
            e.isInt = true;
            e.intValue = static_cast<int>(seen.number);
        } else if (seen.kind == SQLITE_TEXT) {
            e.text = std::move(seen.text);
        } else {
            continue;
        }
        out.push_back(std::move(e));
    }
    return out;
}

bool PreferenceStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return Read(key).present;
}

void PreferenceStore::NoteFailure(std::string_view action, std::string_view key, const std::string& reason) {
    if (depth_ > 0) {
        if (failed_) return;  // said once, when the change failed
        failed_ = true;
        if (key.empty())
            Log::Warning("Preferences: could not {} in \"{}\" ({}); nothing of it was saved", what_, file_.string(), reason);
        else
            Log::Warning("Preferences: could not {} in \"{}\" (could not {} \"{}\": {}); nothing of it was saved", what_,
                      file_.string(), action, Printable(key), reason);
        return;
    }
    Log::Warning("Preferences: could not {} \"{}\" in \"{}\": {}", action, Printable(key), file_.string(), reason);
}

bool PreferenceStore::CanWrite(std::string_view action, std::string_view key) {
    if (db_ == nullptr) {
        Log::Warning("Preferences: could not {} \"{}\": no store is available", action, Printable(key));
        return false;
    }
    if (readOnly_) return false;  // said when it opened: progress will not be kept
    if (depth_ > 0) {
        if (failed_) return false;
        // SQLite ends a transaction by itself after some failures (a full disk among them); a
        // write after that would be committed on its own, outside the change it belongs to.
        if (sqlite3_get_autocommit(db_)) {
            NoteFailure(action, key, "the change had already been ended by an earlier failure");
            return false;
        }
    }
    return true;
}

int PreferenceStore::Apply(const Write& write) {
    sqlite3_stmt* statement = nullptr;
    int rc = SQLITE_OK;
    int64_t stored = write.number;  // the integer the row holds afterwards
    switch (write.kind) {
        case Write::Kind::SetInt:
            statement = upsert_;
            rc = BindText(statement, 1, write.key);
            if (rc == SQLITE_OK) rc = sqlite3_bind_int64(statement, 2, write.number);
            break;
        case Write::Kind::SetText:
            statement = upsert_;
            rc = BindText(statement, 1, write.key);
            if (rc == SQLITE_OK) rc = BindText(statement, 2, write.text);
            break;
        case Write::Kind::Delete:
            statement = delete_;
            rc = BindText(statement, 1, write.key);
            break;
        case Write::Kind::Add:
            statement = add_;
            rc = BindText(statement, 1, write.key);
            if (rc == SQLITE_OK) rc = sqlite3_bind_int64(statement, 2, write.number);
            break;
    }
    {
        ResetOnExit reset{statement};
        if (rc == SQLITE_OK) rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {  // the sum an addition came to
            stored = sqlite3_column_int64(statement, 0);
            rc = sqlite3_step(statement);
        }
        if (rc != SQLITE_DONE) return rc == SQLITE_OK ? SQLITE_ERROR : rc;
    }
    // The triggers dropped the row's checksum; the new one goes in the same change.
    if (write.kind == Write::Kind::Delete || sum_ == nullptr) return SQLITE_OK;
    const int64_t sum = write.kind == Write::Kind::SetText ? RowSum(write.key, SQLITE_TEXT, 0, write.text)
                                                           : RowSum(write.key, SQLITE_INTEGER, stored, {});
    ResetOnExit reset{sum_};
    rc = BindText(sum_, 1, write.key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(sum_, 2, sum);
    if (rc == SQLITE_OK) rc = sqlite3_step(sum_);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int PreferenceStore::ApplyAlone(const Write& write, std::string& reason) {
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = Apply(write);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return rc;
    reason = Describe(db_, rc);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

bool PreferenceStore::SaveWaiting() {
    std::size_t saved = 0;
    while (!waiting_.empty()) {
        std::string reason;
        const int rc = ApplyAlone(waiting_.front(), reason);
        if (IsBusy(rc)) break;  // still held: the rest waits, in order
        if (rc == SQLITE_OK) ++saved;
        else NoteFailure(ActionOf(static_cast<int>(waiting_.front().kind)), waiting_.front().key, reason);
        waiting_.erase(waiting_.begin());
    }
    if (saved > 0 && waiting_.empty())
        Log::Warning("Preferences: saved {} change{} that had waited for \"{}\"", saved, saved == 1 ? "" : "s",
                  file_.string());
    return waiting_.empty();
}

bool PreferenceStore::Make(const Write& write) {
    std::lock_guard lock(mutex_);
    const std::string action = ActionOf(static_cast<int>(write.kind));
    if (!CanWrite(action, write.key)) return false;
    std::string reason;
    if (depth_ > 0) {
        const int rc = Apply(write);
        if (rc == SQLITE_OK) return true;
        NoteFailure(action, write.key, Describe(db_, rc));
        return false;
    }
    int rc = SQLITE_BUSY;
    if (waiting_.empty() || SaveWaiting()) {
        rc = ApplyAlone(write, reason);
        if (rc == SQLITE_OK) return true;
    } else {
        reason = "earlier changes still wait for it";
    }
    if (!IsBusy(rc)) {
        NoteFailure(action, write.key, reason);
        return false;
    }
    // Another program holds the store: keep the write, in order, and try again soon.
    waiting_.push_back(write);
    Log::Warning("Preferences: could not {} \"{}\" in \"{}\" now ({}); it waits and is tried again", action,
              Printable(write.key), file_.string(), reason);
    return false;
}

bool PreferenceStore::SetInt(std::string_view key, int value) {
    return Make(Write{Write::Kind::SetInt, std::string(key), value, {}});
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    return Make(Write{Write::Kind::SetText, std::string(key), 0, std::string(value)});
}

bool PreferenceStore::AddInt(std::string_view key, int64_t delta) {
    // Any delta beyond 2^32 saturates every int start alike; bounding it keeps SQLite's sum an
    // integer (it turns an overflowing one into a float).
    constexpr int64_t kReach = int64_t{1} << 32;
    return Make(Write{Write::Kind::Add, std::string(key), std::clamp(delta, -kReach, kReach), {}});
}

bool PreferenceStore::DeleteKey(std::string_view key) { return Make(Write{Write::Kind::Delete, std::string(key), 0, {}}); }

std::size_t PreferenceStore::Waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

bool PreferenceStore::RetryWaiting() {
    std::lock_guard lock(mutex_);
    if (db_ == nullptr || depth_ > 0) return waiting_.empty();
    return waiting_.empty() || SaveWaiting();
}

bool PreferenceStore::Writable() const { return db_ != nullptr && !readOnly_; }

// ---------------------------------------------------------------------------------------------

PreferenceStore::Transaction::Transaction(PreferenceStore& store, std::string_view what)
    : store_(store), lock_(store.mutex_), what_(what) {
    if (store_.db_ == nullptr) {
        Log::Warning("Preferences: could not {}: no store is available", what_);
        return;
    }
    // Writes that wait go first, each as a change of its own: this one must not pass them.
    const bool stillWaiting = store_.depth_ == 0 && !store_.readOnly_ && !store_.waiting_.empty() && !store_.SaveWaiting();
    counted_ = true;
    ++store_.depth_;
    if (store_.depth_ == 1) {
        store_.failed_ = false;
        store_.what_ = what_;
        if (store_.readOnly_) {
            store_.failed_ = true;  // said when it opened
            return;
        }
        if (stillWaiting) {
            store_.NoteFailure({}, {}, "earlier changes still wait for another program to let go of it");
            return;
        }
        // IMMEDIATE: the write lock now, not at the first write, so that the values read inside
        // cannot change before the commit.
        const int rc = sqlite3_exec(store_.db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            store_.NoteFailure({}, {}, Describe(store_.db_, rc));
            return;
        }
        began_ = true;
        return;
    }
    if (store_.failed_) return;
    if (sqlite3_get_autocommit(store_.db_)) {
        store_.NoteFailure({}, {}, "the change had already been ended by an earlier failure");
        return;
    }
    const int rc = sqlite3_exec(store_.db_, "SAVEPOINT lw", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        store_.NoteFailure({}, {}, Describe(store_.db_, rc));
        return;
    }
    began_ = true;
}

PreferenceStore::Transaction::~Transaction() {
    if (counted_ && !done_) Abandon();
}

bool PreferenceStore::Transaction::Ok() const { return began_ && !done_ && !store_.failed_; }

void PreferenceStore::Transaction::Abandon() {
    done_ = true;
    --store_.depth_;
    sqlite3* db = store_.db_;
    if (began_ && !sqlite3_get_autocommit(db)) {  // else SQLite has rolled it back already
        if (store_.depth_ > 0) {
            sqlite3_exec(db, "ROLLBACK TO lw; RELEASE lw", nullptr, nullptr, nullptr);
        } else {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    if (store_.depth_ == 0) store_.what_.clear();
}

bool PreferenceStore::Transaction::Commit() {
    if (!counted_ || done_) return false;
    if (!began_ || store_.failed_ || sqlite3_get_autocommit(store_.db_)) {
        if (began_ && !store_.failed_)
            store_.NoteFailure({}, {}, "the change had already been ended by an earlier failure");
        Abandon();
        return false;
    }
    const bool outermost = store_.depth_ == 1;
    const int rc = sqlite3_exec(store_.db_, outermost ? "COMMIT" : "RELEASE lw", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        store_.NoteFailure({}, {}, Describe(store_.db_, rc));
        Abandon();
        return false;
    }
    done_ = true;
    --store_.depth_;
    if (store_.depth_ == 0) store_.what_.clear();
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
