// Selection commands: neighbour notes, chord pitches, range to items and
// back, and the context-menu selections.
#include "ui/actions/ui_action_select.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/queries/score_marker_queries.h"
#include "score/queries/score_part_queries.h"
#include "score/records/pitch_list_packets.h"
#include "score/rhythm/score_rhythm_table.h"
#include "ui/actions/ui_action_audition.h"
#include "ui/actions/ui_action_handlers.h"
#include "ui/actions/ui_action_items.h"
#include "ui/actions/ui_actions.h"
#include "ui/state/ui_state.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

// Exclusive upper bound of the sub-item values that selectChordPitch reads as an index into a
// chord's pitches.
constexpr std::uint16_t kNoteItemLimit = 1250;

using Items = std::vector<Score_rhythm_item>;

bool isSequenceView(const Score_layout& layout)
{
    return layout.m_notation_mode == ENUM_NOTATION_MODE_SEQUENCE ||
           layout.m_notation_mode == ENUM_NOTATION_MODE_NOTATION_PLUS_SEQUENCE;
}

// The notes and rests of the measure on the data staff, voice 0 every voice.
Items rhythmItems(Score_part& part, std::uint8_t voice, std::uint8_t staff, std::uint32_t marker)
{
    // Callers pass on the result of a marker search unchecked; kNoMarker or a measure the part
    // lacks gives an empty list here.
    if (marker == kNoMarker || !part.hasMarker(marker))
        return {};
    Score_rhythm_table table;
    // Staff numbers start at 1 and the vector at 0. A number outside the part's staves leaves the
    // table's staff unset instead of reading past the end.
    if (staff >= 1 && staff <= part.staves().size())
        table.setStaff(part.staves()[staff - 1u]);
    table.build(part, voice, staff, marker, 0, false, false);
    return table.m_items;
}

// Keeps the part and staff fields of base and overwrites what identifies the item, so the caller
// must pass a base that already names the right staff.
Score_selection recordOfItem(const Score_selection& base, const Score_rhythm_item& item)
{
    Score_selection record = base;
    record.m_sel_type = 1;
    record.m_from_pos = item.m_start;
    // A single item has no end position; one left over from base is removed.
    record.m_to_pos = Score_pos{};
    record.m_packet_objnum = item.m_objnum;
    record.m_screen_objnum = item.m_objnum;
    record.m_score_obj_type = item.m_rest ? kSelectedRest : kSelectedNotes;
    // A rest is addressed as a whole, a chord by its first stored note. selectItemsInRange
    // overrides this, since it wants whole chords.
    record.m_packet_objsub = item.m_rest ? kItemWholeObject : kItemFirstNote;
    record.m_screen_objsub = record.m_packet_objsub;
    return record;
}

// The clear must come before the add, or the old objects would stay selected beside the new one.
// The move position follows the new item's start.
void replaceSelection(UI_state& state, const Score_selection& record)
{
    state.clearSelection();
    state.addSelectedObject(record);
    state.setSelectionChanged(true);
    state.selection().setMovePos(record.m_from_pos);
    state.markChanged(UI_change::redraw);
}

// With the selection echoed, what sounds stops and the new object sounds.
void echoSelection(Score_model& document, Score_layout& layout, UI_state& state, const Score_selection& record)
{
    if (!state.entry().echoSelection())
        return;
    auditionStop(state);
    auditionSelectedObject(document, layout, state, record);
}

bool allInSequenceParts(Score_model& document, const UI_state& state)
{
    // all_of is true for an empty list, so without this test an empty selection would count as
    // lying in sequence parts.
    if (state.selection().objects().empty())
        return false;
    return std::all_of(state.selection().objects().begin(), state.selection().objects().end(),
                       [&](const Score_selection& s) {
                           const Score_part* part = document.findPart(s.m_part_id);
                           return part != nullptr && part->partType() == ENUM_PART_TYPE_SEQUENCE;
                       });
}

// The first measure after marker, walking forward, whose items are not
// empty (only the next one unless skip).
const Score_rhythm_item* firstOfNextMeasure(Score_model& document, Score_part& part, std::uint8_t voice,
                                            std::uint8_t staff, std::uint32_t marker, bool skip, Items& items)
{
    // The returned pointer points into items, which belongs to the caller for that reason; it is
    // valid only until items is assigned again. The walk follows the metapart's measures, whether
    // or not the layout shows them.
    for (std::uint32_t next = findNextMarker(document.metapart(), marker); next != kNoMarker;
         next = findNextMarker(document.metapart(), next)) {
        items = rhythmItems(part, voice, staff, next);
        if (!items.empty())
            return &items.front();
        // Without skip, an empty next measure ends the search with null, so a plain step right
        // does not jump over it.
        if (!skip)
            break;
    }
    return nullptr;
}

