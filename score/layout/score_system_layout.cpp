// Score_system geometry passes: frames placed left to right, the measure and
// time ranges, the formatting packet, box extents grown by what the level
// stacking placed, and the full bounds.
//
// The driver runs, after the system paste-up: readSystemFormatting, arrange,
// computeFullBounds, computeBottom, then moveTo and layoutFrames with the
// page position.
#include "score/layout/score_system.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/layout/score_connector.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"

#include <algorithm>
#include <map>

namespace {

// Lowers an unset (0) or larger marker, raises an unset or smaller one.
void lowerMarker(std::int32_t& marker, std::int32_t value)
{
    // Starting from 0, the values 5, 3 and 8 leave 5, 3 and 3. A value of 0 would win as the
    // smallest and make the marker unset again.
    if (marker == 0 || value < marker)
        marker = value;
}

void raiseMarker(std::int32_t& marker, std::int32_t value)
{
    if (marker == 0 || value > marker)
        marker = value;
}

}  // namespace

// The index is used unchecked, so callers first make sure that the frame has a box for this staff.
// The context points into the frame's box list and holds only while that list is not resized.
Score_pasteup_ctx Score_system::boxContext(Canvas_output* canvas, Score_layout& layout, Score_frame& frame,
                                           std::size_t staff_idx)
{
    Score_pasteup_ctx ctx = staffContext(canvas, layout, staff_idx);
    ctx.m_frame = &frame;
    ctx.m_box = &frame.m_boxes[staff_idx];
    return ctx;
}

Score_pasteup_ctx Score_system::staffContext(Canvas_output* canvas, Score_layout& layout, std::size_t staff_idx)
{
    Score_pasteup_ctx ctx;
    ctx.m_canvas = canvas;
    ctx.m_layout = &layout;
    ctx.m_system = this;
    ctx.m_staff_idx = static_cast<std::uint32_t>(staff_idx);
    const Score_sys_staff& staff = m_staves[staff_idx];
    ctx.m_staff_num = staff.m_staff_num;
    // Has to follow the assignments above: it reads the canvas to snap the pair's centres and the
    // staff index to fill the slots of a staff without a pair.
    fillStaffDrawInfo(staff, ctx);
    return ctx;
}

// Each frame starts where the one before it ends. With x at 20 and widths of 100 and 80, the
// frames start at 20 and 120 and the right bound is 200. Without frames, both bounds are x.
// Heights are not touched, so this can run again once the page position is known.
void Score_system::layoutFrames(float x)
{
    float b = x;
    for (Score_frame& frame : m_frames) {
        frame.m_x = b;
        b += frame.actualWidth();
    }
    m_bounds.left = x;
    m_bounds.right = b;
    if (m_frames.empty()) {
        m_full_bounds.left = 0.0f;
        m_full_bounds.right = 0.0f;
        return;
    }
    // Extents are offsets from the frame's own x and may reach beyond its width, so the outermost
    // edge need not belong to the first or last frame. Seeding from the first frame keeps a
    // made-up 0 out of the minimum and maximum.
    m_full_bounds.left = m_frames.front().m_x + m_frames.front().m_left_extent;
    m_full_bounds.right = m_frames.front().m_x + m_frames.front().m_right_extent;
    for (const Score_frame& frame : m_frames) {
        m_full_bounds.left = std::min(m_full_bounds.left, frame.m_x + frame.m_left_extent);
        m_full_bounds.right = std::max(m_full_bounds.right, frame.m_x + frame.m_right_extent);
    }
}

// Widens the markers already stored and does not reset them, so a range left by an earlier call
// stays included. A multi-bar rest adds both of its ends in place of the frame's own marker.
void Score_system::updateMeasureRange()
{
    for (const Score_frame& frame : m_frames) {
        if (frame.m_is_mbar_rest) {
            lowerMarker(m_first_marker, frame.m_mbar_rest_marker_start);
            raiseMarker(m_last_marker, frame.m_mbar_rest_marker_end);
        } else if (frame.m_marker != 0) {
            lowerMarker(m_first_marker, frame.m_marker);
            raiseMarker(m_last_marker, frame.m_marker);
        }
    }
}

