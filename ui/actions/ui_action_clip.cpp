// Clear, delete, cut and copy; the measure join and marker insertion.
#include "ui/actions/ui_action_clip.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/queries/score_marker_queries.h"
#include "score/queries/score_part_queries.h"
#include "ui/actions/ui_action_handlers.h"
#include "ui/actions/ui_action_items.h"
#include "ui/entry/ui_clipboard_set.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/entry/ui_entry_walk.h"
#include "ui/state/ui_state.h"
#include "util/log.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <numeric>
#include <optional>
#include <vector>

using entry_reads::control;

namespace {

constexpr std::uint32_t kFirstMarkerOfEmptyScore = 101;
constexpr std::uint32_t kAllOnes = 0xFFFFFFFFu;

bool singleSelected(const UI_state& state, std::int32_t kind)
{
    return state.selection().objects().size() == 1 && state.selection().objects().front().m_sel_type == kind;
}

// The clear of one target, measures kept: a sub-object (a note of a chord,
// an articulation, ...) by the object clear, a whole object or a range by
// the range clear.
bool clearTarget(UI_clipboard_set& set, Score_model& document, const Score_layout& layout,
                 const Score_selection& target)
{
    // A range on the timeline is not cleared here; the callers pass range targets to
    // clearTimelineRange themselves.
    if (target.m_sel_type == entry_reads::kTargetRange)
        return !target.m_part_tm && set.clearStaffRange(document, target, false);
    // An object goes through both clears. The first result is kept in a variable and the range
    // clear stands left of ||, so the second clear runs even when the first changed something.
    const bool sub_object =
        set.clearObjectTarget(document, static_cast<std::int32_t>(layout.scoreTransposition()), target);
    return set.clearStaffRange(document, target, false) || sub_object;
}

void collapseSelection(UI_state& state)
{
    // The kinds go back to their defaults too, so a clear limited to articulations does not limit
    // the next edit.
    state.clearSelection();
    state.selection().setTargets(UI_target_types{});
}

// The length of the music in the measure: the longest of the metapart's and
// the parts' "Rhythmic total".
Score_dur musicLength(Score_model& document, std::uint32_t marker)
{
    // A part without the marker has no say. With 3/4 in the metapart and 4/4 in one part the
    // result is 4/4; equal totals keep the earlier one.
    Score_dur longest = measureRhythmicTotal(document.metapart(), marker);
    for (Score_part& part : document.partsVector())
        if (part.hasMarker(marker) && entry_reads::durLess(longest, measureRhythmicTotal(part, marker)))
            longest = measureRhythmicTotal(part, marker);
    return longest;
}

std::uint32_t nextMarkerOrZero(const Score_part& metapart, std::uint32_t marker)
{
    // The next measure is looked up only when this one exists. An unknown measure and the last one
    // both give kNoMarker, which ends the walk in deleteSelection.
    return metapart.hasMarker(marker) ? findNextMarker(metapart, marker) : kNoMarker;
}

// A clef change standing before a barline that a join removes: its part and
// the packet, derived properties stripped.
struct Barline_clef {
    std::uint32_t m_part_id = 0;
    Core_packet m_packet{PACKET_CLEF};
    // Where the music pasted at the junction will begin in the part's list.
    std::size_t m_index = 0;
};

// The list index of the first packet of measure marker at or after the
// junction, else of the packet that ends the measure.
std::size_t junctionIndex(Score_part& part, std::uint32_t marker, const Score_pos& junction)
{
    Indexed_walk walk(part.packetList(), part.cursorAtMarker(marker));
    while (walk.step()) {
        const Score_pos at = walk.cursor().position();
        // The marker point that opens the measure is passed over; otherwise a junction at count 0
        // would yield its index and the clefs would land before the measure.
        if (walk.packet().type() == PACKET_MARKER_POINT && at.m_marker == marker)
            continue;
        // With the junction at 3/4 and packets at 0/4, 1/4 and 2/4, none of them stops the walk,
        // and the result is the index of the packet that follows the measure.
        if (at.m_marker != marker || !entry_reads::positionBefore(at, junction))
            return walk.index();
    }
    return part.packetList().count();
}

// Takes the clefs at the nominal end of measure marker (offset length, or
// the measure-end count) out of every part, through set.
std::vector<Barline_clef> takeBarlineClefs(Score_model& document, UI_clipboard_set& set, std::uint32_t marker,
                                           const Score_pos& length)
{
    std::vector<Barline_clef> taken;
    for (Score_part& part : document.partsVector()) {
        // The indexes are collected first and the packets deleted after the walk, which would
        // otherwise run over a list being changed.
        std::vector<std::size_t> indexes;
        Indexed_walk walk(part.packetList(), part.cursorAtMarker(marker));
        while (walk.step()) {
            const Score_pos at = walk.cursor().position();
            if (at.m_marker != marker)
                break;
            // A clef at the barline may carry the measure-end count or the measure's full length:
            // in a measure of 4/4, one at 4/4 qualifies and one at 3/4 does not.
            if (walk.packet().type() == PACKET_CLEF &&
                (at.m_count == kMeasureEndCount || entry_reads::compareOffsets(at, length) == 0))
                indexes.push_back(walk.index());
        }
        // Last first, so that the earlier indexes stay valid.
        for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
            Barline_clef clef{part.partId(), part.packetList().packetAt(*it)};
            stripDerivedProperties(clef.m_packet);
            Core_packet_list removal;
            removal.pushBack(editPart(part));
            removal.pushBack(control(PROP_DELTA_MOVE, static_cast<std::uint32_t>(*it)));
            removal.pushBack(control(PROP_DELTA_DELETE, 1));
            set.applyDelta(document, removal);
            // Put at the front to undo the backward order: of clefs at 7 and 9, 9 is taken first,
            // and the list ends as 7, 9. The parts come out in reverse, which does not matter
            // because putClefsAtJunction counts per part.
            taken.insert(taken.begin(), std::move(clef));
        }
    }
    return taken;
}

