// The entry cursor stepped by the keyboard, the editing cursor moved by the
// arrow keys, and the range selection grown and shrunk by Shift+arrows.
#include "ui/actions/ui_action_nav.h"

#include "core/core_enum_codes.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/queries/score_marker_queries.h"
#include "score/queries/score_part_queries.h"
#include "ui/actions/ui_action_handlers.h"
#include "ui/geometry/ui_point_hit.h"
#include "ui/state/ui_midi_ctl.h"
#include "ui/state/ui_state.h"

#include <vector>

namespace {

// The range keys' anchors: which side of the range the next key moves.
constexpr std::int32_t kAnchorStart = 0;
constexpr std::int32_t kAnchorEnd = 1;
// With no side chosen, the next key picks the one it grows: left takes the start, right the end.
// From then on the opposite key shrinks that same side.
constexpr std::int32_t kAnchorNone = 2;
// Vertical: the top or the bottom side moves; 2 while one staff is selected.
constexpr std::int32_t kAnchorTop = 0;
// The vertical side is kept in objectDrawOption2 and the horizontal one in objectDrawOption1, so
// growing over staves does not disturb which end in time is moving.
constexpr std::int32_t kAnchorBottom = 1;

// Space left of the previous measure's end where the cursor lands.
constexpr float kStepBackSpaces = 1.5f;

// The same four values with which the whole-measure selection of Insert Measure starts, so a range
// grown by measures begins exactly where a selected measure does.
Score_pos measureStart(std::uint32_t marker)
{
    return Score_pos(marker, 0, 1, 1);
}

// The end is marked by the special count kMeasureEndCount and not by the measure's length, which
// is why isMeasureEnd can decide from the count alone, without the part or the meter.
Score_pos measureEnd(std::uint32_t marker)
{
    return Score_pos(marker, kMeasureEndCount, 1, 0);
}

bool isMeasureEnd(const Score_pos& p)
{
    return p.m_count == kMeasureEndCount;
}

// The part of the cursor when it is one whose notes the keys walk.
Score_part* cursorPart(Score_model& document, const UI_state& state)
{
    Score_part* part = document.findPart(state.selection().partId());
    return part != nullptr && !part->isMetapart() ? part : nullptr;
}

// Collapses the selection onto p: play position, start, end and move position all become the same,
// so a range selected before is gone. Part and staff stay as they are; callers that change them do
// so separately.
void setCursor(UI_state& state, const Score_pos& p)
{
    state.setPlayPos(p);
    state.selection().setStart(p);
    state.selection().setEnd(p);
    state.selection().setMovePos(p);
    state.markChanged(UI_change::redraw);
    state.markChanged(UI_change::part_voice);
    state.markChanged(UI_change::instrument_panels);
}

// The measure before marker that the layout shows, else the first one.
std::uint32_t previousVisibleOrFirst(const Score_model& document, const Score_layout& layout, std::uint32_t marker)
{
    const Score_part& metapart = document.metapart();
    const std::uint32_t previous = layout.findPreviousVisibleMarker(metapart, marker);
    return previous != kNoMarker ? previous : metapart.firstMarker();
}

// Passes on the measure the layout shows before p's own, so that a step back from a measure's
// start has a measure to go to. In the first measure that is the first marker itself.
Score_pos previousNotePosition(Score_model& document, const Score_layout& layout, Score_part& part, const Score_pos& p)
{
    return previousRhythmicPos(part, p, previousVisibleOrFirst(document, layout, p.m_marker));
}

// The cursor staff's system and its index there; false when either is
// missing.
bool cursorStaff(Score_layout& layout, const UI_state& state, std::int32_t& system_idx, std::int32_t& staff_idx)
{
    // The system comes from the play position, the staff from the selection's part and staff
    // number. Both must be found together, otherwise the up and down keys do nothing.
    if (!layout.systemIndexAtPosition(state.modes().playPos(), system_idx))
        return false;
    const Score_system* system = layout.systemAt(system_idx);
    if (system == nullptr)
        return false;
    staff_idx = system->findStaffIndex(state.selection().partId(), state.selection().staffNum());
    return staff_idx >= 0;
}

// The play position mapped by its time into another system.
bool positionInSystem(const Score_layout& layout, const Score_system& from, const Score_system& to, const Score_pos& p,
                      Score_pos& out)
{
    // Keeps the cursor at the same horizontal place: the x of p in the old system is read as a
    // time in the new one, and that time is turned back into a position. The first position of the
    // tween is taken.
    TPosition_tween tween;
    if (!layout.locateTime(to.rtimeAtX(from.xAtPosition(p)), tween))
        return false;
    out = tween.m_pos1;
    return out.m_marker != kNoMarker;
}

// An unchanged position is skipped entirely, which also means no change flags and no collapse of
// the selection. A staff change at the same position thus needs flagStaffChange as well.
void moveCursorTo(UI_state& state, const Score_pos& p)
{
    if (p.m_marker != kNoMarker && !positionsEqual(p, state.modes().playPos()))
        setCursor(state, p);
}

void flagStaffChange(UI_state& state)
{
    state.markChanged(UI_change::redraw);
    state.markChanged(UI_change::part_voice);
    state.markChanged(UI_change::instrument_panels);
}

// The staves of the view top to bottom: each part of the part list with its
// staves 1 to its staff count.
std::vector<TStaff_ident> viewStaves(Score_model& document, const Score_layout& layout)
{
    // The list follows the layout's part order and leaves out the metapart and ids without a part.
    // Hidden staves are still in it; addNextStaff skips them against the current range.
    std::vector<TStaff_ident> staves;
    for (const std::int32_t part_id : layout.m_part_list) {
        const Score_part* part = document.findPart(part_id);
        if (part == nullptr || part->isMetapart())
            continue;
        // A part that reports 0 staves still counts as one, so it can be reached by the range
        // keys.
        const std::uint8_t count = part->staffCount() == 0 ? std::uint8_t(1) : part->staffCount();
        for (std::uint8_t staff = 1; staff <= count; ++staff)
            staves.emplace_back(part_id, staff);
    }
    return staves;
}

bool hiddenInRange(const Score_layout& layout, const UI_state& state, const TStaff_ident& staff)
{
    return layout.isStaffHiddenAt(staff.m_part_id, staff.m_staff_num,
                                  static_cast<std::int32_t>(state.selection().start().m_marker),
                                  static_cast<std::int32_t>(state.selection().end().m_marker));
}

// After the first selected staff in walking order, the first one neither
// selected nor hidden in the range joins the selection.
template <typename It>
void addNextStaff(const Score_layout& layout, UI_state& state, It begin, It end)
{
    // Walking starts to count at the first selected staff, so staves before it are passed over.
    // With staves 1 to 4 and 2 and 3 selected, the forward walk adds 4 and the reverse walk adds
    // 1. A gap between selected staves is filled first, and nothing is added when no free, shown
    // staff follows.
    bool seen = false;
    for (It it = begin; it != end; ++it) {
        const bool selected = state.selection().isStaffSelected(it->m_part_id, it->m_staff_num);
        if (selected) {
            seen = true;
        } else if (seen && !hiddenInRange(layout, state, *it)) {
            state.selection().addSelectedStaff(it->m_part_id, it->m_staff_num);
            return;
        }
    }
}

// The first selected staff in walking order leaves the range, never the last.
template <typename It>
void removeFirstStaff(UI_state& state, It begin, It end)
{
    for (It it = begin; it != end; ++it) {
        if (state.selection().isStaffSelected(it->m_part_id, it->m_staff_num)) {
            state.selection().toggleSelectedStaff(it->m_part_id, it->m_staff_num, 1);
            break;
        }
    }
    // Back at a single staff there is no side left to shrink, so the anchor is released and the
    // next up or down key may grow the range in its own direction.
    if (state.selection().staffs().size() == 1)
        state.pointer().setObjectDrawOption2(kAnchorNone);
}

// The pointer's staff degree on the staff of another system; y unchanged on
// its own system. False when the staff is not laid out.
bool yOnItsSystem(const Score_system& target, const TBox_locator& locator, const TPoint_info& info, float& y)
{
    if (locator.m_system_idx == info.m_lox.m_system_idx)
        return true;
    const Score_sys_staff* staff = target.getStaff(locator.m_staff_idx);
    if (staff == nullptr)
        return false;
    // A staff degree is half a line space, counted from the staff's center. With a line spacing of
    // 10 and degree 4 the pointer lands 10 * 0.5 * 4 = 20 units from the center, so it keeps its
    // pitch place on a staff of another size.
    y = staff->m_line_spc * 0.5f * info.m_staff_deg + staff->m_center;
    return true;
}

void placePointer(UI_state& state, float x, float y)
{
    state.pointer().setPointerX(x);
    state.pointer().setPointerY(y);
    state.markChanged(UI_change::cursor);
    state.markChanged(UI_change::pointer_moved);
}

// The pointer in another measure: at its start, or a step back from its end,
// at the same staff degree. False when the measure is not laid out.
bool pointerInMeasure(Score_layout& layout, const TPoint_info& info, std::uint32_t marker, bool at_end, float& x,
                      float& y)
{
    TBox_locator locator;
    if (marker == kNoMarker || !layout.locateMeasure(static_cast<std::int32_t>(info.m_part_id), info.m_staff_num,
                                                     static_cast<std::int32_t>(marker), locator))
        return false;
    const Score_system* target = layout.systemAt(locator.m_system_idx);
    if (target == nullptr)
        return false;
    // Stepping back stops 1.5 spaces short of the end, which puts the pointer beside the barline
    // and not on it. x may be written even when the call then fails on the staff, so a caller must
    // not use it after false.
    x = at_end ? target->xAtPosition(measureEnd(marker)) - layout.spacesToUnits(kStepBackSpaces)
               : target->xAtPosition(Score_pos(marker, 0, 1));
    return yOnItsSystem(*target, locator, info, y);
}

// The pointer one position on or back; past the measure's edge, at the next
// measure's start or a step before the previous measure's end.
void stepPointer(Score_model& document, Score_layout& layout, UI_state& state, bool forward)
{
    // The step starts from what lies under the pointer now, not from the play position; with no
    // point info there nothing moves.
    TPoint_info info;
    if (!getPointInfo(layout, state.pointer().pointerX(), state.pointer().pointerY(), state.currentVoice(0), info))
        return;
    const Score_system* system = layout.systemAt(info.m_lox.m_system_idx);
    if (system == nullptr)
        return;
    float x = state.pointer().pointerX();
    float y = state.pointer().pointerY();
    const Score_pos& step = forward ? info.m_next_pos : info.m_prev_pos;
    // Going forward, the measure's end does not count as a stop: it leads straight to the start of
    // the next measure. Going back, any previous position in the info is taken as it is, and the
    // neighboring measure is used when there is none.
    if (step.m_marker != kNoMarker && !(forward && isMeasureEnd(step))) {
        x = system->xAtPosition(step);
    } else {
        const std::uint32_t marker = forward ? findNextMarker(document.metapart(), info.m_bound_pos.m_marker)
                                             : findPreviousMarker(document.metapart(), info.m_bound_pos.m_marker);
        // x and y reach the pointer only after the whole lookup has succeeded, so a neighbor that
        // is missing or not laid out leaves the pointer where it was.
        if (!pointerInMeasure(layout, info, marker, !forward, x, y))
            return;
    }
    placePointer(state, x, y);
}

}  // namespace

