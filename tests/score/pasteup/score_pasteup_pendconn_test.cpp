/*
 * Checks the record that decides whether something is still open at the end of a measure, so that
 * a strip of music should not be cut there. The record is reset at the start of a system, then
 * reset for the measure and advanced over one measure after another, and hasPending combines what
 * it has gathered. Region counts and the end of a bend carry over from measure to measure, while
 * ties come from a rhythm table through a separate call. Damaged measures and notes must be logged
 * and passed over without losing the regions, and reportMeasure must log the same without changing
 * the record.
 */
#include "score/pasteup/score_pasteup_pendconn.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_region_list.h"
#include "score/rhythm/score_rhythm_table.h"
#include "tests/score/pasteup/pasteup_score_fixture.h"
#include "tests/score/score_log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace pasteup_test;

// The whole line is compared, so any change to the wording or spacing of the logged message has to
// be made here too.
const std::u16string kBendLine = u"Score_pasteup_pendconn::bendExtendsPastEnd():  Yes, (1.0f > counts).";

// The record as the system paste-up drives it through measures from..to.
Score_pasteup_pendconn advancedThrough(Score_builder& score, std::uint32_t from, std::uint32_t to)
{
    // The full reset comes once, before the loop. Inside it would wipe the region counts and the
    // bend end between measures, and a slur begun in measure 3 would no longer be pending after
    // measure 4.
    Score_pasteup_pendconn record;
    record.reset();
    for (std::uint32_t marker = from; marker <= to; ++marker) {
        record.resetForMeasure();
        record.advance(score.document(), score.part(), marker);
    }
    return record;
}

// A start adds one to the region's count and an end takes it away, so the slur is pending while
// its count is 1. The loop is written out because the record is checked between measures, not just
// at the end.
TEST(PendingRegions, SlurFromThreeToFiveIsPendingAfterThreeAndFour)
{
    Score_builder score(6);
    score.add(3, regionPacket(PACKET_SLUR, 4, true, 1)).add(5, regionPacket(PACKET_SLUR, 4, false, 2));
    score.finish();
    // Regions are counted under packet type and region id together, type in the upper 16 bits. A
    // slur and a hairpin that both have id 4 therefore do not cancel each other.
    const std::uint32_t key = (static_cast<std::uint32_t>(PACKET_SLUR) << 16) | 4u;
    const struct {
        std::uint32_t marker;
        bool pending;
        std::int32_t count;
    } cases[] = {{3, true, 1}, {4, true, 1}, {5, false, 0}, {6, false, 0}};
    Score_pasteup_pendconn record;
    record.reset();
    for (std::uint32_t marker = 1; marker <= 6; ++marker) {
        record.resetForMeasure();
        record.advance(score.document(), score.part(), marker);
        for (const auto& c : cases) {
            if (c.marker != marker)
                continue;
            EXPECT_EQ(record.hasPending(false), c.pending) << "after measure " << marker;
            EXPECT_EQ(record.m_region_counts[key], c.count) << "after measure " << marker;
        }
    }
}

// The argument of hasPending says whether hidden items are revealed. The same record answers both
// ways, so hidden regions must be counted while advancing and left out when asked, not skipped on
// the way.
TEST(PendingRegions, HiddenOpenHairpinIsPendingOnlyWhenRevealed)
{
    const struct {
        const char* what;
        bool hidden;
        bool pending_shown_only;
        bool pending_revealed;
    } cases[] = {
        {"a hidden open hairpin", true, false, true},
        {"a shown open hairpin", false, true, true},
    };
    for (const auto& c : cases) {
        Score_builder score(2);
        Core_packet start = regionPacket(PACKET_HAIRPIN, 9, true);
        ASSERT_EQ(start.setBool(PROP_HIDDEN, c.hidden), kPacketOk);
        score.add(2, start);
        score.finish();
        const Score_pasteup_pendconn record = advancedThrough(score, 1, 2);
        EXPECT_EQ(record.hasPending(false), c.pending_shown_only) << c.what;
        EXPECT_EQ(record.hasPending(true), c.pending_revealed) << c.what;
    }
}

// A region packet needs both its id and its side to be counted. Without an id there is nothing to
// pair it with, and without a side it is neither start nor end; notes are not regions at all.
TEST(PendingRegions, PacketsWithoutRegionIdOrStartOrEndCountNothing)
{
    Score_pasteup_pendconn record;
    Core_packet no_id(PACKET_SLUR);
    no_id.setEnumCode(PROP_START_OR_END, ENUM_START_OR_END_START);
    Core_packet no_side(PACKET_SLUR);
    no_side.setUInt16(PROP_REGION_ID, 3);
    record.countRegionPacket(no_id);
    record.countRegionPacket(no_side);
    record.countRegionPacket(quarterNotes(0, 4));
    EXPECT_TRUE(record.m_region_counts.empty());
    EXPECT_FALSE(record.hasPending(true));
}

