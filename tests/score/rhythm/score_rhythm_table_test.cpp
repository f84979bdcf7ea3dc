/*
 * Checks the rhythm table worked out for one measure: its items and notes, their stems, ties and
 * shifts, and the look-ups on it. A test fills a Measure with chord() and rest() packets, changes
 * the part or environment where needed, calls run() and reads m_table; where build() needs other
 * arguments, the test calls it itself. chord(2, 2, 1, 2, 1, {kC4}) starts at count 2, lasts 2
 * counts, is written as 1/2 and belongs to voice 1. Staff positions are steps from the middle
 * line, with B4 at 0 unless a clef is set.
 */
#include "score_rhythm_fixture.h"

#include "score_tools/score_transposition.h"

#include <gtest/gtest.h>

using namespace rhythm_test;

TEST(RhythmTableBuild, RestAndChordGiveTwoItemsAndCounts)
{
    // The number is how many counts a whole note has: with 4, a quarter lasts one count, so the
    // chord after the quarter rest starts at count 1.
    Measure m(4);
    m.add(rest(0, 1, 1, 4, 1)).add(chord(1, 1, 1, 4, 1, {kC4, kE4, kG4})).run();
    ASSERT_EQ(m.m_table.m_items.size(), 2u);
    EXPECT_EQ(m.m_table.m_rest_item_count, 1u);
    EXPECT_EQ(m.m_table.m_note_item_count, 1u);
    EXPECT_TRUE(m.m_table.m_items[0].m_rest);
    // The size is asserted before the notes are indexed, so a shorter list ends the test here and
    // is not read past its end.
    ASSERT_EQ(m.m_table.m_items[1].m_notes.size(), 3u);
    EXPECT_EQ(m.m_table.m_items[1].m_notes[0].m_note_id, 1000);
    EXPECT_EQ(m.m_table.m_items[1].m_notes[2].m_note_id, 1002);
    // Notes run from the lowest pitch up, so the marks for the ends of the chord sit on the first
    // note (C4) and the last (G4).
    EXPECT_TRUE(m.m_table.m_items[1].m_notes[0].m_lowest);
    EXPECT_TRUE(m.m_table.m_items[1].m_notes[2].m_highest);
}

// An item that ends after the bar line overflows, and one that ends exactly on it fills its voice.
// Allowing overflow takes the overflow mark away but does not make the voice filled: 2/4 + 2/4 =
// 4/4 is still not 3/4.
TEST(RhythmTableBuild, OverflowAndFilledVoiceIn34)
{
    struct Case {
        std::uint32_t count, dur;
        bool allowed, overflow, filled;
    } cases[] = {
        {2, 2, false, true, false},  // ends at 4/4 in a 3/4 measure
        {2, 2, true, false, false},
        {2, 1, false, false, true},  // ends exactly at 3/4
        {0, 1, false, false, false},
    };
    for (const Case& c : cases) {
        Measure m(4);
        // The meter must be in the environment before run(), as both marks are worked out against
        // its length.
        m.m_env.m_timesig = meter({3}, {4});
        m.m_overflow_allowed = c.allowed;
        m.add(chord(c.count, c.dur, c.dur, 4, 1, {kC4})).run();
        ASSERT_EQ(m.m_table.m_items.size(), 1u);
        EXPECT_EQ(m.m_table.m_items[0].m_overflow, c.overflow) << c.count << "+" << c.dur;
        EXPECT_EQ(m.m_table.m_voices_filled.at(1), c.filled) << c.count << "+" << c.dur;
    }
}

// The flag count follows the written value with dots left out: 3/16 has one flag like 1/8, and 3/8
// has none like 1/4. A half note answers -1, while a whole note answers 0 just as a quarter does,
// so 0 alone does not tell these two apart.
TEST(RhythmTableBuild, FlagCountsOfNotatedValues)
{
    struct Case {
        std::uint32_t n, d;
        std::int8_t flags;
    } cases[] = {{3, 8, 0}, {1, 2, -1}, {1, 16, 2}, {1, 8, 1}, {1, 32, 3}, {1, 1, 0}, {1, 4, 0}, {3, 16, 1}};
    for (const Case& c : cases) {
        // With 32 counts to the whole note the shortest value, 1/32, is one count. Each chord gets
        // a length of one count whatever its value, so the expected flags can come only from the
        // written fraction.
        Measure m(32);
        m.add(chord(0, 1, c.n, c.d, 1, {kC4})).run();
        EXPECT_EQ(m.m_table.m_items[0].m_flag_count, c.flags) << c.n << "/" << c.d;
    }
}

