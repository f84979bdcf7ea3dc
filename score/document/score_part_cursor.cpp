// Score_part_filter and Score_part_cursor.
#include "score/document/score_part_cursor.h"

#include "core/core_packet_view.h"
#include "core/core_property_ids.h"

// ---------------------------------------------------------------- filter

Score_part_filter Score_part_filter::ofType(std::int32_t packet_type)
{
    Score_part_filter filter;
    filter.setType(packet_type);
    return filter;
}

// Leaves m_position as it is, which is harmless because the position is read only while
// m_position_test is set.
void Score_part_filter::clearTests()
{
    m_type_test = m_marker_test = m_before_marker_test = m_through_marker_test = false;
    m_staff_test = m_voice_test = m_attached_voice_test = m_position_test = false;
    m_type = 0;
    m_marker = 0;
    m_staff = m_voice = m_attached_voice = 0;
}

// Every value turns the test on, 0 included; only clearTests turns it off again.
void Score_part_filter::setType(std::int32_t packet_type)
{
    m_type = packet_type;
    m_type_test = true;
}

// Marker 0 switches the test off. The three marker setters share m_marker, so a later call also
// changes the value that a test enabled earlier compares with.
void Score_part_filter::setMarker(std::uint32_t marker)
{
    m_marker = marker;
    m_marker_test = marker != 0;
}

void Score_part_filter::setBeforeMarker(std::uint32_t marker)
{
    m_marker = marker;
    m_before_marker_test = marker != 0;
}

void Score_part_filter::setThroughMarker(std::uint32_t marker)
{
    m_marker = marker;
    m_through_marker_test = marker != 0;
}

void Score_part_filter::setStaff(std::uint8_t staff)
{
    m_staff = staff;
    m_staff_test = staff != 0;
}

void Score_part_filter::setVoice(std::uint8_t voice)
{
    m_voice = voice;
    m_voice_test = voice != 0;
}

void Score_part_filter::setAttachedVoice(std::uint8_t voice)
{
    m_attached_voice = voice;
    m_attached_voice_test = voice != 0;
}

// Unlike the setters where 0 means no test, this one is on for every position; one with marker 0
// selects the packets that lie before the first measure.
void Score_part_filter::setPosition(const Score_pos& position)
{
    m_position = position;
    m_position_test = true;
}

// ---------------------------------------------------------------- cursor

namespace {

// A small-integer property that defaults to 1 where the type carries it;
// true when the type does not carry it (the test passes).
bool smallPropertyMatches(const Core_packet& packet, std::int32_t property_id, std::uint8_t wanted)
{
    if (!packet.canHaveProperty(property_id))
        return true;
    std::int32_t value = 1;
    packet.getInt(property_id, value);
    return value == wanted;
}

// Reader: a Core_packet or a Core_packet_view of one.
template <typename Reader>
Score_pos positionOf(const Reader& packet, std::uint32_t marker, std::uint32_t lcm)
{
    // A packet counts in units of its measure's LCM: with an LCM of 16, a count of 4 is 4/16 of a
    // whole note. A "Marker point" or a type without a count stands at the start of the measure.
    Score_pos position(marker, 0, lcm, 0);
    if (packet.type() == PACKET_MARKER_POINT || !packet.canHaveProperty(PROP_RHYTHMIC_COUNT))
        return position;
    packet.getUInt32(PROP_RHYTHMIC_COUNT, position.m_count);
    if (packet.canHaveProperty(PROP_SPECIFIC_GRACE))
        packet.getUInt32(PROP_SPECIFIC_GRACE, position.m_grace_num);
    // Read second, so where a packet has both grace properties this one wins.
    if (packet.canHaveProperty(PROP_GRACE_NUMBER))
        packet.getUInt32(PROP_GRACE_NUMBER, position.m_grace_num);
    return position;
}

}  // namespace

// The walk learns its measure only from the "Marker point" packets it meets, so first should be
// one of them or lie ahead of the first measure. The end node is not examined.
Score_part_cursor Score_part_cursor::forwardWalk(const Score_part_filter& filter, Core_packet_node* first,
                                                 Core_packet_node* end)
{
    Score_part_cursor cursor;
    cursor.m_current = first;
    cursor.m_end = end;
    cursor.m_filter = filter;
    cursor.m_forward = true;
    return cursor;
}