// What decides is whether another note follows the one that carries the glissando or slide. The
// third case ends a quarter before the barline and is still pending, because nothing comes after
// it.
TEST(PendingGlissAndSlide, LastOneOfTheMeasureOnANoteToTheBarlineIsPending)
{
    const struct {
        const char* what;
        std::int32_t type;
        std::vector<Core_packet> packets;
        bool pending;
    } cases[] = {
        {"glissando on the last note, lasting to the barline",
         PACKET_GLISS,
         {quarterNotes(0, 2), at(PACKET_GLISS, 2), quarterNotes(2, 2)},
         true},
        {"glissando followed by another note",
         PACKET_GLISS,
         {at(PACKET_GLISS, 0), quarterNotes(0, 2), quarterNotes(2, 2)},
         false},
        {"glissando on a short last note, nothing after it",
         PACKET_GLISS,
         {quarterNotes(0, 2), at(PACKET_GLISS, 2), quarterNotes(2, 1)},
         true},
        {"slide on the last note", PACKET_SLIDE, {quarterNotes(0, 3), at(PACKET_SLIDE, 3), quarterNotes(3, 1)}, true},
        {"slide followed by a note",
         PACKET_SLIDE,
         {at(PACKET_SLIDE, 1), quarterNotes(1, 1), quarterNotes(2, 2)},
         false},
    };
    for (const auto& c : cases) {
        Score_builder score(1);
        for (const Core_packet& packet : c.packets)
            score.add(1, packet);
        score.finish();
        const Score_pasteup_pendconn record = advancedThrough(score, 1, 1);
        // The flag of the case's own type is checked first. Nothing else is open in these scores,
        // so hasPending must then give the same answer.
        const bool flag = c.type == PACKET_GLISS ? record.m_gliss_pending : record.m_slide_pending;
        EXPECT_EQ(flag, c.pending) << c.what;
        EXPECT_EQ(record.hasPending(false), c.pending) << c.what;
    }
}

TEST(PendingBend, EndingLessThanACountBeforeTheBarlineIsPendingAndLogged)
{
    // One count is a quarter: 0.25 of the measure's score time of 1.
    const struct {
        const char* what;
        double last_wtime;
        bool pending;
        bool logged;
    } cases[] = {
        {"ends exactly on the barline", 1.0, false, false},
        {"ends half a count before the barline", 0.875, true, true},
        {"ends two counts before the barline", 0.5, false, false},
        {"ends past the barline", 1.25, true, false},
    };
    for (const auto& c : cases) {
        Score_builder score(2);
        Core_packet bend = at(PACKET_BEND, 0);
        // The last of the bend's times is its end, which m_bend_end must then hold.
        ASSERT_EQ(bend.setDoubleVector(PROP_BEND_WTIMES, {0.0, c.last_wtime}), kPacketOk);
        score.add(1, quarterNotes(0, 4)).add(1, bend);
        score.finish();
        const Score_pasteup_pendconn record = advancedThrough(score, 1, 1);
        EXPECT_DOUBLE_EQ(record.m_measure_end, 1.0) << c.what;
        EXPECT_DOUBLE_EQ(record.m_bend_end, c.last_wtime) << c.what;
        // Capturing starts after the measures have been advanced, so the lines compared are those
        // that hasPending itself writes.
        const Score_log_capture log;
        EXPECT_EQ(record.hasPending(false), c.pending) << c.what;
        EXPECT_EQ(log.texts(), c.logged ? std::vector<std::u16string>{kBendLine} : std::vector<std::u16string>{})
            << c.what;
    }
}

// Measure 2 ends at 2.0 and the bend at 1.9, so the gap of 0.1 is under a count. The bend packet
// stands in measure 1, so its end must survive the reset for measure 2 to be found.
TEST(PendingBend, BendEndOutlivesTheMeasureResetButNotTheSystemReset)
{
    // The bend of measure 1 ends 0.1 before measure 2's barline.
    Score_builder score(2);
    Core_packet bend = at(PACKET_BEND, 0);
    ASSERT_EQ(bend.setDoubleVector(PROP_BEND_WTIMES, {1.9}), kPacketOk);
    score.add(1, bend);
    score.finish();
    Score_pasteup_pendconn record = advancedThrough(score, 1, 2);
    EXPECT_TRUE(record.bendExtendsPastEnd());
    // After the full reset, advancing over measure 2 alone meets no bend packet, so nothing can
    // bring the old end back.
    record.reset();
    record.advance(score.document(), score.part(), 2);
    EXPECT_FALSE(record.bendExtendsPastEnd());
}

