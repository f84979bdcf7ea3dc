// Bar, cursor and playback geometry.
#include "ui/geometry/ui_geometry.h"

#include "graphics/canvas_output.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "ui/state/ui_state.h"

#include <algorithm>
#include <cstddef>

namespace {

// Insertion bar, in spaces: its half-width left of x, its width, the step
// back at a measure's end and the shifts of a caesura bar.
constexpr float kBarLeftSpaces = 0.6f;
constexpr float kBarWidthSpaces = 1.2f;
// Applied when the position is the end of its measure, so that the bar stands inside that measure.
// It adds to a caesura shift: 1.4 + 2.0 = 3.4 spaces back.
constexpr float kBarAtEndSpaces = 1.4f;
constexpr float kBarShiftSpaces = 2.0f;
constexpr float kBarShiftAtStartSpaces = 5.0f;
constexpr float kBarGrowSpaces = 0.5f;

// The y of a TRect is its bottom edge, as y grows upwards on the page. Edges in the wrong order
// are not swapped; they give a negative size, which isEmpty reports as empty.
TRect rectFromEdges(float left, float bottom, float right, float top)
{
    return TRect{left, bottom, right - left, top - bottom};
}

// Each margin applies to both sides, so a width of 10 grown by 0.5 becomes 11 and the centre stays
// put.
TRect grow(const TRect& r, float dx, float dy)
{
    return TRect{r.x - dx, r.y - dy, r.width + 2 * dx, r.height + 2 * dy};
}

bool isEmpty(const TRect& r)
{
    return r.width <= 0.0f || r.height <= 0.0f;
}

// An empty first rectangle is replaced by the second, so a loop can start from TRect{} without the
// page origin being drawn into the union.
TRect unite(const TRect& a, const TRect& b)
{
    if (isEmpty(a))
        return b;
    const float left = std::min(a.x, b.x);
    const float bottom = std::min(a.y, b.y);
    return rectFromEdges(left, bottom, std::max(a.x + a.width, b.x + b.width),
                         std::max(a.y + a.height, b.y + b.height));
}

TRect boundsRect(const Score_rect_bounds& b)
{
    return rectFromEdges(b.left, b.bottom, b.right, b.top);
}

// Returns the first system that holds the measure. The index is written just on success, so it
// must not be read after a null result.
const Score_system* systemWithMeasure(const Score_layout& layout, std::uint32_t marker, std::size_t* index = nullptr)
{
    for (std::size_t i = 0; i < layout.m_systems.size(); ++i) {
        const Score_system& s = layout.m_systems[i];
        if (s.containsMeasure(static_cast<std::int32_t>(marker))) {
            if (index != nullptr)
                *index = i;
            return &s;
        }
    }
    return nullptr;
}

bool isMeasureEnd(const Score_pos& position, const Score_frame& frame)
{
    // The end can be given in two ways: by the reserved count, or by a fraction equal to the
    // frame's length. The fractions are cross-multiplied in 64 bits to avoid rounding: position
    // 3/4 in a frame of bound 6 and lcm 8 gives 3 * 8 = 6 * 4.
    if (position.m_count == kMeasureEndCount)
        return true;
    return static_cast<std::uint64_t>(position.m_count) * static_cast<std::uint32_t>(frame.m_rhythmic_lcm) ==
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(frame.m_rhythmic_bound)) * position.m_divis;
}

// Without a canvas there is no pixel grid to align to, and the value passes through in page units.
float snapCentre(const Canvas_output* canvas, float v)
{
    return canvas != nullptr ? canvas->snapToPixelCenter(v) : v;
}

// The continuous view's margin: the header system's width and a space, the
// page's left margin in that view, so the first measure starts at its edge.
float continuousMarginWidth(const Score_layout& layout)
{
    return layout.continuousHeaderInset();
}

