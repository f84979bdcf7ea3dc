// The score view's clicks, drags and releases in the selection, entry and
// playing states.
#include "ui/actions/ui_action_click.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "playback/dispatcher/ply_control.h"
#include "score/document/score_part.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score_tools/score_channel.h"
#include "ui/actions/ui_action_audition.h"
#include "ui/actions/ui_action_handles.h"
#include "ui/actions/ui_action_items.h"
#include "ui/geometry/ui_point_hit.h"
#include "ui/state/ui_midi_ctl.h"
#include "ui/state/ui_state.h"

#include <algorithm>

namespace {

// Objsub codes of a note that a double click keeps.
constexpr std::uint16_t kKeptItemsFirst = 1500;
constexpr std::uint16_t kKeptItemsLast = 1749;
constexpr std::int32_t kStaffTypeTab = 3;

Score_pos withCountZero(Score_pos p)
{
    p.m_count = 0;
    return p;
}

// A position counts as found when its marker is set. The count is not looked at, so the very start
// of a measure is a found position too.
bool hasMarker(const Score_pos& p)
{
    return p.m_marker != kNoMarker;
}

// The usual position at a click.
Score_pos clickPosition(const TPoint_info& info)
{
    // Falls back from the position under the point to the one before it, and last to the bound
    // position's measure at count 0. That last result has no marker if the bound position has
    // none.
    if (hasMarker(info.m_over_pos))
        return info.m_over_pos;
    if (hasMarker(info.m_prev_pos))
        return info.m_prev_pos;
    return withCountZero(info.m_bound_pos);
}

// Where a click lands against a selected range.
Score_pos rangeClickPosition(const TPoint_info& info)
{
    if (hasMarker(info.m_over_pos))
        return info.m_over_pos;
    // In a gap the following position wins over the preceding one, unlike in clickPosition: with
    // 1/4 before and 2/4 after the point, this gives 2/4 and clickPosition 1/4. A following
    // position at the measure's end is passed over, so behind the last position the preceding one
    // is used.
    if (hasMarker(info.m_next_pos) && info.m_next_pos.m_count != kMeasureEndCount)
        return info.m_next_pos;
    if (hasMarker(info.m_prev_pos))
        return info.m_prev_pos;
    return withCountZero(info.m_bound_pos);
}

// The cursor of a plain click on empty staff space.
Score_pos emptyClickCursor(const TPoint_info& info)
{
    if (hasMarker(info.m_over_pos))
        return info.m_over_pos;
    if (!hasMarker(info.m_prev_pos))
        return withCountZero(info.m_bound_pos);
    // A following position at the measure's end is accepted here, unlike in rangeClickPosition, so
    // a click behind the last position can put the cursor at the end of the measure.
    if (hasMarker(info.m_next_pos))
        return info.m_next_pos;
    return withCountZero(info.m_bound_pos);
}

Score_pos laterPosition(const Score_pos& a, const Score_pos& b)
{
    // An unset a is replaced by b without comparing, which lets a running maximum begin from an
    // empty position. b is not tested, so callers pass one with a marker.
    if (!hasMarker(a))
        return b;
    return b > a ? b : a;
}

// Needs at least one hit, because hits.front() is read before the loop. The first hit alone is
// selected, unless all of them are rests, in which case every one is.
void selectHits(Score_model& document, Score_layout& layout, UI_state& state, const std::vector<Score_selection>& hits,
                int count, bool add, bool extend, std::int32_t staff_type)
{
    const bool all_rests = std::all_of(hits.begin(), hits.end(),
                                       [](const Score_selection& h) { return h.m_score_obj_type == kSelectedRest; });
    // Moving the end onto the start ends a range selection, so that a range does not stay beside
    // the selected objects.
    state.selection().setEnd(state.selection().start());
    // An adding click on an object already selected keeps the whole selection; on another object,
    // without Shift or Ctrl, it first clears what was selected. The test uses the hit as given,
    // before a double click widens it.
    if (!extend && !(add && state.selection().isObjectSelected(hits.front())))
        state.clearSelection();
    for (Score_selection hit : hits) {
        const bool kept = hit.m_packet_objsub >= kKeptItemsFirst && hit.m_packet_objsub <= kKeptItemsLast;
        // Exactly two clicks: a triple click keeps the sub-object. A code of 1500 or 1749 is still
        // inside the kept range, 1750 is widened.
        if (count == 2 && staff_type != kStaffTypeTab && !kept) {
            hit.m_packet_objsub = kItemWholeObject;
            hit.m_screen_objsub = kItemWholeObject;
        }
        if (add)
            state.addSelectedObject(hit);
        else if (extend)
            state.toggleSelectedObject(hit);
        else
            state.addSelectedObject(hit);
        if (!add && state.entry().echoSelection())
            auditionSelectedObject(document, layout, state, hit);
        if (!all_rests)
            break;
    }
}

bool isNoteOrRest(const Score_selection& object)
{
    return (object.m_score_obj_type == kSelectedNotes || object.m_score_obj_type == kSelectedRest) &&
           hasMarker(object.m_from_pos);
}

// Where the note or rest of a selected object starts, and the earliest later
// start of a note or rest in its measure (the measure's end after its last).
bool objectSpan(Score_model& document, const Score_selection& object, Score_pos& at, Score_pos& next)
{
    Score_part* part = document.findPart(object.m_part_id);
    if (part == nullptr)
        return false;
    const std::uint32_t marker = object.m_from_pos.m_marker;
    Score_part_filter in_measure;
    in_measure.setMarker(marker);
    bool found = false;
    std::vector<Score_pos> starts;
    Score_part_cursor cursor = part->cursorAtMarkerFiltered(marker, in_measure);
    while (cursor.stepForward()) {
        const Core_packet& packet = *cursor.packet();
        if (packet.type() != PACKET_NOTES && packet.type() != PACKET_REST)
            continue;
        std::uint32_t objnum = 0;
        if (!found && packet.getUInt32(PROP_SCORE_OBJNUM, objnum) == kPacketOk && objnum == object.m_packet_objnum) {
            at = cursor.position();
            found = true;
        }
        starts.push_back(cursor.position());
    }
    // The starts are compared only now because at is not known until the walk has met the object.
    // Starts equal to at are passed over: with starts 0/4, 1/4, 1/4, 2/4 and at 1/4, next becomes
    // 2/4; with at 2/4 it stays the measure's end.
    next = Score_pos(marker, kMeasureEndCount, 1, 0);
    for (const Score_pos& start : starts)
        if (found && at < start && start < next)
            next = start;
    return found;
}

// Shift+click from one selected note or rest to another of the same part:
// the range from the earlier to the later one's end, on the staves of both.
bool selectRangeToHit(Score_model& document, Score_layout& layout, UI_state& state, const Score_selection& hit)
{
    const std::vector<Score_selection>& objects = state.selection().objects();
    if (objects.size() != 1 || !isNoteOrRest(objects.front()) || !isNoteOrRest(hit) ||
        objects.front().m_part_id != hit.m_part_id)
        return false;
    // Copied because clearSelection below acts on the list that objects refers to.
    const Score_selection first = objects.front();
    Score_pos first_at, first_next, hit_at, hit_next;
    // Both spans are found before anything is changed, so a failure leaves the old selection whole
    // and the caller can treat the click as an ordinary one.
    if (!objectSpan(document, first, first_at, first_next) || !objectSpan(document, hit, hit_at, hit_next))
        return false;
    // With the selected note at 3/4, last in its measure, and the hit at 1/4 followed by 2/4, the
    // range runs from 1/4 to the measure's end: start and end come from different objects.
    const bool hit_later = first_at < hit_at;
    const Score_pos start = hit_later ? first_at : hit_at;
    const Score_pos end = hit_later ? hit_next : first_next;
    state.clearSelection();
    state.setPlayPos(start);
    state.selection().setStart(start);
    state.selection().setEnd(end);
    state.selection().setPartId(hit.m_part_id);
    state.selection().setStaffNum(first.m_staff_num);
    state.selection().addSelectedStaff(first.m_part_id, first.m_staff_num);
    state.selection().addSelectedStaff(hit.m_part_id, hit.m_staff_num);
    state.syncCurrentStaff(layout);
    state.markChanged(UI_change::part_voice);
    state.markChanged(UI_change::instrument_panels);
    return true;
}

// Runs after each selection click and sets the handle drag either way, so a click beside the
// handles also ends one left from before. The indexes are stored only on a hit, and the layout is
// not asked while the handles are hidden.
void grabHandle(const Score_layout& layout, UI_state& state, float x, float y)
{
    std::int32_t system_idx = 0;
    std::int32_t part_id = 0;
    std::int32_t staff_num = 0;
    state.pointer().setHandleDrag(state.modes().showDragHandles() &&
                                  layout.staffHandleAtPoint(x, y, system_idx, part_id, staff_num));
    if (state.pointer().handleDrag()) {
        state.pointer().setHandleSystemIdx(system_idx);
        state.pointer().setHandlePartId(part_id);
        state.pointer().setHandleStaffNum(static_cast<std::uint8_t>(staff_num));
    }
}

}  // namespace

