// Score_system geometry: frames placed, ranges, formatting, boxes grown,
// staff profiles and stacking, bounds and moves.
#include "core/core_property_ids.h"
#include "score/document/score_document.h"
#include "score/layout/score_connector.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"

#include "tests/score/layout/layout_test_classes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The staff space of 2 turns staff spaces into page units in the expectations below: 4.5 spaces of
// room are 9 units, which is why a first staff with nothing tall on it is expected at -9. Centres
// stay at their defaults, so a test that depends on one sets it itself.
Score_sys_staff fiveLineStaff(std::int32_t part_id, std::uint8_t staff_num)
{
    Score_sys_staff staff;
    staff.m_part_id = part_id;
    staff.m_staff_num = staff_num;
    staff.setLineCount(5);  // 4.5 spaces of room above and below
    staff.m_spc = 2.0f;
    return staff;
}

// Each box gets the full frame width as its right edge, while its own width and vertical reach
// stay at their defaults. Passing 0 staves gives a frame without boxes, which is enough for tests
// of x positions and stands for a frame that lacks a staff.
Score_frame sizedFrame(float width, std::size_t staves)
{
    Score_frame frame;
    frame.m_width = width;
    frame.resizeBoxes(staves);
    for (Score_box& box : frame.m_boxes)
        box.m_right = width;
    return frame;
}

// A frame advances x by its width times its scale, so the first one, at 5 with width 10 and scale
// 1.5, puts the second at 20, and the bounds end at 20 + 20 = 40.
TEST(SystemLayout, FramesFollowEachOtherFromX)
{
    Score_system system;
    // With no frames the bounds collapse to the given x, but the full bounds go to 0 rather than
    // to x.
    system.layoutFrames(12.0f);
    EXPECT_EQ(system.m_bounds.left, 12.0f);
    EXPECT_EQ(system.m_bounds.right, 12.0f);
    EXPECT_EQ(system.m_full_bounds.left, 0.0f);
    EXPECT_EQ(system.m_full_bounds.right, 0.0f);

    system.m_frames.push_back(sizedFrame(10.0f, 0));
    system.m_frames.push_back(sizedFrame(20.0f, 0));
    system.m_frames[0].m_scale = 1.5f;
    // The extents are offsets from the frame's x and are not multiplied by its scale: 5 - 3 = 2 is
    // the full left edge, where a scaled extent would give 0.5. The full right edge is the larger
    // of 5 + 15 and 20 + 26.
    system.m_frames[0].m_left_extent = -3.0f;
    system.m_frames[0].m_right_extent = 15.0f;
    system.m_frames[1].m_left_extent = 0.0f;
    system.m_frames[1].m_right_extent = 26.0f;
    system.layoutFrames(5.0f);
    EXPECT_EQ(system.m_frames[0].m_x, 5.0f);
    EXPECT_EQ(system.m_frames[1].m_x, 20.0f);
    EXPECT_EQ(system.m_bounds.left, 5.0f);
    EXPECT_EQ(system.m_bounds.right, 40.0f);
    EXPECT_EQ(system.m_full_bounds.left, 2.0f);
    EXPECT_EQ(system.m_full_bounds.right, 46.0f);
}

TEST(SystemLayout, MeasureAndTimeRangesComeFromTheMeasureFrames)
{
    Score_system system;
    // Without frames both ends of the time range are 0.
    system.updateRtimeRange();
    EXPECT_EQ(system.m_sys_start_rtime, 0.0);
    EXPECT_EQ(system.m_sys_stop_rtime, 0.0);

    Score_frame header;
    header.m_start_rtime = 0.5;  // no marker: left out
    Score_frame first;
    first.m_marker = 4;
    first.m_start_rtime = 3.0;
    first.m_stop_rtime = 4.0;
    Score_frame rest;
    // A rest over several measures carries its own marker range, here 5 to 9, besides its single
    // marker.
    rest.m_is_mbar_rest = true;
    rest.m_marker = 5;
    rest.m_mbar_rest_marker_start = 5;
    rest.m_mbar_rest_marker_end = 9;
    rest.m_start_rtime = 4.0;
    rest.m_stop_rtime = 9.0;
    Score_frame last;
    last.m_marker = 10;
    last.m_start_rtime = 9.0;
    last.m_stop_rtime = 10.0;
    // The rest stands before the frame with marker 4, so the ranges must come from the smallest
    // and largest values, not from the first and last frame. The header's start of 0.5 would win
    // as the smallest time if frames without a marker counted.
    system.m_frames = {header, rest, first, last};
    system.updateMeasureRange();
    system.updateRtimeRange();
    EXPECT_EQ(system.m_first_marker, 4);
    EXPECT_EQ(system.m_last_marker, 10);
    EXPECT_EQ(system.m_sys_start_rtime, 3.0);
    EXPECT_EQ(system.m_sys_stop_rtime, 10.0);
}