void moveCursorNext(Score_model& document, Score_layout& layout, UI_state& state)
{
    stepPointer(document, layout, state, true);
}

void moveCursorPrevious(Score_model& document, Score_layout& layout, UI_state& state)
{
    stepPointer(document, layout, state, false);
}

// Moves a range boundary on by one step, treating each measure's end as a stop of its own. From
// the last note of measure 3 the result is the end of 3; from there the search begins at the start
// of the next shown measure and gives the first step after it. An empty position means there is no
// part or no further shown measure.
Score_pos nextPositionAfter(Score_model& document, const Score_layout& layout, const UI_state& state,
                            const Score_pos& p)
{
    Score_part* part = document.findPart(state.selection().partId());
    if (part == nullptr)
        return {};
    std::uint32_t marker = p.m_marker;
    Score_pos from = p;
    if (isMeasureEnd(p)) {
        marker = layout.findNextVisibleMarker(document.metapart(), p.m_marker);
        if (marker == kNoMarker)
            return {};
        from = Score_pos(marker, 0, 1, 1);
    }
    const Score_pos next = nextRhythmicPos(*part, from);
    // A result in another measure is not used, even if the part has a note there; the end of the
    // present measure comes first.
    if (next.m_marker == marker)
        return next;
    return measureEnd(marker);
}

