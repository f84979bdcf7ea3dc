// Score_layout: systems, boxes, staff handles, score times and positions
// under a page point.
#include "score/layout/score_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr std::uint32_t kEnd = 0xFFFFFFFEu;

// A measure of one whole note, 40 wide, counts 0 and 2 (of 4) placed at 0
// and 20.
Score_frame measureFrame(std::int32_t marker, float x, double start)
{
    Score_frame frame;
    frame.m_marker = marker;
    frame.m_is_measure = true;
    frame.m_x = x;
    frame.m_width = 40.0f;
    frame.m_natural_width = 40.0f;
    frame.m_rhythmic_lcm = 4;
    frame.m_rhythmic_bound = 4;
    frame.m_start_rtime = start;
    frame.m_stop_rtime = start + 1.0;
    frame.m_xmap = {{0, 0.0f}, {2, 20.0f}, {kEnd, 40.0f}};
    return frame;
}

// Two systems one above the other: a header 0..20 and measures 1 and 2 at
// y 0..-50; measures 3 and 4 at y -60..-110.
Score_layout& twoSystems(Score_layout& layout)
{
    for (std::int32_t s = 0; s < 2; ++s) {
        Score_system system;
        Score_frame header;
        header.m_is_system_header = true;
        header.m_width = 20.0f;
        system.m_frames.push_back(header);
        system.m_frames.push_back(measureFrame(1 + 2 * s, 20.0f, 2.0 * s));
        system.m_frames.push_back(measureFrame(2 + 2 * s, 60.0f, 2.0 * s + 1.0));
        system.m_bounds =
            Score_rect_bounds{0.0f, 100.0f, -60.0f * static_cast<float>(s), -60.0f * static_cast<float>(s) - 50.0f};
        layout.m_systems.push_back(std::move(system));
    }
    return layout;
}

TEST(LayoutRtimeAtPoint, FindsTheFrameOfTheSystemUnderThePoint)
{
    struct Case {
        const char* what;
        float x;
        float y;
        bool found;
        double rtime;
    };
    const Case cases[] = {
        {"first measure's start", 20.0f, -10.0f, true, 0.0},
        {"between the placed counts", 30.0f, -10.0f, true, 0.25},
        {"second measure, second system", 80.0f, -70.0f, true, 3.5},
        {"the header holds no time", 10.0f, -10.0f, false, 0.0},
        {"between the systems", 30.0f, -55.0f, false, 0.0},
        {"right of every system", 120.0f, -10.0f, false, 0.0},
    };
    Score_layout layout;
    twoSystems(layout);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double rtime = -1.0;
        EXPECT_EQ(layout.rtimeAtPoint(c.x, c.y, rtime), c.found);
        if (c.found)
            EXPECT_DOUBLE_EQ(rtime, c.rtime);
        else
            EXPECT_DOUBLE_EQ(rtime, -1.0);
    }
}

// One system of two 50-wide measure frames from x 0, staves centred at y
// -20 and -60 whose boxes reach 10 above and below (so the boxes cover
// -30..-10 and -70..-50, the gap -50..-30); bounds 0..100 x -80..0. Counts
// 0 and 2 of each measure at 0 and 20, its end entry at 40.
Score_system twoStaffSystem(float left = 0.0f, std::int32_t first_marker = 1)
{
    Score_system system;
    for (std::int32_t k = 0; k < 2; ++k) {
        Score_sys_staff staff;
        staff.m_part_id = 1;
        staff.m_staff_num = static_cast<std::uint8_t>(k + 1);
        staff.m_center = -20.0f - 40.0f * static_cast<float>(k);
        system.m_staves.push_back(staff);
    }
    for (std::int32_t j = 0; j < 2; ++j) {
        Score_frame frame = measureFrame(first_marker + j, left + 50.0f * static_cast<float>(j), j);
        frame.m_width = 50.0f;
        frame.m_natural_width = 50.0f;
        frame.resizeBoxes(2);
        for (Score_box& box : frame.m_boxes) {
            box.m_width = 50.0f;
            box.m_above = 10.0f;
            box.m_below = -10.0f;
        }
        system.m_frames.push_back(frame);
    }
    system.m_bounds = Score_rect_bounds{left, left + 100.0f, 0.0f, -80.0f};
    system.m_full_bounds = system.m_bounds;
    system.m_first_marker = first_marker;
    system.m_last_marker = first_marker + 1;
    return system;
}

