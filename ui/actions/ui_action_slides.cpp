// Slides and jazz bends on a note, added or taken off per pitch.
#include "ui/actions/ui_action_slides.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/document/score_part_cursor.h"
#include "score/model/score_model.h"
#include "score/queries/score_marker_queries.h"
#include "score/queries/score_part_queries.h"
#include "score_tools/score_tables.h"
#include "ui/actions/ui_action_modes.h"
#include "ui/edit/ui_edit_attachments.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/edit/ui_edit_shift.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/state/ui_state.h"

#include <set>
#include <vector>

namespace {

// Puts slides and jazz bends on the pitches of one note, or takes them off. Each placement routine
// picks its note from the pointer info and the entry voice, then hands toggleMarks the note with a
// Mark_kind: the packet type to write, the property that tells its variants apart, and the entry
// value of that property. toggleMarks reads what already stands at the note's position and either
// deletes or adds. A found note points into the part's own packet list, and a null packet means no
// note was found, which the placement routines test before toggling.
struct Mark_kind {
    std::int32_t packet_type;
    std::int32_t property;
    std::int32_t value;
};

// Voice 1 is the default that stays when the packet lacks the property. toggleMarks relies on
// this, since it writes no attached voice for voice 1, and reading such a mark back gives 1 again.
std::uint8_t markVoiceOf(const Core_packet& packet, std::int32_t property)
{
    std::int32_t voice = 1;
    packet.getInt(property, voice);
    return static_cast<std::uint8_t>(voice);
}

struct Target_note {
    const Core_packet* packet = nullptr;
    Score_pos position;
};

// The last note of the voice before next (a marker-0 next finds none).
Target_note lastNoteBefore(Score_part& part, std::uint8_t voice, const Score_pos& next)
{
    // Walks from the head of the part and remembers the latest match, so the note held when the
    // walk stops is the nearest one before next.
    Target_note note;
    for (Score_part_cursor cursor = part.cursor(); cursor.stepForward();) {
        if (!cursor.isType(PACKET_NOTES) || markVoiceOf(*cursor.packet(), PROP_VOICE) != voice)
            continue;
        const Score_pos at = cursor.position();
        // The walk counts on positions rising along the list: the first note of the voice at or
        // after next ends it. A note exactly at next is not taken.
        if (!(at < next))
            break;
        note.packet = cursor.packet();
        note.position = at;
    }
    return note;
}

// The last note of the voice exactly at position.
Target_note markedNoteAt(Score_part& part, std::uint8_t voice, const Score_pos& position)
{
    Target_note note;
    // Marker 0 names no measure, so a position without one matches nothing.
    if (position.m_marker == 0)
        return note;
    // Starts at the measure's marker and stops on leaving it, so only that measure is read. There
    // is no break on a match, so a later match replaces an earlier one.
    for (Score_part_cursor cursor = part.cursorAtMarker(position.m_marker);
         cursor.stepForward() && cursor.isInMarker(position.m_marker);) {
        if (cursor.isType(PACKET_NOTES) && markVoiceOf(*cursor.packet(), PROP_VOICE) == voice &&
            positionsEqual(cursor.position(), position)) {
            note.packet = cursor.packet();
            note.position = cursor.position();
        }
    }
    return note;
}

// Picks the position by falling through: the column under the pointer, then the next column for
// kinds drawn before a note, then the previous column, then the start of the bound measure. The
// result may hold no note of the voice; markedNoteAt settles that by exact position.
Score_pos jazzBendTarget(const TPoint_info& info, std::int32_t jazz_type)
{
    if (info.m_over_pos.m_marker != 0)
        return info.m_over_pos;
    // A next position at the measure-end count is the end of the measure and not a column with a
    // note, so such a pointer falls back to the previous column even for a rip or scoop.
    if (isJazzBendBeforeNote(jazz_type) && info.m_next_pos.m_marker != 0 && info.m_next_pos.m_count != kMeasureEndCount)
        return info.m_next_pos;
    if (info.m_prev_pos.m_marker != 0)
        return info.m_prev_pos;
    Score_pos start = info.m_bound_pos;
    start.m_count = 0;
    return start;
}

// The packets of the part at position, by list index.
template <typename Visit>
void forEachAt(Score_part& part, const Score_pos& position, Visit visit)
{
    Score_part_filter filter;
    filter.setPosition(position);
    for (Score_part_cursor cursor = part.cursorFiltered(filter); cursor.stepForward();)
        visit(*cursor.packet(), cursor.steps());
}

// Takes the kind's packets off the note when one of them already has the
// entry value, else puts one on every pitch.
bool toggleMarks(Score_model& document, Score_part& part, const Target_note& note, const Mark_kind& kind)
{
    const Core_packet& chord = *note.packet;
    const std::uint8_t voice = markVoiceOf(chord, PROP_VOICE);
    std::vector<std::uint16_t> pitches;
    chord.getUInt16Vector(PROP_PITCHES, pitches);
    const std::int32_t part_id = static_cast<std::int32_t>(part.partId());

    // One mark of the same type, voice and value is enough to turn the whole action into a
    // removal. In a three-pitch chord with the mark on one pitch, the action clears the chord and
    // does not fill in the other two.
    bool present = false;
    forEachAt(part, note.position, [&](const Core_packet& packet, std::uint32_t) {
        std::uint16_t value = 0;
        if (packet.type() == kind.packet_type && markVoiceOf(packet, PROP_ATTACHED_VOICE) == voice &&
            packet.getEnumCode(kind.property, value) == kPacketOk && value == kind.value)
            present = true;
    });
    // Removal goes by packet type and voice, not by value: once one mark matches the entry value,
    // marks of the same type with another value on the chord's pitches go too.
    if (present) {
        // The cursor's voice test passes packets without "Voice": marks of
        // other voices on the same pitch are sorted out here.
        std::set<std::uint32_t> indexes;
        for (const std::uint32_t index :
             collectPitchAttachmentIndexes(document, part_id, voice, note.position, pitches, kind.packet_type))
            if (markVoiceOf(part.packetList().packetAt(index), PROP_ATTACHED_VOICE) == voice)
                indexes.insert(index);
        // Leaves before a delta is built, so no empty undo step is recorded.
        if (indexes.empty())
            return false;
        Core_packet_list delta;
        Core_packet control(PACKET_DELTA_CONTROL);
        control.setUInt32(PROP_DELTA_EDIT_PART, part.partId());
        delta.pushBack(control);
        appendPacketDeletions(indexes, 0u, delta);
        applyDeltaStep(document, delta, true);
        return true;
    }

    // Each pitch gets its own delta, applied before the next pitch is handled. List indexes are
    // therefore looked up again inside the loop; ones kept from an earlier pass would be off after
    // an insertion.
    bool first = true;
    for (const std::uint16_t pitch : pitches) {
        Core_packet mark(kind.packet_type);
        mark.setUInt32(PROP_SPECIFIC_COUNT, entry_reads::numberOr(chord, PROP_RHYTHMIC_COUNT, 0));
        // The mark copies the note's length; a chord without one gives 0/1, which keeps the
        // divisor from being zero.
        mark.setUInt32(PROP_SPECIFIC_DIVIS, entry_reads::numberOr(chord, PROP_RHYTHMIC_DIVIS, 1));
        mark.setEnumCode(kind.property, static_cast<std::uint16_t>(kind.value));
        if (kind.packet_type == PACKET_SLIDE)
            mark.setEnumCode(PROP_INTO_OUTOF, ENUM_INTO_OUTOF_OUTOF);
        mark.setUInt16(PROP_ATTACHED_PITCH, pitch);
        if (voice != 1)
            mark.setUInt8(PROP_ATTACHED_VOICE, voice);
        mark.setUInt32(PROP_SCORE_OBJNUM, document.nextScoreObjnum());
        setRhythmicPosition(document, note.position, mark);

        // A mark of this type already in the same slot, such as one with another value, is
        // replaced and not doubled.
        std::set<std::uint32_t> replaced;
        forEachAt(part, note.position, [&](const Core_packet& packet, std::uint32_t index) {
            if (packet.type() == mark.type() && occupiesSameSlot(packet, mark))
                replaced.insert(index);
        });
        Core_packet_list delta;
        Core_packet control(PACKET_DELTA_CONTROL);
        control.setUInt32(PROP_DELTA_EDIT_PART, part.partId());
        delta.pushBack(control);
        if (!replaced.empty()) {
            appendPacketDeletions(replaced, 0u, delta);
        } else {
            // With nothing to delete, the delta has to be moved to the insertion index for the
            // position itself; the deletions in the other branch bring their own moves.
            std::size_t index = 0;
            bool measure_missing = false;
            findPacketIndex(part, note.position, true, 0, 0, index, measure_missing);
            Core_packet move(PACKET_DELTA_CONTROL);
            move.setUInt32(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index));
            delta.pushBack(move);
        }
        delta.pushBack(mark);
        // Only the first pitch passes true, so the later deltas join the undo step it opens. A
        // chord without pitches never gets here, and first then stays true and makes the result
        // false.
        applyDeltaStep(document, delta, first);
        first = false;
    }
    return !first;
}

}  // namespace

