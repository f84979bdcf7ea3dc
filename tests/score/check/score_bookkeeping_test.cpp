/*
 * Checks the functions that derive properties from a part's packets: places and totals in the
 * rhythmic grid, grace numbers, object numbers, tie links, beam sides and item counts. Small
 * builders make the packets, build() lays them out measure by measure in the fixture's part, and a
 * test then runs a function and reads the properties back by packet index. That index starts at 0
 * and runs on over the measures, marker points included. Tie and beam tests recount the measures
 * before they relink. Ties that cross a barline also need the measures relinked in ascending
 * order.
 */
#include "score/check/score_bookkeeping.h"

#include "core/core_property_ids.h"
#include "score/values/score_dur.h"
#include "score/values/score_pitch.h"
#include "score/values/score_pos.h"
#include "tests/score/score_log_capture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The lcm sets the grid, in steps to a whole note: with 12, a note of 1/4 lasts 12 * 1 / 4 = 3
// steps.
Core_packet markerPoint(std::uint32_t marker, std::uint32_t lcm)
{
    Core_packet packet(PACKET_MARKER_POINT);
    packet.setUInt32(PROP_MARKER, marker);
    packet.setUInt32(PROP_RHYTHMIC_LCM, lcm);
    return packet;
}

// An ordinary note gets no grace property at all, rather than one set to false. The default pitch
// is a code that tests use when the pitch does not matter.
Core_packet note(std::uint32_t count, std::uint32_t divis, std::uint8_t voice,
                 std::vector<std::uint16_t> pitches = {30}, bool grace = false)
{
    Core_packet packet(PACKET_NOTES);
    packet.setUInt32(PROP_DURATION_COUNT, count);
    packet.setUInt32(PROP_DURATION_DIVIS, divis);
    packet.setUInt8(PROP_VOICE, voice);
    packet.setUInt16Vector(PROP_PITCHES, pitches);
    if (grace)
        packet.setBool(PROP_IS_GRACE_NOTE, true);
    return packet;
}

Core_packet rest(std::uint32_t count, std::uint32_t divis, std::uint8_t voice)
{
    Core_packet packet(PACKET_REST);
    packet.setUInt32(PROP_DURATION_COUNT, count);
    packet.setUInt32(PROP_DURATION_DIVIS, divis);
    packet.setUInt8(PROP_VOICE, voice);
    return packet;
}

// The place is a fraction of a whole note from the start of the measure: 1/2 in a grid of 8 is
// step 4.
Core_packet attached(std::int32_t type, std::uint32_t count, std::uint32_t divis, std::uint8_t voice)
{
    Core_packet packet(type);
    packet.setUInt32(PROP_SPECIFIC_COUNT, count);
    packet.setUInt32(PROP_SPECIFIC_DIVIS, divis);
    packet.setUInt8(PROP_ATTACHED_VOICE, voice);
    return packet;
}

// Belongs to voice 1 and names no end, so it runs to the next note. The object number is given, so
// that tests can tell which tie stands in a list.
Core_packet tie(std::uint32_t count, std::uint32_t divis, std::uint16_t pitch, std::uint32_t objnum)
{
    Core_packet packet = attached(PACKET_TIE, count, divis, 1);
    packet.setUInt16(PROP_ATTACHED_PITCH, pitch);
    packet.setUInt32(PROP_SCORE_OBJNUM, objnum);
    return packet;
}

