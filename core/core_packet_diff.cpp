// Core_packet::appendDiffSteps: the propset and propdel pairs of a delta.
#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"

#include <vector>

namespace {

// Copies the stored elements of one property byte for byte.
void copyStored(const Core_packet& source, std::int32_t property_id, Core_packet& target)
{
    const std::uint8_t* begin = nullptr;
    const std::uint8_t* end = nullptr;
    std::uint32_t count = 0;
    if (source.getRawList(property_id, begin, end, count) != kPacketOk)
        return;
    // A present, empty list is stored from a non-null pointer.
    static const std::uint8_t kNothing = 0;
    target.setRaw(property_id, count == 0 ? &kNothing : begin, count);
}

void appendPair(std::int32_t control_property, const Core_packet& change, Core_packet_list& delta)
{
    Core_packet control(PACKET_DELTA_CONTROL);
    control.setUInt32(control_property, 1);
    delta.pushBack(control);
    delta.pushBack(change);
}

}  // namespace

bool Core_packet::appendDiffSteps(const Core_packet& target, Core_packet_list& delta) const
{
    if (m_type != target.type())
        return false;
    Core_packet set_packet(m_type);
    Core_packet delete_packet(m_type);
    bool any_set = false;
    bool any_delete = false;
    std::vector<const Core_relation_info*> rows;
    target.listPropertyRows(kListPresentRows, rows);
    for (const Core_relation_info* row : rows) {
        if (!propertyEquals(target, row->m_property_id)) {
            copyStored(target, row->m_property_id, set_packet);
            any_set = true;
        }
    }
    rows.clear();
    listPropertyRows(kListPresentRows, rows);
    for (const Core_relation_info* row : rows) {
        if (!target.hasProperty(row->m_property_id)) {
            copyStored(*this, row->m_property_id, delete_packet);
            any_delete = true;
        }
    }
    if (any_set)
        appendPair(PROP_DELTA_PROPSET, set_packet, delta);
    if (any_delete)
        appendPair(PROP_DELTA_PROPDEL, delete_packet, delta);
    return any_set || any_delete;
}