// Three in the time of two: the sounding 1/12 is multiplied by 3/2 and gives 3/24, which is kept
// unreduced. The flag count must therefore look at the value, 1/8, and not at the bare numbers 3
// and 24.
TEST(RhythmTableBuild, TripletEighthIsNotatedAsAnEighth)
{
    Measure m(12);
    m.add(tuplet(chord(0, 1, 1, 12, 1, {kC4}), 3, 2, 1, 4)).run();
    const Score_rhythm_item& item = m.m_table.m_items[0];
    EXPECT_EQ(item.m_ndur_count, 3u);
    EXPECT_EQ(item.m_ndur_divis, 24u);
    EXPECT_EQ(item.m_flag_count, 1);
    EXPECT_EQ(item.m_tuplet_group_length, 3u);
}

// A ratio of 3 to 0 would turn the notated divisor into 12 * 0 = 0. The tuplet is left out as a
// whole instead: the group length stays 0 and the divisor stays the packet's own 12.
TEST(RhythmTableBuild, TupletWithZeroDivisorIsPassedOver)
{
    Measure m(12);
    m.add(tuplet(chord(0, 1, 1, 12, 1, {kC4}), 3, 0, 1, 4)).run();
    EXPECT_EQ(m.m_table.m_items[0].m_tuplet_group_length, 0u);
    EXPECT_EQ(m.m_table.m_items[0].m_ndur_divis, 12u);
}

TEST(RhythmTableBuild, TieDirectionsSplitAtTheMiddle)
{
    // G4 (-2) and E5 (3) tied in: the lower curves down, the upper up.
    Core_packet withTies = chord(0, 1, 1, 4, 1, {kG4, kE5});
    // Only the lists of incoming ties are set here. They name pitches, not places in the chord,
    // and each pitch has to be one of the chord's own to mark a head.
    withTies.setUInt16Vector(PROP_TIE_IN_PITCHES, {kG4, kE5});
    Core_packet single = chord(1, 1, 1, 4, 1, {kB4});
    single.setUInt16Vector(PROP_TIE_IN_PITCHES, {kB4});
    Measure m(4);
    m.add(withTies).add(single).run();
    const Score_rhythm_item& first = m.m_table.m_items[0];
    EXPECT_TRUE(first.m_has_tie_in);
    EXPECT_FALSE(first.m_notes[0].m_tie_in_up);
    EXPECT_TRUE(first.m_notes[1].m_tie_in_up);
    // B4 stands exactly on the middle line, position 0, and curves up, so the middle line counts
    // with the upper half for a lone note.
    EXPECT_EQ(m.m_table.m_items[1].m_notes[0].m_staff_pos, 0);
    EXPECT_TRUE(m.m_table.m_items[1].m_notes[0].m_tie_in_up);
}

// Numbers are matched to heads through the pitch, not through the place in the chord: G4 is the
// second head but the first entry of both tie lists, and so gets 41 for the tie in and 52 for the
// tie out. Matching by place would hand its numbers to C4.
TEST(RhythmTableBuild, TiedNotesKeepTheirTiesNumbers)
{
    // G4 tied in and out, E5 tied out only, C4 not tied; the lists in
    // pitch order with one number a pitch.
    Core_packet packet = chord(0, 1, 1, 4, 1, {kC4, kG4, kE5});
    packet.setUInt16Vector(PROP_TIE_IN_PITCHES, {kG4});
    packet.setUInt32Vector(PROP_TIE_IN_OBJNUMS, {41});
    packet.setUInt16Vector(PROP_TIE_OUT_PITCHES, {kG4, kE5});
    packet.setUInt32Vector(PROP_TIE_OUT_OBJNUMS, {52, 53});
    Measure m(4);
    m.add(packet).add(chord(1, 1, 1, 4, 1, {kC4})).run();
    ASSERT_EQ(m.m_table.m_items.size(), 2u);
    const auto& notes = m.m_table.m_items[0].m_notes;
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_FALSE(notes[0].m_tied_in || notes[0].m_tied_out);
    EXPECT_TRUE(notes[1].m_tied_in);
    EXPECT_EQ(notes[1].m_tie_in_objnum, 41u);
    EXPECT_EQ(notes[1].m_tie_out_objnum, 52u);
    EXPECT_TRUE(notes[2].m_tied_out);
    EXPECT_FALSE(notes[2].m_tied_in);
    EXPECT_EQ(notes[2].m_tie_out_objnum, 53u);
    // A chord without the lists has neither ties nor numbers.
    const Score_rhythm_note& plain = m.m_table.m_items[1].m_notes.at(0);
    EXPECT_FALSE(plain.m_tied_in || plain.m_tied_out);
    EXPECT_EQ(plain.m_tie_in_objnum + plain.m_tie_out_objnum, 0u);
}

