// Feeds untrusted clipboard blocks to the packet editor's paste reader: any
// bytes another program may own the CLIPBOARD with. A block is refused with
// a reason or gives at least one packet; whatever it gives writes out as
// XML text whose own block reads back as as many packets.
#include "ui-win32/dialogs/packet_clipboard.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Core_packet_list list;
    ustring error;
    if (!readPacketClipboardBlock(data, size, list, error)) {
        if (error.empty() || !list.empty())
            std::abort();
        return 0;
    }
    if (list.empty())
        std::abort();
    const std::vector<std::uint8_t> block = packetClipboardBlock(packetListXmlText(list));
    Core_packet_list again;
    if (block.size() <= kMaxPacketBlockBytes &&
        (!readPacketClipboardBlock(block.data(), block.size(), again, error) || again.count() != list.count()))
        std::abort();
    return 0;
}