// The result does not tell whether the cursor moved: it is true when step mode is on and the MIDI
// input has been given the position, even if the key had no effect.
bool moveCursor(Score_model& document, Score_layout& layout, UI_state& state, std::uint32_t action)
{
    if (action == ENUM_UI_COMMAND_NALF || action == ENUM_UI_COMMAND_NART) {
        if (Score_part* part = cursorPart(document, state)) {
            const Score_pos p = state.modes().playPos();
            Score_pos target;
            if (action == ENUM_UI_COMMAND_NALF) {
                target = previousNotePosition(document, layout, *part, p);
            } else {
                target = nextRhythmicPos(*part, p);
                // Unlike nextPositionAfter, the cursor does not stop at the measure's end. On
                // leaving the measure it goes to the start of the next one the layout shows, which
                // passes over measures that are not shown. After the last shown measure the target
                // is empty.
                if (target.m_marker != p.m_marker) {
                    const std::uint32_t next = layout.findNextVisibleMarker(document.metapart(), p.m_marker);
                    target = next == kNoMarker ? Score_pos{} : Score_pos(next, 0, 1);
                }
            }
            if (p.m_marker != kNoMarker)
                moveCursorTo(state, target);
        }
    } else if (action == ENUM_UI_COMMAND_NAUP) {
        moveCursorUp(document, layout, state);
    } else if (action == ENUM_UI_COMMAND_NADN) {
        moveCursorDown(document, layout, state);
    }
    if (!state.modes().isStepMode() || state.modes().midiInput() == nullptr)
        return false;
    // Done after the move, so that notes entered next from the MIDI input go to the new staff and
    // position and not to the old ones.
    state.modes().midiInput()->setStepPosition(document, state.selection().partId(), state.entry().voices(),
                                               state.selection().staffNum(), state.modes().playPos());
    return true;
}

