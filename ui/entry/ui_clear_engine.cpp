// The clearing engine: one selected sub-object, the filtered items of a staff
// range, the timeline items of a range, and timeline items moved in time.
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "score/document/score_part.h"
#include "score/maps/score_time.h"
#include "score/model/score_model.h"
#include "score/queries/score_marker_queries.h"
#include "score/queries/score_part_queries.h"
#include "ui/edit/ui_edit_attachments.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/edit/ui_edit_reads.h"
#include "ui/edit/ui_edit_shift.h"
#include "ui/entry/ui_clear_accidental.h"
#include "ui/entry/ui_clipboard_set.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/entry/ui_entry_walk.h"
#include "util/log.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <vector>

using namespace entry_reads;

namespace {

// The control packet that opens a delta. It picks the list that later moves count in, so it has to
// precede them. Part id 0 stands for the metapart, whatever m_part_tm says.
Core_packet selectPart(const Score_selection& target)
{
    if (target.m_part_id == 0)
        return control(PROP_DELTA_EDIT_METAPART, 1);
    return control(target.m_part_tm ? PROP_DELTA_EDIT_PART_TM : PROP_DELTA_EDIT_PART,
                   static_cast<std::uint32_t>(target.m_part_id));
}

// Packs the first four characters into one number, the first in the highest byte, and fills a
// short text with spaces. For example "ab" gives 0x61622020. Further characters are ignored, and
// each one keeps only its low eight bits.
std::uint32_t fourCharCode(const ustring& text)
{
    std::uint32_t code = 0;
    for (std::size_t i = 0; i < 4; ++i)
        code = (code << 8) | (i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ');
    return code;
}

// Each pitch code loses its alteration: the last two digits, rounding 50 and
// over up to the next hundred.
std::uint16_t naturalOf(std::uint16_t code)
{
    // For example 4201 gives 4200 and 4299 gives 4300. Rounding up can't overflow, as the largest
    // code, 65535, has a rest of 35 and goes down to 65500.
    const std::uint16_t rest = code % 100;
    return rest >= 50 ? static_cast<std::uint16_t>(code - rest + 100) : static_cast<std::uint16_t>(code - rest);
}

// Reads the whole list through the getter, erases one element and writes the list back. When the
// read fails or the index is past the end, the packet stays as it was.
template <typename T>
bool dropElementOf(Core_packet& packet, std::int32_t property, std::size_t index,
                   std::int32_t (Core_packet::*get)(std::int32_t, std::vector<T>&) const,
                   std::int32_t (Core_packet::*set)(std::int32_t, const std::vector<T>&))
{
    std::vector<T> values;
    if ((packet.*get)(property, values) != kPacketOk || index >= values.size())
        return false;
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(index));
    (packet.*set)(property, values);
    return true;
}

// Element index removed from a list property of any element type; false when
// the packet lacks the list or it is shorter.
bool dropElement(Core_packet& packet, std::int32_t property, std::size_t index)
{
    // The schema gives the element type, which selects the matching getter and setter pair. An
    // unknown property or one that isn't a list of a handled type gives false.
    const Core_property_info* info = propertyInfo(property);
    if (info == nullptr || !packet.hasProperty(property))
        return false;
    switch (info->m_data_type) {
    case kDataTypeInt8List:
        return dropElementOf<std::int8_t>(packet, property, index, &Core_packet::getInt8Vector,
                                          &Core_packet::setInt8Vector);
    case kDataTypeUInt8List:
        return dropElementOf<std::uint8_t>(packet, property, index, &Core_packet::getUInt8Vector,
                                           &Core_packet::setUInt8Vector);
    case kDataTypeInt16List:
        return dropElementOf<std::int16_t>(packet, property, index, &Core_packet::getInt16Vector,
                                           &Core_packet::setInt16Vector);
    case kDataTypeUInt16List:
        return dropElementOf<std::uint16_t>(packet, property, index, &Core_packet::getUInt16Vector,
                                            &Core_packet::setUInt16Vector);
    case kDataTypeInt32List:
        return dropElementOf<std::int32_t>(packet, property, index, &Core_packet::getInt32Vector,
                                           &Core_packet::setInt32Vector);
    case kDataTypeUInt32List:
        return dropElementOf<std::uint32_t>(packet, property, index, &Core_packet::getUInt32Vector,
                                            &Core_packet::setUInt32Vector);
    case kDataTypeFloatList:
        return dropElementOf<float>(packet, property, index, &Core_packet::getFloatVector,
                                    &Core_packet::setFloatVector);
    case kDataTypeDoubleList:
        return dropElementOf<double>(packet, property, index, &Core_packet::getDoubleVector,
                                     &Core_packet::setDoubleVector);
    default:
        return false;
    }
}

// The rest that takes a deleted chord's or rest's place: its duration,
// tuplet, voice and staff. None for a grace note, which takes no time.
std::optional<Core_packet> restInPlaceOf(const Core_packet& notes)
{
    // A packet that can't have the grace flag, or has none set, counts as an ordinary note. This
    // lets rests pass through here too.
    bool grace = false;
    if (notes.canHaveProperty(PROP_IS_GRACE_NOTE) && notes.getBool(PROP_IS_GRACE_NOTE, grace) == kPacketOk && grace)
        return std::nullopt;
    Core_packet rest = restLike(notes);
    // The duration is copied only as far as the original carries it.
    for (const std::int32_t property : {PROP_DURATION_COUNT, PROP_DURATION_DIVIS})
        if (notes.hasProperty(property))
            rest.copyPropertyFrom(property, notes);
    return rest;
}

// When no other instrument change of the score uses the track of the removed
// one, the header's "Instrument" and "Plugin setting" packets of that track
// go with it.
void appendUnusedInstrumentDeletions(Score_document& document, const Score_part& own_part, const Core_packet& removed,
                                     const Score_pos& removed_at, Core_packet_list& delta)
{
    std::vector<std::uint32_t> refs;
    removed.getUInt32Vector(PROP_TRACK_REFS, refs);
    if (refs.empty())
        return;
    // Only the first track reference of the removed change is looked at.
    const std::uint32_t track = refs.front();
    for (Score_part& part : document.partsVector()) {
        Score_part_cursor cursor = part.cursorFiltered(Score_part_filter::ofType(PACKET_USE_INSTRUMENT));
        while (cursor.stepForward()) {
            // The deletion hasn't been applied when this runs, so the removed change is still in
            // its part. It is recognised by part and position and must not count as another user
            // of the track.
            if (&part == &own_part && positionsEqual(cursor.position(), removed_at))
                continue;
            std::vector<std::uint32_t> other;
            cursor.packet()->getUInt32Vector(PROP_TRACK_REFS, other);
            // One other user is enough to keep the header packets, and the delta is left without
            // any addition.
            if (std::find(other.begin(), other.end(), track) != other.end())
                return;
        }
    }
    // Header packets are addressed by their place in the header list, so the index counts all
    // nodes, not just the matching ones.
    std::set<std::uint32_t> indexes;
    std::uint32_t index = 0;
    for (const Core_packet_node* node = document.headerPackets().firstNode();
         node != document.headerPackets().endNode(); node = node->m_next, ++index) {
        const std::int32_t type = node->m_packet.type();
        if ((type == PACKET_INSTRUMENT || type == PACKET_PLUGIN_SETTING) &&
            numberOr(node->m_packet, PROP_TRACK_REFERENCE, 0) == track)
            indexes.insert(index);
    }
    if (indexes.empty())
        return;
    // This switches the delta to the header. The caller has to select its own part again before it
    // adds deletions there.
    delta.pushBack(control(PROP_DELTA_EDIT_HEADER, 1));
    appendPacketDeletions(indexes, 0u, delta);
}

// The voices of the data staff (0: any) whose notes or rests stand in the
// measure, read from the packets: the measure's totals may predate this
// command's earlier deletions.
std::set<std::uint8_t> voicesWithMusic(Score_part& part, std::uint32_t marker, std::uint8_t data_staff)
{
    std::set<std::uint8_t> voices;
    // The measure may already have been removed from the part, and then no voice has music in it.
    if (marker == kNoMarker || !part.hasMarker(marker))
        return voices;
    Score_part_filter filter;
    filter.setMarker(marker);
    for (Score_part_cursor cursor = part.cursorAtMarkerFiltered(marker, filter); cursor.stepForward();) {
        const std::uint8_t voice = cursor.noteVoice();
        // Voices 1 to 4 belong to the first data staff and those above 4 to the second. With
        // data_staff 2, voice 5 counts and voice 4 doesn't. Voice 0 marks a packet that is neither
        // note nor rest here and is left out.
        const bool on_staff = data_staff == 0 || (data_staff >= 2 ? voice > 4 : voice <= 4);
        if (voice != 0 && on_staff)
            voices.insert(voice);
    }
    return voices;
}

// Gives at least 1, also for a part with no staff entries.
std::uint8_t lastDataStaff(const Score_part& part)
{
    std::uint8_t last = 1;
    for (const Score_sys_staff& staff : part.staves())
        last = std::max(last, staff.m_data_staff_num);
    return last;
}

// The range ends at or after the measure's filled length.
bool reachesFilledLength(Score_part& part, const Score_pos& end)
{
    // The end marker count isn't a real offset, so it is answered before any comparison.
    if (end.m_count == kMeasureEndCount)
        return true;
    // With music filling 3/4, an end at 3/4 is enough while 2/4 is not. The divisor is raised to
    // at least 1, so an empty total still makes a valid position.
    const Score_dur filled = measureRhythmicTotal(part, end.m_marker);
    return compareOffsets(end, Score_pos(end.m_marker, filled.m_count, std::max(1u, filled.m_divis))) >= 0;
}

// The range covers its whole start measure: it starts at the measure start
// and ends at or past its filled length; in a part of two data staves only
// while the other one holds no music there.
bool coversStartMeasure(Score_part& part, const Score_selection& target)
{
    const Score_pos& from = target.m_from_pos;
    const Score_pos& to = target.m_to_pos;
    // A range that starts inside the measure, or ends in an earlier one, can't cover it.
    if (from.m_count != 0 || to.m_marker < from.m_marker)
        return false;
    // The filled length matters only when the range ends in its start measure. An end in a later
    // measure covers the start measure anyway.
    if (to.m_marker == from.m_marker && !reachesFilledLength(part, to))
        return false;
    if (target.m_part_id == 0 || lastDataStaff(part) < 2)
        return true;
    // Looks at the opposite staff. While that one still has music the measure must stay, even if
    // this staff is cleared completely.
    return voicesWithMusic(part, from.m_marker, target.m_data_staff_num >= 2 ? 1 : 2).empty();
}

// What the cleared notes and rests of one voice took out of one measure.
struct Cleared_voice {
    // Starts as 0/1, so the first duration can be added to a valid fraction.
    Score_dur m_amount{0, 1};
    bool m_deleted = false;
};

}  // namespace

