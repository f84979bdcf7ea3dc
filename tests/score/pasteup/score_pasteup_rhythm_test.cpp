#include "score/pasteup/score_pasteup_rhythm.h"

#include "core/core_property_ids.h"
#include "score/document/score_seq_items.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/pasteup/score_pasteup_pendconn.h"
#include "score/rhythm/score_rhythm_table.h"
#include "tests/score/pasteup/pasteup_score_fixture.h"
#include "tests/score/score_log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace pasteup_test;

constexpr std::int32_t kMissingPart = 9;

Score_sys_staff staffOf(std::int32_t part_id)
{
    Score_sys_staff staff;
    staff.reset();
    staff.m_part_id = part_id;
    staff.m_staff_num = 1;
    staff.m_data_staff_num = 1;
    return staff;
}

// Voice 1 ends untied; voice 2 holds a quarter tied into the next measure.
Score_builder& tiedSecondVoice(Score_builder& score)
{
    Core_packet tied = quarterNotes(3, 1, 2);
    tied.setUInt16Vector(PROP_TIE_OUT_PITCHES, {kMiddleC});
    score.add(1, quarterNotes(0, 4, 1)).add(1, quarterNotes(0, 3, 2)).add(1, tied);
    return score;
}

TEST(MeasureRhythmTables, OneTablePerStaffWithTheMeasuresValuesAndFlags)
{
    Score_builder score(2);
    ASSERT_EQ(score.point(1).setUInt32(PROP_RHYTHMIC_TOTAL, 3), kPacketOk);
    ASSERT_EQ(score.point(1).setBool(PROP_EXTENDED_MEASURE, true), kPacketOk);
    tiedSecondVoice(score);
    Score_document& document = score.finish();
    Score_layout layout;
    Score_system system;
    system.appendStaff(staffOf(static_cast<std::int32_t>(kPart)));
    system.appendStaff(staffOf(kMissingPart));

    Score_rhythm_measure entry;
    entry.m_tables.resize(5);
    buildMeasureRhythmTables(document, layout, 1, system, entry);

    EXPECT_EQ(entry.m_marker, 1u);
    EXPECT_EQ(entry.m_value1, 3u);
    EXPECT_EQ(entry.m_value2, kLcm);
    ASSERT_EQ(entry.m_tables.size(), 2u);
    const Score_rhythm_table& shown = entry.m_tables[0];
    EXPECT_EQ(shown.m_part_id, kPart);
    EXPECT_TRUE(shown.m_extended_measure);
    ASSERT_EQ(shown.m_items.size(), 3u);
    EXPECT_EQ(shown.m_note_item_count, 3u);
    // The staff whose part is gone keeps its staff id and no items.
    EXPECT_EQ(entry.m_tables[1].m_part_id, static_cast<std::uint32_t>(kMissingPart));
    EXPECT_TRUE(entry.m_tables[1].m_items.empty());
    // The tie of voice 2's last item reaches the pending record.
    Score_pasteup_pendconn record;
    record.setTiePending(shown);
    EXPECT_TRUE(record.m_tie_pending);

    buildMeasureRhythmTables(document, layout, 2, system, entry);
    EXPECT_FALSE(entry.m_tables[0].m_extended_measure);
    EXPECT_TRUE(entry.m_tables[0].m_items.empty());
}

TEST(MeasureRhythmTables, MeasureWithRhythmicLcmZeroIsLoggedAndLeftEmpty)
{
    Score_builder score(1);
    ASSERT_EQ(score.point(1).setUInt32(PROP_RHYTHMIC_LCM, 0), kPacketOk);
    score.add(1, quarterNotes(0, 4));
    Score_document& document = score.finish();
    Score_layout layout;
    Score_system system;
    system.appendStaff(staffOf(static_cast<std::int32_t>(kPart)));
    Score_rhythm_measure entry;
    const Score_log_capture log;
    buildMeasureRhythmTables(document, layout, 1, system, entry);
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_NE(log.texts()[0].find(u"measure 1 has a rhythmic LCM of 0"), std::u16string::npos);
    ASSERT_EQ(entry.m_tables.size(), 1u);
    EXPECT_TRUE(entry.m_tables[0].m_items.empty());
    EXPECT_EQ(entry.m_tables[0].m_part_id, kPart);
    EXPECT_EQ(entry.m_value1, 0u);
    EXPECT_EQ(entry.m_value2, 0u);
}

TEST(StaffTimelineItems, OnlyItemsWithinTheSystemKeepASequenceStaffShown)
{
    Score_builder score(1);
    Score_document& document = score.finish();
    Score_seq_item later;
    later.m_item_type = kSeqItemNote;
    later.m_start_rtime = 8.0;
    later.m_stop_rtime = 9.0;
    score.part().seqItems().push_back(later);

    Score_system system;
    system.m_sys_start_rtime = 0.0;
    system.m_sys_stop_rtime = 4.0;
    Score_sys_staff sequence = staffOf(static_cast<std::int32_t>(kPart));
    sequence.m_is_sequence = true;
    EXPECT_FALSE(document.staffHasTimelineItems(system, sequence)) << "notes only in a later system";

    Score_seq_item event;
    event.m_item_type = kSeqItemMidi;
    event.m_start_rtime = 3.5;
    event.m_stop_rtime = 3.5;
    score.part().seqItems().push_back(event);
    EXPECT_TRUE(document.staffHasTimelineItems(system, sequence)) << "an event inside the system";

    Score_sys_staff notation = staffOf(static_cast<std::int32_t>(kPart));
    EXPECT_FALSE(document.staffHasTimelineItems(system, notation)) << "not a sequence staff";
    Score_sys_staff orphan = staffOf(kMissingPart);
    orphan.m_is_sequence = true;
    EXPECT_FALSE(document.staffHasTimelineItems(system, orphan)) << "the part is gone";
}

}  // namespace
