// The lists a compile builds besides the notes: the play order, the trigger
// lists, timeline sequences, pauses and measure information, each from a
// score built here.
#include "compiler_fixtures.h"
#include "log_capture.h"
#include "playback/dispatcher/ply_play_order.h"
#include "playback/dispatcher/ply_score_lists.h"
#include "playback/dispatcher/ply_sequence_events.h"
#include "playback/dispatcher/ply_triggers.h"
#include "score/maps/score_time.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace compiler_test;

// Checks the lists built from a score besides its notes: play order, beat and rhythm triggers,
// sequence events, pauses and measure information. A test usually assembles packets in a
// Score_fixture, then either compiles it, for builders that need the compiler's tables, or only
// finishes the document, for those that read the document alone. The builder under test then fills
// vectors passed in by reference. Flow records and trigger points are turned into short text, so
// one string comparison covers order, places and lengths together. Timeline packets are added
// after the compile, directly to the part's list.
std::string placeOf(const Score_pos& p)
{
    // Drops the grace number and reduces the fraction, so expected texts don't depend on the grid
    // a builder counts in: 2/4 and 4/8 in measure 1 both print as 1/1/2, and a bar start prints as
    // 0/1.
    Score_dur d(p.m_count, p.m_divis);
    reduceDuration(d);
    return std::to_string(p.m_marker) + "/" + std::to_string(d.m_count) + "/" + std::to_string(d.m_divis);
}

// A metapart packet count/lcm into its measure, for the types placed by a
// count; the others stand at their measure's start.
Core_packet atCount(Core_packet packet, std::uint32_t count)
{
    // A type without the property is returned unchanged and the count is silently ignored, so for
    // such a type a non-zero count has no effect on the case.
    if (packet.canHaveProperty(PROP_RHYTHMIC_COUNT))
        packet.setUInt32(PROP_RHYTHMIC_COUNT, count);
    return packet;
}

// The default of 2 is what a sign carries when a case doesn't name a number; cases expecting x3 or
// x1 pass theirs explicitly.
Core_packet repeatSign(std::uint16_t type, std::uint32_t count = 0, std::uint32_t repeats = 2)
{
    Core_packet packet = with(atCount(at(PACKET_SECTION_REPEAT), count), PROP_REPEAT_TYPE, type);
    packet.setUInt32(PROP_NUMBER_OF_REPEATS, repeats);
    return packet;
}

Core_packet flow(std::uint16_t direction, std::uint32_t count = 0)
{
    return with(atCount(at(PACKET_FLOW), count), PROP_FLOW_DIRECTION, direction);
}

// With cut set, the mark opens a cut that runs to the next rehearsal mark, or to the score's end
// when no other follows.
Core_packet rehearsal(const char16_t* text, bool cut)
{
    Core_packet packet(PACKET_REHEARSAL);
    packet.setString(PROP_SCORE_TEXT, text);
    packet.setBool(PROP_REHEARSAL_IS_CUT, cut);
    return packet;
}

// One line per record after the live loop record: kind, section, from, to,
// and the repeat count of repeats and endings.
std::string order(const std::vector<Ply_flow_record>& records)
{
    std::string out;
    // Starts at 1 because record 0 is the live loop; a score without flow marks therefore gives an
    // empty string.
    for (std::size_t i = 1; i < records.size(); ++i) {
        const Ply_flow_record& r = records[i];
        // The first flag set in this order names the record, and one with none of the four flags
        // counts as a cut. A new kind of record would print as "cut" until it gets its own branch
        // here.
        const char* kind = r.m_repeat       ? "repeat"
                           : r.m_ending     ? "ending"
                           : r.m_first_jump ? "jump"
                           : r.m_after_jump ? "then"
                                            : "cut";
        out += std::string(kind) + " #" + std::to_string(r.m_section_number) + " " + placeOf(r.m_from) + " -> " +
               placeOf(r.m_to);
        // Repeats and endings keep their counts in different fields, so each is printed from its
        // own; jumps and cuts print none.
        if (r.m_repeat)
            out += " x" + std::to_string(r.m_repeats);
        if (r.m_ending)
            out += " x" + std::to_string(r.m_ending_repeats);
        out += "\n";
    }
    return out;
}

