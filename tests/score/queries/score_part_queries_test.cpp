// Part queries: positions by duration across barlines, neighbouring notes,
// reach of earlier items, measure contents and list indexes.
#include "score/queries/score_part_queries.h"

#include "core/core_property_ids.h"
#include "score/document/score_staff_setup.h"
#include "tests/score/score_test_packets.h"

#include <gtest/gtest.h>

namespace {

using score_test::markerPoint;
using score_test::notes;
using score_test::rhythmic;
using score_test::withObjnum;

// Writes a position as marker:count/divis, then "g" and the grace number, so that failed checks
// can be read. The signed cast makes kMeasureEndCount appear as -2 instead of a huge unsigned
// number: "4:-2/1g0" is the end of measure 4.
std::string text(const Score_pos& pos)
{
    return std::to_string(static_cast<std::int32_t>(pos.m_marker)) + ":" +
           std::to_string(static_cast<std::int32_t>(pos.m_count)) + "/" + std::to_string(pos.m_divis) + "g" +
           std::to_string(pos.m_grace_num);
}

// Measures 1 (4/4 in eighths), 2 (3/4 in eighths) and 4 (2/4 in quarters);
// there is no measure 3.
class PartQueries : public ::testing::Test {
protected:
    // The numbers behind the pushes are list indexes, and the index tests compare against them
    // literally. A packet added or moved here shifts the indexes after it.
    void SetUp() override
    {
        Core_packet_list& list = part.packetList();
        Core_packet control(PACKET_PART_CONTROL);
        control.setUInt8(PROP_NUMBER_OF_STAFFS, 1);
        list.pushBack(control);  // 0
        list.pushBack(Core_packet(PACKET_STAFF_CONTROL));  // 1
        Core_packet point = markerPoint(1, 8, 8);
        point.setUInt32(PROP_RHYTHMIC_TOTAL, 8);
        // Stored totals: 8/8 for voice 1 and 4/8 for voice 2. Voice 3 gets a note below but no
        // total here, and MeasureContents depends on that difference.
        point.setUInt32Vector(PROP_RHYTHMIC_VOICE_TOTALS, {8, 4});
        list.pushBack(point);  // 2
        list.pushBack(withObjnum(notes(0, 2, 8, 1, {5000}), 11));  // 3
        // The grace note has no duration and shares offset 2/8 with the note after it; only the
        // grace number tells their positions apart.
        Core_packet grace = notes(2, 0, 8, 1, {5100});
        grace.setBool(PROP_IS_GRACE_NOTE, true);
        grace.setUInt32(PROP_GRACE_NUMBER, 1);
        list.pushBack(grace);  // 4
        list.pushBack(notes(2, 2, 8, 1, {5200}));  // 5
        list.pushBack(rhythmic(PACKET_REST, 4, 4, 8, 1));  // 6
        list.pushBack(notes(0, 4, 8, 2, {4000}));  // 7
        list.pushBack(notes(4, 4, 8, 2, {4200}));  // 8
        list.pushBack(notes(0, 8, 8, 3, {3000}));  // 9
        list.pushBack(markerPoint(2, 8, 6));  // 10
        Core_packet width(PACKET_MARKER_WIDTH);
        width.setUInt32(PROP_LAYOUT_ID, 2);
        list.pushBack(width);  // 11
        list.pushBack(notes(0, 6, 8, 1, {5000}));  // 12
        list.pushBack(markerPoint(4, 4, 2));  // 13
        // Start and end of the slur share objnum 20 and differ in PROP_START_OR_END, 1 here and 2
        // at the end, so a search by objnum alone meets this one first.
        Core_packet slur_start(PACKET_SLUR);
        slur_start.setEnumCode(PROP_START_OR_END, 1);
        list.pushBack(withObjnum(slur_start, 20));  // 14
        list.pushBack(notes(0, 2, 4, 1, {5000}));  // 15
        Core_packet slur_end(PACKET_SLUR);
        slur_end.setEnumCode(PROP_START_OR_END, 2);
        list.pushBack(withObjnum(slur_end, 20));  // 16
        score_test::addEnd(list);  // 17, 18
        list.pushBack(withObjnum(Core_packet(PACKET_TEXT), 30));  // 19: after the end
        // Both steps work on the part as a whole, so they wait until the list is complete.
        part.rebuildMarkerCache();
        readStaffSetup(part);
    }

