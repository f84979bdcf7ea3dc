#pragma once
// A window for the navigation and selection tests: an open document of one
// two-staff part (id 1) and six 4/4 measures, with a layout made by hand so
// that every x is known. Two systems of two staves (centres -20 and -60 in
// the first, -150 and -190 in the second, line spacing 5): measures 1-3 on
// the first (y 0 down to -100), 4-6 on the second (y -130 down to -230).
// Each measure frame is 60 wide after a 20-wide header, LCM 4, with columns
// at counts 0..3 on both staves at x 10, 22, 34, 46 inside the frame; score
// time runs one whole note per measure.

#include "tests/playback/quiet_control.h"
#include "tests/ui/actions/ui_action_support.h"
#include "tests/ui/ui_geometry_fixture.h"

#include "score/layout/score_layout.h"

#include <memory>
#include <vector>

namespace nav_test {

using namespace action_test;

inline constexpr std::uint32_t kEnd = kMeasureEndCount;
inline constexpr float kSpace = geometry_fixture::kSpace;
inline constexpr float kFrameWidth = 60.0f;
inline constexpr float kHeaderWidth = 20.0f;
inline constexpr float kColumnX[] = {10.0f, 22.0f, 34.0f, 46.0f};
inline constexpr float kCentres[2][2] = {{-20.0f, -60.0f}, {-150.0f, -190.0f}};
inline constexpr float kSystemTop[2] = {0.0f, -130.0f};

inline Score_sys_staff navStaff(std::uint8_t number, float centre)
{
    return geometry_fixture::staff(1, number, kStaffTypeStandard, centre);
}

inline Score_frame navFrame(float x, float width, std::int32_t marker)
{
    Score_frame f;
    f.m_x = x;
    f.m_width = width;
    f.m_natural_width = width;
    f.m_marker = marker;
    f.m_is_measure = marker != 0;
    f.resizeBoxes(2);
    for (Score_box& box : f.m_boxes) {
        box.m_width = width;
        box.m_above = 12.0f;
        box.m_below = -12.0f;
    }
    if (marker == 0)
        return f;
    f.m_rhythmic_lcm = 4;
    f.m_rhythmic_bound = 4;
    f.m_start_rtime = marker - 1;
    f.m_stop_rtime = marker;
    for (std::uint32_t count = 0; count < 4; ++count) {
        f.m_xmap[count] = kColumnX[count];
        for (std::int32_t staff = 0; staff < 2; ++staff) {
            TPosition_info c;
            c.m_count = static_cast<std::int32_t>(count);
            c.m_divis = 4;
            c.m_len_count = 1;
            c.m_len_divis = 4;
            c.m_staff_idx = staff;
            c.m_voice = staff == 0 ? 1 : 5;
            c.m_right_space = 4.0f;
            c.m_left_space = 2.0f;
            f.m_positions.push_back(c);
        }
    }
    return f;
}

inline Score_system navSystem(std::int32_t index)
{
    Score_system system;
    const float top = kSystemTop[index];
    system.m_bounds = Score_rect_bounds{0.0f, kHeaderWidth + 3 * kFrameWidth, top, top - 100.0f};
    system.m_full_bounds = system.m_bounds;
    system.m_first_marker = 3 * index + 1;
    system.m_last_marker = 3 * index + 3;
    system.m_sys_start_rtime = 3.0 * index;
    system.m_sys_stop_rtime = 3.0 * index + 3.0;
    system.appendStaff(navStaff(1, kCentres[index][0]));
    system.appendStaff(navStaff(2, kCentres[index][1]));
    system.m_frames.push_back(navFrame(0.0f, kHeaderWidth, 0));
    for (std::int32_t m = 0; m < 3; ++m)
        system.m_frames.push_back(navFrame(kHeaderWidth + m * kFrameWidth, kFrameWidth, system.m_first_marker + m));
    return system;
}

// Page x of a count of a measure (1..6).
inline float xOf(std::uint32_t marker, std::uint32_t count)
{
    return kHeaderWidth + static_cast<float>((marker - 1) % 3) * kFrameWidth + kColumnX[count];
}

struct Nav_window : Window {
    explicit Nav_window(const std::vector<std::vector<Core_packet>>& measures) : Window(measures, 6, 2)
    {
        layout.m_space_height = kSpace;
        layout.m_part_list = {1};
        layout.m_systems.push_back(navSystem(0));
        layout.m_systems.push_back(navSystem(1));
    }
};

// A quarter note on staff 2 (voice 5).
inline Core_packet lower(std::uint32_t count, std::uint32_t divis)
{
    Core_packet packet = chord(count, divis, {u"C3"}, 5);
    packet.setUInt8(PROP_STAFF, 2);
    return packet;
}

// A dispatcher that records the reposition requests it gets; registered
// while it lives.
class Reposition_control : public Quiet_control {
public:
    Reposition_control() { registerDispatcher(this); }
    ~Reposition_control() override { registerDispatcher(nullptr); }
    void requestReposition(const Score_pos& position) override { m_positions.push_back(position); }
    std::vector<Score_pos> m_positions;
};

}  // namespace nav_test
