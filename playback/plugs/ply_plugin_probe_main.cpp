// scrivo-plugin-probe MODULE RESULT: probes one plug-in module in a process
// of its own and writes the status and what the module holds into RESULT,
// the status on the first line, then the entries as the plug-in cache keeps
// them. The host runs it, so that a module that crashes or hangs while it is
// loaded takes only this process down. Exit status 0 once RESULT is written.
#include "platform/safe_file.h"
#include "playback/plugs/ply_vst_host.h"
#include "text/text_convert.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: scrivo-plugin-probe MODULE RESULT\n");
        return 2;
    }
    ustring path;
    if (!utf8ToWide(argv[1], path)) {
        std::fprintf(stderr, "scrivo-plugin-probe: the module's path is not UTF-8\n");
        return 2;
    }
    Ply_plugin_info plugin;
    plugin.m_path = path;
    plugin.setName(utf8StringToWide(std::filesystem::path(argv[1]).stem().string()));
    std::vector<Ply_plugin_info> found;
    Ply_vst_host host;
    const std::int32_t status = host.probeModule(plugin, found);
    const std::string text = std::to_string(status) + "\n" + pluginCacheText(found);
    if (!platform::replaceFileContents(argv[2], text.data(), text.size())) {
        std::fprintf(stderr, "scrivo-plugin-probe: cannot write %s\n", argv[2]);
        return 3;
    }
    return 0;
}
