// Barline clicks (removing special barlines; the measure split) and
// whole-measure rests in the entry voices that are still empty.
#include "ui/actions/ui_action_place.h"

#include "ui/actions/ui_action_place_support.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/entry/ui_clipboard_set.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/geometry/ui_point_hit.h"
#include "ui/state/ui_state.h"

#include "score/document/score_part_cursor.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_layout.h"
#include "score/queries/score_marker_queries.h"
#include "score/queries/score_part_queries.h"
#include "score/records/score_timesig.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

// A clef of the moved stretch: the paste never writes clefs, so the split
// takes them out with the music and puts them back itself.
struct Moved_clef {
    std::int32_t m_part_id;
    // The copy still holds its place in the old measure; putClefBack overwrites that with the new
    // one.
    Core_packet m_packet;
    // After the split point.
    Score_dur m_offset;
};

// Reads the packet's place in its measure as a reduced fraction. The denominator is raised to at
// least 1, so a stored 0 never reaches the reduction.
Score_dur specificOffset(const Core_packet& packet)
{
    std::uint32_t count = 0;
    std::uint32_t divis = 1;
    packet.getUInt32(PROP_SPECIFIC_COUNT, count);
    packet.getUInt32(PROP_SPECIFIC_DIVIS, divis);
    Score_dur offset(count, std::max(1u, divis));
    reduceDuration(offset);
    return offset;
}

// The clefs of measure marker at or after from (count/divis in the measure).
std::vector<Moved_clef> clefsFrom(Score_model& document, std::uint32_t marker, const Score_dur& from)
{
    // Must run before the range is cleared, since it reads the clefs from the parts themselves.
    std::vector<Moved_clef> clefs;
    for (Score_part& part : document.partsVector()) {
        Score_part_cursor cursor = part.cursor();
        while (cursor.stepForward()) {
            // The walk stops at the first later measure, which relies on the markers rising
            // through the list.
            if (cursor.currentMarker() > marker)
                break;
            const Core_packet& packet = *cursor.packet();
            if (!cursor.isInMarker(marker) || packet.type() != PACKET_CLEF)
                continue;
            const Score_dur offset = specificOffset(packet);
            // A clef exactly at the split point is kept, with offset 0. Splitting at 1/2, a clef
            // at 3/4 is stored with offset 1/4 and one at 1/4 is left out.
            if (entry_reads::durLess(offset, from))
                continue;
            Core_packet copy = packet;
            stripDerivedProperties(copy);
            clefs.push_back({static_cast<std::int32_t>(part.partId()), copy, subtractDurations(offset, from)});
        }
    }
    return clefs;
}

// Where an item of no voice goes in measure marker of the part's list: right
// after its "Marker point", as the paste writes them; else where that point
// is missing.
void measureItemIndex(const Score_part& part, std::uint32_t marker, std::size_t& index, bool& missing)
{
    // The index counts the nodes passed, so it is correct at whichever return is taken. With
    // points for measures 3 and 7 and marker 5, the walk ends at the point of 7 and missing stays
    // true: the caller then writes the point of 5 in front of it.
    index = 0;
    missing = true;
    const Core_packet_list& list = part.packetList();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next, ++index) {
        const Core_packet& packet = node->m_packet;
        // Stopping here keeps a measure added at the end of the list in front of the end marker.
        if (packet.type() == PACKET_END_MARKER)
            return;
        if (packet.type() != PACKET_MARKER_POINT)
            continue;
        std::uint32_t at = 0;
        packet.getUInt32(PROP_MARKER, at);
        if (at > marker)
            return;
        if (at == marker) {
            missing = false;
            // Steps past the marker point itself, so that the item lands inside the measure and
            // not before it.
            ++index;
            return;
        }
    }
}

