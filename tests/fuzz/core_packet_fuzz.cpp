// Feeds untrusted bytes to the portable-bytes readers of Core_packet. Input:
// a 1-byte packet type, then records of [form][data type][property id, 2
// bytes big-endian] each followed by the value the reader measures. The
// readers report bad input by status; no exception may escape and the
// packet must stay readable.
#include "core/core_packet.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kRecordHeader = 4;
constexpr std::uint8_t kOldListForm = 1;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    Core_packet packet(data[0] % (kMaxPacketType + 2));
    if (packetTypeInfo(packet.type()) == nullptr)
        return 0;
    std::size_t at = 1;
    while (at + kRecordHeader <= size) {
        const std::uint8_t form = data[at];
        const std::int32_t data_type = data[at + 1];
        const std::int32_t property = (data[at + 2] << 8) | data[at + 3];
        at += kRecordHeader;
        std::size_t consumed = 0;
        if (form == kOldListForm)
            packet.setListFromPortableBytes(data_type, property, data, size, at, consumed);
        else
            packet.setFromPortableBytes(data_type, property, data, size, at, consumed);
        if (consumed == 0 || consumed > size - at)
            break;
        at += consumed;
    }
    // Everything stored must read back in both encodings.
    std::vector<std::int32_t> ids;
    packet.listPropertyIds(kListPresentRows, ids);
    for (std::int32_t id : ids) {
        std::vector<std::uint8_t> bytes;
        packet.getPortableBytes(id, bytes);
        ustring text;
        packet.valueToText(id, text, kTextDescribeAtd | kTextCountLongLists);
    }
    std::string description;
    packet.describe(description);
    return 0;
}
