/*
 * Reads the metapart's marker points in one pass into a vector and builds three indexes over it:
 * node to index, sorted marker pairs, and the indexes of the breaks. The queries for an index
 * answer with measures().size() when nothing is found, so a caller can use the result as a loop
 * bound without a special case. The object keeps node pointers and does not follow later edits of
 * the metapart; a new one has to be built after them.
 */
#include "score/maps/score_metapart_measures.h"

#include "core/core_property_ids.h"
#include "score/maps/score_range_maps.h"
#include "score/queries/score_measure_queries.h"

#include <algorithm>

Score_metapart_measures::Score_metapart_measures(Score_part& metapart) : m_metapart(&metapart)
{
    for (Score_part_cursor cursor = metapart.cursorFiltered(Score_part_filter::ofType(PACKET_MARKER_POINT));
         cursor.stepForward();) {
        const Core_packet& point = *cursor.packet();
        Score_metapart_measure measure;
        measure.m_node = cursor.node();
        point.getUInt32(PROP_MARKER, measure.m_marker);
        measure.m_position = cursor.position();
        point.getEnumCode(PROP_MARKER_TYPE, measure.m_type);
        measure.m_counts_items = countsItems(point);
        const std::size_t index = m_measures.size();
        // One fall is enough to rule out the binary search in stopIndex; cursor markers 1, 2, 2, 3
        // still count as rising.
        if (!m_measures.empty() && measure.m_position.m_marker < m_measures.back().m_position.m_marker)
            m_rising = false;
        // Indexes are appended in walk order, so m_breaks is sorted without a sort, as nextBreak
        // needs.
        if (measure.m_type == kMarkerTypePickup || measure.m_type == kMarkerTypePartial || measure.m_counts_items)
            m_breaks.push_back(index);
        m_index_of_node.emplace(measure.m_node, index);
        m_by_marker.emplace_back(measure.m_marker, index);
        m_measures.push_back(measure);
    }
    std::sort(m_by_marker.begin(), m_by_marker.end());
    m_end_pos = endPos(metapart);
}

std::size_t Score_metapart_measures::startIndex(std::uint32_t marker) const
{
    Score_part_cursor cursor =
        m_metapart->cursorAtMarkerFiltered(marker, Score_part_filter::ofType(PACKET_MARKER_POINT));
    if (!cursor.stepForward())
        return m_measures.size();
    const auto found = m_index_of_node.find(cursor.node());
    return found != m_index_of_node.end() ? found->second : m_measures.size();
}

std::span<const std::pair<std::uint32_t, std::size_t>>
Score_metapart_measures::indexesOfMarker(std::uint32_t marker) const
{
    // Index 0 is the lowest second value, so the search lands on the first pair of this marker; an
    // unknown marker gives an empty span.
    const auto first = std::lower_bound(m_by_marker.begin(), m_by_marker.end(), std::make_pair(marker, std::size_t{0}));
    auto last = first;
    while (last != m_by_marker.end() && last->first == marker)
        ++last;
    return {first, last};
}

std::size_t Score_metapart_measures::nextBreak(std::size_t from) const
{
    const auto found = std::lower_bound(m_breaks.begin(), m_breaks.end(), from);
    return found == m_breaks.end() ? m_measures.size() : *found;
}

std::size_t Score_metapart_measures::stopIndex(std::size_t from, std::uint32_t last) const
{
    if (m_rising) {
        const auto found = std::upper_bound(m_measures.begin() + static_cast<std::ptrdiff_t>(from), m_measures.end(),
                                            last, [](std::uint32_t value, const Score_metapart_measure& measure) {
                                                return value < measure.m_position.m_marker;
                                            });
        return static_cast<std::size_t>(found - m_measures.begin());
    }
    // With markers out of order the stop is the first measure above last, even if lower markers
    // follow, just as in a cursor walk.
    std::size_t index = from;
    while (index < m_measures.size() && m_measures[index].m_position.m_marker <= last)
        ++index;
    return index;
}

std::vector<Score_metapart_packet> collectMetapartPackets(Score_part& metapart, std::int32_t packet_type)
{
    std::vector<Score_metapart_packet> packets;
    for (Score_part_cursor cursor = metapart.cursorFiltered(Score_part_filter::ofType(packet_type));
         cursor.stepForward();)
        packets.push_back({cursor.packet(), cursor.currentMarker() != kNoMarker ? cursor.currentMarker() : 1});
    return packets;
}