// Writes the clef back at count/divis of measure marker, in the set's step.
void putClefBack(UI_clipboard_set& set, Score_model& document, const Moved_clef& clef, std::uint32_t marker,
                 const Score_dur& at)
{
    Score_part* part = document.findPart(clef.m_part_id);
    if (part == nullptr)
        return;
    // The index is looked up anew for each clef, because the clef put back before it may have
    // lengthened the same list.
    std::size_t index = 0;
    bool missing = true;
    measureItemIndex(*part, marker, index, missing);
    Core_packet_list delta;
    appendEditPart(delta, clef.m_part_id);
    appendMove(delta, static_cast<std::uint32_t>(index));
    if (missing)
        delta.pushBack(markerPoint(marker));
    Core_packet packet = clef.m_packet;
    packet.setUInt32(PROP_SPECIFIC_COUNT, at.m_count);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, at.m_divis);
    delta.pushBack(packet);
    set.applyDelta(document, delta);
}

// The time and key signatures that open measure from, moved to the start of
// measure to, in the set's step: a split of the score's first measure at its
// start keeps the opening meter and key in front of the new empty measure.
void keepOpeningSignatures(UI_clipboard_set& set, Score_model& document, std::uint32_t from, std::uint32_t to)
{
    // The metapart and the parts keep signatures in separate lists, so each list is handled by
    // itself and skipped when it has none at that position.
    std::vector<Score_part*> parts{&document.metapart()};
    for (Score_part& part : document.partsVector())
        parts.push_back(&part);
    for (Score_part* part : parts) {
        std::set<std::int32_t> indices;
        std::vector<Core_packet> moved;
        forEachPacketAt(*part, Score_pos(from, 0, 1, 0), [&](const Core_packet& packet, std::size_t at) {
            if (packet.type() != PACKET_TIME_SIGNATURE && packet.type() != PACKET_KEY_SIGNATURE)
                return;
            // The indices serve the deletion and the copies serve the insertion, both gathered
            // before the list is changed.
            indices.insert(static_cast<std::int32_t>(at));
            moved.push_back(packet);
            stripDerivedProperties(moved.back());
        });
        if (moved.empty())
            continue;
        const auto part_id = static_cast<std::int32_t>(part->partId());
        const auto edit = [&](Core_packet_list& delta) {
            if (part == &document.metapart())
                appendEditMetapart(delta);
            else
                appendEditPart(delta, part_id);
        };
        Core_packet_list removal;
        edit(removal);
        appendPacketDeletions(indices, 0, removal);
        // The removal is applied before the target index is looked up, since deleting packets can
        // shift the positions that follow.
        set.applyDelta(document, removal);
        std::size_t index = 0;
        bool missing = true;
        measureItemIndex(*part, to, index, missing);
        Core_packet_list insertion;
        edit(insertion);
        appendMove(insertion, static_cast<std::uint32_t>(index));
        if (missing)
            insertion.pushBack(markerPoint(to));
        for (const Core_packet& packet : moved)
            insertion.pushBack(packet);
        set.applyDelta(document, insertion);
    }
}

}  // namespace

