// getPointInfo and pointInfoOfNote.
#include "ui/geometry/ui_point_hit.h"

#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/layout/score_layout.h"
#include "score/rhythm/score_rhythm_table.h"

#include <algorithm>
#include <cmath>

namespace {

// Suborders of grace items run from -799 to -1 and give grace 1 to 799.
constexpr std::int32_t kGraceSuborderBase = 800;
// Half-width of the frame edges, in staff spaces.
constexpr float kFrameEdgeSpaces = 2.0f;

// The staff type survives the reset: a miss leaves the value the caller passed in, and only a hit
// on a usable frame and staff overwrites it. Everything else returns to its default, so nothing of
// an earlier hit can mix with the new one.
void resetPointInfo(TPoint_info& info)
{
    const std::int32_t staff_type = info.m_staff_type;
    info = TPoint_info{};
    info.m_staff_type = staff_type;
}

std::int8_t staffDegree(float y, const Score_sys_staff& staff)
{
    // A zero staff space would divide by zero below, so such a staff reports degree 0.
    if (staff.m_spc == 0.0f)
        return 0;
    // Degrees are half staff spaces from the centre, positive upwards. With centre 100 and space
    // 10, y 112 gives 2.4 and so degree 2. Exact halves round upwards on both sides of the centre:
    // 2.5 becomes 3 and -2.5 becomes -2.
    const float v = (y - staff.m_center) * 2.0f / staff.m_spc;
    float degree = std::floor(v);
    if (v - degree >= 0.5f)
        degree += 1.0f;
    return static_cast<std::int8_t>(static_cast<std::int32_t>(degree));
}

double realTimeAt(const Score_system& system, float x)
{
    // Time starts to run at the frame of the system's first measure, so whatever stands left of it
    // maps to the start time. Without such a frame the system's left edge serves.
    const float a = [&] {
        for (const Score_frame& frame : system.m_frames)
            if (frame.m_marker == system.m_first_marker && frame.m_marker != 0)
                return frame.m_x;
        return system.m_bounds.left;
    }();
    const float b = system.m_bounds.right;
    if (a == b)
        return system.m_sys_start_rtime;
    // Time is spread evenly over the system's width, not measure by measure. With a 100, b 500 and
    // times 10 to 18, x 200 is a share of 0.25 and gives 12; x 50 is clamped to 100 and gives 10.
    const float clamped = std::clamp(x, std::min(a, b), std::max(a, b));
    const double share = static_cast<double>(clamped - a) / static_cast<double>(b - a);
    return system.m_sys_start_rtime + share * (system.m_sys_stop_rtime - system.m_sys_start_rtime);
}

// A column's duration in the frame's LCM units; 0 for a zero divisor.
std::uint32_t lcmDuration(const TPosition_info& column, std::int32_t lcm)
{
    if (column.m_len_divis <= 0 || column.m_len_count <= 0)
        return 0;
    // The product is taken in 64 bits so that it cannot overflow before the division. A length of
    // 3/8 under LCM 16 gives 6; a result that is not whole is cut down.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(column.m_len_count) * lcm / column.m_len_divis);
}

}  // namespace