// The base is the node after the packet to examine, as with a standard reverse iterator. The stop
// node is therefore the last one visited, when the base is the node after it.
Score_part_cursor Score_part_cursor::backwardWalk(const Score_part_filter& filter, Core_packet_node* base,
                                                  Core_packet_node* stop)
{
    Score_part_cursor cursor;
    cursor.m_rev_base = base;
    cursor.m_rev_end = stop;
    cursor.m_filter = filter;
    cursor.m_forward = false;
    return cursor;
}

void Score_part_cursor::readMarkerPoint(const Core_packet& packet)
{
    packet.getUInt32(PROP_MARKER, m_cur_marker);
    packet.getUInt32(PROP_RHYTHMIC_LCM, m_cur_lcm);
}

// The before and through bounds are not tested here: stepForward enforces them by ending the walk,
// and stepBackward does not consult them.
bool Score_part_cursor::accepts(const Core_packet& packet) const
{
    const Score_part_filter& f = m_filter;
    if (f.m_type_test && packet.type() != f.m_type)
        return false;
    if (f.m_marker_test && m_cur_marker != f.m_marker)
        return false;
    if (f.m_staff_test && !smallPropertyMatches(packet, PROP_STAFF, f.m_staff))
        return false;
    if (f.m_voice_test && !smallPropertyMatches(packet, PROP_VOICE, f.m_voice))
        return false;
    if (f.m_attached_voice_test && !smallPropertyMatches(packet, PROP_ATTACHED_VOICE, f.m_attached_voice))
        return false;
    if (f.m_position_test) {
        const Score_pos at = positionOf(packet, m_cur_marker, m_cur_lcm);
        // Outside the measures, count and grace number are ignored and only the zero marker has to
        // agree.
        if (at.m_marker == 0)
            return f.m_position.m_marker == 0;
        if (f.m_position.m_marker != at.m_marker)
            return false;
        // Compares the fractions by cross-multiplying, so 1/4 matches a count of 4 over an LCM of
        // 16 (1 * 16 == 4 * 4). The 64-bit products cannot overflow.
        if (std::uint64_t{f.m_position.m_count} * at.m_divis != std::uint64_t{f.m_position.m_divis} * at.m_count)
            return false;
        if (f.m_position.m_grace_num != at.m_grace_num)
            return false;
    }
    return true;
}

bool Score_part_cursor::stepForward()
{
    // The first step tests the start node itself; later ones leave the packet delivered last.
    // m_steps counts every node passed, rejected ones too.
    if (m_first_step) {
        m_first_step = false;
    } else if (m_current != m_end) {
        m_current = m_current->m_next;
        ++m_steps;
    }
    const Score_part_filter& f = m_filter;
    while (m_current != m_end) {
        const Core_packet& packet = m_current->m_packet;
        if (packet.type() == PACKET_MARKER_POINT) {
            readMarkerPoint(packet);
            // Relies on rising markers. For marker 5, the marker and through tests stop at measure
            // 6 and the before test at measure 5. The cursor stays on that "Marker point", so
            // atEnd() is false and callers must go by the false result; another step would walk on
            // past it.
            if ((f.m_marker_test && m_cur_marker > f.m_marker) ||
                (f.m_before_marker_test && m_cur_marker >= f.m_marker) ||
                (f.m_through_marker_test && m_cur_marker > f.m_marker))
                return false;
        } else if (packet.type() == PACKET_END_MARKER) {
            m_cur_marker = kEndMarker;
            m_cur_lcm = 1;
        }
        if (accepts(packet))
            return true;
        m_current = m_current->m_next;
        ++m_steps;
    }
    return false;
}