// Notes where each part's music at the junction will begin, before the
// paste.
void markJunction(Score_model& document, std::vector<Barline_clef>& clefs, std::uint32_t marker,
                  const Score_pos& junction)
{
    for (Barline_clef& clef : clefs)
        if (Score_part* part = document.findPart(clef.m_part_id))
            clef.m_index = junctionIndex(*part, marker, junction);
}

// Puts the clefs back at the junction, ahead of the music pasted there.
void putClefsAtJunction(Score_model& document, UI_clipboard_set& set, std::vector<Barline_clef>& clefs,
                        const Score_pos& junction)
{
    const std::uint32_t divis = std::max(1u, junction.m_divis);
    // The position is written in lowest terms: 6/8 becomes 3/4, and 0/4 becomes 0/1 because the
    // greatest common divisor of 0 and 4 is 4. The lower bounds of 1 keep the divisions below from
    // being by zero.
    const std::uint32_t g = std::max(1u, std::gcd(junction.m_count, divis));
    // Counts the clefs already inserted per part. Two clefs of one part marked at index 12 go to
    // 12 and 13, since the first has pushed the music along by one.
    std::map<std::uint32_t, std::size_t> placed;
    for (Barline_clef& clef : clefs) {
        if (document.findPart(clef.m_part_id) == nullptr)
            continue;
        clef.m_packet.setUInt32(PROP_SPECIFIC_COUNT, junction.m_count / g);
        clef.m_packet.setUInt32(PROP_SPECIFIC_DIVIS, divis / g);
        // Clefs of one part keep their order.
        const std::size_t index = clef.m_index + placed[clef.m_part_id]++;
        Core_packet_list insertion;
        insertion.pushBack(control(PROP_DELTA_EDIT_PART, clef.m_part_id));
        insertion.pushBack(control(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index)));
        insertion.pushBack(clef.m_packet);
        set.applyDelta(document, insertion);
    }
}

}  // namespace

Core_packet editPart(const Score_part& part)
{
    return part.isMetapart() ? control(PROP_DELTA_EDIT_METAPART, 1) : control(PROP_DELTA_EDIT_PART, part.partId());
}

