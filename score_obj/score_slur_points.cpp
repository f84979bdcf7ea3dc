/*
 * Moves the four points of one slur piece between the struct and the flat float lists of a packet.
 * The piece number gives the place of its pair in a list, and each of the four properties is read
 * or written separately. A write fetches the current list first, so the pairs of other pieces are
 * kept. NaN marks a pair as unset: padding puts it there and reading refuses it.
 */
#include "score_obj/score_slur_points.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"

#include <bit>
#include <cmath>
#include <vector>

namespace {

constexpr std::uint32_t kUnsetBits = 0xFFC00000u;

// The list's first index of the piece; -1 for a negative piece.
std::int64_t firstEntry(std::int32_t segment)
{
    // Widened before doubling, so a large piece number cannot overflow. Piece 3 gives 6: its x is
    // entry 6 and its y entry 7.
    return segment < 0 ? -1 : 2 * static_cast<std::int64_t>(segment);
}

}  // namespace

// Test for this value with std::isnan; a NaN compares unequal even to itself.
float slurUnsetEntry()
{
    return std::bit_cast<float>(kUnsetBits);
}

bool Slur_points::readSegment(const Core_packet& packet, std::int32_t property_id, TPoint& point) const
{
    const std::int64_t first = firstEntry(m_segment_num);
    if (first < 0)
        return false;
    std::vector<float> list;
    if (packet.getFloatVector(property_id, list) != 0)
        return false;
    if (static_cast<std::int64_t>(list.size()) < first + 2)
        return false;
    const float x = list[static_cast<std::size_t>(first)];
    const float y = list[static_cast<std::size_t>(first + 1)];
    if (std::isnan(x) || std::isnan(y))
        return false;
    point = TPoint{x, y};
    return true;
}

void Slur_points::writeSegment(Core_packet& packet, std::int32_t property_id, const TPoint& point) const
{
    const std::int64_t first = firstEntry(m_segment_num);
    if (first < 0)
        return;
    std::vector<float> list;
    // A list that cannot be fetched counts as empty, so the first write to a property starts a new
    // list.
    if (packet.getFloatVector(property_id, list) != 0)
        list.clear();
    // The list only grows. Writing piece 2 into an empty list makes 6 entries: 0 to 3 stay NaN, 4
    // and 5 take the point.
    if (static_cast<std::int64_t>(list.size()) < first + 2)
        list.resize(static_cast<std::size_t>(first + 2), slurUnsetEntry());
    list[static_cast<std::size_t>(first)] = point.x;
    list[static_cast<std::size_t>(first + 1)] = point.y;
    packet.checkStatus(packet.setFloatVector(property_id, list), property_id);
}

void Slur_points::writeAll(Core_packet& packet) const
{
    if (packet.type() != PACKET_SLUR)
        return;
    // Each list is stored at once, so when a later setter's status throws, the earlier lists are
    // already changed.
    writeSegment(packet, PROP_SLUR_START_POINTS, m_start_point_offset);
    writeSegment(packet, PROP_SLUR_END_POINTS, m_end_point_offset);
    writeSegment(packet, PROP_SLUR_CONTROL_POINTS_1, m_control_point1);
    writeSegment(packet, PROP_SLUR_CONTROL_POINTS_2, m_control_point2);
}

void Slur_points::readAll(const Core_packet& packet)
{
    // Every point is read, so none is skipped once one is found.
    bool found = readSegment(packet, PROP_SLUR_START_POINTS, m_start_point_offset);
    found = readSegment(packet, PROP_SLUR_END_POINTS, m_end_point_offset) || found;
    found = readSegment(packet, PROP_SLUR_CONTROL_POINTS_1, m_control_point1) || found;
    found = readSegment(packet, PROP_SLUR_CONTROL_POINTS_2, m_control_point2) || found;
    // The flag is only raised here; a read that finds nothing leaves an earlier true in place.
    if (found)
        m_has_adjustments = true;
}

// Leaves the piece number and m_has_adjustments alone. Written out in this state, the pairs read
// back as unset.
void Slur_points::clearToNaN()
{
    const float unset = slurUnsetEntry();
    m_start_point_offset = TPoint{unset, unset};
    m_end_point_offset = TPoint{unset, unset};
    m_control_point1 = TPoint{unset, unset};
    m_control_point2 = TPoint{unset, unset};
}