// The lowest head of a chord curves down and the highest up, wherever they stand. An inner head
// goes by the middle line, unless a second in the chord leaves more room on one side; four heads
// without a second split into a lower and an upper half. A lone note has no ends and goes by the
// middle line.
TEST(RhythmTableBuild, TiesOfPartlyTiedChordsAndSecondsCurveAwayFromTheirNeighbours)
{
    // A step is 100 in a pitch code, so this is the A above G5, at position 6.
    constexpr std::uint16_t kA5 = kG5 + 100;
    // Ties out of one chord: the pitches of the chord, those tied, and the
    // side each tied pitch curves to, lowest first.
    struct Case {
        const char* what;
        // The chord lists every head and the second list only the heads with a tie, since an
        // untied neighbour still decides the side: A4 (-1) curves up as the top of C4 and A4, but
        // down when it is alone.
        std::vector<std::uint16_t> chord, tied;
        std::vector<bool> up;
    } cases[] = {
        {"top head of a chord under the middle line", {kC4, kA4}, {kA4}, {true}},
        {"bottom head of a chord over the middle line", {kD5, kG5}, {kD5}, {false}},
        {"inner head under the middle line", {kC4, kE4, kA4}, {kE4}, {false}},
        {"inner head over the middle line", {kC4, kD5, kA5}, {kD5}, {true}},
        {"a lone note under the middle line", {kA4}, {kA4}, {false}},
        {"second at the foot: its upper head towards the wider gap",
         {kF4, kG4, kC5},
         {kF4, kG4, kC5},
         {false, true, true}},
        {"second at the top: its lower head towards the wider gap",
         {kC4, kF5, kG5},
         {kC4, kF5, kG5},
         {false, false, true}},
        {"equal gaps: by the middle line", {kD4, kG4, kC5}, {kD4, kG4, kC5}, {false, false, true}},
        {"four heads, a second under the middle",
         {kF4, kG4, kB4, kD5},
         {kF4, kG4, kB4, kD5},
         {false, true, true, true}},
        {"four heads, a second over the middle",
         {kG4, kB4, kD5, kE5},
         {kG4, kB4, kD5, kE5},
         {false, false, false, true}},
        {"four heads without a second: halves", {kC4, kE4, kG4, kC5}, {kC4, kE4, kG4, kC5}, {false, false, true, true}},
    };
    // Two traces: F4, G4 and C5 stand at -3, -2 and 1, so G4 has one step below it and three
    // above, and curves up though it is under the middle line. D4, G4 and C5 stand at -5, -2 and 1
    // with gaps of three on both sides, so the middle line decides and G4 curves down.
    for (const Case& c : cases) {
        Core_packet packet = chord(0, 1, 1, 2, 1, c.chord);
        packet.setUInt16Vector(PROP_TIE_OUT_PITCHES, c.tied);
        Measure m(4);
        m.add(packet).run();
        ASSERT_EQ(m.m_table.m_items.size(), 1u) << c.what;
        // Only tied heads are gathered, in the order of the notes. A head that lost its tie, or
        // gained one, changes the length of the list and so fails the comparison too.
        std::vector<bool> up;
        for (const Score_rhythm_note& note : m.m_table.m_items[0].m_notes)
            if (note.m_tied_out)
                up.push_back(note.m_tie_out_up);
        EXPECT_EQ(up, c.up) << c.what;
    }
}

// Both heads of the second carry the mark, not just the one that has to move: C4 (-6) and D4 (-5)
// are one step apart, while A4 (-1) is four steps from D4 and stays outside.
TEST(RhythmTableBuild, ChordSecondIsACluster)
{
    Measure m(4);
    m.add(chord(0, 1, 1, 4, 1, {kC4, kD4, kA4})).run();
    const auto& notes = m.m_table.m_items[0].m_notes;
    EXPECT_TRUE(notes[0].m_second_cluster);
    EXPECT_TRUE(notes[1].m_second_cluster);
    EXPECT_FALSE(notes[2].m_second_cluster);
}

