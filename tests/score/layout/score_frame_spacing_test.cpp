// Score_frame spacing: the frame's own entries, the x of counts, grace and
// frame-start offsets, natural widths, and box extents.
#include "score/document/score_document.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"

#include "tests/score/layout/layout_test_classes.h"
#include "tests/score/score_log_capture.h"
#include "tests/score/score_test_packets.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr std::int32_t kEndCount = -2;
constexpr std::uint32_t kEndKey = 0xFFFFFFFEu;

TPosition_info item(std::int32_t count, std::int16_t suborder, float left, float right,
                    std::int32_t kind = kPositionKindRhythmic, std::int32_t staff = 0)
{
    TPosition_info entry;
    entry.m_count = count;
    entry.m_divis = 4;
    entry.m_suborder = suborder;
    entry.m_staff_idx = staff;
    entry.m_left_space = left;
    entry.m_right_space = right;
    entry.m_kind = kind;
    return entry;
}

// A staff space of 2 page units, so that staff spaces and page units differ;
// duration spaces 10, 8, 6, 4, 3, 2 from the whole note down; a filler of 5
// spaces and an end allowance of 1. Part id 1 has one staff in 4/4; measure 3
// is counted in quarters.
class FrameSpacing : public testing::Test {
protected:
    void SetUp() override
    {
        m_layout.m_space_height = 2.0f;
        m_layout.m_glyphset.m_spacing_table = {10.0f, 8.0f, 6.0f, 4.0f, 3.0f, 2.0f};
        m_layout.m_glyphset.m_empty_measure_width = 5.0f;
        m_layout.m_glyphset.m_meas_end_space = 1.0f;

        m_part = m_document.addPart(1);
        m_part->maps().sizeForStaffs(1);
        setMeter(Score_dur(4, 4));
        setMeasureTotal(0);

        Score_sys_staff staff;
        staff.m_part_id = 1;
        staff.m_staff_num = 1;
        staff.m_data_staff_num = 1;
        m_system.appendStaff(staff);

        m_frame.m_marker = 3;
        m_frame.m_is_measure = true;
        m_frame.m_rhythmic_lcm = 4;
        m_frame.m_rhythmic_bound = 4;
        m_frame.resizeBoxes(1);
    }

    void setMeter(Score_dur length)
    {
        Score_timesig meter;
        meter.m_measure_length = length;
        m_part->maps().timesigMap(1).setValue(Score_pos(1, 0, 1), meter);
    }

    void setMeasureTotal(std::uint32_t total)
    {
        Core_packet_list& list = m_part->packetList();
        list.clear();
        Core_packet point = score_test::markerPoint(3, 4, 4);
        point.setUInt32(PROP_RHYTHMIC_TOTAL, total);
        list.pushBack(point);
        score_test::addEnd(list);
        m_part->rebuildMarkerCache();
    }

    void markFilled(bool partially)
    {
        m_frame.m_boxes[0].m_rhythmic_empty = false;
        m_frame.m_boxes[0].m_partially_completed = partially;
    }

    void space(std::vector<TPosition_info> positions)
    {
        m_frame.collectPositions(m_document, m_layout, m_system, positions);
        m_frame.computeSpacing(m_layout, positions);
    }

    Score_document m_document;
    Score_part* m_part = nullptr;
    Score_layout m_layout;
    Score_system m_system;
    Score_frame m_frame;
};

