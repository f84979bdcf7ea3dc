// Score_system geometry: barline ends, staff extents, bounds tests and the
// staff fields of a placement context.
#include "score/layout/score_system.h"

#include "graphics/canvas_output.h"
#include "score/layout/score_pasteup_ctx.h"

#include <algorithm>
#include <cmath>

namespace {

// A snap that moved a value by less than this did not move it.
constexpr float kSnapTolerance = 0.0001f;

// The low edge counts and the high edge does not, so two ranges that share an edge never both
// claim a point: with 0 to 100 and 100 to 200, the value 100 falls in the second alone.
bool inHalfOpen(float value, float low, float high)
{
    return low <= value && value < high;
}

// Edges that just touch count as meeting, unlike inHalfOpen. The rectangle's y is its lower edge,
// since y grows upward here. With margin 2 and right at 100, a rectangle starting at x 102 still
// meets.
bool rectMeetsEdges(const TRect& rect, float margin, float left, float right, float top, float bottom)
{
    return rect.x <= right + margin && rect.x + rect.width >= left - margin && rect.y <= top + margin &&
           rect.y + rect.height >= bottom - margin;
}

}  // namespace

float Score_system::barlineTopY(std::int32_t staff_idx) const
{
    const Score_sys_staff* staff = getStaff(staff_idx);
    return staff ? staff->barlineTopY() : 0.0f;
}

float Score_system::barlineBottomY(std::int32_t staff_idx) const
{
    const Score_sys_staff* staff = getStaff(staff_idx);
    return staff ? staff->barlineBottomY() : 0.0f;
}

float Score_system::firstBarlineTopY() const
{
    const Score_sys_staff* staff = firstShownStaff();
    return staff ? staff->barlineTopY() : m_bounds.top;
}

float Score_system::lastBarlineBottomY() const
{
    const Score_sys_staff* staff = lastShownStaff();
    return staff ? staff->barlineBottomY() : 0.0f;
}

// Returns a y position, not a height: the highest point that the staff's boxes reach over the
// frames. With the centre at 100 and a box of 12 above and -8 below, the reach is 112.
float Score_system::staffVerticalExtent(std::int32_t staff_idx) const
{
    const Score_sys_staff* staff = getStaff(staff_idx);
    if (!staff)
        return 0.0f;
    bool found = false;
    float highest = 0.0f;
    for (const Score_frame& frame : m_frames) {
        if (static_cast<std::size_t>(staff_idx) >= frame.m_boxes.size())
            continue;
        const Score_box& box = frame.m_boxes[static_cast<std::size_t>(staff_idx)];
        const float reach = std::max(staff->m_center + box.m_above, staff->m_center + box.m_below);
        // The first reach is taken as it is, because comparing it with the starting 0 would lose
        // negative positions: a lone reach of -38 has to stay -38.
        highest = found ? std::max(highest, reach) : reach;
        found = true;
    }
    return found ? highest : staff->m_center;
}

bool Score_system::pointInBounds(float x, float y) const
{
    return inHalfOpen(x, m_bounds.left, m_bounds.right) && inHalfOpen(y, m_bounds.bottom, m_bounds.top);
}

bool Score_system::pointInAnyBounds(float x, float y) const
{
    return pointInBounds(x, y) || (inHalfOpen(x, m_full_bounds.left, m_full_bounds.right) &&
                                   inHalfOpen(y, m_full_bounds.bottom, m_full_bounds.top));
}

bool Score_system::boundsIntersect(const TRect& rect, float margin) const
{
    return rectMeetsEdges(rect, margin, m_bounds.left, m_bounds.right, m_bounds.top, m_bounds.bottom);
}

bool Score_system::fullBoundsIntersect(const TRect& rect, float margin) const
{
    return rectMeetsEdges(rect, margin, m_full_bounds.left, m_full_bounds.right, m_bounds.top, m_bounds.bottom);
}

TRect Score_system::clipToBounds(const TRect& rect) const
{
    const float left = std::max(rect.x, m_bounds.left);
    const float right = std::min(rect.x + rect.width, m_bounds.right);
    const float bottom = std::max(rect.y, m_bounds.bottom);
    const float top = std::min(rect.y + rect.height, m_bounds.top);
    // Strict comparisons let a rectangle that only touches the bounds through with zero width or
    // height at its real position; only a true miss gives the default TRect.
    if (right < left || top < bottom)
        return TRect{};
    return TRect{left, bottom, right - left, top - bottom};
}

float Score_system::snappedCenterY(const Canvas_output& canvas, const Score_sys_staff& staff) const
{
    if (staff.hasEvenLines()) {
        // With an even count the lines lie half a space off the centre: when
        // half a space is a whole number of pixels plus a half, a centre on
        // the pixel grid puts them on pixel centres.
        float moved = 0.0f;
        // Only the distance moved matters here; the snapped value is dropped. At one unit per
        // pixel, a spacing of 7 gives 3.5, already a pixel centre, so the staff centre goes to the
        // grid instead.
        canvas.snapToPixelCenter(staff.m_spc * 0.5f, &moved);
        if (std::fabs(moved) < kSnapTolerance)
            return canvas.snapToPixel(staff.m_center);
    }
    // Also reached for an even count whose half space is not on a pixel centre. With an odd count
    // the middle line lies on the centre itself.
    return canvas.snapToPixelCenter(staff.m_center);
}

void Score_system::fillStaffDrawInfo(const Score_sys_staff& staff, Score_pasteup_ctx& ctx) const
{
    ctx.m_pair = staff.m_part_has_pair;
    // Without a pair both indices name the staff itself, so they stay usable, while the null
    // pointers tell that there is no partner.
    if (!ctx.m_pair) {
        const auto own = static_cast<std::int32_t>(ctx.m_staff_idx);
        ctx.m_pair_staff_idx[0] = own;
        ctx.m_pair_staff_idx[1] = own;
        ctx.m_pair_staff[0] = nullptr;
        ctx.m_pair_staff[1] = nullptr;
        return;
    }
    // Slots 0 and 1 hold the part's staff numbers 1 and 2. The centre is 0 when there is no canvas
    // to snap with or the staff is not found, so check the pointer before using it.
    for (std::int32_t k = 0; k < 2; ++k) {
        const std::int32_t index = findStaffIndex(staff.m_part_id, k + 1);
        const Score_sys_staff* pair_staff = getStaff(index);
        ctx.m_pair_staff_idx[k] = index;
        ctx.m_pair_staff[k] = pair_staff;
        ctx.m_pair_center[k] = ctx.m_canvas && pair_staff ? snappedCenterY(*ctx.m_canvas, *pair_staff) : 0.0f;
    }
}
