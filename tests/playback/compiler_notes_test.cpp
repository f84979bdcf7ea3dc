// Notes packets into events: tremolos, the voice items that change a note
// (octave lines, attached voices, expressions, trills, slurs), dynamics and
// hairpins, and measure repeats; each table row is a score built here and
// the compiled events it must give.
#include "compiler_fixtures.h"
#include "log_capture.h"
#include "playback/dispatcher/ply_note_events.h"
#include "playback/dispatcher/ply_score_items.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

using namespace compiler_test;

// The first character sits in the top byte, so 0x7472656D reads 'trem'.
std::string codeText(std::uint32_t code)
{
    // The braces pick the character-list constructor, so the string has four characters even when
    // a byte is zero; the char() casts are needed because a braced list refuses a narrowing
    // conversion.
    return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

// One line per event: pitch, start and end as the notes dump writes them,
// start time A, then the techniques.
std::string summary(const std::vector<Ply_play_event>& events)
{
    std::string out;
    for (const Ply_play_event& e : events) {
        // snprintf cuts a line that would outgrow the buffer instead of writing past it.
        char line[160];
        // The converted pitch name is a temporary that lives until the call ends, which is long
        // enough for c_str(). The start prints four fields with its grace number, the end only
        // three. %.6g drops trailing zeros, so time 0 reads "@0" and an eighth "@0.125".
        std::snprintf(line, sizeof line, "%s %u/%u/%u/%u-%u/%u/%u @%.6g", toUtf8(e.pitch.toString()).c_str(),
                      e.start.m_marker, e.start.m_count, e.start.m_divis, e.start.m_grace_num, e.end.m_marker,
                      e.end.m_count, e.end.m_divis, e.start_time_a);
        out += line;
        // Techniques print in the order the event stores them, so an expected text with two of
        // them would fix their order too.
        for (std::uint32_t code : e.techniques)
            out += " '" + codeText(code) + "'";
        out += "\n";
    }
    return out;
}

// The packet comes in by value, so the caller's note stays as it was and the marked copy is
// returned.
Core_packet tremolo(Core_packet packet, std::uint16_t type, std::uint8_t number)
{
    packet.setEnumCode(PROP_TREMOLO_TYPE, type);
    packet.setUInt8(PROP_TREMOLO_NUMBER, number);
    return packet;
}

// A row with a null expected text is understood only by TremolosExpandIntoStrokes, which then
// checks the events by number; everywhere else the text has to be given, because it is compared as
// a string.
struct Case {
    const char* what;
    std::uint32_t instrument;
    std::vector<Core_packet> measure;
    const char* expected;
};

// Each call builds its own fixture, so no row sees the instruments, measures or voice state of the
// row before it. The instrument is registered before the part because the part is built from its
// reference.
std::string compileOne(const Case& c, std::uint32_t beats = 4)
{
    Score_fixture f;
    const std::uint32_t ref = f.instrument(c.instrument);
    f.measures(1, beats, 4);
    f.part(ref, {c.measure});
    return summary(f.compile().events);
}

// One slash on a quarter gives eighths and a second slash halves them: 1/4 over 1/16 makes four
// strokes. An eighth with one slash already gives sixteenths, so the stroke depends on the note
// value as well as on the slashes. Three slashes on the piano leave this pattern: a half note
// would hold sixteen strokes of 1/32, but 14 of 1/28 are expected, which still fill it exactly,
// 14/28 = 1/2.
TEST(CompilerNotes, TremolosExpandIntoStrokes)
{
    const Case cases[] = {
        {"quarter, one slash: two eighths",
         kPiano,
         {tremolo(note(1, 4, u"C4"), ENUM_TREMOLO_TYPE_SLASHES, 1)},
         "C4 1/0/4/0-1/1/8 @0\nC4 1/1/8/0-1/1/4 @0.125\n"},
        {"quarter, two slashes: four sixteenths",
         kPiano,
         {tremolo(note(1, 4, u"C4"), ENUM_TREMOLO_TYPE_SLASHES, 2)},
         "C4 1/0/4/0-1/1/16 @0\nC4 1/1/16/0-1/1/8 @0.0625\nC4 1/1/8/0-1/3/16 @0.125\nC4 1/3/16/0-1/1/4 @0.1875\n"},
        {"eighth, one slash: two sixteenths",
         kPiano,
         {tremolo(note(1, 8, u"C4"), ENUM_TREMOLO_TYPE_SLASHES, 1)},
         "C4 1/0/8/0-1/1/16 @0\nC4 1/1/16/0-1/1/8 @0.0625\n"},
        {"half, three slashes, piano: 14 of 1/28",
         kPiano,
         {tremolo(note(1, 2, u"C4"), ENUM_TREMOLO_TYPE_SLASHES, 3)},
         nullptr},
        {"half, three slashes, violin: one event marked 'trem'",
         kViolin,
         {tremolo(note(1, 2, u"C4"), ENUM_TREMOLO_TYPE_SLASHES, 3)},
         "C4 1/0/4/0-1/1/2 @0 'trem'\n"},
        {"zero length, measured: one plain event",
         kPiano,
         {tremolo(note(0, 4, u"C4"), ENUM_TREMOLO_TYPE_SLASHES, 1)},
         "C4 1/0/4/0-1/0/1 @0\n"},
    };
    for (const Case& c : cases) {
        const std::string got = compileOne(c);
        // Rows with a text end here; what follows runs for the null row only.
        if (c.expected != nullptr) {
            EXPECT_EQ(got, c.expected) << c.what;
            continue;
        }
        // 14 repetitions, each 1/28 long, back to back.
        Score_fixture f;
        // Compiled a second time because the check needs the event objects; the text gives start
        // times to six digits and no end times.
        f.measures(1);
        f.part(f.instrument(c.instrument), {c.measure});
        const Compiled compiled = f.compile();
        // ASSERT rather than EXPECT: the loop below indexes 14 events and must not run on a
        // shorter list.
        ASSERT_EQ(compiled.events.size(), 14u) << c.what;
        for (std::size_t i = 0; i < 14; ++i) {
            // 1/28 has no exact binary form, so the times are compared within a tolerance.
            EXPECT_NEAR(compiled.events[i].start_time_a, double(i) / 28.0, 1e-12) << i;
            EXPECT_NEAR(compiled.events[i].end_time_a - compiled.events[i].start_time_a, 1.0 / 28.0, 1e-12) << i;
        }
    }
}

// A grace note never expands and carries its grace length, 4/128 when the
// packet gives none; a file length that would make too many strokes plays
// plainly, logged.
TEST(CompilerNotes, GraceAndOversizedTremolosPlayPlainly)
{
    // buildNoteEvents is called directly here, so the test supplies what it reads from a compile:
    // a measure with a length and a start time, and a part state with one voice. The measure is
    // 400/4, a hundred whole notes, which lets the long note further down end inside it.
    Ply_compiler compiler;
    compiler.marker_table = {{1, {400, 4}}};
    compiler.marker_start_times[1] = 0.0;
    Score_part part;
    Ply_part_state state;
    // One voice slot and one queue, for the single voice these notes use.
    state.voices.resize(1);
    state.queues.resize(1);
    std::vector<Ply_play_event> events;

    Core_packet grace_note = tremolo(note(1, 4, u"C4"), ENUM_TREMOLO_TYPE_SLASHES, 1);
    // The grace number is what makes this a grace note; without it the same packet is the quarter
    // with one slash that expands into two eighths above.
    grace_note.setUInt32(PROP_GRACE_NUMBER, 1);
    EXPECT_TRUE(buildNoteEvents(compiler, part, 1, 4, grace_note, state, events));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].grace_number, 1u);
    // Multiplying across compares the fraction with 1/32, which equals 4/128, whatever terms it is
    // stored in.
    EXPECT_EQ(events[0].grace_length.m_count * 32, events[0].grace_length.m_divis);

    // The capture starts before the calls whose messages are checked.
    Log_capture log;
    // A hundred whole notes in sixteenths would be 100 × 16 = 1600 strokes, the number the message
    // names.
    const Core_packet long_note = tremolo(note(100, 1, u"C4"), ENUM_TREMOLO_TYPE_SLASHES, 2);
    buildNoteEvents(compiler, part, 1, 4, long_note, state, events);
    // Still one event: the builder replaces what the vector held, so the grace event from the call
    // before is gone.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_DOUBLE_EQ(events[0].end_time_a, 100.0);
    EXPECT_TRUE(log.has("Compiler: tremolo of 1600 repetitions in measure 1 plays plainly"));

    // A duration divisor of 0 from a file: the packet is skipped, logged.
    Core_packet broken = note(1, 4, u"C4");
    broken.setUInt32(PROP_DURATION_DIVIS, 0);
    // A skipped packet is told apart by the false result, and the vector comes back empty rather
    // than holding the long note's event.
    EXPECT_FALSE(buildNoteEvents(compiler, part, 1, 4, broken, state, events));
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(log.has("Compiler: Notes packet with a divisor of 0 in measure 1 skipped"));
}