// Tells whether the filter lets a packet be cleared. The voice test comes first and can only
// refuse; a packet that passes it, or has no voice at all, is then judged by its type.
bool UI_clipboard_set::matchesFilter(const Core_packet& packet, const Score_dur& measure_length,
                                     std::uint8_t data_staff) const
{
    const UI_target_types& f = m_filter;
    const bool attached = packet.hasProperty(PROP_ATTACHED_VOICE);
    if (attached || packet.hasProperty(PROP_VOICE)) {
        // The voice of the note an item is attached to takes precedence over a voice of its own.
        const std::uint32_t voice = numberOr(packet, attached ? PROP_ATTACHED_VOICE : PROP_VOICE, 1);
        const bool second = data_staff >= 2;
        // The upper and lower voice are 1 and 2 on the first data staff, 5 and 6 on the second.
        // Other voices, such as 3, aren't held back by these two switches.
        const bool upper = voice == (second ? 5u : 1u);
        const bool lower = voice == (second ? 6u : 2u);
        if ((upper && !f.m_upper_voice) || (lower && !f.m_lower_voice))
            return false;
    }
    switch (packet.type()) {
    case PACKET_KEY_SIGNATURE:
        return f.m_keysigs;
    case PACKET_TIME_SIGNATURE:
        return f.m_timesigs;
    case PACKET_CHORD_SYMBOL:
        return f.m_chord_symbols;
    case PACKET_TEMPO:
        return f.m_tempo_marks;
    case PACKET_REHEARSAL:
        return f.m_rehearsals;
    case PACKET_SECTION_REPEAT:
        return f.m_endings_repeats;
    case PACKET_SECTION_BREAK:
        return f.m_double_bars;
    case PACKET_TEMPO_CHANGE:
        return f.m_tempo_changes;
    case PACKET_USE_INSTRUMENT:
        return f.m_basic || f.m_instrument_changes;
    case PACKET_NOTES:
        // Notes also pass when just their accidentals, articulations or intensities are wanted.
        // The caller then strips those properties and keeps the packet.
        return f.m_notes || f.m_accidentals || f.m_articulations || f.m_intensities;
    case PACKET_REST: {
        if (f.m_rests)
            return true;
        // Without a rhythmic length the rest can't be compared with the measure, so it doesn't
        // count as a bar rest.
        if (!packet.hasProperty(PROP_RHYTHMIC_DURATION) || !packet.hasProperty(PROP_RHYTHMIC_DIVIS))
            return false;
        const Score_dur length(numberOr(packet, PROP_RHYTHMIC_DURATION, 0),
                               std::max(1u, numberOr(packet, PROP_RHYTHMIC_DIVIS, 1)));
        // With only bar rests wanted, a 4/4 rest in a 4/4 measure goes and a 2/4 rest in it stays.
        return f.m_bar_rests && sameDur(length, measure_length);
    }
    case PACKET_CLEF:
        return f.m_clefs;
    case PACKET_TEXT:
        return f.m_text_boxes;
    case PACKET_DYNAMIC:
    case PACKET_HAIRPIN:
        return f.m_dynamics;
    case PACKET_EXPRESSION: {
        if (f.m_basic)
            return true;
        ustring ident;
        if (packet.getString(PROP_EXPRESSION_IDENT, ident) != kPacketOk)
            return false;
        const std::uint32_t code = fourCharCode(ident);
        // Pedal down and pedal up are stored as expressions, so their ident decides which of the
        // two switches applies.
        const bool pedal = code == fourCharCode(u"pddn") || code == fourCharCode(u"pdup");
        return pedal ? f.m_pedal_markings : f.m_expressions;
    }
    case PACKET_LYRIC:
        return f.m_lyrics;
    case PACKET_REPLAY:
        return f.m_tempo_overdubs;
    case PACKET_PAUSE:
        return f.m_pauses;
    case PACKET_SLUR:
        return f.m_slurs;
    default:
        return f.m_basic;
    }
}

