// Score_frame and Score_box extents: how far the drawn content and the
// hittable parts of each box reach, relative to the box origin.
#include "score/layout/score_frame.h"

#include "score/document/score_document.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/layout/score_system_time_memo.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

// The frame extents start inverted so that the first box sets them.
constexpr float kExtentStartLeft = 10000.0f;

// The empty extents of a box: its width, and one space beyond the barline
// ends where the frame draws staff lines, and at least beyond the outer lines
// (the lines of a tablature staff stand wider apart than its spaces).
Score_rect_bounds emptyExtents(const Score_pasteup_ctx& ctx, const Score_box& box, std::uint32_t staff_idx)
{
    // The width is read from the box, so setWidth or refreshBoxWidths has to run before measuring.
    // Without a staff or staff lines the height stays 0 and only the objects add to it.
    Score_rect_bounds rect{0.0f, box.m_width, 0.0f, 0.0f};
    const Score_sys_staff* staff =
        ctx.m_system ? ctx.m_system->getStaff(static_cast<std::int32_t>(staff_idx)) : nullptr;
    if (staff != nullptr && ctx.m_frame != nullptr && ctx.m_frame->m_has_stafflines) {
        // Y grows upward here, so the top takes the larger value and the bottom the smaller. With
        // a barline end at 4, an outer line at 5 and a space of 1, the top becomes 6.
        rect.top = std::max(staff->barlineAboveDistance(), staff->m_top_staffline * staff->m_line_spc) + staff->m_spc;
        rect.bottom =
            std::min(staff->barlineBelowDistance(), staff->m_bottom_staffline * staff->m_line_spc) - staff->m_spc;
    }
    return rect;
}

// Only ever grows the rectangle. Bounds that lie inside it change nothing, so a box never measures
// less than its empty extents.
void frameExtentsWiden(Score_rect_bounds& rect, const TBounds& bounds)
{
    rect.left = std::min(rect.left, bounds.left);
    rect.right = std::max(rect.right, bounds.right);
    rect.top = std::max(rect.top, bounds.above);
    rect.bottom = std::min(rect.bottom, bounds.below);
}

// The document's parts by id, found as Score_document::findPart finds them,
// for a look-up per staff that stays linear in the staves.
class Part_finder {
public:
    explicit Part_finder(Score_document& document) : m_document(document)
    {
        // emplace keeps the first part when an id occurs twice. The map holds pointers into the
        // document's parts, so that container must not change while the finder is in use.
        for (Score_part& part : document.partsVector())
            m_parts.emplace(part.partId(), &part);
    }

    Score_part* find(std::int32_t part_id)
    {
        const auto id = static_cast<std::uint32_t>(part_id);
        // These two ids bypass the map and are left to the document's own look-up.
        if (id == kMetapartId || id == kScratchPartId)
            return m_document.findPart(part_id);
        const auto found = m_parts.find(id);
        return found != m_parts.end() ? found->second : nullptr;
    }

private:
    Score_document& m_document;
    std::unordered_map<std::uint32_t, Score_part*> m_parts;
};

}  // namespace

// Measures one box anew, then rebuilds the frame's left and right from the extents stored in all
// boxes. The other boxes must therefore have been measured before; their objects are not asked
// again.
void Score_frame::computeBoxExtents(Canvas_output* canvas, Score_document& document, Score_layout& layout,
                                    Score_system& system, std::uint32_t staff_idx)
{
    // An index without a box falls back to measuring the whole frame.
    if (staff_idx >= m_boxes.size()) {
        computeExtents(canvas, document, layout, system);
        return;
    }
    Score_box& box = m_boxes[staff_idx];
    Score_pasteup_ctx ctx;
    ctx.m_canvas = canvas;
    ctx.m_layout = &layout;
    ctx.m_system = &system;
    ctx.m_frame = this;
    ctx.m_box = &box;
    ctx.m_staff_idx = staff_idx;
    // Without a staff the part and staff number keep their defaults, and the box is still measured
    // from its objects.
    if (const Score_sys_staff* staff = system.getStaff(static_cast<std::int32_t>(staff_idx))) {
        ctx.m_part = document.findPart(staff->m_part_id);
        ctx.m_staff_num = staff->m_staff_num;
        system.fillStaffDrawInfo(*staff, ctx);
    }
    std::vector<Score_full_bounds> full;
    box.computeBothExtents(ctx, staff_idx, full);
    // Starting over instead of widening the old values lets the frame shrink when this box reached
    // furthest before and no longer does.
    m_left_extent = kExtentStartLeft;
    m_right_extent = 0.0f;
    for (const Score_box& each : m_boxes) {
        const Score_rect_bounds rect = each.extentRect(true);
        m_left_extent = std::min(m_left_extent, rect.left);
        m_right_extent = std::max(m_right_extent, rect.right);
    }
}