// First works out how the click changes the range, the staves or the cursor. A branch that settles
// the click clears select_hits; otherwise the hits go to selectHits at the end. A Shift double
// click on empty space with a range runs both the range step and the measure step.
void clickSelect(Score_model& document, Score_layout& layout, UI_state& state, const std::vector<Score_selection>& hits,
                 float x, float y, int count, bool add)
{
    TPoint_info info;
    const bool staff_hit = getPointInfo(layout, x, y, 0, info);
    const bool shift = state.keys().shift();
    const bool ctrl = state.keys().control();
    const bool extend = shift || ctrl;
    const bool plain = !extend && !add && count == 1;
    state.setSelectionChanged(true);

    bool select_hits = true;
    bool add_inside = false;
    if (!staff_hit) {
        // Away from the staves only a plain click clears; with a key held, when adding or on a
        // repeated click the selection stays. Hits passed in can still be selected below.
        if (plain)
            state.clearSelection();
    } else {
        const Score_sys_staff* staff = layout.staffAtRef(info.m_lox);
        const std::int32_t part_id = staff != nullptr ? staff->m_part_id : static_cast<std::int32_t>(info.m_part_id);
        const std::uint8_t staff_num = staff != nullptr ? staff->m_staff_num : info.m_staff_num;
        const bool range = state.selection().hasRangeSelection();
        const Score_pos m = range ? rangeClickPosition(info) : clickPosition(info);
        const Score_pos& u = info.m_upcoming_pos;
        // The start is compared with m and the end with u. For a range of 1/4 to 3/4, m 2/4 with u
        // 3/4 is inside, and m 0/4 is before.
        const bool before = range && m < state.selection().start();
        const bool after = range && u > state.selection().end();
        const bool inside = range && !(m < state.selection().start()) && positionAtOrBefore(u, state.selection().end());
        // An adding click inside a range leaves it alone: selectHits would collapse the range.
        add_inside = add && inside;
        const bool empty_add = add && !range && !state.selection().hasSelectedObjects();

        if (shift && range) {
            if (before)
                state.selection().setStart(m);
            // On a staff already selected, a click inside the range moves the end to m, which can
            // shorten it. On another staff a click inside leaves both ends as they are and brings
            // in the staff.
            if (state.selection().isStaffSelected(part_id, staff_num)) {
                if (inside || after)
                    state.selection().setEnd(m);
            } else {
                if (after)
                    state.selection().setEnd(m);
                state.selection().addSelectedStaff(part_id, staff_num);
                state.selection().fillStaffRange(layout);
                state.syncCurrentStaff(layout);
            }
            select_hits = false;
        } else if (shift && !range && count == 1 && !hits.empty() &&
                   selectRangeToHit(document, layout, state, hits.front())) {
            // The new range stands for both objects; selecting the hit as well would collapse it.
            select_hits = false;
        } else if (ctrl && inside) {
            // Ctrl inside a range switches the clicked staff and keeps the range; Ctrl outside it
            // falls through to the hits.
            state.selection().toggleSelectedStaff(part_id, staff_num, 1);
            state.syncCurrentStaff(layout);
            select_hits = false;
        } else if ((plain || empty_add) && hits.empty()) {
            TPoint_info second;
            const TPoint_info& at = getPointInfo(layout, x, y, 0, second, false, true) ? second : info;
            const Score_pos cursor = emptyClickCursor(at);
            state.clearSelection();
            state.setPlayPos(cursor);
            state.selection().setStart(cursor);
            state.selection().setEnd(cursor);
            // Compared before setPartId below, after which the two would agree.
            if (state.selection().partId() != part_id)
                state.markChanged(UI_change::selected_part);
            state.selection().setPartId(part_id);
            state.selection().setStaffNum(staff_num);
            state.markChanged(UI_change::part_voice);
            state.markChanged(UI_change::instrument_panels);
        }

        // A repeated click on empty staff space takes the whole measure. With Shift or Ctrl the
        // measure is joined to what was selected: a range in measure 103 extended by a double
        // click on 101 then starts at 101, count 0, and keeps its end in 103.
        if (count >= 2 && !add && hits.empty() && hasMarker(info.m_bound_pos)) {
            const Score_pos start(info.m_bound_pos.m_marker, 0, 1, 1);
            const Score_pos end(info.m_bound_pos.m_marker, kMeasureEndCount, 1, 0);
            if (extend) {
                Score_pos play = state.modes().playPos();
                play.keepEarlier(start);
                state.setPlayPos(play);
                Score_pos sel_start = state.selection().start();
                sel_start.keepEarlier(start);
                state.selection().setStart(sel_start);
                state.selection().setEnd(laterPosition(state.selection().end(), end));
            } else {
                state.clearSelection();
                state.setPlayPos(start);
                state.selection().setStart(start);
                state.selection().setEnd(end);
            }
            if (count == 2)
                state.selection().addSelectedStaff(part_id, staff_num);
            else
                state.selection().selectAllShownStaves(layout);
            state.syncCurrentStaff(layout);
            select_hits = false;
        }
    }
    if (select_hits && !add_inside && !hits.empty())
        selectHits(document, layout, state, hits, count, add, extend, info.m_staff_type);
    state.markChanged(UI_change::redraw);
    grabHandle(layout, state, x, y);
}