// One walk over the list collects the indexes to delete, and the deletions are applied together
// afterwards, so indexes gathered on the way stay valid. Then the gap is filled with rests or
// closed by moving attachments, and cut regions get their ends back. Returns true when packets
// were deleted or notes stripped.
bool UI_clipboard_set::clearStaffRange(Score_model& document, const Score_selection& target, bool remove_measures)
{
    // Apart from ranges, this takes selections whose sub-object code is 1 or 3 to 20. Other codes
    // address a piece of a packet and are left to clearObjectTarget.
    if (target.m_sel_type != kTargetRange &&
        !(target.m_packet_objsub == 1 || (target.m_packet_objsub >= 3 && target.m_packet_objsub <= 20)))
        return false;
    Score_part* part = document.findPart(target.m_part_id);
    if (part == nullptr)
        return false;
    Score_part& metapart = document.metapart();
    const std::uint32_t first_marker = metapart.firstMarker();
    const Score_pos& from = target.m_from_pos;
    const Score_pos& to = target.m_to_pos;
    // Worked out before anything is deleted, because the answer depends on the music still
    // standing in the measure.
    const bool whole_start = target.m_sel_type == kTargetRange && coversStartMeasure(*part, target);
    // Tied to the metapart target, so that clearing staff after staff doesn't move the timelines
    // once for each staff. It also has to run while the measures still exist, as both times are
    // computed from them.
    if (remove_measures && target.m_part_id == 0 && target.m_sel_type == kTargetRange) {
        // The removed measures take their time out of the score.
        const double start_time = scoreTimeAtPos(document, from);
        const double end_time = scoreTimeAtPos(document, to);
        // Items that start at or after the end move back by the range's length. With a range from
        // 4.0 to 6.0, an item at 7.0 lands at 5.0.
        if (end_time > start_time)
            for (Score_part& other : document.partsVector())
                if (!other.timelineList().empty())
                    shiftTimelineItems(document, other, end_time, start_time - end_time);
    }
    // Voices 0 to 8, in the start measure and the end measure.
    std::array<Cleared_voice, 9> first_cleared{};
    // Only the two edge measures are recorded, since they are the ones that may keep music for
    // later items to move with.
    std::array<Cleared_voice, 9> last_cleared{};
    // 0 means all voices, for a target that names no staff.
    const std::uint8_t data_staff = target.m_staff_num != 0 ? target.m_data_staff_num : 0;
    // Remembered now because a voice that is cleared completely can't be found in the measure
    // afterwards.
    const std::set<std::uint8_t> first_voices_before = voicesWithMusic(*part, from.m_marker, data_staff);
    const std::set<std::uint8_t> last_voices_before = voicesWithMusic(*part, to.m_marker, data_staff);
    Core_packet_list& list = target.m_part_tm ? part->timelineList() : part->packetList();
    // The cursor has to belong to the same list as the walk, since its index is used for the
    // deletions in that list.
    Indexed_walk walk(list, target.m_part_tm ? part->tmCursor() : part->cursor());
    std::set<std::uint32_t> deletions;
    std::map<std::uint32_t, std::vector<std::uint32_t>> region_ends;  // objnum -> list indexes
    std::map<std::pair<std::uint32_t, std::uint8_t>, UI_cleared_time> cleared_time;  // (marker, voice)
    bool changed = false;
    Core_packet removed_instrument;
    Score_pos removed_instrument_at;
    bool removed_any_instrument = false;
    while (walk.step()) {
        bool past = false;
        const bool inside = walk.cursor().isInSelection(target, past);
        // Nothing further in the list can be in the selection, so the walk can end.
        if (past)
            break;
        if (!inside)
            continue;
        Core_packet& packet = walk.packet();
        const Score_pos position = walk.cursor().position();
        // A clef ahead of the first measure marker is kept.
        if (packet.type() == PACKET_CLEF && position.m_marker == kNoMarker)
            continue;
        // A range doesn't take the tempo at the very start of the score, so the opening tempo
        // survives even when everything is selected.
        if (target.m_sel_type == kTargetRange && packet.type() == PACKET_TEMPO && position.m_marker == first_marker &&
            position.m_count == 0 && position.m_grace_num == 0)
            continue;
        // Measure lengths come from the metapart. Marker points skip the filter because
        // remove_measures decides about them further down.
        const auto length = measureLength(metapart, position.m_marker);
        if (packet.type() != PACKET_MARKER_POINT &&
            !matchesFilter(packet, Score_dur(length.first, std::max(1u, length.second)), target.m_data_staff_num))
            continue;
        // While voices are swapped, only notes, rests and items that can be attached to a voice
        // are cleared; what belongs to the measure as a whole stays.
        if (m_swap_voices && packet.type() != PACKET_NOTES && packet.type() != PACKET_REST &&
            !packet.canHaveProperty(PROP_ATTACHED_VOICE))
            continue;
        // The start and the end of a region are separate packets with the same object number.
        // Whether one goes depends on whether the other is in the range too, so the decision waits
        // until the walk is over.
        if (packet.canHaveProperty(PROP_START_OR_END)) {
            std::uint32_t objnum = 0;
            if (packet.getUInt32(PROP_SCORE_OBJNUM, objnum) == kPacketOk)
                region_ends[objnum].push_back(walk.index());
            continue;
        }
        if (packet.type() == PACKET_MARKER_POINT) {
            if (!remove_measures)
                continue;
            const std::uint32_t marker = walk.cursor().currentMarker();
            // Measures strictly between the edges always go. The edge measures go only if the
            // range covers them, which the two branches below check.
            bool goes = marker > from.m_marker && marker < to.m_marker;
            // In a part with several data staves only the pass for the last one may remove the
            // measure. By then the earlier staves have had their turn, and whole_start has checked
            // the other staff for music.
            if (marker == from.m_marker)
                goes = whole_start && (from.m_count == 0 || from.m_count == kMeasureEndCount) &&
                       (target.m_part_id == 0 || target.m_data_staff_num == lastDataStaff(*part));
            else if (marker == to.m_marker)
                goes = reachesFilledLength(*part, to);
            if (goes)
                deletions.insert(walk.index());
            continue;
        }
        if (target.m_staff_num != 0) {
            // The packet's staff is compared with the displayed staff number, its voice with the
            // data staff. A packet with neither property belongs to no particular staff and
            // passes.
            if (packet.hasProperty(PROP_STAFF) && numberOr(packet, PROP_STAFF, 1) != target.m_staff_num)
                continue;
            const bool attached = packet.hasProperty(PROP_ATTACHED_VOICE);
            if (attached || packet.hasProperty(PROP_VOICE)) {
                const std::uint32_t voice = numberOr(packet, attached ? PROP_ATTACHED_VOICE : PROP_VOICE, 1);
                const bool second = target.m_data_staff_num >= 2;
                // On the second data staff voices below 5 are skipped, on the first one those
                // above 4.
                if (second ? voice < 5 : voice > 4)
                    continue;
            }
        }
        // The notes stay and lose only the properties the filter names. New values are gathered in
        // change and properties to delete in removal, because the delta sets and deletes through
        // separate pairs.
        if (packet.type() == PACKET_NOTES && !m_filter.m_notes) {
            Core_packet change(PACKET_NOTES);
            Core_packet removal(PACKET_NOTES);
            bool set_any = false;
            bool remove_any = false;
            if (m_filter.m_accidentals) {
                std::vector<std::uint16_t> pitches;
                packet.getUInt16Vector(PROP_PITCHES, pitches);
                for (std::uint16_t& code : pitches)
                    code = naturalOf(code);
                change.setUInt16Vector(PROP_PITCHES, pitches);
                set_any = true;
                // The cautionary flags go together with the alterations they belong to.
                if (packet.hasProperty(PROP_CAUTIONARY_ACCIDENTALS)) {
                    removal.copyPropertyFrom(PROP_CAUTIONARY_ACCIDENTALS, packet);
                    remove_any = true;
                }
            }
            if (m_filter.m_articulations && packet.hasProperty(PROP_ARTICULATION)) {
                // The hide flag and the offsets describe the articulation, so they don't stay
                // behind without it.
                for (const std::int32_t property : {PROP_ARTICULATION, PROP_HIDE_ARTICULATION,
                                                    PROP_ARTIC_VERTICAL_OFFSET, PROP_ARTIC_HORIZONTAL_OFFSET}) {
                    if (packet.hasProperty(property)) {
                        removal.copyPropertyFrom(property, packet);
                        remove_any = true;
                    }
                }
            }
            if (m_filter.m_intensities && packet.hasProperty(PROP_INTENSITIES)) {
                removal.copyPropertyFrom(PROP_INTENSITIES, packet);
                remove_any = true;
            }
            Core_packet_list delta;
            delta.pushBack(selectPart(target));
            delta.pushBack(control(PROP_DELTA_MOVE, walk.index()));
            if (set_any)
                appendPropsetPair(change, delta);
            if (remove_any)
                appendPropdelPair(removal, delta);
            if (set_any || remove_any) {
                // Applied during the walk, which works because it changes properties and neither
                // adds nor removes a packet, so the indexes hold.
                applyDelta(document, delta);
                changed = true;
            }
            continue;
        }
        if (packet.hasProperty(PROP_RHYTHMIC_DURATION) &&
            (packet.type() == PACKET_NOTES || packet.type() == PACKET_REST)) {
            // The voice indexes arrays of nine entries, so it is capped at 8.
            const auto voice = static_cast<std::uint8_t>(std::min<std::uint32_t>(numberOr(packet, PROP_VOICE, 1), 8));
            const Score_dur length(numberOr(packet, PROP_RHYTHMIC_DURATION, 0),
                                   std::max(1u, numberOr(packet, PROP_RHYTHMIC_DIVIS, 1)));
            // When the range starts and ends in one measure both records receive the length. It
            // isn't used twice, since the shift for the end measure is skipped in that case.
            for (auto* record : {position.m_marker == from.m_marker ? &first_cleared[voice] : nullptr,
                                 position.m_marker == to.m_marker ? &last_cleared[voice] : nullptr}) {
                if (record != nullptr) {
                    record->m_amount = addDurations(record->m_amount, length);
                    record->m_deleted = true;
                }
            }
            if (m_leave_rests) {
                // The entry keeps the index and staff of the first cleared packet of this voice in
                // this measure, which is where the rests will go. Later packets only add their
                // length.
                const auto [entry, first] = cleared_time.try_emplace({position.m_marker, voice});
                if (first) {
                    entry->second.m_index = walk.index();
                    entry->second.m_staff = static_cast<std::uint8_t>(numberOr(packet, PROP_STAFF, 1));
                }
                entry->second.m_amount = addDurations(entry->second.m_amount, length);
                // A grace note gives no rest and so adds nothing to this list.
                if (std::optional<Core_packet> rest = restInPlaceOf(packet))
                    entry->second.m_in_place.push_back(std::move(*rest));
            }
        }
        if (packet.type() == PACKET_USE_INSTRUMENT) {
            removed_instrument = packet;
            removed_instrument_at = position;
            removed_any_instrument = true;
        }
        deletions.insert(walk.index());
    }
    // Half regions that removed measures cut: put back at the edges.
    std::vector<Core_packet> put_at_start;
    std::vector<Core_packet> put_at_end;
    // With both ends in the range the region goes. With one end it normally stays in place, so the
    // region lives on; it is deleted when measures are removed or region ids are to be kept.
    for (const auto& [objnum, indexes] : region_ends) {
        const bool both = indexes.size() >= 2;
        if (both || m_keep_region_ids || remove_measures)
            deletions.insert(indexes.begin(), indexes.end());
        if (!both && remove_measures && !m_keep_region_ids && target.m_part_id != 0) {
            // Read from the list before the deletions are applied, while the index still points at
            // this packet.
            const Core_packet& half = list.packetAt(indexes.front());
            const bool is_end =
                edit_reads::enumOr(half, PROP_START_OR_END, ENUM_START_OR_END_START) == ENUM_START_OR_END_END;
            (is_end ? put_at_start : put_at_end).push_back(half);
        }
    }
    // Notes may have been stripped although no packet is to be deleted, so the answer comes from
    // changed.
    if (deletions.empty())
        return changed;
    Core_packet_list delta;
    // Comes before selectPart, as it may switch the delta to the header. The part's indexes would
    // otherwise be applied to the wrong list.
    if (removed_any_instrument)
        appendUnusedInstrumentDeletions(document, *part, removed_instrument, removed_instrument_at, delta);
    delta.pushBack(selectPart(target));
    appendPacketDeletions(deletions, 0u, delta);
    applyDelta(document, delta);

    if (m_leave_rests && target.m_part_id != 0 && !target.m_part_tm) {
        leaveRests(document, *part, target, cleared_time, deletions, data_staff);
    } else if (target.m_part_id != 0 && !target.m_part_tm) {
        // The items that stood after the cleared notes move back with the music.
        const auto shiftIn = [&](const std::array<Cleared_voice, 9>& cleared, const Score_pos& edit_point,
                                 const std::set<std::uint8_t>& voices_before) {
            // The start or end measure may be among those just removed, and then there is nothing
            // left in it to move.
            if (!part->hasMarker(edit_point.m_marker))
                return;
            // Joins the voices there now with those there before, so a voice that was just emptied
            // still counts as one of the measure's voices.
            std::set<std::uint8_t> voices = voicesWithMusic(*part, edit_point.m_marker, data_staff);
            voices.insert(voices_before.begin(), voices_before.end());
            for (std::uint8_t voice = 1; voice <= 8; ++voice) {
                // Voices that lost no time need no shift.
                if (!cleared[voice].m_deleted || cleared[voice].m_amount.m_count == 0)
                    continue;
                Attachment_shift request;
                request.m_part_id = target.m_part_id;
                request.m_voice = voice;
                request.m_shifted_voices = {voice};
                request.m_measure_voices = voices;
                request.m_position = edit_point;
                request.m_backwards = true;
                // The shift equals the time taken out. After a quarter and an eighth are cleared,
                // the items behind them move back by 3/8.
                request.m_amount = cleared[voice].m_amount;
                Core_packet_list shift;
                if (shiftAttachments(document, request, shift))
                    applyDelta(document, shift);
            }
        };
        shiftIn(first_cleared, from, first_voices_before);
        // In the end measure the clearing began at offset 0, so the music closes up towards the
        // measure start.
        if (to.m_marker != from.m_marker)
            shiftIn(last_cleared, Score_pos(to.m_marker, 0, 1, 0), last_voices_before);
    }
    // Comes last, because the insertion places are looked up in the list as the deletions left it.
    if (!put_at_start.empty() || !put_at_end.empty())
        putBackRegionEnds(document, *part, target, put_at_start, put_at_end);
    return true;
}

