// Score_system look-ups, measure and time ranges, and shown positions.
#include "score/layout/score_system.h"

#include "tests/score/layout/layout_test_classes.h"

#include <gtest/gtest.h>

namespace {

using layout_test::Counted_object;

// Exercises the read side of Score_system on small systems built by hand: staves, frames, boxes
// and objects are looked up, then measure and time ranges, hidden regions and the nearest shown
// positions. Most tests walk a table of cases, where -1 in an index column usually stands for "not
// found" and is turned into a null pointer where a look-up returns one. Expected pointers are
// addresses inside the system's own vectors, so an answer that pointed at a copy would fail. The
// value below is the count that endPos() gives for the end of a measure.
constexpr std::uint32_t kEnd = 0xFFFFFFFEu;

Score_sys_staff staffOf(std::int32_t part_id, std::uint8_t staff_num, bool hidden = false)
{
    Score_sys_staff staff;
    staff.m_part_id = part_id;
    staff.m_staff_num = staff_num;
    staff.m_is_hidden = hidden;
    return staff;
}

// No call in this file passes lcm, so measure frames here count in quarters. The frame gets no
// positions and no times; a test that needs them adds them itself.
Score_frame measureFrame(std::int32_t marker, std::int32_t lcm = 4)
{
    Score_frame frame;
    frame.m_marker = marker;
    frame.m_is_measure = true;
    frame.m_rhythmic_lcm = lcm;
    return frame;
}

// Frames: header, measure 5, a cut frame, a multi-bar rest over 6..9,
// measure 10, the trailer.
Score_system framedSystem()
{
    // The tests name these frames by index: 0 header, 1 measure 5, 2 cut frame, 3 rest, 4 measure
    // 10, 5 trailer. A frame added anywhere but at the end shifts the expected indexes of several
    // tests.
    Score_system system;
    system.m_first_marker = 5;
    system.m_last_marker = 10;
    Score_frame header;
    header.m_is_system_header = true;
    // Only the attached marker is set; m_marker keeps its default of 0. That is why the look-ups
    // for measure 5 answer frame 1 and not the header.
    header.m_attached_marker = 5;
    system.m_frames.push_back(header);
    system.m_frames.push_back(measureFrame(5));
    Score_frame cut;
    cut.m_is_cut_frame = true;
    system.m_frames.push_back(cut);
    Score_frame rest;
    rest.m_is_mbar_rest = true;
    // The rest's own marker is its first measure, 6. Measures 7 to 9 can be reached only through
    // the start and end markers set below.
    rest.m_marker = 6;
    rest.m_mbar_rest_marker_start = 6;
    rest.m_mbar_rest_marker_end = 9;
    system.m_frames.push_back(rest);
    system.m_frames.push_back(measureFrame(10));
    Score_frame trailer;
    trailer.m_is_system_trailer = true;
    system.m_frames.push_back(trailer);
    return system;
}

TEST(SystemLookups, StavesByIndexAndId)
{
    Score_system system;
    system.appendStaff(staffOf(4, 1));
    system.appendStaff(staffOf(4, 2));
    system.appendStaff(staffOf(9, 1));
    EXPECT_EQ(system.getStaff(2), &system.m_staves[2]);
    EXPECT_EQ(system.getStaff(3), nullptr);
    EXPECT_EQ(system.getStaff(-1), nullptr);

    struct Case {
        std::int32_t part_id;
        std::int32_t staff_num;
        std::int32_t index;
    };
    // Part id and staff number must both match: {9, 2} fails although part 9 and a staff number 2
    // each exist. The number is cut to its low byte, so 258 = 256 + 2 finds staff 2 of part 4 at
    // index 1.
    const Case cases[] = {
        {4, 1, 0},   {4, 2, 1}, {9, 1, 2}, {9, 2, -1}, {5, 1, -1}, {9, 257, 2},  // the staff number as a byte is 1
        {4, 258, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(system.findStaffIndex(c.part_id, c.staff_num), c.index) << c.part_id << "/" << c.staff_num;
        // For rows with index -1 this leans on getStaff(-1) being null, checked above, so one
        // column serves both look-ups.
        EXPECT_EQ(system.findStaff(c.part_id, c.staff_num), system.getStaff(c.index));
    }
    // Packed: part id low, staff number high.
    EXPECT_EQ(system.findStaff((std::uint64_t{2} << 32) | 4u), &system.m_staves[1]);
    // A const reference makes the call go through the const look-up. The key holds part 9 in the
    // low half and staff 1 in the high half, which is index 2.
    const Score_system& shown = system;
    EXPECT_EQ(shown.findStaff((std::uint64_t{1} << 32) | 9u), &system.m_staves[2]);
    EXPECT_EQ(system.videoStaffIndex(), -1);
}

TEST(SystemLookups, StavesFoundAfterPrependingAndAfterFillingTheVectorDirectly)
{
    Score_system system;
    system.appendStaff(staffOf(4, 1));
    system.appendStaff(staffOf(4, 1));  // a second match: the first wins
    system.appendStaff(staffOf(9, 1));
    // Prepending moves the earlier staves up by one: part 7 is at 0, the two equal staves of part
    // 4 at 1 and 2, part 9 at 3. An index remembered from the appends would be one too low.
    system.prependStaff(staffOf(7, 1));
    EXPECT_EQ(system.findStaffIndex(7, 1), 0);
    EXPECT_EQ(system.findStaffIndex(4, 1), 1);
    EXPECT_EQ(system.findStaffIndex(9, 1), 3);

    // Staves assigned over the vector leave the hints stale.
    system.m_staves = {staffOf(9, 1), staffOf(6, 2), staffOf(4, 1), staffOf(7, 1)};
    // Part 9 was at 3 and is now at 0, part 7 went the other way, and 6/2 was never appended. A
    // remembered index can thus serve only as a first guess that is checked against the staff
    // found there.
    EXPECT_EQ(system.findStaffIndex(9, 1), 0);
    EXPECT_EQ(system.findStaffIndex(6, 2), 1);
    EXPECT_EQ(system.findStaffIndex(4, 1), 2);
    EXPECT_EQ(system.findStaffIndex(7, 1), 3);
    // Part 7 was last, at index 3. With three staves left that index lies past the end, and the
    // answer has to be -1 without reading there.
    system.m_staves.pop_back();
    EXPECT_EQ(system.findStaffIndex(7, 1), -1);

    // The copy comes from a system that has already answered look-ups. After clear() and one
    // append, index 0 holds 6/2, where the source has 9/1, so nothing remembered for the source
    // may show through.
    Score_system copy(system);
    copy.clear();
    copy.appendStaff(staffOf(6, 2));
    EXPECT_EQ(copy.findStaffIndex(6, 2), 0);
    EXPECT_EQ(copy.findStaffIndex(9, 1), -1);
}

TEST(SystemLookups, ShownStaves)
{
    struct Case {
        std::vector<bool> hidden;
        // The index is 0 when no staff is shown, the same as when staff 0 is the first shown. Only
        // the null pointer from firstShownStaff() tells the two apart, so callers can't read 0 as
        // "found".
        std::uint32_t first_index;
        std::int32_t first, last;  // -1: null
    };
    const Case cases[] = {
        {{}, 0, -1, -1},
        {{true, true}, 0, -1, -1},
        {{true, false, false, true}, 1, 1, 2},
        {{false, true}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Score_system system;
        for (const bool hidden : c.hidden)
            system.appendStaff(staffOf(1, 1, hidden));
        SCOPED_TRACE(testing::PrintToString(c.hidden));
        EXPECT_EQ(system.firstShownStaffIndex(), c.first_index);
        EXPECT_EQ(system.firstShownStaff(), c.first < 0 ? nullptr : &system.m_staves[c.first]);
        EXPECT_EQ(system.lastShownStaff(), c.last < 0 ? nullptr : &system.m_staves[c.last]);
    }
}

TEST(SystemLookups, FramesAndBoxes)
{
    Score_system system = framedSystem();
    system.appendStaff(staffOf(1, 1));
    system.appendStaff(staffOf(1, 2));
    // Boxes run parallel to the staves, one in each frame for each staff. getBox takes the frame
    // index first and the staff index second, and answers null when either is out of range.
    for (Score_frame& frame : system.m_frames)
        frame.resizeBoxes(2);
    EXPECT_EQ(system.getFrame(5), &system.m_frames[5]);
    EXPECT_EQ(system.getFrame(6), nullptr);
    EXPECT_EQ(system.getBox(1, 1), &system.m_frames[1].m_boxes[1]);
    EXPECT_EQ(system.getBox(1, 2), nullptr);
    EXPECT_EQ(system.getBox(6, 0), nullptr);
    EXPECT_EQ(system.getBox(-1, 0), nullptr);
    EXPECT_EQ(system.firstMeasureFrame(), &system.m_frames[1]);
    // Without stafflines frame 1 no longer counts, and the search goes on past the cut frame to
    // the multi-bar rest at 3, which is accepted although its m_is_measure was not set.
    system.m_frames[1].m_has_stafflines = false;
    EXPECT_EQ(system.firstMeasureFrame(), &system.m_frames[3]);
}

TEST(SystemLookups, FramesByMeasure)
{
    Score_system system = framedSystem();
    struct Case {
        std::int32_t marker;
        std::int32_t frame_index;  // frameIndexForMeasure
        std::int32_t found;  // findFrameByMeasure, -1 for null
        std::int32_t marked_before;
    };
    // Measure 7 lies within the rest's 6 to 9, so frameIndexForMeasure gives 3, while
    // findFrameByMeasure compares m_marker alone and finds nothing. The last column looks strictly
    // before the measure: for 6 it steps over the unmarked cut frame to 1. Measure 11 gives -1
    // there too, although marked frames precede it.
    const Case cases[] = {
        {5, 1, 1, -1},   {6, 3, 3, 1},  {7, 3, -1, 3},  // folded into the rest: its frame, but no frame of its own
        {9, 3, -1, 3},   {10, 4, 4, 3}, {11, -1, -1, -1},  // no frame reaches it
        {4, -1, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(system.frameIndexForMeasure(c.marker), c.frame_index) << c.marker;
        EXPECT_EQ(system.findFrameByMeasure(c.marker), c.found < 0 ? nullptr : &system.m_frames[c.found]) << c.marker;
        EXPECT_EQ(system.lastMarkedFrameBefore(c.marker), c.marked_before) << c.marker;
    }
    const std::int32_t ten = 10;
    EXPECT_EQ(system.findFrameByMeasure(&ten), &system.m_frames[4]);
    EXPECT_EQ(system.findFrameByMeasure(static_cast<const std::int32_t*>(nullptr)), nullptr);
    Score_system empty;
    const std::int32_t zero = 0;
    EXPECT_EQ(empty.findFrameByMeasure(&zero), nullptr);
    // A marker of 0 finds the first frame without one.
    EXPECT_EQ(system.findFrameByMeasure(0), &system.m_frames[0]);

    // A marker of 0 counts as none, so the header in front and the trailer behind are both passed
    // over.
    EXPECT_EQ(system.firstMarkedFrameIndex(), 1);
    EXPECT_EQ(system.lastMarkedFrameIndex(), 4);
    EXPECT_EQ(empty.firstMarkedFrameIndex(), -1);
    EXPECT_EQ(empty.lastMarkedFrameIndex(), -1);
}

TEST(SystemLookups, ObjectEntries)
{
    Score_system system = framedSystem();
    system.appendStaff(staffOf(1, 1));
    system.appendStaff(staffOf(2, 1));
    for (Score_frame& frame : system.m_frames)
        frame.resizeBoxes(2);
    system.m_frames[4].m_boxes[1].m_objects.emplace_back(new Counted_object(40));
    system.m_frames[4].m_boxes[0].m_objects.emplace_back(new Counted_object(41));
    // Number 41 is now on the same staff in frames 1 and 4. The search below must answer frame 1,
    // the first in frame order, although the object in frame 4 was added earlier.
    system.m_frames[1].m_boxes[0].m_objects.emplace_back(new Counted_object(41));
    system.m_frames[0].m_boxes[0].m_objects.emplace_back(new Counted_object(0));

    // No index can be -7, so the value shows whether a call wrote to its output arguments.
    std::int32_t frame = -7;
    std::int32_t staff = -7;
    EXPECT_EQ(system.findObjectEntry(2, 1, 40, frame, staff), system.m_frames[4].m_boxes[1].m_objects[0].get());
    EXPECT_EQ(frame, 4);
    EXPECT_EQ(staff, 1);
    EXPECT_EQ(system.findObjectEntry(1, 1, 41, frame, staff), system.m_frames[1].m_boxes[0].m_objects[0].get());
    EXPECT_EQ(frame, 1);
    EXPECT_EQ(staff, 0);

    // Not found: the indexes are left alone.
    frame = -7;
    staff = -7;
    // Object 40 sits on part 2's staff, so asking for it on part 1 fails; part 3 has no staff at
    // all. Number 0 is refused even though frame 0 holds an object built with it.
    EXPECT_EQ(system.findObjectEntry(1, 1, 40, frame, staff), nullptr);
    EXPECT_EQ(system.findObjectEntry(3, 1, 40, frame, staff), nullptr);
    EXPECT_EQ(system.findObjectEntry(1, 1, 0, frame, staff), nullptr);
    EXPECT_EQ(frame, -7);
    EXPECT_EQ(staff, -7);
}

TEST(SystemLookups, HiddenRestingParts)
{
    Score_system system;
    system.m_hidden_resting_parts = {3, 8};
    EXPECT_TRUE(system.isPartHiddenResting(8));
    EXPECT_FALSE(system.isPartHiddenResting(4));
    system.clearHiddenRestingParts();
    EXPECT_FALSE(system.isPartHiddenResting(8));
}

TEST(SystemRanges, Measures)
{
    Score_system system;
    system.m_first_marker = 5;
    system.m_last_marker = 8;
    for (const std::int32_t marker : {5, 6, 8})
        EXPECT_TRUE(system.containsMeasure(marker)) << marker;
    for (const std::int32_t marker : {4, 9, 0})
        EXPECT_FALSE(system.containsMeasure(marker)) << marker;

    struct Case {
        std::int32_t first, last;
        bool overlaps;
    };
    // Both ends are inclusive: 1..5 shares measure 5 and 8..12 shares measure 8, while 1..4 and
    // 9..12 only touch the system from outside.
    const Case cases[] = {{1, 4, false}, {1, 5, true}, {6, 7, true}, {8, 12, true}, {9, 12, false}, {2, 20, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(system.overlapsMeasures(c.first, c.last), c.overlaps) << c.first << ".." << c.last;
        // The position form compares markers only. A start at 3/4 of measure 8 gives the same
        // answer as measure 8 itself.
        EXPECT_EQ(system.overlapsMeasures(Score_pos(c.first, 3, 4), Score_pos(c.last, kEnd, 1)), c.overlaps)
            << c.first << ".." << c.last;
    }
    // A marker beyond int32 stays after the system.
    EXPECT_FALSE(system.overlapsMeasures(Score_pos(0x80000000u, 0, 1), Score_pos(0x80000001u, 0, 1)));

    const Score_pos start = system.startPos();
    EXPECT_EQ(start.m_marker, 5u);
    EXPECT_EQ(start.m_count, 0u);
    EXPECT_EQ(start.m_divis, 1u);
    // A position with grace number 1 sorts before the main position at the same count, so the
    // range also takes in grace notes ahead of the first beat.
    EXPECT_EQ(start.m_grace_num, 1u);
    const Score_pos end = system.endPos();
    EXPECT_EQ(end.m_marker, 8u);
    EXPECT_EQ(end.m_count, kEnd);
    EXPECT_EQ(end.m_divis, 1u);
    EXPECT_EQ(end.m_grace_num, 0u);
}

TEST(SystemRanges, Times)
{
    Score_system system;
    system.m_sys_start_rtime = 4.0;
    system.m_sys_stop_rtime = 7.0;
    struct Case {
        double from, to;
        bool overlaps;
    };
    // The system covers 4.0 up to but not including 7.0. An empty range is treated as a point:
    // {4.0, 4.0} overlaps, though a plain test for "to > start" would turn it down, and {7.0, 7.0}
    // does not.
    const Case cases[] = {
        {7.0, 7.0, false},  // an empty range at the stop time
        {4.0, 4.0, true},  // at the start time
        {5.5, 5.5, true},  {3.9, 3.9, false}, {3.0, 4.0, false},  // ends where the system starts
        {3.0, 4.5, true},  {6.9, 9.0, true},  {7.0, 9.0, false}, {2.0, 10.0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(system.overlapsRtime(c.from, c.to), c.overlaps) << c.from << ".." << c.to;
    EXPECT_TRUE(system.containsRtime(4.0));
    EXPECT_FALSE(system.containsRtime(7.0));
}

TRegion_pair region(Score_pos from, Score_pos to)
{
    TRegion_pair pair;
    pair.m_start_pos = from;
    pair.m_end_pos = to;
    return pair;
}

TEST(SystemRanges, MeasuresInHiddenRegions)
{
    Score_system system;
    // Measures 5 to 8 whole; 12 to half of 13 (only 12 is covered).
    system.m_hidden_regions.m_pairs = {region({5, 0, 1}, {8, 1, 1}), region({12, 0, 1}, {13, 1, 2})};
    struct Case {
        std::int32_t marker;
        bool shown;
    };
    // A measure is hidden only when a region covers it to its end. The second region stops at 1/2
    // of measure 13, so 12 is hidden and 13 stays shown, also when asked with a position inside
    // it.
    const Case cases[] = {{4, true}, {5, false}, {8, false}, {9, true}, {12, false}, {13, true}, {20, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(system.isMeasureShown(c.marker), c.shown) << c.marker;
        EXPECT_EQ(system.isMeasureShown(Score_pos(c.marker, 1, 2)), c.shown) << c.marker;
    }
    // The walk stops at the first region that starts after the measure, even
    // when a later (unsorted) one would cover it.
    system.m_hidden_regions.m_pairs = {region({9, 0, 1}, {9, 1, 1}), region({2, 0, 1}, {3, 1, 1})};
    // The first region starts at 9, after measure 3, and ends the walk before the region 2..3 is
    // reached. The list must therefore be kept sorted by start position for right answers.
    EXPECT_TRUE(system.isMeasureShown(3));
    EXPECT_FALSE(system.isMeasureShown(9));
}

// Measures 3 (header before it), 4 (hidden), 5 and 6; positions at 0, 1/4,
// 1/2 of each, the end of measure 6 placed too.
class ShownPositions : public testing::Test {
protected:
    void SetUp() override
    {
        m_system.m_first_marker = 3;
        m_system.m_last_marker = 6;
        Score_frame header;
        header.m_is_system_header = true;
        // This header carries a real marker, unlike the one in framedSystem(), but no positions.
        // Look-ups in measure 3 have to get past it to the measure frame behind.
        header.m_marker = 3;
        m_system.m_frames.push_back(header);
        for (const std::int32_t marker : {3, 4, 5, 6}) {
            Score_frame frame = measureFrame(marker);
            for (const std::int32_t count : {0, 1, 2}) {
                TPosition_info entry;
                entry.m_count = count;
                entry.m_divis = 4;
                frame.m_positions.push_back(entry);
            }
            m_system.m_frames.push_back(frame);
        }
        TPosition_info end;
        // Taken as an unsigned 32-bit count, -2 is 0xFFFFFFFE, the same as kEnd. Only measure 6
        // has its end placed as an entry.
        end.m_count = -2;
        end.m_divis = 4;
        m_system.m_frames.back().m_positions.push_back(end);
        m_system.m_hidden_regions.m_pairs = {region({4, 0, 1}, {4, 1, 1})};
    }

    // Compares field by field, since 0/1 and 0/4 are the same place in a measure but tell which
    // source an answer came from: a placed entry over 4 or the system's own start or end over 1.
    static void expectPos(const Score_pos& pos, std::uint32_t marker, std::uint32_t count, std::uint32_t divis,
                          std::uint32_t grace)
    {
        EXPECT_EQ(pos.m_marker, marker);
        EXPECT_EQ(pos.m_count, count);
        EXPECT_EQ(pos.m_divis, divis);
        EXPECT_EQ(pos.m_grace_num, grace);
    }

    Score_system m_system;
};

TEST_F(ShownPositions, LastShownBefore)
{
    struct Case {
        Score_pos pos;
        Score_pos expected;
    };
    // The end of measure 3 comes back as kEnd over 4 although no such entry was placed in it. For
    // {2, 0, 1} the answer lies after the position asked for: with nothing earlier to give, the
    // system's start is the fallback, so callers can't assume the result precedes their position.
    const Case cases[] = {
        {{5, 2, 4}, {5, 1, 4}},  // the entry strictly before
        {{5, 3, 8}, {5, 1, 4}},  // 3/8 lies after 1/4
        {{5, 1, 8}, {5, 0, 4}},    {{5, 0, 1}, {3, kEnd, 4}},  // nothing of 5 before it: the end of 3 (4 is hidden)
        {{4, 1, 4}, {3, kEnd, 4}},  // in the hidden measure
        {{6, 3, 4}, {6, 2, 4}},    {{9, 0, 1}, {6, kEnd, 4}},
        {{3, 0, 1}, {3, 0, 1, 1}},  // nothing before: the system's start
        {{2, 0, 1}, {3, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos.m_marker << ":" << c.pos.m_count << "/" << c.pos.m_divis);
        const Score_pos e = c.expected;
        expectPos(m_system.lastShownPosBefore(c.pos), e.m_marker, e.m_count, e.m_divis, e.m_grace_num);
    }
}

TEST_F(ShownPositions, FirstShownAfter)
{
    struct Case {
        Score_pos pos;
        Score_pos expected;
    };
    // After 2/4 of measure 5 the answer moves on to measure 6, as the end of 5 is not a placed
    // entry; after 3/4 of measure 6 the placed end is given, over 4. Past the system the fallback
    // is endPos(), over 1. For {1, 0, 1} the first placed entry of measure 3 is returned, without
    // the grace number that startPos() has.
    const Case cases[] = {
        {{5, 0, 1}, {5, 1, 4}},  // not at or before the position
        {{5, 1, 8}, {5, 1, 4}},    {{5, 2, 4}, {6, 0, 4}},  // nothing of 5 after it: the start of 6
        {{4, 0, 1}, {5, 0, 4}},  // in the hidden measure
        {{3, 0, 1, 1}, {3, 0, 4}},  // a grace before count 0
        {{6, 1, 4}, {6, 2, 4}},    {{6, 3, 4}, {6, kEnd, 4}},
        {{1, 0, 1}, {3, 0, 4}},    {{7, 0, 1}, {6, kEnd, 1}},  // nothing after: the system's end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos.m_marker << ":" << c.pos.m_count << "/" << c.pos.m_divis);
        const Score_pos e = c.expected;
        expectPos(m_system.firstShownPosAfter(c.pos), e.m_marker, e.m_count, e.m_divis, e.m_grace_num);
    }
}

}  // namespace