void moveCursorUp(Score_model& /*document*/, Score_layout& layout, UI_state& state)
{
    std::int32_t system_idx = 0;
    std::int32_t staff_idx = 0;
    if (!cursorStaff(layout, state, system_idx, staff_idx))
        return;
    const Score_system& system = *layout.systemAt(system_idx);
    Score_pos target = state.modes().playPos();
    // On the topmost shown staff, or above it, the key leaves the system and goes to the last
    // shown staff of the one before. Part and staff change only if the position could be mapped
    // there, so the cursor cannot end up with the new staff and the old system's position.
    if (static_cast<std::uint32_t>(staff_idx) <= system.firstShownStaffIndex()) {
        const Score_system* previous = layout.systemAt(system_idx - 1);
        const Score_sys_staff* last = previous != nullptr ? previous->lastShownStaff() : nullptr;
        Score_pos mapped;
        if (last != nullptr && positionInSystem(layout, system, *previous, state.modes().playPos(), mapped)) {
            target = mapped;
            state.selection().setPartId(last->m_part_id);
            state.selection().setStaffNum(last->m_staff_num);
        }
    } else {
        // Within the system the first staff above that is not hidden is taken. The position stays
        // the same, so moveCursorTo does nothing here and the flags below cause the redraw.
        for (std::int32_t i = staff_idx - 1; i >= 0; --i) {
            const Score_sys_staff* staff = system.getStaff(i);
            if (staff != nullptr && !staff->m_is_hidden) {
                state.selection().setPartId(staff->m_part_id);
                state.selection().setStaffNum(staff->m_staff_num);
                break;
            }
        }
    }
    moveCursorTo(state, target);
    flagStaffChange(state);
}

