// Score_system geometry: barline ends, staff extents, bounds tests, the
// snapped staff centre and the pair fields of a placement context.
#include "score/layout/score_system.h"

#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "score/layout/score_pasteup_ctx.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

Score_sys_staff staffAt(std::int32_t part_id, std::uint8_t staff_num, float center, bool hidden = false)
{
    Score_sys_staff staff;
    staff.m_part_id = part_id;
    staff.m_staff_num = staff_num;
    staff.setLineCount(5);
    staff.m_spc = staff.m_line_spc = 2.0f;
    staff.m_center = center;
    staff.m_is_hidden = hidden;
    return staff;
}

TEST(SystemGeometry, BarlineEnds)
{
    Score_system system;
    system.m_bounds.top = -3.0f;
    // No staves: the top of the bounds and 0.
    EXPECT_EQ(system.firstBarlineTopY(), -3.0f);
    EXPECT_EQ(system.lastBarlineBottomY(), 0.0f);

    system.appendStaff(staffAt(1, 1, -10.0f, true));
    system.appendStaff(staffAt(1, 2, -30.0f));
    system.appendStaff(staffAt(2, 1, -50.0f));
    system.appendStaff(staffAt(3, 1, -70.0f, true));
    EXPECT_EQ(system.barlineTopY(0), -6.0f);
    EXPECT_EQ(system.barlineBottomY(3), -74.0f);
    EXPECT_EQ(system.barlineTopY(4), 0.0f);
    EXPECT_EQ(system.firstBarlineTopY(), -26.0f);
    EXPECT_EQ(system.lastBarlineBottomY(), -54.0f);

    // All hidden.
    system.m_staves[1].m_is_hidden = true;
    system.m_staves[2].m_is_hidden = true;
    EXPECT_EQ(system.firstShownStaffIndex(), 0u);
    EXPECT_EQ(system.firstShownStaff(), nullptr);
    EXPECT_EQ(system.firstBarlineTopY(), -3.0f);
    EXPECT_EQ(system.lastBarlineBottomY(), 0.0f);
}

TEST(SystemGeometry, StaffVerticalExtent)
{
    Score_system system;
    system.appendStaff(staffAt(1, 1, -20.0f));
    system.appendStaff(staffAt(1, 2, -40.0f));
    EXPECT_EQ(system.staffVerticalExtent(1), -40.0f);  // no frames: the centre
    EXPECT_EQ(system.staffVerticalExtent(2), 0.0f);

    for (const float above : {4.0f, 9.0f, 6.0f}) {
        Score_frame frame;
        frame.resizeBoxes(2);
        frame.m_boxes[1].m_above = above;
        frame.m_boxes[1].m_below = -5.0f;
        system.m_frames.push_back(std::move(frame));
    }
    EXPECT_EQ(system.staffVerticalExtent(1), -31.0f);

    // A box that reaches only below the centre still counts with its top.
    Score_system low;
    low.appendStaff(staffAt(1, 1, 0.0f));
    Score_frame frame;
    frame.resizeBoxes(1);
    frame.m_boxes[0].m_above = -2.0f;
    frame.m_boxes[0].m_below = -8.0f;
    low.m_frames.push_back(frame);
    EXPECT_EQ(low.staffVerticalExtent(0), -2.0f);
}

