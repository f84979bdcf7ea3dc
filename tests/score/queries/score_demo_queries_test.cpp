// The shipped demo score, read from resources/demo/, answers the score-model
// queries: staff set-up, meter, positions across barlines, measure numbers,
// rehearsal marks, note items, header placement and layout defaults.
#include "core/core_property_ids.h"
#include "score/document/score_header.h"
#include "score/document/score_layout_defaults.h"
#include "score/document/score_meta_lists.h"
#include "score/document/score_staff_setup.h"
#include "score/queries/score_marker_queries.h"
#include "score/queries/score_measure_queries.h"
#include "score/queries/score_part_queries.h"
#include "score/records/score_note_items.h"
#include "score/records/score_tab_tuning.h"
#include "score/records/score_timesig.h"
#include "score/storage/score_storage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Widens the path character by character, which suits a path in plain ASCII. The folder is fixed
// when the test is built.
ustring demoPath(const char* name)
{
    const std::string text = (std::filesystem::path(SCRIVO_DEMO_FOLDER) / name).string();
    return ustring(text.begin(), text.end());
}

// The parameter is the file name. Every test runs on both stored forms with the same expected
// values, so the two have to load into equivalent scores.
class DemoScore : public ::testing::TestWithParam<const char*> {
protected:
    // Prepares what the queries rely on, in order: load the file, find the meter, write the
    // measure lengths, then rebuild the caches and read the staff set-up. A fatal failure here
    // keeps the test body from running on a half-prepared document.
    void SetUp() override
    {
        Core_storage context;
        ASSERT_TRUE(loadScoreFile(context, demoPath(GetParam()), document)) << GetParam();
        // The code below takes parts 0 and 1 without further checks, so the count has to be
        // settled first.
        ASSERT_EQ(document.partCount(), 2u);
        Score_part& meta = document.metapart();
        meta.rebuildMarkerCache();
        // The demo's measures carry no "Rhythmic bound" (the measure recount
        // writes it); give each the length of the meter in force.
        Score_part_cursor cursor = meta.cursorFiltered(Score_part_filter::ofType(PACKET_TIME_SIGNATURE));
        // The cursor stops at the first time signature, and its length is given to all measures.
        // That suits a score that keeps one meter.
        ASSERT_TRUE(cursor.stepForward());
        ASSERT_TRUE(timesig.readFromPacket(*cursor.packet(), true));
        for (Score_part* part : {&meta, document.partAt(0), document.partAt(1)}) {
            for (Core_packet_node* node = part->packetList().firstNode(); node != part->packetList().endNode();
                 node = node->m_next) {
                if (node->m_packet.type() != PACKET_MARKER_POINT)
                    continue;
                std::uint32_t lcm = 1;
                node->m_packet.getUInt32(PROP_RHYTHMIC_LCM, lcm);
                // Rescaling changes the duration in place, so it works on a copy and the timesig
                // stays as read. In 4/4 a measure with lcm 8 turns 4 quarters into a bound of 8.
                Score_dur length = timesig.m_measure_length;
                ASSERT_TRUE(rescaleDuration(length, lcm));
                node->m_packet.setUInt32(PROP_RHYTHMIC_BOUND, length.m_count);
            }
            // The lengths were written straight into the packets, so the marker cache is rebuilt
            // afterwards; the metapart's earlier one dates from before them.
            part->rebuildMarkerCache();
            readStaffSetup(*part);
        }
    }

    Score_document document;
    Score_timesig timesig;
};

TEST_P(DemoScore, MeterAndStaves)
{
    EXPECT_EQ(timesig.m_meter_divisor, 4u);
    EXPECT_EQ(timesig.m_measure_length.m_count, 4u);
    EXPECT_EQ(timesig.beatsPerMeasure(), 4);
    for (std::size_t p = 0; p < 2; ++p) {
        Score_part& part = *document.partAt(p);
        EXPECT_EQ(part.staffCount(), 1);
        EXPECT_EQ(dataStaffCount(part), 1u);
        ASSERT_NE(staffInfo(part, 1), nullptr);
        EXPECT_EQ(staffInfo(part, 1)->m_staffline_count, 5);
        EXPECT_EQ(staffInfo(part, 1)->m_brace_group, 0);  // one staff: no brace of its own
        EXPECT_EQ(part.tabStaff(), 0u);
    }
    EXPECT_EQ(document.partAt(0)->partName(), u"Flute");
}