bool allStavesSelected(const Score_document& document, const UI_state& state)
{
    // Without this a score with no parts would count as wholly selected.
    if (state.selection().staffs().empty())
        return false;
    // staff is eight bits wide: in a part of 255 staves it wraps from 255 to 0, and the test for 0
    // ends the loop.
    for (const Score_part& part : document.partsVector())
        for (std::uint8_t staff = 1; staff <= part.staffCount() && staff != 0; ++staff)
            if (state.selection().staffs().count(TStaff_ident(static_cast<std::int32_t>(part.partId()), staff)) == 0)
                return false;
    return true;
}

bool clearSelectedKinds(Score_model& document, Score_layout& layout, UI_state& state)
{
    UI_clipboard_set set;
    set.setFilter(state.selection().targets());
    std::vector<Score_selection> targets;
    const bool all_staves = allStavesSelected(document, state);
    state.collectTargets(document, layout, false, all_staves, targets);
    if (singleSelected(state, kSelectedBarline))
        return joinAtSelectedBarline(document, layout, state);
    // Cleared notes leave rests: a measure keeps its length.
    set.m_leave_rests = true;
    bool changed = false;
    for (const Score_selection& target : targets) {
        set.setFilter(state.selection().targets());
        set.copyTarget(document, layout, target);
        // The call stands left of ||, so every target is cleared even after an earlier one has
        // changed something.
        changed = clearTarget(set, document, layout, target) || changed;
        if (target.m_sel_type == entry_reads::kTargetRange)
            changed = set.clearTimelineRange(document, target) || changed;
    }
    collapseSelection(state);
    return changed;
}