// A part built from measures of packets; each measure starts with its marker point.
class BookkeepingTest : public ::testing::Test {
protected:
    void build(const std::vector<std::vector<Core_packet>>& measures)
    {
        Core_packet_list& list = part.packetList();
        list.clear();
        for (const auto& measure : measures)
            for (const Core_packet& packet : measure)
                list.pushBack(packet);
        // Takes the index after the last measure's packets, so it does not shift the indices the
        // tests use.
        list.pushBack(Core_packet(PACKET_END_MARKER));
        // Has to come after the list is filled: the cache describes these packets, and
        // cachedMarkerNode looks measures up in it.
        part.rebuildMarkerCache();
    }
    // Returns a reference into the part, so a test can also use it to plant a property before the
    // function under test runs.
    Core_packet& at(std::size_t n) { return part.packetList().packetAt(n); }
    std::uint32_t u32(std::size_t n, std::int32_t id)
    {
        // This value is left standing when the packet lacks the property, so an absent property
        // does not pass for a computed 0.
        std::uint32_t value = 0xDEAD;
        at(n).getUInt32(id, value);
        return value;
    }
    // An absent property comes back as an empty vector, so tests that care about absence ask
    // hasProperty instead.
    std::vector<std::uint16_t> u16s(std::size_t n, std::int32_t id)
    {
        std::vector<std::uint16_t> values;
        at(n).getUInt16Vector(id, values);
        return values;
    }
    std::vector<std::uint32_t> u32s(std::size_t n, std::int32_t id)
    {
        std::vector<std::uint32_t> values;
        at(n).getUInt32Vector(id, values);
        return values;
    }

    // Goes with the part to assignObjnums and to the tie functions, which give a number to a tie
    // that has none.
    Score_document document;
    Score_part part;
};

TEST_F(BookkeepingTest, RecountPlacesVoicesInTheMeasureGrid)
{
    // In a grid of 12 each quarter lasts 3 steps. Voice 1 has notes at 0 and 3, and voice 2 has a
    // note at 0, a grace note, and a note at 3, so both voices end at step 6.
    build({{markerPoint(1, 12), note(1, 4, 1), note(1, 4, 1), note(1, 4, 2, {30}, false), note(1, 8, 2, {31}, true),
            note(1, 4, 2)}});
    EXPECT_EQ(recountMeasure(part, 1), 2);
    EXPECT_EQ(u32(1, PROP_RHYTHMIC_DURATION), 3u);
    EXPECT_EQ(u32(1, PROP_RHYTHMIC_DIVIS), 12u);
    EXPECT_EQ(u32(2, PROP_RHYTHMIC_COUNT), 3u);
    EXPECT_EQ(u32(3, PROP_RHYTHMIC_COUNT), 0u);
    // The grace note lasts nothing and does not move the note after it.
    EXPECT_EQ(u32(4, PROP_RHYTHMIC_DURATION), 0u);
    EXPECT_EQ(u32(5, PROP_RHYTHMIC_COUNT), 3u);
    EXPECT_EQ(u32(0, PROP_RHYTHMIC_TOTAL), 6u);
    // The list has eight slots, with voice v in slot v - 1, and unused voices hold 0.
    EXPECT_EQ(u32s(0, PROP_RHYTHMIC_VOICE_TOTALS), (std::vector<std::uint32_t>{6, 6, 0, 0, 0, 0, 0, 0}));
    std::vector<std::uint8_t> seen;
    at(0).getUInt8Vector(PROP_VOICES_SEEN, seen);
    EXPECT_EQ(seen, (std::vector<std::uint8_t>{1, 2}));
}

TEST_F(BookkeepingTest, RecountPlacesSpecificOffsets)
{
    // kMeasureEndCount is a mark for the end of the measure and not a number of steps, so it must
    // come through unscaled, whatever the divisor beside it.
    Core_packet at_end = attached(PACKET_TIE, kMeasureEndCount, 2, 1);
    build({{markerPoint(1, 8), attached(PACKET_TIE, 1, 2, 1), at_end}});
    recountMeasure(part, 0);
    EXPECT_EQ(u32(1, PROP_RHYTHMIC_COUNT), 4u);
    EXPECT_EQ(u32(2, PROP_RHYTHMIC_COUNT), kMeasureEndCount);
}

TEST_F(BookkeepingTest, EmptyMeasureGetsZeroTotals)
{
    build({{markerPoint(1, 4)}, {markerPoint(2, 4), note(1, 4, 1)}});
    // Measure 0 takes in the whole part: the second marker's total, checked last, is filled by
    // this same call.
    recountMeasure(part, 0);
    EXPECT_EQ(u32(0, PROP_RHYTHMIC_TOTAL), 0u);
    EXPECT_EQ(u32s(0, PROP_RHYTHMIC_VOICE_TOTALS), std::vector<std::uint32_t>(8, 0));
    // Starts at 99 so that a 0 must have been read from the packet. The list of voices has to
    // exist even when it is empty.
    std::uint32_t count = 99;
    at(0).getListCount(PROP_VOICES_SEEN, count);
    EXPECT_TRUE(at(0).hasProperty(PROP_VOICES_SEEN));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(u32(1, PROP_RHYTHMIC_TOTAL), 1u);
}