// Sums over barlines, with all measures in 4/4. From 1:0, 9/4 uses up measures 1 and 2 and leaves
// 1/4 in measure 3. Going back 1/2 from 3:2/8, 2/8 reach the barline and the other 2/8 come off
// the end of measure 2, giving 6/8.
TEST_P(DemoScore, PositionsAcrossBarlines)
{
    Score_part& meta = document.metapart();
    // 4/8 plus 1/2 is exactly the full measure. The result is the start of measure 2 and not the
    // end of 1, and it keeps the divisor 8 of the starting position.
    const Score_pos next = posAfterDuration(meta, {1, 4, 8}, 1, 2);  // ends on the barline
    EXPECT_EQ(next.m_marker, 2u);
    EXPECT_EQ(next.m_count, 0u);
    EXPECT_EQ(next.m_divis, 8u);
    const Score_pos later = posAfterDuration(meta, {1, 0, 1}, 9, 4);
    EXPECT_EQ(later.m_marker, 3u);
    EXPECT_EQ(later.m_count, 1u);
    EXPECT_EQ(later.m_divis, 4u);
    // Measure 4 is the last, so a duration that reaches its barline has no next measure to move to
    // and gives the measure-end count instead.
    EXPECT_EQ(posAfterDuration(meta, {4, 0, 1}, 1, 1).m_count, kMeasureEndCount);
    const Score_pos back = posBeforeDuration(meta, {3, 2, 8}, {1, 2});
    EXPECT_EQ(back.m_marker, 2u);
    EXPECT_EQ(back.m_count, 6u);
    EXPECT_EQ(back.m_divis, 8u);
    const Score_pos end = endPos(meta);
    EXPECT_EQ(end.m_marker, 4u);
    EXPECT_EQ(end.m_count, 8u);
    EXPECT_EQ(findNextMarker(meta, 1), 2u);
    // 0 means that there is no such measure, which works because markers start at 1.
    EXPECT_EQ(findPreviousMarker(meta, 1), 0u);
    EXPECT_EQ(measureLength(meta, 3), std::make_pair(8u, 8u));

    // The flute's second measure: eighth, eighth, quarter, half.
    Score_part& flute = *document.partAt(0);
    // The second eighth starts at 1/8 and lasts 1/8, so the next rhythmic position is 2/8, where
    // the quarter starts.
    const Score_pos after = nextRhythmicPos(flute, {2, 1, 8});
    EXPECT_EQ(after.m_count, 2u);
    EXPECT_EQ(after.m_divis, 8u);
    std::vector<Score_staff_pitch> pitches;
    collectStaffPitches(flute, 1, 1, pitches);
    EXPECT_EQ(pitches.size(), 4u);
}

TEST_P(DemoScore, MeasureNumbersAndRehearsalMarks)
{
    Score_part& meta = document.metapart();
    bool exact = false;
    EXPECT_EQ(findMeasureByNumber(meta, 0, 3, u"", 0, false, exact), 3u);
    EXPECT_TRUE(exact);
    // There is no measure 3b, so the search falls back to 3 and says so through exact. An unknown
    // number such as 9 gives 0 with no fallback.
    EXPECT_EQ(findMeasureByNumber(meta, 0, 3, u"b", 0, false, exact), 3u);
    EXPECT_FALSE(exact);
    EXPECT_EQ(findMeasureByNumber(meta, 0, 9, u"", 0, false, exact), 0u);
    std::vector<Score_rehearsal_entry> marks;
    collectRehearsalMarks(meta, marks, true);
    ASSERT_EQ(marks.size(), 1u);  // the demo has none: the bare start entry
    EXPECT_EQ(marks[0].m_position.m_marker, 1u);
    EXPECT_EQ(forcedBreakAt(meta, 2, Score_layout_view{}), kForceBreakNone);
}

TEST_P(DemoScore, NoteItemsAndTablature)
{
    Score_part& flute = *document.partAt(0);
    Score_part_cursor cursor = flute.cursorFiltered(Score_part_filter::ofType(PACKET_NOTES));
    ASSERT_TRUE(cursor.stepForward());
    Score_note_items items;
    ASSERT_EQ(items.readFromPacket(*cursor.packet()), kPacketOk);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.begin()->m_pitch.toString(), u"G4");
    // The first note, G4, lies three semitones above the open top string, E4, which gives fret 3.
    Score_tab_tuning guitar;
    guitar.setStandardGuitarTuning();
    std::vector<std::int32_t> frets;
    guitar.fretsOfNotes(*cursor.packet(), frets);
    EXPECT_EQ(frets, (std::vector<std::int32_t>{3}));
    // Written back, the packet keeps its bytes: no list appears that no note uses.
    Core_packet copy = *cursor.packet();
    ASSERT_EQ(items.writeToPacket(copy), kPacketOk);
    EXPECT_EQ(copy, *cursor.packet());
}

// Follows the header lists through a change of the document: one layout with two page texts as
// loaded, then a second with four once the device layout is added.
TEST_P(DemoScore, HeaderAndLayouts)
{
    // A new layout goes after the demo's full score and its two page texts.
    EXPECT_EQ(documentPacketInsertIndex(document, PACKET_LAYOUT_CONTROL, false, 0), 4u);
    Score_meta_lists lists;
    lists.readMetaPacketLists(document);
    EXPECT_EQ(lists.m_document.type(), PACKET_DOCUMENT);
    ASSERT_EQ(lists.m_layouts.size(), 1u);
    EXPECT_EQ(lists.m_layouts[0].m_page_texts.count(), 2u);
    // The upgrade gives a loaded document its device layouts.
    makeIpadLayout(document.headerPackets());
    // The lists are a reading of the header and don't follow it, so they are read again after the
    // layout is added. Finding 2 layouts and not 3 shows that a new reading replaces the old one.
    lists.readMetaPacketLists(document);
    ASSERT_EQ(lists.m_layouts.size(), 2u);
    EXPECT_EQ(lists.m_layouts[1].m_page_texts.count(), 4u);
    Core_packet layout(PACKET_LAYOUT_CONTROL);
    setDefaultLayoutProperties(layout, static_cast<std::uint32_t>(document.partCount()), true, false);
    // Both start at 0, so a size missing from the packet fails the comparison.
    float width = 0, height = 0;
    layout.getFloat(PROP_PAGE_WIDTH, width);
    layout.getFloat(PROP_PAGE_HEIGHT, height);
    EXPECT_EQ(width, 612.0f);
    EXPECT_EQ(height, 792.0f);
}

INSTANTIATE_TEST_SUITE_P(BothForms, DemoScore, ::testing::Values("etude-for-two.scrivo", "etude-for-two.xml.scrivo"));

}  // namespace
