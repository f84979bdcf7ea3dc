#pragma once
// The packet editor's clipboard: packets and single properties as the
// packet-list XML text, offered on the CLIPBOARD selection under the targets
// "QelInternalPackets" or "QelInternalProperties" and, for other programs,
// as UTF8_STRING. The two own targets hold a block of UTF-16LE units, a
// zero unit, and padding to 2n + 2 bytes (n: the UTF-8 text's length).
// Reading accepts only the two own targets, refuses blocks that are too
// large, of odd length or without the zero unit, and parses the text with
// the packet-list reader. Window thread of the display.

#include "core/core_packet_list.h"
#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::window {
class Display;
}

inline constexpr char kPacketsTarget[] = "QelInternalPackets";
inline constexpr char kPropertiesTarget[] = "QelInternalProperties";
// The largest block a paste reads.
inline constexpr std::size_t kMaxPacketBlockBytes = 8u * 1024u * 1024u;

// The block for the UTF-8 text: 2n + 2 bytes.
std::vector<std::uint8_t> packetClipboardBlock(std::string_view utf8);
// The block's packets (list emptied first); false with the reason when the
// block is refused or holds no packet.
bool readPacketClipboardBlock(const std::uint8_t* bytes, std::size_t length, Core_packet_list& list, ustring& error);
// The XML text of the list as UTF-8; empty when it cannot be written.
std::string packetListXmlText(const Core_packet_list& list);

class Packet_clipboard {
public:
    virtual ~Packet_clipboard() = default;
    // True when the clipboard took both forms.
    virtual bool writePackets(const Core_packet_list& list, bool asProperties) = 0;
    // True when the list holds at least one packet; isProperties tells which
    // target it came from.
    virtual bool readPackets(Core_packet_list& list, bool& isProperties) = 0;
};

// Over the display's CLIPBOARD selection.
class Selection_packet_clipboard final : public Packet_clipboard {
public:
    explicit Selection_packet_clipboard(platform::window::Display& display) : m_display(display) {}
    bool writePackets(const Core_packet_list& list, bool asProperties) override;
    bool readPackets(Core_packet_list& list, bool& isProperties) override;

private:
    platform::window::Display& m_display;
};