TEST_F(BookkeepingTest, ZeroDivisorsAreSkippedWithAWarning)
{
    Score_log_capture log;
    Core_packet zero_specific = attached(PACKET_TIE, 1, 0, 1);
    // Three divisors are zero: the marker's lcm, the first note's and the tie's. The grid falls
    // back to 1, and the first note takes no room, so the second starts at 0 and lasts 1 * 1 / 4 =
    // 0 whole steps.
    build({{markerPoint(1, 0), note(1, 0, 1), note(1, 4, 1), zero_specific}});
    recountMeasure(part, 0);
    EXPECT_FALSE(at(1).hasProperty(PROP_RHYTHMIC_DURATION));
    EXPECT_EQ(u32(2, PROP_RHYTHMIC_COUNT), 0u);
    EXPECT_EQ(u32(2, PROP_RHYTHMIC_DURATION), 0u);  // grid 1 kept: 1/4 has no whole units
    EXPECT_FALSE(at(3).hasProperty(PROP_RHYTHMIC_COUNT));
    // One warning for each zero divisor, none for the good note.
    EXPECT_EQ(log.texts().size(), 3u);
}

TEST_F(BookkeepingTest, GraceNotesAreNumberedAcrossVoicesUpToTheNextNote)
{
    build({{markerPoint(1, 4), note(1, 8, 1, {30}, true), note(1, 8, 2, {30}, true), note(1, 8, 1, {30}, true),
            note(1, 4, 1), note(1, 8, 1, {30}, true)},
           {markerPoint(2, 4), note(1, 4, 1)}});
    // A grace number planted on an ordinary note, which renumbering has to remove.
    at(4).setUInt32(PROP_GRACE_NUMBER, 7);
    renumberGraceNotes(part, 0);
    // Packets 1 to 3 are in voices 1, 2 and 1 but form one group, numbered 1, 2, 3 of 3. The note
    // at index 4 closes it, so the grace note after it starts again at 1 of 1.
    for (std::size_t n = 1; n <= 3; ++n) {
        EXPECT_EQ(u32(n, PROP_GRACE_NUMBER), n);
        EXPECT_EQ(u32(n, PROP_GRACE_GROUP_TOTAL), 3u);
    }
    EXPECT_FALSE(at(4).hasProperty(PROP_GRACE_NUMBER));
    EXPECT_EQ(u32(5, PROP_GRACE_NUMBER), 1u);
    EXPECT_EQ(u32(5, PROP_GRACE_GROUP_TOTAL), 1u);
}

TEST_F(BookkeepingTest, ObjnumsSkipRegionPacketsAndKeepExistingOnes)
{
    Core_packet slur(PACKET_SLUR);
    build({{markerPoint(1, 4), note(1, 4, 1), slur, note(1, 4, 1)}});
    // Set beforehand to show that an existing number is kept; the note without one gets 1, the
    // first the fresh document gives out.
    at(3).setUInt32(PROP_SCORE_OBJNUM, 77);
    assignObjnums(part, document, 1);
    EXPECT_EQ(u32(1, PROP_SCORE_OBJNUM), 1u);
    EXPECT_FALSE(at(2).hasProperty(PROP_SCORE_OBJNUM));
    EXPECT_EQ(u32(3, PROP_SCORE_OBJNUM), 77u);
    // Stripping does not spare numbers that were there before assignObjnums ran.
    stripObjnums(part);
    EXPECT_FALSE(at(3).hasProperty(PROP_SCORE_OBJNUM));
}

