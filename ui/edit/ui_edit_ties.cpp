/*
 * Keeps tuplets and ties coherent when notes are entered or repitched. joinOpenTuplet adjusts a
 * packet before it is written, and repitchTieChain only appends steps to the caller's delta, while
 * addTiesAt and removeTiesAt apply their own deltas to the document and record the undo. A tie is
 * a packet of its own, placed by offset and keyed by attached pitch and voice; the notes it joins
 * refer to it by object number, which is how a chain is followed from note to note.
 */
#include "ui/edit/ui_edit_ties.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/document/score_part_cursor.h"
#include "score/model/score_model.h"
#include "score/queries/score_marker_queries.h"
#include "score/queries/score_part_queries.h"
#include "score/rhythm/score_rhythm_table.h"
#include "ui/edit/ui_edit_attachments.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/edit/ui_edit_reads.h"
#include "ui/edit/ui_edit_shift.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

// The rhythm table's transposition mode for entry: notated pitches.
constexpr std::int32_t kEntryTranspositionMode = 3;

using edit_reads::uintOr;

// Holds a copy of the packet and its index in the part's list, so the result outlives the cursor
// that found it.
struct Tied_note {
    Score_pos m_position;
    std::uint32_t m_index = 0;
    Core_packet m_packet;
};

// The last note of the voice after position, up to the end of measure
// next_marker, that takes the tie in.
bool findTiedNote(Score_part& part, const Score_pos& position, std::uint32_t tie_objnum, std::uint8_t voice,
                  std::uint32_t next_marker, Tied_note& out)
{
    Score_part_filter filter;
    filter.setType(PACKET_NOTES);
    filter.setVoice(voice);
    // The type and voice filters do not renumber anything: steps() still serves as the index in
    // the whole list.
    Score_part_cursor cursor = part.cursorFiltered(filter);
    bool found = false;
    std::vector<std::uint32_t> tie_in;
    while (cursor.stepForward()) {
        const Score_pos at = cursor.position();
        // Only strictly later notes qualify. The chain walk relies on this to make progress and
        // end.
        if (positionAtOrBefore(at, position))
            continue;
        if (cursor.currentMarker() > next_marker)
            break;
        // Cleared for each note, so one without incoming ties cannot match on the numbers of the
        // note before it.
        tie_in.clear();
        cursor.packet()->getUInt32Vector(PROP_TIE_IN_OBJNUMS, tie_in);
        if (std::find(tie_in.begin(), tie_in.end(), tie_objnum) != tie_in.end()) {
            out.m_position = at;
            out.m_index = cursor.steps();
            out.m_packet = *cursor.packet();
            found = true;
        }
    }
    return found;
}

}  // namespace

