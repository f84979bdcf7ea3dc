// Duplicate: the selected range copied into a private set and pasted right
// behind itself, a measure added when the range ends the score.
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/maps/score_time.h"
#include "score/model/score_model.h"
#include "score/queries/score_marker_queries.h"
#include "score/queries/score_part_queries.h"
#include "ui/actions/ui_action_clip.h"
#include "ui/actions/ui_action_handlers.h"
#include "ui/entry/ui_clipboard_set.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/state/ui_state.h"

#include <algorithm>
#include <vector>

using entry_reads::durLess;

namespace {

// The distance from the start of the measure; a divis of 0 is read as 1. A position at
// kMeasureEndCount gives no real distance, so duplicateSelection turns such a range end into the
// next measure's start first.
Score_dur offsetOf(const Score_pos& position)
{
    return Score_dur(position.m_count, std::max(1u, position.m_divis));
}

// The measure's length as a duration, comparable with offsetOf, again with a divis of at least 1.
Score_dur lengthOf(Score_part& metapart, std::uint32_t marker)
{
    const auto length = measureLength(metapart, marker);
    return Score_dur(length.first, std::max(1u, length.second));
}

// The position d after from, walking the metapart's measures; the end of the
// last measure when the score ends first.
Score_pos positionAfter(Score_part& metapart, const Score_pos& from, const Score_dur& d)
{
    // The offset is counted from the start of from's measure and shortened by each measure passed.
    // In 4/4, 3/4 after the offset 3/4 makes 6/4, which is 2/4 into the next measure.
    Score_dur offset = addDurations(offsetOf(from), d);
    std::uint32_t marker = from.m_marker;
    for (;;) {
        const Score_dur length = lengthOf(metapart, marker);
        // An offset equal to the length moves on, so an exact measure end comes out as count 0 of
        // the next measure. A measure of length 0 ends the walk, as it would not shorten the
        // offset.
        if (durLess(offset, length) || length.m_count == 0)
            return Score_pos(marker, offset.m_count, offset.m_divis, 0);
        const std::uint32_t next = findNextMarker(metapart, marker);
        if (next == kNoMarker)
            return Score_pos(marker, kMeasureEndCount, 1, 0);
        offset = subtractDurations(offset, length);
        marker = next;
    }
}

// A count-0 position becomes the end of the measure before it.
Score_pos endBeforeIfAtStart(Score_part& metapart, const Score_pos& position)
{
    if (position.m_count != 0)
        return position;
    // The first measure has none before it, so its start is returned unchanged.
    const std::uint32_t previous = findPreviousMarker(metapart, position.m_marker);
    return previous == kNoMarker ? position : Score_pos(previous, kMeasureEndCount, 1, 0);
}

}  // namespace