// A file's bend with more segments than an event holds keeps the first
// ones, and the compile says so once.
TEST(CompilerNotes, BendBeyondWhatAnEventHoldsKeepsItsFirstSegmentsAndIsLogged)
{
    Log_capture log;
    // Two segments more than fit, so the cut falls inside the list whatever the capacity is.
    const std::size_t n = kBendSegmentCapacity + 2;
    Core_packet bend = at(PACKET_BEND);
    // These are running end times, not lengths. Since each segment lasts longer than the one
    // before, the length of the last kept segment shows which one it is: with a capacity of 4 the
    // times are 0.01, 0.03, 0.06, 0.10, 0.15 and 0.21, and the fourth segment lasts 0.10 - 0.06 =
    // 0.04.
    std::vector<double> times;
    for (std::size_t k = 0; k < n; ++k)
        times.push_back(0.01 * double((k + 1) * (k + 2) / 2));  // segment k lasts 0.01 (k + 1)
    // The three lists run in parallel, one entry per segment, so all of them get n entries.
    bend.setUInt8Vector(PROP_BEND_RELEASE_SEGMENTS, std::vector<std::uint8_t>(n, 0));
    bend.setDoubleVector(PROP_BEND_WTIMES, times);
    bend.setInt8Vector(PROP_BEND_QUARTER_TONES_LIST, std::vector<std::int8_t>(n, 2));
    // A bend sounds only on the pitches it names.
    bend.setUInt16Vector(PROP_ATTACHED_PITCHES, {Score_pitch(0, 0).toCode()});
    Score_fixture f;
    f.measures(1);
    f.part(f.instrument(kGuitar), {{bend, note(1, 4, u"C4")}});
    const Compiled compiled = f.compile();
    ASSERT_EQ(compiled.events.size(), 1u);
    const Ply_bend_curve& curve = compiled.events[0].bend_curve;
    // Checked with ASSERT because back() on an empty list is undefined.
    ASSERT_EQ(curve.segments.size(), kBendSegmentCapacity);
    EXPECT_NEAR(curve.segments.back().total, 0.01 * double(kBendSegmentCapacity), 1e-9) << "the first segments stay";
    // The message counts notes, not segments: one note is reported although two of its segments
    // are dropped.
    EXPECT_TRUE(log.has("Compiler: 1 notes, the first in measure 1 of part"));
    EXPECT_TRUE(log.has("4 bend segments of 16 points"));
}