// Finds the item to step to, or null when there is none. Ctrl goes to the first item of a measure,
// skipping empty ones; without it the step is one item, crossing at most one bar line. The result
// points into items, so items must outlive it.
const Score_rhythm_item* neighbourItem(Score_model& document, Score_layout& layout, UI_state& state, Score_part& part,
                                       const Score_selection& selected, bool right, Items& items)
{
    const Score_pos p = selected.m_from_pos;
    // A data staff of 0 means none is recorded, and the displayed staff number is used.
    const std::uint8_t staff = selected.m_data_staff_num != 0 ? selected.m_data_staff_num : selected.m_staff_num;
    // The step follows the voice current for the staff, which need not be the voice of the
    // selected item.
    const std::uint8_t voice = state.currentVoice(staff);
    const bool ctrl = state.keys().control();
    items = rhythmItems(part, voice, staff, p.m_marker);
    if (right) {
        if (!ctrl) {
            // Only a later start is asked for, so a step right works even when no item of this
            // voice starts exactly at p. Items sharing p's start are passed over.
            for (const Score_rhythm_item& item : items) {
                if (item.m_start > p)
                    return &item;
            }
        }
        return firstOfNextMeasure(document, part, voice, staff, p.m_marker, ctrl, items);
    }
    const Score_part& metapart = document.metapart();
    if (ctrl) {
        // From inside a measure Ctrl+left goes to that measure's first item; from count 0 it goes
        // to the previous visible measure. Beyond that the walk goes back through all measures
        // until one has items.
        std::uint32_t marker = p.m_count != 0 ? p.m_marker : layout.findPreviousVisibleMarker(metapart, p.m_marker);
        for (; marker != kNoMarker; marker = findPreviousMarker(metapart, marker)) {
            items = rhythmItems(part, voice, staff, marker);
            if (!items.empty())
                return &items.front();
        }
        return nullptr;
    }
    // Unlike the step right, this needs an item that starts exactly at p, because the previous one
    // is found by its place in the list. With no match, for example when the current voice has
    // nothing there, there is no step.
    const auto at = std::find_if(items.begin(), items.end(),
                                 [&](const Score_rhythm_item& item) { return positionsEqual(item.m_start, p); });
    if (at == items.end())
        return nullptr;
    if (at != items.begin())
        return &*(at - 1);
    // At the first item of the measure the step goes to the last item of the previous one. Before
    // the first measure the marker search gives kNoMarker, the list is empty and the result is
    // null.
    items = rhythmItems(part, voice, staff, findPreviousMarker(metapart, p.m_marker));
    return items.empty() ? nullptr : &items.back();
}

// Whole-score bounds.
Score_pos scoreStart(const Score_model& document)
{
    return Score_pos(document.metapart().firstMarker(), 0, 1, 1);
}

// kMeasureEndCount marks the end of a measure whatever its length, so no time signature has to be
// read.
Score_pos scoreEnd(const Score_model& document)
{
    return Score_pos(document.metapart().lastMarker(), kMeasureEndCount, 1, 0);
}

// A part that reports no staves still gets staff 1 selected.
void addPartStaves(UI_state& state, const Score_part& part)
{
    const std::uint8_t count = part.staffCount() == 0 ? std::uint8_t(1) : part.staffCount();
    for (std::uint8_t staff = 1; staff <= count; ++staff)
        state.selection().addSelectedStaff(static_cast<std::int32_t>(part.partId()), staff);
}

}  // namespace

// Hands over to the bump commands when the selection lies in sequence parts or holds no note or
// rest. Otherwise it moves a single selected object to its neighbour, and does nothing for several
// objects, a metapart, or when neighbourItem finds nothing.
void selectNeighbourNote(Score_model& document, Score_layout& layout, UI_state& state, std::uint32_t action)
{
    const bool right = action == ENUM_UI_COMMAND_NAVIGATE_NOTE_RIGHT;
    const bool sequence = allInSequenceParts(document, state);
    std::vector<Score_selection> targets;
    state.collectTargets(document, layout, false, false, targets);
    const bool any_note = std::any_of(targets.begin(), targets.end(), [](const Score_selection& t) {
        return t.addressesSingleNote() || t.m_score_obj_type == kSelectedNotes || t.m_score_obj_type == kSelectedRest;
    });
    if (sequence || !any_note) {
        runAction(document, &layout, state, nullptr, right ? ENUM_UI_COMMAND_BMRT : ENUM_UI_COMMAND_BMLF);
        return;
    }
    if (!state.selection().isSingleObjectSelection())
        return;
    // Taken as a copy, because replaceSelection clears the selection while the new record is still
    // built from this one.
    const Score_selection selected = state.selection().singleSelectedObject();
    Score_part* part = document.findPart(selected.m_part_id);
    if (part == nullptr || part->isMetapart() || selected.m_sel_type != 1)
        return;
    // Declared here because item points into it; it has to live until recordOfItem has copied the
    // values.
    Items items;
    const Score_rhythm_item* item = neighbourItem(document, layout, state, *part, selected, right, items);
    if (item == nullptr)
        return;
    const Score_selection record = recordOfItem(selected, *item);
    replaceSelection(state, record);
    echoSelection(document, layout, state, record);
}