// Either fact is enough on its own to make the measure pending, with no region, tie or bend in it.
// Measure 2 has neither and shows that the facts do not spread to a neighbour.
TEST(PendingMeasureFacts, RepeatEndingAndPickupMeasuresAreAlwaysPending)
{
    Score_builder score(3);
    ASSERT_EQ(score.point(1).setEnumCode(PROP_MARKER_TYPE, ENUM_MARKER_TYPE_PICKUP), kPacketOk);
    Score_document& document = score.finish();
    TRegion_pair ending;
    ending.m_start_pos = Score_pos(3, 0, 1);
    ending.m_end_pos = Score_pos(3, 1, 1);
    document.metapart().maps().repeatEndingMap().m_pairs.push_back(ending);
    const struct {
        std::uint32_t marker;
        bool pickup;
        bool in_ending;
    } cases[] = {{1, true, false}, {2, false, false}, {3, false, true}};
    for (const auto& c : cases) {
        // Every measure gets a fresh record, so a pickup in measure 1 cannot reach the answer for
        // measure 2.
        const Score_pasteup_pendconn record = advancedThrough(score, c.marker, c.marker);
        EXPECT_EQ(record.m_pickup, c.pickup) << "measure " << c.marker;
        EXPECT_EQ(record.m_in_ending, c.in_ending) << "measure " << c.marker;
        EXPECT_EQ(record.hasPending(false), c.pickup || c.in_ending) << "measure " << c.marker;
    }
}

// The last item of each voice is what counts. In the second case the tie at count 0 leads to the
// item at count 2 of the same voice, so it closes inside the measure. The table is handed over
// directly and no score is needed.
TEST(PendingTie, LastItemOfAnyVoiceTiedForwardMakesTiePending)
{
    const auto item = [](std::uint8_t voice, std::uint32_t count, bool tied) {
        Score_rhythm_item result;
        result.m_voice = voice;
        result.m_start = Score_pos(1, count, kLcm);
        result.m_has_tie_out = tied;
        return result;
    };
    const struct {
        const char* what;
        std::vector<Score_rhythm_item> items;
        bool pending;
    } cases[] = {
        {"voice 2 ends tied, voice 1 untied", {item(1, 0, false), item(2, 0, false), item(2, 2, true)}, true},
        {"a tie inside voice 2 only", {item(1, 0, false), item(2, 0, true), item(2, 2, false)}, false},
        {"no items", {}, false},
    };
    for (const auto& c : cases) {
        Score_rhythm_table table;
        table.m_items = c.items;
        Score_pasteup_pendconn record;
        record.setTiePending(table);
        EXPECT_EQ(record.m_tie_pending, c.pending) << c.what;
        EXPECT_EQ(record.hasPending(false), c.pending) << c.what;
    }
}

// With an LCM of 0, positions in the measure cannot be worked out, so glissando and bend are
// passed over and their fields keep the reset values. Counting a region needs no position, so the
// slur still counts.
TEST(PendingFromFile, MeasureWithRhythmicLcmZeroIsLoggedAndKeepsItsRegions)
{
    Score_builder score(2);
    ASSERT_EQ(score.point(2).setUInt32(PROP_RHYTHMIC_LCM, 0), kPacketOk);
    Core_packet bend = at(PACKET_BEND, 0);
    ASSERT_EQ(bend.setDoubleVector(PROP_BEND_WTIMES, {0.9}), kPacketOk);
    score.add(2, regionPacket(PACKET_SLUR, 1, true)).add(2, at(PACKET_GLISS, 0)).add(2, bend);
    score.finish();
    // Capturing has to begin before the advance here, because the message is written while the
    // measure is read.
    const Score_log_capture log;
    const Score_pasteup_pendconn record = advancedThrough(score, 2, 2);
    // Stops the test if nothing was logged, since the next line reads the first message.
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_NE(log.texts()[0].find(u"measure 2 has a rhythmic LCM of 0"), std::u16string::npos);
    EXPECT_FALSE(record.m_gliss_pending);
    EXPECT_EQ(record.m_measure_divisor, 0u);
    EXPECT_DOUBLE_EQ(record.m_bend_end, 0.0);
    EXPECT_FALSE(record.bendExtendsPastEnd());
    // The slur's start is still counted, so the strip is not cut after it.
    EXPECT_TRUE(record.hasPending(false));
}

