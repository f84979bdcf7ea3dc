// Feeds arbitrary bytes to the theme reader as packet-list XML and applies
// every packet to a drawing environment's theme, then reads each element's
// colours back through a canvas.
#include "core/core_packet_list.h"
#include "core/core_storage.h"
#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "text/text_convert.h"
#include "ui-interface/ui_theme.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ustring text;
    utf8ToWideTolerant(std::string_view(reinterpret_cast<const char*>(data), size), text);
    Core_storage storage;
    Core_packet_list packets;
    if (!storage.readPacketListXmlText(text.c_str(), static_cast<std::uint32_t>(text.size()), packets))
        return 0;
    Canvas_resources theme;
    applyThemePackets(theme, packets);
    std::FILE* sink = std::fopen("/dev/null", "w");
    if (sink == nullptr)
        return 0;
    {
        Canvas_output_tsk canvas(&theme, sink);
        for (std::int32_t element = 0; element <= kOutputElementCount + 1; ++element)
            canvas.colorForId(element);
        // A lookup leaves an entry behind for every element it was asked about.
        if (theme.findThemeColors(0) == nullptr || theme.findThemeColors(kOutputElementCount + 1) == nullptr)
            std::abort();
    }
    std::fclose(sink);
    return 0;
}