// Steps through a ring made of the whole chord and its pitches in sorted order. Up from the whole
// chord goes to the lowest pitch, and up from the highest returns to the whole chord; down runs
// the other way. Only packets of type PACKET_NOTES with at least one pitch take part.
void selectChordPitch(Score_model& document, Score_layout& layout, UI_state& state, std::uint32_t action)
{
    const bool up = action == ENUM_UI_COMMAND_NCPU;
    // In a sequence view the same keys run another command, and the selection is not stepped here.
    if (isSequenceView(layout)) {
        runAction(document, &layout, state, nullptr, up ? ENUM_UI_COMMAND_INVN : ENUM_UI_COMMAND_DEVN);
        return;
    }
    if (!state.selection().isSingleObjectSelection())
        return;
    Score_selection selected = state.selection().singleSelectedObject();
    Score_part* part = document.findPart(selected.m_part_id);
    std::size_t index = 0;
    if (part == nullptr || !indexOfObjnum(*part, selected.m_packet_objnum, index))
        return;
    const Core_packet& packet = part->packetList().packetAt(index);
    if (packet.type() != PACKET_NOTES)
        return;
    std::vector<Score_pitch> pitches;
    readPitchList(pitches, packet, PROP_PITCHES);
    if (pitches.empty())
        return;
    // The sorted copy gives the stepping order, while pitches keeps the stored order that sub-item
    // numbers refer to. For pitches stored as G, C, E and sorting as C, E, G, a step up from E
    // (stored index 2, rank 1) picks rank 2, which is G, stored at index 0.
    std::vector<Score_pitch> sorted = pitches;
    std::sort(sorted.begin(), sorted.end());
    const std::uint16_t objsub = selected.m_packet_objsub;
    // These defaults stand when the sub-item is neither the whole chord nor a valid pitch index:
    // the lowest pitch is then selected in either direction.
    std::size_t chosen = 0;
    bool whole = false;
    if (objsub == kItemWholeObject) {
        chosen = up ? 0 : sorted.size() - 1;
    } else if (objsub >= kItemFirstNote && objsub < kNoteItemLimit &&
               static_cast<std::size_t>(objsub - kItemFirstNote) < pitches.size()) {
        const Score_pitch current = pitches[objsub - kItemFirstNote];
        const auto at = std::find(sorted.begin(), sorted.end(), current);
        const auto rank = static_cast<std::size_t>(at - sorted.begin());
        if (up) {
            // At the top rank chosen is one past the end, but whole is then true and chosen is not
            // used.
            whole = rank + 1 >= sorted.size();
            chosen = rank + 1;
        } else {
            whole = rank == 0;
            // The test for whole keeps rank - 1 from wrapping around at rank 0, as the type is
            // unsigned.
            chosen = whole ? 0 : rank - 1;
        }
    }
    if (whole) {
        selected.m_packet_objsub = kItemWholeObject;
    } else {
        // Translates the sorted rank back into the stored index, which is what the selection
        // record holds.
        const auto own = std::find(pitches.begin(), pitches.end(), sorted[chosen]);
        selected.m_packet_objsub = static_cast<std::uint16_t>(kItemFirstNote + (own - pitches.begin()));
    }
    selected.m_screen_objsub = selected.m_packet_objsub;
    state.clearSelection();
    state.addSelectedObject(selected);
    state.setSelectionChanged(true);
    state.markChanged(UI_change::redraw);
    echoSelection(document, layout, state, selected);
}