// Unlike the marker range, this one starts afresh on each call. The flag marks the first frame
// taken, because 0.0 can be a real start time and cannot stand for unset. Frames without a marker
// add nothing, and if none has one both times stay 0.
void Score_system::updateRtimeRange()
{
    bool found = false;
    m_sys_start_rtime = 0.0;
    m_sys_stop_rtime = 0.0;
    for (const Score_frame& frame : m_frames) {
        if (frame.m_marker == 0)
            continue;
        m_sys_start_rtime = found ? std::min(m_sys_start_rtime, frame.m_start_rtime) : frame.m_start_rtime;
        m_sys_stop_rtime = found ? std::max(m_sys_stop_rtime, frame.m_stop_rtime) : frame.m_stop_rtime;
        found = true;
    }
}

void Score_system::readSystemFormatting(const Score_layout& layout, const Core_packet* packet)
{
    // Cleared before the packet is looked at, so a missing or foreign packet leaves no settings
    // from an earlier read.
    m_hidden_resting_parts.clear();
    m_has_user_fixed_system_distance = false;
    if (packet == nullptr || packet->type() != PACKET_SYSTEM_FORMATTING)
        return;
    std::vector<std::uint32_t> parts;
    if (packet->getUInt32Vector(PROP_HIDDEN_RESTING_PARTS, parts) == 0) {
        for (const std::uint32_t id : parts)
            m_hidden_resting_parts.push_back(static_cast<std::int32_t>(id));
    }
    // The hidden parts are already stored at this point: screen mode ignores only the distance.
    if (layout.isScreenMode() || !packet->hasProperty(PROP_SYSTEM_DISTANCE))
        return;
    float distance = 0.0f;
    // A nonzero result is a failed read. The flag then stays false, and the distance member may
    // still hold an older value, so the flag has to be tested before the distance is used.
    if (packet->getFloat(PROP_SYSTEM_DISTANCE, distance) != 0)
        return;
    m_user_fixed_system_distance = distance;
    m_has_user_fixed_system_distance = true;
}

void Score_system::recomputeFrameExtents(Score_pasteup_ctx& ctx, Score_document& document)
{
    if (ctx.m_layout == nullptr)
        return;
    for (Score_frame& frame : m_frames) {
        frame.computeExtents(ctx.m_canvas, document, *ctx.m_layout, *this);
        frame.refreshBoxWidths();
    }
}

void Score_system::arrange(Canvas_output* canvas, Score_layout& layout)
{
    // The boxes grow by what the level stacking placed. The outlines it kept
    // hold for the connectors' growth: nothing in between moves a connector,
    // a note or a staff.
    Level_profiles stacked;
    // Fills the profiles that both growth passes reuse, so it comes first. The kept outlines hold
    // y positions that are later measured from the staff centres, so a step that moves staves has
    // to stay out until the growth is done; stackStaves therefore runs last.
    stackLevels(canvas, layout, false, stacked);
    growBoxesByObjects(canvas, layout, &stacked);
    growBoxesByConnectors(canvas, layout, stacked);
    stackStaves(layout);
}

void Score_system::growBoxesByObjects(Canvas_output* canvas, Score_layout& layout)
{
    growBoxesByObjects(canvas, layout, nullptr);
}