// Splits by cut and paste: empty measures are prepared in the clipboard set, the music from the
// point on is copied and cleared, and the set is pasted at the end of the measure. Timeline items,
// clefs and opening signatures are then put right through the same set.
bool splitMeasureAt(Score_model& document, Score_layout& layout, UI_state& state, const TPoint_info& info)
{
    Score_part& metapart = document.metapart();
    const std::uint32_t m = info.m_bound_pos.m_marker;
    if (m == 0 || !metapart.hasMarker(m))
        return false;
    // The split falls on the column under the pointer, else on the next one. If that column
    // belongs to another measure, the split is at the end of this measure.
    Score_pos a = info.m_over_pos.m_marker != 0 ? info.m_over_pos : info.m_next_pos;
    if (a.m_marker != m)
        a = Score_pos(m, kMeasureEndCount, 1, 0);
    const Score_pos end(m, kMeasureEndCount, 1, 0);
    // The undo count must be taken before the first change, as it is the level to return to when
    // the paste is refused.
    const std::size_t undo_before = document.undoCount();
    const bool first_measure = m == metapart.firstMarker();

    UI_clipboard_set set;
    set.addEmptyMeasure(document, TStaff_ident(0, 0));
    // A count of 0 still inserts one measure, so a split always has somewhere to put the music.
    for (std::uint32_t i = 0; i < std::max(1u, state.entry().numBarlinesToInsert()); ++i)
        for (const Score_part& part : document.partsVector())
            set.addEmptyMeasures(document, static_cast<std::int32_t>(part.partId()));
    // The start and end counts are special values and not fractions of the measure, so they are
    // kept out of the arithmetic and give a split offset of 0/1.
    const bool mid_measure = a.m_count != kMeasureEndCount && a.m_count != kMeasureStartCount;
    const Score_dur split_offset = mid_measure ? Score_dur(a.m_count, std::max(1u, a.m_divis)) : Score_dur(0, 1);
    // Clefs are collected ahead of clearRangeAllStaves, which would otherwise remove them before
    // they could be copied.
    const std::vector<Moved_clef> clefs =
        mid_measure ? clefsFrom(document, m, split_offset) : std::vector<Moved_clef>{};
    set.copyAllStaves(document, layout, a, end);
    set.clearRangeAllStaves(document, a, end, false);
    set.setTargetsToSource();
    // Every staff shares the measures the first one inserted.
    if (!set.paste(document, end, true, false, false, false)) {
        // The paste took itself back; the cleared music comes back too.
        undoUnfinishedStep(document, undo_before);
        return false;
    }

    const auto length = measureLength(metapart, m);
    const Score_dur whole(length.first, std::max(1u, length.second));
    Score_dur before = whole;
    Score_dur after = whole;
    // Split at 1/4 in a 4/4 measure, before is 1/4 and after is 3/4.
    if (mid_measure) {
        before = split_offset;
        after = subtractDurations(whole, before);
    }
    set.shiftTimelineItemsLater(document, end, before);
    set.shiftTimelineItemsLater(document, a, after);

    // A clef that would open the new measure closes the shortened one.
    const std::uint32_t opened = findNextMarker(metapart, m);
    for (const Moved_clef& clef : clefs) {
        // In a 4/4 measure split at 1/2, a clef from 3/4 goes to 1/4 of the new measure, while one
        // from 1/2 goes to the very end of the shortened measure. Without a new measure, they all
        // go to that end.
        if (clef.m_offset.m_count == 0 || opened == 0)
            putClefBack(set, document, clef, m, whole);
        else
            putClefBack(set, document, clef, opened, clef.m_offset);
    }
    // The split offset is 0 for a split at the end as well as at the start, so the end has to be
    // excluded by its own test.
    if (first_measure && split_offset.m_count == 0 && a.m_count != kMeasureEndCount && opened != 0)
        keepOpeningSignatures(set, document, opened, m);
    return true;
}

bool clearSpecialBarlines(Score_model& document, std::uint32_t marker)
{
    // placeBarlineAtPointer may pass the 0 that findNextMarker gives after the last measure, so it
    // has to be accepted here.
    if (marker == 0)
        return false;
    Score_part& metapart = document.metapart();
    std::set<std::int32_t> indices;
    Score_part_cursor cursor = metapart.cursor();
    while (cursor.stepForward()) {
        if (cursor.currentMarker() > marker && cursor.currentMarker() != 0)
            break;
        // Indices are gathered first and deleted together, so no deletion can shift an index that
        // is still to be found.
        if (cursor.isInMarker(marker) && cursor.isEitherType(PACKET_SECTION_REPEAT, PACKET_SECTION_BREAK))
            indices.insert(static_cast<std::int32_t>(cursor.steps()));
    }
    // Returning before any delta is applied leaves no empty undo step, and lets the barline click
    // go on to its next choice.
    if (indices.empty())
        return false;
    Core_packet_list delta;
    appendEditMetapart(delta);
    appendPacketDeletions(indices, 0, delta);
    applyAsNewStep(document, delta);
    return true;
}