TEST(RhythmTableBuild, VoiceFilterSkipsOtherVoices)
{
    Measure m(4);
    // The second argument limits the table to voice 1. The chord of voice 2 starts on the same
    // count, so leaving it out has to depend on the voice and not on the position.
    m.add(chord(0, 4, 1, 1, 1, {kC5})).add(chord(0, 4, 1, 1, 2, {kC4})).run(kVoiceStemSeparatePerMeasure, 1);
    ASSERT_EQ(m.m_table.m_items.size(), 1u);
    EXPECT_EQ(m.m_table.m_items[0].m_voice, 1);
}

// The packet names two strings for three heads. The table fills its list up to one entry a head,
// the third being 0, while the packet in the part keeps its two entries: building a table must not
// edit the document.
TEST(RhythmTableBuild, TabStringsAreNormalizedInTheTableOnly)
{
    Measure m(4);
    m.m_part.setTabStaff(1);
    m.m_env.m_has_tuning = true;
    m.m_env.m_tuning.setStandardGuitarTuning();
    Core_packet packet = chord(0, 1, 1, 4, 1, {kC4, kE4, kG4});
    packet.setUInt8Vector(PROP_TAB_STRINGS, {2, 1});
    m.add(packet).run();
    const Score_rhythm_item& item = m.m_table.m_items[0];
    EXPECT_EQ(Score_rhythm_table::tabStringsOf(item), (std::vector<std::uint8_t>{2, 1, 0}));
    // The open B string sounds B3, one semitone under C4, hence fret 1.
    EXPECT_EQ(item.m_notes[0].m_fret, 1);  // C4 on the B string
    // The document keeps what it had.
    Score_part_cursor cursor = m.m_part.cursorAtMarker(kMarker);
    // The list starts empty and is filled only if the walk meets a notes packet, so a walk that
    // finds none fails the comparison below.
    std::vector<std::uint8_t> stored;
    while (cursor.stepForward())
        if (cursor.isType(PACKET_NOTES))
            cursor.packet()->getUInt8Vector(PROP_TAB_STRINGS, stored);
    EXPECT_EQ(stored, (std::vector<std::uint8_t>{2, 1}));
}

// Three items: C5 of voice 1 and C4 of voice 2 on count 0, and E4 of voice 2 on count 1. The
// object numbers 11 to 13 differ, so each look-up shows exactly which item it found.
TEST(RhythmTableLookups, FindByPositionVoiceAndKey)
{
    Measure m(4);
    m.add(score_test::withObjnum(chord(0, 1, 1, 4, 1, {kC5}), 11))
        .add(score_test::withObjnum(chord(0, 1, 1, 4, 2, {kC4}), 12))
        .add(score_test::withObjnum(chord(1, 1, 1, 4, 2, {kE4}), 13))
        .run();
    const Score_rhythm_table& t = m.m_table;
    ASSERT_NE(t.findItem(0, 0, 2), nullptr);
    EXPECT_EQ(t.findItem(0, 0, 2)->m_objnum, 12u);
    // Nothing starts on count 2, and a look-up without a match answers null and not the nearest
    // item.
    EXPECT_EQ(t.findItem(2, 0, 1), nullptr);
    EXPECT_EQ(t.findItemByKey(13)->m_start.m_count, 1u);
    EXPECT_EQ(t.findOtherVoiceItem(0, 1)->m_objnum, 12u);
    EXPECT_EQ(t.voiceItemCount(2), 2u);
    // Heads are counted over both voices here: C5 and C4 share count 0.
    EXPECT_EQ(t.noteCountAt(0, 0), 2u);
    // C4 (-6) on the same count is lower than E4 but does not count as a neighbour; otherwise the
    // answer would be -6.
    EXPECT_EQ(t.lowestNeighbourNote(0, 1), -4);  // E4 of voice 2 one count later
    // No head in this table stands at 0, so 0 is the answer when there is no neighbour. It is also
    // the position of the middle line, so a caller cannot tell the two apart by the number.
    EXPECT_EQ(t.highestNeighbourNote(0, 2), 0);

    Score_rhythm_measure measure;
    measure.m_marker = kMarker;
    measure.m_tables.push_back(t);
    // The measure look-up takes a position as a fraction: 1/4 of a whole note at 4 counts is count
    // 1, where voice 2 has item 13. Marker and part must match as well, as the two misses below
    // show.
    EXPECT_EQ(measure.findItem(kPartId, 1, Score_pos(kMarker, 1, 4), 2)->m_objnum, 13u);
    EXPECT_EQ(measure.findItem(kPartId, 1, Score_pos(kMarker + 1, 1, 4), 2), nullptr);
    EXPECT_EQ(measure.findItem(kPartId + 1, 1, Score_pos(kMarker, 1, 4), 2), nullptr);
}

