#pragma once
// A laid-out score made by hand, so that every x and count is known: one
// system (x 0..200, y 0 down to -100, markers 1 and 2, 0 to 4 seconds)
// holding a two-staff part (part 7) and a tablature part (part 9); frames:
// a header (x 0..20), measure 1 (x 20..100, LCM 4, bound 4, natural width
// 40 laid out at 80), a barline-only frame for measure 2 (x 100..110) and
// measure 2 (x 110..200, LCM 2). A second system lies below a gap
// (y -130 down to -230) with measure 3. Space size 5.

#include "score/layout/score_layout.h"

#include <memory>

namespace geometry_fixture {

inline constexpr float kSpace = 5.0f;

inline Score_sys_staff staff(std::int32_t part, std::uint8_t number, std::int32_t type, float centre)
{
    Score_sys_staff s;
    s.reset();
    s.m_part_id = part;
    s.m_staff_num = number;
    s.m_data_staff_num = number;
    s.m_staff_type = type;
    s.setLineCount(5);
    s.m_spc = kSpace;
    s.m_line_spc = kSpace;
    s.m_tab_spc = kSpace;
    s.m_center = centre;
    return s;
}

inline TPosition_info column(std::int32_t count, std::int32_t staff_idx, std::uint8_t voice, std::int32_t len_count,
                             std::int32_t len_divis, std::int16_t suborder = 0, bool voiceless = false)
{
    TPosition_info c;
    c.m_count = count;
    c.m_divis = 4;
    c.m_len_count = len_count;
    c.m_len_divis = len_divis;
    c.m_suborder = suborder;
    c.m_staff_idx = staff_idx;
    c.m_voice = voice;
    c.m_any_voice = voiceless;
    c.m_right_space = 4.0f;
    c.m_left_space = 2.0f;
    return c;
}

inline Score_frame frame(float x, float width, std::int32_t marker, std::size_t staves)
{
    Score_frame f;
    f.m_x = x;
    f.m_width = width;
    f.m_natural_width = width;
    f.m_marker = marker;
    f.m_is_measure = marker != 0;
    f.resizeBoxes(staves);
    for (Score_box& box : f.m_boxes) {
        box.m_width = width;
        box.m_above = 12.0f;
        box.m_below = -12.0f;
    }
    return f;
}

inline std::unique_ptr<Score_layout> makeLayout()
{
    auto layout = std::make_unique<Score_layout>();
    layout->m_space_height = kSpace;
    Score_system system;
    system.m_bounds = Score_rect_bounds{0.0f, 200.0f, 0.0f, -100.0f};
    system.m_full_bounds = system.m_bounds;
    system.m_first_marker = 1;
    system.m_last_marker = 2;
    system.m_sys_start_rtime = 0.0;
    system.m_sys_stop_rtime = 4.0;
    system.appendStaff(staff(7, 1, kStaffTypeStandard, -20.0f));
    system.appendStaff(staff(7, 2, kStaffTypeStandard, -50.0f));
    system.appendStaff(staff(9, 1, kStaffTypeTablature, -80.0f));

    system.m_frames.push_back(frame(0.0f, 20.0f, 0, 3));
    Score_frame m1 = frame(20.0f, 80.0f, 1, 3);
    m1.m_natural_width = 40.0f;
    m1.m_rhythmic_lcm = 4;
    m1.m_rhythmic_bound = 4;
    // Natural x: counts 0..3 at 8, 15, 25, 35 (laid out at 36, 50, 70, 90).
    m1.m_xmap = {{0, 8.0f}, {1, 15.0f}, {2, 25.0f}, {3, 35.0f}};
    m1.m_grace_offsets[0][TSuborder_place{2, -1}] = 3.0f;
    m1.m_positions = {
        column(0, 0, 1, 1, 4),
        column(0, 1, 6, 1, 4),
        column(1, 0, 1, 1, 4),
        column(1, 1, 0, 1, 4, 0, true),
        column(2, 0, 1, 1, 8, -1),
        column(2, 0, 1, 1, 8, -900),
        column(3, 0, 1, 1, 4),
        column(3, 1, 2, 1, 4),
        // A column whose count has no x in the map.
        column(5, 0, 1, 1, 4),
    };
    system.m_frames.push_back(std::move(m1));
    Score_frame barline = frame(100.0f, 10.0f, 0, 3);
    barline.m_attached_marker = 2;
    barline.m_rhythmic_lcm = 1;
    system.m_frames.push_back(std::move(barline));
    Score_frame m2 = frame(110.0f, 90.0f, 2, 3);
    m2.m_rhythmic_lcm = 2;
    m2.m_rhythmic_bound = 2;
    m2.m_xmap = {{0, 10.0f}, {1, 50.0f}};
    m2.m_positions = {column(0, 0, 1, 1, 2), column(1, 0, 1, 1, 2)};
    for (TPosition_info& c : m2.m_positions)
        c.m_divis = 2;
    system.m_frames.push_back(std::move(m2));
    layout->m_systems.push_back(std::move(system));

    Score_system second;
    second.m_bounds = Score_rect_bounds{0.0f, 200.0f, -130.0f, -230.0f};
    second.m_full_bounds = second.m_bounds;
    second.m_first_marker = 3;
    second.m_last_marker = 3;
    second.m_sys_start_rtime = 4.0;
    second.m_sys_stop_rtime = 6.0;
    second.appendStaff(staff(7, 1, kStaffTypeStandard, -150.0f));
    Score_frame m3 = frame(20.0f, 180.0f, 3, 1);
    m3.m_rhythmic_lcm = 0;
    m3.m_rhythmic_bound = 4;
    second.m_frames.push_back(std::move(m3));
    layout->m_systems.push_back(std::move(second));
    return layout;
}

}  // namespace geometry_fixture
