// Lines of a kind in a range and the above / below / none cycle of the
// selection line commands.
#include "ui/actions/ui_action_lines.h"

#include "core/core_enum_codes.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/document/score_part_cursor.h"
#include "score/document/score_part_maps.h"
#include "score/document/score_region_list.h"
#include "score/document/score_selection.h"
#include "score/model/score_model.h"
#include "score/queries/score_part_queries.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/geometry/ui_pointer.h"
#include "ui/state/ui_state.h"

#include <vector>

namespace {

// Finds the lines of one kind that meet a stretch of a staff and cycles them from one side to the
// other to none. A command enters at toggleSelectionLine, which works out the span, or at
// toggleLineOverStretch with a stretch of its own; the region maps of the part then give the
// lines, and their packets are gathered as list indexes and deleted in one undo step. No line is
// added here: the result and the stretch left in the state tell the caller how to go on.
bool strictlyBetween(const Score_pos& p, const Score_pos& low, const Score_pos& high)
{
    return low < p && p < high;
}

bool within(const Score_pos& p, const Score_pos& start, const Score_pos& end)
{
    // Both ends count, unlike in strictlyBetween.
    return positionAtOrBefore(start, p) && positionAtOrBefore(p, end);
}

bool meetsRange(const TRegion_pair& region, const Score_pos& start, const Score_pos& end)
{
    const Score_pos& rs = region.m_start_pos;
    const Score_pos& re = region.m_end_pos;
    if (rs < start && end < re)
        return true;
    if (within(rs, start, end) && within(re, start, end))
        return true;
    return strictlyBetween(start, rs, re) || strictlyBetween(end, rs, re);
}

void addPairIndexes(const Score_part& part, std::uint32_t objnum, std::set<std::uint32_t>& indexes)
{
    // A line has a start packet, found by its object number, and an end packet, found separately.
    // Both go into the set, so that deleting a line leaves no half behind. The set keeps the
    // indexes sorted and without repeats.
    std::size_t index = 0;
    if (indexOfObjnum(part, objnum, index))
        indexes.insert(static_cast<std::uint32_t>(index));
    if (indexOfRegionEnd(part, objnum, index))
        indexes.insert(static_cast<std::uint32_t>(index));
}

void addDynamicsInside(Score_part& part, std::uint8_t staff, const Score_pos& start, const Score_pos& end,
                       std::set<std::uint32_t>& indexes)
{
    for (Score_part_cursor cursor = part.cursor(); cursor.stepForward();) {
        // A packet without a staff property counts as staff 1.
        if (!cursor.isType(PACKET_DYNAMIC) || entry_reads::numberOr(*cursor.packet(), PROP_STAFF, 1) != staff)
            continue;
        // Dynamics exactly on either end of the range stay. The cursor's step count joins the same
        // set as the packet indexes, so the two have to count alike.
        if (strictlyBetween(cursor.position(), start, end))
            indexes.insert(cursor.steps());
    }
}

// A note of any voice of the part on the data staff at the position.
bool noteAt(Score_part& part, std::int32_t data_staff, const Score_pos& position)
{
    // Starts at the position's marker and stops on leaving it, so the rest of the part is not
    // scanned.
    for (Score_part_cursor cursor = part.cursorAtMarker(position.m_marker);
         cursor.stepForward() && cursor.isInMarker(position.m_marker);) {
        if (cursor.isType(PACKET_NOTES) &&
            entry_reads::numberOr(*cursor.packet(), PROP_STAFF, 1) == static_cast<std::uint32_t>(data_staff) &&
            positionsEqual(cursor.position(), position))
            return true;
    }
    return false;
}

// The side a line over the selection takes first. A hairpin goes where the
// dynamics go: below a staff, or between the staves of a grand staff, which
// is above its lower staff. Other lines go above.
bool firstSideAbove(const Score_part& part, std::int32_t packet_type, std::uint8_t staff)
{
    if (packet_type != PACKET_HAIRPIN)
        return true;
    // A hairpin on staff 2 of a two-staff part starts above; on staff 1, or in a part with one or
    // three staves, it starts below.
    return part.staffCount() == 2 && staff == 2;
}

bool isLineType(std::int32_t packet_type)
{
    return packet_type == PACKET_TRILL || packet_type == PACKET_OCTAVE || packet_type == PACKET_SLUR ||
           packet_type == PACKET_HAIRPIN || packet_type == PACKET_GUITAR_TECHNIQUE;
}

// The position of the part's packet with the objnum; false when none has it.
bool objnumPosition(Score_part& part, std::uint32_t objnum, Score_pos& position)
{
    // Packets without an object number read as 0 in the loop, so a search for 0 would match the
    // first of them.
    if (objnum == 0)
        return false;
    for (Score_part_cursor cursor = part.cursor(); cursor.stepForward();) {
        if (entry_reads::numberOr(*cursor.packet(), PROP_SCORE_OBJNUM, 0) == objnum) {
            position = cursor.position();
            return true;
        }
    }
    return false;
}

// The span of the selected objects: from the earliest to the latest of them
// on the first one's part and staff (the targets come sorted by part and
// staff), both ends on objects. False when no selected object is a packet of
// a part's own list.
bool objectSpan(Score_model& document, Score_layout& layout, const UI_state& state, UI_selection_span& span)
{
    std::vector<Score_selection> targets;
    state.collectTargets(document, layout, false, false, targets);
    bool found = false;
    for (const Score_selection& target : targets) {
        // Metapart objects, header objects and targets flagged m_part_tm have no place in a part's
        // own list and are passed over.
        if (target.m_sel_type != kSelectionPartPacket || target.m_part_tm || target.m_part_id == 0)
            continue;
        // The first object that can be located fixes the part and staff; objects elsewhere do not
        // widen the span.
        if (found && (target.m_part_id != span.part_id || target.m_staff_num != span.staff_num))
            continue;
        Score_part* part = document.findPart(target.m_part_id);
        Score_pos position;
        if (part == nullptr || !objnumPosition(*part, target.m_packet_objnum, position))
            continue;
        if (!found) {
            span.start = position;
            span.end = position;
            span.part_id = target.m_part_id;
            span.staff_num = target.m_staff_num;
            found = true;
            continue;
        }
        // Targets need not come in time order: objects at 3, 1 and 5 give the span 1 to 5. A
        // single object gives a span with equal ends.
        if (position < span.start)
            span.start = position;
        if (span.end < position)
            span.end = position;
    }
    // The last object itself belongs to the span, so its end is not excluded.
    span.end_excluded = false;
    return found;
}

void deleteIndexes(Score_model& document, std::uint32_t part_id, const std::set<std::uint32_t>& indexes)
{
    // The part is named first, because the deletions that follow are indexes into that part's
    // list.
    Core_packet_list delta;
    Core_packet part_control(PACKET_DELTA_CONTROL);
    part_control.setUInt32(PROP_DELTA_EDIT_PART, part_id);
    delta.pushBack(part_control);
    appendPacketDeletions(indexes, 0u, delta);
    Core_packet_list inverse;
    document.applyDelta(delta, inverse, true);
    document.pushUndo(inverse);
}

}  // namespace