// Items act in the order of the packet list, so where a start or end stands between the notes
// matters as much as the count it names. Each row puts the start before the first note it should
// change.
TEST(CompilerNotes, ItemsChangeTheVoicesTheyAddress)
{
    const Core_packet octave_start = with(region(PACKET_OCTAVE, true, 1, 0, 4), PROP_OCTAVE_TYPE, ENUM_OCTAVE_TYPE_8VA);
    const Core_packet octave_end = region(PACKET_OCTAVE, false, 1, 1, 4);
    Core_packet jazz = with(at(PACKET_JAZZ_BEND), PROP_JAZZ_BEND_TYPE, ENUM_JAZZ_BEND_TYPE_DOIT);
    // The attached voice narrows the item to voice 3, so the voice 1 note at the same time must
    // come out without 'doit'.
    jazz.setUInt8(PROP_ATTACHED_VOICE, 3);
    Core_packet sfzo(PACKET_EXPRESSION);
    sfzo.setString(PROP_EXPRESSION_IDENT, u"sfzo");
    Core_packet staccato = with(note(1, 4, u"D4"), PROP_ARTICULATION, ENUM_ARTICULATION_STACCATO);
    const Core_packet trill = region(PACKET_TRILL, true, 1, 0, 4);
    const Core_packet trill_end = region(PACKET_TRILL, false, 1, 1, 4);
    // The same start with an accidental for the upper note: E trills to F in C, a half step, while
    // the sharp makes it F sharp, a whole step.
    Core_packet trill_sharp = trill;
    trill_sharp.setEnumCode(PROP_ORNAMENT_ACCIDENTAL, ENUM_ORNAMENT_ACCIDENTAL_SHARP);
    const Case cases[] = {
        // The end item is applied after its note: that note is still raised.
        {"octave line until the second note",
         kPiano,
         {octave_start, note(1, 4, u"C4"), octave_end, note(1, 4, u"D4"), note(1, 4, u"E4")},
         "C5 1/0/4/0-1/1/4 @0\nD5 1/1/4/0-1/1/2 @0.25\nE4 1/2/4/0-1/3/4 @0.5\n"},
        {"attached voice 3 only",
         kPiano,
         {jazz, note(1, 4, u"C4"), note(1, 4, u"E4", 3)},
         "C4 1/0/4/0-1/1/4 @0\nE4 1/0/4/0-1/1/4 @0 'doit'\n"},
        {"trill on E in C: a half step",
         kViolin,
         {trill, note(1, 4, u"E4"), trill_end},
         "E4 1/0/4/0-1/1/4 @0 'trhf'\n"},
        {"trill on E with a sharp: a whole step",
         kViolin,
         {trill_sharp, note(1, 4, u"E4"), trill_end},
         "E4 1/0/4/0-1/1/4 @0 'trwh'\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compileOne(c), c.expected) << c.what;

    // 'sfzo' accents a note without an articulation and keeps Staccato.
    Score_fixture f;
    // The expression stands before each of the two notes, so the only difference between them is
    // that the second has its own articulation.
    f.measures(1);
    f.part(f.instrument(kPiano), {{sfzo, note(1, 4, u"C4"), sfzo, staccato}});
    const Compiled compiled = f.compile();
    ASSERT_EQ(compiled.events.size(), 2u);
    EXPECT_EQ(compiled.events[0].articulation, ENUM_ARTICULATION_ACCENT);
    EXPECT_EQ(compiled.events[1].articulation, ENUM_ARTICULATION_STACCATO);
}

// The line belongs to staff 2, so it lowers both voices there by an octave, C3 to C2 and E3 to E2,
// while the voice 1 note on staff 1 stays at C4.
TEST(CompilerNotes, OctaveOfStaffTwoReachesVoicesFiveAndSix)
{
    Core_packet octave = with(region(PACKET_OCTAVE, true, 1, 0, 4), PROP_OCTAVE_TYPE, ENUM_OCTAVE_TYPE_8VB);
    octave.setUInt8(PROP_STAFF, 2);
    Core_packet octave_end = region(PACKET_OCTAVE, false, 1, 1, 4);
    // The end names the same staff as its start.
    octave_end.setUInt8(PROP_STAFF, 2);
    Core_packet low = note(1, 4, u"C3", 5);
    low.setUInt8(PROP_STAFF, 2);
    Core_packet low6 = note(1, 4, u"E3", 6);
    low6.setUInt8(PROP_STAFF, 2);
    Score_fixture f;
    f.measures(1);
    // Each voice keeps its own running time, so three notes listed one after another in voices 1,
    // 5 and 6 all start at count 0.
    f.part(f.instrument(kPiano), {{octave, note(1, 4, u"C4"), low, low6, octave_end}}, 2);
    const Compiled compiled = f.compile();
    EXPECT_EQ(summary(compiled.events), "C4 1/0/4/0-1/1/4 @0\nC2 1/0/4/0-1/1/4 @0\nE2 1/0/4/0-1/1/4 @0\n");
}

// A slur from note 1 to note 3: bits 4 and 6, then 4, 5 and 6, then 4 and 5.
TEST(CompilerNotes, SlurBitsMarkStartMiddleAndEnd)
{
    const Core_packet start = region(PACKET_SLUR, true, 1, 0, 4);
    // The end names count 2/4, where E4 starts, so E4 is the last note of the slur and F4 lies
    // outside it.
    const Core_packet end = region(PACKET_SLUR, false, 1, 2, 4);
    Score_fixture f;
    f.measures(1);
    f.part(f.instrument(kPiano),
           {{start, note(1, 4, u"C4"), note(1, 4, u"D4"), end, note(1, 4, u"E4"), note(1, 4, u"F4")}});
    const Compiled compiled = f.compile();
    ASSERT_EQ(compiled.events.size(), 4u);
    // The columns are slurred, slurred from the previous note, and slur goes on. The first note
    // lacks the link back, the last one the link forward, and only the middle note has all three.
    const bool expected[4][3] = {{true, false, true}, {true, true, true}, {true, true, false}, {false, false, false}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(compiled.events[i].hasCondition(kFlagSlurred), expected[i][0]) << i;
        EXPECT_EQ(compiled.events[i].hasCondition(kFlagSlurredFromPrevious), expected[i][1]) << i;
        EXPECT_EQ(compiled.events[i].hasCondition(kFlagSlurGoesOn), expected[i][2]) << i;
    }
}

// A tweak of 0 is left out of the packet altogether, so plain marks are tested as packets without
// that property.
Core_packet dynamic(std::uint16_t code, float tweak = 0.0f)
{
    Core_packet packet = with(at(PACKET_DYNAMIC), PROP_DYNAMIC, code);
    if (tweak != 0.0f)
        packet.setFloat(PROP_DYNAMIC_TWEAK, tweak);
    return packet;
}

// The exact level is the mark's level plus its tweak, and the other is that value rounded: MF is
// 8, so 0.5 gives 8.5 and then 9; P is 6, so -2 gives 4. The result has a floor: PPP lies below
// the 5 of PP, so -5 would take it under 0, yet 2 is expected.
TEST(CompilerDynamics, MarksSetRoundedAndExactLevels)
{
    const struct {
        Core_packet mark;
        std::int32_t level;
        float exact;
    } cases[] = {
        {dynamic(ENUM_DYNAMIC_MF, 0.5f), 9, 8.5f}, {dynamic(ENUM_DYNAMIC_FFFFF), 12, 12.0f},
        {dynamic(ENUM_DYNAMIC_PPPPP), 3, 3.0f},    {dynamic(ENUM_DYNAMIC_NONE), 3, 3.0f},
        {dynamic(ENUM_DYNAMIC_P, -2.0f), 4, 4.0f}, {dynamic(ENUM_DYNAMIC_PPP, -5.0f), 2, 2.0f},
    };
    for (const auto& c : cases) {
        Score_fixture f;
        f.measures(1);
        f.part(f.instrument(kPiano), {{c.mark, note(1, 4, u"C4")}});
        const Compiled compiled = f.compile();
        ASSERT_EQ(compiled.events.size(), 1u);
        // The rows have no names, so the exact level serves as the label of a failure.
        EXPECT_EQ(compiled.events[0].dynamic_level, c.level) << c.exact;
        EXPECT_FLOAT_EQ(compiled.events[0].fractional_dynamic, c.exact);
    }
}

Core_packet hairpin(std::uint16_t direction, std::uint32_t count, std::uint32_t divis)
{
    return with(region(PACKET_HAIRPIN, true, 1, count, divis), PROP_HAIRPIN_DIRECTION, direction);
}

Core_packet hairpinEnd(std::uint32_t count, std::uint32_t divis)
{
    return region(PACKET_HAIRPIN, false, 1, count, divis);
}

TEST(CompilerDynamics, HairpinsRampBetweenTheirLevels)
{
    // P to F over one 4/4 measure: beat 3 is half way, 7.5.
    Score_fixture f;
    // The second measure holds the F mark from which the crescendo takes its end level.
    f.measures(2);
    f.part(f.instrument(kPiano),
           {{dynamic(ENUM_DYNAMIC_P), hairpin(ENUM_HAIRPIN_DIRECTION_CRESC, 0, 4), note(1, 4, u"C4"), note(1, 4, u"D4"),
             note(1, 4, u"E4"), note(1, 4, u"F4"), hairpinEnd(4, 4)},
            {dynamic(ENUM_DYNAMIC_F), note(1, 1, u"G4")}});
    const Compiled compiled = f.compile();
    ASSERT_EQ(compiled.events.size(), 5u);
    // ASSERT guards the access to the first ramp below.
    ASSERT_FALSE(compiled.compiler.hairpin_ramps.empty());
    // The hairpin ending on the bar line ends at count 0 of the next measure.
    EXPECT_TRUE(positionsEqual(compiled.compiler.hairpin_ramps[0].end, Score_pos(2, 0, 1, 0)));
    EXPECT_FLOAT_EQ(compiled.events[0].fractional_dynamic, 6.0f);
    // E4 covers the third quarter of a ramp from 6 to 9. Its exact level is taken at its start, 6
    // + 3 × 2/4 = 7.5, but the rounded level at its louder end, 6 + 3 × 3/4 = 8.25, so the two
    // need not round to each other.
    EXPECT_FLOAT_EQ(compiled.events[2].fractional_dynamic, 7.5f);
    EXPECT_EQ(compiled.events[2].dynamic_level, 8);  // the louder end, 8.25, rounded
    EXPECT_EQ(compiled.events[4].dynamic_level, 9);

    // No louder mark after it: the crescendo ends one level up.
    Score_fixture g;
    // The hairpin stops half way and D4 follows with no mark of its own, so the ramp has no target
    // level: it starts at the 6 of P and ends at 7.
    g.measures(1);
    g.part(g.instrument(kPiano), {{dynamic(ENUM_DYNAMIC_P), hairpin(ENUM_HAIRPIN_DIRECTION_CRESC, 0, 4),
                                   note(1, 2, u"C4"), hairpinEnd(2, 4), note(1, 2, u"D4")}});
    const Compiled up = g.compile();
    ASSERT_FALSE(up.compiler.hairpin_ramps.empty());
    EXPECT_FLOAT_EQ(up.compiler.hairpin_ramps[0].start_level, 6.0f);
    EXPECT_FLOAT_EQ(up.compiler.hairpin_ramps[0].end_level, 7.0f);
}

// Voice 2's own mark below staff 1 locks it: the general mark after it
// leaves voice 2 alone until a measure in which voice 2 does not appear.
TEST(CompilerDynamics, VoiceOwnMarkLocksUntilTheVoiceIsAbsent)
{
    Core_packet own = dynamic(ENUM_DYNAMIC_PP);
    // The side is what turns this mark into voice 2's own; the general marks below use the other
    // side and staff 2.
    own.setEnumCode(PROP_STAFF_SIDE, kStaffSideBelow);
    // Between the staves: general, and placed for no voice of staff 1.
    auto general = [](std::uint16_t code) {
        Core_packet packet = dynamic(code);
        packet.setEnumCode(PROP_STAFF_SIDE, kStaffSideAbove);
        packet.setUInt8(PROP_STAFF, 2);
        return packet;
    };
    Score_fixture f;
    // Measure by measure: PP gives both voices 5; FF lifts voice 1 to 10 while voice 2 stays at 5;
    // voice 2 is absent when FFF sets 11, which ends its lock; the last measure has no mark, and
    // both voices play at 11.
    f.measures(4);
    f.part(f.instrument(kPiano),
           {{own, note(1, 1, u"C4"), note(1, 1, u"C3", 2)},
            {general(ENUM_DYNAMIC_FF), note(1, 1, u"E4"), note(1, 1, u"E3", 2)},
            {general(ENUM_DYNAMIC_FFF), note(1, 1, u"F4")},
            {note(1, 1, u"G4"), note(1, 1, u"G3", 2)}},
           2);
    const Compiled compiled = f.compile();
    std::string levels;
    for (const Ply_play_event& e : compiled.events)
        levels += toUtf8(e.pitch.toString()) + "=" + std::to_string(e.dynamic_level) + " ";
    // A mark below staff 1 is general for voice 1 as well.
    EXPECT_EQ(levels, "C4=5 C3=5 E4=10 E3=5 F4=11 G4=11 G3=11 ");
}

// A repeat gives the earlier events again, moved in position and in time by the length it looks
// back.
TEST(CompilerRepeats, OneAndTwoMeasureRepeatsReplayShifted)
{
    Core_packet one = with(at(PACKET_MEASURE_REPEAT), PROP_MEASURE_REPEAT, ENUM_MEASURE_REPEAT_ONE_MEASURE);
    Core_packet two = with(at(PACKET_MEASURE_REPEAT), PROP_MEASURE_REPEAT, ENUM_MEASURE_REPEAT_TWO_MEASURES);
    Score_fixture f;
    // Measure 3 repeats a measure that is itself a repeat, so the copy must work on events already
    // made for measure 2, not on packets, of which that measure has no notes.
    f.measures(3);
    f.part(f.instrument(kPiano), {{note(1, 2, u"C4"), note(1, 2, u"D4")}, {one}, {one}});
    // An end on a bar line is written as count 0 of the next measure, but the last measure has
    // none after it, so its final note ends at 3/4/4.
    EXPECT_EQ(summary(f.compile().events), "C4 1/0/4/0-1/1/2 @0\nD4 1/2/4/0-2/0/1 @0.5\n"
                                           "C4 2/0/4/0-2/1/2 @1\nD4 2/2/4/0-3/0/1 @1.5\n"
                                           "C4 3/0/4/0-3/1/2 @2\nD4 3/2/4/0-3/4/4 @2.5\n");
    Score_fixture g;
    // The two-measure mark stands in measure 3 alone and also fills measure 4, whose own list is
    // empty.
    g.measures(4);
    g.part(g.instrument(kPiano), {{note(1, 1, u"C4")}, {note(1, 1, u"D4")}, {two}, {}});
    EXPECT_EQ(summary(g.compile().events), "C4 1/0/4/0-2/0/1 @0\nD4 2/0/4/0-3/0/1 @1\n"
                                           "C4 3/0/4/0-4/0/1 @2\nD4 4/0/4/0-4/4/4 @3\n");
}

}  // namespace