// Largest top extent of the boxes at the staff index over the system's
// frames, in page units above the staff centre.
float boxTopExtent(const Score_system& system, std::int32_t staff_idx)
{
    // Starts at 0, so the result is never negative. Frames with no box at the index are passed
    // over, and a negative index gives 0.
    float top = 0.0f;
    for (const Score_frame& frame : system.m_frames)
        if (staff_idx >= 0 && static_cast<std::size_t>(staff_idx) < frame.m_boxes.size())
            top = std::max(top, frame.m_boxes[static_cast<std::size_t>(staff_idx)].m_above);
    return top;
}

std::int32_t firstShownIndex(const Score_system& system)
{
    for (std::size_t i = 0; i < system.m_staves.size(); ++i)
        if (!system.m_staves[i].m_is_hidden)
            return static_cast<std::int32_t>(i);
    return -1;
}

// The first shown staff whose centre lies below the top, else the first
// shown one.
UI_staff_id staffBelowTop(const Score_system& system, float top)
{
    // Part id 0 stands for no staff; it is what a system with all its staves hidden returns.
    UI_staff_id first{0, 0};
    bool have_first = false;
    for (const Score_sys_staff& staff : system.m_staves) {
        if (staff.m_is_hidden)
            continue;
        if (!have_first) {
            first = {staff.m_part_id, staff.m_staff_num};
            have_first = true;
        }
        if (staff.m_center < top)
            return {staff.m_part_id, staff.m_staff_num};
    }
    return first;
}

}  // namespace

TRect intersection(const TRect& a, const TRect& b)
{
    const float left = std::max(a.x, b.x);
    const float bottom = std::max(a.y, b.y);
    const float right = std::min(a.x + a.width, b.x + b.width);
    const float top = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that merely touch count as apart. The result is then a default rectangle, which
    // the callers detect with isEmpty or as an area of 0.
    if (right <= left || top <= bottom)
        return TRect{};
    return rectFromEdges(left, bottom, right, top);
}

Score_pos currentPosition(const UI_state& state)
{
    // The cursor: the play position while playing, where playback stopped
    // after it, and where the selection actions put it otherwise.
    return state.modes().playPos();
}

// Leaves left and width untouched when the measure is in no system or frame, so the caller must
// set them or check beforehand. It takes no lock itself; getBarBounds calls it with the lock held.
void barCursorExtent(Canvas_output* canvas, const Score_layout& layout, const Score_pos& position, bool shifted,
                     float& left, float& width)
{
    const Score_system* system = systemWithMeasure(layout, position.m_marker);
    if (system == nullptr)
        return;
    const Score_frame* frame = system->findFrameByMeasure(static_cast<std::int32_t>(position.m_marker));
    if (frame == nullptr)
        return;
    // xForScorePos is relative to the frame, so the frame's own x is added to reach page units.
    float x = frame->m_x + frame->xForScorePos(position);
    if (isMeasureEnd(position, *frame))
        x -= layout.spacesToUnits(kBarAtEndSpaces);
    if (shifted)
        x -= layout.spacesToUnits(position.m_count == 0 ? kBarShiftAtStartSpaces : kBarShiftSpaces);
    // The right edge is snapped first and the left edge is measured from the snapped value, then
    // snapped in turn, so that both lie on pixel centres.
    const float right = snapCentre(canvas, x + layout.spacesToUnits(kBarLeftSpaces));
    const float bar_left = snapCentre(canvas, right - layout.spacesToUnits(kBarWidthSpaces));
    left = bar_left;
    width = (right - bar_left) * 2.0f;
}

TRect getBarBounds(const Score_layout& layout, const Score_pos& position, bool shifted, const UI_staff_id& staff,
                   bool barline_only)
{
    const Score_layout_lock lock = layout.lock(kLockGetBarBounds);
    const Score_system* system = systemWithMeasure(layout, position.m_marker);
    // This check makes sure that barCursorExtent below finds its frame and fills both outputs.
    if (system == nullptr || system->findFrameByMeasure(static_cast<std::int32_t>(position.m_marker)) == nullptr)
        return TRect{};
    TRect r;
    // No canvas is passed, so these bounds are not aligned to pixels.
    barCursorExtent(nullptr, layout, position, shifted, r.x, r.width);
    const std::int32_t idx = system->findStaffIndex(staff.first, staff.second);
    // A part id of 0, or a staff missing from this system, selects the height of the whole system.
    if (idx < 0 || staff.first == 0) {
        r.y = system->m_bounds.bottom;
        r.height = system->m_bounds.top - system->m_bounds.bottom;
    } else {
        r.y = system->barlineBottomY(idx);
        r.height = (barline_only ? system->barlineTopY(idx) : system->staffVerticalExtent(idx)) - r.y;
    }
    // The margin is added on all sides, except that the barline-only form keeps its exact height
    // and grows just sideways.
    const float g = layout.spacesToUnits(kBarGrowSpaces);
    return grow(r, g, barline_only ? 0.0f : g);
}

