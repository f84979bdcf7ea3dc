// Score_part: copying, part-control settings, the marker cache and the
// cursor factories.
#include "score/document/score_part.h"

#include "core/core_property_ids.h"

namespace {

// The set-up scan looks no further than this many packets past the first.
constexpr std::uint32_t kSetupScanLimit = 100;
constexpr std::uint8_t kMaxStaffCount = 4;

}  // namespace

Score_part::Score_part(const Score_part& other)
    : m_part_id(other.m_part_id), m_is_metapart(other.m_is_metapart), m_part_type(other.m_part_type),
      m_staff_count(other.m_staff_count), m_tab_staff(other.m_tab_staff), m_staff_numbers(other.m_staff_numbers),
      m_max_voice_seen(other.m_max_voice_seen), m_measures_in_order(other.m_measures_in_order),
      m_part_name(other.m_part_name), m_part_abbr(other.m_part_abbr), m_packets(other.m_packets),
      m_timeline(other.m_timeline), m_staves(other.m_staves), m_seq_items(other.m_seq_items),
      m_seq_links(other.m_seq_links), m_maps(other.m_maps)
{
    if (!other.m_marker_cache.empty())
        rebuildMarkerCache();
}

Score_part& Score_part::operator=(const Score_part& other)
{
    if (this != &other) {
        Score_part copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void Score_part::makeScratch()
{
    m_part_id = kScratchPartId;
    m_staff_count = 1;
    m_staff_numbers.assign(1, 1);
    m_staves.assign(1, Score_sys_staff());
    m_staves[0].setLineCount(1);
}

void Score_part::readPartControl()
{
    m_staff_count = 1;
    m_tab_staff = 0;
    m_part_name.clear();
    m_part_abbr.clear();
    std::uint32_t looked_at = 0;
    for (Core_packet_node* node = m_packets.firstNode(); node != m_packets.endNode() && looked_at <= kSetupScanLimit;
         node = node->m_next, ++looked_at) {
        const Core_packet& packet = node->m_packet;
        if (packet.type() != PACKET_PART_CONTROL)
            continue;
        std::uint16_t type = 0;
        if (packet.getEnumCode(PROP_PART_TYPE, type) == kPacketOk)
            m_part_type = type;
        packet.getString(PROP_PART_NAME, m_part_name);
        packet.getString(PROP_PART_ABBR, m_part_abbr);
        std::int32_t staffs = m_staff_count;
        if (packet.getInt(PROP_NUMBER_OF_STAFFS, staffs) == kPacketOk && staffs >= 1 && staffs <= kMaxStaffCount)
            m_staff_count = static_cast<std::uint8_t>(staffs);
    }
    m_staff_numbers.clear();
    for (std::uint8_t staff = 1; staff <= m_staff_count; ++staff)
        m_staff_numbers.push_back(staff);
    // The tablature staff and the staff records come from the "Staff
    // control" packets, read with the staff layout records.
}

void Score_part::rebuildMarkerCache()
{
    // While the markers rise and match the cache as it stands, the cache is
    // kept as it is: the check rebuilds it several times over lists whose
    // measures did not change.
    auto kept = m_marker_cache.begin();
    std::uint32_t previous = 0;
    bool current = true;
    bool in_order = true;
    Core_packet_node* node = m_packets.firstNode();
    for (; node != m_packets.endNode(); node = node->m_next) {
        if (node->m_packet.type() != PACKET_MARKER_POINT)
            continue;
        std::uint32_t marker = 0;
        if (node->m_packet.getUInt32(PROP_MARKER, marker) != kPacketOk) {
            in_order = false;
            continue;
        }
        if (marker <= previous) {
            in_order = false;
            if (previous != 0) {
                current = false;
                break;
            }
        }
        previous = marker;
        if (kept == m_marker_cache.end() || kept->first != marker || kept->second != node) {
            current = false;
            break;
        }
        ++kept;
    }
    if (current && kept == m_marker_cache.end()) {
        m_measures_in_order = in_order;
        return;
    }
    m_marker_cache.clear();
    m_measures_in_order = true;
    previous = 0;
    for (node = m_packets.firstNode(); node != m_packets.endNode(); node = node->m_next) {
        if (node->m_packet.type() != PACKET_MARKER_POINT)
            continue;
        std::uint32_t marker = 0;
        if (node->m_packet.getUInt32(PROP_MARKER, marker) == kPacketOk) {
            m_marker_cache[marker] = node;
            if (marker <= previous)
                m_measures_in_order = false;
            previous = marker;
        } else {
            m_measures_in_order = false;
        }
    }
}

Core_packet_node* Score_part::cachedMarkerNode(std::uint32_t marker) const
{
    const auto found = m_marker_cache.find(marker);
    return found != m_marker_cache.end() ? found->second : nullptr;
}

std::uint32_t Score_part::firstMarker() const
{
    return m_marker_cache.empty() ? 0 : m_marker_cache.begin()->first;
}

std::uint32_t Score_part::lastMarker() const
{
    return m_marker_cache.empty() ? 0 : m_marker_cache.rbegin()->first;
}

Core_packet_node* Score_part::markerStartNode(std::uint32_t marker)
{
    if (marker == 0)
        return m_packets.firstNode();
    if (marker != kEndMarker && !m_marker_cache.empty()) {
        const auto found = m_marker_cache.lower_bound(marker);
        if (found == m_marker_cache.end())
            return m_packets.endNode();
        if (found->first == marker)
            return found->second;
    }
    // Not cached exactly: the first "Marker point" at or above the marker,
    // or for kEndMarker the "End marker".
    for (Core_packet_node* node = m_packets.firstNode(); node != m_packets.endNode(); node = node->m_next) {
        const Core_packet& packet = node->m_packet;
        if (marker == kEndMarker) {
            if (packet.type() == PACKET_END_MARKER)
                return node;
            continue;
        }
        std::uint32_t at = 0;
        if (packet.type() == PACKET_MARKER_POINT && packet.getUInt32(PROP_MARKER, at) == kPacketOk && at >= marker)
            return node;
    }
    return m_packets.endNode();
}

Score_part_cursor Score_part::cursorFiltered(const Score_part_filter& filter)
{
    return Score_part_cursor::forwardWalk(filter, m_packets.firstNode(), m_packets.endNode());
}

Score_part_cursor Score_part::cursorAtMarkerFiltered(std::uint32_t marker, const Score_part_filter& filter)
{
    return Score_part_cursor::forwardWalk(filter, markerStartNode(marker), m_packets.endNode());
}

Score_part_cursor Score_part::reverseCursorFiltered(const Score_part_filter& filter)
{
    return Score_part_cursor::backwardWalk(filter, m_packets.endNode(), m_packets.firstNode());
}

Score_part_cursor Score_part::reverseCursorAtMarkerFiltered(std::uint32_t marker, const Score_part_filter& filter)
{
    return Score_part_cursor::backwardWalk(filter, markerStartNode(marker), m_packets.firstNode());
}

Score_part_cursor Score_part::tmCursorFiltered(const Score_part_filter& filter)
{
    return Score_part_cursor::forwardWalk(filter, m_timeline.firstNode(), m_timeline.endNode());
}