// An empty expected text means that only the live loop record may come out, as for a D.S. al Coda
// whose coda is absent.
struct Flow_case {
    const char* what;
    std::vector<std::vector<Core_packet>> measures;  // metapart packets of measures 1..5
    const char* expected;
};

// In a D.C. al Fine two records work as a pair: the jump goes from measure 4 to 1/0/1, then the
// second leaves at the Fine in measure 2 for the end. The end of the score is written 5/1/1, a
// full 4/4 into the last measure, because there is no measure 6 whose start could name it. A cut
// that reaches the end uses the same form.
TEST(PlayOrder, RepeatsEndingsJumpsAndCutsBecomeFlowRecords)
{
    // Repeat signs and flow marks stand at the start of their measure: a
    // repeat end closing measure 4 is the sign at the start of measure 5.
    const Flow_case cases[] = {
        {"a repeat of measures 2 to 4, three times",
         {{}, {repeatSign(ENUM_REPEAT_TYPE_REPEAT_START)}, {}, {}, {repeatSign(ENUM_REPEAT_TYPE_REPEAT_END, 0, 3)}},
         "repeat #1 5/0/1 -> 2/0/1 x3\n"},
        {"a first ending on measure 4",
         {{},
          {repeatSign(ENUM_REPEAT_TYPE_REPEAT_START)},
          {},
          {repeatSign(ENUM_REPEAT_TYPE_REPEAT_ENDING, 0, 1)},
          {repeatSign(ENUM_REPEAT_TYPE_REPEAT_END)}},
         "repeat #1 5/0/1 -> 2/0/1 x1\nending #1 4/0/1 -> 5/0/1 x1\n"},
        {"a repeat end without a start goes back to the score's start",
         {{}, {}, {repeatSign(ENUM_REPEAT_TYPE_REPEAT_END)}, {}, {}},
         "repeat #1 3/0/1 -> 1/0/1 x2\n"},
        {"D.S. al Coda with segno, To coda and coda",
         {{},
          {flow(ENUM_FLOW_DIRECTION_SEGNO)},
          {flow(ENUM_FLOW_DIRECTION_TO_CODA)},
          {flow(ENUM_FLOW_DIRECTION_DS_CODA)},
          {flow(ENUM_FLOW_DIRECTION_CODA)}},
         "jump #1 4/0/1 -> 2/0/1\nthen #2 3/0/1 -> 5/0/1\n"},
        {"D.S. al Coda without its coda",
         {{},
          {flow(ENUM_FLOW_DIRECTION_SEGNO)},
          {flow(ENUM_FLOW_DIRECTION_TO_CODA)},
          {flow(ENUM_FLOW_DIRECTION_DS_CODA)},
          {}},
         ""},
        {"D.C. al Fine",
         {{}, {flow(ENUM_FLOW_DIRECTION_FINE)}, {}, {flow(ENUM_FLOW_DIRECTION_DC_FINE)}, {}},
         "jump #1 4/0/1 -> 1/0/1\nthen #2 2/0/1 -> 5/1/1\n"},
        {"only Da capo: no jump records",
         {{}, {flow(ENUM_FLOW_DIRECTION_FINE)}, {}, {flow(ENUM_FLOW_DIRECTION_DA_CAPO)}, {}},
         ""},
        {"only Dal segno: no jump records",
         {{},
          {flow(ENUM_FLOW_DIRECTION_SEGNO)},
          {flow(ENUM_FLOW_DIRECTION_FINE)},
          {flow(ENUM_FLOW_DIRECTION_DAL_SEGNO)},
          {}},
         ""},
        {"a cut rehearsal mark up to the next mark",
         {{}, {rehearsal(u"A", true)}, {}, {rehearsal(u"B", false)}, {}},
         "cut #1 2/0/1 -> 4/0/1\n"},
        {"a cut rehearsal mark that is the last cuts to the end",
         {{rehearsal(u"A", false)}, {}, {rehearsal(u"B", true)}, {}, {}},
         "cut #1 3/0/1 -> 5/1/1\n"},
        {"cut start and end marks",
         {{}, {flow(ENUM_FLOW_DIRECTION_CUT_START)}, {flow(ENUM_FLOW_DIRECTION_CUT_END)}, {}, {}},
         "cut #1 2/0/1 -> 3/0/1\n"},
    };
    for (const Flow_case& c : cases) {
        SCOPED_TRACE(c.what);
        Score_fixture f;
        for (std::size_t m = 0; m < c.measures.size(); ++m) {
            // Copied because the table is const and measure 1 still needs its meter put in front.
            std::vector<Core_packet> packets = c.measures[m];
            if (m == 0)
                packets.insert(packets.begin(), meter(4, 4));
            f.measure(packets);
        }
        f.part(f.instrument(kPiano), {});
        Compiled out = f.compile();
        // Records and markers are filled together: the map's entries are indexes into this vector,
        // so neither is usable without the other from the same call.
        std::vector<Ply_flow_record> records;
        Ply_marker_map markers;
        buildPlayOrder(out.compiler, f.m_document, records, markers);
        // Must stop the test here, since the next line reads record 0.
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records[0].m_section_number, 0u);
        EXPECT_EQ(order(records), c.expected);
        // Every measure has its entry, led by the live loop record.
        ASSERT_EQ(markers.size(), 5u);
        // Counts the entries after the leading 0 over all measures. Each must sit under the
        // measure its record starts from, and the total must equal the records after the live
        // loop, so a record that no measure lists makes the count fall short.
        std::size_t listed = 0;
        for (const auto& [marker, indexes] : markers) {
            ASSERT_FALSE(indexes.empty());
            EXPECT_EQ(indexes[0], 0u);
            // Skips index 0, the live loop, which heads every measure's list wherever the loop
            // itself starts.
            for (std::size_t k = 1; k < indexes.size(); ++k) {
                EXPECT_EQ(records[indexes[k]].m_from.m_marker, marker);
                ++listed;
            }
        }
        EXPECT_EQ(listed, records.size() - 1);
    }
}