// Hidden parts are read in both page modes tested, but the system distance is taken in the down
// mode and dropped in the screen mode. A packet of another type and a null packet both leave the
// system with no hidden parts and no fixed distance.
TEST(SystemLayout, FormattingPacketGivesHiddenPartsAndSystemDistance)
{
    Core_packet formatting(PACKET_SYSTEM_FORMATTING);
    ASSERT_EQ(formatting.setUInt32Vector(PROP_HIDDEN_RESTING_PARTS, {2, 5}), kPacketOk);
    ASSERT_EQ(formatting.setFloat(PROP_SYSTEM_DISTANCE, 7.0f), kPacketOk);
    struct Case {
        std::uint32_t page_mode;
        const Core_packet* packet;
        std::vector<std::int32_t> parts;
        bool has_distance;
    };
    const Core_packet other(PACKET_STAFF_FORMATTING);
    const Case cases[] = {
        {kPageModeDown, &formatting, {2, 5}, true},
        {kPageModeScreen, &formatting, {2, 5}, false},
        {kPageModeDown, &other, {}, false},
        {kPageModeDown, nullptr, {}, false},
    };
    for (const Case& c : cases) {
        Score_layout layout;
        layout.m_page_mode = c.page_mode;
        Score_system system;
        // Leftovers from an earlier read: the call must replace the list and clear the flag, not
        // just add to them.
        system.m_hidden_resting_parts = {9};
        system.m_has_user_fixed_system_distance = true;
        system.readSystemFormatting(layout, c.packet);
        EXPECT_EQ(system.m_hidden_resting_parts, c.parts);
        EXPECT_EQ(system.m_has_user_fixed_system_distance, c.has_distance);
        // The distance has a meaning only while its flag is set, so its value is not checked in
        // the other cases.
        if (c.has_distance) {
            EXPECT_EQ(system.m_user_fixed_system_distance, 7.0f);
        }
    }
}

// Staves of five lines, staff space 2, in one frame of width 30; a layout
// space of 2 as well.
struct Staff_case {
    bool hidden = false;
    float top_padding = -1.0f;  // staff spaces; below 0: none
    float above = 0.0f;  // box reach, page units from the centre
    float below = 0.0f;
};

// One stacking run: the staves from top to bottom, the layout's padding and mode, and the expected
// results. There is one expected centre for each staff, hidden ones included.
struct Stack_case {
    const char* what;
    std::vector<Staff_case> staves;
    float bounds_pad;
    bool continuous;
    std::vector<float> centres;
    float bottom;
};

