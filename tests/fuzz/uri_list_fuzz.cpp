// Feeds arbitrary bytes to the parser of dropped file lists; every path it
// gives must be absolute, NUL-free and within the length limit, and the
// list within its count limit.
#include "platform/window/uri_list.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string_view host : {std::string_view(), std::string_view("studio")}) {
        const auto files = platform::window::parseUriList(text, host);
        if (files.paths.size() > platform::window::kMaxDroppedFiles)
            std::abort();
        for (const std::string& path : files.paths)
            if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos ||
                path.size() > platform::window::kMaxDroppedPathBytes)
                std::abort();
    }
    return 0;
}