// Golden stems and shifts. Each case says what it must show; every line was
// worked out by hand from the stem and shift rules (see the comments).
TEST(RhythmTableStems, GoldenVoiceLayouts)
{
    struct Case {
        const char* what;
        std::int32_t stemMode;
        std::vector<Core_packet> packets;
        // One line an item, by count and then by voice: in the rest case v2@0 comes before v1@2,
        // although the packets were added voice by voice.
        std::vector<std::string> golden;
    };
    const std::vector<Case> cases = {
        {// Not crossing, not a second apart, separate mode: upper voice up, lower down.
         "two voices a third apart",
         kVoiceStemSeparate,
         {chord(0, 4, 1, 1, 1, {kE5}), chord(0, 4, 1, 1, 2, {kC5})},
         {"v1@0 stem=4 lead=0 join=0 off=0 uni=0 sec=0 merged=0",
          "v2@0 stem=3 lead=0 join=0 off=0 uni=0 sec=0 merged=0"}},
        {// Voice 1's lowest (C5, 1) at or below voice 2's highest (E5, 3): 5 and 3.
         "crossing voices",
         kVoiceStemSeparatePerMeasure,
         {chord(0, 4, 1, 1, 1, {kC5}), chord(0, 4, 1, 1, 2, {kE5})},
         {"v1@0 stem=5 lead=0 join=0 off=0 uni=0 sec=0 merged=0",
          "v2@0 stem=3 lead=0 join=0 off=0 uni=0 sec=0 merged=0"}},
        {// Joined, top (-3) below the middle: both up, voice 2 joins with offset -3 - -5.
         "joined stems below the middle line",
         kVoiceStemJoined,
         {chord(0, 4, 1, 1, 1, {kF4}), chord(0, 4, 1, 1, 2, {kD4})},
         {"v1@0 stem=4 lead=1 join=0 off=0 uni=0 sec=0 merged=0",
          "v2@0 stem=4 lead=0 join=1 off=2 uni=0 sec=0 merged=0"}},
        {// Joined, all above: both down, voice 1 joins with offset 3 - 1.
         "joined stems above the middle line",
         kVoiceStemJoined,
         {chord(0, 4, 1, 1, 1, {kE5}), chord(0, 4, 1, 1, 2, {kC5})},
         {"v1@0 stem=3 lead=0 join=1 off=2 uni=0 sec=0 merged=0",
          "v2@0 stem=3 lead=1 join=0 off=0 uni=0 sec=0 merged=0"}},
        {// Whole notes on one position: 4 and 3, the code-3 item shifts (longest >= whole).
         "unison of whole notes",
         kVoiceStemSeparatePerMeasure,
         {chord(0, 4, 1, 1, 1, {kG4}), chord(0, 4, 1, 1, 2, {kG4})},
         {"v1@0 stem=4 lead=0 join=0 off=0 uni=0 sec=0 merged=0",
          "v2@0 stem=3 lead=0 join=0 off=0 uni=1 sec=0 merged=0"}},
        {// Dots differ in the column (1 and 0): the dotted item shifts, whatever its code.
         "unison of a dotted half and a half",
         kVoiceStemSeparatePerMeasure,
         {chord(0, 3, 3, 8, 1, {kG4}), chord(0, 2, 1, 4, 2, {kG4})},
         {"v1@0 stem=4 lead=0 join=0 off=0 uni=1 sec=0 merged=0",
          "v2@0 stem=3 lead=0 join=0 off=0 uni=0 sec=0 merged=0"}},
        {// A4 (-1) one step above G4 (-2): 4 and 3 in any mode, the down stem shifts.
         "second between the voices",
         kVoiceStemJoined,
         {chord(0, 4, 1, 1, 1, {kA4}), chord(0, 4, 1, 1, 2, {kG4})},
         {"v1@0 stem=4 lead=0 join=0 off=0 uni=0 sec=0 merged=0",
          "v2@0 stem=3 lead=0 join=0 off=0 uni=0 sec=1 merged=0"}},
        {// Both voices fill the measure; the equal half rests merge and go back to 0.
         "rest merging",
         kVoiceStemSeparate,
         {chord(0, 2, 1, 2, 1, {kG5}), rest(2, 2, 1, 2, 1), chord(0, 2, 1, 2, 2, {kC4}), rest(2, 2, 1, 2, 2)},
         {"v1@0 stem=4 lead=0 join=0 off=0 uni=0 sec=0 merged=0",
          "v2@0 stem=3 lead=0 join=0 off=0 uni=0 sec=0 merged=0",
          "v1@2 stem=0 lead=0 join=0 off=0 uni=0 sec=0 merged=1",
          "v2@2 stem=0 lead=0 join=0 off=0 uni=0 sec=0 merged=1"}},
        {// One voice: every code stays 0.
         "single voice",
         kVoiceStemSeparate,
         {chord(0, 2, 1, 2, 1, {kG5}), chord(2, 2, 1, 2, 1, {kC4})},
         {"v1@0 stem=0 lead=0 join=0 off=0 uni=0 sec=0 merged=0",
          "v1@2 stem=0 lead=0 join=0 off=0 uni=0 sec=0 merged=0"}},
    };
    for (const Case& c : cases) {
        // A new measure for each case keeps stems and shifts of one layout out of the next.
        Measure m(4);
        for (const Core_packet& packet : c.packets)
            m.add(packet);
        m.run(c.stemMode);
        EXPECT_EQ(stemSummary(m.m_table), c.golden) << c.what;
    }
}

