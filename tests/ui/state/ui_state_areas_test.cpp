// The boxes drawn over a range selection and over the part being entered or
// recorded, on layouts made by hand, and the drag rectangle.
#include "ui/state/ui_state.h"

#include "core/core_property_ids.h"
#include "platform/crash_log.h"
#include "score/document/score_document.h"
#include "score/layout/score_layout.h"
#include "tests/platform/crash_log_test_access.h"
#include "ui/state/ui_midi_ctl.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Page units, y up. A staff space is 1; every measure is a 4/4 frame 40
// wide whose beats stand 4, 14, 24 and 34 from its left edge; every box
// reaches 3 above and below its staff centre; staves are 12 apart.
constexpr float kFrameWidth = 40.0f;
constexpr float kStaffGap = 12.0f;

Score_frame measureFrame(std::int32_t marker, float x, std::size_t staves)
{
    Score_frame frame;
    frame.m_marker = marker;
    frame.m_is_measure = true;
    frame.m_x = x;
    frame.m_width = kFrameWidth;
    frame.m_natural_width = kFrameWidth;
    frame.m_rhythmic_lcm = 4;
    frame.m_rhythmic_bound = 4;
    frame.m_xmap = {{0, 4.0f}, {1, 14.0f}, {2, 24.0f}, {3, 34.0f}};
    frame.resizeBoxes(staves);
    for (Score_box& box : frame.m_boxes) {
        box.m_width = kFrameWidth;
        box.m_above = 3.0f;
        box.m_below = -3.0f;
    }
    return frame;
}

// A system of measures first..last starting at x, with the staves given
// (part, staff) from the top.
Score_system systemOf(std::int32_t first, std::int32_t last, float x, const std::vector<TStaff_ident>& staves,
                      float top = 0.0f)
{
    Score_system system;
    system.m_first_marker = first;
    system.m_last_marker = last;
    system.m_bounds.left = x;
    system.m_bounds.top = top;
    for (std::size_t i = 0; i < staves.size(); ++i) {
        Score_sys_staff staff;
        staff.m_part_id = staves[i].m_part_id;
        staff.m_staff_num = staves[i].m_staff_num;
        staff.m_spc = 1.0f;
        staff.m_line_spc = 1.0f;
        staff.m_barline_above = 2.0f;
        staff.m_barline_below = -2.0f;
        staff.m_center = top - kStaffGap * static_cast<float>(i + 1);
        system.appendStaff(staff);
    }
    for (std::int32_t m = first; m <= last; ++m)
        system.m_frames.push_back(measureFrame(m, x + kFrameWidth * static_cast<float>(m - first), staves.size()));
    system.m_bounds.right = x + kFrameWidth * static_cast<float>(last - first + 1);
    return system;
}

void useSpaceOfOne(Score_layout& layout)
{
    layout.m_space_height = 1.0f;
}

// The rectangle an area ended with: x, bottom, width, height.
UI_rect boundsOf(const UI_interface_area& area)
{
    return area.m_bounds;
}

void expectRect(const UI_rect& rect, float x, float y, float width, float height)
{
    EXPECT_FLOAT_EQ(rect.x, x);
    EXPECT_FLOAT_EQ(rect.y, y);
    EXPECT_FLOAT_EQ(rect.width, width);
    EXPECT_FLOAT_EQ(rect.height, height);
}

TEST(UiStateAreas, RangeInOneMeasureOfOneStaffGivesOneSelectedArea)
{
    Score_layout layout;
    useSpaceOfOne(layout);
    layout.m_systems.push_back(systemOf(1, 2, 10.0f, {{1, 1}}));
    UI_state state;
    state.selection().setStart(Score_pos(1, 1, 4));
    state.selection().setEnd(Score_pos(1, 3, 4));
    state.selection().setStaffs({{1, 1}});
    state.buildSelectionAreas(layout, nullptr);
    ASSERT_EQ(state.selection().areas().size(), 1u);
    const UI_interface_area& area = *state.selection().areas()[0];
    EXPECT_EQ(area.m_group_id, 27);
    EXPECT_EQ(area.m_outelem, 27) << "filled in the theme's selection colour";
    EXPECT_TRUE(area.m_selected);
    EXPECT_TRUE(area.m_passive_overlay);
    // Left: the start's x (24) less a space, past the frame's edge plus a
    // space (11); right: the end's x (44) less a space. A quarter line space
    // beyond the box (centre -12, 3 up and down).
    expectRect(boundsOf(area), 23.0f, -15.25f, 20.0f, 6.5f);

    // The frame's left edge plus a space bounds the left side; a taller box
    // in a later frame raises the top.
    layout.m_systems[0].m_frames[0].m_xmap[0] = 1.0f;
    layout.m_systems[0].m_frames[1].m_boxes[0].m_above = 5.0f;
    state.selection().setStart(Score_pos(1, 0, 1));
    state.selection().setEnd(Score_pos(2, 1, 4));
    state.buildSelectionAreas(layout, nullptr);
    ASSERT_EQ(state.selection().areas().size(), 1u);
    expectRect(boundsOf(*state.selection().areas()[0]), 11.0f, -15.25f, 63.0f - 11.0f, 8.5f);

    // No range: no areas, and the old ones go.
    state.selection().setEnd(state.selection().start());
    state.buildSelectionAreas(layout, nullptr);
    EXPECT_TRUE(state.selection().areas().empty());
}

