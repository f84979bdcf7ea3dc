// Pointer and context information of the editing state.
#include "ui/geometry/ui_pointer.h"

#include "score/layout/score_layout.h"
#include "ui/geometry/ui_geometry.h"
#include "ui/geometry/ui_point_hit.h"
#include "ui/state/ui_state.h"
#include "util/log.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

// These modes make setCursorInfo filter by the entry voice and react to moves inside a frame, not
// just from one frame or staff to another.
bool isNoteEntryMode(std::uint32_t mode)
{
    for (const std::uint32_t code : {kModeGrace, kModeMeasureRest, kModeNote, kModeRest, kModeTabNote})
        if (mode == code)
            return true;
    return false;
}

// Both markers set and marker, offset or grace number unequal.
bool entryDiffers(const Score_pos& a, const Score_pos& b)
{
    // If either side has no marker the pair counts as unchanged, so a position that appears or
    // vanishes does not by itself report a difference.
    return a.m_marker != kNoMarker && b.m_marker != kNoMarker && !positionsEqual(a, b);
}

// Coarse test on measure, system, frame and staff; a move within one frame of one staff does not
// count.
bool placeDiffers(const TPoint_info& a, const TPoint_info& b)
{
    return a.m_bound_pos.m_marker != b.m_bound_pos.m_marker || a.m_lox.m_system_idx != b.m_lox.m_system_idx ||
           a.m_lox.m_frame_idx != b.m_lox.m_frame_idx || a.m_lox.m_staff_idx != b.m_lox.m_staff_idx;
}

// The format must take exactly twelve integers: marker, count, divisor and grace number for the
// position under the point, then the previous, then the next.
void logPosition(const char16_t* format, const TPoint_info& info)
{
    const auto n = [](std::uint32_t v) { return static_cast<int>(v); };
    logMessage(kLogCursor, format, n(info.m_over_pos.m_marker), n(info.m_over_pos.m_count), n(info.m_over_pos.m_divis),
               n(info.m_over_pos.m_grace_num), n(info.m_prev_pos.m_marker), n(info.m_prev_pos.m_count),
               n(info.m_prev_pos.m_divis), n(info.m_prev_pos.m_grace_num), n(info.m_next_pos.m_marker),
               n(info.m_next_pos.m_count), n(info.m_next_pos.m_divis), n(info.m_next_pos.m_grace_num));
}

// The result points into the layout's system list and is good only as long as that list is not
// changed.
const Score_system* systemShowingMeasure(const Score_layout& layout, std::uint32_t marker)
{
    for (const Score_system& system : layout.m_systems)
        if (system.containsMeasure(static_cast<std::int32_t>(marker)))
            return &system;
    return nullptr;
}

// Page y of the top line of the staff in the system; the system's top when
// the staff is not in it.
float topStaffLineY(const Score_system& system, std::int32_t part_id, std::uint8_t staff_num)
{
    const Score_sys_staff* staff = system.getStaff(system.findStaffIndex(part_id, staff_num));
    if (staff == nullptr)
        return system.m_bounds.top;
    // The top line is counted in line spaces from the centre: 2 spaces of 10 above a centre at 100
    // give 120.
    return staff->m_top_staffline * staff->m_line_spc + staff->m_center;
}

// The entry positions of the system's measure frames, in score order.
std::vector<Score_pos> systemEntryPositions(const Score_system& system)
{
    std::vector<Score_pos> positions;
    for (const Score_frame& frame : system.m_frames) {
        if (frame.m_marker <= 0)
            continue;
        // Entries of every staff and voice are taken, so one position can occur several times.
        // Grace number 0 puts grace items on the position of their main entry.
        for (const TPosition_info& entry : frame.m_positions)
            positions.emplace_back(static_cast<std::uint32_t>(frame.m_marker),
                                   static_cast<std::uint32_t>(entry.m_count), static_cast<std::uint32_t>(entry.m_divis),
                                   0);
    }
    return positions;
}

}  // namespace