// Distances run downwards from a top of 0. The first staff sits at -9 for its room, or lower if
// its content or a top padding asks for more: a reach of 12 gives -12, and so does a padding of 6
// spaces. In the content case the next staff lies 6 + 5 = 11 units further down, at -23, where the
// reaches of both just touch. In the case of the lowest reach, the bottom is -9 - 5 = -14.
TEST(SystemStacking, StavesClearEachOther)
{
    const Stack_case cases[] = {
        {"empty staves without padding lie 2 spaces apart", {{}, {}}, 0.0f, false, {-9.0f, -13.0f}, -13.0f},
        {"11 spaces apart in the continuous mode", {{}, {}}, 0.0f, true, {-9.0f, -31.0f}, -31.0f},
        {"the padding brings in the minimum room", {{}, {}}, 1.0f, false, {-9.0f, -27.0f}, -27.0f},
        {"a top padding of 3 replaces it", {{}, {false, 3.0f}}, 1.0f, false, {-9.0f, -15.0f}, -15.0f},
        {"a top padding on the first staff", {{false, 6.0f}}, 1.0f, false, {-12.0f}, -12.0f},
        {"content beyond the room pushes the staves apart",
         {{false, -1.0f, 12.0f, -6.0f}, {false, -1.0f, 5.0f, 0.0f}},
         0.0f,
         false,
         {-12.0f, -23.0f},
         -23.0f},
        {"the lowest reach decides the bottom even within the room",
         {{false, -1.0f, 0.0f, -5.0f}},
         0.0f,
         false,
         {-9.0f},
         -14.0f},
        {"a hidden staff takes no room", {{}, {true}, {}}, 0.0f, false, {-9.0f, -50.0f, -13.0f}, -13.0f},
        {"a hidden staff last leaves the bottom to the last shown",
         {{}, {}, {true, -1.0f, 0.0f, -40.0f}},
         0.0f,
         false,
         {-9.0f, -13.0f, -50.0f},
         -13.0f},
    };
    for (const Stack_case& c : cases) {
        Score_layout layout;
        layout.m_space_height = 2.0f;
        layout.m_staff_bounds_pad = c.bounds_pad;
        layout.m_page_mode = c.continuous ? kPageModeContinuous : kPageModeDown;
        Score_system system;
        system.m_frames.push_back(sizedFrame(30.0f, c.staves.size()));
        for (std::size_t i = 0; i < c.staves.size(); ++i) {
            const Staff_case& shape = c.staves[i];
            Score_sys_staff staff = fiveLineStaff(1, static_cast<std::uint8_t>(i + 1));
            staff.m_is_hidden = shape.hidden;
            // A value that no stacking produces here. A hidden staff is expected to keep it, which
            // shows that stacking passes the staff over instead of placing it.
            staff.m_rel_center = -50.0f;
            // The flag decides whether the padding counts. For staves without one the stored value
            // is -1 and must have no effect.
            staff.m_has_user_fixed_top_padding = shape.top_padding >= 0.0f;
            staff.m_user_fixed_top_padding = shape.top_padding;
            system.appendStaff(staff);
            system.m_frames[0].m_boxes[i].m_above = shape.above;
            system.m_frames[0].m_boxes[i].m_below = shape.below;
        }
        // The system's top is 0 here, so the centre relative to the top, the page centre and the
        // saved centre all come out equal.
        system.stackStaves(layout);
        for (std::size_t i = 0; i < c.centres.size(); ++i) {
            EXPECT_EQ(system.m_staves[i].m_rel_center, c.centres[i]) << c.what << ", staff " << i;
            EXPECT_EQ(system.m_staves[i].m_center, c.centres[i]) << c.what << ", staff " << i;
            EXPECT_EQ(system.m_staves[i].m_saved_center, c.centres[i]) << c.what << ", staff " << i;
        }
        EXPECT_EQ(system.m_bounds.bottom, c.bottom) << c.what;
        // Wiped so that the next check can pass only if computeBottom finds the bottom again from
        // the placed staves and their boxes.
        system.m_bounds.bottom = 0.0f;
        system.computeBottom();
        EXPECT_EQ(system.m_bounds.bottom, c.bottom) << c.what << " (computeBottom)";
    }
}

// Span x is measured from the system's left edge, not from the page: the second frame lies at 18
// on the page and its span starts at 8. Span y is the box's reach from the staff centre, upwards
// for the top profile and downwards for the bottom one.
TEST(SystemStacking, ProfilesHaveOneSpanPerFrame)
{
    Score_system system;
    system.appendStaff(fiveLineStaff(1, 1));
    system.m_bounds.left = 10.0f;
    system.m_frames = {sizedFrame(8.0f, 1), sizedFrame(12.0f, 1), sizedFrame(5.0f, 0)};
    system.layoutFrames(10.0f);
    system.m_frames[0].m_boxes[0].m_above = 3.0f;
    system.m_frames[1].m_boxes[0].m_below = -2.0f;
    std::vector<TSpan> top;
    std::vector<TSpan> bottom;
    system.topProfile(0, top);
    system.bottomProfile(0, bottom);
    // The frame without a box for the staff has no span.
    ASSERT_EQ(top.size(), 2u);
    ASSERT_EQ(bottom.size(), 2u);
    EXPECT_EQ(top[1].x, 8.0f);
    EXPECT_EQ(top[1].width, 12.0f);
    EXPECT_EQ(top[0].y, 3.0f);
    EXPECT_EQ(bottom[1].y, -2.0f);
    // Both vectors still hold two spans from the calls above, so an index past the last staff or
    // below 0 must empty the output, not merely add nothing.
    system.topProfile(1, top);
    EXPECT_TRUE(top.empty());
    system.bottomProfile(-1, bottom);
    EXPECT_TRUE(bottom.empty());
}