TEST_F(BookkeepingTest, TiesLinkInsideTheMeasureSortedByPitch)
{
    // The ties come in the order 32, 30, 40, but the lists are sorted by pitch, with object
    // numbers kept in step: 30 with 8, 32 with 9. Neither note has pitch 40, so tie 10 enters no
    // list.
    build({{markerPoint(1, 4), note(1, 4, 1, {30, 32}), note(1, 4, 1, {30, 32}), tie(0, 1, 32, 9), tie(0, 1, 30, 8),
            tie(0, 1, 40, 10)}});
    recountMeasure(part, 1);
    // The numbers are the previous measure, the measure to relink and the voice; 0 stands for no
    // measure before the first.
    relinkTies(part, document, 0, 1, 1);
    EXPECT_EQ(u16s(1, PROP_TIE_OUT_PITCHES), (std::vector<std::uint16_t>{30, 32}));
    EXPECT_EQ(u32s(1, PROP_TIE_OUT_OBJNUMS), (std::vector<std::uint32_t>{8, 9}));
    EXPECT_EQ(u16s(2, PROP_TIE_IN_PITCHES), (std::vector<std::uint16_t>{30, 32}));
    EXPECT_EQ(u32s(2, PROP_TIE_IN_OBJNUMS), (std::vector<std::uint32_t>{8, 9}));
    // Relinking again gives the same lists, not doubled ones.
    relinkTies(part, document, 0, 1, 1);
    EXPECT_EQ(u16s(1, PROP_TIE_OUT_PITCHES).size(), 2u);
}

TEST_F(BookkeepingTest, TieAtTheBarlineCarriesOnlyToANoteThatStartsTheMeasure)
{
    Core_packet first = markerPoint(1, 4);
    first.setUInt32(PROP_RHYTHMIC_BOUND, 4);
    build({{first, note(3, 4, 1, {30}), note(1, 4, 1, {30}), tie(3, 4, 30, 5)},
           {markerPoint(2, 4), note(1, 4, 1, {30, 33})},
           {markerPoint(3, 4), note(1, 1, 1, {30}), tie(0, 1, 30, 6)},
           {markerPoint(4, 4), rest(1, 4, 1), note(1, 4, 1, {30})}});
    for (std::uint32_t m = 1; m <= 4; ++m) {
        recountMeasure(part, m);
        // With an lcm of 4 a whole note is 4 steps. The last note of measure 1 starts at 3 and
        // lasts 1, so it ends exactly at this bound.
        part.cachedMarkerNode(m)->m_packet.setUInt32(PROP_RHYTHMIC_BOUND, 4);
    }
    relinkTiesAllVoices(part, document, 0, 1);
    EXPECT_FALSE(at(2).hasProperty(PROP_TIE_IN_PITCHES));  // the tie ends at the barline
    // Measure 1 is now the previous one, and its open tie is matched with the note at the start of
    // measure 2. That chord also has 33, which no tie reaches, so its list holds 30 alone.
    relinkTiesAllVoices(part, document, 1, 2);
    EXPECT_EQ(u16s(5, PROP_TIE_IN_PITCHES), (std::vector<std::uint16_t>{30}));
    EXPECT_EQ(u32s(5, PROP_TIE_IN_OBJNUMS), (std::vector<std::uint32_t>{5}));

    relinkTiesAllVoices(part, document, 2, 3);
    relinkTiesAllVoices(part, document, 3, 4);
    EXPECT_FALSE(at(11).hasProperty(PROP_TIE_IN_PITCHES));  // after a rest the note starts later
}