void setCursorInfo(UI_state& state, const Score_document* document, const Score_layout* layout, float x, float y)
{
    if (document == nullptr || layout == nullptr)
        return;
    // Kept before the pointer moves, because the tablature test below compares the old line with
    // the new one.
    const float old_y = state.pointer().pointerY();
    state.pointer().setPointerX(x);
    state.pointer().setPointerY(y);
    const bool note_entry = isNoteEntryMode(state.modes().mode());
    const std::uint8_t voice = note_entry && !state.entry().voices().empty() ? state.entry().voices().front() : 0;
    TPoint_info info;
    // Under the fixed margin getPointInfo is not called at all, so info keeps its defaults and
    // counts as not found.
    state.pointer().setInfoFound(!inContinuousMargin(*layout, state, x) && getPointInfo(*layout, x, y, voice, info));
    logPosition(u"setCursorInfo: on=[%d/%d/%d/%d] prev=[%d/%d/%d/%d] next=[%d/%d/%d/%d]", info);

    // This refers to the info stored in the state, so all comparisons must come before
    // setPointerInfo replaces it.
    const TPoint_info& old = state.pointer().pointerInfo();
    bool changed = placeDiffers(old, info);
    if (note_entry && !changed) {
        changed = old.m_staff_deg != info.m_staff_deg || entryDiffers(old.m_over_pos, info.m_over_pos) ||
                  entryDiffers(old.m_prev_pos, info.m_prev_pos) || entryDiffers(old.m_next_pos, info.m_next_pos);
        // On tablature the string line matters too, even when degree and positions are equal. By
        // now both points are known to share system, frame and staff, so one staff can judge both
        // y values.
        if (!changed && state.pointer().infoFound()) {
            const Score_layout_lock lock = layout->lock(kLockGetPointInfo);
            const TBox_locator& lox = info.m_lox;
            if (lox.m_system_idx >= 0 && static_cast<std::size_t>(lox.m_system_idx) < layout->m_systems.size()) {
                const Score_sys_staff* staff =
                    layout->m_systems[static_cast<std::size_t>(lox.m_system_idx)].getStaff(lox.m_staff_idx);
                if (staff != nullptr && staff->isTablature())
                    changed = staff->tabLineAtY(old_y) != staff->tabLineAtY(y);
            }
        }
    }
    if (changed)
        state.markChanged(UI_change::cursor);
    // Stored even when nothing was found; infoFound tells the two cases apart, while the invalid
    // flag only says whether the info is up to date.
    state.pointer().setPointerInfo(info);
    state.pointer().setPointerInfoInvalid(false);
}

bool updatePointInfo(UI_state& state, const Score_layout& layout, float x, float y)
{
    // Fills the context info in place, so the staff type of the last hit survives a miss. The
    // pointer info is untouched and no change is marked.
    state.pointer().setContextFound(getPointInfo(layout, x, y, 0, state.pointer().contextInfoForUpdate()));
    return state.pointer().contextFound();
}

bool isPlacementAllowed(const UI_state& state, Score_layout& layout)
{
    // Placement is allowed while the pointer info is stale or names no staff; only a known staff
    // of an unsuitable kind can forbid it.
    if (state.pointer().isPointerInfoInvalid() || !state.pointer().infoFound())
        return true;
    const Score_sys_staff* staff = layout.staffAtRef(state.pointer().pointerInfo().m_lox);
    if (staff == nullptr)
        return true;
    // Must precede the staff tests: system objects do not depend on the kind of staff, so they are
    // allowed even over a video staff.
    if (state.modes().isSystemObjectMode())
        return true;
    if (staff->m_is_video_staff)
        return false;
    if (staff->m_is_sequence && state.modes().mode() != kModeUseInstrument && state.modes().mode() != kModeUseRules)
        return false;
    return true;
}