TEST(LayoutHitTest, PicksTheBoxUnderThePointOrTheNearestStaff)
{
    struct Case {
        const char* what;
        float x;
        float y;
        bool with_hit_area;
        std::int32_t frame;
        std::int32_t staff;
    };
    const Case cases[] = {
        {"inside the upper box", 10.0f, -15.0f, false, 0, 0},
        {"inside the lower box, second frame", 60.0f, -55.0f, false, 1, 1},
        {"above every staff: the top one", 10.0f, -5.0f, false, 0, 0},
        {"below every staff: the bottom one", 10.0f, -78.0f, false, 0, 1},
        {"in the gap, nearer the upper box", 10.0f, -33.0f, false, 0, 0},
        {"in the gap, nearer the lower box", 10.0f, -46.0f, false, 0, 1},
        // The upper staff's lower edge counts 2 nearer: equal edge distances,
        // and a point 1 nearer the lower box, go to the upper staff.
        {"midway between the boxes: the upper staff", 10.0f, -40.0f, false, 0, 0},
        {"1 nearer the lower box: still the upper staff", 10.0f, -41.0f, false, 0, 0},
        {"5 nearer the lower box: the lower staff", 10.0f, -42.5f, false, 0, 1},
        {"the lower box's hit area, asked for", 10.0f, -34.0f, true, 0, 1},
        {"the lower box's hit area, not asked for", 10.0f, -34.0f, false, 0, 0},
        {"the frames' shared edge: the first frame", 50.0f, -15.0f, false, 0, 0},
    };
    Score_layout layout;
    layout.m_systems.push_back(twoStaffSystem());
    // The lower staff's hit-test area reaches up to -33 in the first frame.
    Score_box& lower = layout.m_systems[0].m_frames[0].m_boxes[1];
    lower.m_left_hittest = 0.0f;
    lower.m_right_hittest = 50.0f;
    lower.m_above_hittest = 27.0f;
    lower.m_below_hittest = -10.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TBox_locator locator;
        ASSERT_TRUE(layout.hitTest(c.x, c.y, c.with_hit_area, locator));
        EXPECT_TRUE(locator.m_is_valid);
        EXPECT_EQ(locator.m_system_idx, 0);
        EXPECT_EQ(locator.m_frame_idx, c.frame);
        EXPECT_EQ(locator.m_staff_idx, c.staff);
    }
}