TRect getBarBounds(const Score_layout& layout, const UI_state& state)
{
    return getBarBounds(layout, currentPosition(state), state.modes().isPlayCaesura(), UI_staff_id{0, 0}, false);
}

bool staffVerticalSpan(const Canvas_output* canvas, const Score_system& system, float& y, float& height)
{
    const Score_sys_staff* first = system.firstShownStaff();
    const Score_sys_staff* last = system.lastShownStaff();
    if (first == nullptr || last == nullptr)
        return false;
    // Reaches one staff space beyond the outer shown staves, each measured in its own space. The
    // top edge is snapped before the height is taken, so both ends align; snapping the height
    // itself would not ensure that.
    y = snapCentre(canvas, last->barlineBottomY() - last->m_spc);
    height = snapCentre(canvas, first->barlineTopY() + first->m_spc) - y;
    return true;
}

TRect getCursorBounds(Canvas_output* canvas, Score_layout& layout, UI_state& state)
{
    const Score_layout_lock lock = layout.lock(kLockGetCursorBounds);
    const std::uint32_t mode = state.modes().mode();
    // These modes have no placement cursor, so they report an empty rectangle unless something is
    // being dragged.
    if (!state.pointer().inDrag() && (mode == kModeSelect || mode == kModePartsControl || mode == kModeLaunch))
        return TRect{};
    if (layout.m_systems.empty())
        return TRect{};
    float x = state.pointer().pointerX();
    float y = state.pointer().pointerY();
    // The offset moves the box to where the dragged object is drawn, while the hit test below
    // still uses the pointer itself.
    if (state.pointer().inDrag()) {
        x -= state.pointer().dragObjectOffset().x;
        y -= state.pointer().dragObjectOffset().y;
    }
    TBox_locator lox;
    const bool hit = layout.hitTest(state.pointer().pointerX(), state.pointer().pointerY(), false, lox);
    // A miss falls back to the default locator, whose system supplies the starting extents; the
    // list was checked for being non-empty above.
    if (!hit)
        lox = TBox_locator{};
    Score_system& system = layout.m_systems[static_cast<std::size_t>(lox.m_system_idx)];
    if (system.m_frames.empty())
        return TRect{};
    const auto sp = [&](float spaces) { return layout.spacesToUnits(spaces); };
    // The starting box covers the full height of the system. The steps below adjust it in order,
    // so later ones build on earlier results: an ending in the wide-cursor state reaches 13.25 +
    // 15 = 28.25 spaces to the right.
    float left = x - sp(1.75f);
    float right = x + sp(3.75f);
    float bottom = system.m_bounds.bottom - sp(1.25f);
    float top = system.m_bounds.top + sp(1.25f);
    const bool barline_mode = mode == kModeBarline || mode == kModeDoubleBar || mode == kModeEnding ||
                              mode == kModeFinalBar || mode == kModeRepeat;
    if (!hit && barline_mode) {
        // Off the systems a barline mark has no staves to span, so the box shrinks to three spaces
        // either side of the pointer.
        bottom = y - sp(3.0f);
        top = y + sp(3.0f);
    } else if (hit && mode == kModeRepeat && state.entry().repeatType() == 3) {
        left = x - sp(1.4f);
    }
    if (mode == kModeEnding)
        right = x + sp(13.25f);
    if (state.hasWideCursor()) {
        right += sp(15.0f);
        if (hit) {
            top = system.m_bounds.top + sp(5.0f);
        } else {
            bottom = y - sp(2.5f);
            top = y + sp(5.0f);
        }
    }
    if (state.pointer().cursorObject()) {
        Score_pasteup_ctx ctx;
        ctx.m_canvas = canvas;
        ctx.m_layout = &layout;
        ctx.m_system = &system;
        ctx.m_frame = system.getFrame(lox.m_frame_idx);
        ctx.m_box = system.getBox(lox.m_frame_idx, lox.m_staff_idx);
        ctx.m_staff_idx = static_cast<std::uint32_t>(std::max(lox.m_staff_idx, 0));
        TBounds b;
        // The object reports its bounds relative to the pointer. At y = -200, with below -8 and
        // above 12, it covers -208 to -188.
        state.pointer().cursorObject()->getBounds(ctx, b, false);
        // Over a system the object can just enlarge the box, since marks on the system still need
        // its height. Elsewhere the object alone sets the height, while its width enlarges the box
        // in both cases.
        if (hit) {
            bottom = std::min(bottom, y + b.below);
            top = std::max(top, y + b.above);
        } else {
            bottom = y + b.below;
            top = y + b.above;
        }
        right = std::max(right, x + b.right);
        left = std::min(left, x + b.left);
    }
    return rectFromEdges(left, bottom, right, top);
}