TEST_F(BookkeepingTest, TieLandsOnTheSamePitchSpelledOtherwise)
{
    // G#4 tied to Ab4 in the measure, Ab4 tied over the barline to a chord
    // of E4 and G#4: each tie-in list holds the pitch as the tie spells it.
    const std::uint16_t g_sharp = Score_pitch(4, 1).toCode();
    // The first argument counts steps up from C, so G is 4, A is 5 and E is 2; the second is the
    // alteration. G sharp and A flat sound alike but have different codes, so comparing codes
    // alone would miss the link.
    const std::uint16_t a_flat = Score_pitch(5, -1).toCode();
    const std::uint16_t e = Score_pitch(2, 0).toCode();
    build({{markerPoint(1, 4), note(1, 2, 1, {g_sharp}), note(1, 2, 1, {a_flat}), tie(0, 1, g_sharp, 8),
            tie(1, 2, a_flat, 9)},
           {markerPoint(2, 4), note(1, 1, 1, {e, g_sharp})}});
    for (std::uint32_t m = 1; m <= 2; ++m) {
        recountMeasure(part, m);
        part.cachedMarkerNode(m)->m_packet.setUInt32(PROP_RHYTHMIC_BOUND, 4);
    }
    relinkTiesAllVoices(part, document, 0, 1);
    relinkTiesAllVoices(part, document, 1, 2);
    // The note at index 2 is spelled A flat, yet its list says G sharp, because the tie starting
    // on the note before it does.
    EXPECT_EQ(u16s(2, PROP_TIE_IN_PITCHES), (std::vector<std::uint16_t>{g_sharp}));
    EXPECT_EQ(u32s(2, PROP_TIE_IN_OBJNUMS), (std::vector<std::uint32_t>{8}));
    EXPECT_EQ(u16s(6, PROP_TIE_IN_PITCHES), (std::vector<std::uint16_t>{a_flat}));
    EXPECT_EQ(u32s(6, PROP_TIE_IN_OBJNUMS), (std::vector<std::uint32_t>{9}));
}

TEST_F(BookkeepingTest, ATieThatNamesItsEndLinksThatNote)
{
    // A tie of voice 2 into voice 1 with no objnum yet, a tie over the next
    // note to a later one, and a tie over the barline into voice 2: each
    // end note, and no other, holds the tie in its tie-in list.
    const auto named = [](std::uint32_t count, std::uint32_t divis, std::uint8_t voice, std::uint16_t pitch,
                          Score_dur end, std::uint8_t end_voice) {
        Core_packet packet = attached(PACKET_TIE, count, divis, voice);
        packet.setUInt16(PROP_ATTACHED_PITCH, pitch);
        // The end is a place counted from the start of the tie's measure: 3/4 is the third note of
        // measure 2, and 1/1 in measure 3 is the barline, so the start of measure 4.
        packet.setUInt32(PROP_TIE_END_COUNT, end.m_count);
        packet.setUInt32(PROP_TIE_END_DIVIS, end.m_divis);
        // Written only when the voices differ; without it the tie ends in its own voice.
        if (end_voice != voice)
            packet.setUInt8(PROP_TIE_END_VOICE, end_voice);
        return packet;
    };
    build({{markerPoint(1, 4), rest(1, 2, 1), note(1, 2, 1, {30}), note(1, 2, 2, {30}), rest(1, 2, 2),
            named(0, 1, 2, 30, Score_dur(1, 2), 1)},
           {markerPoint(2, 4), note(1, 4, 1, {30}), note(1, 2, 1, {30}), note(1, 4, 1, {30}),
            named(0, 1, 1, 30, Score_dur(3, 4), 1)},
           {markerPoint(3, 4), note(1, 1, 1, {30}), named(0, 1, 1, 30, Score_dur(1, 1), 2)},
           {markerPoint(4, 4), note(1, 1, 1, {30}), note(1, 1, 2, {30})}});
    for (std::uint32_t m = 1; m <= 4; ++m) {
        recountMeasure(part, m);
        part.cachedMarkerNode(m)->m_packet.setUInt32(PROP_RHYTHMIC_BOUND, 4);
    }
    for (std::uint32_t m = 1; m <= 4; ++m)
        relinkTiesAllVoices(part, document, m - 1, m);

    // The builder gave this tie no object number, so relinking must have done it. The lists on
    // both notes are then checked against the number read back.
    const std::uint32_t into_voice_1 = u32(5, PROP_SCORE_OBJNUM);
    EXPECT_NE(into_voice_1, 0xDEADu);
    EXPECT_EQ(u32s(3, PROP_TIE_OUT_OBJNUMS), (std::vector<std::uint32_t>{into_voice_1}));
    EXPECT_EQ(u32s(2, PROP_TIE_IN_OBJNUMS), (std::vector<std::uint32_t>{into_voice_1}));

    const std::uint32_t later = u32(10, PROP_SCORE_OBJNUM);
    EXPECT_EQ(u32s(7, PROP_TIE_OUT_OBJNUMS), (std::vector<std::uint32_t>{later}));
    // The note at 1/4 has the tie's pitch and comes first, but the named end at 3/4 takes
    // precedence.
    EXPECT_FALSE(at(8).hasProperty(PROP_TIE_IN_PITCHES)) << "the tie ends at the next note";
    EXPECT_EQ(u32s(9, PROP_TIE_IN_OBJNUMS), (std::vector<std::uint32_t>{later}));

    const std::uint32_t over_barline = u32(13, PROP_SCORE_OBJNUM);
    // Both notes of measure 4 start at the barline with the same pitch, so only the named voice
    // decides between them.
    EXPECT_FALSE(at(15).hasProperty(PROP_TIE_IN_PITCHES)) << "the tie ends in its own voice";
    EXPECT_EQ(u32s(16, PROP_TIE_IN_OBJNUMS), (std::vector<std::uint32_t>{over_barline}));
}