bool deleteSelection(Score_model& document, Score_layout& layout, UI_state& state, bool whole_measures)
{
    // Kinds left from an earlier choice would narrow what the deletion takes.
    state.selection().setTargets(UI_target_types{});
    UI_clipboard_set set;
    set.setFilter(state.selection().targets());
    const bool all_staves = allStavesSelected(document, state);
    std::vector<Score_selection> targets;
    state.collectTargets(document, layout, false, all_staves, targets);
    if (singleSelected(state, kSelectedBarline))
        return joinAtSelectedBarline(document, layout, state);
    // The earliest object is copied before the clears, for the cursor at the end. A range
    // selection sets none, and objects without a marker have no place to go back to.
    std::optional<Score_selection> first_object;
    if (!state.selection().hasRangeSelection() && state.selection().hasSelectedObjects()) {
        for (const Score_selection& object : targets)
            if (object.m_from_pos.m_marker != kNoMarker &&
                (!first_object || object.m_from_pos < first_object->m_from_pos))
                first_object = object;
    }

    Score_part& metapart = document.metapart();
    // Only wholly selected measures go: a selection that starts inside its
    // first measure leaves that measure, cleared up to its end, in place.
    std::uint32_t first_whole = state.selection().start().m_marker;
    // A start at 2/4 of measure 101 makes 102 the first whole measure. If 101 is the last,
    // first_whole becomes kNoMarker and no measure is removed.
    if (state.selection().start().m_count != 0)
        first_whole = nextMarkerOrZero(metapart, first_whole);
    std::vector<std::uint32_t> going;
    if (whole_measures && all_staves && first_whole != kNoMarker)
        for (std::uint32_t m = first_whole; m != kNoMarker; m = nextMarkerOrZero(metapart, m)) {
            // With whole measures from 102 and an end in 103, both go if the end stands at the
            // measure-end count, but 102 alone if it stands at 1/4.
            if (m < state.selection().end().m_marker ||
                (m == state.selection().end().m_marker && state.selection().end().m_count == kMeasureEndCount))
                going.push_back(m);
            else
                break;
        }
    // Delete and Cut leave the time of the notes they take as rests in the
    // measures that stay; a paste over a selection fills it itself.
    set.m_leave_rests = whole_measures;
    // Set before the first clear, so that the clears can tell the measures that will be removed
    // from those that stay.
    set.m_measures_going.insert(going.begin(), going.end());

    bool changed = false;
    for (const Score_selection& target : targets)
        if (target.m_sel_type == entry_reads::kTargetRange)
            changed = set.clearTimelineRange(document, target) || changed;
    for (const Score_selection& target : targets) {
        set.copyTarget(document, layout, target);
        changed = clearTarget(set, document, layout, target) || changed;
    }

    if (metapart.firstMarker() == kNoMarker) {
        std::size_t index = 0;
        if (!endMarkerIndex(metapart, index) || index >= metapart.packetList().count()) {
            // Index 0 would put the measure ahead of the metapart's head
            // packets: nothing is added.
            logMessage(kLogErrors, u"Empty score, trying to add one measure -- can't get end index of metapart to "
                                   u"add marker point");
        } else {
            Core_packet marker(PACKET_MARKER_POINT);
            marker.setUInt32(PROP_MARKER, kFirstMarkerOfEmptyScore);
            Core_packet_list delta;
            delta.pushBack(control(PROP_DELTA_EDIT_METAPART, 1));
            delta.pushBack(control(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index)));
            delta.pushBack(marker);
            set.applyDelta(document, delta);
            changed = true;
        }
    }

    bool skip_repair = false;
    if (whole_measures && all_staves && first_whole != kNoMarker) {
        const auto count = static_cast<std::uint32_t>(going.size());
        // Each join pulls the measure after e into e. With 102 and 103 going and 104 staying, the
        // first join takes away 103 and the second moves the music of 104 into 102: two measures
        // fewer, and e is 102 throughout.
        std::uint32_t e = first_whole;
        // The last measure has nothing after it to join, so the join starts from the one before it
        // and takes the cleared last measure away.
        if (metapart.hasMarker(e) && findNextMarker(metapart, e) == kNoMarker)
            e = findPreviousMarker(metapart, e);
        // With no previous measure either, the only measure of the score stays, cleared, and the
        // early return below leaves the selection and the cursor as they are.
        if (e == kNoMarker || !metapart.hasMarker(e)) {
            skip_repair = true;
        } else if (count > 0) {
            UI_clipboard_set joins;
            for (std::uint32_t i = 0; i < count; ++i) {
                // Into the clear's step when it made one, never into an
                // edit before this one.
                if (changed)
                    joins.continueUndoStep();
                changed = joinMeasureWithNext(document, layout, state, e, joins) || changed;
            }
        }
    }
    if (skip_repair)
        return changed;

    collapseSelection(state);
    // Deleted notes or marks leave the cursor where the first of them stood,
    // so that what comes next (an entry, Fill With Rests) acts there.
    if (first_object.has_value() && metapart.hasMarker(first_object->m_from_pos.m_marker) &&
        document.findPart(first_object->m_part_id) != nullptr) {
        state.setPlayPos(first_object->m_from_pos);
        state.selection().setStart(first_object->m_from_pos);
        state.selection().setEnd(first_object->m_from_pos);
        state.selection().setPartId(first_object->m_part_id);
        if (first_object->m_staff_num != 0)
            state.selection().setStaffNum(first_object->m_staff_num);
        state.markChanged(UI_change::cursor);
    }
    const std::uint32_t play = state.modes().playPos().m_marker;
    // The cursor must not point at a measure that a join has removed, so it goes to the start of
    // the next one after play.
    if (!metapart.hasMarker(play) || !metapart.hasMarker(state.selection().start().m_marker)) {
        const Score_pos moved(nextMarkerAfter(metapart, play), 0, 1, 0);
        state.setPlayPos(moved);
        state.selection().setStart(moved);
        state.selection().setEnd(moved);
    }
    return changed;
}

