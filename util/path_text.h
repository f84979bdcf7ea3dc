#pragma once
// A file path between the program's wide text and the file system. A path
// is a std::filesystem::path, whose bytes on Linux are the file's name as
// the system holds it (UTF-8 by convention, but any bytes but '/' and zero);
// wide text is only what a window or a message shows of it, and what a
// settings value or a score's own packets store. Any thread.

#include "text/ustring.h"

#include <filesystem>

// The path for a wide text (UTF-8; units that are no character are dropped).
std::filesystem::path pathFromWide(ustring_view text);
// What a window title or a message shows of a path: its text, with "?" for
// each byte sequence that is not UTF-8.
ustring pathDisplayText(const std::filesystem::path& path);
