// A sounds feed as a server sends it: decoded and parsed as markup, then
// read into the name-to-size map; every entry read has a name and a size
// that is not negative.
#include "ui/services/ui_update_sounds.h"
#include "util/util_markup.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Util_markup feed;
    ustring error;
    decodeMarkupBytes(reinterpret_cast<const char*>(data), size, feed, error);
    Sounds_feed sizes;
    error.clear();
    const bool read = readSoundsFeed(feed, sizes, error);
    if (read != error.empty())
        std::abort();
    for (const auto& [name, bytes] : sizes)
        if (name.empty() || bytes < 0)
            std::abort();
    return 0;
}