// Fills the gaps of the cleared voices with rests. It expects the deletions to be applied already,
// and uses their old indexes to work out where each gap is now.
void UI_clipboard_set::leaveRests(Score_model& document, Score_part& part, const Score_selection& target,
                                  const std::map<std::pair<std::uint32_t, std::uint8_t>, UI_cleared_time>& cleared,
                                  const std::set<std::uint32_t>& deletions, std::uint8_t data_staff)
{
    // Each voice's rests go where its first cleared packet stood, the list
    // as it is after the deletions; the latest place is filled first, so the
    // places before it hold.
    std::vector<std::pair<std::uint32_t, Core_packet_list>> inserts;
    for (const auto& [key, time] : cleared) {
        const auto [marker, voice] = key;
        // A measure that is about to go, or has gone, needs no rests.
        if (m_measures_going.count(marker) != 0 || !part.hasMarker(marker))
            continue;
        // Read after the deletions, so it lists the voices that still have notes or rests.
        const std::set<std::uint8_t> voices_left = voicesWithMusic(part, marker, data_staff);
        // A voice beside the staff's first one goes when nothing of it is left.
        const bool first_voice = voice == 1 || voice == 5;
        if (!first_voice && voices_left.count(voice) == 0)
            continue;
        // A voice emptied over the measure's whole length gets a measure rest.
        const auto length = measureLength(document.metapart(), marker);
        std::vector<Score_dur> pieces;
        // A voice cleared over a full 4/4 measure gets a single rest of 4/4. If it still has other
        // notes, or less was cleared, the length is split by restPieces instead.
        if (voices_left.count(voice) == 0 &&
            sameDur(time.m_amount, Score_dur(length.first, std::max(1u, length.second))))
            pieces.emplace_back(length.first, std::max(1u, length.second));
        else
            pieces = restPieces(time.m_amount);
        Core_packet_list rests;
        // When the length can't be split into pieces, the rests prepared for the single packets
        // are used one by one, with the durations they had.
        if (pieces.empty())
            for (const Core_packet& rest : time.m_in_place)
                rests.pushBack(rest);
        else
            appendRests(pieces, voice, time.m_staff, rests);
        // Counts the deleted packets ahead of the gap. With 5, 6 and 9 deleted and the gap at 9,
        // two were ahead, so the rests go to index 7.
        const auto removed_before =
            static_cast<std::uint32_t>(std::distance(deletions.begin(), deletions.lower_bound(time.m_index)));
        inserts.emplace_back(time.m_index - removed_before, std::move(rests));
    }
    std::stable_sort(inserts.begin(), inserts.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Each insertion is a delta of its own that starts from the head of the list. Working from the
    // back keeps the remaining, smaller indexes right.
    for (const auto& [index, rests] : inserts) {
        Core_packet_list delta;
        delta.pushBack(control(PROP_DELTA_EDIT_PART, static_cast<std::uint32_t>(target.m_part_id)));
        delta.pushBack(control(PROP_DELTA_MOVE, index));
        for (const Core_packet_node* node = rests.firstNode(); node != rests.endNode(); node = node->m_next)
            delta.pushBack(node->m_packet);
        applyDelta(document, delta);
    }
}

// Puts the surviving halves of cut regions back at the edges of the gap, so a region that reached
// outside the range still has a start and an end.
void UI_clipboard_set::putBackRegionEnds(Score_model& document, Score_part& part, const Score_selection& target,
                                         const std::vector<Core_packet>& at_start,
                                         const std::vector<Core_packet>& at_end)
{
    Score_part& metapart = document.metapart();
    // Positions in measures the part still has: the start falls back to the
    // end of the measure before it, the end to the start of the next one.
    Score_pos start = target.m_from_pos;
    if (!part.hasMarker(start.m_marker)) {
        // Steps through the metapart's measures, because the part itself no longer knows the
        // removed one. It goes on until the part has the measure or the score begins.
        std::uint32_t previous = findPreviousMarker(metapart, start.m_marker);
        while (previous != kNoMarker && !part.hasMarker(previous))
            previous = findPreviousMarker(metapart, previous);
        const auto length = measureLength(metapart, previous);
        // The offset is the measure's full length, which is its end.
        start = Score_pos(previous, length.first, std::max(1u, length.second), 0);
    }
    Score_pos end = target.m_to_pos;
    if (!part.hasMarker(end.m_marker)) {
        std::uint32_t next = findNextMarker(metapart, end.m_marker);
        while (next != kNoMarker && !part.hasMarker(next))
            next = findNextMarker(metapart, next);
        end = Score_pos(next, 0, 1, 0);
    } else if (end.m_count == kMeasureEndCount) {
        const auto length = measureLength(metapart, end.m_marker);
        end = Score_pos(end.m_marker, length.first, std::max(1u, length.second), 0);
    }
    for (const auto& [position, packets] : {std::pair{start, &at_start}, std::pair{end, &at_end}}) {
        // Without a measure on that side there is no place for the halves, and they are dropped.
        if (packets->empty() || position.m_marker == kNoMarker)
            continue;
        std::size_t index = 0;
        bool measure_missing = false;
        // Looks up the place anew for each edge, as the first insertion has moved what follows it.
        insertIndexAt(part, position, 0, index, measure_missing);
        Core_packet_list delta;
        delta.pushBack(control(PROP_DELTA_EDIT_PART, static_cast<std::uint32_t>(target.m_part_id)));
        // The delta starts at index 0, so a move is added only for a later place.
        if (index != 0)
            delta.pushBack(control(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index)));
        // The measure's marker point has to precede the packets that belong to it.
        if (measure_missing)
            delta.pushBack(markerPoint(position.m_marker));
        // Each half is copied because its offset is overwritten with the edge's, while the
        // caller's list is const.
        for (Core_packet packet : *packets) {
            packet.setUInt32(PROP_SPECIFIC_COUNT, position.m_count);
            packet.setUInt32(PROP_SPECIFIC_DIVIS, position.m_divis);
            delta.pushBack(packet);
        }
        applyDelta(document, delta);
    }
}

