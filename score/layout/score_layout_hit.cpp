// Look-ups of a layout by page point.
#include "score/layout/score_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// How much nearer a staff's lower edge counts than its upper one when a point
// lies outside every box: between two staves the upper one wins a near tie.
constexpr float kLowerEdgeBias = 2.0f;

// ox and oy are the page position of the box's origin: the frame's x and the staff's centre. Both
// hit tests choose between the plain box and its hit area here.
bool boxHolds(const Score_box& box, float ox, float oy, float x, float y, bool withHitArea)
{
    return withHitArea ? box.hitsPoint(ox, oy, x, y) : box.containsPoint(ox, oy, x, y);
}

// The staff of the frame whose box holds the point, else the nearest shown
// one; 0 when the frame shows none.
std::int32_t staffAtPoint(const Score_system& system, const Score_frame& frame, float x, float y, bool withHitArea)
{
    const std::size_t count = std::min(system.m_staves.size(), frame.m_boxes.size());
    for (std::size_t k = 0; k < count; ++k) {
        const Score_sys_staff& staff = system.m_staves[k];
        // Where boxes overlap, the staff with the lower index wins, because the search stops at
        // the first match.
        if (!staff.m_is_hidden && boxHolds(frame.m_boxes[k], frame.m_x, staff.m_center, x, y, withHitArea))
            return static_cast<std::int32_t>(k);
    }
    std::int32_t nearest = 0;
    // Starting from infinity lets the first shown staff with a finite distance replace the default
    // index of 0.
    float least = std::numeric_limits<float>::infinity();
    for (std::size_t k = 0; k < count; ++k) {
        const Score_sys_staff& staff = system.m_staves[k];
        if (staff.m_is_hidden)
            continue;
        const Score_box& box = frame.m_boxes[k];
        // With an upper staff ending at 100 and the next one starting at 80, the halfway point
        // would be 90. The bias moves the change to 89: at 89.5 the upper staff scores 10.5 - 2 =
        // 8.5 and the lower one 9.5, so the upper is chosen. The result may be negative close to a
        // lower edge, which does no harm as only the order counts.
        const float distance = std::min(std::fabs(y - (staff.m_center + box.m_above)),
                                        std::fabs(y - (staff.m_center + box.m_below)) - kLowerEdgeBias);
        // The strict comparison leaves an exact tie with the earlier staff.
        if (distance < least) {
            least = distance;
            nearest = static_cast<std::int32_t>(k);
        }
    }
    return nearest;
}

TBox_locator hitValidLocator(std::size_t system, std::size_t frame, std::size_t staff)
{
    return TBox_locator{static_cast<std::int32_t>(system), static_cast<std::int32_t>(frame),
                        static_cast<std::int32_t>(staff), true};
}

}  // namespace

// Gives the first system that holds the point. The index is written only on success, so a caller's
// value survives a miss.
bool Score_layout::systemIndexAtPoint(float x, float y, std::int32_t& index) const
{
    for (std::size_t i = 0; i < m_systems.size(); ++i) {
        if (m_systems[i].pointInBounds(x, y)) {
            index = static_cast<std::int32_t>(i);
            return true;
        }
    }
    return false;
}

// Finds one box for a point. The hit area affects only the choice of staff; system and frame are
// found by their plain bounds either way. The locator is left alone when false is returned.
bool Score_layout::hitTest(float x, float y, bool withHitArea, TBox_locator& locator) const
{
    for (std::size_t i = 0; i < m_systems.size(); ++i) {
        const Score_system& system = m_systems[i];
        if (!system.pointInBounds(x, y))
            continue;
        for (std::size_t j = 0; j < system.m_frames.size(); ++j) {
            const Score_frame& frame = system.m_frames[j];
            if (!frame.containsX(x))
                continue;
            locator = hitValidLocator(i, j, 0);
            // A staff is returned even for a point between boxes, so a successful hit does not
            // prove that the box holds the point. hitTestAll reports only boxes that do.
            locator.m_staff_idx = staffAtPoint(system, frame, x, y, withHitArea);
            return true;
        }
    }
    return false;
}

