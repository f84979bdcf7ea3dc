// Feeds untrusted bytes to the portable-bytes readers of Core_packet. Input:
// a 1-byte packet type, then records of [form][data type][property id, 2
// bytes big-endian] each followed by the value the reader measures. The
// readers report bad input by status; no exception may escape, and every
// value stored must read back from its portable bytes and from its text.
#include "core/core_packet.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kRecordHeader = 4;
constexpr std::uint8_t kOldListForm = 1;

// Floating values are written to 8 significant digits; a float read back
// from them is rounded once more.
constexpr double kTextPrecision = 2e-7;

bool isFloatingType(std::int32_t data_type)
{
    return data_type == kDataTypeFloat || data_type == kDataTypeDouble || data_type == kDataTypeFloatList ||
           data_type == kDataTypeDoubleList;
}

std::vector<double> floatingValues(const Core_packet& packet, std::int32_t id, std::int32_t data_type)
{
    std::vector<double> values;
    if (data_type == kDataTypeFloat) {
        float value = 0;
        packet.getFloat(id, value);
        values.push_back(value);
    } else if (data_type == kDataTypeDouble) {
        double value = 0;
        packet.getDouble(id, value);
        values.push_back(value);
    } else if (data_type == kDataTypeFloatList) {
        std::vector<float> list;
        packet.getFloatVector(id, list);
        values.assign(list.begin(), list.end());
    } else {
        packet.getDoubleVector(id, values);
    }
    return values;
}

bool sameToTextPrecision(const std::vector<double>& read, const std::vector<double>& stored)
{
    if (read.size() != stored.size())
        return false;
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (std::isnan(stored[i])) {
            if (!std::isnan(read[i]))
                return false;
        } else if (read[i] != stored[i] && !(std::fabs(read[i] - stored[i]) <= std::fabs(stored[i]) * kTextPrecision)) {
            return false;
        }
    }
    return true;
}

// The property's portable bytes, read into a fresh packet of the same type,
// give the same bytes again.
bool portableBytesReadBack(const Core_packet& packet, std::int32_t id)
{
    std::vector<std::uint8_t> bytes;
    if (packet.getPortableBytes(id, bytes) != kPacketOk || bytes.empty())
        return false;
    Core_packet copy(packet.type());
    std::size_t consumed = 0;
    if (copy.setFromPortableBytes(propertyInfo(id)->m_data_type, id, bytes.data(), bytes.size(), 0, consumed) !=
            kPacketOk ||
        consumed != bytes.size())
        return false;
    std::vector<std::uint8_t> again;
    return copy.getPortableBytes(id, again) == kPacketOk && again == bytes;
}

// The property's text, read into a fresh packet of the same type, gives the
// same value (floating ones to the text's precision); an empty list has no
// text.
bool textReadsBack(const Core_packet& packet, std::int32_t id)
{
    const std::int32_t data_type = propertyInfo(id)->m_data_type;
    ustring text;
    const std::int32_t status = packet.valueToText(id, text);
    if (status == kPacketNoValue && isNumericListType(data_type))
        return packet.locateProperty(id, kLocateCount) == 0;
    if (status != kPacketOk)
        return false;
    Core_packet copy(packet.type());
    if (copy.setFromText(id, text) != kPacketOk)
        return false;
    if (!isFloatingType(data_type))
        return copy.propertyEquals(packet, id);
    return sameToTextPrecision(floatingValues(copy, id, data_type), floatingValues(packet, id, data_type));
}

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
        if (!portableBytesReadBack(packet, id) || !textReadsBack(packet, id))
            __builtin_trap();
        ustring described;
        packet.valueToText(id, described, kTextDescribeAtd | kTextCountLongLists);
    }
    std::string description;
    packet.describe(description);
    return 0;
}