// Deletes the timeline items that start within the range. The list is ordered by score time and
// not by measures, so both edges are converted first.
bool UI_clipboard_set::clearTimelineRange(Score_model& document, const Score_selection& target)
{
    // Both ends need a measure, since they are turned into times below.
    if (target.m_sel_type != kTargetRange || target.m_part_id == 0 || target.m_from_pos.m_marker == kNoMarker ||
        target.m_to_pos.m_marker == kNoMarker)
        return false;
    Score_part* part = document.findPart(target.m_part_id);
    if (part == nullptr)
        return false;
    const double from = scoreTimeAtPos(document, target.m_from_pos);
    const double to = scoreTimeAtPos(document, target.m_to_pos);
    std::set<std::uint32_t> deletions;
    std::uint32_t index = 0;
    for (const Core_packet_node* node = part->timelineList().firstNode(); node != part->timelineList().endNode();
         node = node->m_next, ++index) {
        double start = 0.0;
        double stop = 0.0;
        const Core_packet& packet = node->m_packet;
        // An item without both times is passed over, but the index still advances for it.
        if (!packet.canHaveProperty(PROP_START_RTIME) || !packet.canHaveProperty(PROP_STOP_RTIME) ||
            packet.getDouble(PROP_START_RTIME, start) != kPacketOk ||
            packet.getDouble(PROP_STOP_RTIME, stop) != kPacketOk)
            continue;
        // The start decides and the end of the range is exclusive. For 2.0 to 4.0, an item
        // starting at 2.0 goes, while one starting at 4.0 or one lasting from 1.5 to 3.0 stays.
        if (start >= from && start < to)
            deletions.insert(index);
    }
    if (deletions.empty())
        return false;
    Core_packet_list delta;
    delta.pushBack(control(PROP_DELTA_EDIT_PART_TM, static_cast<std::uint32_t>(target.m_part_id)));
    appendPacketDeletions(deletions, 0u, delta);
    applyDelta(document, delta);
    return true;
}

