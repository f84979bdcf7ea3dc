// Score_system vertical stacking: staff profiles from the box extents, the
// staves placed from the top so that each clears the one above, and the
// moves of a placed system.
#include "score/layout/score_system.h"

#include "score/layout/score_layout.h"

#include <algorithm>

namespace {

// Staff spaces.
constexpr float kMinStaffDistance = 2.0f;
constexpr float kMinContinuousStaffDistance = 11.0f;

bool byX(const TSpan& a, const TSpan& b)
{
    return a.x < b.x;
}

// A staff's "Min spaces above" and "Min spaces below" count from its centre
// in staff spaces, its lines' part included. A tablature staff's lines stand
// a tab space apart, so its lines' part is counted in tab spaces: the room
// beyond its lines stays what it is for a staff of the same line count.
float roomAbove(const Score_sys_staff& staff)
{
    const float lines = std::max(staff.m_top_staffline, 0.0f);
    const float beyond = staff.m_min_spaces_above - lines;
    return std::max(staff.m_min_spaces_above * staff.m_spc, lines * staff.m_line_spc + beyond * staff.m_spc);
}

float roomBelow(const Score_sys_staff& staff)
{
    const float lines = std::max(-staff.m_bottom_staffline, 0.0f);
    const float beyond = staff.m_min_spaces_below - lines;
    return std::max(staff.m_min_spaces_below * staff.m_spc, lines * staff.m_line_spc + beyond * staff.m_spc);
}

// The staff's lowest reach for the bottom bound: the lesser of the profile's
// lowest point (never above 0) and its minimum room below, which is positive,
// so that in effect the profile decides.
float bottomReach(const std::vector<TSpan>& bottom, const Score_sys_staff& staff)
{
    return std::min(profileMinHeight(bottom), roomBelow(staff));
}

}  // namespace

void Score_system::edgeProfile(std::int32_t staff_idx, float Score_box::*edge, std::vector<TSpan>& profile) const
{
    profile.clear();
    if (getStaff(staff_idx) == nullptr)
        return;
    const auto index = static_cast<std::size_t>(staff_idx);
    for (const Score_frame& frame : m_frames) {
        if (index < frame.m_boxes.size())
            profile.push_back(
                TSpan{frame.m_x - m_bounds.left, frame.m_boxes[index].m_right, frame.m_boxes[index].*edge});
    }
    std::stable_sort(profile.begin(), profile.end(), byX);
}

void Score_system::topProfile(std::int32_t staff_idx, std::vector<TSpan>& profile) const
{
    edgeProfile(staff_idx, &Score_box::m_above, profile);
}

void Score_system::bottomProfile(std::int32_t staff_idx, std::vector<TSpan>& profile) const
{
    edgeProfile(staff_idx, &Score_box::m_below, profile);
}

void Score_system::stackStaves(const Score_layout& layout)
{
    std::vector<TSpan> top;
    std::vector<TSpan> bottom;
    std::vector<TSpan> previous_bottom;
    const Score_sys_staff* previous = nullptr;
    for (std::size_t i = 0; i < m_staves.size(); ++i) {
        Score_sys_staff& staff = m_staves[i];
        if (staff.m_is_hidden)
            continue;
        const auto index = static_cast<std::int32_t>(i);
        topProfile(index, top);
        bottomProfile(index, bottom);
        if (previous == nullptr) {
            const float reach = profileMaxHeight(top);
            const float room = staff.m_has_user_fixed_top_padding ? layout.spacesToUnits(staff.m_user_fixed_top_padding)
                                                                  : roomAbove(staff);
            staff.m_rel_center = -std::max(reach, room);
        } else {
            float distance = profileClearance(previous_bottom, top);
            if (staff.m_has_user_fixed_top_padding) {
                distance += layout.spacesToUnits(staff.m_user_fixed_top_padding);
            } else if (layout.m_staff_bounds_pad > 0.0f) {
                distance += layout.spaceSize() * layout.m_staff_bounds_pad;
                distance = std::max(distance, roomAbove(staff) + roomBelow(*previous));
            }
            float spacing = std::max(distance, kMinStaffDistance * staff.m_spc);
            if (layout.isContinuous())
                spacing = std::max(spacing, layout.spacesToUnits(kMinContinuousStaffDistance));
            staff.m_rel_center = previous->m_rel_center - spacing;
        }
        m_bounds.bottom = staff.m_rel_center + bottomReach(bottom, staff);
        previous = &staff;
        previous_bottom.swap(bottom);
    }
    for (Score_sys_staff& staff : m_staves) {
        staff.m_center = staff.m_rel_center;
        staff.m_saved_center = staff.m_rel_center;
    }
}

void Score_system::computeBottom()
{
    if (m_staves.empty())
        return;
    const Score_sys_staff* staff = lastShownStaff();
    if (staff == nullptr)
        staff = &m_staves.back();
    std::vector<TSpan> bottom;
    bottomProfile(static_cast<std::int32_t>(staff - m_staves.data()), bottom);
    m_bounds.bottom = staff->m_center + bottomReach(bottom, *staff);
}

float Score_system::staffBottom(std::size_t staff_idx) const
{
    if (staff_idx >= m_staves.size())
        return m_bounds.bottom;
    std::vector<TSpan> bottom;
    bottomProfile(static_cast<std::int32_t>(staff_idx), bottom);
    return m_staves[staff_idx].m_center + bottomReach(bottom, m_staves[staff_idx]);
}

void Score_system::resetVertical()
{
    m_bounds.top = 0.0f;
    m_bounds.bottom = 0.0f;
    m_full_bounds.top = 0.0f;
    m_full_bounds.bottom = 0.0f;
    for (Score_sys_staff& staff : m_staves) {
        staff.m_center = staff.m_rel_center;
        staff.m_saved_center = staff.m_rel_center;
    }
}

void Score_system::moveTo(float y)
{
    const float d = y - m_bounds.top;
    m_bounds.top += d;
    m_bounds.bottom += d;
    m_full_bounds.top += d;
    m_full_bounds.bottom += d;
    for (Score_sys_staff& staff : m_staves) {
        staff.m_center = staff.m_rel_center + m_bounds.top;
        staff.m_saved_center = staff.m_center;
    }
}