TEST(UiStateAreas, StavesOutsideTheSelectionAreShownUnselected)
{
    Score_layout layout;
    useSpaceOfOne(layout);
    layout.m_systems.push_back(systemOf(1, 2, 10.0f, {{1, 1}, {1, 2}, {2, 1}}));
    UI_state state;
    state.selection().setStart(Score_pos(1, 1, 4));
    state.selection().setEnd(Score_pos(1, 3, 4));
    state.selection().setStaffs({{1, 2}});
    state.buildSelectionAreas(layout, nullptr);
    ASSERT_EQ(state.selection().areas().size(), 3u);
    const std::int32_t groups[] = {28, 27, 28};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const UI_interface_area& area = *state.selection().areas()[i];
        EXPECT_EQ(area.m_group_id, groups[i]);
        EXPECT_EQ(area.m_outelem, groups[i]);
        EXPECT_EQ(area.m_selected, groups[i] == 27);
        const float centre = -kStaffGap * static_cast<float>(i + 1);
        expectRect(boundsOf(area), 23.0f, centre - 3.25f, 20.0f, 6.5f);
    }
    // A hidden staff gets no area.
    layout.m_systems[0].m_staves[2].m_is_hidden = true;
    state.buildSelectionAreas(layout, nullptr);
    EXPECT_EQ(state.selection().areas().size(), 2u);
}

TEST(UiStateAreas, RangeOverTwoSystemsIsClippedToEach)
{
    Score_layout layout;
    useSpaceOfOne(layout);
    layout.m_systems.push_back(systemOf(1, 2, 10.0f, {{1, 1}}));
    layout.m_systems.push_back(systemOf(3, 4, 10.0f, {{1, 1}}, -100.0f));
    layout.m_systems.push_back(systemOf(5, 6, 10.0f, {{1, 1}}, -200.0f));
    UI_state state;
    state.selection().setStart(Score_pos(2, 2, 4));
    state.selection().setEnd(Score_pos(3, 1, 4));
    state.selection().setStaffs({{1, 1}});
    state.buildSelectionAreas(layout, nullptr);
    ASSERT_EQ(state.selection().areas().size(), 2u);
    // From the start (second measure at 50, beat 3 at 74) to the system's
    // end (90).
    expectRect(boundsOf(*state.selection().areas()[0]), 73.0f, -15.25f, 89.0f - 73.0f, 6.5f);
    // From the system's start (the grace position before beat 1 at 14) to
    // the end (beat 2 at 24).
    expectRect(boundsOf(*state.selection().areas()[1]), 13.0f, -115.25f, 23.0f - 13.0f, 6.5f);
}

TEST(UiStateAreas, MissingMeasureFrameSkipsOnlyItsSystem)
{
    Score_layout layout;
    useSpaceOfOne(layout);
    layout.m_systems.push_back(systemOf(1, 2, 10.0f, {{1, 1}}));
    layout.m_systems.push_back(systemOf(3, 4, 10.0f, {{1, 1}}, -100.0f));
    // Measure 2 lost its frame.
    layout.m_systems[0].m_frames.pop_back();
    UI_state state;
    state.selection().setStart(Score_pos(2, 2, 4));
    state.selection().setEnd(Score_pos(3, 1, 4));
    state.selection().setStaffs({{1, 1}});
    platform::CrashLog_test_access::clear();
    state.buildSelectionAreas(layout, nullptr);
    ASSERT_EQ(state.selection().areas().size(), 1u);
    expectRect(boundsOf(*state.selection().areas()[0]), 13.0f, -115.25f, 10.0f, 6.5f);
    const auto entries = platform::CrashLog::instance().entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().text, u"Selection position does not exist anymore");
    EXPECT_EQ(entries.back().level, platform::LogLevel::error);
}