// Rewrites the packet's duration and tuplet properties if a tuplet is still open just before
// position; otherwise the packet is left as it was. The duration taken, from the argument or the
// packet, must be the written one, since a value already scaled would be scaled twice.
void joinOpenTuplet(Score_part& part, const Score_pos& position, Core_packet& packet, Score_dur duration,
                    bool use_duration)
{
    std::int32_t staff = 1;
    std::int32_t voice = 1;
    packet.getInt(PROP_STAFF, staff);
    packet.getInt(PROP_VOICE, voice);
    // The staff is 1-based and indexes the part's staves, so a number outside them ends the call
    // with the packet unchanged.
    if (staff < 1 || static_cast<std::size_t>(staff) > part.staves().size())
        return;
    Score_rhythm_table table;
    table.setStaff(part.staves()[static_cast<std::size_t>(staff) - 1]);
    const std::uint8_t staff_num = static_cast<std::uint8_t>(staff);
    table.build(part, static_cast<std::uint8_t>(voice), staff_num, position.m_marker, kEntryTranspositionMode, false,
                false);
    table.resolveItems(part, staff_num, position.m_marker);
    Score_dur group(0, 1);
    std::uint32_t fits = 0;
    std::uint32_t into = 0;
    // The last item starting before position decides. A group that has started, goes on or ended
    // incomplete is open; any other state clears what earlier items set.
    for (const Score_rhythm_item& item : table.m_items) {
        if (!(item.m_start < position))
            break;
        const std::uint32_t state = item.m_tuplet_state;
        if (state == kTupletStart || state == kTupletInside || state == kTupletIncompleteEnd) {
            group = Score_dur(item.m_tuplet_group_length, item.m_tuplet_lcm);
            fits = item.m_tuplet_fits;
            into = item.m_tuplet_into;
        } else {
            group = Score_dur(0, 1);
        }
    }
    // A zero length marks that no group is open. It also keeps fits, still 0 in that case, from
    // becoming a factor of the divisor below.
    if (group.m_count == 0)
        return;
    Score_dur scaled = use_duration
                           ? duration
                           : Score_dur(uintOr(packet, PROP_DURATION_COUNT, 0), uintOr(packet, PROP_DURATION_DIVIS, 1));
    // Turns the written value into the sounding one. An eighth in a group of 3 in the time of 2
    // becomes (1 * 2) / (8 * 3) = 2/24, reduced to 1/12.
    scaled.m_count *= into;
    scaled.m_divis *= fits;
    reduceDuration(scaled);
    reduceDuration(group);
    packet.setUInt32(PROP_DURATION_COUNT, scaled.m_count);
    packet.setUInt32(PROP_DURATION_DIVIS, scaled.m_divis);
    packet.setUInt32(PROP_TUPLET_FITS, fits);
    packet.setUInt32(PROP_TUPLET_INTO, into);
    packet.setUInt32(PROP_TUPLETGRP_COUNT, group.m_count);
    packet.setUInt32(PROP_TUPLETGRP_DIVIS, group.m_divis);
}

// Carries a pitch change along the notes tied after position. The note at position itself is not
// touched, so the caller has to change it.
void repitchTieChain(Score_model& document, Score_layout&, UI_state&, Score_part& part, const Score_pos& position,
                     std::uint32_t tie_objnum, std::uint8_t voice, std::uint16_t old_pitch, std::uint16_t new_pitch,
                     Core_packet_list& delta)
{
    Score_pos from = position;
    std::uint32_t tie = tie_objnum;
    // Each round moves strictly later in the part, so the chain ends.
    for (;;) {
        // A tie may cross one barline, so each search runs to the end of the measure after the
        // current note's.
        const std::uint32_t next_marker = findNextMarker(document.metapart(), from.m_marker);
        Tied_note note;
        if (!findTiedNote(part, from, tie, voice, next_marker, note))
            return;
        std::vector<std::uint16_t> old_pitches;
        note.m_packet.getUInt16Vector(PROP_PITCHES, old_pitches);
        std::vector<std::uint16_t> new_pitches = old_pitches;
        bool replaced = false;
        std::size_t last_replaced = 0;
        for (std::size_t i = 0; i < new_pitches.size(); ++i) {
            if (new_pitches[i] == old_pitch) {
                new_pitches[i] = new_pitch;
                replaced = true;
                last_replaced = i;
            }
        }
        if (replaced) {
            // Only the pitches are set; the step leaves the note's other properties as they are.
            Core_packet change(PACKET_NOTES);
            change.setUInt16Vector(PROP_PITCHES, new_pitches);
            appendPropertyStep(part.partId(), note.m_index, change, delta);
        }
        // Symbols attached to a pitch have to follow it. When old_pitch and new_pitch are the
        // same, the lists agree and there is nothing to follow.
        if (new_pitches != old_pitches)
            updatePitchAttachments(document, static_cast<std::int32_t>(part.partId()), voice, note.m_position,
                                   old_pitches, new_pitches, delta);
        std::vector<std::uint32_t> tie_out;
        note.m_packet.getUInt32Vector(PROP_TIE_OUT_OBJNUMS, tie_out);
        // Outgoing ties are matched to pitches by index. If the second pitch was replaced,
        // last_replaced is 1, and a list with one entry holds no tie for it, so the chain ends
        // here.
        if (last_replaced >= tie_out.size())
            return;
        from = note.m_position;
        tie = tie_out[last_replaced];
    }
}

