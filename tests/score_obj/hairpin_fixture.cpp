/*
 * Prepares a three-measure system in which hairpins can be attached and placed. A case describes a
 * region, attaches a hairpin to it and may add notes to the measures; all of these work on the
 * bench's one system, which the context also points at.
 */
#include "tests/score_obj/hairpin_fixture.h"

#include "core/core_property_ids.h"
#include "tests/score_obj/line_fixture.h"

#include <gtest/gtest.h>

namespace hairpin_test {

float xAt(std::uint32_t marker, float count)
{
    // Measure 12, count 2 gives 10 + 100 + 50 = 160. The marker is unsigned, so it must not be
    // below the first one.
    return 10.0f + 100.0f * static_cast<float>(marker - kFirstMarker) + 25.0f * count;
}

Hairpin_bench::Hairpin_bench()
{
    layout.m_space_height = kSpace;
    layout.m_glyphset.m_hairpin_min_height = 1.0f;
    layout.m_glyphset.m_hairpin_max_height = 3.0f;
    layout.m_glyphset.m_hairpin_thickness = 0.5f;

    line_test::addMeasureRow(system, 1, kFirstMarker, kSpace);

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
    // The direction goes into the start packet alone; the end packet carries just its type.
    EXPECT_EQ(region.m_start_pkt.setEnumCode(PROP_HAIRPIN_DIRECTION, static_cast<std::uint16_t>(direction)), 0);
    region.m_end_pkt = Core_packet(PACKET_HAIRPIN);
    return region;
}

Score_con_hairpin& Hairpin_bench::attach(const TRegion_pair& region)
{
    auto hairpin = std::make_unique<Score_con_hairpin>();
    EXPECT_TRUE(hairpin->attachToFrame(system, 0, region));
    // The reference is taken before the move; it stays valid because the object itself does not
    // move when the system becomes its owner.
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