// Spans are score time in whole notes. The repeat runs from 2/0/1 to 4/0/1, two 4/4 measures,
// hence 2.0. The ending's record is expected to hold 3.0, which is more than the single whole note
// between its sign in measure 3 and the repeat end.
TEST(PlayOrder, RepeatSpansAreTheRepeatedScoreTime)
{
    Score_fixture f;
    f.measure({meter(4, 4)});
    f.measure({repeatSign(ENUM_REPEAT_TYPE_REPEAT_START)});
    f.measure({repeatSign(ENUM_REPEAT_TYPE_REPEAT_ENDING)});
    f.measure({repeatSign(ENUM_REPEAT_TYPE_REPEAT_END)});
    f.part(f.instrument(kPiano), {});
    Compiled out = f.compile();
    std::vector<Ply_flow_record> records;
    Ply_marker_map markers;
    buildPlayOrder(out.compiler, f.m_document, records, markers);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_DOUBLE_EQ(records[1].m_span, 2.0);
    EXPECT_EQ(placeOf(records[1].m_section_start), "2/0/1");
    EXPECT_EQ(placeOf(records[1].m_section_end), "4/0/1");
    EXPECT_DOUBLE_EQ(records[2].m_span, 3.0);
}

// The beats per minute stay at 60 because the trigger tests depend only on the beat's length, here
// beat_count/beat_divis whole notes.
Core_packet tempo(std::uint32_t beat_count, std::uint32_t beat_divis)
{
    Core_packet packet(PACKET_TEMPO);
    packet.setUInt32(PROP_BEAT_COUNT, beat_count);
    packet.setUInt32(PROP_BEAT_DIVIS, beat_divis);
    packet.setDouble(PROP_BEATS_PER_MIN, 60.0);
    return packet;
}

// Writes each point as place:span with a space after it, the last one included, so expected
// strings end in a space.
std::string points(const std::vector<Score_pos>& positions, const std::vector<Score_dur>& spans)
{
    std::string out;
    // A mismatch is reported but doesn't stop the helper; the loop below is bounded by both sizes,
    // so it never reads past the shorter vector.
    EXPECT_EQ(positions.size(), spans.size());
    for (std::size_t i = 0; i < positions.size() && i < spans.size(); ++i) {
        Score_dur s = spans[i];
        reduceDuration(s);
        out += placeOf(positions[i]) + ":" + std::to_string(s.m_count) + "/" + std::to_string(s.m_divis) + " ";
    }
    return out;
}

