// Part queries over positions, measure contents and list indexes.
#include "score/queries/score_part_queries.h"

#include "core/core_enum_codes.h"
#include "core/core_packet_read.h"
#include "core/core_property_ids.h"
#include "score/document/score_staff_setup.h"

#include <algorithm>
#include <limits>

namespace {

using Wide = unsigned __int128;

// An exact, reduced, non-negative fraction; the products of 32-bit counts
// and divisors stay far inside 128 bits.
struct Exact_ratio {
    // The default 0/1 is zero with a usable divisor. Every ratio here keeps a non-zero divisor,
    // which the cross-multiplied comparisons and sums below rely on.
    Wide m_num = 0;
    Wide m_den = 1;
};

// Euclid's algorithm: 12 and 8 go to (8, 4), then (4, 0), giving 4. The result is 0 when both
// arguments are 0, so callers that divide by it must pass at least one non-zero value.
Wide gcdWide(Wide a, Wide b)
{
    while (b != 0) {
        const Wide rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

Exact_ratio makeRatio(Wide num, Wide den)
{
    // A zero divisor is read as no length at all instead of failing, so a measure with an LCM of 0
    // simply has no room. The early return also keeps the gcd below from being 0.
    if (den == 0 || num == 0)
        return {0, 1};
    const Wide common = gcdWide(num, den);
    return {num / common, den / common};
}

bool lessThan(const Exact_ratio& a, const Exact_ratio& b)
{
    // Compares by cross multiplication, so nothing is rounded: 1/3 < 3/8 becomes 8 < 9. This holds
    // because both divisors are positive.
    return a.m_num * b.m_den < b.m_num * a.m_den;
}

Exact_ratio plus(const Exact_ratio& a, const Exact_ratio& b)
{
    // The sum is reduced at once, so the terms stay small over a long walk: 3/8 + 1/8 is 32/64,
    // stored as 1/2. The caller's divisor is lost here, and positionFromRatio brings it back.
    return makeRatio(a.m_num * b.m_den + b.m_num * a.m_den, a.m_den * b.m_den);
}

// a - b, 0 when b is the larger.
Exact_ratio minus(const Exact_ratio& a, const Exact_ratio& b)
{
    // The terms are unsigned, so they are compared before subtracting; a negative difference would
    // wrap to a huge value.
    const Wide left = a.m_num * b.m_den;
    const Wide right = b.m_num * a.m_den;
    return left <= right ? Exact_ratio{} : makeRatio(left - right, a.m_den * b.m_den);
}

bool isGraceNote(const Core_packet& packet)
{
    // Stays false for packet types that cannot have the flag, so isRhythmicItem can ask it of
    // rests as well as notes.
    bool grace = false;
    if (packet.canHaveProperty(PROP_IS_GRACE_NOTE))
        packet.getBool(PROP_IS_GRACE_NOTE, grace);
    return grace;
}

bool isRhythmicItem(const Score_part_cursor& cursor)
{
    return cursor.isEitherType(PACKET_NOTES, PACKET_REST) && !isGraceNote(*cursor.packet());
}

// The measure length "Rhythmic bound" / "Rhythmic LCM"; 0 for an LCM of 0.
Score_dur measureLengthOf(const Core_packet& marker_point)
{
    // A missing LCM counts as 1 and a missing bound as 0, so an incomplete "Marker point" gives a
    // measure of zero length.
    const std::uint32_t lcm = readPacketUInt32(marker_point, PROP_RHYTHMIC_LCM).value_or(1);
    return lcm == 0 ? Score_dur() : Score_dur(readPacketUInt32(marker_point, PROP_RHYTHMIC_BOUND).value_or(0), lcm);
}

// The measure's "Marker point"; null for marker 0 or a measure not in the part.
const Core_packet* markerPointOf(Score_part& part, std::uint32_t marker)
{
    if (marker == 0)
        return nullptr;
    // Type and marker are both restricted, so one step either lands on the measure's own point or
    // finds nothing. With the type alone, a missing measure could yield the point of a later one.
    Score_part_filter filter = Score_part_filter::ofType(PACKET_MARKER_POINT);
    filter.setMarker(marker);
    Score_part_cursor cursor = part.cursorAtMarkerFiltered(marker, filter);
    return cursor.stepForward() ? cursor.packet() : nullptr;
}

// Cursor over the packets of one measure.
Score_part_cursor measureCursor(Score_part& part, std::uint32_t marker, Score_part_filter filter = {})
{
    // The filter is taken by value: a caller's type restriction is kept and the measure is added
    // to this copy.
    filter.setMarker(marker);
    return part.cursorAtMarkerFiltered(marker, filter);
}

// Score_pos of an exact offset, over the start's divisor where it can be.
Score_pos positionFromRatio(std::uint32_t marker, const Exact_ratio& offset, std::uint32_t start_divis,
                            std::uint32_t grace)
{
    // Three attempts in order: the common multiple of the offset's and the start's divisors, then
    // the reduced fraction, then the measure end. An offset of 1/2 with a start divisor of 8 gives
    // scale 2 / 2 * 8 = 8 and count 1 * 4 = 4, so 4/8. A start divisor of 6 gives 3/6.
    constexpr Wide kMax = std::numeric_limits<std::uint32_t>::max();
    Wide scale = offset.m_den;
    if (start_divis != 0)
        scale = offset.m_den / gcdWide(offset.m_den, start_divis) * start_divis;
    const Wide count = offset.m_num * (scale / offset.m_den);
    // Scale and count must fit 32 bits before the casts. The count must also stay below
    // kMeasureEndCount, or a real offset would be read as the measure-end mark.
    if (scale <= kMax && count < kMeasureEndCount)
        return Score_pos(marker, static_cast<std::uint32_t>(count), static_cast<std::uint32_t>(scale), grace);
    if (offset.m_den <= kMax && offset.m_num < kMeasureEndCount)
        return Score_pos(marker, static_cast<std::uint32_t>(offset.m_num), static_cast<std::uint32_t>(offset.m_den),
                         grace);
    return Score_pos(marker, kMeasureEndCount, 1, grace);
}

// Voices 1 to 4 pair with 5 to 8: 2 gives 6, and 7 gives 3.
std::uint8_t partnerVoice(std::uint8_t voice)
{
    return voice <= 4 ? static_cast<std::uint8_t>(voice + 4) : static_cast<std::uint8_t>(voice - 4);
}

// latestEndBefore with either a voice set or exactly one voice.
Score_pos latestEnd(Score_part& part, std::uint8_t staff, const Score_pos& pos, const std::set<std::uint8_t>* voices,
                    std::uint8_t one_voice)
{
    // The measure's start is the floor of the answer: it comes back when nothing qualifies, and
    // any end found has to lie beyond it.
    Score_pos result(pos.m_marker, 0, 1, 0);
    if (pos.m_marker == 0)
        return result;
    Score_part_cursor cursor = measureCursor(part, pos.m_marker);
    while (cursor.stepForward()) {
        const Core_packet& packet = *cursor.packet();
        const Score_pos at = cursor.position();
        // Passes over the item and goes on: items stand grouped by voice, so a later voice can
        // start again before pos. Stopping here would lose those voices.
        if (at > pos)
            continue;
        // A packet type without a staff passes this test for any staff; one that can have a staff
        // but gives none counts as staff 1.
        if (staff != 0 && packet.canHaveProperty(PROP_STAFF) && readPacketInt(packet, PROP_STAFF).value_or(1) != staff)
            continue;
        const bool has_voice = packet.canHaveProperty(PROP_VOICE);
        const auto voice = static_cast<std::uint8_t>(readPacketInt(packet, PROP_VOICE).value_or(1));
        // A null set selects the single-voice mode, which rejects items without a voice. In set
        // mode such items pass, and an empty set lets every voice through.
        if (voices == nullptr) {
            if (!has_voice || voice != one_voice)
                continue;
        } else if (!voices->empty() && has_voice && voices->count(voice) == 0 &&
                   voices->count(partnerVoice(voice)) == 0) {
            continue;
        }
        if (!packet.canHaveProperty(PROP_RHYTHMIC_DURATION))
            continue;
        // An item starting at pos settles the answer, even when an earlier one sounds past it.
        // With a whole note at 0 and a quarter at 1/4, asking at 1/4 gives 1/4, not 4/4.
        if (positionsEqual(at, pos))
            return pos;
        const Score_dur length(readPacketUInt32(packet, PROP_RHYTHMIC_DURATION).value_or(0),
                               readPacketUInt32(packet, PROP_RHYTHMIC_DIVIS).value_or(cursor.currentLcm()));
        // The end may lie after pos, since only the item's start is limited: a half note at 1/4,
        // asked about at 2/4, gives 3/4. A duration without its own divisor is taken over the
        // measure's LCM.
        const Score_dur end = addDurations(Score_dur(at.m_count, at.m_divis), length);
        const Score_pos end_pos(pos.m_marker, end.m_count, end.m_divis, 0);
        if (end_pos > result)
            result = end_pos;
    }
    return result;
}

// Shared walk of the objnum look-ups. The index rises with every packet passed, so it is the list
// size when nothing matches. Check the result before using it as a packet's place.
bool objnumIndex(const Core_packet_list& list, std::uint32_t objnum, std::size_t& index, bool region_end)
{
    index = 0;
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next, ++index) {
        const Core_packet& packet = node->m_packet;
        if (!packet.canHaveProperty(PROP_SCORE_OBJNUM))
            continue;
        std::uint32_t value = 0;
        // The read's status is tested along with the value; otherwise a packet without a number
        // would match objnum 0.
        if (packet.getUInt32(PROP_SCORE_OBJNUM, value) != kPacketOk || value != objnum)
            continue;
        // Another packet can carry the same objnum as the end packet, such as the region's start,
        // so a match on the number alone is not enough here and the walk goes on until the side is
        // "end".
        if (region_end) {
            std::uint16_t side = 0;
            if (!packet.canHaveProperty(PROP_START_OR_END) ||
                packet.getEnumCode(PROP_START_OR_END, side) != kPacketOk || side != ENUM_START_OR_END_END)
                continue;
        }
        return true;
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------- positions

Score_pos posAfterDuration(Score_part& part, const Score_pos& start, std::uint32_t count, std::uint32_t divis)
{
    // The start comes back unchanged when the walk meets no "Marker point". Otherwise the loop
    // spends the duration measure by measure in exact fractions, and the divisor of the result is
    // chosen only after the loop.
    Score_pos result = start;
    Exact_ratio remaining = makeRatio(count, divis);
    bool exact_offset = false;
    Exact_ratio offset_reached;
    Score_part_cursor cursor =
        part.cursorAtMarkerFiltered(start.m_marker, Score_part_filter::ofType(PACKET_MARKER_POINT));
    while (cursor.stepForward()) {
        const std::uint32_t marker = cursor.currentMarker();
        const std::uint32_t lcm = cursor.currentLcm();
        const Exact_ratio length = makeRatio(readPacketUInt32(*cursor.packet(), PROP_RHYTHMIC_BOUND).value_or(0), lcm);
        Exact_ratio offset;
        if (marker == start.m_marker && start.m_count != kMeasureEndCount)
            offset = makeRatio(start.m_count, start.m_divis);
        // Room is what the measure still holds after the offset. It is clamped at 0, so a start
        // beyond the measure's length uses up none of the duration there.
        const Exact_ratio room = minus(length, offset);
        // Strictly less, so a duration that just fills the room moves on. From 3/4 in a 4/4
        // measure, adding 1/4 leaves 0 for the next measure, which has room and gives its start. A
        // measure of zero length is passed over for the same reason.
        if (lessThan(remaining, room)) {
            offset_reached = plus(offset, remaining);
            exact_offset = true;
            result = Score_pos(marker, 0, 1, start.m_grace_num);
            break;
        }
        remaining = minus(remaining, room);
        // Provisional: the next measure overwrites it, so it survives only when the duration
        // reaches or passes the end of the last measure.
        result = Score_pos(marker, kMeasureEndCount, 1, start.m_grace_num);
    }
    if (exact_offset)
        result = positionFromRatio(result.m_marker, offset_reached, start.m_divis, start.m_grace_num);
    return result;
}

Score_pos posBeforeDuration(const Score_part& part, const Score_pos& start, Score_dur duration)
{
    Score_pos result = start;
    const auto& cache = part.markerCache();
    if (cache.empty())
        return result;
    // A duration with divisor 0 counts as zero, which keeps the cross multiplication below
    // meaningful.
    Score_dur remaining = duration.m_divis == 0 ? Score_dur() : duration;
    // Going back needs the cache in marker order, walked from its end. Measures after the start
    // are skipped; when the start's own measure is not cached, counting begins at the end of the
    // nearest earlier one.
    for (auto entry = cache.rbegin(); entry != cache.rend(); ++entry) {
        const std::uint32_t marker = entry->first;
        if (marker > start.m_marker)
            continue;
        Score_dur offset = measureLengthOf(entry->second->m_packet);
        // In the start's measure only the part before the start can be used up; earlier measures
        // offer their whole length.
        if (marker == start.m_marker)
            offset = start.m_divis == 0 ? Score_dur() : Score_dur(start.m_count, start.m_divis);
        // The products of 32-bit values fit 64 bits. Equality counts as reached, so landing on a
        // barline gives this measure's start and not the previous measure's end. From 1/4 back by
        // 1/2, 4 <= 2 fails and 1/4 is left; in a 4/4 measure before it, that gives 3/4.
        if (std::uint64_t{remaining.m_count} * offset.m_divis <= std::uint64_t{offset.m_count} * remaining.m_divis) {
            const Score_dur left = subtractDurations(offset, remaining);
            return Score_pos(marker, left.m_count, left.m_divis, start.m_grace_num);
        }
        remaining = subtractDurations(remaining, offset);
        result = Score_pos(marker, 0, 1, start.m_grace_num);
    }
    return result;
}

Score_pos nextRhythmicPos(Score_part& part, const Score_pos& pos)
{
    if (pos.m_marker == 0)
        return Score_pos();
    Score_part_cursor cursor = measureCursor(part, pos.m_marker);
    while (cursor.stepForward()) {
        // Strictly after pos, so feeding the result back in moves forward instead of returning the
        // same item.
        if (isRhythmicItem(cursor) && cursor.position() > pos)
            return cursor.position();
    }
    return Score_pos();
}

Score_pos previousRhythmicPos(Score_part& part, const Score_pos& pos, std::uint32_t start_marker)
{
    Score_part_filter filter;
    filter.setThroughMarker(pos.m_marker);
    Score_part_cursor cursor = part.cursorAtMarkerFiltered(start_marker, filter);
    // Returned when nothing precedes pos. Its count is 0 like a real first item's, so the grace
    // number 1 belongs to the fallback.
    Score_pos found(start_marker, 0, 1, 1);
    while (cursor.stepForward()) {
        // The walk does not stop at the first item past pos, because the next voice of the measure
        // begins again at its start; each match replaces the one before.
        if (isRhythmicItem(cursor) && cursor.position() < pos)
            found = cursor.position();
    }
    return found;
}

Score_pos nthNotesFrom(Score_part& part, const Score_pos& pos, std::uint8_t voice, std::uint32_t n)
{
    // The filter sets no last measure, so the count may run on into later measures. Grace notes
    // are counted too, unlike in nextRhythmicPos and previousRhythmicPos.
    Score_part_filter filter = Score_part_filter::ofType(PACKET_NOTES);
    filter.setVoice(voice);
    Score_part_cursor cursor = part.cursorAtMarkerFiltered(pos.m_marker, filter);
    std::uint32_t seen = 0;
    while (cursor.stepForward()) {
        if (cursor.position() < pos)
            continue;
        if (seen == n)
            return cursor.position();
        ++seen;
    }
    return Score_pos();
}

Score_pos latestEndBefore(Score_part& part, std::uint8_t staff, const Score_pos& pos,
                          const std::set<std::uint8_t>& voices)
{
    // The trailing 0 is not looked at while a voice set is given.
    return latestEnd(part, staff, pos, &voices, 0);
}

Score_pos latestEndBeforeInVoice(Score_part& part, std::uint8_t staff, std::uint8_t voice, const Score_pos& pos)
{
    return latestEnd(part, staff, pos, nullptr, voice);
}

std::uint32_t firstMarkerInList(const Score_part& part)
{
    const Core_packet_list& list = part.packetList();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        // Reads the list itself and not the marker cache, so the answer follows the order in which
        // packets stand.
        if (node->m_packet.type() == PACKET_MARKER_POINT)
            return readPacketUInt32(node->m_packet, PROP_MARKER).value_or(0);
    }
    return 0;
}

// ---------------------------------------------------------------- measure contents

Score_dur measureRhythmicTotal(Score_part& part, std::uint32_t marker)
{
    const Core_packet* point = markerPointOf(part, marker);
    if (point == nullptr)
        return Score_dur();
    const std::uint32_t lcm = readPacketUInt32(*point, PROP_RHYTHMIC_LCM).value_or(1);
    return lcm == 0 ? Score_dur() : Score_dur(readPacketUInt32(*point, PROP_RHYTHMIC_TOTAL).value_or(0), lcm);
}

std::array<Score_dur, kVoiceCount> voiceTotals(Score_part& part, std::uint32_t marker)
{
    // All totals start as zero durations, and this array is the answer for a missing measure.
    // Element i belongs to voice i + 1.
    std::array<Score_dur, kVoiceCount> totals{};
    const Core_packet* point = markerPointOf(part, marker);
    if (point == nullptr)
        return totals;
    const std::uint32_t lcm = readPacketUInt32(*point, PROP_RHYTHMIC_LCM).value_or(1);
    std::vector<std::uint32_t> values;
    point->getUInt32Vector(PROP_RHYTHMIC_VOICE_TOTALS, values);
    // The stored vector may be shorter than eight; voices beyond it keep zero, as do all voices
    // when the LCM is 0.
    for (std::size_t i = 0; i < kVoiceCount && i < values.size() && lcm != 0; ++i)
        totals[i] = Score_dur(values[i], lcm);
    return totals;
}

void collectStaffPitches(Score_part& part, std::uint32_t marker, std::uint8_t staff,
                         std::vector<Score_staff_pitch>& pitches)
{
    // Cleared before any return, so a reused vector never keeps pitches of an earlier measure.
    pitches.clear();
    if (marker == 0)
        return;
    const bool two_data_staffs = dataStaffCount(part) > 1;
    Score_part_cursor cursor = measureCursor(part, marker, Score_part_filter::ofType(PACKET_NOTES));
    while (cursor.stepForward()) {
        const Core_packet& packet = *cursor.packet();
        const std::int32_t own_staff = readPacketInt(packet, PROP_STAFF).value_or(1);
        // With one data staff, notes of another existing staff are left out whole. A staff number
        // above the part's staff count goes on to the cross-staff test, as do the other staff's
        // notes when there are two data staffs.
        if (!two_data_staffs && own_staff != staff && own_staff <= part.staffCount())
            continue;
        const auto voice = static_cast<std::uint8_t>(readPacketInt(packet, PROP_VOICE).value_or(1));
        std::vector<std::uint16_t> codes;
        packet.getUInt16Vector(PROP_PITCHES, codes);
        std::vector<std::uint8_t> cross;
        if (own_staff != staff)
            packet.getUInt8Vector(PROP_CROSS_STAFF_NOTES, cross);
        for (std::size_t i = 0; i < codes.size(); ++i) {
            // Notes of another staff count pitch by pitch, only where their flag is set. Flags
            // missing at the end count as unset: three pitches with flags 0, 1 add just the
            // second.
            if (own_staff != staff && (i >= cross.size() || cross[i] == 0))
                continue;
            Score_staff_pitch entry;
            entry.m_position = cursor.position();
            entry.m_pitch.fromCode(codes[i]);
            entry.m_voice = voice;
            pitches.push_back(entry);
        }
    }
    // The list runs voice by voice, so positions start over with each voice and need sorting. The
    // stable sort keeps list order among equal positions, and so the pitches of one chord in their
    // stored order.
    std::stable_sort(pitches.begin(), pitches.end(), [](const Score_staff_pitch& a, const Score_staff_pitch& b) {
        return a.m_position < b.m_position;
    });
}

// ---------------------------------------------------------------- list indexes

bool findPacketIndex(Score_part& part, const Score_pos& pos, bool exact, std::int32_t packet_type, std::uint8_t voice,
                     std::size_t& index, bool& measure_missing)
{
    index = 0;
    measure_missing = true;
    bool in_measure = false;
    // Header packets stand before any "Marker point", so an exact search at marker 0 counts as
    // inside its measure from the start. The first measure then ends it.
    const bool header_search = exact && pos.m_marker == 0;
    if (header_search) {
        measure_missing = false;
        in_measure = true;
    }
    Score_part_cursor cursor = part.cursor();
    while (cursor.stepForward()) {
        const Core_packet& packet = *cursor.packet();
        if (cursor.isEitherType(PACKET_MARKER_POINT, PACKET_END_MARKER)) {
            const std::uint32_t marker = cursor.currentMarker();
            // The measure's own "Marker point" is stepped over before any matching, so it is not
            // returned as a match and a new item goes behind it.
            if (!in_measure && marker == pos.m_marker) {
                ++index;
                measure_missing = false;
                in_measure = true;
                continue;
            }
            // Reached in two cases: the wanted measure was not there, and index is where it would
            // stand, or its items have run out, and index is just behind them. measure_missing
            // tells them apart.
            if (pos.m_marker < marker)
                return false;
        }
        if (!in_measure) {
            ++index;
            continue;
        }
        // A packet type without a rhythmic count is treated as standing at the measure's start.
        const Score_pos at = packet.canHaveProperty(PROP_RHYTHMIC_COUNT) ? cursor.position()
                                                                         : Score_pos(cursor.currentMarker(), 0, 1, 0);
        if (voice != 0) {
            if (!cursor.isEitherType(PACKET_NOTES, PACKET_REST)) {
                ++index;
                continue;
            }
            const std::int32_t own_voice = readPacketInt(packet, PROP_VOICE).value_or(1);
            // Relies on voices standing in ascending order. With items of voices 1, 1, 2, a late
            // position in voice 1 stops at the voice 2 item, so the new one goes behind the last
            // of voice 1.
            if (own_voice > voice)
                return false;
            if (own_voice < voice) {
                ++index;
                continue;
            }
        }
        if (exact && (packet_type == 0 || packet_type == packet.type()) && (positionsEqual(at, pos) || header_search))
            return true;
        // Only a later item stops the search, so a new item goes behind those already at pos. The
        // exact test has to come first, because it is what accepts an item at pos itself.
        if (at > pos)
            return false;
        ++index;
    }
    index = part.packetList().count();
    return false;
}

bool indexAtPos(Score_part& part, const Score_pos& pos, std::uint8_t voice, std::size_t& index, bool& measure_missing)
{
    return findPacketIndex(part, pos, true, 0, voice, index, measure_missing);
}

bool insertIndexAt(Score_part& part, const Score_pos& pos, std::uint8_t voice, std::size_t& index,
                   bool& measure_missing)
{
    // Without exact no packet can match, so the result is false even on success. Callers should
    // read index and measure_missing instead.
    return findPacketIndex(part, pos, false, 0, voice, index, measure_missing);
}

bool indexOfTypeAtPos(Score_part& part, const Score_pos& pos, std::uint8_t voice, std::int32_t packet_type,
                      std::size_t& index, bool& measure_missing)
{
    // With a voice other than 0 only "Notes" and "Rest" are compared, so a search for any other
    // type has to pass voice 0.
    return findPacketIndex(part, pos, true, packet_type, voice, index, measure_missing);
}

bool indexOfObjnum(const Score_part& part, std::uint32_t objnum, std::size_t& index)
{
    return objnumIndex(part.packetList(), objnum, index, false);
}

bool indexOfObjnumInTm(const Score_part& part, std::uint32_t objnum, std::size_t& index)
{
    // The index counts packets of the timeline list and must not be used on the main list.
    return objnumIndex(part.timelineList(), objnum, index, false);
}

bool indexOfRegionEnd(const Score_part& part, std::uint32_t objnum, std::size_t& index)
{
    return objnumIndex(part.packetList(), objnum, index, true);
}

bool indexOfHeaderType(const Score_part& part, std::int32_t packet_type, std::size_t& index)
{
    index = 0;
    const Core_packet_list& list = part.packetList();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next, ++index) {
        // The type is tested before the stop, which lets the first "Marker point" itself be found.
        // On failure the index is that point's place, the end of the header, or the list size when
        // there is no measure.
        if (node->m_packet.type() == packet_type)
            return true;
        if (node->m_packet.type() == PACKET_MARKER_POINT)
            return false;
    }
    return false;
}

bool indexOfMarker(const Score_part& part, std::uint32_t marker, std::size_t& index)
{
    index = 0;
    const Core_packet_list& list = part.packetList();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next, ++index) {
        // A point without a "Marker" reads as 0. When no measure matches, the index ends as the
        // list size.
        if (node->m_packet.type() == PACKET_MARKER_POINT &&
            readPacketUInt32(node->m_packet, PROP_MARKER).value_or(0) == marker)
            return true;
    }
    return false;
}

bool endMarkerIndex(const Score_part& part, std::size_t& index)
{
    index = 0;
    const Core_packet_list& list = part.packetList();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next, ++index) {
        if (node->m_packet.type() == PACKET_END_MARKER)
            return true;
    }
    return true;
}