// Appends to the list without clearing it, so a caller that wants only this point's boxes has to
// pass an empty one.
void Score_layout::hitTestAll(float x, float y, bool withHitArea, std::vector<TBox_locator>& locators) const
{
    for (std::size_t i = 0; i < m_systems.size(); ++i) {
        const Score_system& system = m_systems[i];
        if (!(withHitArea ? system.pointInAnyBounds(x, y) : system.pointInBounds(x, y)))
            continue;
        for (std::size_t j = 0; j < system.m_frames.size(); ++j) {
            const Score_frame& frame = system.m_frames[j];
            // Frames are not filtered by x first: the box test alone decides, so boxes of
            // neighbouring frames that overlap at the point are all reported.
            const std::size_t count = std::min(system.m_staves.size(), frame.m_boxes.size());
            for (std::size_t k = 0; k < count; ++k) {
                const Score_sys_staff& staff = system.m_staves[k];
                if (!staff.m_is_hidden && boxHolds(frame.m_boxes[k], frame.m_x, staff.m_center, x, y, withHitArea))
                    locators.push_back(hitValidLocator(i, j, k));
            }
        }
        // Only the strip's systems may share a page point.
        if (!isContinuous())
            return;
    }
}

bool Score_layout::staffHandleAtPoint(float x, float y, std::int32_t& system_idx, std::int32_t& part_id,
                                      std::int32_t& staff_num) const
{
    for (std::size_t i = 0; i < m_systems.size(); ++i) {
        const Score_system& system = m_systems[i];
        // Only the height is compared with the system's bounds; the x is left to the handle's own
        // rectangle.
        if (y < system.m_bounds.bottom || y > system.m_bounds.top)
            continue;
        for (const Score_sys_staff& staff : system.m_staves) {
            if (staff.m_is_hidden)
                continue;
            const TRect handle = system.staffHandleRect(*this, staff);
            // Edges count as inside. The three results are written together, and only on a hit.
            if (handle.x <= x && x <= handle.x + handle.width && handle.y <= y && y <= handle.y + handle.height) {
                system_idx = static_cast<std::int32_t>(i);
                part_id = staff.m_part_id;
                staff_num = staff.m_staff_num;
                return true;
            }
        }
    }
    return false;
}

bool Score_layout::rtimeAtPoint(float x, float y, double& rtime) const
{
    for (const Score_system& system : m_systems) {
        if (!system.pointInBounds(x, y))
            continue;
        for (const Score_frame& frame : system.m_frames) {
            // Headers and barline frames hold no time of their own.
            if (frame.m_marker == 0 || frame.m_rhythmic_lcm == 0 || !frame.containsX(x))
                continue;
            // The frame's start time plus the offset within the frame gives the time in the score:
            // a start of 12 and an offset of 0.25 give 12.25.
            rtime = frame.m_start_rtime + frame.positionAtX(x);
            return true;
        }
        // The first system that holds the point decides. If none of its timed frames covers x, no
        // later system is tried.
        return false;
    }
    return false;
}

bool Score_layout::positionAtContinuousX(float x, const Score_system*& system, Score_pos& position) const
{
    system = nullptr;
    if (m_systems.empty())
        return false;
    // The x passed in is counted from the end of the strip's header, while the frames count from
    // its start: with a header of 40, an x of 100 is looked up at 140.
    const float strip_x = x + continuousHeaderWidth();
    // Past the right end the last system is searched, so a position can still be found there; the
    // system result then stays null, which the caller must allow for.
    const Score_system* searched = &m_systems.back();
    for (const Score_system& candidate : m_systems) {
        if (candidate.m_bounds.right > strip_x) {
            system = &candidate;
            searched = &candidate;
            break;
        }
    }
    const Score_frame* found = nullptr;
    for (const Score_frame& frame : searched->m_frames) {
        if (frame.m_marker == 0)
            continue;
        // Taken before the test of the right edge, so a point beyond all measures ends with the
        // last one, and a point ahead of the first measure gets the first.
        found = &frame;
        if (frame.m_x + frame.actualWidth() > strip_x)
            break;
    }
    if (found == nullptr || found->m_rhythmic_lcm <= 0)
        return false;
    const double lcm = found->m_rhythmic_lcm;
    // Rounds down to the grid step at or before the point: with an lcm of 16, a position of 0.3
    // gives 4.8 and so a count of 4.
    const double count = std::floor(lcm * found->positionAtX(strip_x));
    // A point left of the measure can give a negative count, which must be raised to 0 before the
    // cast to unsigned.
    position = Score_pos(static_cast<std::uint32_t>(found->m_marker), static_cast<std::uint32_t>(std::max(count, 0.0)),
                         static_cast<std::uint32_t>(found->m_rhythmic_lcm), 0);
    return true;
}