TEST_F(FrameSpacing, EmptyMeasureGetsAFillerAndEveryBeat)
{
    space({});
    struct Entry {
        std::int32_t count, divis, kind;
        float right_space, left_frame_min;
    };
    // The beats keep the table value of a quarter (6 staff spaces) as their
    // right space, not turned into page units.
    const Entry expected[] = {
        {0, 4, kPositionKindFiller, 10.0f, 3.0f},          {0, 4, kPositionKindRhythmic, 6.0f, 3.0f},
        {1, 4, kPositionKindRhythmic, 6.0f, 3.0f},         {2, 4, kPositionKindRhythmic, 6.0f, 3.0f},
        {3, 4, kPositionKindRhythmic, 6.0f, 3.0f},         {4, 4, kPositionKindRhythmic, 0.0f, 0.0f},
        {kEndCount, 4, kPositionKindRhythmic, 0.0f, 0.0f},
    };
    ASSERT_EQ(m_frame.m_positions.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const TPosition_info& entry = m_frame.m_positions[i];
        EXPECT_EQ(entry.m_count, expected[i].count) << i;
        EXPECT_EQ(entry.m_divis, expected[i].divis) << i;
        EXPECT_EQ(entry.m_kind, expected[i].kind) << i;
        EXPECT_EQ(entry.m_right_space, expected[i].right_space) << i;
        EXPECT_EQ(entry.left_frame_min, expected[i].left_frame_min) << i;
    }
    // Each count a quarter's space (12) after the one before and clear of
    // the previous beat's 6; the filler (3 + 10) and the end room (2 spaces)
    // lie inside; one space of allowance.
    const std::map<std::uint32_t, float> xmap = {{0, 3.0f},  {1, 15.0f}, {2, 27.0f},
                                                 {3, 39.0f}, {4, 51.0f}, {kEndKey, 51.0f}};
    EXPECT_EQ(m_frame.m_xmap, xmap);
    EXPECT_EQ(m_frame.m_natural_width, 53.0f);
}