// A beat that no longer fits is shortened and a point of length 0 closes the list. In 5/8 under a
// quarter beat, 1/4 + 1/4 leaves 1/8, so the third span is 1/8 and the closing point stands at
// 5/8. In 6/8 the tempo packet's 3/8 beat divides the measure evenly into two.
TEST(Triggers, MeasureBeatsFollowTheTempoBeat)
{
    const struct {
        const char* what;
        std::uint32_t beats, beat_type;
        std::vector<Core_packet> extra;
        const char* expected;
    } cases[] = {
        {"6/8 under a dotted quarter", 6, 8, {tempo(3, 8)}, "1/0/1:3/8 1/3/8:3/8 1/3/4:0/1 "},
        {"5/8 under a quarter", 5, 8, {}, "1/0/1:1/4 1/1/4:1/4 1/1/2:1/8 1/5/8:0/1 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Score_fixture f;
        std::vector<Core_packet> first{meter(c.beats, c.beat_type)};
        first.insert(first.end(), c.extra.begin(), c.extra.end());
        f.measure(first);
        f.part(f.instrument(kPiano), {});
        Score_document& document = f.finish();
        // Built from the finished document and before the triggers, because the 6/8 case sets a
        // beat of its own; the trigger tests without a tempo packet leave this step out.
        buildTempoMap(document);
        std::vector<Score_pos> positions;
        std::vector<Score_dur> spans;
        buildMeasureBeatTriggers(document, positions, spans);
        EXPECT_EQ(points(positions, spans), c.expected);
    }
}

// The 1/16 grace needs time before measure 1, which appears as a point on the lead-in marker 99
// lasting 1/16. The beats of the 2/4 measure are not shifted by it and still start at 1/0/1.
TEST(Triggers, GracesBeforeTheFirstBeatGiveALeadInPoint)
{
    Score_fixture f;
    f.measures(1, 2, 4);
    f.part(f.instrument(kPiano), {{grace(u"D4", 1, 16), note(1, 2, u"C4")}});
    Score_document& document = f.finish();
    std::vector<Score_pos> positions;
    std::vector<Score_dur> spans;
    buildMeasureBeatTriggers(document, positions, spans);
    EXPECT_EQ(points(positions, spans), "99/0/1:1/16 1/0/1:1/4 1/1/4:1/4 1/1/2:0/1 ");
}

// Measure 1 of voice 1 holds a quarter, a quarter rest and a quarter: the rest joins the note
// before it, giving 1/2 and then 1/4. The empty measure 2 becomes three quarter points, and the
// half note in measure 3 leaves one quarter to fill.
TEST(Triggers, PartRhythmPointsPerNote)
{
    Score_fixture f;
    f.measures(3, 3, 4);
    f.part(f.instrument(kPiano),
           {{note(1, 4, u"C4"), rest(1, 4), note(1, 4, u"D4"), note(1, 4, u"G3", 2), rest(1, 2, 2)},
            {},
            {note(1, 2, u"E4")}});
    Score_document& document = f.finish();
    std::vector<Score_pos> positions;
    std::vector<Score_dur> spans;
    buildPartRhythmTriggers(document, f.m_document.partAt(0)->partId(), 1, positions, spans);
    // A note and the rest after it make one point; an empty measure, and the
    // room a voice leaves, quarter points.
    EXPECT_EQ(points(positions, spans),
              "1/0/1:1/2 1/1/2:1/4 2/0/1:1/4 2/1/4:1/4 2/1/2:1/4 3/0/1:1/2 3/1/2:1/4 3/3/4:0/1 ");
    // Reuses the vectors of the first call. The text must now begin with voice 2's point, a
    // quarter plus a half rest making 3/4, so the builder has to replace the old contents rather
    // than append to them.
    buildPartRhythmTriggers(document, f.m_document.partAt(0)->partId(), 2, positions, spans);
    EXPECT_EQ(points(positions, spans).substr(0, 10), "1/0/1:3/4 ");
}

// The casts keep 8 bits of the controller and 16 of the value, so out-of-range inputs such as 300
// and 20000 reach the builder whole and the limiting to 7 bits happens there.
Core_packet sequenceMidi(double time, std::uint16_t opcode, std::uint32_t cc, std::uint32_t value)
{
    Core_packet packet(PACKET_SEQUENCE_MIDI);
    packet.setDouble(PROP_START_RTIME, time);
    packet.setEnumCode(PROP_MIDI_OPCODE, opcode);
    packet.setUInt8(PROP_MIDI_CC, static_cast<std::uint8_t>(cc));
    packet.setUInt16(PROP_MIDI_VALUE, static_cast<std::uint16_t>(value));
    return packet;
}

Core_packet sequenceNote(double start, double stop)
{
    Core_packet packet(PACKET_SEQUENCE_NOTE);
    packet.setDouble(PROP_START_RTIME, start);
    packet.setDouble(PROP_STOP_RTIME, stop);
    packet.setUInt16Vector(PROP_PITCHES, {pitch(u"A4").toCode()});
    return packet;
}

// A pitch bend is split into its low and high 7 bits: 8192 gives 0x00 and 0x40. Beyond 14 bits
// only the high part is limited: 20000 has low bits 32, while its high part of 156 becomes 127.
// Program change and channel pressure carry their value in data1 and leave data2 at 0; controller
// change and key pressure put the number in data1 and the value in data2.
TEST(SequenceEvents, MidiMessagesClampTheirDataBytes)
{
    const struct {
        std::uint16_t opcode;
        std::uint32_t cc, value;
        std::uint32_t status, data1, data2;
    } cases[] = {
        {ENUM_MIDI_OPCODE_PITCH_BEND, 0, 8192, 0xE0, 0x00, 0x40},
        {ENUM_MIDI_OPCODE_PITCH_BEND, 0, 16383, 0xE0, 0x7F, 0x7F},
        {ENUM_MIDI_OPCODE_PITCH_BEND, 0, 20000, 0xE0, 20000 & 0x7F, 127},
        {ENUM_MIDI_OPCODE_CONTROLLER_CHANGE, 7, 300, 0xB0, 7, 127},
        {ENUM_MIDI_OPCODE_CONTROLLER_CHANGE, 7, 126, 0xB0, 7, 126},
        {ENUM_MIDI_OPCODE_PROGRAM_CHANGE, 0, 127, 0xC0, 127, 0},
        {ENUM_MIDI_OPCODE_CHANNEL_PRESSURE, 0, 64, 0xD0, 64, 0},
        {ENUM_MIDI_OPCODE_KEY_PRESSURE, 60, 200, 0xA0, 60, 127},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Score_fixture f;
        f.measures(1);
        const std::uint32_t ref = f.instrument(kPiano, kLinkBuiltIn3);
        f.part(ref, {});
        Compiled out = f.compile();
        Score_part& part = *f.m_document.partAt(0);
        // Added after the compile, so the packet doesn't pass through the document check;
        // buildSequenceEvents reads the part's timeline when it is called and still finds it.
        part.timelineList().pushBack(sequenceMidi(0.5, c.opcode, c.cc, c.value));
        std::vector<Ply_play_event> notes;
        std::vector<Ply_sequence_message> midi;
        buildSequenceEvents(out.compiler, f.m_document, notes, midi);
        ASSERT_EQ(midi.size(), 1u);
        // The status holds only the kind of message, without a channel in its low four bits; the
        // channel is a separate field of the message.
        EXPECT_EQ(midi[0].message.status, c.status);
        EXPECT_EQ(midi[0].message.data1, c.data1);
        EXPECT_EQ(midi[0].message.data2, c.data2);
        EXPECT_EQ(midi[0].track_ref, ref);
        EXPECT_DOUBLE_EQ(midi[0].score_time, 0.5);
    }
}

TEST(SequenceEvents, NotesNeedAStopAfterTheirStartAndEverythingSortsByTime)
{
    Score_fixture f;
    f.measures(2);
    const std::uint32_t ref = f.instrument(kPiano, kLinkBuiltIn3);
    f.part(ref, {});
    f.part(ref, {});
    Compiled out = f.compile();
    for (const Core_packet& packet :
         {sequenceNote(1.0, 1.5), sequenceNote(0.5, 0.5), sequenceNote(0.25, 0.0),
          sequenceMidi(1.25, ENUM_MIDI_OPCODE_NONE, 0, 0), sequenceMidi(1.5, ENUM_MIDI_OPCODE_PROGRAM_CHANGE, 0, 3)})
        f.m_document.partAt(0)->timelineList().pushBack(packet);
    f.m_document.partAt(1)->timelineList().pushBack(sequenceNote(0.75, 1.0));
    f.m_document.partAt(1)->timelineList().pushBack(sequenceMidi(0.1, ENUM_MIDI_OPCODE_PROGRAM_CHANGE, 0, 9));
    std::vector<Ply_play_event> notes;
    std::vector<Ply_sequence_message> midi;
    buildSequenceEvents(out.compiler, f.m_document, notes, midi);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_DOUBLE_EQ(notes[0].start_time_a, 0.75);
    EXPECT_DOUBLE_EQ(notes[1].start_time_a, 1.0);
    EXPECT_DOUBLE_EQ(notes[1].end_time_b, 1.5);
    EXPECT_EQ(notes[1].pitch, pitch(u"A4"));
    // Sequence notes are placed by time alone, so code that reads their start position must expect
    // kNoMarker instead of a measure.
    EXPECT_EQ(notes[1].start.m_marker, kNoMarker);
    ASSERT_EQ(midi.size(), 2u);
    EXPECT_EQ(midi[0].message.data1, 9);
    EXPECT_EQ(midi[1].message.data1, 3);
}

// The part's use-instrument packet may carry a channel that overrides the instrument's own. A loop
// value of 0 means that the property is left out, which makes the instrument's MIDI channel 6
// count.
TEST(SequenceEvents, TheInstrumentChannelWinsOverTheMidiChannel)
{
    for (const std::uint32_t channel : {3u, 0u}) {
        Score_fixture f;
        f.measures(1);
        // Built by hand because the fixture's instrument() has no argument for the MIDI channel.
        // The base id is derived from the instrument id, so updateBaseId() must follow that
        // assignment.
        Score_instrument instrument;
        instrument.m_instrument_id = kPiano;
        instrument.updateBaseId();
        instrument.m_playback_link = kLinkBuiltIn3;
        instrument.m_midi_channel = 6;
        instrument.m_track_name = unit_vector{u'I'};
        const std::uint32_t ref = addInstrument(f.m_document, instrument, 0);
        Core_packet use;
        makeUseInstrumentPacket(use, static_cast<std::int32_t>(ref));
        if (channel != 0)
            use.setUInt32(PROP_INSTRUMENT_CHANNEL, channel);
        // Calls addPart() directly, as the fixture's part() makes its own use packet and would
        // lose the channel set above.
        f.addPart(u"Part", {}, 1, {use});
        Compiled out = f.compile();
        f.m_document.partAt(0)->timelineList().pushBack(sequenceMidi(0.0, ENUM_MIDI_OPCODE_PROGRAM_CHANGE, 0, 1));
        std::vector<Ply_play_event> notes;
        std::vector<Ply_sequence_message> midi;
        buildSequenceEvents(out.compiler, f.m_document, notes, midi);
        ASSERT_EQ(midi.size(), 1u);
        // Channels count from 1 in the score and from 0 in the message: 3 becomes 2, and 6 becomes
        // 5.
        EXPECT_EQ(int(midi[0].message.channel), channel != 0 ? 2 : 5);
    }
}

// The duration has no fixed unit; the units code says how to read it, so 2 in quarter notes is
// half a whole note.
Core_packet pause(std::uint16_t type, std::uint16_t units, double duration)
{
    Core_packet packet = with(with(at(PACKET_PAUSE), PROP_PAUSE_TYPE, type), PROP_PAUSE_UNITS, units);
    packet.setDouble(PROP_PAUSE_DURATION, duration);
    return packet;
}

// A fermata of length 0 gives no record, but a caesura of length 0 does, with 0 whole notes. In
// the last case a half note and a quarter both start at 1/2 under the fermata: the longest is 1/2
// and the last end is the bar line. The caesura stands before a half rest, so rests count for
// these values as well.
TEST(PauseList, PausesTakeTheirLengthAndTheNotesUnderThem)
{
    const struct {
        const char* what;
        std::vector<Core_packet> measure;
        std::size_t records;
        double whole_notes;
        const char* longest;
        const char* last_end;
    } cases[] = {
        {"fermata of two quarters",
         {note(1, 2, u"C4"), pause(ENUM_PAUSE_TYPE_FERMATA, ENUM_PAUSE_UNITS_QUARTER_NOTES, 2), note(1, 2, u"D4")},
         1,
         0.5,
         "1/2",
         "2/0/1"},
        {"fermata without a length",
         {pause(ENUM_PAUSE_TYPE_FERMATA, ENUM_PAUSE_UNITS_QUARTER_NOTES, 0), note(1, 1, u"C4")},
         0,
         0,
         "",
         ""},
        {"caesura without a length",
         {note(1, 2, u"C4"), pause(ENUM_PAUSE_TYPE_CAESURA, ENUM_PAUSE_UNITS_NONE, 0), rest(1, 2)},
         1,
         0,
         "1/2",
         "2/0/1"},
        {"a half and a quarter under a fermata",
         {note(1, 2, u"C4"), pause(ENUM_PAUSE_TYPE_FERMATA, ENUM_PAUSE_UNITS_WHOLE_NOTES, 1), note(1, 2, u"E4"),
          rest(1, 2, 2), note(1, 4, u"G4", 2), rest(1, 4, 2)},
         1,
         1.0,
         "1/2",
         "2/0/1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Score_fixture f;
        // The second measure lets a note ending on the bar line finish at 2/0/1; with one measure
        // alone there would be no following bar to name.
        f.measures(2);
        f.part(f.instrument(kPiano), {c.measure});
        Compiled out = f.compile();
        std::vector<Ply_pause_mark> pauses;
        buildPauseList(out.compiler, f.m_document, pauses);
        ASSERT_EQ(pauses.size(), c.records);
        // Leaves the case before pauses[0] is read, which doesn't exist when no record is
        // expected.
        if (c.records == 0)
            continue;
        EXPECT_DOUBLE_EQ(pauses[0].whole_notes, c.whole_notes);
        // These cases give their lengths in note values or without a unit, so all of the length is
        // in whole_notes and none in seconds.
        EXPECT_EQ(pauses[0].seconds, 0.0);
        // Copied first, because reduceDuration() changes its argument in place.
        Score_dur longest = pauses[0].longest;
        reduceDuration(longest);
        EXPECT_EQ(std::to_string(longest.m_count) + "/" + std::to_string(longest.m_divis), c.longest);
        EXPECT_EQ(placeOf(pauses[0].last_note_end), c.last_end);
        EXPECT_EQ(placeOf(pauses[0].last_note_start), "1/1/2");
    }
}

// The meter first appears in measure 2 and doesn't reach back: measure 1 still gets a record, so
// the list stays one entry per measure, but its meter counts are empty.
TEST(MeasureInfo, MeasuresWithoutAMeterGetTheDefaultRecord)
{
    Score_fixture f;
    f.measure({});
    f.measure({meter(3, 4)});
    f.part(f.instrument(kPiano), {});
    Score_document& document = f.finish();
    std::vector<Ply_measure_info> info;
    buildMeasureInfo(document, info);
    ASSERT_EQ(info.size(), 2u);
    EXPECT_EQ(placeOf(info[0].position), "1/0/1");
    EXPECT_TRUE(info[0].timesig.m_meter_counts.empty());
    EXPECT_EQ(info[1].totals, std::make_pair(3, 4));
}

}  // namespace

namespace {

// With no such part, each of the three parts gives its own pause even though all stand at the same
// place. As soon as one plays the silent instrument, only that part's pauses are listed. It is
// placed second so that a builder simply taking the first part would fail the part id check.
TEST(PauseList, PartsOfTheSilentInstrumentAloneGivePausesWhenThereAreAny)
{
    constexpr std::uint32_t kSilent = 97;
    const std::vector<Core_packet> measure{note(1, 2, u"C4"), pause(ENUM_PAUSE_TYPE_CAESURA, ENUM_PAUSE_UNITS_NONE, 0),
                                           rest(1, 2)};
    for (bool with_silent : {true, false}) {
        SCOPED_TRACE(with_silent);
        Score_fixture f;
        f.measures(1);
        f.part(f.instrument(kPiano), {measure});
        f.part(f.instrument(with_silent ? kSilent : kViolin), {measure});
        f.part(f.instrument(kViolin), {measure});
        Compiled out = f.compile();
        std::vector<Ply_pause_mark> pauses;
        buildPauseList(out.compiler, f.m_document, pauses);
        ASSERT_EQ(pauses.size(), with_silent ? 1u : 3u);
        if (with_silent) {
            EXPECT_EQ(pauses[0].part_id, f.m_document.partAt(1)->partId());
        }
    }
}

}  // namespace

namespace {

// Measures straight from a file: a long measure's quarter fills stop at the
// limit, a measure with LCM 0 and a note with a divisor of 0 are skipped and
// logged, the rest still gives its points.
TEST(Triggers, PartRhythmKeepsItsLimitsOnFileValues)
{
    Log_capture log;
    // Built without the fixture, so no document check runs and the zero divisor and zero LCM
    // arrive at the builder as written.
    Score_document document;
    const std::pair<std::uint32_t, std::uint32_t> measures[] = {{4, 4}, {4000000000u, 4}, {4, 0}};
    Score_part& part = *document.addPart(0);
    std::uint32_t marker = 0;
    for (const auto& [bound, lcm] : measures) {
        Core_packet point(PACKET_MARKER_POINT);
        point.setUInt32(PROP_MARKER, ++marker);
        point.setUInt32(PROP_RHYTHMIC_LCM, lcm);
        point.setUInt32(PROP_RHYTHMIC_BOUND, bound);
        // The same marker point goes into both lists, so the metapart and the part agree on the
        // measures.
        document.metapart().packetList().pushBack(point);
        part.packetList().pushBack(point);
        if (marker == 1) {
            Core_packet broken = note(1, 0, u"C4");
            // Places are set by hand since nothing derives them here. Both notes stand at count 0,
            // so the half note can take the measure's start only if the broken one before it is
            // passed over.
            broken.setUInt32(PROP_RHYTHMIC_COUNT, 0);
            part.packetList().pushBack(broken);
            Core_packet half = note(1, 2, u"D4");
            half.setUInt32(PROP_RHYTHMIC_COUNT, 0);
            part.packetList().pushBack(half);
        }
    }
    document.metapart().packetList().pushBack(Core_packet(PACKET_END_MARKER));
    part.packetList().pushBack(Core_packet(PACKET_END_MARKER));
    // Both caches are rebuilt after the last packet is added, so that they cover all three
    // measures and the end markers.
    document.metapart().rebuildMarkerCache();
    part.rebuildMarkerCache();
    std::vector<Score_pos> positions;
    std::vector<Score_dur> spans;
    // Voice 0 doesn't shut out the half note, though it was made with voice 1: its span is
    // expected first.
    buildPartRhythmTriggers(document, part.partId(), 0, positions, spans);
    ASSERT_EQ(positions.size(), spans.size());
    // Measure 1: the half note and two quarters; measure 2: the limit; the end.
    ASSERT_EQ(positions.size(), 3u + kMaxMeasureFills + 1u);
    EXPECT_EQ(placeOf(positions[0]), "1/0/1");
    // Compares by cross-multiplication, so 1/2 and 2/4 both pass without reducing the span.
    EXPECT_EQ(spans[0].m_count * 2, spans[0].m_divis);
    EXPECT_EQ(placeOf(positions[3]), "2/0/1");
    // The last point before the closing one still belongs to measure 2, so measure 3 with its LCM
    // of 0 has added nothing.
    EXPECT_EQ(positions[3 + kMaxMeasureFills - 1].m_marker, 2u);
    EXPECT_TRUE(log.has("Compiler: a note or rest with a divisor of 0 in measure 1 skipped"));
    EXPECT_TRUE(log.has("Compiler: measure 2 has more than 1024 rhythm points; the rest is one span"));
    EXPECT_TRUE(log.has("Compiler: measure 3 with Rhythmic LCM 0 has no rhythm points"));
}

}  // namespace