// In separate mode E5 over C4 would give the upper voice the up code, 4. The forced code 3
// replaces it for this item only; the lower voice is not turned up in exchange, so both end with
// the same code.
TEST(RhythmTableStems, ForcedStemDownInTheUpperVoice)
{
    Measure m(4);
    Core_packet upper = chord(0, 4, 1, 1, 1, {kE5});
    upper.setEnumCode(PROP_FORCED_STEM, 3);
    m.add(upper).add(chord(0, 4, 1, 1, 2, {kC4})).run(kVoiceStemSeparate);
    EXPECT_EQ(m.m_table.m_items[0].m_stem_code, kStemLowerVoice);
    EXPECT_EQ(m.m_table.m_items[1].m_stem_code, kStemLowerVoice);
}

// With two voices the voice decides the side, not the height. The voices are crossed on purpose:
// C4 (-6) would curve down and G5 (5) up if each were alone, and both are expected the other way
// round.
TEST(RhythmTableStems, TiesOfTwoVoicesFollowTheVoice)
{
    Measure m(4);
    Core_packet upper = chord(0, 4, 1, 1, 1, {kC4});  // low in the staff: alone it would curve down
    upper.setUInt16Vector(PROP_TIE_OUT_PITCHES, {kC4});
    Core_packet lower = chord(0, 4, 1, 1, 2, {kG5});
    lower.setUInt16Vector(PROP_TIE_OUT_PITCHES, {kG5});
    m.add(upper).add(lower).run(kVoiceStemSeparate);
    EXPECT_TRUE(m.m_table.m_items[0].m_notes[0].m_tie_out_up);
    EXPECT_FALSE(m.m_table.m_items[1].m_notes[0].m_tie_out_up);
}

