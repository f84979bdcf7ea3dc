#pragma once
// Files and folders that hold what a user writes (scores, their paths, their
// history): owner-only, 0600 files in 0700 folders. Folders are made so when
// created; what is found wider is narrowed. Only group and other bits are
// taken off; links are never followed. Any thread.

#include <filesystem>
#include <sys/types.h>

namespace platform {

// Creates the folder and its missing parents at 0700 and narrows the folder
// itself when it exists wider. True when it is a folder afterwards.
bool makePrivateFolder(const std::filesystem::path& folder);
// Narrows one file or folder to its owner. False when it could not be done;
// a missing path or a link counts as done.
bool keepPrivate(const std::filesystem::path& path);
// The mode to create a new file with in the folder: 0666, or 0600 when the
// folder is owner-only (the umask still applies).
mode_t newFileMode(const std::filesystem::path& folder);
// keepPrivate on the folder and everything below it.
void keepTreePrivate(const std::filesystem::path& folder);

// Where this user's temporary files go: $XDG_RUNTIME_DIR when it is an
// absolute folder of this user that nobody else may enter, else a folder
// made once per process by mkdtemp in the temporary folder and removed, with
// what it holds, when the process exits. Never a fixed name in a shared
// folder, which another user could take first. Empty when neither can be had.
std::filesystem::path privateTemporaryFolder();

}  // namespace platform
