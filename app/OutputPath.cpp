#include "OutputPath.h"

#include <sys/stat.h>

#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/prefs/DataFolderLock.h"
#include "platform/prefs/PreferenceStore.h"

namespace lw::app {

namespace {

namespace fs = std::filesystem;

struct FileId {
    uint64_t device = 0, inode = 0;
    bool operator==(const FileId&) const = default;
};

// What a name leads to, links followed; nothing when there is nothing there (yet).
std::optional<FileId> IdOf(const fs::path& path) {
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileId{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

struct OwnFile {
    std::string name;
    const char* what;
};

std::vector<OwnFile> OwnFiles() {
    const std::string store = kPrefsFileName;
    return {{store, "preference store"},
            {store + "-wal", "preference store's journal"},
            {store + "-shm", "preference store's journal index"},
            {store + "-journal", "preference store's journal"},
            {kLockFileName, "data folder lock"}};
}

// A folder's name made absolute with every link along what exists of it resolved, and no
// trailing separator.
std::optional<fs::path> Resolved(const fs::path& folder) {
    std::error_code ec;
    fs::path p = fs::absolute(folder, ec);
    if (ec) return std::nullopt;
    p = fs::weakly_canonical(p, ec).lexically_normal();
    if (ec) return std::nullopt;
    if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
    return p;
}

std::string Refusal(const std::string& output, const OwnFile& own, const fs::path& dataDir) {
    return "\"" + output + "\" is the game's own " + own.what + " (" + (dataDir / own.name).string() +
           "): give another file";
}

}  // namespace

std::string OwnFileClash(uint64_t device, uint64_t inode, const std::string& output, const fs::path& dataDir) {
    const FileId id{device, inode};
    for (const OwnFile& own : OwnFiles())
        if (IdOf(dataDir / own.name) == id) return Refusal(output, own, dataDir);
    return {};
}

std::string OwnFileClash(const std::string& output, const fs::path& dataDir) {
    const fs::path out(output);
    if (const std::optional<FileId> id = IdOf(out))
        if (std::string clash = OwnFileClash(id->device, id->inode, output, dataDir); !clash.empty()) return clash;

    // By name in the same folder, for the files the store makes only while it writes.
    const std::string name = out.filename().string();
    const fs::path folder = out.has_parent_path() ? out.parent_path() : fs::path(".");
    bool sameFolder = false;
    if (const std::optional<FileId> dataId = IdOf(dataDir)) {
        sameFolder = IdOf(folder) == dataId;
    } else {
        // No data folder yet (the game makes it on the way in): the same folder is the same path,
        // once the links along what exists of it are resolved.
        const std::optional<fs::path> a = Resolved(folder), b = Resolved(dataDir);
        sameFolder = a && b && *a == *b;
    }
    if (!sameFolder) return {};
    for (const OwnFile& own : OwnFiles())
        if (name == own.name) return Refusal(output, own, dataDir);
    return {};
}

}  // namespace lw::app