bool Score_part_cursor::stepBackward()
{
    if (m_first_step) {
        m_first_step = false;
        // The walk may begin in the middle of a measure, so its marker and LCM have to be looked
        // up first.
        m_rescan = true;
    } else if (m_rev_base != m_rev_end) {
        m_rev_base = m_rev_base->m_prev;
        ++m_steps;
    }
    while (m_rev_base != m_rev_end) {
        const Core_packet& packet = m_rev_base->m_prev->m_packet;
        if (m_rescan) {
            m_rescan = false;
            // The nearest "Marker point" or "End marker" at or before the
            // packet gives its measure; before either it lies in no measure.
            m_cur_marker = 0;
            m_cur_lcm = 1;
            for (Core_packet_node* node = m_rev_base->m_prev;; node = node->m_prev) {
                if (node->m_packet.type() == PACKET_MARKER_POINT) {
                    readMarkerPoint(node->m_packet);
                    break;
                }
                if (node->m_packet.type() == PACKET_END_MARKER) {
                    m_cur_marker = kEndMarker;
                    break;
                }
                // Checked after the node's type, so the stop node can still supply the measure.
                if (node == m_rev_end)
                    break;
            }
        }
        if (packet.type() == PACKET_MARKER_POINT) {
            // m_cur_marker already belongs to this "Marker point", so the wanted measure ends
            // here. Unlike a forward walk, a backward one with a marker test does not deliver the
            // "Marker point" itself.
            if (m_filter.m_marker_test && m_filter.m_marker == m_cur_marker)
                return false;
            // The next packet back belongs to the preceding measure. Looking it up only after such
            // a boundary saves a search for each packet.
            m_rescan = true;
        } else if (packet.type() == PACKET_END_MARKER) {
            // The packets before it belong to the last measure.
            m_cur_marker = kEndMarker;
            m_cur_lcm = 1;
            m_rescan = true;
        }
        if (accepts(packet))
            return true;
        m_rev_base = m_rev_base->m_prev;
        ++m_steps;
    }
    return false;
}

// Clearing the flag makes the first of the n steps leave the current node even on a fresh cursor.
// The result is that of the last step, and true when n is 0; a failed step does not end the loop.
bool Score_part_cursor::advance(std::uint32_t n)
{
    m_first_step = false;
    bool result = true;
    for (std::uint32_t i = 0; i < n; ++i)
        result = step();
    return result;
}

bool Score_part_cursor::atEnd() const
{
    return m_forward ? m_current == m_end : m_rev_base == m_rev_end;
}

// Before the first step this is the start node, not yet tested against the filter.
Core_packet_node* Score_part_cursor::node() const
{
    if (atEnd())
        return nullptr;
    return m_forward ? m_current : m_rev_base->m_prev;
}

Core_packet* Score_part_cursor::packet() const
{
    Core_packet_node* current = node();
    return current != nullptr ? &current->m_packet : nullptr;
}

Score_pos Score_part_cursor::position() const
{
    const Core_packet* current = packet();
    if (current == nullptr)
        return Score_pos(m_cur_marker, 0, m_cur_lcm, 0);
    return positionOf(*current, m_cur_marker, m_cur_lcm);
}

// Uses the cursor's current marker and LCM, so the view should be of a packet in the same measure.
Score_pos Score_part_cursor::positionOfView(const Core_packet_view& view) const
{
    return positionOf(view, m_cur_marker, m_cur_lcm);
}

bool Score_part_cursor::isType(std::int32_t packet_type) const
{
    const Core_packet* current = packet();
    return current != nullptr && current->type() == packet_type;
}

bool Score_part_cursor::isEitherType(std::int32_t first, std::int32_t second) const
{
    const Core_packet* current = packet();
    return current != nullptr && (current->type() == first || current->type() == second);
}

bool Score_part_cursor::isNotesOrClef() const
{
    return isEitherType(PACKET_NOTES, PACKET_CLEF);
}

// Gives 0 at the end and for other packet types, and 1 for a note or rest without a "Voice".
std::uint8_t Score_part_cursor::noteVoice() const
{
    if (!isEitherType(PACKET_NOTES, PACKET_REST))
        return 0;
    std::int32_t voice = 1;
    packet()->getInt(PROP_VOICE, voice);
    return static_cast<std::uint8_t>(voice);
}

// Steps a copy, so this cursor stays put. It can cost a walk over many rejected packets.
bool Score_part_cursor::isLast() const
{
    Score_part_cursor copy = *this;
    return !copy.step();
}

bool Score_part_cursor::isLastInMeasure() const
{
    Score_part_cursor copy = *this;
    // Only packets the filter accepts count: rejected ones may still follow in the same measure.
    return !copy.step() || copy.m_cur_marker != m_cur_marker;
}
