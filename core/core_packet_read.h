#pragma once
// Tolerant reads of one scalar property: the value when the packet's type
// carries the property and it is present, std::nullopt when the type does not
// carry it, it is absent or retired, or (enum values) its code has no table
// row. Asking with a getter of another data type (a list included) is a
// caller's mistake and still raises Core_packet_error, as the getters do.

#include "core/core_packet.h"
#include "core/core_packet_view.h"

#include <cstdint>
#include <optional>

std::optional<bool> readPacketBool(const Core_packet& packet, std::int32_t property_id);
// bool, int8, int16, int32, uint8 and uint16, widened as getInt does.
std::optional<std::int32_t> readPacketInt(const Core_packet& packet, std::int32_t property_id);
std::optional<std::uint32_t> readPacketUInt32(const Core_packet& packet, std::int32_t property_id);
std::optional<float> readPacketFloat(const Core_packet& packet, std::int32_t property_id);
std::optional<std::uint16_t> readPacketEnumCode(const Core_packet& packet, std::int32_t property_id);
// The four-character program value of the stored code.
std::optional<std::uint32_t> readPacketEnumValue(const Core_packet& packet, std::int32_t property_id);

// The same through a view of the packet.
std::optional<bool> readPacketBool(const Core_packet_view& view, std::int32_t property_id);
std::optional<std::int32_t> readPacketInt(const Core_packet_view& view, std::int32_t property_id);
std::optional<std::uint32_t> readPacketUInt32(const Core_packet_view& view, std::int32_t property_id);
std::optional<float> readPacketFloat(const Core_packet_view& view, std::int32_t property_id);
std::optional<std::uint16_t> readPacketEnumCode(const Core_packet_view& view, std::int32_t property_id);
std::optional<std::uint32_t> readPacketEnumValue(const Core_packet_view& view, std::int32_t property_id);