TEST_F(BookkeepingTest, TieWithoutItsPitchChangesNothing)
{
    // The tie is on 31 and both notes are on 30. The checks ask for no property at all, so not
    // even an empty list may be written.
    build({{markerPoint(1, 4), note(1, 4, 1, {30}), note(1, 4, 1, {30}), tie(0, 1, 31, 5)}});
    recountMeasure(part, 1);
    relinkTiesAllVoices(part, document, 0, 1);
    EXPECT_FALSE(at(1).hasProperty(PROP_TIE_OUT_PITCHES));
    EXPECT_FALSE(at(2).hasProperty(PROP_TIE_IN_PITCHES));
}

TEST_F(BookkeepingTest, BeamSideGoesOntoTheNotesItStartsOn)
{
    constexpr std::uint16_t kSide = 2;
    // Starts at 1/4, which is step 1 in a grid of 4: the second note of voice 1. The note of voice
    // 2 starts at step 0 and stays without a side.
    Core_packet beam = attached(PACKET_BEAM, 1, 4, 1);
    beam.setEnumCode(PROP_BEAM_SIDE, kSide);
    build({{markerPoint(1, 4), note(1, 4, 1), note(1, 4, 1), note(1, 4, 2), beam}});
    // A side left from before on a note where no beam starts; relinking must clear it as well as
    // set the new one.
    at(1).setEnumCode(PROP_BEAM_SIDE, kSide);
    recountMeasure(part, 1);
    relinkBeamSidesAllVoices(part, 1);
    EXPECT_FALSE(at(1).hasProperty(PROP_BEAM_SIDE));
    std::uint16_t side = 0;
    EXPECT_EQ(at(2).getEnumCode(PROP_BEAM_SIDE, side), kPacketOk);
    EXPECT_EQ(side, kSide);
    EXPECT_FALSE(at(3).hasProperty(PROP_BEAM_SIDE));
}

TEST_F(BookkeepingTest, NonRestingCountsLeaveOutRestsAndBreaks)
{
    Core_packet hidden(PACKET_TEMPO);
    hidden.setBool(PROP_HIDDEN, true);
    // The note is the only plain item counted. The rest and the system break count nowhere, and
    // the hidden tempo goes into the hidden count alone.
    build({{markerPoint(1, 4), note(1, 4, 1), rest(1, 4, 1), Core_packet(PACKET_SYSTEM_BREAK), hidden},
           {markerPoint(2, 4), rest(1, 1, 1)}});
    countNonResting(part, 0);
    EXPECT_EQ(u32(0, PROP_NON_RESTING_ITEM_COUNT), 1u);
    EXPECT_EQ(u32(0, PROP_NON_RESTING_HIDDEN_ITEM_COUNT), 1u);
    // A measure with nothing but a rest still has both counts written, as 0.
    EXPECT_EQ(u32(5, PROP_NON_RESTING_ITEM_COUNT), 0u);
    EXPECT_EQ(u32(5, PROP_NON_RESTING_HIDDEN_ITEM_COUNT), 0u);
}

}  // namespace