void clickStepEntry(Score_model& document, Score_layout& layout, UI_state& state, float x, float y)
{
    TPoint_info info;
    if (!getPointInfo(layout, x, y, 0, info))
        return;
    state.clearSelection();
    if (state.modes().midiInput() != nullptr)
        state.modes().midiInput()->setStepPosition(document, static_cast<std::int32_t>(info.m_part_id),
                                                   state.entry().voices(), info.m_data_staff_num, clickPosition(info));
    state.markChanged(UI_change::part_voice);
    state.markChanged(UI_change::instrument_panels);
}

void clickWhilePlaying(Score_model& /*document*/, Score_layout& layout, UI_state& state, float x, float y)
{
    // Playback that is running on is not moved by a click; only a waiting one is.
    if (!state.modes().isPlayWaiting())
        return;
    TPoint_info info;
    if (!getPointInfo(layout, x, y, 0, info))
        return;
    state.clearSelection();
    if (Ply_control* dispatcher = getDispatcher())
        dispatcher->requestReposition(clickPosition(info));
}

void clickRealtimeEntry(Score_model& document, Score_layout& layout, UI_state& state, float x, float y)
{
    TPoint_info info;
    if (!getPointInfo(layout, x, y, 0, info))
        return;
    state.clearSelection();
    if (UI_midi_ctl* input = state.modes().midiInput().get())
        input->engageRecord(document, layout, state, static_cast<std::int32_t>(info.m_part_id), info.m_data_staff_num,
                            clickPosition(info), input->isOverdub());
}

