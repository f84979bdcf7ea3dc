// selection_info: the summary of the selection in the editing state's m_sel_info,
// counted packet by packet over the targets; the score never changes.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/document/score_staff_setup.h"
#include "score/records/score_note_items.h"
#include "ui/edit/ui_edit_command.h"
#include "ui/edit/ui_edit_reads.h"
#include "ui/state/ui_state.h"

#include <algorithm>

namespace {

using edit_reads::enumOr;
using edit_reads::intOr;
using edit_reads::uintOr;

// False also when the packet's type does not carry the property or the read fails, so the result
// can be added straight to a counter as 0 or 1.
bool flagSet(const Core_packet& packet, std::int32_t property_id)
{
    bool value = false;
    return packet.canHaveProperty(property_id) && packet.getBool(property_id, value) == kPacketOk && value;
}

// "Duration count" and "Duration divis" both present.
bool readDuration(const Core_packet& packet, Score_dur& out)
{
    // Asking for "Tuplet fits" narrows this to types that can stand in a tuplet; a type with a
    // duration but no ratio is refused. On false, out may already hold the count without its
    // divisor, so callers use it only after true.
    return packet.canHaveProperty(PROP_DURATION_COUNT) && packet.canHaveProperty(PROP_TUPLET_FITS) &&
           packet.getUInt32(PROP_DURATION_COUNT, out.m_count) == kPacketOk &&
           packet.getUInt32(PROP_DURATION_DIVIS, out.m_divis) == kPacketOk;
}

}  // namespace

// Handles what needs the cursor or the part: the marker, the span of positions and the staff
// count. Everything that can be read from the packet alone is left to addToSelectionInfo.
void UI_edit_command::collectSelectionInfo(const Score_part_cursor& cursor, Score_part& part, UI_state& state) const
{
    UI_selection_info& info = state.selection().infoForUpdate();
    const Core_packet& packet = *cursor.packet();
    info.m_markers.insert(cursor.currentMarker());
    if (packet.canHaveProperty(PROP_DURATION_COUNT) && packet.canHaveProperty(PROP_TUPLET_FITS)) {
        // Both ends of the item enter the range. A note at 1/4 lasting 1/8 adds 1/4 and 3/8. A
        // missing count reads as 0 over 1, so the end then equals the start.
        const Score_pos start = cursor.position();
        info.m_noterest_position_range.add(start);
        const Score_dur end =
            addDurations(Score_dur(start.m_count, start.m_divis),
                         Score_dur(uintOr(packet, PROP_DURATION_COUNT, 0), uintOr(packet, PROP_DURATION_DIVIS, 1)));
        // The end keeps the start's marker and grace number, so an item that reaches the barline
        // ends at the full length of its own measure, not at offset 0 of the next one.
        info.m_noterest_position_range.add(Score_pos(start.m_marker, end.m_count, end.m_divis, start.m_grace_num));
    }
    addToSelectionInfo(packet, state);
    // Counts packets, not parts: five selected notes of a two-staff part raise it by five.
    if (dataStaffCount(part) > 1)
        ++info.m_is_grand_staff_count;
}