void moveCursorDown(Score_model& /*document*/, Score_layout& layout, UI_state& state)
{
    std::int32_t system_idx = 0;
    std::int32_t staff_idx = 0;
    if (!cursorStaff(layout, state, system_idx, staff_idx))
        return;
    const Score_system& system = *layout.systemAt(system_idx);
    Score_pos target = state.modes().playPos();
    bool moved = false;
    // Starts below the cursor's staff and ends at the first shown one. cursorStaff has ruled out a
    // negative index, so the cast to an unsigned type holds.
    for (std::size_t i = static_cast<std::size_t>(staff_idx) + 1; i < system.m_staves.size(); ++i) {
        const Score_sys_staff& staff = system.m_staves[i];
        if (staff.m_is_hidden)
            continue;
        if (staff.m_part_id != state.selection().partId() || staff.m_staff_num != state.selection().staffNum()) {
            state.selection().setPartId(staff.m_part_id);
            state.selection().setStaffNum(staff.m_staff_num);
            moved = true;
            break;
        }
    }
    // The next system is tried once no shown staff is left below in this one. As in moveCursorUp,
    // part and staff are set after the mapping succeeds, and otherwise the cursor stays.
    if (!moved) {
        const Score_system* next = layout.systemAt(system_idx + 1);
        const Score_sys_staff* first = next != nullptr ? next->firstShownStaff() : nullptr;
        Score_pos mapped;
        if (first != nullptr && positionInSystem(layout, system, *next, state.modes().playPos(), mapped)) {
            target = mapped;
            state.selection().setPartId(first->m_part_id);
            state.selection().setStaffNum(first->m_staff_num);
        }
    }
    flagStaffChange(state);
    moveCursorTo(state, target);
}

// Moves the start back while the start is the moving side, or the end back when the range was
// grown to the right before. With the shift key the step is a measure, otherwise one rhythmic
// position.
void extendRangeLeft(Score_model& document, Score_layout& layout, UI_state& state)
{
    Score_part* part = document.findPart(state.selection().partId());
    if (part == nullptr)
        return;
    const Score_part& metapart = document.metapart();
    const std::int32_t anchor = state.pointer().objectDrawOption1();
    if (anchor == kAnchorStart || anchor == kAnchorNone) {
        state.pointer().setObjectDrawOption1(kAnchorStart);
        Score_pos start;
        if (state.keys().shift()) {
            // A start inside a measure first goes to that measure's own start, and to the previous
            // shown measure on the next key. From the middle of measure 5 the starts are 5, then
            // 4.
            const std::uint32_t marker =
                state.selection().start().m_count != 0
                    ? state.selection().start().m_marker
                    : layout.findPreviousVisibleMarker(metapart, state.selection().start().m_marker);
            if (marker == kNoMarker)
                return;
            start = measureStart(marker);
        } else {
            start = previousNotePosition(document, layout, *part, state.selection().start());
        }
        // The strict comparison keeps the range from becoming empty or reversed; a start that
        // fails it is dropped.
        if (start < state.selection().end())
            state.selection().setStart(start);
        return;
    }
    Score_pos end;
    if (state.keys().shift()) {
        // Here the end's own measure is given up whole, wherever in it the end lies: from the
        // middle or the end of measure 7 the new end is that of measure 6. If that does not lie
        // after the start, the range stays as it is.
        const std::uint32_t marker = layout.findPreviousVisibleMarker(metapart, state.selection().end().m_marker);
        if (marker == kNoMarker)
            return;
        end = measureEnd(marker);
    } else {
        end = previousNotePosition(document, layout, *part, state.selection().end());
    }
    if (end > state.selection().start())
        state.selection().setEnd(end);
}