bool joinAtSelectedBarline(Score_model& document, Score_layout& layout, UI_state& state)
{
    Score_part& metapart = document.metapart();
    const std::uint32_t m = state.selection().objects().front().m_from_pos.m_marker;
    // The total and the following measure are read before the join, which lengthens the one and
    // removes the other.
    const Score_dur total = metapart.hasMarker(m) ? musicLength(document, m) : Score_dur(0, 1);
    const std::uint32_t following = nextMarkerOrZero(metapart, m);
    UI_clipboard_set set;
    if (!joinMeasureWithNext(document, layout, state, m, set))
        return false;
    if (following != state.modes().playPos().m_marker && following != state.selection().start().m_marker)
        return true;
    // The cursor keeps its place in the music: at 1/4 of the removed measure, with 4/4 of music
    // before it, it moves to 5/4 of the joined measure.
    const Score_dur offset =
        addDurations(total, Score_dur(state.modes().playPos().m_count, std::max(1u, state.modes().playPos().m_divis)));
    const Score_pos moved(m, offset.m_count, offset.m_divis, 0);
    state.setPlayPos(moved);
    state.selection().setStart(moved);
    state.selection().setEnd(moved);
    return true;
}

void keepMetapartSignaturesOnly(UI_clipboard_set& set)
{
    // Part 0 is the metapart. Measure-start items stay whatever their packet type, so the measures
    // remain marked in the clipboard.
    for (UI_clipboard_staff& staff : set.m_staves)
        if (staff.m_source.m_part_id == 0)
            staff.m_items.remove_if([](const UI_clipboard_item& item) {
                const std::int32_t type = item.m_packet.type();
                return !item.m_measure_start && type != PACKET_KEY_SIGNATURE && type != PACKET_TIME_SIGNATURE;
            });
}

// Each path returns false, also after a successful copy: the score is unchanged, and
// actCutSelection goes on without reading the result.
bool copySelection(Score_model& document, Score_layout& layout, UI_state& state)
{
    if (singleSelected(state, kSelectedBarline) || singleSelected(state, kSelectedDocumentObject))
        return false;
    // With every staff selected the metapart's range comes too, for the key
    // and time changes inside it.
    const bool all_staves = allStavesSelected(document, state);
    std::vector<Score_selection> targets;
    state.collectTargets(document, layout, all_staves, all_staves, targets);
    // With nothing to copy, the clipboard keeps what it had.
    if (targets.empty())
        return false;
    // Held over the reset, the copy and the trimming, so that others who take the lock do not meet
    // a half-filled clipboard.
    const std::lock_guard<std::mutex> lock(UI_clipboard_set::globalLock());
    UI_clipboard_set& shared = UI_clipboard_set::global();
    shared.reset();
    shared.copyRanges(document, layout, targets, all_staves);
    keepMetapartSignaturesOnly(shared);
    return false;
}

// Works in a fixed order: clefs out, timeline moved, next measure copied and removed, junction
// marked, music pasted, clefs back. Returns false before any edit when there is no measure to
// join.
bool joinMeasureWithNext(Score_model& document, Score_layout& layout, UI_state& /*state*/, std::uint32_t marker,
                         UI_clipboard_set& set)
{
    Score_part& metapart = document.metapart();
    if (marker == kNoMarker || marker == kAllOnes || !metapart.hasMarker(marker))
        return false;
    const std::uint32_t next = findNextMarker(metapart, marker);
    if (next == kNoMarker || next == kAllOnes)
        return false;
    // The music decides where the next measure's notes go, the nominal length how far the timeline
    // items move. A 4/4 measure holding 3/4 of music gets the notes at 3/4, while the timeline
    // shift is 4/4.
    const Score_dur total = musicLength(document, marker);
    const auto length = measureLength(metapart, marker);
    const Score_pos junction(marker, total.m_count, std::max(1u, total.m_divis), 0);
    const Score_pos from(next, 0, 1, 0);
    const Score_pos to(next, kMeasureEndCount, 1, 0);

    // The clef changes before the removed barline. With no music in the
    // measure they stand before the barline ahead of it; the opening clefs
    // of the score are never moved.
    std::uint32_t clef_marker = marker;
    std::pair<std::uint32_t, std::uint32_t> clef_length = length;
    if (total.m_count == 0) {
        clef_marker = findPreviousMarker(metapart, marker);
        if (clef_marker != kNoMarker)
            clef_length = measureLength(metapart, clef_marker);
    }
    std::vector<Barline_clef> clefs;
    if (clef_marker != kNoMarker)
        clefs = takeBarlineClefs(document, set, clef_marker,
                                 Score_pos(clef_marker, clef_length.first, std::max(1u, clef_length.second), 0));

    set.shiftTimelineItemsEarlier(document, from, Score_dur(length.first, std::max(1u, length.second)));
    // Copied before the clear, which deletes the music together with its measure.
    set.copyAllStaves(document, layout, from, to);
    set.clearRangeAllStaves(document, from, to, true);
    // Taken between the clear and the paste: the index must fit the lists as they are without the
    // next measure, and point ahead of the music about to arrive.
    markJunction(document, clefs, marker, junction);
    set.setTargetsToSource();
    set.paste(document, junction, false, true, true, false);
    putClefsAtJunction(document, set, clefs, junction);
    return true;
}