TEST(RhythmTablePartMaps, ClefKeyMeterAndOctaveLineComeFromThePartMaps)
{
    Measure m(4);
    Score_part& part = m.m_part;
    Score_part_maps& maps = part.maps();
    // The maps are sized for one staff before the clef, key and meter maps of staff 1 are asked
    // for.
    maps.sizeForStaffs(1);
    const Score_pos start(kMarker, 0, 1);
    TClef_info bass;
    bass.m_clef_offset = 6;  // D3 on the middle line
    maps.clefMap(1).setValue(start, bass);
    TKeysig_info gMajor;
    gMajor.m_tonic = 14;
    maps.keysigMap(1).setValue(start, gMajor);
    maps.timesigMap(1).setValue(start, meter({3}, {4}));
    TRegion_pair line;
    // The line covers 2/4 up to 3/4, so of the three chords only the last, which starts on count
    // 2, lies under it.
    line.m_start_pos = Score_pos(kMarker, 2, 4);
    line.m_end_pos = Score_pos(kMarker, 3, 4);
    line.m_staff = 1;
    line.m_start_pkt = Core_packet(PACKET_OCTAVE);
    line.m_start_pkt.setEnumCode(PROP_OCTAVE_TYPE, 2);
    maps.octave_map.m_pairs.push_back(line);

    m.add(chord(0, 1, 1, 4, 1, {4400}))  // D3
        .add(chord(1, 1, 1, 4, 1, {4610}))  // F#3, in the key
        .add(chord(2, 2, 1, 2, 1, {4400}));  // under the 8va line, ends past 3/4
    // The end packets and the rebuilt marker cache come after the last packet is added and before
    // the build, which looks for the measure by its marker.
    score_test::addEnd(part.packetList());
    part.rebuildMarkerCache();
    Score_sys_staff staff;
    staff.m_part_id = kPartId;
    staff.m_staff_num = 1;
    Score_rhythm_table& table = m.m_table;
    table.setStaff(staff);
    // This build() takes no environment, so clef, key and meter have to come from the maps filled
    // above. It goes first because it makes the items; the two calls after it work on the same
    // table.
    table.build(part, 0, 1, kMarker, 1, false, true);
    table.resolveItems(part, 1, kMarker);
    table.computeAccidentals(part, 1, kMarker, 1);
    ASSERT_EQ(table.m_items.size(), 3u);
    EXPECT_TRUE(table.m_timesig_known);
    EXPECT_EQ(table.m_items[0].m_notes[0].m_staff_pos, 0);
    EXPECT_FALSE(table.m_items[1].m_notes[0].m_show_accidental);
    EXPECT_EQ(table.m_items[2].m_notes[0].m_display_pitch, Score_pitch(1, 0));  // D4
    // The clef puts D3 on 0 and the octave line shows it as D4, seven steps higher.
    EXPECT_EQ(table.m_items[2].m_notes[0].m_staff_pos, 7);
    // The chord starts at 2/4 and lasts 1/2, so it ends at 4/4, after the 3/4 bar line.
    EXPECT_TRUE(table.m_items[2].m_overflow);
}

// Without a number of counts no position in the measure can be worked out. The build then gives no
// items and a count of 0 and reports it in the log instead of failing.
TEST(RhythmTableBuild, MeasureWithoutLcmGivesAnEmptyTableAndALogEntry)
{
    Measure m(0);
    m.add(chord(0, 1, 1, 4, 1, {kC4}));
    // The capture clears the log when it is made, so it must stand before run(); the entries it
    // answers then come from the build.
    Score_log_capture capture;
    m.run();
    EXPECT_TRUE(m.m_table.m_items.empty());
    EXPECT_EQ(m.m_table.m_note_item_count, 0u);
    EXPECT_FALSE(capture.texts().empty());
}

// A4 and G4 both lie under the middle line, so joined mode would otherwise turn both stems up, as
// it does for F4 and D4 in the layouts above. A second between the voices overrides the mode.
TEST(RhythmTableStems, SecondApartIsUpperUpLowerDownInEveryMode)
{
    for (std::int32_t mode : {kVoiceStemJoined, kVoiceStemSeparatePerMeasure, kVoiceStemSeparate}) {
        Measure m(4);
        m.add(chord(0, 4, 1, 1, 1, {kA4})).add(chord(0, 4, 1, 1, 2, {kG4})).run(mode);
        EXPECT_EQ(m.m_table.m_items[0].m_stem_code, kStemUpperVoice) << mode;
        EXPECT_EQ(m.m_table.m_items[1].m_stem_code, kStemLowerVoice) << mode;
    }
}