namespace {

// The union of the bounds of the page's systems, first to last.
TRect pageRect(const Score_layout& layout, const Score_page& page)
{
    TRect r;
    // Index entries that do not match a system of the layout are skipped, and a page left with
    // none yields an empty rectangle.
    for (const Score_page_system_info& entry : page.m_systems)
        if (entry.m_system_idx >= 0 && static_cast<std::size_t>(entry.m_system_idx) < layout.m_systems.size())
            r = unite(r, boundsRect(layout.m_systems[static_cast<std::size_t>(entry.m_system_idx)].m_bounds));
    return r;
}

const Score_page* pageOfSystem(const Score_layout& layout, std::int32_t system_idx)
{
    for (const Score_page& page : layout.m_pages)
        if (page.containsSystem(system_idx))
            return &page;
    return nullptr;
}

bool rectInside(const TRect& inner, const TRect& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

}  // namespace

bool inContinuousMargin(const Score_layout& layout, const UI_state& state, float x)
{
    return layout.isContinuous() && x < state.pointer().visibleRect().x + continuousMarginWidth(layout);
}

// Works out where the view should go to follow the current position. The result tells whether to
// scroll; the origin, its left and top edges, is filled in either way, except when there are no
// systems or pages.
bool getPlaybackReposition(const Score_layout& layout, const UI_state& state, std::int32_t system_idx,
                           const UI_staff_id& staff_id, bool system_top, TPoint& origin)
{
    const Score_layout_lock lock = layout.lock(kLockGetPlaybackReposition);
    if (layout.m_systems.empty() || layout.m_pages.empty())
        return false;
    const auto sp = [&](float spaces) { return layout.spacesToUnits(spaces); };
    TRect v = state.pointer().visibleRect();
    if (layout.isContinuous()) {
        const float margin = continuousMarginWidth(layout);
        v.x += margin;
        v.width -= margin;
    }
    const float top = v.y + v.height;
    const float mark40 = top - 0.4f * v.height;

    const Score_pos p = currentPosition(state);
    // Finds the system holding the position. If none does, the search settles on the last system
    // that starts at or before it, or on the first one.
    std::int32_t g = 0;
    for (std::size_t i = 0; i < layout.m_systems.size(); ++i) {
        const Score_system& s = layout.m_systems[i];
        if (static_cast<std::uint32_t>(s.m_first_marker) > p.m_marker)
            break;
        g = static_cast<std::int32_t>(i);
        if (s.containsMeasure(static_cast<std::int32_t>(p.m_marker)))
            break;
    }
    const Score_system& q = layout.m_systems[static_cast<std::size_t>(g)];
    const Score_page* page = pageOfSystem(layout, g);
    const Score_page* shown_page = pageOfSystem(layout, system_idx);
    const TRect page_rect = page != nullptr ? pageRect(layout, *page) : TRect{};

    float px = 0.0f, fl = 0.0f, fr = 0.0f, share = 0.0f;
    if (const Score_frame* frame = q.findFrameByMeasure(static_cast<std::int32_t>(p.m_marker))) {
        px = frame->m_x + frame->xForScorePos(p);
        fl = frame->m_x;
        fr = frame->m_x + frame->actualWidth();
        // The part of the view's width that the measure takes up: 300 units in a view of 1000 give
        // 0.3. It stays 0 when the measure has no frame.
        share = v.width != 0.0f ? frame->actualWidth() / v.width : 0.0f;
    }
    const std::int32_t staff_idx = q.findStaffIndex(staff_id.first, staff_id.second);
    const Score_sys_staff* staff =
        staff_id.first != 0 && staff_idx >= 0 && !q.m_staves[static_cast<std::size_t>(staff_idx)].m_is_hidden
            ? &q.m_staves[static_cast<std::size_t>(staff_idx)]
            : nullptr;
    const bool fits = rectInside(page_rect, v);

    float ty = top;
    // The vertical place is kept in the continuous view, and also while the position is in the
    // given system and its top is not asked for.
    if (!(layout.isContinuous() || (g == system_idx && !system_top))) {
        if (staff == nullptr || system_top) {
            const std::int32_t first = firstShownIndex(q);
            // Leaves 11 spaces above the top staff plus room for whatever rises highest above it
            // in any measure of the system.
            ty = q.m_bounds.top + sp(11.0f) + (first >= 0 ? boxTopExtent(q, first) : 0.0f);
        } else {
            ty = staff->barlineTopY() + sp(11.0f) + boxTopExtent(q, staff_idx);
        }
    }
    // Scrolls when the position is outside the view sideways, or when the system barely shows at
    // the top or bottom. With the view's top at 0, a system bottom at -15 counts as gone, since
    // fewer than 20 units remain.
    bool scroll = px < v.x || px > v.x + v.width || q.m_bounds.bottom - top > -20.0f || q.m_bounds.top - v.y < 20.0f;
    float tx = v.x;
    const float far = v.x + 0.8f * v.width;
    const float q_width = q.m_bounds.right - q.m_bounds.left;
    if (layout.isPagesDown()) {
        // Scrolls once the system starts below the 40% line, which keeps the music being played in
        // the upper part of the view.
        if (mark40 > q.m_bounds.top)
            scroll = true;
        if (v.width > q_width || static_cast<std::int32_t>(p.m_marker) == q.m_first_marker) {
            tx = q.m_bounds.left - sp(12.0f);
        } else {
            // Near the system's end the view lines up with the right edge instead of running past
            // it: width 500, right edge 1000 and position 700 give 500 plus 12 spaces. Otherwise
            // the position goes 12 spaces from the left.
            tx = v.width > q.m_bounds.right - px ? q.m_bounds.right - v.width + sp(12.0f) : px - sp(12.0f);
            if (far < px)
                scroll = true;
        }
    } else if (layout.isPagesAcross()) {
        // While a page fits with room to spare, the view rests at its left edge. On the page's
        // last system it follows the position instead, which brings what lies to the right into
        // view.
        const bool last_on_page = page != nullptr && page->lastSystemIndex() == g;
        const float page_width = page != nullptr ? page->m_right - page->m_left : 0.0f;
        if (v.width - page_width > 20.0f && !last_on_page)
            tx = (page != nullptr ? page->m_left : 0.0f) - 5.0f;
        else
            tx = px - 60.0f;
        if (v.x + 0.7f * v.width < px && (last_on_page || !fits))
            scroll = true;
        if (page != shown_page)
            scroll = true;
    } else if (v.x > fl && share < 0.7f) {
        // A measure that began left of the view is shown from its start, provided it takes less
        // than 70% of the width. Wider ones are left to the tests on the position itself, since
        // they could not be shown whole with room to spare.
        tx = fl;
        scroll = true;
    } else if (v.x > px) {
        tx = px;
        scroll = true;
    } else if (p.m_count == 0 && far < fr && share < 0.7f) {
        // Decided on the measure's first beat: if its end would pass the 80% mark, the view moves
        // at once, before the position gets there.
        tx = fl;
        scroll = true;
    } else if (far < px) {
        tx = px;
        scroll = true;
    }
    // Page coordinates run right and down from the origin, with y negative below it, so the view
    // may go neither left of 0 nor above 0.
    origin.x = std::max(tx, 0.0f);
    origin.y = std::min(ty, 0.0f);
    return scroll;
}

UI_staff_id staffOfVisibleArea(const Score_layout& layout, const UI_state& state)
{
    const TRect& v = state.pointer().visibleRect();
    const Score_system* best = nullptr;
    float best_area = 0.0f;
    for (const Score_system& system : layout.m_systems) {
        const TRect bounds = boundsRect(system.m_bounds);
        const TRect seen = intersection(bounds, v);
        // The first system that is wholly visible wins at once, even over a partly visible one
        // with a larger area. Failing that, the largest visible area decides, and a tie keeps the
        // earlier system.
        if (!isEmpty(bounds) && rectInside(bounds, v)) {
            best = &system;
            break;
        }
        const float area = seen.width * seen.height;
        if (area > best_area) {
            best_area = area;
            best = &system;
        }
    }
    if (best == nullptr || best->m_staves.empty())
        return UI_staff_id{0, 0};
    return staffBelowTop(*best, v.y + v.height);
}

void visibleMeasureRange(const Score_layout& layout, UI_state& state)
{
    // A first marker of 0 means that no measure was found in view. The last marker is not reset,
    // so it should be read just when the first is not 0.
    state.pointer().setFirstVisibleMarker(0);
    TRect v = state.pointer().visibleRect();
    if (layout.isContinuous()) {
        // The header drawn over the left of the continuous view hides the music beneath it, so
        // that strip does not count as visible.
        const float shift = layout.continuousHeaderWidth() + layout.spacesToUnits(2.0f);
        v.x += shift;
        v.width -= shift;
    }
    const float v_right = v.x + v.width;
    const Score_system* first = nullptr;
    const Score_system* last = nullptr;
    for (const Score_system& system : layout.m_systems) {
        if (isEmpty(intersection(boundsRect(system.m_bounds), v)))
            continue;
        if (first == nullptr)
            first = &system;
        last = &system;
    }
    if (first != nullptr) {
        for (const Score_frame& frame : first->m_frames) {
            // A measure counts as visible as soon as its right edge passes the view's left edge.
            // Frames with marker 0 carry no measure number to report and are skipped.
            if (frame.m_marker != 0 && frame.m_x + frame.actualWidth() > v.x) {
                state.pointer().setFirstVisibleMarker(static_cast<std::uint32_t>(frame.m_marker));
                break;
            }
        }
    }
    if (last != nullptr) {
        for (const Score_frame& frame : last->m_frames) {
            // The marker is overwritten until a frame reaches past the right edge. With frames 300
            // wide at 0, 300 and 600 and a right edge of 500, the second is the last one stored.
            if (frame.m_marker != 0 && frame.m_x < v_right)
                state.pointer().setLastVisibleMarker(static_cast<std::uint32_t>(frame.m_marker));
            if (frame.m_x + frame.actualWidth() > v_right)
                break;
        }
    }
}

bool systemAtRect(const Score_layout& layout, const TRect& rect, std::uint32_t marker, std::int32_t& index,
                  UI_staff_id& staff)
{
    for (std::size_t i = 0; i < layout.m_systems.size(); ++i) {
        const Score_system& system = layout.m_systems[i];
        if (!system.containsMeasure(static_cast<std::int32_t>(marker)))
            continue;
        // Holding the measure is not enough; the system must also overlap the rectangle. On a
        // false result index and staff keep the caller's values.
        if (isEmpty(intersection(boundsRect(system.m_bounds), rect)))
            continue;
        index = static_cast<std::int32_t>(i);
        staff = system.m_staves.empty() ? UI_staff_id{0, 0} : staffBelowTop(system, rect.y + rect.height);
        return true;
    }
    return false;
}
