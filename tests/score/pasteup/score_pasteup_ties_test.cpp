// Ties and lyric lines of a staff, shown as dumps of the system's connectors.
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "tests/score/pasteup/staffconn_fixture.h"
#include "tests/score/score_test_packets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace staffconn_test {
namespace {

using pasteup_test::kLcm;

constexpr std::uint32_t kTiesPart = 1;
// The first argument is the step counted from C, so E is 2 and G is 4.
const Score_pitch kC(0, 0);
const Score_pitch kE(2, 0);
const Score_pitch kG(4, 0);

// Only the lines of the kind.
std::string linesOf(const std::string& dump, const std::string& kind)
{
    // Relies on every line ending in a newline, which dumpConnectors writes after each connector.
    // An empty dump gives an empty result.
    std::string out;
    std::size_t from = 0;
    while (from < dump.size()) {
        const std::size_t end = dump.find('\n', from);
        const std::string line = dump.substr(from, end - from + 1);
        // Searching backwards from position 0 makes this a test of the line's start. The added
        // space keeps a kind from matching a longer name that begins with the same letters.
        if (line.rfind(kind + " ", 0) == 0)
            out += line;
        from = end + 1;
    }
    return out;
}

// A note's number is 1000 plus its index in its own chord. E is 1001 in both chords, while G is
// 1002 in the first and 1000 in the second, so pairing by index would join the wrong notes. C is
// in neither tie list and gets no tie.
TEST(StaffTies, TwoOfThreeTiedNotesMatchByPitch)
{
    Score_bench bench(1);
    bench.addPart(kTiesPart, 1);
    // C E G, E and G tied into a chord that lists its notes in another order.
    bench.add(kTiesPart, 1, chord(0, 2, 1, 101, {kC, kE, kG}, {}, {kG, kE}));
    bench.add(kTiesPart, 1, chord(2, 2, 1, 102, {kG, kE, kC}, {kE, kG}));
    bench.finish(1, 1);
    pasteupConnectors(bench);
    EXPECT_EQ(linesOf(dumpConnectors(bench.system), "tie"), "tie staff 0 v1 101.1001 -> 102.1001 at 1:0/4 below\n"
                                                            "tie staff 0 v1 101.1002 -> 102.1000 at 1:0/4 above\n");
}

// Each system is pasted up by itself, with a new bench that shows measure 1 and then measure 2.
// The end that lies in the other system is written as 0.0: first the tie has a start note only,
// then an end note only.
TEST(StaffTies, TieAcrossSystemBreakGivesTwoHalves)
{
    std::string dumps[2];
    for (int s = 0; s < 2; ++s) {
        Score_bench bench(2);
        bench.addPart(kTiesPart, 1);
        bench.add(kTiesPart, 1, chord(0, 4, 1, 101, {kC}, {}, {kC}));
        bench.add(kTiesPart, 2, chord(0, 4, 1, 102, {kC}, {kC}));
        bench.finish(s + 1, s + 1);
        pasteupConnectors(bench);
        dumps[s] = linesOf(dumpConnectors(bench.system), "tie");
    }
    EXPECT_EQ(dumps[0], "tie staff 0 v1 101.1000 -> 0.0 at 1:0/4 below\n");
    EXPECT_EQ(dumps[1], "tie staff 0 v1 0.0 -> 102.1000 at 2:0/4 below\n");
}

// The tie starts in measure 2, which the cut hides, so its start note isn't shown and no outgoing
// half may appear. Measure 3 still shows the tie coming in, from 0.0.
TEST(StaffTies, TieOutOfHiddenCutGivesOnlyIncomingHalf)
{
    Score_bench bench(3);
    bench.addPart(kTiesPart, 1);
    bench.add(kTiesPart, 1, chord(0, 4, 1, 101, {kC}));
    bench.add(kTiesPart, 2, chord(0, 4, 1, 102, {kC}, {}, {kC}));
    bench.add(kTiesPart, 3, chord(0, 4, 1, 103, {kC}, {kC}));
    bench.finish(1, 3);
    bench.layout.m_hide_cuts = true;
    // The region is entered by hand: it hides measure 2 from its start to its end, and m_next_pos
    // says that the music goes on at the start of 3.
    TRegion_pair cut;
    cut.m_start_pos = Score_pos(2, 0, 1);
    cut.m_end_pos = Score_pos(2, kMeasureEndCount, 1);
    cut.m_next_pos = Score_pos(3, 0, 1);
    bench.layout.m_cuts_map.m_pairs.push_back(cut);
    pasteupConnectors(bench);
    EXPECT_EQ(linesOf(dumpConnectors(bench.system), "tie"), "tie staff 0 v1 0.0 -> 103.1000 at 3:0/4 below\n");
}

Core_packet lyric(std::uint32_t count, std::uint8_t staff, std::uint8_t voice, std::uint16_t box_objnum,
                  bool word_continues, std::uint32_t melisma_count)
{
    Core_packet packet = pasteup_test::item(PACKET_LYRIC, count);
    EXPECT_EQ(packet.setUInt8(PROP_STAFF, staff), kPacketOk);
    EXPECT_EQ(packet.setUInt8(PROP_VOICE, voice), kPacketOk);
    EXPECT_EQ(packet.setUInt16(PROP_BOX_OBJNUM, box_objnum), kPacketOk);
    EXPECT_EQ(packet.setBool(PROP_WORD_CONTINUES, word_continues), kPacketOk);
    // A count of 0 leaves the property out altogether, so a lyric without a melisma looks like one
    // that never had the setting.
    if (melisma_count != 0) {
        EXPECT_EQ(packet.setUInt16(PROP_MELISMA_COUNT, static_cast<std::uint16_t>(melisma_count)), kPacketOk);
    }
    return packet;
}

// The hyphen ends with the sung note: the quarter at 0 ends at 1/4. The extender runs to the note
// that many places later: 2 from the first note gives 2/4. In the third case no note follows, so
// the line stops where the sung half note ends, at 2/4 plus 2/4, which is the start of measure 2.
TEST(StaffMelismas, LyricLinesEndWhereTheWordOrMelismaEnds)
{
    struct Case {
        const char* what;
        std::uint32_t lyric_count;
        bool word_continues;
        std::uint32_t melisma_count;
        // Index of the last note in measure 1. The notes before it are quarters and the last fills
        // the measure: 3 gives four quarters, 2 gives two quarters and a half.
        std::uint8_t last_note;
        const char* dump;
    };
    const Case cases[] = {
        {"hyphen to the end of the sung note", 0, true, 0, 3, "melisma staff 0 f0@- -> out@1:1/4 hyphen obj 4\n"},
        {"extender to the second note after", 0, false, 2, 3, "melisma staff 0 f0@1:0/4 -> f0@1:2/4 extender obj 4\n"},
        {"the part ends first: to the sung note's end", 2, false, 2, 2,
         "melisma staff 0 f0@1:2/4 -> f1@2:0/4 extender obj 3\n"},
        {"both lines", 0, true, 1, 3,
         "melisma staff 0 f0@- -> out@1:1/4 hyphen obj 4\nmelisma staff 0 f0@1:0/4 -> f0@1:1/4 extender obj 4\n"},
    };
    for (const Case& c : cases) {
        Score_bench bench(2);
        bench.addPart(kTiesPart, 1);
        // The start object is the lyric's index in its box, after the notes.
        for (std::uint32_t n = 0; n <= c.last_note; ++n)
            bench.add(kTiesPart, 1, chord(n, n == c.last_note ? kLcm - n : 1, 1, 100 + n, {kC}));
        // Measure 2 only rests, so a melisma that counts past measure 1 finds no further note.
        bench.add(kTiesPart, 2, pasteup_test::item(PACKET_REST, 0));
        bench.add(kTiesPart, 1, lyric(c.lyric_count, 1, 1, 7, c.word_continues, c.melisma_count));
        bench.finish(1, 2);
        pasteupConnectors(bench);
        EXPECT_EQ(linesOf(dumpConnectors(bench.system), "melisma"), c.dump) << c.what;
    }
}

// Staff 2 numbers its voices from 5, so voice 1 of a lyric on staff 2 means voice 5 of the part.
// The voice 1 note on staff 1 starts at 0, not at the lyric's count of 1, and must not be taken.
// The lower note lasts to the barline, hence 1:end.
TEST(StaffMelismas, VoiceOneLyricOnStaffTwoMatchesVoiceFive)
{
    Score_bench bench(1);
    bench.addPart(kTiesPart, 2);
    Core_packet upper = chord(0, kLcm, 1, 101, {kC});
    EXPECT_EQ(upper.setUInt8(PROP_STAFF, 1), kPacketOk);
    bench.add(kTiesPart, 1, upper);
    Core_packet lower = chord(1, kLcm - 1, 5, 102, {kC});
    EXPECT_EQ(lower.setUInt8(PROP_STAFF, 2), kPacketOk);
    bench.add(kTiesPart, 1, lower);
    bench.add(kTiesPart, 1, lyric(1, 2, 1, 9, true, 0));
    bench.finish(1, 1);
    pasteupConnectors(bench);
    EXPECT_EQ(linesOf(dumpConnectors(bench.system), "melisma"), "melisma staff 1 f0@- -> out@1:end hyphen obj 1\n");
}

}  // namespace
}  // namespace staffconn_test