TEST(LayoutHitTest, SkipsHiddenStavesAndSystemsWithoutAFrameAtX)
{
    Score_layout layout;
    // The first system's bounds reach x 200 but its frames end at 100; the
    // second system shares its y range and has frames at 100..200.
    Score_system wide = twoStaffSystem();
    wide.m_bounds.right = 200.0f;
    layout.m_systems.push_back(wide);
    layout.m_systems.push_back(twoStaffSystem(100.0f, 3));

    TBox_locator locator;
    ASSERT_TRUE(layout.hitTest(160.0f, -15.0f, false, locator));
    EXPECT_EQ(locator.m_system_idx, 1);
    EXPECT_EQ(locator.m_frame_idx, 1);

    // A hidden staff is never hit, not even inside its own box.
    layout.m_systems[0].m_staves[0].m_is_hidden = true;
    ASSERT_TRUE(layout.hitTest(10.0f, -15.0f, false, locator));
    EXPECT_EQ(locator.m_staff_idx, 1);

    EXPECT_FALSE(layout.hitTest(250.0f, -15.0f, false, locator));
    EXPECT_FALSE(layout.hitTest(10.0f, 5.0f, false, locator));
    std::int32_t index = -1;
    EXPECT_TRUE(layout.systemIndexAtPoint(160.0f, -15.0f, index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(layout.systemIndexAtPoint(10.0f, 5.0f, index));
}

TEST(LayoutHitTestAll, StopsAtTheFirstSystemExceptOnTheStrip)
{
    struct Case {
        std::uint32_t page_mode;
        std::size_t hits;
    };
    const Case cases[] = {{kPageModeDown, 1}, {kPageModeAcross, 1}, {kPageModeContinuous, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page_mode);
        Score_layout layout;
        layout.m_page_mode = c.page_mode;
        // Two systems over the same page area: only the strip may have that.
        layout.m_systems.push_back(twoStaffSystem());
        layout.m_systems.push_back(twoStaffSystem(0.0f, 3));
        std::vector<TBox_locator> locators{TBox_locator{}};
        layout.hitTestAll(10.0f, -15.0f, false, locators);
        // Appended after what the caller had.
        ASSERT_EQ(locators.size(), 1 + c.hits);
        EXPECT_FALSE(locators[0].m_is_valid);
        for (std::size_t i = 1; i < locators.size(); ++i) {
            EXPECT_TRUE(locators[i].m_is_valid);
            EXPECT_EQ(locators[i].m_system_idx, static_cast<std::int32_t>(i - 1));
            EXPECT_EQ(locators[i].m_frame_idx, 0);
            EXPECT_EQ(locators[i].m_staff_idx, 0);
        }
    }
}

TEST(LayoutHitTestAll, UsesTheHitAreasOnlyWhenAsked)
{
    Score_layout layout;
    Score_system system = twoStaffSystem();
    // Full bounds and the upper box's hit area reach above the system.
    system.m_full_bounds.top = 20.0f;
    Score_box& upper = system.m_frames[1].m_boxes[0];
    upper.m_left_hittest = 0.0f;
    upper.m_right_hittest = 50.0f;
    upper.m_above_hittest = 35.0f;
    upper.m_below_hittest = 0.0f;
    layout.m_systems.push_back(system);

    std::vector<TBox_locator> locators;
    layout.hitTestAll(60.0f, 10.0f, false, locators);
    EXPECT_TRUE(locators.empty());
    layout.hitTestAll(60.0f, 10.0f, true, locators);
    ASSERT_EQ(locators.size(), 1u);
    EXPECT_EQ(locators[0].m_frame_idx, 1);
    EXPECT_EQ(locators[0].m_staff_idx, 0);
}

TEST(LayoutStaffHandle, FindsTheHandleLeftOfTheStaff)
{
    // Space 1: the first shown staff's handle is 2 wide at x -3.5..-1.5,
    // the others' 1 wide at -3..-2, both centred on the staff.
    struct Case {
        const char* what;
        float x;
        float y;
        bool hidden_top;
        bool found;
        std::int32_t staff_num;
    };
    const Case cases[] = {
        {"the first staff's handle", -2.5f, -20.0f, false, true, 1},
        {"its corner, edges included", -3.5f, -19.0f, false, true, 1},
        {"the second staff's smaller handle", -2.5f, -60.0f, false, true, 2},
        {"beside the second staff's handle", -3.25f, -60.0f, false, false, 0},
        {"between the handles", -2.5f, -40.0f, false, false, 0},
        {"above the system", -2.5f, 1.0f, false, false, 0},
        // The second staff becomes the first shown and gets the large handle.
        {"a hidden staff has no handle", -2.5f, -20.0f, true, false, 0},
        {"the large handle moves down", -3.25f, -60.0f, true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Score_layout layout;
        layout.m_space_height = 1.0f;
        layout.m_systems.push_back(twoStaffSystem());
        layout.m_systems[0].m_staves[0].m_is_hidden = c.hidden_top;
        std::int32_t system_idx = -1;
        std::int32_t part_id = -1;
        std::int32_t staff_num = -1;
        EXPECT_EQ(layout.staffHandleAtPoint(c.x, c.y, system_idx, part_id, staff_num), c.found);
        if (c.found) {
            EXPECT_EQ(system_idx, 0);
            EXPECT_EQ(part_id, 1);
            EXPECT_EQ(staff_num, c.staff_num);
        }
    }
}

TEST(LayoutPositionAtContinuousX, CountsFromTheStripLeftOfTheHeader)
{
    Score_layout layout;
    layout.m_page_mode = kPageModeContinuous;
    layout.m_systems.push_back(twoStaffSystem());
    layout.m_systems.push_back(twoStaffSystem(100.0f, 3));
    const float header = layout.continuousHeaderWidth();
    struct Case {
        const char* what;
        float strip_x;
        std::int32_t system;  // -1: none
        std::uint32_t marker;
        std::uint32_t count;
    };
    const Case cases[] = {
        {"start of measure 1", 0.0f, 0, 1, 0},
        // Counts 0 and 2 at 0 and 20 of a 50-wide frame; the end at 40.
        {"between counts 0 and 2", 15.0f, 0, 1, 1},
        {"measure 1's right edge: measure 2's start", 50.0f, 0, 2, 0},
        {"measure 4, second system", 165.0f, 1, 4, 1},
        {"right of every system: the last one's last measure", 260.0f, -1, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Score_system* system = &layout.m_systems[0];
        Score_pos position;
        ASSERT_TRUE(layout.positionAtContinuousX(c.strip_x - header, system, position));
        if (c.system < 0)
            EXPECT_EQ(system, nullptr);
        else
            EXPECT_EQ(system, &layout.m_systems[static_cast<std::size_t>(c.system)]);
        EXPECT_EQ(position.m_marker, c.marker);
        EXPECT_EQ(position.m_count, c.count);
        EXPECT_EQ(position.m_divis, 4u);
        EXPECT_EQ(position.m_grace_num, 0u);
    }
    Score_layout empty;
    const Score_system* none = nullptr;
    Score_pos position;
    EXPECT_FALSE(empty.positionAtContinuousX(0.0f, none, position));
}

}  // namespace