// Moves the items that start at or after a time by a signed amount. All changes go into one delta,
// with the start and stop of an item moved alike so that its length stays the same.
void UI_clipboard_set::shiftTimelineItems(Score_model& document, Score_part& part, double time, double amount)
{
    Core_packet_list delta;
    delta.pushBack(control(PROP_DELTA_EDIT_PART_TM, part.partId()));
    std::uint32_t index = 0;
    std::uint32_t previous = 0;
    bool moved = false;
    for (const Core_packet_node* node = part.timelineList().firstNode(); node != part.timelineList().endNode();
         node = node->m_next, ++index) {
        double start = 0.0;
        double stop = 0.0;
        const Core_packet& packet = node->m_packet;
        if (!packet.canHaveProperty(PROP_START_RTIME) || !packet.canHaveProperty(PROP_STOP_RTIME) ||
            packet.getDouble(PROP_START_RTIME, start) != kPacketOk ||
            packet.getDouble(PROP_STOP_RTIME, stop) != kPacketOk)
            continue;
        // An item that would begin before 0 stays where it is. With an amount of -2.0, one at 1.5
        // isn't moved.
        if (start < time || start + amount < 0.0)
            continue;
        // Moves count from the delta's current place, not from the head of the list. Items 3 and 7
        // need a move by 3 and then one by 4.
        if (index != previous)
            delta.pushBack(control(PROP_DELTA_MOVE, index - previous));
        previous = index;
        Core_packet change(packet.type());
        change.setDouble(PROP_START_RTIME, start + amount);
        change.setDouble(PROP_STOP_RTIME, stop + amount);
        appendPropsetPair(change, delta);
        moved = true;
    }
    // Without a changed item the delta holds just the part selection and isn't applied.
    if (moved)
        applyDelta(document, delta);
}

