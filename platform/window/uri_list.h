#pragma once
// The file list of a drop: a text/uri-list (one URI a line, CR LF or LF
// ends a line, lines starting with '#' are comments). Only file: URIs of
// this machine become paths: no host, "localhost" or the machine's own
// name. Anything else is counted as passed over, never opened. Any thread.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::window {

// Beyond these a list is cut: the paths kept, the rest passed over.
inline constexpr std::size_t kMaxDroppedFiles = 1024;
inline constexpr std::size_t kMaxDroppedPathBytes = 4096;

struct DroppedFiles {
    std::vector<std::string> paths;  // absolute, UTF-8 as the sender wrote them
    std::size_t passed_over = 0;  // lines that named no local file
};

DroppedFiles parseUriList(std::string_view text, std::string_view localHost);

// True when the path names a regular file (after symbolic links) that this
// user may read: what a dropped path must be before it is opened. FIFOs,
// devices, sockets and folders are refused, and nothing is opened to tell.
bool isReadableRegularFile(const std::string& path);

}  // namespace platform::window