// The range is turned into a start and a duration d, copied, pasted behind itself, and the
// selection is then moved onto the copy. Once a measure has been added the score has changed, so
// the later failure exit answers added and not false.
bool duplicateSelection(Score_model& document, Score_layout& layout, UI_state& state)
{
    state.selection().clearObjects();
    std::vector<Score_selection> targets;
    // With every staff selected the metapart's range comes too, so that the
    // key and time changes inside the range are duplicated with the music
    // (its other items, tempo marks and system texts, stay single).
    const bool all_staves = allStavesSelected(document, state);
    state.collectTargets(document, layout, all_staves, all_staves, targets);
    targets.erase(std::remove_if(targets.begin(), targets.end(),
                                 [](const Score_selection& t) { return t.m_sel_type != entry_reads::kTargetRange; }),
                  targets.end());
    if (targets.empty())
        return false;
    Score_part& metapart = document.metapart();
    // The first target's range gives the time span for all targets.
    const Score_pos from = targets.front().m_from_pos;
    Score_pos to = targets.front().m_to_pos;
    bool added = false;
    // An end at kMeasureEndCount is rewritten as count 0 of the following measure, so that the
    // duration and the offsets below are plain arithmetic. A next marker that is not greater than
    // the current one is treated like none.
    if (to.m_count == kMeasureEndCount) {
        const std::uint32_t next = findNextMarker(metapart, to.m_marker);
        if (next == kNoMarker || next <= to.m_marker) {
            std::size_t index = 0;
            endMarkerIndex(metapart, index);
            // The new point takes the end marker's index and so becomes the last measure. If the
            // range ends in marker 8, the new measure is 9 and the range now ends at its count 0.
            insertMarkerPoint(index, to.m_marker + 1, document);
            to = Score_pos(to.m_marker + 1, 0, 1, 0);
            added = true;
        } else {
            to = Score_pos(next, 0, 1, 1);
        }
    }
    Score_dur d;
    if (!durationBetween(document, from, to, d))
        return added;
    const Score_pos after = positionAfter(metapart, from, d);
    const Score_dur total = measureRhythmicTotal(metapart, from.m_marker);
    const Score_dur bound = lengthOf(metapart, from.m_marker);
    const std::uint32_t lcm = std::max(1u, measureLength(metapart, from.m_marker).second);

    // Finds the uppermost staff among the targets. A metapart target gives way to any other, and
    // the unsigned comparison makes a negative staff index lose against a placed staff.
    const Score_selection* top = &targets.front();
    for (const Score_selection& target : targets)
        if (top->m_part_id == 0 || (target.m_part_id != 0 && static_cast<std::uint32_t>(target.m_lox.m_staff_idx) <
                                                                 static_cast<std::uint32_t>(top->m_lox.m_staff_idx)))
            top = &target;
    // The current part and staff are replaced while the copy is pasted and selected, then put back
    // at the end. An early return added in between would have to restore them too.
    const std::int32_t old_part = state.selection().partId();
    const std::uint8_t old_staff = state.selection().staffNum();
    state.selection().setPartId(top->m_part_id);
    state.selection().setStaffNum(top->m_staff_num);
    state.markChanged(UI_change::part_voice);

    UI_clipboard_set set;
    set.copyRanges(document, layout, targets, false);
    // Has to stand between the copy and the paste, as it thins out what copyRanges has just put
    // into the set.
    keepMetapartSignaturesOnly(set);
    set.setTargetsToSource();
    set.m_carry_clefs = true;
    Score_pos new_start;
    Score_pos new_end;
    // The range lies in one measure whose total is below its length, so the copy goes into the
    // same measure and not to the position computed in after.
    if (from.m_marker == to.m_marker && durLess(total, bound)) {
        // A range reaching the measure's end is pasted where the total ends, not at the barline.
        // With a total of 2/4 in 4/4 and a range from 1/4 on, the copy runs from 2/4 to 3/4.
        if (!durLess(offsetOf(to), bound) && !durLess(bound, offsetOf(to))) {
            new_start = Score_pos(from.m_marker, total.m_count, total.m_divis, 0);
            const Score_dur end = addDurations(total, subtractDurations(total, offsetOf(from)));
            new_end = Score_pos(from.m_marker, end.m_count, end.m_divis, 0);
        } else {
            // A range ending earlier is repeated directly: 0 to 1/4 gives 1/4 to 2/4.
            const Score_dur start = addDurations(offsetOf(from), d);
            const Score_dur end = addDurations(start, d);
            new_start = Score_pos(from.m_marker, start.m_count, start.m_divis, 0);
            new_end = Score_pos(from.m_marker, end.m_count, end.m_divis, 0);
        }
        set.paste(document, new_start, false, false, false, true);
        new_end = endBeforeIfAtStart(metapart, new_end);
        state.selection().setStart(new_start);
    } else {
        // Adding the measure already opened an undo step; the paste joins it so that one undo
        // takes back both.
        if (added)
            set.continueUndoStep();
        set.paste(document, after, false, false, false, true);
        new_start = set.lastPastePosition();
        if (new_start.m_count == kMeasureEndCount) {
            const std::uint32_t next = findNextMarker(metapart, new_start.m_marker);
            if (next != kNoMarker)
                new_start = Score_pos(next, 0, 1, 1);
        }
        // Walked after the paste, so that measures the paste made are counted. A copy that fills
        // its last measure ends at that measure's end, not at count 0 of the next.
        new_end = endBeforeIfAtStart(metapart, positionAfter(metapart, new_start, d));
        // The exact paste position is kept only when the start measure is full and the offsets of
        // from and to differ by its whole length; otherwise the selection begins at count 0 of the
        // measure pasted into. A whole measure whose end was moved to the next count 0 has a span
        // of 0 and takes the second way.
        const bool full = !durLess(total, bound) && !durLess(bound, total);
        const Score_dur span =
            durLess(offsetOf(to), offsetOf(from)) ? Score_dur(0, 1) : subtractDurations(offsetOf(to), offsetOf(from));
        const bool one_bound = !durLess(span, bound) && !durLess(bound, span);
        state.selection().setStart(full && one_bound ? new_start : Score_pos(new_start.m_marker, 0, lcm, 0));
    }
    state.selection().setEnd(new_end);
    state.setSelectionChanged(true);
    state.selection().setPartId(old_part);
    state.selection().setStaffNum(old_staff);
    state.markChanged(UI_change::part_voice);
    return true;
}

bool actDuplicateSelection(UI_action_call& call)
{
    return call.m_layout != nullptr && duplicateSelection(call.m_document, *call.m_layout, call.m_state);
}