bool collectLinesInRange(Score_part& part, std::uint8_t staff, std::int32_t staff_side, std::int32_t packet_type,
                         const Score_pos& start, const Score_pos& end, std::set<std::uint32_t>& indexes,
                         const Score_region_list& regions)
{
    // Marker 0 stands for a position that is not set, here and in the regions below; neither can
    // be compared with the range.
    if (start.m_marker != 0 && end.m_marker != 0) {
        bool met = false;
        for (const TRegion_pair& region : regions.m_pairs) {
            if (region.m_staff != staff || region.m_staff_side != staff_side)
                continue;
            if (region.m_start_pos.m_marker == 0 || region.m_end_pos.m_marker == 0)
                continue;
            if (meetsRange(region, start, end)) {
                addPairIndexes(part, region.m_objnum, indexes);
                met = true;
            }
        }
        // The dynamics inside go with a hairpin taken away, not with a side
        // that holds none.
        if (packet_type == PACKET_HAIRPIN && met)
            addDynamicsInside(part, staff, start, end, indexes);
    }
    // Tells whether the set holds anything, not whether this call added to it, so callers have to
    // pass an empty set to learn about one side.
    return !indexes.empty();
}

bool collectLinesInRangeOfType(Score_part& part, std::uint8_t staff, std::int32_t staff_side, std::int32_t packet_type,
                               const Score_pos& start, const Score_pos& end, std::set<std::uint32_t>& indexes)
{
    Score_part_maps& maps = part.maps();
    const Score_region_list* regions = nullptr;
    switch (packet_type) {
    case PACKET_TRILL:
        // The trill and octave maps are not asked for by staff, unlike the other three; the staff
        // test in collectLinesInRange sorts out their regions.
        regions = &maps.trillMap();
        break;
    case PACKET_OCTAVE:
        regions = &maps.octaveMap();
        break;
    case PACKET_SLUR:
        regions = &maps.slurMap(staff);
        break;
    case PACKET_HAIRPIN:
        regions = &maps.hairpinMap(staff);
        break;
    case PACKET_GUITAR_TECHNIQUE:
        regions = &maps.guitartechMap(staff);
        break;
    default:
        return false;
    }
    return collectLinesInRange(part, staff, staff_side, packet_type, start, end, indexes, *regions);
}