// The first move only opens the drag: point is not used and the band has no size. Each later move
// sets the far corner. The playing state is tested only at the opening, so playback started later
// does not stop a drag under way.
void dragUpdate(Score_layout& layout, UI_state& state, const TPoint& point)
{
    if (state.pointer().isPointerInfoInvalid())
        return;
    if (!state.pointer().inDrag()) {
        if (state.modes().isPlaying())
            return;
        // The band starts where the button went down, also beside the
        // systems, where no point information is found: a corner kept from
        // before would make a band from there.
        state.pointer().setInDrag(true);
        state.pointer().setDragStart(TPoint{state.pointer().pointerX(), state.pointer().pointerY()});
        state.pointer().setDragEnd(state.pointer().dragStart());
        state.markChanged(UI_change::redraw);
    } else {
        // Read before the end moves, so that passing the click threshold is noticed: that move
        // asks for a redraw, while later ones mark only the drag area unless a handle is being
        // dragged.
        const bool was_small = state.pointer().isClickNotDrag();
        const TPoint previous = state.pointer().dragEnd();
        state.pointer().setDragEnd(point);
        const bool small = state.pointer().isClickNotDrag();
        if (was_small && !small)
            state.markChanged(UI_change::redraw);
        // Shift suppresses the preview because releasing with Shift resets the handle. previous is
        // the band's end before this move.
        if (!small && !state.keys().shift() && state.pointer().handleDrag()) {
            previewHandleDrag(layout, state, previous);
            state.markChanged(UI_change::redraw);
        }
    }
    const TRect rect = state.pointer().dragRect(0.0f);
    state.pointer().dragAreaForUpdate().setBounds(nullptr, UI_rect{rect.x, rect.y, rect.width, rect.height});
    state.pointer().dragAreaForUpdate().setInvalidated(true);
}