// The note at count 2 has a divisor of 0 and is skipped with one warning. No other note follows
// the glissando, so it still counts as reaching the end of the measure.
TEST(PendingFromFile, NoteWithRhythmicDivisorZeroIsPassedOverWithAWarning)
{
    Score_builder score(1);
    Core_packet bad = quarterNotes(2, 2);
    ASSERT_EQ(bad.setUInt32(PROP_RHYTHMIC_DIVIS, 0), kPacketOk);
    score.add(1, quarterNotes(0, 2)).add(1, at(PACKET_GLISS, 2)).add(1, bad);
    score.finish();
    const Score_log_capture log;
    Score_pasteup_pendconn record;
    EXPECT_TRUE(record.packetReachesMeasureEnd(score.document(), score.part(), 1, PACKET_GLISS));
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_NE(log.texts()[0].find(u"rhythmic divisor of 0"), std::u16string::npos);
}

// The page modes report each measure instead of advancing the records:
// the same messages as advance, and the record as it was.
TEST(PendingReport, LogsWhatTheAdvanceLogsAndLeavesTheRecord)
{
    // Builds the note without a usable divisor anew for each case. The check inside is EXPECT
    // because the lambda returns a packet.
    const auto divisorZero = [] {
        Core_packet bad = quarterNotes(2, 2);
        EXPECT_EQ(bad.setUInt32(PROP_RHYTHMIC_DIVIS, 0), kPacketOk);
        return bad;
    };
    Core_packet bend = at(PACKET_BEND, 0);
    ASSERT_EQ(bend.setDoubleVector(PROP_BEND_WTIMES, {0.9}), kPacketOk);
    const struct {
        const char* what;
        std::vector<Core_packet> packets;
        bool lcm_zero;
    } cases[] = {
        {"a plain measure", {quarterNotes(0, 2), quarterNotes(2, 2)}, false},
        {"a glissando at a note without a divisor", {quarterNotes(0, 2), at(PACKET_GLISS, 2), divisorZero()}, false},
        {"a slide at a note without a divisor", {quarterNotes(0, 2), at(PACKET_SLIDE, 2), divisorZero()}, false},
        {"both, and a slur",
         {regionPacket(PACKET_SLUR, 1, true), at(PACKET_GLISS, 2), at(PACKET_SLIDE, 2), divisorZero()},
         false},
        {"a measure of LCM 0", {regionPacket(PACKET_SLUR, 1, true), at(PACKET_GLISS, 0), bend}, true},
        {"a bend in a measure of LCM 0", {bend}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Score_builder score(2);
        if (c.lcm_zero) {
            ASSERT_EQ(score.point(2).setUInt32(PROP_RHYTHMIC_LCM, 0), kPacketOk);
        }
        for (const Core_packet& packet : c.packets)
            score.add(2, packet);
        score.finish();
        // Measure 3 is not in the part: what both say of it counts too.
        for (const std::uint32_t marker : {2u, 3u}) {
            SCOPED_TRACE(testing::Message() << "measure " << marker);
            // The messages of advance are kept as the expected result, so the test holds whatever
            // their wording is, as long as both calls agree.
            std::vector<std::u16string> advanced;
            {
                // The inner block ends the first capture before the second begins, which keeps the
                // two sets of messages apart.
                const Score_log_capture log;
                Score_pasteup_pendconn record;
                record.reset();
                record.advance(score.document(), score.part(), marker);
                advanced = log.texts();
            }
            const Score_log_capture log;
            Score_pasteup_pendconn record;
            record.reset();
            // Marks that advance or a reset could disturb: a count under a key that none of the
            // scores use, and a tie set by hand. Both must still be there after the report.
            record.m_region_counts[7] = 1;
            record.m_tie_pending = true;
            record.reportMeasure(score.document(), score.part(), marker);
            EXPECT_EQ(log.texts(), advanced);
            // Some of the cases have a slur start in measure 2. A size of 1 shows that the report
            // did not count it.
            EXPECT_EQ(record.m_region_counts.size(), 1u);
            EXPECT_EQ(record.m_region_counts[7], 1);
            EXPECT_TRUE(record.m_tie_pending);
            // Fields that advance would fill from the glissando and the measure's divisor must
            // keep their reset values, even in the cases where advance finds a glissando.
            EXPECT_FALSE(record.m_gliss_pending);
            EXPECT_EQ(record.m_measure_divisor, 0u);
        }
    }
}

}  // namespace
