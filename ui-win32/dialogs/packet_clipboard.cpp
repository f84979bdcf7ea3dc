#include "ui-win32/dialogs/packet_clipboard.h"

#include "core/core_storage.h"
#include "platform/window/window_selection.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <cstdlib>

namespace win = platform::window;

std::vector<std::uint8_t> packetClipboardBlock(std::string_view utf8)
{
    ustring units;
    utf8ToWideTolerant(utf8, units);
    // 2n + 2 bytes hold the m <= n units and their terminator.
    std::vector<std::uint8_t> block(2 * utf8.size() + 2, 0);
    for (std::size_t i = 0; i < units.size() && 2 * i + 1 < block.size() - 2; ++i) {
        block[2 * i] = std::uint8_t(units[i] & 0xFF);
        block[2 * i + 1] = std::uint8_t(units[i] >> 8);
    }
    return block;
}

bool readPacketClipboardBlock(const std::uint8_t* bytes, std::size_t length, Core_packet_list& list, ustring& error)
{
    list.clear();
    if (bytes == nullptr || length == 0) {
        error = u"The clipboard block is empty.";
        return false;
    }
    if (length > kMaxPacketBlockBytes) {
        error = u"The clipboard block is too large.";
        return false;
    }
    if (length % 2 != 0) {
        error = u"The clipboard block has an odd length.";
        return false;
    }
    ustring text;
    bool terminated = false;
    for (std::size_t i = 0; i + 1 < length; i += 2) {
        const char16_t unit = char16_t(bytes[i] | (bytes[i + 1] << 8));
        if (unit == 0) {
            terminated = true;
            break;
        }
        text.push_back(unit);
    }
    if (!terminated) {
        error = u"The clipboard block has no terminator.";
        return false;
    }
    Core_storage storage;
    if (!storage.readPacketListXmlText(text.data(), std::uint32_t(text.size()), list)) {
        error = storage.errorText();
        list.clear();
        return false;
    }
    if (list.empty()) {
        error = u"The clipboard holds no packet.";
        return false;
    }
    return true;
}

std::string packetListXmlText(const Core_packet_list& list)
{
    Core_storage storage;
    std::uint8_t* bytes = nullptr;
    std::int32_t length = 0;
    if (!storage.packetListToXmlBuffer(bytes, length, list) || bytes == nullptr || length < 0) {
        std::free(bytes);
        return {};
    }
    std::string text(reinterpret_cast<const char*>(bytes), std::size_t(length));
    std::free(bytes);
    return text;
}

bool Selection_packet_clipboard::writePackets(const Core_packet_list& list, bool asProperties)
{
    const std::string text = packetListXmlText(list);
    const std::vector<std::uint8_t> block = packetClipboardBlock(text);
    win::SelectionTarget target{asProperties ? kPropertiesTarget : kPacketsTarget,
                                std::string(block.begin(), block.end())};
    return win::setSelectionData(m_display, win::SelectionName::clipboard, text, {target});
}

bool Selection_packet_clipboard::readPackets(Core_packet_list& list, bool& isProperties)
{
    list.clear();
    win::SelectionData data;
    std::string error;
    // One byte past the limit tells an oversized block from one that fits.
    isProperties = win::readSelectionTarget(m_display, win::SelectionName::clipboard, kPropertiesTarget, data, error,
                                            win::kSelectionReadTimeoutMs, kMaxPacketBlockBytes + 2);
    if (!isProperties && !win::readSelectionTarget(m_display, win::SelectionName::clipboard, kPacketsTarget, data,
                                                   error, win::kSelectionReadTimeoutMs, kMaxPacketBlockBytes + 2))
        return false;
    ustring reason;
    if (data.truncated || data.bytes.size() > kMaxPacketBlockBytes) {
        logMessage(1, u"Clipboard packets refused: the block is too large.");
        return false;
    }
    if (!readPacketClipboardBlock(reinterpret_cast<const std::uint8_t*>(data.bytes.data()), data.bytes.size(), list,
                                  reason)) {
        logMessage(1, u"Clipboard packets refused: %s", reason.c_str());
        return false;
    }
    return true;
}