bool placeSlide(Score_model& document, Score_layout& /*layout*/, UI_state& state)
{
    if (!state.pointer().hasPointerInfo())
        return false;
    Score_part* part = document.findPart(static_cast<std::int32_t>(state.pointer().pointerInfo().m_part_id));
    if (part == nullptr)
        return false;
    const Target_note note = lastNoteBefore(*part, state.currentVoice(0), state.pointer().pointerInfo().m_next_pos);
    if (note.packet == nullptr)
        return false;
    // Accepts a note in the bound measure or the one directly before it. With markers 3, 5 and 9
    // in order and the pointer in 9, a note in 5 is accepted and one in 3 is refused, so a far-off
    // note is not marked after a stretch without notes in the voice.
    const std::uint32_t bound = state.pointer().pointerInfo().m_bound_pos.m_marker;
    if (note.position.m_marker < bound && note.position.m_marker != findPreviousMarker(*part, bound))
        return false;
    return toggleMarks(document, *part, note, {PACKET_SLIDE, PROP_SLIDE_DIRECTION, state.entry().slidedir()});
}

bool placeJazzBend(Score_model& document, Score_layout& /*layout*/, UI_state& state)
{
    if (!state.pointer().hasPointerInfo())
        return false;
    Score_part* part = document.findPart(static_cast<std::int32_t>(state.pointer().pointerInfo().m_part_id));
    if (part == nullptr)
        return false;
    // The entry type is used twice: it decides which side of the pointer to look on, and it is the
    // value that toggleMarks compares and writes.
    const std::int32_t type = state.entry().jazzBendEntry();
    const Target_note note =
        markedNoteAt(*part, state.currentVoice(0), jazzBendTarget(state.pointer().pointerInfo(), type));
    if (note.packet == nullptr)
        return false;
    return toggleMarks(document, *part, note, {PACKET_JAZZ_BEND, PROP_JAZZ_BEND_TYPE, type});
}

// Ties each mode code to its routine; both share one signature, which is why they take a layout
// they do not use.
void registerSlidePlacements()
{
    registerPlacementRoutine(kModeSlide, placeSlide);
    registerPlacementRoutine(kModeJazzBend, placeJazzBend);
}
