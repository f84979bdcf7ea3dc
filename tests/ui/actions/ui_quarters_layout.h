#pragma once
// A hand-made layout over which the pointer hit test runs: one system of
// part 1 staff 1 over measures 1..count, a header (x 0..20), then each
// measure 80 wide with quarter columns at natural x 8, 15, 25, 35 of 40
// (laid out at 16, 30, 50, 70 from the measure's left). The staff's centre
// lies at y -20, a staff degree is 2.5 units.

#include "tests/ui/ui_geometry_fixture.h"

namespace quarters_layout {

inline constexpr float kLaidX[] = {16.0f, 30.0f, 50.0f, 70.0f};

inline void layOutQuarters(Score_layout& layout, std::int32_t count, std::int32_t staff_type = kStaffTypeStandard)
{
    using namespace geometry_fixture;
    layout.m_space_height = geometry_fixture::kSpace;
    Score_system system;
    const float right = 20.0f + 80.0f * static_cast<float>(count);
    system.m_bounds = Score_rect_bounds{0.0f, right, 0.0f, -100.0f};
    system.m_full_bounds = system.m_bounds;
    system.m_first_marker = 1;
    system.m_last_marker = static_cast<std::uint32_t>(count);
    system.m_sys_start_rtime = 0.0;
    system.m_sys_stop_rtime = 2.0 * count;
    system.appendStaff(staff(1, 1, staff_type, -20.0f));
    system.m_frames.push_back(frame(0.0f, 20.0f, 0, 1));
    for (std::int32_t m = 1; m <= count; ++m) {
        Score_frame measure = frame(20.0f + 80.0f * static_cast<float>(m - 1), 80.0f, m, 1);
        measure.m_natural_width = 40.0f;
        measure.m_rhythmic_lcm = 4;
        measure.m_rhythmic_bound = 4;
        measure.m_xmap = {{0, 8.0f}, {1, 15.0f}, {2, 25.0f}, {3, 35.0f}};
        for (std::int32_t c = 0; c < 4; ++c)
            measure.m_positions.push_back(column(c, 0, 1, 1, 4));
        system.m_frames.push_back(std::move(measure));
    }
    layout.m_systems.push_back(std::move(system));
}

// x of quarter column c (0..3) of measure m, plus dx.
inline float columnX(std::int32_t m, std::int32_t c, float dx = 0.0f)
{
    return 20.0f + 80.0f * static_cast<float>(m - 1) + kLaidX[c] + dx;
}

// y of a staff degree (0 the middle line, positive upwards).
inline float degreeY(std::int32_t degree)
{
    return -20.0f + 2.5f * static_cast<float>(degree);
}

}  // namespace quarters_layout