TEST_F(FrameSpacing, UnfinishedMeasureKeepsSixSpacesAndGetsTheMissingBeats)
{
    setMeasureTotal(2);
    markFilled(true);
    space({item(0, 0, 0.0f, 0.0f), item(1, 0, 0.0f, 0.0f)});
    std::vector<std::int32_t> beats;
    float end_room = -1.0f;
    for (const TPosition_info& entry : m_frame.m_positions) {
        if (entry.m_kind == kPositionKindRhythmic && entry.left_frame_min > 0.0f)
            beats.push_back(entry.m_count);
        if (entry.m_count == 4)
            end_room = entry.m_left_space;
    }
    EXPECT_EQ(beats, (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(end_room, 12.0f);
}

TEST_F(FrameSpacing, TrimmedUnfinishedMeasureEndsAfterItsContent)
{
    setMeasureTotal(2);
    markFilled(true);
    m_frame.m_boxes[0].m_rhythmic_total = 2;
    m_frame.m_trim_width = true;
    space({item(0, 0, 0.0f, 0.0f), item(1, 0, 0.0f, 0.0f)});
    for (const TPosition_info& entry : m_frame.m_positions) {
        if (entry.m_kind != kPositionKindRhythmic)
            continue;
        EXPECT_EQ(entry.left_frame_min, 0.0f) << "a beat entry at " << entry.m_count;
        EXPECT_EQ(entry.m_left_space, 0.0f) << entry.m_count;
    }
    // The end one quarter (6 spaces of 2 units) after the last quarter, not
    // three quarters.
    EXPECT_FLOAT_EQ(m_frame.m_xmap.at(4) - m_frame.m_xmap.at(1), 12.0f);
}

TEST_F(FrameSpacing, HeaderAndTrailerGetNoFillerBeatsOrAllowance)
{
    for (const bool header : {true, false}) {
        m_frame.m_is_measure = false;
        m_frame.m_is_system_header = header;
        m_frame.m_is_system_trailer = !header;
        space({});
        ASSERT_EQ(m_frame.m_positions.size(), 2u) << header;
        EXPECT_EQ(m_frame.m_positions[0].m_count, 4);
        EXPECT_EQ(m_frame.m_positions[1].m_count, kEndCount);
        EXPECT_EQ(m_frame.m_xmap.size(), 2u);
        // Only the end room of 2 spaces.
        EXPECT_EQ(m_frame.m_natural_width, 4.0f) << header;
    }
}

TEST_F(FrameSpacing, GraceRunsStandFurtherLeftTheFurtherTheyAreFromTheNote)
{
    markFilled(false);
    space({
        item(0, 0, 2.0f, 3.0f), item(0, -1, 0.5f, 1.0f), item(0, -1, 0.25f, 1.5f), item(0, -2, 1.0f, 2.0f),
        item(2, -1, 0.0f, 1.0f),  // graces before a count that holds nothing else
    });
    const auto& offsets = m_frame.m_grace_offsets[0];
    // -1: R(-1) + the note's left space; -2: R(-2) + 2 + R(-1) + L(-1).
    EXPECT_EQ(offsets.at(TSuborder_place{0, -1}), 3.5f);
    EXPECT_EQ(offsets.at(TSuborder_place{0, -2}), 6.0f);
    // The note clears all its graces: 2 + (1.5 + 0.5) + (2 + 1).
    EXPECT_EQ(m_frame.m_xmap.at(0), 7.0f);
    // The grace-only count got a main entry to stack against.
    EXPECT_EQ(offsets.at(TSuborder_place{2, -1}), 1.0f);
    m_frame.setWidth(m_frame.m_natural_width);
    EXPECT_FLOAT_EQ(m_frame.xForPosition(0, -2, 0), 1.0f);
}

TEST_F(FrameSpacing, FrameStartItemsStandInSuborderOrderBeforeTheFirstNotes)
{
    markFilled(false);
    space({
        item(0, -1001, 1.0f, 2.0f),
        item(0, -1000, 0.5f, 3.0f),
        item(0, -1000, 1.5f, 1.0f),
        item(0, 0, 2.0f, 0.0f),
    });
    EXPECT_EQ(m_frame.m_suborder_x.at(-1001), 1.0f);
    EXPECT_EQ(m_frame.m_suborder_x.at(-1000), 4.5f);
    // The note clears the 7.5 that the items take.
    EXPECT_EQ(m_frame.m_xmap.at(0), 7.5f);

    m_frame.setSuborderLeftSpace1000(9.0f);
    std::vector<float> left;
    for (const TPosition_info& entry : m_frame.m_positions)
        left.push_back(entry.m_left_space);
    // -1001, the two -1000, the note, the end entries.
    EXPECT_EQ(left, (std::vector<float>{1.0f, 9.0f, 9.0f, 2.0f, 0.0f, 0.0f}));
}

TEST_F(FrameSpacing, CountsAreAtLeastTheirDurationSpaceApart)
{
    markFilled(false);
    space({item(0, 0, 0.0f, 0.0f), item(2, 0, 0.0f, 0.0f)});
    // A half note: 8 spaces of 2 units.
    EXPECT_EQ(m_frame.m_xmap.at(2) - m_frame.m_xmap.at(0), 16.0f);

    // Room an item asks for wins over the duration space.
    space({item(0, 0, 0.0f, 30.0f), item(2, 0, 0.0f, 0.0f)});
    EXPECT_EQ(m_frame.m_xmap.at(2) - m_frame.m_xmap.at(0), 30.0f);
}

TEST_F(FrameSpacing, StepsBetweenTableDurationsGetRoomBetweenTheirs)
{
    // Counted in 1/24 whole notes; staff spaces, the table of the fixture.
    struct Case {
        std::int32_t step;
        float least, most;  // exclusive, except where equal
    };
    const Case cases[] = {
        {6, 6.0f, 6.0f},  // a quarter: the table's own value
        {9, 6.0f, 8.0f},  // a dotted quarter: wider than a quarter, narrower than a half
        {2, 3.0f, 4.0f},  // a triplet eighth: between the sixteenth and the eighth
        {18, 8.0f, 10.0f},  // a dotted half
        {48, 10.0f, 14.0f},  // a breve: past the whole note at its rate
        {1, 2.0f, 3.0f},  // a sextuplet sixteenth: between the 32nd and the sixteenth
    };
    markFilled(false);
    m_frame.m_rhythmic_lcm = 24;
    m_frame.m_rhythmic_bound = 96;
    for (const Case& c : cases) {
        space({item(0, 0, 0.0f, 0.0f), item(c.step, 0, 0.0f, 0.0f)});
        const float room = (m_frame.m_xmap.at(static_cast<std::uint32_t>(c.step)) - m_frame.m_xmap.at(0)) / 2.0f;
        if (c.least == c.most) {
            EXPECT_FLOAT_EQ(room, c.least) << c.step;
        } else {
            EXPECT_GT(room, c.least) << c.step;
            EXPECT_LT(room, c.most) << c.step;
        }
    }
}

TEST_F(FrameSpacing, OverlappingMeasureWideItemsPushTheLaterCountsRight)
{
    markFilled(false);
    space({
        item(0, 0, 0.0f, 0.0f),
        item(1, 0, 0.0f, 0.0f),
        item(2, 0, 0.0f, 0.0f),
        item(0, 0, 0.0f, 26.0f, kPositionKindMeasureWide),
        item(2, 0, 4.0f, 1.0f, kPositionKindMeasureWide),
    });
    // Count 2 at 24 would leave -6 between the two items: it moves by half a
    // space (1) + 6; count 1 half as far, the later counts as far.
    const std::map<std::uint32_t, float> xmap = {{0, 0.0f}, {1, 15.5f}, {2, 31.0f}, {4, 47.0f}, {kEndKey, 47.0f}};
    EXPECT_EQ(m_frame.m_xmap, xmap);
    EXPECT_EQ(m_frame.m_natural_width, 49.0f);
}

TEST_F(FrameSpacing, StripStartEntryOnlyInTheContinuousMode)
{
    std::vector<TPosition_info> positions = {item(0, 0, 2.0f, 0.0f), item(0, 0, 1.0f, 0.0f, 47, 1)};
    m_layout.m_page_mode = kPageModeDown;
    m_frame.addStripStartEntry(m_layout, positions);
    EXPECT_EQ(positions.size(), 2u);

    m_layout.m_page_mode = kPageModeContinuous;
    m_frame.addStripStartEntry(m_layout, positions);
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_EQ(positions[0].left_frame_min, 8.0f);  // 3 spaces and the widest left space
    EXPECT_TRUE(positions[0].m_any_voice);
}

TEST_F(FrameSpacing, DamagedMetersAreLoggedNotSpaced)
{
    struct Case {
        Score_dur meter;
        std::size_t beats;
    };
    const Case cases[] = {
        {Score_dur(4, 0), 0},  // a divisor of 0: no beats
        {Score_dur(100000, 4), 256},  // a meter no real score has: capped
    };
    for (const Case& c : cases) {
        setMeter(c.meter);
        Score_log_capture log;
        std::vector<TPosition_info> positions;
        m_frame.addBeatEntries(m_document, m_layout, m_system, positions);
        EXPECT_EQ(positions.size(), c.beats) << c.meter.m_count;
        EXPECT_EQ(log.texts().size(), 1u) << c.meter.m_count;
    }
}

TEST_F(FrameSpacing, FrameWithoutDivisorIsSpacedWithoutDurationRoom)
{
    markFilled(false);
    m_frame.m_rhythmic_lcm = 0;
    Score_log_capture log;
    space({item(0, 0, 0.0f, 5.0f), item(2, 0, 0.0f, 0.0f)});
    EXPECT_EQ(m_frame.m_xmap.at(2), 5.0f);
    EXPECT_EQ(log.texts().size(), 1u);
}

TEST_F(FrameSpacing, ExtentsCoverTheBoxWidthStaffRoomAndObjects)
{
    Score_frame bare;
    bare.computeExtents(nullptr, m_document, m_layout, m_system);
    EXPECT_EQ(bare.m_left_extent, 10000.0f);
    EXPECT_EQ(bare.m_right_extent, 0.0f);

    Score_sys_staff& staff = m_system.m_staves[0];
    staff.setLineCount(5);
    staff.m_spc = staff.m_line_spc = 2.0f;
    m_frame.setWidth(3.0f);
    m_frame.computeExtents(nullptr, m_document, m_layout, m_system);
    // One space beyond the barline ends: 2 x 2 + 2.
    EXPECT_EQ(m_frame.m_boxes[0].extentRect(false), (Score_rect_bounds{0.0f, 3.0f, 6.0f, -6.0f}));

    m_frame.m_has_stafflines = false;
    m_frame.m_boxes[0].m_objects.push_back(std::make_unique<layout_test::Bounded_object>());
    m_frame.computeExtents(nullptr, m_document, m_layout, m_system);
    const Score_box& box = m_frame.m_boxes[0];
    EXPECT_EQ(box.extentRect(false), (Score_rect_bounds{0.0f, 5.0f, 3.0f, -4.0f}));
    EXPECT_EQ(box.m_right_hittest, 5.0f);
    EXPECT_EQ(box.m_below_hittest, -4.0f);
    EXPECT_EQ(m_frame.m_left_extent, 0.0f);
    EXPECT_EQ(m_frame.m_right_extent, 5.0f);
}

}  // namespace