// Makes room in all timelines from the position on. An item starting exactly there moves too.
void UI_clipboard_set::shiftTimelineItemsLater(Score_model& document, const Score_pos& position, const Score_dur& by)
{
    const double time = scoreTimeAtPos(document, position);
    for (Score_part& part : document.partsVector())
        if (!part.timelineList().empty())
            shiftTimelineItems(document, part, time, double(by.m_count) / std::max(1u, by.m_divis));
}

// The counterpart of shiftTimelineItemsLater with a negative amount: 1/4 shifts by -0.25. Items
// that would end up before time 0 are left alone by shiftTimelineItems.
void UI_clipboard_set::shiftTimelineItemsEarlier(Score_model& document, const Score_pos& position, const Score_dur& by)
{
    const double time = scoreTimeAtPos(document, position);
    for (Score_part& part : document.partsVector())
        if (!part.timelineList().empty())
            shiftTimelineItems(document, part, time, -double(by.m_count) / std::max(1u, by.m_divis));
}

// Clears the range on each staff of each part and then in the metapart. The targets are collected
// before the first clearing, so the loop over parts and staves doesn't run while the score is
// being changed.
void UI_clipboard_set::clearRangeAllStaves(Score_model& document, const Score_pos& from, const Score_pos& to,
                                           bool remove_measures)
{
    std::vector<Score_selection> targets;
    for (const Score_part& part : document.partsVector()) {
        // The second test ends the loop when the 8-bit counter wraps. With 255 staves, staff <=
        // staffCount() would hold forever.
        for (std::uint8_t staff = 1; staff <= part.staffCount() && staff != 0; ++staff) {
            Score_selection target;
            target.m_from_pos = from;
            target.m_to_pos = to;
            target.m_part_id = static_cast<std::int32_t>(part.partId());
            target.m_staff_num = staff;
            // A staff without an entry in the part's staff list uses its own number as data staff.
            target.m_data_staff_num = staff <= part.staves().size() ? part.staves()[staff - 1].m_data_staff_num : staff;
            targets.push_back(target);
        }
    }
    // The metapart has to come last. The passes for the staves still read measure lengths and
    // neighbouring measures from it, which would be gone once its markers are removed.
    Score_selection meta;
    meta.m_from_pos = from;
    meta.m_to_pos = to;
    targets.push_back(meta);
    for (const Score_selection& target : targets)
        clearStaffRange(document, target, remove_measures);
}

