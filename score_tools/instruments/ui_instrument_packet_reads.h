#pragma once
// Readers of one property of an instrument packet into an entry's field,
// shared by the list-file reader and the preset readers. Each leaves the
// field as it was when the packet lacks the property; a property that is
// there but cannot be read raises the packet error (checkStatus).

#include "core/core_packet.h"
#include "core/core_packet_view.h"
#include "score/records/pitch_list_packets.h"
#include "score/values/score_pitch.h"

#include <cstdint>
#include <vector>

namespace instrument_reads {

// uint8 and uint16 properties come widened through getInt, uint32 ones
// through getUInt32.
template <typename T>
void readUnsigned(const Core_packet_view& view, std::int32_t id, T& member)
{
    if constexpr (sizeof(T) < sizeof(std::uint32_t)) {
        std::int32_t value = 0;
        if (view.packet().checkStatus(view.getInt(id, value), id) == kPacketOk)
            member = static_cast<T>(value);
    } else {
        std::uint32_t value = 0;
        if (view.packet().checkStatus(view.getUInt32(id, value), id) == kPacketOk)
            member = value;
    }
}

inline void readEnum(const Core_packet_view& view, std::int32_t id, std::int32_t& member)
{
    std::uint16_t code = 0;
    if (view.packet().checkStatus(view.getEnumCode(id, code), id) == kPacketOk)
        member = code;
}

inline void readFlag(const Core_packet_view& view, std::int32_t id, bool& member)
{
    bool value = false;
    if (view.packet().checkStatus(view.getBool(id, value), id) == kPacketOk)
        member = value;
}

inline void readFloat(const Core_packet_view& view, std::int32_t id, float& member)
{
    float value = 0.0f;
    if (view.packet().checkStatus(view.getFloat(id, value), id) == kPacketOk)
        member = value;
}

inline void readBytes(const Core_packet& packet, std::int32_t id, std::vector<std::uint8_t>& member)
{
    std::vector<std::uint8_t> values;
    if (packet.checkStatus(packet.getUInt8Vector(id, values), id) == kPacketOk)
        member = std::move(values);
}

inline void readPitches(const Core_packet& packet, std::int32_t id, std::vector<Score_pitch>& member)
{
    std::vector<Score_pitch> pitches;
    if (packet.checkStatus(readPitchList(pitches, packet, id), id) == kPacketOk)
        member = std::move(pitches);
}

}  // namespace instrument_reads