// Needs no cursor or part. Counters and totals are only added to here, so they must have been
// reset before the first packet of a selection.
void UI_edit_command::addToSelectionInfo(const Core_packet& packet, UI_state& state) const
{
    UI_selection_info& info = state.selection().infoForUpdate();
    ++info.m_object_count;

    Score_dur duration;
    if (readDuration(packet, duration)) {
        // Undoes the tuplet scaling to get the written value. A triplet eighth stored as 1/12 with
        // 3 in the time of 2 gives (1 * 3) / (12 * 2) = 3/24, that is 1/8. Without a tuplet both
        // factors are 1 and the two durations agree.
        const Score_dur notated(duration.m_count * uintOr(packet, PROP_TUPLET_FITS, 1),
                                duration.m_divis * uintOr(packet, PROP_TUPLET_INTO, 1));
        info.m_duration_total = addDurations(info.m_duration_total, duration);
        info.m_notated_total = addDurations(info.m_notated_total, notated);
        info.m_noterest_duration_range.add(duration);
        info.m_noterest_notated_range.add(notated);
    }

    switch (packet.type()) {
    case PACKET_KEY_SIGNATURE:
        // Key and time signatures that merely lie inside a range selection are not counted; they
        // count only when selected without a range.
        info.m_keysig_count += state.selection().hasRangeSelection() ? 0 : 1;
        break;
    case PACKET_TIME_SIGNATURE:
        info.m_timesig_count += state.selection().hasRangeSelection() ? 0 : 1;
        break;
    case PACKET_CHORD_SYMBOL:
        ++info.m_chord_symbol_count;
        break;
    case PACKET_TEMPO:
        ++info.m_tempo_count;
        break;
    case PACKET_NOTES:
        ++info.m_note_count;
        ++info.m_noterest_count;
        break;
    case PACKET_REST:
        ++info.m_rest_count;
        ++info.m_noterest_count;
        break;
    case PACKET_SLUR:
        ++info.m_slur_count;
        break;
    default:
        break;
    }

    // An unset voice means voice 1. The set keeps one entry per voice however many packets share
    // it.
    if (packet.canHaveProperty(PROP_VOICE))
        info.m_voices.insert(static_cast<std::uint8_t>(intOr(packet, PROP_VOICE, 1)));

    if (packet.type() == PACKET_NOTES) {
        if (flagSet(packet, PROP_SHOW_AS_RHYTHM))
            ++info.m_note_as_rhythm;
        if (enumOr(packet, PROP_TREMOLO_TYPE, ENUM_TREMOLO_TYPE_NONE) == ENUM_TREMOLO_TYPE_SLASHES) {
            // m_note_count was already raised in the switch above, so 1 means the first note
            // packet. Moving that switch below this block would break the test.
            const std::int32_t slashes = intOr(packet, PROP_TREMOLO_NUMBER, 0);
            // The minimum starts from the reset's 0 unless this is the first note.
            if (info.m_note_count == 1) {
                info.m_note_slashes_min = slashes;
                info.m_note_slashes_max = slashes;
            } else {
                info.m_note_slashes_max = std::max(info.m_note_slashes_max, slashes);
                info.m_note_slashes_min = std::min(info.m_note_slashes_min, slashes);
            }
        }
    }

    // The note items are unpacked once for both uses, and only for types that can carry at least
    // one of the two properties.
    const bool symbols = packet.canHaveProperty(PROP_NOTE_SYMBOLS);
    const bool cross_staff = packet.canHaveProperty(PROP_CROSS_STAFF_NOTES);
    if (symbols || cross_staff) {
        Score_note_items notes;
        notes.readFromPacket(packet);
        // A temporary selection that carries only this command's m_packet_objsub, so that
        // addressesNote can tell which notes of a chord are meant.
        Score_selection picked;
        picked.m_packet_objsub = m_packet_objsub;
        std::int32_t index = 0;
        for (const Score_note_item& note : notes) {
            // The whole chord counts when m_sel_type is 0 or m_packet_objsub is 1; otherwise a
            // note must be addressed by its index. The index goes up before the skip, so it stays
            // the note's place in the chord.
            const bool addressed = m_sel_type == 0 || m_packet_objsub == 1 || picked.addressesNote(index);
            ++index;
            if (!addressed)
                continue;
            if (symbols) {
                ++info.m_note_symbol_all;
                // The order of this table is the stored symbol code: 0 standard, 1 x, up to 5
                // diamond. A code of 6 or more raises only m_note_symbol_all, so that total can
                // exceed the sum of the six.
                std::int32_t* const counters[] = {&info.m_note_symbol_standard, &info.m_note_symbol_x,
                                                  &info.m_note_symbol_triangle, &info.m_note_symbol_slashed,
                                                  &info.m_note_symbol_circle_x, &info.m_note_symbol_diamond};
                if (note.m_note_symbol < std::size(counters))
                    ++*counters[note.m_note_symbol];
            }
            if (cross_staff && note.m_cross_staff)
                ++info.m_is_cross_staff_count;
        }
    }

    info.m_rests_hidden += flagSet(packet, PROP_HIDDEN_REST);
    info.m_split_rest_count += flagSet(packet, PROP_IS_SPLIT_REST);
    info.m_is_cues_count += flagSet(packet, PROP_IS_CUES);
    info.m_grace_count += flagSet(packet, PROP_IS_GRACE_NOTE);
    info.m_is_tacet_count += flagSet(packet, PROP_IS_TACET);
    info.m_tempo_abbr_count += flagSet(packet, PROP_SHOW_TEMPO_ABBR);

    if (packet.canHaveProperty(PROP_STAFF_SIDE)) {
        // The number of packets that could have a side, against which the three counts below can
        // be compared. An unset side counts as none, and an unknown code raises only this total.
        ++info.m_staffside_prop;
        switch (enumOr(packet, PROP_STAFF_SIDE, ENUM_MEASNUM_STAFF_SIDE_NONE)) {
        case ENUM_MEASNUM_STAFF_SIDE_NONE:
            ++info.m_staffside_none;
            break;
        case ENUM_MEASNUM_STAFF_SIDE_ABOVE:
            ++info.m_staffside_above;
            break;
        case ENUM_MEASNUM_STAFF_SIDE_BELOW:
            ++info.m_staffside_below;
            break;
        default:
            break;
        }
    }
    // Unlike the side above, the property must really be set here; a type that could have a
    // distance but stores none is not counted.
    if (packet.canHaveProperty(PROP_STAFF_DISTANCE) && packet.hasProperty(PROP_STAFF_DISTANCE))
        ++info.m_staff_distance_set;

    // A note can hide an articulation only if it has one, so notes without it are no candidates.
    // This block and the next feed the same two counters.
    if (packet.canHaveProperty(PROP_HIDE_ARTICULATION) && packet.canHaveProperty(PROP_ARTICULATION) &&
        packet.hasProperty(PROP_ARTICULATION)) {
        ++info.m_potential_hidden_count;
        info.m_hidden_count += flagSet(packet, PROP_HIDE_ARTICULATION);
    }
    // The end packet of a line does not count.
    if (packet.canHaveProperty(PROP_HIDDEN) &&
        enumOr(packet, PROP_START_OR_END, ENUM_START_OR_END_START) != ENUM_START_OR_END_END) {
        // Types without "Start or end" fall back to start and therefore count. For a line only the
        // start packet does, so one line is one candidate.
        ++info.m_potential_hidden_count;
        info.m_hidden_count += flagSet(packet, PROP_HIDDEN);
    }

    if (packet.canHaveProperty(PROP_ALIGNMENT)) {
        ++info.m_alignment_prop;
        std::int32_t* const counters[] = {&info.m_alignment_left, &info.m_alignment_center, &info.m_alignment_right,
                                          &info.m_alignment_tucked};
        // Codes run from 1 to 4 and index the table less one: code 3 raises counters[2], right. An
        // unset alignment reads as 1, left; codes outside the range raise only m_alignment_prop.
        const std::int32_t alignment = enumOr(packet, PROP_ALIGNMENT, 1);
        if (alignment >= 1 && alignment <= 4)
            ++*counters[alignment - 1];
    }
}

void runSelectionEditCommand(Score_model& document, Score_layout& view, UI_state& state)
{
    UI_edit_command command(UI_edit_kind::selection_info);
    command.execute(document, view, state);
}

void runSelectionEditCommand(Score_model& document, Score_layout& view, UI_state& state,
                             const std::vector<Score_selection>& targets)
{
    UI_edit_command command(UI_edit_kind::selection_info);
    command.execute(document, view, state, targets);
}

void registerSelectionSummary()
{
    // The lambda picks the overload without a target list. It captures nothing, so it stays valid
    // however long UI_state keeps it.
    UI_state::setSummaryRunner([](Score_model& document, Score_layout& view, UI_state& state) {
        runSelectionEditCommand(document, view, state);
    });
}