bool indexOfMarkerWidth(const Score_part& part, std::uint32_t marker, std::uint32_t layout_id, std::uint32_t part_id,
                        std::size_t& index)
{
    index = 0;
    bool in_measure = false;
    const Core_packet_list& list = part.packetList();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next, ++index) {
        const Core_packet& packet = node->m_packet;
        // Either the next "Marker point" or the "End marker" closes a measure, so the last measure
        // does not run on into packets behind the end.
        const bool measure_start = packet.type() == PACKET_MARKER_POINT || packet.type() == PACKET_END_MARKER;
        if (in_measure && measure_start)
            return false;
        // The measure's own point only switches the search on and is not taken for the next
        // measure's start. With the point at 10, two other items and the next point at 13, the
        // answer is false with 13. A measure not in the list gives false with the list size.
        if (!in_measure) {
            in_measure =
                packet.type() == PACKET_MARKER_POINT && readPacketUInt32(packet, PROP_MARKER).value_or(0) == marker;
            continue;
        }
        if (packet.type() == PACKET_MARKER_WIDTH && readPacketUInt32(packet, PROP_LAYOUT_ID).value_or(0) == layout_id &&
            readPacketUInt32(packet, PROP_PART_ID).value_or(0) == part_id)
            return true;
    }
    return false;
}

bool isObjnumAfterEndMarker(const Score_part& part, std::uint32_t objnum)
{
    std::size_t end = 0;
    // Without an "End marker" this is the list size, which no packet's index exceeds, so the
    // answer is then false. With several packets of one objnum, the first decides.
    endMarkerIndex(part, end);
    std::size_t at = 0;
    return indexOfObjnum(part, objnum, at) && at > end;
}

bool allowsZeroLengthRegion(std::int32_t packet_type)
{
    // Any other type answers false, so a new region type that may span no time has to be added
    // here.
    return packet_type == PACKET_TRILL || packet_type == PACKET_HAIRPIN || packet_type == PACKET_OCTAVE ||
           packet_type == PACKET_GUITAR_TECHNIQUE;
}