    Score_part part;
};

// The duration is used up measure by measure. For 15/8 from the start, measure 1 takes 8/8,
// measure 2 takes 6/8, and the 1/8 left falls in measure 4 because there is no measure 3. Whatever
// passes the last measure is cut off, so 5/1 stops at the same end as 1/2.
TEST_F(PartQueries, PosAfterDurationAcrossBarlines)
{
    struct Case {
        Score_pos start;
        std::uint32_t count, divis;
        const char* expected;
    };
    const Case cases[] = {
        {{1, 0, 1}, 1, 1, "2:0/1g0"},  // exactly the measure: the next measure's start
        {{1, 0, 1}, 1, 2, "1:1/2g0"},
        {{1, 3, 8}, 1, 8, "1:4/8g0"},  // keeps the start's scale
        {{1, 3, 8, 2}, 1, 8, "1:4/8g2"},  // and its grace number
        {{1, 0, 1}, 7, 4, "4:0/1g0"},  // 4/4 + 3/4, across the missing measure
        {{1, 0, 1}, 15, 8, "4:1/8g0"},
        {{4, 0, 1}, 1, 2, "4:-2/1g0"},  // the last measure's end
        {{4, 0, 1}, 5, 1, "4:-2/1g0"},
        {{1, kMeasureEndCount, 1}, 1, 4, "1:1/4g0"},  // a measure-end start counts from 0
        {{1, 0, 1}, 1, 0, "1:0/1g0"},  // a missing duration
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(posAfterDuration(part, c.start, c.count, c.divis)), c.expected)
            << text(c.start) << " + " << c.count << "/" << c.divis;
}

// Steps back over barlines and keeps the start's grace number. From 1/4 in measure 4, a duration
// of 5/4 spends 1/4 to the barline and 3/4 on the 6/8 of measure 2; the last 1/4 leads from 8/8
// back to 6/8 in measure 1. For the start in missing measure 3, its own 1/8 is dropped and
// counting begins at the end of measure 2: 6/8 less 1/8 is 5/8.
TEST_F(PartQueries, PosBeforeDuration)
{
    struct Case {
        Score_pos start;
        Score_dur duration;
        const char* expected;
    };
    const Case cases[] = {
        {{2, 3, 8}, {0, 1}, "2:3/8g0"},
        {{2, 3, 8}, {1, 8}, "2:2/8g0"},
        {{2, 3, 8}, {1, 2}, "1:7/8g0"},  // 3/8 back, then 1/8 into measure 1
        {{4, 1, 4, 1}, {1, 1}, "2:0/8g1"},  // exactly measure 2's start, as 0/8
        {{4, 1, 4, 1}, {5, 4}, "1:6/8g1"},
        {{2, 0, 1}, {9, 1}, "1:0/1g0"},  // longer than everything: the first measure's start
        {{3, 1, 8}, {1, 8}, "2:5/8g0"},  // a start between measures begins at the one before
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(posBeforeDuration(part, c.start, c.duration)), c.expected) << text(c.start);
    // With no measures to step through, the start comes back unchanged.
    EXPECT_EQ(text(posBeforeDuration(Score_part(), {2, 1, 4}, {1, 4})), "2:1/4g0");
}

// nextRhythmicPos stays inside its measure: after 2:0/8 it gives marker 0 for none, although
// measure 4 has a note. previousRhythmicPos follows list order, so from 1:3/8 it finds the voice-3
// note at 0/8, which stands later in the list than the voice-1 note at 2/8.
TEST_F(PartQueries, NeighbouringRhythmicPositions)
{
    // Skips the grace note at 2/8 and the note at exactly pos.
    EXPECT_EQ(text(nextRhythmicPos(part, {1, 0, 8})), "1:2/8g0");
    EXPECT_EQ(text(nextRhythmicPos(part, {1, 2, 8})), "1:4/8g0");
    EXPECT_EQ(text(nextRhythmicPos(part, {2, 0, 8})), "0:0/1g0");
    EXPECT_EQ(text(nextRhythmicPos(part, {0, 0, 1})), "0:0/1g0");
    // The last before pos in walk order (voices stand one after another).
    EXPECT_EQ(text(previousRhythmicPos(part, {1, 3, 8}, 1)), "1:0/8g0");
    EXPECT_EQ(text(previousRhythmicPos(part, {2, 1, 8}, 1)), "2:0/8g0");
    // With nothing before the position, the answer is the start of the first measure with grace
    // number 1.
    EXPECT_EQ(text(previousRhythmicPos(part, {1, 0, 8}, 1)), "1:0/1g1");
    // The grace note stands before the regular position at its offset.
    EXPECT_EQ(text(nthNotesFrom(part, {1, 2, 8}, 1, 0)), "1:2/8g0");
    // The last argument counts from 0 and rests are skipped: voice 1 has notes at 1:2/8, 2:0/8 and
    // 4:0/4 from here on.
    EXPECT_EQ(text(nthNotesFrom(part, {1, 2, 8}, 1, 2)), "4:0/4g0");
    EXPECT_EQ(text(nthNotesFrom(part, {1, 1, 8}, 0, 0)), "1:2/8g1");
    // Voice 0 takes all voices: the grace note, 1:2/8, 1:4/8, then 2:0/8.
    EXPECT_EQ(text(nthNotesFrom(part, {1, 1, 8}, 0, 3)), "2:0/8g0");
    // Voice 2 has too few notes left, which gives marker 0.
    EXPECT_EQ(text(nthNotesFrom(part, {1, 1, 8}, 2, 5)), "0:0/1g0");
}

// The position limits where an item starts, not where it ends: the voice-3 note begins at 0,
// before 3/8, and its end at 8/8 is the answer. Voice 1 alone gives 2/8 plus 2/8, so 4/8. Staff 0
// and an empty voice list set no limit, and if no item fits, the start of the measure is returned.
TEST_F(PartQueries, LatestEndBefore)
{
    EXPECT_EQ(text(latestEndBefore(part, 0, {1, 3, 8}, {})), "1:8/8g0");
    EXPECT_EQ(text(latestEndBefore(part, 0, {1, 3, 8}, {1})), "1:4/8g0");
    EXPECT_EQ(text(latestEndBefore(part, 0, {1, 3, 8}, {7})), "1:8/8g0");  // voice 7 takes its partner 3
    EXPECT_EQ(text(latestEndBefore(part, 2, {1, 3, 8}, {})), "1:0/1g0");  // nothing on staff 2
    EXPECT_EQ(text(latestEndBefore(part, 0, {1, 4, 8}, {})), "1:4/8g0");  // the rest starts there
    EXPECT_EQ(text(latestEndBeforeInVoice(part, 1, 2, {1, 3, 8})), "1:4/8g0");
    EXPECT_EQ(text(latestEndBeforeInVoice(part, 1, 4, {1, 3, 8})), "1:0/1g0");
    EXPECT_EQ(firstMarkerInList(part), 1u);
    EXPECT_EQ(firstMarkerInList(Score_part()), 0u);
}

// Totals come from the values stored on the marker point, not from counting notes: voice 3 has a
// note of 8/8, yet voices[2] is 0. Voice n stands at index n - 1. A missing measure, or a voice
// beyond the stored list, has the denominator 1.
TEST_F(PartQueries, MeasureContents)
{
    const Score_dur total = measureRhythmicTotal(part, 1);
    EXPECT_EQ(total.m_count, 8u);
    EXPECT_EQ(total.m_divis, 8u);
    EXPECT_EQ(measureRhythmicTotal(part, 3).m_divis, 1u);
    const auto voices = voiceTotals(part, 1);
    EXPECT_EQ(voices[0].m_count, 8u);
    EXPECT_EQ(voices[1].m_count, 4u);
    EXPECT_EQ(voices[1].m_divis, 8u);
    EXPECT_EQ(voices[2].m_count, 0u);
    EXPECT_EQ(voices[7].m_divis, 1u);

    std::vector<Score_staff_pitch> pitches;
    // Pitches come out by position instead of list order: three at offset 0, the grace note 5100
    // before 5200 at 2/8, then 4200 at 4/8. The rest adds nothing.
    collectStaffPitches(part, 1, 1, pitches);
    std::vector<std::uint16_t> codes;
    for (const Score_staff_pitch& entry : pitches)
        codes.push_back(entry.m_pitch.toCode());
    EXPECT_EQ(codes, (std::vector<std::uint16_t>{5000, 4000, 3000, 5100, 5200, 4200}));
    EXPECT_EQ(pitches[1].m_voice, 2);
}

TEST_F(PartQueries, InsertAndExactIndexes)
{
    // Both outputs start with values that the first checks do not expect, so a search that leaves
    // them untouched is noticed.
    std::size_t index = 99;
    bool missing = true;
    // In voice 1 the offset 3/8 lies between the note at 2/8 and the rest at 4/8, so the rest's
    // index is the place to insert.
    EXPECT_FALSE(insertIndexAt(part, {1, 3, 8}, 1, index, missing));
    EXPECT_EQ(index, 6u);
    EXPECT_FALSE(missing);
    // After the voice-2 items at or before pos, before the first voice-3 item.
    EXPECT_FALSE(insertIndexAt(part, {1, 3, 8}, 2, index, missing));
    EXPECT_EQ(index, 8u);
    // Past the last voice-2 item the place is still in front of voice 3, not at the end of the
    // measure, so the voices stay grouped.
    EXPECT_FALSE(insertIndexAt(part, {1, 6, 8}, 2, index, missing));
    EXPECT_EQ(index, 9u);
    EXPECT_TRUE(indexAtPos(part, {1, 2, 8}, 0, index, missing));
    EXPECT_EQ(index, 5u);
    EXPECT_TRUE(indexAtPos(part, {1, 2, 8, 1}, 0, index, missing));  // the grace note
    EXPECT_EQ(index, 4u);
    EXPECT_TRUE(indexOfTypeAtPos(part, {1, 4, 8}, 0, PACKET_REST, index, missing));
    EXPECT_EQ(index, 6u);
    // Offsets are compared as fractions, whatever their denominators.
    EXPECT_TRUE(indexOfTypeAtPos(part, {1, 1, 2}, 0, PACKET_REST, index, missing));  // 4/8 as 1/2
    EXPECT_EQ(index, 6u);
}

// Marker 0 addresses the header, the packets before the first measure. When a measure does not
// exist, missing is set and index still receives a place in the list where it would belong.
TEST_F(PartQueries, HeaderSearchesAndMissingMeasures)
{
    std::size_t index = 99;
    bool missing = true;
    EXPECT_TRUE(indexOfTypeAtPos(part, {0, 0, 1}, 0, PACKET_STAFF_CONTROL, index, missing));
    EXPECT_EQ(index, 1u);
    EXPECT_FALSE(missing);
    // The header ends at the first "Marker point".
    EXPECT_FALSE(indexOfTypeAtPos(part, {0, 0, 1}, 0, PACKET_TEXT, index, missing));
    EXPECT_EQ(index, 2u);
    // Measure 3 is missing: the index of measure 4's "Marker point".
    EXPECT_FALSE(insertIndexAt(part, {3, 0, 1}, 0, index, missing));
    EXPECT_TRUE(missing);
    EXPECT_EQ(index, 13u);
    // Measure 5 would come after the last one, so its place is the end marker.
    EXPECT_FALSE(indexAtPos(part, {5, 0, 1}, 0, index, missing));
    EXPECT_TRUE(missing);
    EXPECT_EQ(index, 17u);
}

TEST_F(PartQueries, ObjnumMarkerAndEndIndexes)
{
    std::size_t index = 99;
    EXPECT_TRUE(indexOfObjnum(part, 11, index));
    EXPECT_EQ(index, 3u);
    // Both slur packets carry this objnum and the first one is returned; reaching the other takes
    // indexOfRegionEnd.
    EXPECT_TRUE(indexOfObjnum(part, 20, index));
    EXPECT_EQ(index, 14u);
    EXPECT_TRUE(indexOfRegionEnd(part, 20, index));
    EXPECT_EQ(index, 16u);
    EXPECT_FALSE(indexOfObjnum(part, 12, index));
    EXPECT_FALSE(indexOfObjnumInTm(part, 11, index));
    EXPECT_TRUE(indexOfHeaderType(part, PACKET_STAFF_CONTROL, index));
    EXPECT_EQ(index, 1u);
    // There are notes further on, but the search does not leave the header.
    EXPECT_FALSE(indexOfHeaderType(part, PACKET_NOTES, index));
    EXPECT_TRUE(indexOfMarker(part, 2, index));
    EXPECT_EQ(index, 10u);
    EXPECT_FALSE(indexOfMarker(part, 3, index));
    EXPECT_TRUE(endMarkerIndex(part, index));
    EXPECT_EQ(index, 17u);
    // Without an end marker the call still succeeds and gives the list size, here 1, so the index
    // may be one past the last packet.
    Score_part without_end;
    without_end.packetList().pushBack(markerPoint(1, 1, 1));
    EXPECT_TRUE(endMarkerIndex(without_end, index));
    EXPECT_EQ(index, 1u);
    EXPECT_TRUE(indexOfMarkerWidth(part, 2, 2, 0, index));
    EXPECT_EQ(index, 11u);
    // The arguments are marker, layout and part. A failed search still sets index, here to the
    // marker point that closes measure 2.
    EXPECT_FALSE(indexOfMarkerWidth(part, 2, 1, 0, index));
    EXPECT_EQ(index, 13u);  // where one for layout 1 belongs
    EXPECT_TRUE(isObjnumAfterEndMarker(part, 30));
    EXPECT_FALSE(isObjnumAfterEndMarker(part, 11));
    // An objnum that is nowhere in the list also gives false, so false does not prove that the
    // object stands before the end.
    EXPECT_FALSE(isObjnumAfterEndMarker(part, 99));
}

// A note flagged as cross-staff is listed on the other staff and keeps its own voice, 1, there. It
// also stays on its own staff, so 5000 is found on both.
TEST(PartQueriesPiano, CrossStaffNotesJoinTheOtherStaff)
{
    Score_part part;
    Core_packet control(PACKET_PART_CONTROL);
    control.setUInt8(PROP_NUMBER_OF_STAFFS, 2);
    part.packetList().pushBack(control);
    part.packetList().pushBack(markerPoint(1, 4, 4));
    Core_packet upper = notes(0, 1, 4, 1, {5000, 5400});
    upper.setUInt8(PROP_STAFF, 1);
    // The flag list is shorter than the pitch list: 5000 is flagged, and 5400, without an entry,
    // counts as not crossing.
    upper.setUInt8Vector(PROP_CROSS_STAFF_NOTES, {1});  // the second note has no flag
    part.packetList().pushBack(upper);
    Core_packet lower = notes(1, 1, 4, 5, {3500});
    lower.setUInt8(PROP_STAFF, 2);
    part.packetList().pushBack(lower);
    score_test::addEnd(part.packetList());
    part.rebuildMarkerCache();
    readStaffSetup(part);

    std::vector<Score_staff_pitch> pitches;
    collectStaffPitches(part, 1, 2, pitches);
    ASSERT_EQ(pitches.size(), 2u);
    EXPECT_EQ(pitches[0].m_pitch.toCode(), 5000);
    EXPECT_EQ(pitches[0].m_voice, 1);
    EXPECT_EQ(pitches[1].m_pitch.toCode(), 3500);
    // The vector is reused; two entries instead of four show that collecting replaces the content.
    collectStaffPitches(part, 1, 1, pitches);
    EXPECT_EQ(pitches.size(), 2u);
}

// The answer depends on the packet type alone. Types are streamed into the message because a
// failure inside the loop would not show which one it was.
TEST(PartQueriesRegions, ZeroLengthRegionKinds)
{
    for (const std::int32_t type : {PACKET_TRILL, PACKET_HAIRPIN, PACKET_OCTAVE, PACKET_GUITAR_TECHNIQUE})
        EXPECT_TRUE(allowsZeroLengthRegion(type)) << type;
    for (const std::int32_t type : {PACKET_SLUR, PACKET_PHRASE, PACKET_NOTES, 0})
        EXPECT_FALSE(allowsZeroLengthRegion(type)) << type;
}

}  // namespace