void extendRangeRight(Score_model& document, Score_layout& layout, UI_state& state)
{
    if (document.findPart(state.selection().partId()) == nullptr)
        return;
    const Score_part& metapart = document.metapart();
    const std::int32_t anchor = state.pointer().objectDrawOption1();
    if (anchor == kAnchorEnd || anchor == kAnchorNone) {
        state.pointer().setObjectDrawOption1(kAnchorEnd);
        Score_pos end;
        if (state.keys().shift()) {
            // An end inside a measure first completes that measure, and one already at the
            // measure's end goes on to the next shown one. From the middle of measure 3 the ends
            // are those of 3, then 4.
            const std::uint32_t marker = isMeasureEnd(state.selection().end())
                                             ? layout.findNextVisibleMarker(metapart, state.selection().end().m_marker)
                                             : state.selection().end().m_marker;
            if (marker == kNoMarker)
                return;
            end = measureEnd(marker);
        } else {
            end = nextPositionAfter(document, layout, state, state.selection().end());
        }
        // Growing to the right needs no comparison with the start, since the new end lies further
        // on; an end without a measure is the case to refuse.
        if (end.m_marker != kNoMarker)
            state.selection().setEnd(end);
        return;
    }
    Score_pos start;
    if (state.keys().shift()) {
        // An end at count 0 takes in nothing of its own measure, so a start moved on by whole
        // measures is refused before any lookup.
        if (state.selection().end().m_count == 0)
            return;
        const std::uint32_t marker = layout.findNextVisibleMarker(metapart, state.selection().start().m_marker);
        if (marker == kNoMarker)
            return;
        start = measureStart(marker);
    } else {
        start = nextPositionAfter(document, layout, state, state.selection().start());
    }
    if (start < state.selection().end())
        state.selection().setStart(start);
}

// Up grows the range at its top, or shrinks it at the bottom if Down had grown it. Both walk the
// staves in reverse. With 2 and 3 selected and the bottom as moving side, Up takes out 3, which
// releases the anchor, and the next Up adds 1.
void extendRangeUp(Score_model& document, Score_layout& layout, UI_state& state)
{
    const std::vector<TStaff_ident> staves = viewStaves(document, layout);
    const std::int32_t anchor = state.pointer().objectDrawOption2();
    if (anchor == kAnchorTop || anchor == kAnchorNone) {
        state.pointer().setObjectDrawOption2(kAnchorTop);
        addNextStaff(layout, state, staves.rbegin(), staves.rend());
    } else {
        removeFirstStaff(state, staves.rbegin(), staves.rend());
    }
}

// The mirror of extendRangeUp: the same two helpers walk the staves from the top, so the first
// selected staff they meet is the topmost one, which leaves when the top is the moving side.
void extendRangeDown(Score_model& document, Score_layout& layout, UI_state& state)
{
    const std::vector<TStaff_ident> staves = viewStaves(document, layout);
    const std::int32_t anchor = state.pointer().objectDrawOption2();
    if (anchor == kAnchorBottom || anchor == kAnchorNone) {
        state.pointer().setObjectDrawOption2(kAnchorBottom);
        addNextStaff(layout, state, staves.begin(), staves.end());
    } else {
        removeFirstStaff(state, staves.begin(), staves.end());
    }
}

void extendRange(Score_model& document, Score_layout& layout, UI_state& state, std::uint32_t action)
{
    switch (action) {
    case ENUM_UI_COMMAND_SERL:
        extendRangeLeft(document, layout, state);
        break;
    case ENUM_UI_COMMAND_SERR:
        extendRangeRight(document, layout, state);
        break;
    case ENUM_UI_COMMAND_SERU:
        extendRangeUp(document, layout, state);
        break;
    case ENUM_UI_COMMAND_SERD:
        extendRangeDown(document, layout, state);
        break;
    default:
        break;
    }
}

// One handler for both directions: every action other than ENUM_UI_COMMAND_MVNX steps back, so it
// must be bound to these two commands alone.
bool actMoveEntryCursor(UI_action_call& call)
{
    if (call.m_layout == nullptr)
        return false;
    if (call.m_action == ENUM_UI_COMMAND_MVNX)
        moveCursorNext(call.m_document, *call.m_layout, call.m_state);
    else
        moveCursorPrevious(call.m_document, *call.m_layout, call.m_state);
    // False because stepping moves the pointer and leaves the score as it was.
    return false;
}

// Passes on moveCursor's result, so false is also the normal answer to a key that moved the cursor
// outside step mode.
bool actMoveCursor(UI_action_call& call)
{
    return call.m_layout != nullptr && moveCursor(call.m_document, *call.m_layout, call.m_state, call.m_action);
}
