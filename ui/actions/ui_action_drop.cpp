// Committing a dropped object: a change of its properties in place, or a
// move into another measure or part.
#include "ui/actions/ui_action_drop.h"

#include "core/core_enum_codes.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/document/score_selection.h"
#include "score/model/score_model.h"
#include "score/queries/score_part_queries.h"
#include "ui/edit/ui_edit_attachments.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/entry/ui_entry_reads.h"

#include <set>
#include <vector>

namespace {

using entry_reads::control;

// Commits a finished drag as one undo step, built as a delta: a list that names an edit target,
// moves to a packet index and then changes, deletes or inserts there. An object that neither moved
// nor changed part is rewritten at its own index; otherwise its packet is deleted and inserted
// again at the drop measure. Both routes address the source through selector and commit through
// applyNewStep. The in-place route may add a second delta for attachments of changed pitches.
Core_packet selector(const Score_selection& target)
{
    // A header selection is answered before the part id is read, so the id it carries has no
    // effect.
    if (target.m_sel_type == kSelectionHeaderPacket)
        return control(PROP_DELTA_EDIT_HEADER, 1);
    if (target.m_part_id == 0)
        return control(PROP_DELTA_EDIT_METAPART, 1);
    if (target.m_part_tm)
        return control(PROP_DELTA_EDIT_PART_TM, static_cast<std::uint32_t>(target.m_part_id));
    return control(PROP_DELTA_EDIT_PART, static_cast<std::uint32_t>(target.m_part_id));
}

std::vector<std::uint16_t> pitchesOf(const Core_packet& packet)
{
    std::vector<std::uint16_t> pitches;
    if (packet.hasProperty(PROP_PITCHES))
        packet.getUInt16Vector(PROP_PITCHES, pitches);
    return pitches;
}

void applyNewStep(Score_model& document, const Core_packet_list& delta)
{
    // applyDelta fills the inverse and pushUndo opens the step. The mergeUndo in commitInPlace
    // relies on this push having come first.
    Core_packet_list inverse;
    document.applyDelta(delta, inverse, true);
    document.pushUndo(inverse);
}

void commitInPlace(Score_model& document, const Score_selection& target, const UI_object_drop& drop)
{
    Core_packet_list delta;
    delta.pushBack(selector(target));
    delta.pushBack(control(PROP_DELTA_MOVE, drop.m_index));
    appendPropsetPair(drop.m_new_packet, delta);
    // Both ends share one delta, so one undo restores the pair. The second index is used as
    // recorded, since changing properties shifts no packets.
    if (drop.m_two_packets) {
        delta.pushBack(selector(target));
        delta.pushBack(control(PROP_DELTA_MOVE, drop.m_second_index));
        appendPropsetPair(drop.m_second_packet, delta);
    }
    applyNewStep(document, delta);
    const Core_packet& changed = drop.m_new_packet;
    if (changed.type() != PACKET_NOTES || target.m_sel_type == kSelectionHeaderPacket)
        return;
    const std::vector<std::uint16_t> old_pitches = pitchesOf(drop.m_old_packet);
    const std::vector<std::uint16_t> new_pitches = pitchesOf(changed);
    if (old_pitches == new_pitches)
        return;
    std::int32_t voice = 1;
    if (changed.hasProperty(PROP_VOICE))
        changed.getInt(PROP_VOICE, voice);
    Core_packet_list follow;
    if (!updatePitchAttachments(document, target.m_part_id, static_cast<std::uint8_t>(voice), target.m_from_pos,
                                old_pitches, new_pitches, follow) ||
        follow.empty())
        return;
    Core_packet_list inverse;
    document.applyDelta(follow, inverse, true);
    // Merged rather than pushed, so the chord and its attachments are undone together.
    document.mergeUndo(inverse);
}

void commitMove(Score_model& document, const Score_selection& target, const UI_object_drop& drop)
{
    // A pair stays in its source part whatever part lies under the drop point; a single object
    // follows m_new_part_id.
    const std::int32_t dest_id =
        target.m_part_id == 0 ? 0 : (drop.m_two_packets ? target.m_part_id : drop.m_new_part_id);
    Score_part* dest = document.findPart(dest_id);
    if (dest == nullptr)
        return;
    Score_pos measure_start = drop.m_new_pos;
    measure_start.m_count = 0;
    std::size_t found = 0;
    bool measure_missing = false;
    insertIndexAt(*dest, measure_start, 0, found, measure_missing);
    std::uint32_t insert = static_cast<std::uint32_t>(found);

    Core_packet packet = drop.m_new_packet;
    std::uint32_t removed = drop.m_index;
    // For a pair, one end is rewritten and the other stays put as the limit for the insert index.
    // With the begin at 10 and a drop index of 8, a dragged end goes to 11.
    if (drop.m_two_packets && (drop.m_drag_mode == kDropDragEnd || drop.m_end_dragged)) {
        packet = drop.m_second_packet;
        removed = drop.m_second_index;
        // The end stays after its begin.
        if (insert <= drop.m_index)
            insert = drop.m_index + 1;
    } else if (drop.m_two_packets && drop.m_drag_mode == kDropDragStart) {
        // The begin stays before its end.
        if (insert > drop.m_second_index)
            insert = drop.m_second_index;
    }
    if (packet.canHaveProperty(PROP_STAFF_SIDE))
        packet.setEnumCode(PROP_STAFF_SIDE,
                           drop.m_drop_staff_deg > 2 ? ENUM_MEASNUM_STAFF_SIDE_ABOVE : ENUM_MEASNUM_STAFF_SIDE_BELOW);
    if (packet.canHaveProperty(PROP_SCORE_OBJNUM))
        packet.setUInt32(PROP_SCORE_OBJNUM, document.nextScoreObjnum());

    Core_packet_list delta;
    delta.pushBack(selector(target));
    appendPacketDeletions(std::set<std::uint32_t>{removed}, 0u, delta);
    const bool same_list = !drop.m_part_changed || dest_id == 0;
    // The deletion runs first and closes the gap, so a later index in the same list is one too
    // high. A begin removed at 10 with its insert index held at 14 goes in at 13, where its end
    // packet then stands.
    if (same_list && removed < insert)
        --insert;
    delta.pushBack(dest_id == 0 ? control(PROP_DELTA_EDIT_METAPART, 1)
                                : control(PROP_DELTA_EDIT_PART, static_cast<std::uint32_t>(dest_id)));
    delta.pushBack(control(PROP_DELTA_MOVE, insert));
    if (measure_missing)
        delta.pushBack(entry_reads::markerPoint(drop.m_new_pos.m_marker));
    delta.pushBack(packet);
    applyNewStep(document, delta);
}

}  // namespace

void commitObjectDrop(Score_model& document, const Score_selection& target, const UI_object_drop& drop)
{
    if (!drop.m_moved && !drop.m_part_changed)
        commitInPlace(document, target, drop);
    else
        commitMove(document, target, drop);
}
