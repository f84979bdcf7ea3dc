#pragma once
// The user's freedesktop trash: a file or folder moved there with the
// record that lets it be restored. Any thread.

#include <string>

namespace platform {

// $XDG_DATA_HOME/Trash, else ~/.local/share/Trash; "" without either.
std::string trashFolder();
// Only within one file system: elsewhere it fails and the entry stays.
bool moveToTrash(const std::string& path);

}  // namespace platform