// Adds to the selection without clearing it, so callers clear once and may then call it staff by
// staff. An end without a marker limits the search to items starting exactly at from, in that one
// measure.
void selectItemsInRange(Score_model& document, Score_layout& layout, Score_part& part, std::uint8_t staff_num,
                        UI_state& state, const Score_pos& from, const Score_pos& to, std::uint8_t voice)
{
    const Score_part& metapart = document.metapart();
    for (std::uint32_t marker = from.m_marker; marker != kNoMarker;
         marker = to.m_marker == kNoMarker ? kNoMarker : layout.findNextVisibleMarker(metapart, marker)) {
        // The next visible measure may already lie beyond the end when measures are hidden, so the
        // marker is compared and not just tested for equality.
        if (to.m_marker != kNoMarker && marker > to.m_marker)
            break;
        // The table is built for every voice and filtered afterwards by the item's own voice;
        // voice 0 lets all of them through.
        for (const Score_rhythm_item& item : rhythmItems(part, 0, staff_num, marker)) {
            const bool at_from = positionsEqual(item.m_start, from);
            // The range includes its start and excludes its end: from count 0 to 2/4, items at 0
            // and 1/4 are taken and one at 2/4 is not.
            const bool inside = to.m_marker != kNoMarker && item.m_start > from && item.m_start < to;
            if (!(at_from || inside) || (voice != 0 && voice != item.m_voice))
                continue;
            Score_selection record;
            record.m_part_id = static_cast<std::int32_t>(part.partId());
            record.m_staff_num = staff_num;
            record.m_data_staff_num = staff_num;
            record = recordOfItem(record, item);
            // A chord is selected whole here, not by its first note as recordOfItem sets it.
            record.m_packet_objsub = kItemWholeObject;
            record.m_screen_objsub = kItemWholeObject;
            state.addSelectedObject(record);
            state.setSelectionChanged(true);
            // Set again for each item, so the last one added decides the final move position.
            state.selection().setMovePos(item.m_start);
            state.markChanged(UI_change::redraw);
        }
    }
}

// Works in three ways. A range becomes the items inside it; with neither range nor objects, the
// items at the play position are selected; selected notes and rests become a range that encloses
// them. False means the selection was left as it was.
bool toggleRangeAndObjects(Score_model& document, Score_layout& layout, UI_state& state)
{
    if (!state.selection().hasSelectedObjects()) {
        // Staves and bounds are copied out before clearSelection, since the loop below still needs
        // them afterwards.
        const std::set<TStaff_ident> staves = state.selection().staffs();
        if (state.selection().hasRangeSelection()) {
            Score_pos from = state.selection().start();
            Score_pos to = state.selection().end();
            from.m_grace_num = 0;
            to.m_grace_num = 0;
            state.clearSelection();
            for (const TStaff_ident& staff : staves) {
                if (Score_part* part = document.findPart(staff.m_part_id))
                    selectItemsInRange(document, layout, *part, staff.m_staff_num, state, from, to, 0);
            }
            return true;
        }
        // Without a range, the selection's part and staff and the play position name the place to
        // select at.
        Score_part* part = document.findPart(state.selection().partId());
        if (part == nullptr)
            return false;
        Score_pos from = state.modes().playPos();
        from.m_grace_num = 0;
        state.clearSelection();
        // The staff number is read after the clear, so this relies on clearSelection leaving it in
        // place. The empty end position restricts the search to items that start at the play
        // position.
        selectItemsInRange(document, layout, *part, state.selection().staffNum(), state, from, Score_pos{}, 0);
        return true;
    }
    std::vector<Score_selection> targets;
    state.collectTargets(document, layout, false, false, targets);
    Score_pos start;
    Score_pos last;
    std::set<TStaff_ident> staves;
    for (const Score_selection& t : targets) {
        if (t.m_score_obj_type != kSelectedNotes && t.m_score_obj_type != kSelectedRest)
            continue;
        start.keepEarlier(t.m_from_pos);
        // An unset last has no marker, so the first note or rest is taken without comparing
        // positions.
        if (last.m_marker == kNoMarker || t.m_from_pos > last)
            last = t.m_from_pos;
        // The set keeps one entry per staff however many notes are selected on it.
        staves.emplace(t.m_part_id, t.m_staff_num);
    }
    if (staves.empty())
        return false;
    // The range ends where the first of the staves moves on after the last selected start. If that
    // start is 2/4 and two parts continue at 3/4 and 5/8, the end is 5/8.
    Score_pos end;
    for (const TStaff_ident& staff : staves) {
        Score_part* part = document.findPart(staff.m_part_id);
        if (part == nullptr)
            continue;
        Score_pos candidate = nextRhythmicPos(*part, last);
        // The range does not run past the measure of the last selected item: a next position in a
        // later measure, or none, is replaced by the end of this measure.
        if (candidate.m_marker != last.m_marker)
            candidate = Score_pos(last.m_marker, kMeasureEndCount, 1, 0);
        end.keepEarlier(candidate);
    }
    // Without an end, or with one equal to the start, the range would be empty, so the objects
    // stay selected.
    if (end.m_marker == kNoMarker || positionsEqual(end, start))
        return false;
    // Everything that can fail is behind this point; only now are the objects dropped and the
    // range set.
    state.clearSelection();
    state.selection().setStart(start);
    state.selection().setEnd(end);
    for (const TStaff_ident& staff : staves)
        state.selection().addSelectedStaff(staff.m_part_id, staff.m_staff_num);
    state.setSelectionChanged(true);
    state.markChanged(UI_change::redraw);
    return true;
}