TEST(RhythmTableBuild, DisplayPitchIsTransposedForATransposingInstrument)
{
    Measure m(4);
    m.m_env.m_has_instrument = true;
    m.m_env.m_instrument.m_sounding_direction = 3;
    m.m_env.m_instrument.m_sounding_pitch = 19;  // B flat: written a tone above concert
    m.add(chord(0, 1, 1, 4, 1, {kC4}));
    score_test::addEnd(m.m_part.packetList());
    m.m_part.rebuildMarkerCache();
    // Only build() is called, and the display pitch and staff position are already there
    // afterwards.
    m.m_table.build(m.m_env, m.m_part, 0, 1, kMarker, kScoreTranspositionTransposed, false, false);
    const Score_rhythm_note& note = m.m_table.m_items[0].m_notes[0];
    EXPECT_EQ(note.m_written_pitch, Score_pitch(0, 0));
    EXPECT_EQ(note.m_display_pitch, Score_pitch(1, 0));
    // The fret pitch stays at C4, so the shift for display does not reach the fingering. The staff
    // position follows the display pitch: D4 is -5, while C4 would be -6.
    EXPECT_EQ(note.m_fret_pitch, Score_pitch(0, 0));
    EXPECT_EQ(note.m_staff_pos, -5);
}

// The tuning the build reads without a copy is the one the part answers:
// before the first entry, on and between entries (equal positions spelled
// otherwise too), on an entry without strings, past the last, at marker 0.
TEST(RhythmTablePartMaps, TuningLookupMatchesThePartsOwn)
{
    Score_part part;
    // The environment is made while the part has no tuning entries, yet the checks below expect it
    // to find those added later. It has to read the part at each call and must not hold a
    // snapshot.
    const Score_rhythm_part_env env(part);
    const auto expectSame = [&](const Score_pos& pos, const char* what) {
        // The scratch tuning lives as long as the pointer is used, so the pointer stays valid even
        // where the answer is placed in it.
        Score_tab_tuning scratch;
        const Score_tab_tuning* found = env.tabTuningRefAt(pos, scratch);
        const Score_tab_tuning expected = part.tabTuningAt(pos);
        // A failed assert leaves only this lambda, so the remaining positions are still compared.
        ASSERT_NE(found, nullptr) << what;
        EXPECT_EQ(found->stringPitches(), expected.stringPitches()) << what;
        EXPECT_EQ(found->capo(), expected.capo()) << what;
        EXPECT_EQ(found->shortening(), expected.shortening()) << what;
    };
    expectSame(Score_pos(kMarker, 1, 4), "no tuning map");

    Score_tab_tuning dropD;
    dropD.setTuning({Score_pitch(9, 0), Score_pitch(5, 0), Score_pitch(1, 0), Score_pitch(-3, 0)}, 2);
    Score_tab_tuning fifths;
    fifths.setTuning({Score_pitch(8, 0), Score_pitch(4, 0)}, 5);
    Score_segment_map<Score_tab_tuning>& map = part.maps().guitartuning_maps;
    map.setValue(Score_pos(kMarker, 1, 4), dropD);
    // An entry without strings in the middle of the map: it must be answered as the part answers
    // it, and must not silently let the entry before it run on.
    map.setValue(Score_pos(kMarker, 3, 4), Score_tab_tuning());
    map.setValue(Score_pos(kMarker + 1, 1, 2), fifths);
    const struct {
        Score_pos pos;
        const char* what;
    } cases[] = {
        {Score_pos(kMarker, 0, 1), "before the first entry"},
        {Score_pos(kMarker, 1, 4), "on the first entry"},
        {Score_pos(kMarker, 2, 8), "on the first entry, spelled in eighths"},
        {Score_pos(kMarker, 1, 2), "between entries"},
        {Score_pos(kMarker, 3, 4), "on the entry without strings"},
        {Score_pos(kMarker + 1, 0, 1), "after the entry without strings"},
        {Score_pos(kMarker + 1, 1, 2), "on the last entry"},
        {Score_pos(kMarker + 5, 0, 1), "past the last entry"},
        {Score_pos(kNoMarker, 0, 1), "marker 0"},
    };
    for (const auto& c : cases)
        expectSame(c.pos, c.what);
    // The cases above reach the entries with strings, not only the standard tuning.
    Score_tab_tuning scratch;
    // 1/2 lies after the entry at 1/4 and before the one at 3/4, so the first tuning with capo 2
    // holds.
    EXPECT_EQ(env.tabTuningRefAt(Score_pos(kMarker, 1, 2), scratch)->capo(), 2);
    // Marker 0 gets the first entry too, while a position after the last entry keeps the last one,
    // with capo 5.
    EXPECT_EQ(env.tabTuningRefAt(Score_pos(kNoMarker, 0, 1), scratch)->capo(), 2);
    EXPECT_EQ(env.tabTuningRefAt(Score_pos(kMarker + 5, 0, 1), scratch)->capo(), 5);
}