// Makes an undo step of its own, where deleteSelection sends its marker point through the
// clipboard set. index counts in the metapart's packet list.
void insertMarkerPoint(std::size_t index, std::uint32_t marker, Score_model& document)
{
    Core_packet point(PACKET_MARKER_POINT);
    point.setUInt32(PROP_MARKER, marker);
    Core_packet_list delta;
    delta.pushBack(control(PROP_DELTA_EDIT_METAPART, 1));
    delta.pushBack(control(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index)));
    delta.pushBack(point);
    Core_packet_list inverse;
    document.applyDelta(delta, inverse, true);
    document.pushUndo(inverse);
}

bool actClearKinds(UI_action_call& call)
{
    if (call.m_layout == nullptr)
        return false;
    if (call.m_action == ENUM_UI_COMMAND_CLRS) {
        call.m_state.selection().setTargets(UI_target_types{});
    } else if (call.m_action == ENUM_UI_COMMAND_CLAR || call.m_action == ENUM_UI_COMMAND_CLDY) {
        UI_target_types only;
        // The flags start from the type's defaults, so each one listed is turned off before the
        // wanted one is set. A flag missing from this list would keep its default.
        for (bool* each :
             {&only.m_accidentals,   &only.m_articulations,  &only.m_notes,           &only.m_rests,
              &only.m_double_bars,   &only.m_dynamics,       &only.m_endings_repeats, &only.m_intensities,
              &only.m_pauses,        &only.m_rehearsals,     &only.m_slurs,           &only.m_tempo_marks,
              &only.m_tempo_changes, &only.m_tempo_overdubs, &only.m_text_boxes,      &only.m_instrument_changes,
              &only.m_bar_rests,     &only.m_lyrics,         &only.m_chord_symbols,   &only.m_pedal_markings,
              &only.m_expressions,   &only.m_clefs,          &only.m_timesigs,        &only.m_keysigs,
              &only.m_basic})
            *each = false;
        (call.m_action == ENUM_UI_COMMAND_CLAR ? only.m_articulations : only.m_dynamics) = true;
        call.m_state.selection().setTargets(only);
    }
    return clearSelectedKinds(call.m_document, *call.m_layout, call.m_state);
}

bool actDeleteSelection(UI_action_call& call)
{
    return call.m_layout != nullptr && deleteSelection(call.m_document, *call.m_layout, call.m_state, true);
}

bool actCutSelection(UI_action_call& call)
{
    UI_state& state = call.m_state;
    // A lone barline or document object is not copied, so cutting it is refused before
    // deleteSelection could join the measures.
    if (call.m_layout == nullptr || singleSelected(state, kSelectedBarline) ||
        singleSelected(state, kSelectedDocumentObject))
        return false;
    // Copied first, while the music is still there; the false it returns is no reason to stop.
    copySelection(call.m_document, *call.m_layout, state);
    return deleteSelection(call.m_document, *call.m_layout, state, true);
}

bool actCopySelection(UI_action_call& call)
{
    return call.m_layout != nullptr && copySelection(call.m_document, *call.m_layout, call.m_state);
}
