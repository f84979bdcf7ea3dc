#include "tests/score_obj/hairpin_fixture.h"

#include "core/core_property_ids.h"

#include <gtest/gtest.h>

namespace hairpin_test {

float xAt(std::uint32_t marker, float count)
{
    return 10.0f + 100.0f * static_cast<float>(marker - kFirstMarker) + 25.0f * count;
}

Hairpin_bench::Hairpin_bench()
{
    layout.m_space_height = kSpace;
    layout.m_glyphset.m_hairpin_min_height = 1.0f;
    layout.m_glyphset.m_hairpin_max_height = 3.0f;
    layout.m_glyphset.m_hairpin_thickness = 0.5f;

    Score_sys_staff staff;
    staff.reset();
    staff.setLineCount(5);
    staff.m_part_id = 1;
    staff.m_staff_num = 1;
    staff.m_data_staff_num = 1;
    staff.m_spc = kSpace;
    staff.m_line_spc = kSpace;
    staff.m_scaling = 1.0f;
    system.appendStaff(staff);
    system.m_bounds = Score_rect_bounds{10.0f, 310.0f, 40.0f, -40.0f};
    for (std::uint32_t marker = kFirstMarker; marker < kFirstMarker + 3; ++marker) {
        Score_frame frame;
        frame.m_x = xAt(marker, 0.0f);
        frame.m_width = 100.0f;
        frame.m_natural_width = 100.0f;
        frame.m_rhythmic_lcm = 4;
        frame.m_rhythmic_bound = 4;
        frame.m_marker = static_cast<std::int32_t>(marker);
        frame.m_is_measure = true;
        for (std::uint32_t count = 0; count <= 4; ++count)
            frame.m_xmap[count] = 25.0f * static_cast<float>(count);
        frame.resizeBoxes(1);
        system.m_frames.push_back(std::move(frame));
    }
    system.m_first_marker = static_cast<std::int32_t>(kFirstMarker);
    system.m_last_marker = static_cast<std::int32_t>(kFirstMarker + 2);

    ctx.m_layout = &layout;
    ctx.m_system = &system;
    ctx.m_staff_idx = 0;
}

TRegion_pair Hairpin_bench::region(Score_pos start, Score_pos end, std::int32_t direction) const
{
    TRegion_pair region;
    region.m_start_pos = start;
    region.m_end_pos = end;
    region.m_objnum = 40;
    region.m_staff_side = kStaffSideAbove;
    region.m_start_pkt = Core_packet(PACKET_HAIRPIN);
    EXPECT_EQ(region.m_start_pkt.setEnumCode(PROP_HAIRPIN_DIRECTION, static_cast<std::uint16_t>(direction)), 0);
    region.m_end_pkt = Core_packet(PACKET_HAIRPIN);
    return region;
}

Score_con_hairpin& Hairpin_bench::attach(const TRegion_pair& region)
{
    auto hairpin = std::make_unique<Score_con_hairpin>();
    EXPECT_TRUE(hairpin->attachToFrame(system, 0, region));
    Score_con_hairpin& result = *hairpin;
    system.m_connectors.push_back(std::move(hairpin));
    return result;
}

void Hairpin_bench::addNote(std::uint32_t marker, std::int32_t count)
{
    Score_frame* frame = system.findFrameByMeasure(static_cast<std::int32_t>(marker));
    ASSERT_NE(frame, nullptr);
    frame->m_boxes[0].m_objects.push_back(std::make_unique<Anchor_note>(count));
}

}  // namespace hairpin_test
