// Measure queries: breaks and links per layout, measure flags, printed
// measure numbers and rehearsal marks.
#include "score/queries/score_measure_queries.h"

#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "text/text_convert.h"

#include <algorithm>
#include <string>

namespace {

// The values also set the order: at one position a main mark sorts before a sub mark, which the
// naming in collectRehearsalMarks relies on.
constexpr std::uint8_t kRehearsalMain = 1;
constexpr std::uint8_t kRehearsalSub = 2;

bool belongsToView(const Core_packet& packet, const Score_layout_view& view)
{
    // A packet without a layout id counts as layout 0, so it belongs only to a view with that
    // index.
    if (readPacketUInt32(packet, PROP_LAYOUT_ID).value_or(0) != view.m_layout_index)
        return false;
    if (!view.m_part_layout)
        return true;
    // Here a missing id is a mismatch, even for a view whose part id is 0.
    std::uint32_t part_id = 0;
    return packet.getUInt32(PROP_PART_ID, part_id) == kPacketOk && part_id == view.m_part_id;
}

// The first packet of the type in the measure that belongs to the view.
const Core_packet* viewPacketInMeasure(Score_part& part, std::uint32_t marker, std::int32_t packet_type,
                                       const Score_layout_view& view)
{
    if (marker == 0)
        return nullptr;
    Score_part_filter filter = Score_part_filter::ofType(packet_type);
    filter.setMarker(marker);
    Score_part_cursor cursor = part.cursorAtMarkerFiltered(marker, filter);
    while (cursor.stepForward()) {
        if (belongsToView(*cursor.packet(), view))
            return cursor.packet();
    }
    return nullptr;
}

// Texts compared as narrow strings, lower-cased in the C locale (ASCII only).
std::string lowered(std::string text)
{
    // Bytes of multi-byte UTF-8 characters lie outside A to Z and stay intact, so an accented
    // capital does not match its small form.
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string narrowProperty(const Core_packet& packet, std::int32_t property_id)
{
    std::string text;
    packet.getStringUtf8(property_id, text);
    return text;
}

}  // namespace

// The end is the last cached measure's marker with its full length as the offset: a bound of 3 and
// an LCM of 4 at marker 40 give 3/4 into measure 40. Without those values it falls back to 0/1,
// the measure's start; an empty cache gives a default position.
Score_pos endPos(const Score_part& part)
{
    const auto& cache = part.markerCache();
    if (cache.empty())
        return Score_pos();
    const Core_packet& last = cache.rbegin()->second->m_packet;
    return Score_pos(cache.rbegin()->first, readPacketUInt32(last, PROP_RHYTHMIC_BOUND).value_or(0),
                     readPacketUInt32(last, PROP_RHYTHMIC_LCM).value_or(1), 0);
}

std::int32_t forcedBreakAt(Score_part& part, std::uint32_t marker, const Score_layout_view& view)
{
    const Core_packet* packet = viewPacketInMeasure(part, marker, PACKET_SYSTEM_BREAK, view);
    // The preset answers both for a measure without a break packet of this view and for a packet
    // whose code cannot be read.
    std::uint16_t code = kForceBreakNone;
    if (packet != nullptr)
        packet->getEnumCode(PROP_FORCE_BREAK, code);
    return code;
}

bool isLinkedToNext(Score_part& part, std::uint32_t marker, const Score_layout_view& view)
{
    return viewPacketInMeasure(part, marker, PACKET_LINK_TO_NEXT_MEASURE, view) != nullptr;
}

bool isExtendedMeasure(Score_part& part, std::uint32_t marker)
{
    // No type filter is set, so the flag is read from the first packet the cursor reaches; the
    // packet that carries it has to come first at the marker. markerTypeAt depends on the same
    // order.
    Score_part_cursor cursor = part.cursorAtMarker(marker);
    bool extended = false;
    if (cursor.stepForward())
        cursor.packet()->getBool(PROP_EXTENDED_MEASURE, extended);
    return extended;
}

std::int32_t markerTypeAt(Score_part& part, std::uint32_t marker)
{
    Score_part_cursor cursor = part.cursorAtMarker(marker);
    std::uint16_t code = kMarkerTypeMeasure;
    if (cursor.stepForward())
        cursor.packet()->getEnumCode(PROP_MARKER_TYPE, code);
    return code;
}

// Walks the marker points once and keeps three fallbacks in case no exact match turns up. Take 5
// at marker 10 in section 0 and 5a at marker 20 in section 1, with min_section 1 and any_section
// false. Suffix "a" returns 20 as exact; "A" returns 20 as inexact, by the suffix fallback; "b"
// returns 20, the first 5 in a permitted section. With any_section true, "b" returns 10. The
// result is 0 when nothing fits.
std::uint32_t findMeasureByNumber(Score_part& part, std::uint32_t excluded_marker, std::uint32_t number,
                                  ustring_view suffix, std::uint32_t min_section, bool any_section, bool& exact)
{
    const std::string wanted = toUtf8(suffix);
    const std::string wanted_lower = lowered(wanted);
    exact = false;
    std::uint32_t first = 0;
    std::uint32_t first_in_section = 0;
    std::uint32_t first_suffix = 0;
    Score_part_cursor cursor = part.cursorFiltered(Score_part_filter::ofType(PACKET_MARKER_POINT));
    while (cursor.stepForward()) {
        const std::uint32_t marker = cursor.currentMarker();
        if (marker == excluded_marker)
            continue;
        const Core_packet& packet = *cursor.packet();
        if (readPacketUInt32(packet, PROP_MEASURE_NUMBER).value_or(0) != number)
            continue;
        const std::uint32_t section = readPacketUInt32(packet, PROP_NUMBERING_SECTION).value_or(0);
        // A measure without a number also reads as 0, so a search for 0 gets no fallback by number
        // alone and can succeed only through the suffix.
        if (number != 0) {
            if (first == 0)
                first = marker;
            if (first_in_section == 0 && section >= min_section)
                first_in_section = marker;
        }
        const std::string own = narrowProperty(packet, PROP_MEASNUM_SUFFIX);
        if (lowered(own) != wanted_lower)
            continue;
        // The section is not checked for this fallback, so a suffix match below min_section still
        // beats a match by number only.
        if (first_suffix == 0)
            first_suffix = marker;
        if (own == wanted && (any_section || section >= min_section)) {
            exact = true;
            return marker;
        }
    }
    if (first_suffix != 0)
        return first_suffix;
    if (!any_section && first_in_section != 0)
        return first_in_section;
    return first;
}

// An exact spelling wins over an earlier match that differs in case: with "a" at marker 10 and "A"
// at marker 30, "A" returns 30 as exact. If only "a" exists, the result is 10 with exact false;
// without any match it is 0.
std::uint32_t findRehearsalByText(Score_part& part, ustring_view text, bool& exact)
{
    const std::string wanted = toUtf8(text);
    const std::string wanted_lower = lowered(wanted);
    exact = false;
    std::uint32_t found = 0;
    Score_part_cursor cursor = part.cursorFiltered(Score_part_filter::ofType(PACKET_REHEARSAL));
    while (cursor.stepForward()) {
        const std::string own = narrowProperty(*cursor.packet(), PROP_SCORE_TEXT);
        if (lowered(own) != wanted_lower)
            continue;
        if (own == wanted) {
            exact = true;
            return cursor.currentMarker();
        }
        if (found == 0)
            found = cursor.currentMarker();
    }
    return found;
}

bool Score_rehearsal_entry::operator<(const Score_rehearsal_entry& other) const
{
    // Positions decide only when both entries have a marker; otherwise, and at equal positions,
    // the level does.
    if (m_position.m_marker != 0 && other.m_position.m_marker != 0) {
        if (m_position < other.m_position)
            return true;
        if (other.m_position < m_position)
            return false;
    }
    return m_level < other.m_level;
}

void collectRehearsalMarks(Score_part& part, std::vector<Score_rehearsal_entry>& entries, bool with_start)
{
    entries.clear();
    if (with_start) {
        // Added before the marks so that the stable sort keeps it ahead of a mark with the same
        // position and level; the merge at the end then keeps that mark instead.
        Score_rehearsal_entry start;
        start.m_position = Score_pos(part.firstMarker(), 0, 1, 0);
        start.setRehearsalLevel();
        entries.push_back(start);
    }
    Score_part_cursor cursor = part.cursorFiltered(Score_part_filter::ofType(PACKET_REHEARSAL));
    while (cursor.stepForward()) {
        const Core_packet& packet = *cursor.packet();
        Score_rehearsal_entry entry;
        // A mark without a level counts as a sub mark.
        std::int32_t level = kRehearsalSub;
        packet.getInt(PROP_REHEARSAL_LEVEL, level);
        entry.m_level = static_cast<std::uint8_t>(level);
        packet.getBool(PROP_REHEARSAL_IS_CUT, entry.m_cut);
        entry.m_position = cursor.position();
        ustring text;
        packet.getString(PROP_SCORE_TEXT, text);
        (entry.m_level == kRehearsalMain ? entry.m_main_text : entry.m_sub_text) = text;
        entries.push_back(entry);
    }
    // Merge sort: levels read from a file need not order consistently with
    // positions where a marker is 0.
    std::stable_sort(entries.begin(), entries.end());

    // Carries the latest main text forward, so the entries must already be sorted. After main "A",
    // a sub "2" is named "A: 2" and a sub without text "A"; a sub "2" before any main mark is just
    // "2".
    ustring main_text;
    for (Score_rehearsal_entry& entry : entries) {
        if (entry.m_level == kRehearsalMain) {
            main_text = entry.m_main_text;
            entry.m_full_name = entry.m_main_text;
        } else if (!entry.m_sub_text.empty()) {
            entry.m_full_name = main_text.empty() ? entry.m_sub_text : main_text + u": " + entry.m_sub_text;
        } else {
            entry.m_full_name = main_text;
        }
    }

    // Entries at one position collapse into the later one, which takes over the earlier one's
    // level. Main "A" and sub "2" together leave one main-level entry named "A: 2", so the names
    // must be built first. The index stays put after an erase so that a run of three also merges,
    // and i + 1 keeps the test valid for an empty list.
    for (std::size_t i = 0; i + 1 < entries.size();) {
        if (positionsEqual(entries[i].m_position, entries[i + 1].m_position)) {
            entries[i + 1].m_level = entries[i].m_level;
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}