bool placeBarlineAtPointer(Score_model& document, Score_layout& layout, UI_state& state)
{
    // The point information is worked out afresh from the pointer coordinates and not taken from
    // the stored copy.
    TPoint_info info;
    if (!getPointInfo(layout, state.pointer().pointerX(), state.pointer().pointerY(), 0, info))
        return false;
    const std::uint32_t marker = info.m_bound_pos.m_marker;
    // A click on a special barline ends here even when nothing was removed, so it can't split the
    // measure by accident.
    if (info.m_over_special_barline)
        return clearSpecialBarlines(document, marker);
    if (info.m_over_frame_left && clearSpecialBarlines(document, marker))
        return true;
    // The barline at the right edge is stored with the following measure, hence the next marker.
    // When neither edge has anything to clear, the click falls through to the split.
    if (info.m_over_frame_right && marker != 0 &&
        clearSpecialBarlines(document, findNextMarker(document.metapart(), marker)))
        return true;
    return splitMeasureAt(document, layout, state, info);
}

bool enterMeasureRestAtPointer(Score_model& document, Score_layout& layout, UI_state& state)
{
    if (!state.pointer().hasPointerInfo())
        return false;
    const TPoint_info& info = state.pointer().pointerInfo();
    const auto part_id = static_cast<std::int32_t>(info.m_part_id);
    Score_part* part = document.findPart(part_id);
    const Score_sys_staff* view_staff = layout.staffAtRef(info.m_lox);
    if (part == nullptr || view_staff == nullptr)
        return false;
    const std::vector<std::uint8_t> voices = state.entryVoices(view_staff->m_staff_type == kStaffTypeTablature ? 1 : 0);
    const std::uint8_t staff = view_staff->m_data_staff_num;
    const std::uint32_t marker = info.m_bound_pos.m_marker;
    // This position is used just to find the meter; the rests themselves go at the start of the
    // measure.
    Score_pos q = info.m_over_pos.m_marker != 0 ? info.m_over_pos : info.m_prev_pos;
    if (q.m_marker == 0)
        q = Score_pos(marker, 0, 1, 0);
    Score_timesig meter;
    // A whole note, 1/1, is the length when no usable meter is found. In 3/4 the rest gets the
    // meter's own measure length.
    Score_dur length{1, 1};
    if (document.metapart().maps().timesigMaps().valueAt(q, meter) && meter.m_measure_length.m_divis != 0)
        length = meter.m_measure_length;
    // The totals are taken once, before any rest is written, with voice v at index v - 1. A voice
    // with a count other than 0 already has content and is skipped, and one beyond the list counts
    // as empty.
    const auto totals = voiceTotals(*part, marker);
    bool first = true;
    for (const std::uint8_t v : voices) {
        if (v >= 1 && v <= totals.size() && totals[v - 1].m_count != 0)
            continue;
        // The index is found again for each voice because the rest written before it has changed
        // the list, and may have added the marker point that was missing.
        std::size_t index = 0;
        bool missing = false;
        insertIndexAt(*part, Score_pos(marker, 0, 1, 0), v, index, missing);
        Core_packet_list delta;
        appendEditPart(delta, part_id);
        appendMove(delta, static_cast<std::uint32_t>(index));
        if (missing)
            delta.pushBack(markerPoint(marker));
        Core_packet rest(PACKET_REST);
        if (voices.size() > 1)
            rest.setBool(PROP_INSERTED_VOICE_1_2, true);
        rest.setUInt32(PROP_DURATION_COUNT, length.m_count);
        rest.setUInt32(PROP_DURATION_DIVIS, length.m_divis);
        // Voice 1 and staff 1 are left unwritten, so a rest without these properties belongs to
        // them.
        if (v != 1)
            rest.setUInt8(PROP_VOICE, v);
        if (staff > 1)
            rest.setUInt8(PROP_STAFF, staff);
        delta.pushBack(rest);
        // The flag is true for the first rest written, not for the first voice, so skipped voices
        // don't use it up. The rests after it are applied with false and join the step it began.
        applyDeltaStep(document, delta, first);
        first = false;
    }
    return true;
}
