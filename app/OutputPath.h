#pragma once
// The files the game writes at the player's word (--record, --screenshot) must never be the files
// it keeps for itself: the preference store, the store's journal files and the data folder's lock.
// A recording over the store would truncate the player's progress; a screenshot renamed over it
// would replace it with a picture.
#include <cstdint>
#include <filesystem>
#include <string>

namespace lw::app {

// Why `output` may not be written because it is one of the game's own files in `dataDir`, or
// empty when it is none of them. The same file is caught under any name (a symbolic link along
// the way, a second hard link, another spelling of the folder) by its device and inode; a journal
// file that does not exist yet is caught by its folder's device and inode and its name.
std::string OwnFileClash(const std::string& output, const std::filesystem::path& dataDir);

// The same for a file already open, by its device and inode alone.
std::string OwnFileClash(uint64_t device, uint64_t inode, const std::string& output,
                         const std::filesystem::path& dataDir);

}  // namespace lw::app