// A move shifts both sets of bounds by the same amount, here -100, and puts each staff at the new
// top plus its relative centre: -100 - 9 = -109.
TEST(SystemStacking, MovesKeepTheStavesUnderTheTop)
{
    Score_system system;
    system.appendStaff(fiveLineStaff(1, 1));
    system.m_staves[0].m_rel_center = -9.0f;
    system.m_bounds.top = 0.0f;
    system.m_bounds.bottom = -20.0f;
    system.m_full_bounds.top = 4.0f;
    system.m_full_bounds.bottom = -25.0f;
    // The second round moves to the place already reached. It must change nothing, since the
    // argument is the new top and not a distance.
    for (int i = 0; i < 2; ++i) {
        system.moveTo(-100.0f);
        EXPECT_EQ(system.m_bounds.top, -100.0f);
        EXPECT_EQ(system.m_bounds.bottom, -120.0f);
        EXPECT_EQ(system.m_full_bounds.top, -96.0f);
        EXPECT_EQ(system.m_full_bounds.bottom, -125.0f);
        EXPECT_EQ(system.m_staves[0].m_center, -109.0f);
        EXPECT_EQ(system.m_staves[0].m_saved_center, -109.0f);
    }
    // The reset brings the vertical edges to 0 and the staff back to its relative centre, which
    // therefore survives moves. Left and right were not set in this test.
    system.resetVertical();
    EXPECT_EQ(system.m_bounds, (Score_rect_bounds{0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(system.m_full_bounds.top, 0.0f);
    EXPECT_EQ(system.m_full_bounds.bottom, 0.0f);
    EXPECT_EQ(system.m_staves[0].m_center, -9.0f);
}

// Staff 0 (part 1, staff 1) shown, staff 1 (part 1, staff 2) hidden; two
// frames of width 20 at x 0 and 20.
class SystemBoxes : public testing::Test {
protected:
    void SetUp() override
    {
        m_system.appendStaff(fiveLineStaff(1, 1));
        m_system.appendStaff(fiveLineStaff(1, 2));
        m_system.m_staves[1].m_is_hidden = true;
        // A centre away from 0, so that page coordinates and reaches relative to the staff give
        // different numbers.
        m_system.m_staves[0].m_center = -10.0f;
        m_system.m_frames = {sizedFrame(20.0f, 2), sizedFrame(20.0f, 2)};
        m_system.layoutFrames(0.0f);
        for (Score_frame& frame : m_system.m_frames) {
            // Without staff lines in the frames, the reaches expected after an arrange are those
            // of the objects and connectors alone.
            frame.m_has_stafflines = false;
            for (std::size_t i = 0; i < 2; ++i)
                frame.m_boxes[i].m_objects.push_back(std::make_unique<layout_test::Bounded_object>());
        }
    }

    Score_layout m_layout;
    Score_system m_system;
};

// Both staves hold the same kind of object, reaching 3 above and 4 below. The box of the hidden
// staff stays at 0 because arranging passes that staff over.
TEST_F(SystemBoxes, ObjectsGrowTheBoxesOfShownStaves)
{
    m_system.arrange(nullptr, m_layout);
    for (const Score_frame& frame : m_system.m_frames) {
        EXPECT_EQ(frame.m_boxes[0].m_above, 3.0f);
        EXPECT_EQ(frame.m_boxes[0].m_below, -4.0f);
        EXPECT_EQ(frame.m_boxes[1].m_above, 0.0f);
        EXPECT_EQ(frame.m_boxes[1].m_below, 0.0f);
    }
}

// Outlines a fixed polygon, in page units, and notes the staff index that
// the context gave it.
class Outline_connector : public Score_connector {
public:
    Outline_connector(std::int32_t part_id, std::uint8_t staff_num)
    {
        m_part_id = part_id;
        m_staff_num = staff_num;
    }
    // The points are appended, so whatever the caller has already gathered in the outline is kept.
    // The polygon spans x 25 to 30 and y -2 to -25.
    void draw(Score_pasteup_ctx& ctx, Score_draw_opts& options) override
    {
        m_seen_staff_idx = static_cast<std::int32_t>(ctx.m_staff_idx);
        if (options.m_outline_only)
            options.m_outline.insert(options.m_outline.end(), {{25.0f, -2.0f}, {30.0f, -25.0f}, {27.0f, -5.0f}});
    }
    // Stays -1 for as long as the connector has not been drawn.
    std::int32_t m_seen_staff_idx = -1;
};

// The polygon meets only the second frame. Relative to the centre at -10 its top is -2 + 10 = 8
// and its bottom -25 + 10 = -15, both beyond the object's 3 and -4.
TEST_F(SystemBoxes, ConnectorOutlinesGrowTheBoxesOfTheFramesTheyReach)
{
    auto on_staff = std::make_unique<Outline_connector>(1, 1);
    auto on_hidden = std::make_unique<Outline_connector>(1, 2);
    auto elsewhere = std::make_unique<Outline_connector>(9, 1);
    // The system takes ownership below, so plain pointers are kept for the checks. They stay valid
    // while the connectors remain in the system.
    Outline_connector* seen = on_hidden.get();
    Outline_connector* unseen = elsewhere.get();
    m_system.m_connectors.push_back(std::move(on_staff));
    // Empty entries can occur in the list and must be skipped.
    m_system.m_connectors.push_back(nullptr);
    m_system.m_connectors.push_back(std::move(on_hidden));
    m_system.m_connectors.push_back(std::move(elsewhere));
    m_system.arrange(nullptr, m_layout);
    // Frame 0 (x 0..20) keeps its object's extents; frame 1 (20..40) takes
    // the outline's top and bottom relative to the staff centre (-10).
    EXPECT_EQ(m_system.m_frames[0].m_boxes[0].m_above, 3.0f);
    EXPECT_EQ(m_system.m_frames[0].m_boxes[0].m_below, -4.0f);
    EXPECT_EQ(m_system.m_frames[1].m_boxes[0].m_above, 8.0f);
    EXPECT_EQ(m_system.m_frames[1].m_boxes[0].m_below, -15.0f);
    // The connector of the second staff is outlined with its own staff.
    EXPECT_EQ(seen->m_seen_staff_idx, 1);
    // No staff belongs to part 9, so this connector is not drawn at all.
    EXPECT_EQ(unseen->m_seen_staff_idx, -1);
}

TEST_F(SystemBoxes, RecomputedExtentsFollowTheFrameWidth)
{
    Score_document document;
    // The box width becomes the frame's width times its scale, 20 * 2 = 40, while the object's
    // reach above stays 3.
    m_system.m_frames[1].m_scale = 2.0f;
    Score_pasteup_ctx ctx;
    ctx.m_layout = &m_layout;
    ctx.m_system = &m_system;
    m_system.recomputeFrameExtents(ctx, document);
    const Score_frame& wide = m_system.m_frames[1];
    EXPECT_EQ(wide.m_boxes[0].m_width, 40.0f);
    // The extents are measured with the widths the boxes had (0 here), so
    // only the object reaches right.
    EXPECT_EQ(wide.m_right_extent, 5.0f);
    EXPECT_EQ(wide.m_boxes[0].m_above, 3.0f);
}

// The rectangle is in page units and is stored relative to the centre: 2 + 10 = 12 above and -30 +
// 10 = -20 below. The first frame ends at 20, short of the rectangle's left edge at 25, so its box
// keeps 0. No arrange runs here, so the objects have not grown the boxes.
TEST_F(SystemBoxes, ARectangleGrowsTheStaffBoxesItsXRangeMeets)
{
    // Page y 2 and -30 around the centre at -10.
    m_system.growBoxesByRect(1, 1, Score_rect_bounds{25.0f, 30.0f, 2.0f, -30.0f});
    EXPECT_EQ(m_system.m_frames[0].m_boxes[0].m_above, 0.0f);
    EXPECT_EQ(m_system.m_frames[1].m_boxes[0].m_above, 12.0f);
    EXPECT_EQ(m_system.m_frames[1].m_boxes[0].m_below, -20.0f);
    // This one spans both frames and is far taller than the boxes, so any growth would show; with
    // no staff of that number, nothing may change.
    m_system.growBoxesByRect(1, 3, Score_rect_bounds{0.0f, 40.0f, 50.0f, -50.0f});  // no such staff
    EXPECT_EQ(m_system.m_frames[0].m_boxes[0].m_above, 0.0f);
}

// Without a pair flag the vertical full bounds equal the plain ones. With it they widen to the
// larger top, 3 against 0, and the lower bottom, which stays -20 because the box reaches only to
// -4.
TEST_F(SystemBoxes, FullBoundsTakeTheHitExtentsOfGrandStaves)
{
    m_system.m_bounds.top = 0.0f;
    m_system.m_bounds.bottom = -20.0f;
    m_system.computeFullBounds(nullptr, m_layout);
    EXPECT_EQ(m_system.m_full_bounds.top, 0.0f);
    EXPECT_EQ(m_system.m_full_bounds.bottom, -20.0f);

    // The hidden staff's box counts too once the part is a grand staff; its
    // extents are taken as stored, relative to the staff centre.
    m_system.m_staves[1].m_part_has_pair = true;
    m_system.computeFullBounds(nullptr, m_layout);
    EXPECT_EQ(m_system.m_full_bounds.top, 3.0f);
    EXPECT_EQ(m_system.m_full_bounds.bottom, -20.0f);
    EXPECT_EQ(m_system.m_frames[0].m_boxes[1].m_below_hittest, -4.0f);
}

}  // namespace