TEST(SystemGeometry, PointsInBounds)
{
    Score_system system;
    system.m_bounds = {10.0f, 100.0f, 0.0f, -50.0f};
    system.m_full_bounds = {5.0f, 110.0f, 8.0f, -60.0f};
    struct Case {
        float x, y;
        bool in_bounds, in_any;
    };
    const Case cases[] = {
        {10.0f, -50.0f, true, true},  // left and bottom edges belong to it
        {100.0f, -10.0f, false, true},  // the right edge does not
        {50.0f, 0.0f, false, true},  // nor the top edge
        {99.9f, -0.1f, true, true},    {6.0f, 7.0f, false, true},    {110.0f, 0.0f, false, false},
        {50.0f, 8.0f, false, false},   {4.0f, -10.0f, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(system.pointInBounds(c.x, c.y), c.in_bounds) << c.x << ", " << c.y;
        EXPECT_EQ(system.pointInAnyBounds(c.x, c.y), c.in_any) << c.x << ", " << c.y;
    }
}

TEST(SystemGeometry, RectanglesAgainstBounds)
{
    Score_system system;
    system.m_bounds = {10.0f, 100.0f, 0.0f, -50.0f};
    system.m_full_bounds = {0.0f, 120.0f, 40.0f, -90.0f};
    struct Case {
        TRect rect;
        float margin;
        bool meets, meets_full;
    };
    const Case cases[] = {
        {{20.0f, -20.0f, 5.0f, 5.0f}, 0.0f, true, true},
        {{104.0f, -20.0f, 5.0f, 5.0f}, 0.0f, false, true},  // in the full bounds' x range
        {{104.0f, -20.0f, 5.0f, 5.0f}, 4.0f, true, true},
        {{20.0f, 5.0f, 5.0f, 5.0f}, 0.0f, false, false},  // above: full bounds take y from the bounds
        {{20.0f, 5.0f, 5.0f, 5.0f}, 5.0f, true, true},
        {{130.0f, -20.0f, 5.0f, 5.0f}, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(system.boundsIntersect(c.rect, c.margin), c.meets) << c.rect.x << ", " << c.rect.y;
        EXPECT_EQ(system.fullBoundsIntersect(c.rect, c.margin), c.meets_full) << c.rect.x << ", " << c.rect.y;
    }

    const TRect clipped = system.clipToBounds({0.0f, -10.0f, 30.0f, 20.0f});
    EXPECT_EQ(clipped.x, 10.0f);
    EXPECT_EQ(clipped.y, -10.0f);
    EXPECT_EQ(clipped.width, 20.0f);
    EXPECT_EQ(clipped.height, 10.0f);
    const TRect outside = system.clipToBounds({200.0f, -10.0f, 30.0f, 20.0f});
    EXPECT_EQ(outside.x, 0.0f);
    EXPECT_EQ(outside.y, 0.0f);
    EXPECT_EQ(outside.width, 0.0f);
    EXPECT_EQ(outside.height, 0.0f);
}

// A text-dump surface writing to a scratch stream; screen mode and the
// device pixel are set per test.
class SnappingCanvas : public testing::Test {
protected:
    void SetUp() override
    {
        m_file = std::tmpfile();
        ASSERT_NE(m_file, nullptr);
        m_canvas = std::make_unique<Canvas_output_tsk>(&m_resources, m_file);
    }
    void TearDown() override
    {
        m_canvas.reset();
        if (m_file)
            std::fclose(m_file);
    }

    Canvas_resources m_resources;
    std::FILE* m_file = nullptr;
    std::unique_ptr<Canvas_output_tsk> m_canvas;
};

TEST_F(SnappingCanvas, SnappedCenter)
{
    Score_system system;
    m_canvas->setScreenMode(true);
    m_canvas->setDevicePixel(1.0f);
    struct Case {
        std::int32_t lines;
        float space;
        float center;
        float snapped;
    };
    const Case cases[] = {
        // Odd lines: the centre line itself on a pixel centre.
        {5, 3.0f, 10.3f, 10.5f},
        {1, 3.0f, 10.9f, 10.5f},
        // Even lines, half a space already on a pixel centre: the centre on
        // the grid puts the lines on pixel centres.
        {4, 3.0f, 10.7f, 10.0f},
        // Even lines, half a space off the pixel centres: the centre on one.
        {4, 2.0f, 10.7f, 10.5f},
        {0, 3.0f, 10.7f, 10.5f},
    };
    for (const Case& c : cases) {
        Score_sys_staff staff;
        staff.setLineCount(c.lines);
        staff.m_spc = staff.m_line_spc = c.space;
        staff.m_center = c.center;
        EXPECT_FLOAT_EQ(system.snappedCenterY(*m_canvas, staff), c.snapped) << c.lines << " lines";
    }

    // Off screen nothing moves.
    m_canvas->setScreenMode(false);
    Score_sys_staff staff;
    staff.setLineCount(4);
    staff.m_spc = staff.m_line_spc = 3.0f;
    staff.m_center = 10.7f;
    EXPECT_EQ(system.snappedCenterY(*m_canvas, staff), 10.7f);
}

TEST_F(SnappingCanvas, PairFieldsOfAContext)
{
    Score_system system;
    system.appendStaff(staffAt(5, 1, -10.0f));
    Score_sys_staff upper = staffAt(7, 1, -30.3f);
    Score_sys_staff lower = staffAt(7, 2, -60.3f);
    upper.m_part_has_pair = true;
    lower.m_part_has_pair = true;
    system.appendStaff(upper);
    system.appendStaff(lower);
    m_canvas->setScreenMode(true);
    m_canvas->setDevicePixel(1.0f);

    Score_pasteup_ctx ctx;
    ctx.m_staff_idx = 2;
    ctx.m_canvas = m_canvas.get();
    system.fillStaffDrawInfo(system.m_staves[2], ctx);
    EXPECT_TRUE(ctx.m_pair);
    EXPECT_EQ(ctx.m_pair_staff_idx[0], 1);
    EXPECT_EQ(ctx.m_pair_staff_idx[1], 2);
    EXPECT_EQ(ctx.m_pair_staff[0], &system.m_staves[1]);
    EXPECT_EQ(ctx.m_pair_staff[1], &system.m_staves[2]);
    EXPECT_FLOAT_EQ(ctx.m_pair_center[0], -30.5f);
    EXPECT_FLOAT_EQ(ctx.m_pair_center[1], -60.5f);

    // Without a surface the centres are 0.
    Score_pasteup_ctx bare;
    system.fillStaffDrawInfo(system.m_staves[1], bare);
    EXPECT_EQ(bare.m_pair_center[0], 0.0f);
    EXPECT_EQ(bare.m_pair_center[1], 0.0f);
    EXPECT_EQ(bare.m_pair_staff[1], &system.m_staves[2]);

    // A staff without a pair: its own index twice, no pair staves.
    ctx.m_staff_idx = 0;
    system.fillStaffDrawInfo(system.m_staves[0], ctx);
    EXPECT_FALSE(ctx.m_pair);
    EXPECT_EQ(ctx.m_pair_staff_idx[0], 0);
    EXPECT_EQ(ctx.m_pair_staff_idx[1], 0);
    EXPECT_EQ(ctx.m_pair_staff[0], nullptr);
    EXPECT_EQ(ctx.m_pair_staff[1], nullptr);

    // A pair flag on a part whose second staff the system lacks.
    Score_system single;
    single.appendStaff(upper);
    Score_pasteup_ctx partial;
    partial.m_canvas = m_canvas.get();
    single.fillStaffDrawInfo(single.m_staves[0], partial);
    EXPECT_EQ(partial.m_pair_staff_idx[1], -1);
    EXPECT_EQ(partial.m_pair_staff[1], nullptr);
    EXPECT_EQ(partial.m_pair_center[1], 0.0f);
}

}  // namespace