UI_selection_span rangeSpan(const UI_state& state)
{
    UI_selection_span span;
    span.start = state.selection().start();
    // Without a range the span shrinks to the start position, which is then included; a real range
    // excludes its end.
    span.end = state.selection().hasRangeSelection() ? state.selection().end() : state.selection().start();
    span.end_excluded = state.selection().hasRangeSelection();
    span.part_id = state.selection().partId();
    span.staff_num = state.selection().staffNum();
    return span;
}

bool placeStretchOverSpan(UI_state& state, const Score_document* document, const Score_layout& layout,
                          const UI_selection_span& span, bool mark_above, const UI_object_at& object_at)
{
    const Score_pos start = span.start;
    const Score_system* first_system = systemShowingMeasure(layout, start.m_marker);
    if (first_system == nullptr)
        return false;
    const Score_frame* first_frame = first_system->findFrameByMeasure(static_cast<std::int32_t>(start.m_marker));
    if (first_frame == nullptr)
        return false;
    const std::int32_t part_id = span.part_id;
    const std::uint8_t staff_num = span.staff_num;
    // The pointer is moved to the start and then to the end, as if the user had gone there. The
    // info at the start must be copied before the second move overwrites it.
    setCursorInfo(state, document, &layout, first_frame->m_x + first_frame->xForScorePos(start),
                  topStaffLineY(*first_system, part_id, staff_num));
    state.entry().setStretchStart(state.pointer().pointerInfo());
    // Replaces the degree measured at the top staff line with a fixed one: 100 for a mark above,
    // otherwise 0.
    state.entry().mutableStretchStart().m_staff_deg = mark_above ? 100 : 0;

    const Score_pos end = span.end;
    const Score_system* last_system = systemShowingMeasure(layout, end.m_marker);
    // A failure from here on leaves the pointer and the stretch start already set.
    if (last_system == nullptr)
        return false;
    const Score_frame* last_frame = last_system->findFrameByMeasure(static_cast<std::int32_t>(end.m_marker));
    if (last_frame == nullptr)
        return false;
    const std::vector<Score_pos> positions = systemEntryPositions(*last_system);
    // The walk starts at the last entry inside the span; at a measure's end,
    // at the measure's last entry. A range's end is the first position past
    // it, so an object there lies outside.
    const auto startsAfter = [&span, &end](const Score_pos& p) {
        if (end.m_count == kMeasureEndCount)
            return p.m_marker > end.m_marker;
        return span.end_excluded ? !(p < end) : end < p;
    };
    std::size_t i = positions.size();
    while (i > 0 && startsAfter(positions[i - 1]))
        --i;
    // Stays at the span's end when the last system has no entry up to it.
    Score_pos target = end;
    if (i > 0) {
        // Part and staff come from what the first move hit, not from the span.
        const std::int32_t click_part = static_cast<std::int32_t>(state.entry().stretchStart().m_part_id);
        const std::int32_t click_staff = state.entry().stretchStart().m_data_staff_num;
        // Walks back to the nearest entry with an object. With entries at 0, 4, 8 and 12, start 0,
        // an excluded end at 12 and an object only at 4, it tries 8 and stops at 4. Without a
        // match, or with an empty object_at, it stops at the first entry not after the start or at
        // the system's first entry. The test for 0 keeps the unsigned index from wrapping.
        for (--i;; --i) {
            target = positions[i];
            if ((object_at && object_at(click_part, click_staff, target)) || !(start < target) || i == 0)
                break;
        }
    }
    const Score_frame* frame = last_system->findFrameByMeasure(static_cast<std::int32_t>(target.m_marker));
    if (frame == nullptr)
        frame = last_frame;
    // Leaves the pointer info at the target as the other end of the stretch; the result is true
    // even if this point hits nothing.
    setCursorInfo(state, document, &layout, frame->m_x + frame->xForScorePos(target),
                  topStaffLineY(*last_system, part_id, staff_num));
    return true;
}

bool placeStretchFromSelection(UI_state& state, const Score_document* document, const Score_layout& layout,
                               bool mark_above, const UI_object_at& object_at)
{
    return placeStretchOverSpan(state, document, layout, rangeSpan(state), mark_above, object_at);
}