// Sets the drawn extents alone, from getBounds; computeBothExtents gets the same values together
// with the hit-test ones.
void Score_box::computeExtents(Score_pasteup_ctx& ctx, std::uint32_t staff_idx)
{
    Score_rect_bounds rect = emptyExtents(ctx, *this, staff_idx);
    for (const auto& object : m_objects) {
        if (!object)
            continue;
        TBounds bounds;
        object->getBounds(ctx, bounds, false);
        frameExtentsWiden(rect, bounds);
    }
    m_left = rect.left;
    m_right = rect.right;
    m_above = rect.top;
    m_below = rect.bottom;
}

// The hit-test counterpart of computeExtents: the same empty start, but widened by getFullBounds
// and stored in the separate hittest members.
void Score_box::computeHitExtents(Score_pasteup_ctx& ctx, std::uint32_t staff_idx)
{
    Score_rect_bounds rect = emptyExtents(ctx, *this, staff_idx);
    for (const auto& object : m_objects) {
        if (!object)
            continue;
        TBounds bounds;
        object->getFullBounds(ctx, bounds);
        frameExtentsWiden(rect, bounds);
    }
    m_left_hittest = rect.left;
    m_right_hittest = rect.right;
    m_above_hittest = rect.top;
    m_below_hittest = rect.bottom;
}

// Gives what computeExtents followed by computeHitExtents would, but spares a getFullBounds call
// for each object whose full bounds can be derived from the bounds just measured. The vector is
// scratch space that the caller can reuse from box to box.
void Score_box::computeBothExtents(Score_pasteup_ctx& ctx, std::uint32_t staff_idx,
                                   std::vector<Score_full_bounds>& full)
{
    const Score_rect_bounds empty = emptyExtents(ctx, *this, staff_idx);
    // The objects are asked in the order of computeExtents, then of
    // computeHitExtents; fullBoundsFrom asks nothing of the objects.
    full.assign(m_objects.size(), Score_full_bounds{});
    Score_rect_bounds rect = empty;
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        Score_object* object = m_objects[i].get();
        if (object == nullptr)
            continue;
        TBounds bounds;
        object->getBounds(ctx, bounds, false);
        frameExtentsWiden(rect, bounds);
        // Stored under the object's own index, so that the second loop finds it again; null
        // objects leave their entry unused.
        full[i].known = object->fullBoundsFrom(ctx, bounds, full[i].bounds);
    }
    m_left = rect.left;
    m_right = rect.right;
    m_above = rect.top;
    m_below = rect.bottom;
    // Back to the empty extents, so that the drawn bounds do not leak into the hit-test ones.
    rect = empty;
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        Score_object* object = m_objects[i].get();
        if (object == nullptr)
            continue;
        // Only objects that fullBoundsFrom could not answer for are measured here, after every
        // getBounds call is done.
        if (!full[i].known)
            object->getFullBounds(ctx, full[i].bounds);
        frameExtentsWiden(rect, full[i].bounds);
    }
    m_left_hittest = rect.left;
    m_right_hittest = rect.right;
    m_above_hittest = rect.top;
    m_below_hittest = rect.bottom;
}

void Score_frame::computeExtents(Canvas_output* canvas, Score_document& document, Score_layout& layout,
                                 Score_system& system)
{
    // A frame without boxes keeps these start values, with left greater than right.
    m_left_extent = kExtentStartLeft;
    m_right_extent = 0.0f;
    // Built once for the whole pass; computeBoxExtents, with a single staff to look up, asks the
    // document directly.
    Part_finder parts(document);
    std::vector<Score_full_bounds> full;
    // Measuring moves no frame.
    Score_system_time_memo times(system);
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        Score_box& box = m_boxes[i];
        Score_pasteup_ctx ctx;
        ctx.m_canvas = canvas;
        ctx.m_layout = &layout;
        ctx.m_system = &system;
        ctx.m_frame = this;
        ctx.m_box = &box;
        ctx.m_staff_idx = static_cast<std::uint32_t>(i);
        // All boxes share one memo, which holds only as long as the frames keep their places
        // during the loop.
        ctx.m_time_memo = &times;
        if (const Score_sys_staff* staff = system.getStaff(static_cast<std::int32_t>(i))) {
            ctx.m_part = parts.find(staff->m_part_id);
            ctx.m_staff_num = staff->m_staff_num;
            system.fillStaffDrawInfo(*staff, ctx);
        }
        box.computeBothExtents(ctx, ctx.m_staff_idx, full);
        const Score_rect_bounds rect = box.extentRect(true);
        // The union over the boxes: -3 to 50 and -1 to 60 give -3 to 60.
        m_left_extent = std::min(m_left_extent, rect.left);
        m_right_extent = std::max(m_right_extent, rect.right);
    }
}