TEST(UiStateAreas, ClickOrDragByHowFarThePointerMoved)
{
    const struct {
        TPoint start;
        TPoint end;
        bool click;
    } cases[] = {
        {{10, 10}, {12, 12.9f}, true}, {{10, 10}, {13, 10}, false},    {{10, 10}, {10, 13}, false},
        {{10, 10}, {7, 10}, false},    {{10, 10}, {7.1f, 7.1f}, true}, {{10, 10}, {10, 10}, true},
    };
    for (const auto& c : cases) {
        UI_state state;
        state.pointer().setDragStart(c.start);
        state.pointer().setDragEnd(c.end);
        EXPECT_EQ(state.pointer().isClickNotDrag(), c.click) << c.end.x << ", " << c.end.y;
    }
    UI_state state;
    state.pointer().setDragStart({20, 5});
    state.pointer().setDragEnd({12, 9});
    const TRect rect = state.pointer().dragRect(1.5f);
    EXPECT_FLOAT_EQ(rect.x, 10.5f);
    EXPECT_FLOAT_EQ(rect.y, 3.5f);
    EXPECT_FLOAT_EQ(rect.width, 11.0f);
    EXPECT_FLOAT_EQ(rect.height, 7.0f);
}

struct Recording_input : UI_midi_ctl {
    Score_pos recordStartPosition() const override { return Score_pos(3, 1, 4); }
};

TEST(UiStateAreas, InputAreasRunFromTheEntryPointToTheEndOfTheScore)
{
    Score_document document;
    for (std::uint32_t m = 1; m <= 4; ++m) {
        Core_packet point(PACKET_MARKER_POINT);
        point.setUInt32(PROP_MARKER, m);
        document.metapart().packetList().pushBack(point);
    }
    document.metapart().packetList().pushBack(Core_packet(PACKET_END_MARKER));
    document.metapart().rebuildMarkerCache();
    Score_layout layout;
    useSpaceOfOne(layout);
    // Part 2 between the two staves of part 1 in the first system; only its
    // second staff is shown in the second.
    layout.m_systems.push_back(systemOf(1, 2, 10.0f, {{1, 1}, {2, 1}, {1, 2}}));
    layout.m_systems.push_back(systemOf(3, 4, 10.0f, {{1, 1}, {2, 1}, {1, 2}}, -100.0f));
    layout.m_systems[1].m_staves[0].m_is_hidden = true;

    const struct {
        const char* what;
        std::uint32_t mode;
        std::int32_t group;
        // The first area's left edge.
        std::vector<float> lefts;
    } cases[] = {
        // Step entry at beat 3 of measure 1 (x 34): half a space before it.
        {"step entry", kModeStep, 61, {33.5f, 10.0f}},
        // Play position at beat 2 of measure 2 (x 64).
        {"tempo overdub", kModeTempoDub, 63, {63.5f, 10.0f}},
        {"velocity overdub", kModeVelocityDub, 62, {63.5f, 10.0f}},
        // The recording start at beat 2 of measure 3 (x 24 in the second).
        {"recording", kModeRecord, 60, {23.5f}},
        {"recording into a part", kModeRecordEngaged, 60, {23.5f}},
        {"select mode", kModeSelect, 0, {}},
        {"note entry", kModeNote, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UI_state state;
        state.modes().setMidiInput(std::make_unique<Recording_input>());
        state.modes().setMode(c.mode);
        state.selection().setPartId(1);
        state.selection().setStart(Score_pos(1, 2, 4));
        state.modes().setPlayPos(Score_pos(2, 1, 4));
        state.buildInputAreas(document, layout, nullptr);
        ASSERT_EQ(state.pointer().inputAreas().size(), c.lefts.size());
        for (std::size_t i = 0; i < c.lefts.size(); ++i) {
            SCOPED_TRACE(i);
            const UI_interface_area& area = *state.pointer().inputAreas()[i];
            EXPECT_EQ(area.m_group_id, c.group);
            EXPECT_EQ(area.m_outelem, c.group);
            EXPECT_TRUE(area.m_passive_overlay);
            EXPECT_FALSE(area.m_selected);
            // To the system's end (90); from the bottom barline of the lowest
            // staff of part 1 to the top one of its highest shown staff.
            const float top = i == 0 && c.lefts.size() == 2 ? -12.0f + 2.0f : -100.0f - 36.0f + 2.0f;
            const float bottom = (i == 0 && c.lefts.size() == 2 ? -36.0f : -136.0f) - 2.0f;
            expectRect(boundsOf(area), c.lefts[i], bottom, 90.0f - c.lefts[i], top - bottom);
        }
    }

    // Without a recording start nothing is drawn.
    UI_state state;
    state.modes().setMode(kModeRecord);
    state.selection().setPartId(1);
    state.buildInputAreas(document, layout, nullptr);
    EXPECT_TRUE(state.pointer().inputAreas().empty());
    // No shown staff of the current part: no area for that system.
    state.modes().setMode(kModeStep);
    state.selection().setPartId(2);
    state.selection().setStart(Score_pos(1, 2, 4));
    layout.m_systems[1].m_staves[1].m_is_hidden = true;
    state.buildInputAreas(document, layout, nullptr);
    EXPECT_EQ(state.pointer().inputAreas().size(), 1u);
}

}  // namespace