// Clears one piece of a packet, chosen by the sub-object code: a property or a single pitch of a
// chord, or a segment or pitch of a bend. Returns false, with the score unchanged, when the target
// isn't found or the filter forbids it.
bool UI_clipboard_set::clearObjectTarget(Score_model& document, std::int32_t transposition_mode,
                                         const Score_selection& target)
{
    // Code 1 is handled by clearStaffRange, and without an object number nothing can be looked up.
    if (target.m_packet_objnum == 0 || target.m_packet_objsub == 1)
        return false;
    Score_part* part = document.findPart(target.m_part_id);
    if (part == nullptr)
        return false;
    Core_packet_list& list = target.m_part_tm ? part->timelineList() : part->packetList();
    Indexed_walk walk(list, target.m_part_tm ? part->tmCursor() : part->cursor());
    bool found = false;
    while (walk.step()) {
        bool past = false;
        if (walk.cursor().isInSelection(target, past)) {
            found = true;
            break;
        }
    }
    if (!found)
        return false;
    const Core_packet& packet = walk.packet();
    const std::uint32_t code = target.m_packet_objsub;
    Core_packet_list delta;
    // The common beginning of the delta: select the list and move to the packet. Branches that
    // build their own delta simply leave this one unapplied.
    delta.pushBack(selectPart(target));
    delta.pushBack(control(PROP_DELTA_MOVE, walk.index()));
    if (packet.type() == PACKET_NOTES) {
        // Code 900 is the articulation, which goes with its hide flag and offsets.
        if (code == 900) {
            if (!m_filter.m_articulations || !packet.hasProperty(PROP_ARTICULATION))
                return false;
            Core_packet removal(PACKET_NOTES);
            for (const std::int32_t property :
                 {PROP_ARTICULATION, PROP_HIDE_ARTICULATION, PROP_ARTIC_VERTICAL_OFFSET, PROP_ARTIC_HORIZONTAL_OFFSET})
                if (packet.hasProperty(property))
                    removal.copyPropertyFrom(property, packet);
            appendPropdelPair(removal, delta);
            applyDelta(document, delta);
            return true;
        }
        if (code == 901 || code == 902 || code == 903) {
            // Code 901 stands for the arpeggio, 902 and 903 for the tremolo, whose number is
            // removed along with its type.
            const std::int32_t property = code == 901 ? PROP_ARPEGGIO : PROP_TREMOLO_TYPE;
            if (!m_filter.m_basic || !packet.hasProperty(property))
                return false;
            Core_packet removal(PACKET_NOTES);
            removal.copyPropertyFrom(property, packet);
            if (code != 901 && packet.hasProperty(PROP_TREMOLO_NUMBER))
                removal.copyPropertyFrom(PROP_TREMOLO_NUMBER, packet);
            appendPropdelPair(removal, delta);
            applyDelta(document, delta);
            return true;
        }
        // Codes 1250 to 1499 address the accidental of a note, so 1252 means note 2.
        if (code >= 1250 && code < 1500)
            return clearNoteAccidental(*this, document, transposition_mode, target, code - 1250);
        if (!target.addressesSingleNote() || !m_filter.m_basic)
            return false;
        // The note number is the distance from the highest base not above the code. For example
        // 1503 is note 3 from base 1500, and 2001 is note 1 from base 2000.
        const std::uint32_t note = code >= 2000   ? code - 2000
                                   : code >= 1750 ? code - 1750
                                   : code >= 1500 ? code - 1500
                                                  : code - 1000;
        std::vector<std::uint16_t> pitches;
        packet.getUInt16Vector(PROP_PITCHES, pitches);
        if (note >= pitches.size())
            return false;
        const auto voice = static_cast<std::uint8_t>(numberOr(packet, PROP_VOICE, 1));
        const Score_pos position = walk.cursor().position();
        // The last pitch takes the whole packet with it, and everything attached to that pitch.
        if (pitches.size() == 1) {
            const std::uint32_t note_index = walk.index();
            std::optional<Core_packet> rest;
            // The rest is built before the deletion, while the note can still be read. A timeline
            // has no place for one, and a measure that is going doesn't need it.
            if (m_leave_rests && !target.m_part_tm && m_measures_going.count(position.m_marker) == 0)
                rest = restInPlaceOf(packet);
            std::set<std::uint32_t> indexes =
                collectPitchAttachmentIndexes(document, target.m_part_id, voice, position, pitches, 0);
            // The note and its attachments go in one delta, so all the indexes refer to the same
            // state of the list.
            indexes.insert(note_index);
            Core_packet_list removal;
            removal.pushBack(selectPart(target));
            appendPacketDeletions(indexes, 0u, removal);
            applyDelta(document, removal);
            if (rest) {
                // Where the note stood, the list as it is after the deletions.
                const auto removed_before =
                    static_cast<std::uint32_t>(std::distance(indexes.begin(), indexes.lower_bound(note_index)));
                Core_packet_list insertion;
                insertion.pushBack(selectPart(target));
                // With attachments at 8 and 9 and the note at 10, two packets ahead of it are gone
                // and the rest goes to index 8.
                insertion.pushBack(control(PROP_DELTA_MOVE, note_index - removed_before));
                insertion.pushBack(*rest);
                applyDelta(document, insertion);
            }
            return true;
        }
        // A working copy from which elements are dropped. Only the lists that did change are
        // carried over to set_packet, which becomes the delta.
        Core_packet change = packet;
        std::vector<std::uint16_t> kept = pitches;
        kept.erase(kept.begin() + note);
        Core_packet set_packet(PACKET_NOTES);
        set_packet.setUInt16Vector(PROP_PITCHES, kept);
        for (const std::int32_t property : {PROP_TAB_STRINGS, PROP_NOTE_SYMBOLS, PROP_CAUTIONARY_ACCIDENTALS,
                                            PROP_GHOST_NOTES, PROP_CROSS_STAFF_NOTES}) {
            // These lists run parallel to the pitches, so the same element has to leave each of
            // them, or the later notes would take over their neighbour's values. A missing or
            // shorter list is left as it is.
            if (dropElement(change, property, note))
                set_packet.copyPropertyFrom(property, change);
        }
        appendPropsetPair(set_packet, delta);
        applyDelta(document, delta);
        Core_packet_list attachments;
        // Runs after the chord has changed and compares the old pitches with the kept ones, so
        // what hung on the removed pitch is brought into line.
        if (updatePitchAttachments(document, target.m_part_id, voice, position, pitches, kept, attachments))
            applyDelta(document, attachments);
        return true;
    }
    if (packet.type() == PACKET_BEND) {
        std::vector<std::uint8_t> segments;
        packet.getUInt8Vector(PROP_BEND_RELEASE_SEGMENTS, segments);
        Core_packet change = packet;
        Core_packet set_packet(PACKET_BEND);
        // The three lists describe the same segments by position, so segment k has to leave all of
        // them together.
        auto dropLists = [&](std::size_t k) {
            for (const std::int32_t property :
                 {PROP_BEND_RELEASE_SEGMENTS, PROP_BEND_QUARTER_TONES_LIST, PROP_BEND_WTIMES})
                if (dropElement(change, property, k))
                    set_packet.copyPropertyFrom(property, change);
        };
        // Codes from 3000 address a segment: 3001 is segment 1. A bend with at most one segment
        // has nothing left without it, so the packet is deleted.
        if (code >= 3000 && code < 3500) {
            if (segments.size() <= 1) {
                delta.pushBack(control(PROP_DELTA_DELETE, 1));
            } else {
                dropLists(code - 3000);
                appendPropsetPair(set_packet, delta);
            }
        } else if (code >= 3500 && code < 4000) {
            // Codes from 3500 address one of the pitches the bend is attached to.
            std::vector<std::uint16_t> attached;
            packet.getUInt16Vector(PROP_ATTACHED_PITCHES, attached);
            const std::size_t k = code - 3500;
            if (k >= attached.size())
                return false;
            if (attached.size() == 1) {
                // When its only pitch is addressed, the bend loses its first segment and keeps the
                // pitch, or goes altogether if no further segment exists.
                if (segments.size() <= 1) {
                    delta.pushBack(control(PROP_DELTA_DELETE, 1));
                } else {
                    dropLists(0);
                    appendPropsetPair(set_packet, delta);
                }
            } else {
                // With several pitches just this one is taken out, and the segments go on applying
                // to the others.
                attached.erase(attached.begin() + static_cast<std::ptrdiff_t>(k));
                set_packet.setUInt16Vector(PROP_ATTACHED_PITCHES, attached);
                appendPropsetPair(set_packet, delta);
            }
        } else {
            return false;
        }
        applyDelta(document, delta);
        return true;
    }
    return false;
}