// With no profiles, every object of the shown staves is measured anew. With them, stored heights
// are used where the stacking has them, and the rest is still measured.
void Score_system::growBoxesByObjects(Canvas_output* canvas, Score_layout& layout, const Level_profiles* stacked)
{
    for (std::size_t i = 0; i < m_staves.size(); ++i) {
        if (m_staves[i].m_is_hidden)
            continue;
        const Fixed_profile* fixed = stacked != nullptr && i < stacked->m_fixed.size() ? &stacked->m_fixed[i] : nullptr;
        // The contexts are matched by staff index, so they are used only if there is one for each
        // staff; otherwise each box gets a newly built one.
        const Score_pasteup_ctx* staff_ctx = stacked != nullptr && stacked->m_staff_contexts.size() == m_staves.size()
                                                 ? &stacked->m_staff_contexts[i]
                                                 : nullptr;
        // The object's place among the staff's objects, as the stacking
        // counts them.
        std::size_t slot = 0;
        for (Score_frame& frame : m_frames) {
            if (i >= frame.m_boxes.size())
                continue;
            // A copy, since the frame and box set below must not leak into the shared staff
            // context.
            Score_pasteup_ctx ctx = staff_ctx != nullptr ? *staff_ctx : staffContext(canvas, layout, i);
            ctx.m_frame = &frame;
            ctx.m_box = &frame.m_boxes[i];
            Score_box& box = frame.m_boxes[i];
            for (const auto& object : box.m_objects) {
                // The count runs on over the frames and also steps over empty entries; otherwise
                // later objects would pick up another object's heights. If the first frame's box
                // holds three entries, the second's first object has slot 3.
                const std::size_t at = slot++;
                if (!object)
                    continue;
                // The heights are getBounds' (getVerticalBounds' contract):
                // those the stacking measured of an object that no level
                // moves still hold, as nothing since moved a note or a staff.
                if (fixed != nullptr && at < fixed->m_has_bounds.size() && fixed->m_has_bounds[at]) {
                    const TBounds& bounds = fixed->m_bounds[at];
                    box.growVertical(Score_rect_bounds{bounds.left, bounds.right, bounds.above, bounds.below});
                    continue;
                }
                TBounds bounds;
                object->getVerticalBounds(ctx, bounds);
                box.growVertical(Score_rect_bounds{bounds.left, bounds.right, bounds.above, bounds.below});
            }
        }
    }
}

void Score_system::growBoxesByConnectors(Canvas_output* canvas, Score_layout& layout)
{
    growBoxesByConnectors(canvas, layout, nullptr);
}

void Score_system::growBoxesByConnectors(Canvas_output* canvas, Score_layout& layout, const Level_profiles& stacked)
{
    growBoxesByConnectors(canvas, layout, &stacked);
}

// Turns each connector into a rectangle around its outline and grows the boxes of its staff
// beneath it. Staff lookup and outline are reused separately: an outline that was not kept is
// drawn again even when the lookup came from the stacking.
void Score_system::growBoxesByConnectors(Canvas_output* canvas, Score_layout& layout, const Level_profiles* stacked)
{
    // The first staff of each part id and staff number, as findStaffIndex;
    // the stacking found it for each connector already.
    const bool by_stacking = stacked != nullptr && stacked->m_by_id.size() == m_connectors.size() &&
                             stacked->m_staff_contexts.size() == m_staves.size();
    std::map<std::pair<std::int32_t, std::uint8_t>, std::int32_t> first_staff;
    if (!by_stacking) {
        for (std::size_t i = 0; i < m_staves.size(); ++i)
            first_staff.emplace(m_staves[i].getStaffId(), static_cast<std::int32_t>(i));
    }
    for (std::size_t k = 0; k < m_connectors.size(); ++k) {
        const auto& connector = m_connectors[k];
        if (!connector)
            continue;
        std::int32_t staff_idx = -1;
        if (by_stacking) {
            staff_idx = stacked->m_by_id[k];
        } else {
            const auto found =
                first_staff.find({connector->m_part_id, static_cast<std::uint8_t>(connector->m_staff_num)});
            if (found != first_staff.end())
                staff_idx = found->second;
        }
        // A connector whose staff is not found grows nothing; the index is also used unchecked for
        // the context below.
        if (staff_idx < 0)
            continue;
        std::vector<TPoint> drawn;
        const std::vector<TPoint>* kept = stacked != nullptr ? stacked->sharedOutline(k, staff_idx) : nullptr;
        if (kept == nullptr) {
            Score_pasteup_ctx ctx = by_stacking ? stacked->m_staff_contexts[static_cast<std::size_t>(staff_idx)]
                                                : staffContext(canvas, layout, static_cast<std::size_t>(staff_idx));
            // The context carries the staff's own number; the connector is drawn with the one it
            // stores.
            ctx.m_staff_num = connector->m_staff_num;
            Score_draw_opts options;
            // The draw call serves to collect points in the options, which are then moved out
            // because the options end with this block.
            options.m_outline_only = true;
            connector->draw(ctx, options);
            drawn = std::move(options.m_outline);
        }
        const std::vector<TPoint>& outline = kept != nullptr ? *kept : drawn;
        if (outline.empty())
            continue;
        // Seeded from the first point, so an outline lying wholly below zero is not stretched up
        // to 0. Points (10, 5), (30, 12) and (50, 4) give left 10, right 50, top 12 and bottom 4.
        Score_rect_bounds rect{outline.front().x, outline.front().x, outline.front().y, outline.front().y};
        for (const TPoint& point : outline) {
            rect.left = std::min(rect.left, point.x);
            rect.right = std::max(rect.right, point.x);
            rect.top = std::max(rect.top, point.y);
            rect.bottom = std::min(rect.bottom, point.y);
        }
        growStaffBoxesByRect(staff_idx, rect);
    }
}