bool toggleSelectionLine(Score_model& document, Score_layout& layout, UI_state& state, std::int32_t packet_type)
{
    const UI_object_at note_at = [&document](std::int32_t part_id, std::int32_t data_staff, const Score_pos& p) {
        Score_part* part = document.findPart(part_id);
        return part != nullptr && noteAt(*part, data_staff, p);
    };
    // A range, or else the selected objects, or else the caret.
    UI_selection_span span = rangeSpan(state);
    // Selected objects replace the first span only when one of them can be located in a part;
    // otherwise the span from rangeSpan stands.
    if (!state.selection().hasRangeSelection() && state.selection().hasSelectedObjects()) {
        UI_selection_span objects;
        if (objectSpan(document, layout, state, objects))
            span = objects;
    }
    // The span is worked out once and captured by reference; the stretch can be placed several
    // times from it, with a different side, during this call.
    return toggleLineOverStretch(document, state, packet_type, [&](UI_state& s, bool above) {
        placeStretchOverSpan(s, &document, layout, span, above, note_at);
    });
}

bool toggleLineOverStretch(Score_model& document, UI_state& state, std::int32_t packet_type,
                           const UI_selection_stretch& stretch)
{
    // The stretch has to be set first: the part, the staff and the range below are read from the
    // state it leaves. The side given here is provisional.
    stretch(state, true);
    if (!state.pointer().hasPointerInfo())
        return false;
    Score_part* part = document.findPart(static_cast<std::int32_t>(state.entry().stretchStart().m_part_id));
    if (part == nullptr || !isLineType(packet_type))
        return false;
    const std::uint8_t staff = state.pointer().pointerInfo().m_staff_num;
    Score_pos start;
    Score_pos end;
    // Taken once and used for both searches, so a later change of side does not alter the range
    // searched.
    state.twoClickRange(start, end);

    const bool firstAbove = firstSideAbove(*part, packet_type, staff);
    const std::int32_t firstSide = firstAbove ? kStaffSideAbove : kStaffSideBelow;
    const std::int32_t otherSide = firstAbove ? kStaffSideBelow : kStaffSideAbove;
    std::set<std::uint32_t> indexes;
    // For a slur, one press with no line in the range answers true with the stretch above. With a
    // slur above, it is deleted and the answer is true with the stretch below. With a slur below,
    // it is deleted and the answer is false, which closes the cycle.
    if (collectLinesInRangeOfType(*part, staff, firstSide, packet_type, start, end, indexes)) {
        // The indexes hold only until this deletion, so they are not used again afterwards.
        deleteIndexes(document, part->partId(), indexes);
        stretch(state, !firstAbove);
        return true;
    }
    stretch(state, firstAbove);
    // The set is still empty here, since the first search would otherwise have returned, so the
    // result speaks for the other side alone.
    if (collectLinesInRangeOfType(*part, staff, otherSide, packet_type, start, end, indexes)) {
        deleteIndexes(document, part->partId(), indexes);
        return false;
    }
    stretch(state, firstAbove);
    return true;
}