// Adds one tie per pitch code, each applied before the next is prepared. The result tells the
// caller whether later edits should merge into an existing undo entry: it is false only if merge
// came in false and no tie was added.
bool addTiesAt(Score_model& document, Score_part& part, const Score_pos& start, std::uint8_t voice,
               const std::vector<std::uint16_t>& codes, bool merge)
{
    for (const std::uint16_t code : codes) {
        std::size_t index = 0;
        bool measure_missing = false;
        // Looked up anew for each code, because the tie applied in the previous round may have
        // shifted the indices.
        findPacketIndex(part, start, true, 0, 0, index, measure_missing);
        if (measure_missing)
            continue;
        Core_packet tie(PACKET_TIE);
        tie.setUInt32(PROP_SPECIFIC_COUNT, start.m_count);
        tie.setUInt32(PROP_SPECIFIC_DIVIS, start.m_divis);
        tie.setUInt16(PROP_ATTACHED_PITCH, code);
        if (voice != 1)
            tie.setUInt8(PROP_ATTACHED_VOICE, voice);
        tie.setUInt32(PROP_SCORE_OBJNUM, document.nextScoreObjnum());
        setRhythmicPosition(document, start, tie);

        std::set<std::uint32_t> replaced;
        Score_part_filter filter;
        filter.setPosition(start);
        // Looks for ties that already hold this pitch and voice at the same position. tie has its
        // keys set by now, which the comparison needs.
        for (Score_part_cursor cursor = part.cursorFiltered(filter); cursor.stepForward();)
            if (occupiesSameSlot(*cursor.packet(), tie))
                replaced.insert(cursor.steps());

        Core_packet_list delta;
        Core_packet control(PACKET_DELTA_CONTROL);
        control.setUInt32(PROP_DELTA_EDIT_PART, part.partId());
        delta.pushBack(control);
        // An old tie is deleted in the same delta that brings the new one, so a single undo
        // restores it. Only when nothing is deleted does the delta need a move to the insertion
        // index.
        if (!replaced.empty()) {
            appendPacketDeletions(replaced, 0u, delta);
        } else {
            Core_packet move(PACKET_DELTA_CONTROL);
            move.setUInt32(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index));
            delta.pushBack(move);
        }
        delta.pushBack(tie);
        Core_packet_list inverse;
        document.applyDelta(delta, inverse, true);
        // With merge false, three codes give one pushed entry and two merged into it, so all the
        // ties are undone together.
        if (merge) {
            document.mergeUndo(inverse);
        } else {
            document.pushUndo(inverse);
            merge = true;
        }
    }
    return merge;
}

bool removeTiesAt(Score_model& document, Score_part& part, const Score_pos& start, std::uint8_t voice,
                  const std::vector<std::uint16_t>& codes)
{
    const std::int32_t part_id = static_cast<std::int32_t>(part.partId());
    // The cursor's voice test passes packets without "Voice", so ties of
    // other voices on the same pitch are sorted out here.
    std::set<std::uint32_t> indexes;
    for (const std::uint32_t index :
         collectPitchAttachmentIndexes(document, part_id, voice, start, codes, PACKET_TIE)) {
        // Starts at 1 because a tie without the property belongs to voice 1. When voice 2 is
        // cleared, such a tie on the same pitch is kept.
        std::int32_t attached = 1;
        part.packetList().packetAt(index).getInt(PROP_ATTACHED_VOICE, attached);
        if (attached == voice)
            indexes.insert(index);
    }
    // Having nothing to remove counts as success and leaves the undo stack alone.
    if (indexes.empty())
        return true;
    Core_packet_list delta;
    Core_packet control(PACKET_DELTA_CONTROL);
    control.setUInt32(PROP_DELTA_EDIT_PART, part.partId());
    delta.pushBack(control);
    // All the deletions go into one delta, since every index was collected from the list before
    // any change.
    appendPacketDeletions(indexes, 0u, delta);
    Core_packet_list inverse;
    document.applyDelta(delta, inverse, true);
    // Always a new undo entry, unlike addTiesAt, which can merge. One undo brings back all the
    // ties removed here.
    document.pushUndo(inverse);
    return true;
}