bool getPointInfo(const Score_layout& layout, float x, float y, std::uint8_t voice, TPoint_info& info, bool any_staff,
                  bool own_extent)
{
    // Held until return, because the system, frame and staff pointers below point into the layout.
    const Score_layout_lock lock = layout.lock(kLockGetPointInfo);
    resetPointInfo(info);
    if (!layout.hitTest(x, y, false, info.m_lox))
        return false;
    const TBox_locator& lox = info.m_lox;
    if (lox.m_system_idx < 0 || static_cast<std::size_t>(lox.m_system_idx) >= layout.m_systems.size())
        return false;
    const Score_system& system = layout.m_systems[static_cast<std::size_t>(lox.m_system_idx)];
    const Score_frame* frame = system.getFrame(lox.m_frame_idx);
    const Score_sys_staff* staff = system.getStaff(lox.m_staff_idx);
    if (frame == nullptr || staff == nullptr)
        return false;

    std::uint32_t marker = 0;
    bool barline_frame = false;
    if (frame->m_marker != 0) {
        marker = static_cast<std::uint32_t>(frame->m_marker);
        // Both edges are tested separately, so in a frame narrower than four spaces a point can
        // set both flags.
        const float edge = layout.spacesToUnits(kFrameEdgeSpaces);
        info.m_over_frame_right = x >= frame->m_x + frame->actualWidth() - edge;
        info.m_over_frame_left = x <= frame->m_x + edge;
    } else if (frame->m_attached_marker != 0) {
        marker = static_cast<std::uint32_t>(frame->m_attached_marker);
        barline_frame = true;
        info.m_over_special_barline = true;
    } else {
        return false;
    }
    if (frame->m_rhythmic_lcm <= 0)
        return false;
    const std::uint32_t lcm = static_cast<std::uint32_t>(frame->m_rhythmic_lcm);

    const Score_pos base(marker, 0, lcm, 0);
    info.m_part_id = static_cast<std::uint32_t>(staff->m_part_id);
    info.m_staff_type = staff->m_staff_type;
    info.m_staff_num = staff->m_staff_num;
    info.m_data_staff_num = staff->m_data_staff_num;
    info.m_bound_pos = base;
    // These values stand unless the column loop replaces them: the next position stays at the
    // measure's end when no column begins right of the point. A barline-only frame has count 0 for
    // both, as it offers no room for entries.
    info.m_bound_pos.m_count = barline_frame ? 0 : static_cast<std::uint32_t>(frame->m_rhythmic_bound);
    info.m_next_pos = base;
    info.m_next_pos.m_count = barline_frame ? 0 : kMeasureEndCount;
    info.m_upcoming_pos = base;

    // Callers pass 1 to 4 whichever staff is hit; on staff 2 voice 2 becomes 6 here. Voice 0 must
    // stay 0, since it means no filter.
    if (voice != 0 && staff->m_staff_num == 2 && !staff->isTablature())
        voice = static_cast<std::uint8_t>(voice + 4);

    // The natural x of what is drawn under the point, through the frame's
    // stretch and crunch.
    const float p = frame->naturalX(x - frame->m_x);
    info.m_frame_off = p;

    const std::size_t staff_idx = static_cast<std::size_t>(lox.m_staff_idx);
    // The loop relies on columns running from left to right. Each column passed or covered
    // overwrites the one before, so the nearest wins, and the first column that begins beyond the
    // point ends the search.
    for (const TPosition_info& column : frame->m_positions) {
        if (!any_staff && column.m_staff_idx != lox.m_staff_idx)
            continue;
        if (voice != 0 && column.m_voice != voice && !column.m_any_voice)
            continue;
        if (column.m_voice == 0 && !column.m_any_voice)
            continue;
        const std::uint32_t count = static_cast<std::uint32_t>(column.m_count);
        const auto mapped = frame->m_xmap.find(count);
        if (mapped == frame->m_xmap.end())
            continue;
        float w = mapped->second;
        const std::int16_t g = column.m_suborder;
        if (g != 0 && staff_idx < frame->m_grace_offsets.size()) {
            const auto& offsets = frame->m_grace_offsets[staff_idx];
            // Grace items share the count of their main entry, so the x map alone would put them
            // on top of it; the offset moves them left.
            if (const auto offset = offsets.find(TSuborder_place{count, g}); offset != offsets.end())
                w -= offset->second;
        }
        // With w 100, a staff space of 10, left space 4 and right space 30, the default extent is
        // 90 to 115 and the column's own extent is 96 to 130.
        const float left = own_extent ? w - column.m_left_space : w - staff->m_spc;
        const float right = own_extent ? w + column.m_right_space : w + column.m_right_space * 0.5f;
        // Suborder -799 becomes grace 1 and -1 becomes 799, which keeps the order of the grace
        // items; 0 marks a main entry.
        const std::uint32_t grace =
            g != 0 && g > -kGraceSuborderBase ? static_cast<std::uint32_t>(g + kGraceSuborderBase) : 0;
        const Score_pos position(marker, count, lcm, grace);
        Score_pos upcoming = position;
        // The end of this column in LCM units: a quarter at count 4 under LCM 16 gives 8. It is
        // stored only once the point has reached the column.
        upcoming.m_count += lcmDuration(column, frame->m_rhythmic_lcm);
        // For extents 90 to 110 and 130 to 150, a point at 120 makes the first column the previous
        // one with offset 10 and the second the next one with offset 10, and no column lies under
        // it.
        if (left > p) {
            info.m_next_pos = position;
            info.m_next_off = left - p;
            break;
        }
        if (p <= right) {
            info.m_over_pos = position;
            info.m_over_off = p - left;
        } else {
            info.m_prev_pos = position;
            info.m_prev_off = p - right;
        }
        info.m_upcoming_pos = upcoming;
    }

    info.m_staff_deg = staffDegree(y, *staff);
    info.m_rtime = realTimeAt(system, x);
    return true;
}

bool pointInfoOfNote(Score_document& document, Score_layout& layout, const Score_selection& target, TPoint_info& info)
{
    constexpr std::int32_t kNotesObjectType = 2;
    if (target.m_score_obj_type != kNotesObjectType)
        return false;
    Score_part* part = document.findPart(target.m_part_id);
    if (part == nullptr)
        return false;
    Score_rhythm_table table;
    table.build(*part, 0, target.m_data_staff_num, target.m_from_pos.m_marker, 0, false, false);
    const Score_rhythm_item* item = table.findItemByKey(target.m_packet_objnum);
    if (item == nullptr || item->m_notes.empty())
        return false;
    // Tested before the ids are compared, so on a chord sub-number 1 is refused even if a note has
    // that id.
    if (target.m_screen_objsub == 1 && item->m_notes.size() >= 2)
        return false;
    const Score_rhythm_note* note = nullptr;
    // A lone note is taken whatever the sub-number says; in a chord the id must match in its low
    // 16 bits.
    if (item->m_notes.size() == 1) {
        note = &item->m_notes.front();
    } else {
        for (const Score_rhythm_note& n : item->m_notes)
            if (static_cast<std::uint16_t>(n.m_note_id) == target.m_screen_objsub)
                note = &n;
    }
    if (note == nullptr)
        return false;
    const Score_system* system = layout.systemAtRef(target.m_lox);
    if (system == nullptr)
        return false;
    const Score_sys_staff* staff = system->getStaff(target.m_lox.m_staff_idx);
    if (staff == nullptr)
        return false;
    const float x = system->xAtPosition(item->m_start);
    // The staff position counts half line spaces from the centre: with centre 100 and line space
    // 10, position 3 lies at y 115.
    const float y = staff->m_center + staff->m_line_spc * 0.5f * static_cast<float>(note->m_staff_pos);
    // The point goes through the ordinary hit test with voice 0, so the note's own voice does not
    // matter, but the call still fails if nothing is hit there.
    return getPointInfo(layout, x, y, 0, info, false, false);
}