// Clears the old selection before looking at what was asked for, so a command that finds no part
// or measure leaves nothing selected. Ranges run from count 0 to the measure-end count, over the
// whole score or one measure.
void selectByContext(Score_model& document, Score_layout& layout, UI_state& state, std::uint32_t action)
{
    if (!state.modes().isSelectMode())
        state.setUIMode(kModeSelect);
    state.clearSelection();
    state.setSelectionChanged(true);
    state.markChanged(UI_change::redraw);
    if (action == ENUM_UI_COMMAND_SLAC) {
        state.selection().setStart(scoreStart(document));
        state.selection().setEnd(scoreEnd(document));
        // Only the parts in the layout's list are taken, and the metapart is left out.
        for (const std::int32_t part_id : layout.m_part_list) {
            if (const Score_part* part = document.findPart(part_id); part != nullptr && !part->isMetapart())
                addPartStaves(state, *part);
        }
        return;
    }
    if (action == ENUM_UI_COMMAND_SLAP) {
        // The part is read after the selection was cleared, so it relies on clearSelection keeping
        // the part id; an id of 0 counts as no part.
        const Score_part* part =
            state.selection().partId() == 0 ? nullptr : document.findPart(state.selection().partId());
        if (part == nullptr || part->isMetapart())
            return;
        state.selection().setStart(scoreStart(document));
        state.selection().setEnd(scoreEnd(document));
        addPartStaves(state, *part);
        return;
    }
    const std::uint32_t marker = state.pointer().contextInfo().m_bound_pos.m_marker;
    const Score_part* part = document.findPart(static_cast<std::int32_t>(state.pointer().contextInfo().m_part_id));
    // The context values are used only if the pointer lookup found something and it names both a
    // measure and an ordinary part.
    if (!state.pointer().contextFound() || marker == kNoMarker || part == nullptr || part->isMetapart())
        return;
    // ENUM_UI_COMMAND_SLPT spans the whole score; the other commands that get this far span just
    // the measure under the pointer.
    state.selection().setStart(action == ENUM_UI_COMMAND_SLPT ? scoreStart(document) : Score_pos(marker, 0, 1, 1));
    state.selection().setEnd(action == ENUM_UI_COMMAND_SLPT ? scoreEnd(document)
                                                            : Score_pos(marker, kMeasureEndCount, 1, 0));
    // Decides which staves the range covers: the one under the pointer, those of every listed
    // part, or, for the remaining commands, all staves of the part under the pointer.
    if (action == ENUM_UI_COMMAND_SSTM) {
        state.selection().addSelectedStaff(static_cast<std::int32_t>(part->partId()),
                                           state.pointer().contextInfo().m_data_staff_num);
    } else if (action == ENUM_UI_COMMAND_SSYM) {
        for (const std::int32_t part_id : layout.m_part_list) {
            if (const Score_part* shown = document.findPart(part_id); shown != nullptr && !shown->isMetapart())
                addPartStaves(state, *shown);
        }
    } else {
        addPartStaves(state, *part);
    }
}

// Returns false even when the selection moved; that change is reported through the marks set on
// the editing state.
bool actSelectNeighbourNote(UI_action_call& call)
{
    if (call.m_layout != nullptr)
        selectNeighbourNote(call.m_document, *call.m_layout, call.m_state, call.m_action);
    return false;
}

bool actSelectChordPitch(UI_action_call& call)
{
    if (call.m_layout != nullptr)
        selectChordPitch(call.m_document, *call.m_layout, call.m_state, call.m_action);
    return false;
}

// Unlike the other handlers here, this one passes on its result, which is true when the selection
// was converted.
bool actToggleRangeAndObjects(UI_action_call& call)
{
    return call.m_layout != nullptr && toggleRangeAndObjects(call.m_document, *call.m_layout, call.m_state);
}

bool actSelectByContext(UI_action_call& call)
{
    if (call.m_layout != nullptr)
        selectByContext(call.m_document, *call.m_layout, call.m_state, call.m_action);
    return false;
}