// Also ends a handle drag, which begins with the same button press. The handle is dealt with last,
// after the range has been set.
void finishDragSelect(Score_model& document, Score_layout& layout, UI_state& state)
{
    state.pointer().setInDrag(false);
    if (state.pointer().isClickNotDrag()) {
        state.pointer().setHandleDrag(false);
        return;
    }
    const TRect rect = state.pointer().dragRect(0.0f);
    std::vector<TBox_locator> boxes;
    layout.boxesInRect(rect, boxes);
    state.clearSelection();
    Score_pos earliest;
    Score_pos latest;
    const auto candidate = [&](const Score_pos& p) {
        if (!hasMarker(p))
            return;
        earliest.keepEarlier(p);
        latest = laterPosition(latest, p);
    };
    const float left = rect.x;
    const float right = rect.x + rect.width;
    for (const TBox_locator& box : boxes) {
        const Score_frame* frame = layout.frameAtRef(box);
        const Score_sys_staff* staff = layout.staffAtRef(box);
        if (frame == nullptr || staff == nullptr || frame->m_marker == 0)
            continue;
        state.selection().addSelectedStaff(staff->m_part_id, staff->m_staff_num);
        const auto marker = static_cast<std::uint32_t>(frame->m_marker);
        const float frame_left = frame->m_x;
        const float frame_right = frame->m_x + frame->actualWidth();
        // Looks at the staff's centre, so the height at which the band was drawn does not matter.
        // With nothing at x the following position is taken.
        const auto edge = [&](float x) {
            TPoint_info info;
            if (getPointInfo(layout, x, staff->m_center, 0, info))
                candidate(hasMarker(info.m_over_pos) ? info.m_over_pos : info.m_next_pos);
        };
        // Take a band from x 150 to 450 over measures at 100 to 300 and 300 to 500. The first
        // gives the position at 150 and its own end, the second its own start and the position at
        // 450, so the range runs from the position at 150 to the one at 450.
        if (frame_left <= left && left <= frame_right)
            edge(left);
        if (frame_left <= right && right <= frame_right)
            edge(right);
        if (frame_left >= left)
            candidate(Score_pos(marker, 0, 1, 1));
        if (frame_right <= right)
            candidate(Score_pos(marker, kMeasureEndCount, 1, 0));
    }
    if (hasMarker(earliest)) {
        state.setPlayPos(earliest);
        state.selection().setStart(earliest);
        state.selection().setEnd(latest);
        state.syncCurrentStaff(layout);
    }
    state.setSelectionChanged(true);
    state.markChanged(UI_change::redraw);
    if (state.pointer().handleDrag()) {
        if (state.keys().shift())
            resetHandle(document, layout, state);
        else
            commitHandleDrag(document, layout, state);
        state.pointer().setHandleDrag(false);
    }
}

