/*
 * Moves pitch lists between packets and vectors of pitches. Both directions pass the same schema
 * gate first, so an unknown, retired or wrongly typed property is turned away before any list data
 * is touched. Reading then copies the raw bytes into 16-bit codes and decodes them; writing
 * encodes the pitches and leaves storing to the packet's setter.
 */
#include "score/records/pitch_list_packets.h"

#include "core/core_schema.h"
#include "score/values/pitch_list.h"

#include <cstring>

namespace {

// 0 when the property is a live pitch-code list; else the status the packet's
// check gives back (2), or the packet error (4, 6).
std::int32_t checkPitchListProperty(const Core_packet& packet, std::int32_t property_id)
{
    const Core_property_info* info = propertyInfo(property_id);
    if (!info)
        return packet.checkStatus(kPacketInvalidProperty, property_id);
    if (info->m_removed_flag)
        return packet.checkStatus(kPacketRemovedProperty, property_id);
    if (info->m_data_type != kDataTypeUInt16List)
        return packet.checkStatus(kPacketTypeMismatch, property_id);
    return kPacketOk;
}

}  // namespace

std::int32_t readPitchList(std::vector<Score_pitch>& pitches, const Core_packet& packet, std::int32_t property_id)
{
    // Cleared ahead of the checks, so every early return leaves an empty list and not the caller's
    // old pitches.
    pitches.clear();
    std::int32_t status = checkPitchListProperty(packet, property_id);
    if (status != kPacketOk)
        return status;
    const std::uint8_t* begin = nullptr;
    const std::uint8_t* end = nullptr;
    std::uint32_t count = 0;
    status = packet.getRawList(property_id, begin, end, count);
    if (status != kPacketOk)
        return status;
    // The announced count is capped by the bytes present: a count of 5 over 6 bytes gives 6 / 2 =
    // 3 codes.
    std::size_t available = static_cast<std::size_t>(end - begin) / sizeof(std::uint16_t);
    std::vector<std::uint16_t> codes(count < available ? count : available);
    // An empty list may leave begin null, which memcpy must not be given.
    if (!codes.empty())
        std::memcpy(codes.data(), begin, codes.size() * sizeof(std::uint16_t));
    decodePitchList(pitches, codes);
    return kPacketOk;
}

std::int32_t writePitchList(const std::vector<Score_pitch>& pitches, Core_packet& packet, std::int32_t property_id)
{
    std::int32_t status = checkPitchListProperty(packet, property_id);
    if (status != kPacketOk)
        return status;
    return packet.setUInt16Vector(property_id, encodePitchList(pitches));
}
