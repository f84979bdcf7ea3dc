// Feeds arbitrary bytes to the plug-in cache reader; every entry it takes
// must have an ID, a name and a path, and the entries must write out.
#include "playback/plugs/ply_vst_plugin_list.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<Ply_plugin_info> entries;
    if (!readPluginCacheBytes(bytes, entries))
        return 0;
    for (const Ply_plugin_info& entry : entries) {
        if (entry.m_plugin_id == 0 || entry.m_name.empty() || entry.m_path.empty())
            std::abort();
    }
    if (pluginCacheText(entries).empty())
        std::abort();
    return 0;
}