bool pluginPresetInstrumentAtPointer(Score_model& document, const UI_state& state, ustring& preset)
{
    if (!state.pointer().hasPointerInfo())
        return false;
    const TPoint_info& info = state.pointer().pointerInfo();
    Score_part* part = document.findPart(static_cast<std::int32_t>(info.m_part_id));
    if (part == nullptr)
        return false;
    Score_instrument instrument;
    const Score_rhythm_part_env env(*part);
    if (!env.instrumentAt(state.currentVoice(info.m_staff_num), clickPosition(info), instrument) ||
        instrument.m_playback_link != ENUM_PLAYBACK_LINK_USER_PRESET)
        return false;
    preset = instrument.m_preset_ident;
    return !preset.empty();
}

namespace {

// Appends nothing when the packets agree. Otherwise the order matters: the list is selected, then
// the index, and the diff steps act on the packet found there.
void appendDragSteps(std::int32_t part_id, bool in_tm, std::size_t index, const Core_packet& initial,
                     const Core_packet& edited, Core_packet_list& delta)
{
    // A dragged element writes what it changes; what it leaves out of its
    // packet stays as it was (a drop never deletes a property).
    Core_packet merged = initial;
    std::vector<std::int32_t> present;
    edited.listPropertyIds(kListPresentRows, present);
    for (const std::int32_t property : present)
        merged.copyPropertyFrom(property, edited);
    // Collected apart from delta, so that an unchanged element adds no select or move packet and
    // commitDrag can see an empty delta.
    Core_packet_list steps;
    if (!initial.appendDiffSteps(merged, steps))
        return;
    Core_packet select(PACKET_DELTA_CONTROL);
    select.setUInt32(in_tm ? PROP_DELTA_EDIT_PART_TM : PROP_DELTA_EDIT_PART, static_cast<std::uint32_t>(part_id));
    delta.pushBack(select);
    Core_packet move(PACKET_DELTA_CONTROL);
    move.setUInt32(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index));
    delta.pushBack(move);
    for (const Core_packet_node* n = steps.firstNode(); n != steps.endNode(); n = n->m_next)
        delta.pushBack(n->m_packet);
}

}  // namespace

bool commitDrag(Score_model& document, const UI_drag_packets& drag)
{
    if (drag.initial == nullptr || drag.edited == nullptr)
        return false;
    Core_packet_list delta;
    appendDragSteps(drag.part_id, drag.in_tm, drag.index, *drag.initial, *drag.edited, delta);
    // The partner's steps select the list and index anew, so they do not depend on where the first
    // element's steps ended. One delta means a region's start and end are undone together.
    if (drag.partner_initial != nullptr && drag.partner != nullptr)
        appendDragSteps(drag.part_id, drag.in_tm, drag.partner_index, *drag.partner_initial, *drag.partner, delta);
    if (delta.empty())
        return false;
    Core_packet_list inverse;
    document.applyDelta(delta, inverse, true);
    document.pushUndo(inverse);
    return true;
}