void Score_system::growBoxesByRect(std::int32_t part_id, std::int32_t staff_num, const Score_rect_bounds& rect)
{
    growStaffBoxesByRect(findStaffIndex(part_id, staff_num), rect);
}

void Score_system::growStaffBoxesByRect(std::int32_t staff_idx, const Score_rect_bounds& rect)
{
    const Score_sys_staff* staff = getStaff(staff_idx);
    if (staff == nullptr)
        return;
    // Boxes keep heights relative to the staff centre, while x stays as given for the overlap
    // test. With the centre at 200, a top of 230 and a bottom of 190 become 30 and -10.
    const Score_rect_bounds relative{rect.left, rect.right, rect.top - staff->m_center, rect.bottom - staff->m_center};
    for (Score_frame& frame : m_frames) {
        // Every frame that the rectangle overlaps grows by its whole height, not just by the part
        // lying over that frame, so a long curve raises all the boxes it spans alike.
        if (static_cast<std::size_t>(staff_idx) < frame.m_boxes.size() && frame.overlapsX(rect.left, rect.right))
            frame.m_boxes[static_cast<std::size_t>(staff_idx)].growVertical(relative);
    }
}

void Score_system::computeFullBounds(Canvas_output* canvas, Score_layout& layout)
{
    // Starting from the plain bounds means the full bounds can only grow from there, so m_bounds
    // needs its top and bottom before this runs. Left and right are set by layoutFrames.
    m_full_bounds.top = m_bounds.top;
    m_full_bounds.bottom = m_bounds.bottom;
    for (std::size_t i = 0; i < m_staves.size(); ++i) {
        if (!m_staves[i].m_part_has_pair)
            continue;
        for (Score_frame& frame : m_frames) {
            if (i >= frame.m_boxes.size())
                continue;
            Score_pasteup_ctx ctx = boxContext(canvas, layout, frame, i);
            Score_box& box = frame.m_boxes[i];
            // Refreshes the hit extents before the box is asked for its rectangle.
            box.computeHitExtents(ctx, static_cast<std::uint32_t>(i));
            // As the box stores them: relative to the staff centre.
            const Score_rect_bounds rect = box.extentRect(true);
            m_full_bounds.top = std::max(m_full_bounds.top, rect.top);
            m_full_bounds.bottom = std::min(m_full_bounds.bottom, rect.bottom);
        }
    }
}
