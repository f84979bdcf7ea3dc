#pragma once
// Core_packet_view: the typed gets of one packet, answered from value
// offsets decoded in one walk of its present values. For code that reads
// several properties of each packet it visits (builders, checks). The view
// borrows the packet, which must neither change nor go away while the view
// is used. Statuses, values and raised errors are those of the packet's own
// getters; a damaged buffer makes the view hand those rows to the packet,
// which raises as it always does.

#include "core/core_packet.h"

#include <cstdint>

class Core_packet_view {
public:
    static constexpr std::uint32_t kRowCapacity = 64;

    explicit Core_packet_view(const Core_packet& packet);

    const Core_packet& packet() const { return m_packet; }
    std::int32_t type() const { return m_packet.type(); }
    bool canHaveProperty(std::int32_t property_id) const { return m_packet.canHaveProperty(property_id); }
    bool hasProperty(std::int32_t property_id) const;

    std::int32_t getBool(std::int32_t property_id, bool& out) const;
    std::int32_t getInt(std::int32_t property_id, std::int32_t& out) const;
    std::int32_t getUInt32(std::int32_t property_id, std::uint32_t& out) const;
    std::int32_t getFloat(std::int32_t property_id, float& out) const;
    std::int32_t getDouble(std::int32_t property_id, double& out) const;
    std::int32_t getEnumCode(std::int32_t property_id, std::uint16_t& out) const;
    std::int32_t getEnum(std::int32_t property_id, std::uint32_t& out) const;
    std::int32_t getString(std::int32_t property_id, ustring& out) const;
    // Pointers into the packet's buffer; see Core_packet::getRawList.
    std::int32_t getRawList(std::int32_t property_id, const std::uint8_t*& begin, const std::uint8_t*& end,
                            std::uint32_t& count) const;

private:
    // The row's place in its type's run when the view can answer for it;
    // -1 when the packet must (no row, another data type, damage).
    int placeOf(std::int32_t property_id, std::int32_t data_type) const;
    template <typename T>
    std::int32_t getScalar(std::int32_t property_id, std::int32_t data_type, T& out) const;

    const Core_packet& m_packet;
    std::uint64_t m_present = 0;  // bit n: the type's row n has a value
    std::uint32_t m_sound_rows = 0;  // rows before this one decoded within the buffer
    std::uint32_t m_first_row = 0;  // the type's first row in the relation table
    std::uint32_t m_offsets[kRowCapacity];  // by row: where its stored value starts
};
