// MusicXML notes: voices and staves, pitches, durations and tuplets, chords,
// grace notes, ties, lyrics, beams, tablature strings and the notes that
// are dropped.
#include "convert/conv_musicxml_xml.h"
#include "core/core_enum_codes.h"
#include "tests/convert/conv_musicxml_note_support.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace conv_test;

std::string voiced(const std::string& step, const std::string& voice, const std::string& staff = {})
{
    // The backup is as long as the note, so notes joined this way all start at the same place and
    // differ only in voice and staff. The step also serves as the key in voicesByStep, so a row
    // has to use each step once.
    return note(pitch(step, 4), 1,
                "<voice>" + voice + "</voice>" + (staff.empty() ? "" : "<staff>" + staff + "</staff>")) +
           "<backup><duration>1</duration></backup>";
}

// The voice of the note of each step.
std::map<char, std::int32_t> voicesByStep(const Conv_musicxml_measure& measure)
{
    std::map<char, std::int32_t> out;
    for (const Core_packet& packet : ofType(measure, PACKET_NOTES)) {
        // A packet without any pitch makes at(0) throw. Only the first pitch names the packet,
        // which is enough as these tests write no chords.
        const std::int32_t letter = pitchesOf(packet).at(0).letterIndex();
        out["CDEFGAB"[letter]] = intOf(packet, PROP_VOICE, 1);
    }
    return out;
}

TEST(ConvMusicXmlNotes, VoicesFollowTheSortedNamesOfEachStaff)
{
    struct Row {
        const char* what;
        std::string content;
        std::map<char, std::int32_t> voices;
    };
    const std::string two_staves = "<attributes><divisions>1</divisions><staves>2</staves></attributes>";
    // The voice is the rank of the name among the sorted names of its staff, not the name itself
    // and not the order in the file. In the first row D has the name "1" and so becomes voice 1,
    // although C comes first. The rank stops at 4, so the names "4" and "5" share voice 4. Staff 2
    // adds 4 to its rank: its names "1" and "2" become voices 5 and 6, even with one voice on
    // staff 1.
    const Row rows[] = {
        {"names 2 and 1: sorted, not in file order",
         divisions(1) + voiced("C", "2") + voiced("D", "1"),
         {{'C', 2}, {'D', 1}}},
        {"a fifth name on a staff is voice 4",
         divisions(1) + voiced("C", "1") + voiced("D", "2") + voiced("E", "3") + voiced("F", "4") + voiced("G", "5"),
         {{'C', 1}, {'D', 2}, {'E', 3}, {'F', 4}, {'G', 4}}},
        {"staff 2 takes voices 5 to 8, whatever staff 1 holds",
         two_staves + voiced("C", "1", "1") + voiced("D", "1", "2") + voiced("E", "2", "2"),
         {{'C', 1}, {'D', 5}, {'E', 6}}},
        {"a note without a voice name is voice 1, or 5 on staff 2",
         two_staves + note(pitch("C", 4), 1) + note(pitch("D", 4), 1, "<staff>2</staff>"),
         {{'C', 1}, {'D', 5}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Conv_musicxml_reader reader;
        const auto measures = walkMeasures(reader, {row.content});
        // One measure goes in, so any other count means that the walk failed, and the index below
        // would then have nothing to refer to.
        ASSERT_EQ(measures.size(), 1u);
        EXPECT_EQ(voicesByStep(measures[0]), row.voices);
    }
}

// A note on staff 5 goes to the part made of the file part's staves 5 to
// 8, on its staff 1; a staff beyond any such part leaves the note on its staff.
TEST(ConvMusicXmlNotes, StaffFiveGoesToThePartSplitOffAndStaffNineStays)
{
    Conv_musicxml_reader reader;
    // The three quarters follow each other, so C4 stands at 0, D4 at 1/4 and E4 at 1/2. C4 leaves
    // for the split part, but its time still counts for the notes after it.
    const auto measures =
        walkMeasures(reader, {"<attributes><divisions>1</divisions><staves>4</staves></attributes>" +
                              note(pitch("C", 4), 1, "<staff>5</staff>") + note(pitch("D", 4), 1, "<staff>2</staff>") +
                              note(pitch("E", 4), 1, "<staff>9</staff>")});
    const auto notes = ofType(measures.at(0), PACKET_NOTES);
    // In slot order: E4 (voice 1, at 1/2), then D4 (voice 5).
    ASSERT_EQ(notes.size(), 2u);
    // The note written for staff 9 stays in P1 and carries no staff property, while D4 keeps its
    // staff 2.
    EXPECT_FALSE(notes[0].hasProperty(PROP_STAFF));
    EXPECT_EQ(intOf(notes[1], PROP_STAFF, 1), 2);
    // The part made of the staves 5 to 8 has its own id and its own measures, and the moved note
    // is counted from staff 1 there: 5 - 4 = 1.
    const auto& split = reader.m_parts[u"P1#2"].m_measures;
    ASSERT_EQ(split.size(), 1u);
    const auto moved = ofType(split.begin()->second, PACKET_NOTES);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(intOf(moved[0], PROP_STAFF, 1), 1);
    EXPECT_EQ(std::find(reader.m_part_ids.begin(), reader.m_part_ids.end(), u"P1#2") - reader.m_part_ids.begin(), 1);
}

TEST(ConvMusicXmlNotes, PitchesReadStepAlterAndOctave)
{
    struct Row {
        const char* xml;
        Score_pitch expected;
    };
    // The first number counts diatonic steps from C4, seven to the octave: D5 is 7 + 1 = 8, B3 is
    // -1 and the C of octave -2 is -6 * 7 = -42. The second holds the whole semitones and the
    // third the half semitone left over, so an alter of -1.5 becomes -1 and -1, and 0.5 becomes 0
    // and 1.
    const Row rows[] = {
        {"<p><step>E</step><alter>-0.5</alter><octave>4</octave></p>", Score_pitch(2, 0, -1)},
        {"<p><step>F</step><alter>0.5</alter><octave>4</octave></p>", Score_pitch(3, 0, 1)},
        {"<p><step>B</step><alter>-1.5</alter><octave>3</octave></p>", Score_pitch(-1, -1, -1)},
        {"<p><step>D</step><alter>2</alter><octave>5</octave></p>", Score_pitch(8, 2, 0)},
        {"<p><octave>4</octave><alter>1</alter><step>g</step></p>", Score_pitch(4, 1, 0)},  // any order, any case
        {"<p><step>H</step><octave>5</octave></p>", Score_pitch(7, 0, 0)},  // logged; C stays
        {"<p><step>CC</step><octave>4</octave></p>", Score_pitch(0, 0, 0)},  // ignored
        {"<p><step>A</step></p>", Score_pitch(5, 0, 0)},  // octave 4 when missing
        {"<p><step>A</step><octave>11</octave></p>", Score_pitch(5, 0, 0)},  // beyond 10
        {"<p><step>C</step><octave>-2</octave></p>", Score_pitch(-42, 0, 0)},
        {"<p><step>E</step><alter>3</alter><octave>4</octave></p>", Score_pitch(2, 0, 0)},  // no such alteration
        {"<p><step>E</step><alter>x</alter><octave>4</octave></p>", Score_pitch(2, 0, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        Util_markup markup;
        ustring error;
        const std::string text = row.xml;
        ASSERT_TRUE(decodeMarkupBytes(text.data(), text.size(), markup, error));
        markup.findElem();
        Score_pitch got;
        // The result is true in the rows with an unreadable step, alter or octave as well: such a
        // child falls back to its default and does not make the whole pitch fail. The names of the
        // three children are passed in, which lets the same method read elements that name them
        // differently.
        EXPECT_TRUE(
            Conv_musicxml_reader::readPitch(markup, Conv_xml(markup).root(), u"step", u"alter", u"octave", got));
        EXPECT_EQ(got, row.expected);
    }
}

TEST(ConvMusicXmlNotes, NoteValuesHeadsAndFlags)
{
    // The names are matched with their case, so "Quarter" is as unknown as the empty text. Both
    // give 0/1, a duration of no length, which a caller can tell from a real value.
    const std::pair<const char16_t*, Score_dur> types[] = {
        {u"256th", {1, 256}}, {u"32nd", {1, 32}}, {u"eighth", {1, 8}},  {u"whole", {1, 1}},
        {u"breve", {2, 1}},   {u"long", {4, 1}},  {u"Quarter", {0, 1}}, {u"", {0, 1}},
    };
    for (const auto& [type, value] : types) {
        const Score_dur got = Conv_musicxml_reader::noteTypeDuration(type);
        EXPECT_EQ(got.m_count, value.m_count);
        EXPECT_EQ(got.m_divis, value.m_divis);
    }
    // A head that is not filled sets the high bit on top of its symbol: square is 6 and becomes
    // 0x80 + 6 = 0x86, and a normal head becomes 0x80 alone. "none" stays 9, as it gets no such
    // bit. Filled "yes" changes nothing against an empty text. A name that is not known, like "X"
    // in the wrong case, gives 0, the plain head.
    const struct {
        const char16_t* text;
        const char16_t* filled;
        std::uint8_t symbol;
    } heads[] = {
        {u"x", u"", 1},
        {u"triangle", u"", 2},
        {u"slashed", u"", 3},
        {u"circle-x", u"", 4},
        {u"diamond", u"", 5},
        {u"square", u"", 6},
        {u"inverted triangle", u"", 7},
        {u"cross", u"", 8},
        {u"none", u"", 9},
        {u"la", u"", 6},
        {u"slash", u"", 0},
        {u"X", u"", 0},
        {u"normal", u"no", 0x80},
        {u"square", u"no", 0x86},
        {u"square", u"yes", 6},
        {u"none", u"no", 9},
    };
    for (const auto& head : heads)
        EXPECT_EQ(Conv_musicxml_reader::noteheadSymbol(head.text, head.filled), head.symbol)
            << toUtf8(head.text) << " filled " << toUtf8(head.filled);
    struct Flags {
        const char* what;
        Score_dur duration;
        std::int32_t flags;
    };
    // The count follows the written note value behind the duration, and a plain size limit could
    // not give it. The triplet eighth 1/12 is shorter than the double-dotted sixteenth 7/64, yet
    // it has one flag and the sixteenth two. The unreduced 2/16 has to count like 1/8, and a count
    // of 0 has to give 0 flags.
    const Flags flags[] = {
        {"eighth", {1, 8}, 1},
        {"sixteenth", {1, 16}, 2},
        {"triplet eighth", {1, 12}, 1},
        {"dotted eighth", {3, 16}, 1},
        {"double-dotted sixteenth", {7, 64}, 2},
        {"quarter", {1, 4}, 0},
        {"unreduced eighth", {2, 16}, 1},
        {"zero", {0, 1}, 0},
    };
    for (const Flags& row : flags) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Conv_musicxml_reader::flagCount(row.duration), row.flags);
    }
}

TEST(ConvMusicXmlNotes, GraceNotesLastAnEighthUnlessTypedAndTakeNoTime)
{
    Conv_musicxml_reader reader;
    // With 2 divisions to the quarter, the two main notes of 2 divisions last 1/4 each. The grace
    // notes have no duration element: the first has no type either and gets 1/8, the second takes
    // 1/16 from its type.
    const auto measures = walkMeasures(reader, {divisions(2) + "<note><grace/>" + pitch("D", 5) + "</note>" +
                                                "<note><grace/>" + pitch("E", 5) + "<type>16th</type></note>" +
                                                note(pitch("C", 5), 2) + note(pitch("G", 4), 2)});
    const auto notes = ofType(measures.at(0), PACKET_NOTES);
    ASSERT_EQ(notes.size(), 4u);
    const Score_dur expected[] = {{1, 8}, {1, 16}, {1, 4}, {1, 4}};
    // The grace notes come first in slot order, before the main note at the same position, so the
    // indexes 0 and 1 are the ones that carry the grace property.
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(sameValue(durationOf(notes[i]), expected[i]));
        EXPECT_EQ(notes[i].hasProperty(PROP_IS_GRACE_NOTE), i < 2);
    }
    // The graces stand at 0 with the first main note; the second follows at 1/4.
    std::vector<Score_dur> starts;
    for (const auto& [slot, packet] : measures[0].m_slots) {
        if (packet.type() == PACKET_NOTES)
            starts.push_back(Score_dur(slot.m_pos.m_count, slot.m_pos.m_divis));
    }
    EXPECT_TRUE(sameValue(starts.at(2), Score_dur(0, 1)));
    EXPECT_TRUE(sameValue(starts.at(3), Score_dur(1, 4)));
    // The measure ends at 1/2, the sum of the two quarters. Had the grace notes moved the
    // position, it would be 1/2 + 1/8 + 1/16 = 11/16.
    EXPECT_TRUE(sameValue(measures[0].m_end_pos, Score_dur(1, 2)));
}

TEST(ConvMusicXmlNotes, TripletsSnapToExactValuesWithinThreePercent)
{
    struct Row {
        const char* what;
        int divisions;
        int durations[3];
        std::string header;
        Score_dur expected[3];
    };
    // An exact triplet eighth is 1/12. At 100 divisions 33 is 33/400, one percent below it, and 34
    // is two percent above, so both snap. At 10 divisions 3 is 3/40, ten percent below, and stays
    // as written, while 4/40 is stored as 1/10. The last two rows change only the software header:
    // in the fourth the type and the 3 in 2 ratio give the length, 1/8 * 2/3 = 1/12, however far
    // off the duration is.
    const Row rows[] = {
        {"exact already", 3, {1, 1, 1}, {}, {{1, 12}, {1, 12}, {1, 12}}},
        {"rounded at 100 divisions", 100, {33, 33, 34}, {}, {{1, 12}, {1, 12}, {1, 12}}},
        {"ten percent off at 10 divisions", 10, {3, 3, 4}, {}, {{3, 40}, {3, 40}, {1, 10}}},
        {"an older file of ours takes the type", 10, {3, 3, 4}, software("Scrivo 2.1"), {{1, 12}, {1, 12}, {1, 12}}},
        {"Guitar Zuv closes at the group's length",
         100,
         {33, 33, 34},
         software("Guitar Zuv 5"),
         {{1, 12}, {1, 12}, {1, 12}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string content = divisions(row.divisions);
        for (int d : row.durations) {
            content += note(pitch("C", 5), d,
                            "<type>eighth</type><time-modification><actual-notes>3</actual-notes>"
                            "<normal-notes>2</normal-notes></time-modification>");
        }
        Conv_musicxml_reader reader;
        const auto measures = walkMeasures(reader, {content}, row.header);
        const auto notes = ofType(measures.at(0), PACKET_NOTES);
        // The count is asserted before the loop, because notes and row.expected are indexed side
        // by side.
        ASSERT_EQ(notes.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const Score_dur got = durationOf(notes[i]);
            // Count and divisor are compared one by one and not through sameValue, so the reader
            // has to store the reduced form: 4/40 would fail where 1/10 is expected.
            EXPECT_EQ(got.m_count, row.expected[i].m_count);
            EXPECT_EQ(got.m_divis, row.expected[i].m_divis);
            EXPECT_EQ(intOf(notes[i], PROP_TUPLET_FITS, 0), 3);
            EXPECT_EQ(intOf(notes[i], PROP_TUPLET_INTO, 0), 2);
            // No "tuplet" element: the group ends when its notes fill the
            // length the first note's time modification gives, a quarter.
            EXPECT_EQ(intOf(notes[i], PROP_TUPLETGRP_COUNT, 0), 1);
            EXPECT_EQ(intOf(notes[i], PROP_TUPLETGRP_DIVIS, 0), 4);
        }
    }
}

TEST(ConvMusicXmlNotes, ChordMembersJoinTheLastNoteFiled)
{
    Conv_musicxml_reader reader;
    // The third member names voice 2 while the chord stands in voice 1. The second measure opens
    // with a chord member, which has no note before it in that measure.
    const auto measures =
        walkMeasures(reader, {divisions(1) + note(pitch("C", 4), 1, "<voice>1</voice>") +
                                  note("<chord/>" + pitch("E", 4), 1, "<voice>1</voice><stem>up</stem>") +
                                  note("<chord/>" + pitch("G", 4), 1, "<voice>2</voice>") + note(pitch("D", 4), 1),
                              note("<chord/>" + pitch("F", 4), 1)});
    ASSERT_EQ(measures.size(), 2u);
    const auto notes = ofType(measures[0], PACKET_NOTES);
    ASSERT_EQ(notes.size(), 2u);
    // All three pitches stand in one packet: G4 joins the note filed last, whatever voice the
    // member itself names.
    EXPECT_EQ(pitchesOf(notes[0]), (std::vector<Score_pitch>{{0, 0}, {2, 0}, {4, 0}}));
    // A member's own stem is not the chord's.
    EXPECT_FALSE(notes[0].hasProperty(PROP_FORCED_STEM));
    // Four notes of a quarter are written, but the two members of the chord take no time of their
    // own, so the measure ends at 2 * 1/4 = 1/2.
    EXPECT_TRUE(sameValue(measures[0].m_end_pos, Score_dur(1, 2)));
    // A member with no note before it in its measure is lost.
    EXPECT_TRUE(ofType(measures[1], PACKET_NOTES).empty());
}

TEST(ConvMusicXmlNotes, TiesMarkTheirStartNote)
{
    Conv_musicxml_reader reader;
    // The whole note C4 starts its tie at 0. After the backup a quarter A3 without a tie moves the
    // position to 1/4, where the A3 of voice 2 starts the second tie.
    const auto measures =
        walkMeasures(reader, {divisions(1) + note(pitch("C", 4), 4, "<tie type=\"start\"/><voice>1</voice>") +
                                  "<backup><duration>4</duration></backup>" + note(pitch("A", 3), 1) +
                                  note(pitch("A", 3), 3, "<tie type=\"start\"/><voice>2</voice>"),
                              note(pitch("C", 4), 4, "<tie type=\"stop\"/><voice>1</voice>")});
    ASSERT_EQ(measures.size(), 2u);
    const auto ties = ofType(measures[0], PACKET_TIE);
    ASSERT_EQ(ties.size(), 2u);
    EXPECT_EQ(intOf(ties[0], PROP_ATTACHED_PITCH, 0), Score_pitch(0, 0).toCode());
    EXPECT_FALSE(ties[0].hasProperty(PROP_ATTACHED_VOICE));
    EXPECT_EQ(intOf(ties[0], PROP_SPECIFIC_COUNT, -1), 0);
    // A3 lies two steps below C4, hence -2.
    EXPECT_EQ(intOf(ties[1], PROP_ATTACHED_PITCH, 0), Score_pitch(-2, 0).toCode());
    EXPECT_EQ(intOf(ties[1], PROP_ATTACHED_VOICE, 1), 2);
    EXPECT_TRUE(sameValue(Score_dur(std::uint32_t(intOf(ties[1], PROP_SPECIFIC_COUNT, 0)),
                                    std::uint32_t(intOf(ties[1], PROP_SPECIFIC_DIVIS, 0))),
                          Score_dur(1, 4)));
    // A stop files no packet. It only matters when the ties are paired.
    EXPECT_TRUE(ofType(measures[1], PACKET_TIE).empty());
}

// A tie as "<pitch code> from grace <g>" and, when it names its end, " to
// <count>/<divis> grace <g> voice <v>" (the voice when not its own).
std::string tieText(const Core_packet& tie)
{
    std::string text = std::to_string(intOf(tie, PROP_ATTACHED_PITCH, 0)) + " from grace " +
                       std::to_string(intOf(tie, PROP_SPECIFIC_GRACE, 0));
    // The presence of the end count decides whether the tie names an end at all. The voice is
    // asked for on its own, since an end in the tie's own voice does not carry it.
    if (tie.hasProperty(PROP_TIE_END_COUNT))
        text += " to " + std::to_string(intOf(tie, PROP_TIE_END_COUNT, 0)) + "/" +
                std::to_string(intOf(tie, PROP_TIE_END_DIVIS, 0)) + " grace " +
                std::to_string(intOf(tie, PROP_TIE_END_GRACE, 0));
    if (tie.hasProperty(PROP_TIE_END_VOICE))
        text += " voice " + std::to_string(intOf(tie, PROP_TIE_END_VOICE, 0));
    return text;
}

// The measures once the part's ties are paired with their stops.
std::vector<Conv_musicxml_measure> pairedMeasures(Conv_musicxml_reader& reader,
                                                  const std::vector<std::string>& measures)
{
    std::vector<Conv_musicxml_measure> out;
    if (!walkText(reader, partwise(scorePart("P1", "A"), part("P1", measures))))
        return out;
    // The pairing has to run before the measures are copied, since copies taken first would not
    // show what it writes into the ties.
    reader.dropForeignTies();
    for (const auto& [key, measure] : reader.m_parts[u"P1"].m_measures)
        out.push_back(measure);
    return out;
}

TEST(ConvMusicXmlNotes, TiesIntoOrOutOfGraceNotesNameTheirEnd)
{
    // A tie whose stop is not the next main note of its voice names where
    // it ends, from its start: the grace it ends on (1 up, in file order),
    // the voice when another; a tie out of a grace names its own grace.
    const std::string grace_a = "<note><grace/>" + pitch("A", 4);
    const std::string a = std::to_string(Score_pitch(5, 0).toCode());
    struct Row {
        const char* what;
        std::string notes;
        std::vector<std::string> ties;
    };
    // The opening text grace_a is left without its end tag, so that a row can add a tie or a voice
    // before it closes the note. The end is given as a distance from the tie's start: the first
    // note lasts 1/4, so graces behind it stand at 1/4, numbered 1 and 2. A tie out of a grace
    // ends on the main note at the same position, hence 0/1 with grace 0. Between two main notes
    // in a row no end is written.
    const Row rows[] = {
        {"into a grace",
         note(pitch("A", 4), 1, "<tie type=\"start\"/>") + grace_a + "<tie type=\"stop\"/></note>" +
             note(pitch("G", 4), 1),
         {a + " from grace 0 to 1/4 grace 1"}},
        {"into the second of two graces",
         note(pitch("A", 4), 1, "<tie type=\"start\"/>") + "<note><grace/>" + pitch("G", 4) + "</note>" + grace_a +
             "<tie type=\"stop\"/></note>" + note(pitch("G", 4), 1),
         {a + " from grace 0 to 1/4 grace 2"}},
        {"out of a grace",
         grace_a + "<tie type=\"start\"/></note>" + note(pitch("A", 4), 1, "<tie type=\"stop\"/>"),
         {a + " from grace 1 to 0/1 grace 0"}},
        {"into a grace of another voice",
         note(pitch("A", 4), 1, "<tie type=\"start\"/><voice>1</voice>") + grace_a +
             "<tie type=\"stop\"/><voice>2</voice></note>" + note(pitch("G", 4), 1, "<voice>2</voice>"),
         {a + " from grace 0 to 1/4 grace 1 voice 2"}},
        {"between main notes",
         note(pitch("A", 4), 1, "<tie type=\"start\"/>") + note(pitch("A", 4), 1, "<tie type=\"stop\"/>"),
         {a + " from grace 0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Conv_musicxml_reader reader;
        const auto measures = pairedMeasures(reader, {divisions(1) + row.notes});
        std::vector<std::string> ties;
        for (const Core_packet& tie : ofType(measures.at(0), PACKET_TIE))
            ties.push_back(tieText(tie));
        EXPECT_EQ(ties, row.ties);
    }
    // Into a grace note that opens the next measure: a whole after its start.
    Conv_musicxml_reader reader;
    // The first measure holds no more than a quarter, yet the end lies 1/1 after the start: the
    // distance takes the measure at its full length and not at the length of the notes filed in
    // it.
    const auto measures = pairedMeasures(reader, {divisions(1) + note(pitch("A", 4), 1, "<tie type=\"start\"/>"),
                                                  grace_a + "<tie type=\"stop\"/></note>" + note(pitch("G", 4), 1)});
    ASSERT_EQ(measures.size(), 2u);
    const auto ties = ofType(measures[0], PACKET_TIE);
    ASSERT_EQ(ties.size(), 1u);
    EXPECT_EQ(tieText(ties[0]), a + " from grace 0 to 1/1 grace 1");
}

TEST(ConvMusicXmlNotes, EachLyricIsAVerseAndOtherSiblingsAreNot)
{
    struct Row {
        const char* what;
        std::string lyrics;
        std::vector<std::tuple<std::string, std::int32_t, bool>> expected;  // text, verse (-1 none), continues
    };
    // A first lyric without a number gets no verse property, which shows as -1. On later lyrics
    // the place counts unless the number says something other than 1: in the second row the third
    // lyric is numbered 1 but stands third and becomes verse 3, while the number 7 is kept. The
    // syllabic counts only in front of the text, so "lu" does not continue its word.
    const Row rows[] = {
        // A "play" after the lyric used to become an empty verse 2.
        {"a lyric and a play element",
         "<lyric number=\"1\"><syllabic>begin</syllabic><text>Hal</text></lyric><play/>",
         {{"Hal", 1, true}}},
        {"later lyrics by place unless numbered otherwise",
         "<lyric number=\"1\"><text>a</text></lyric><lyric><text>b</text></lyric><lyric number=\"1\"><text>c</text>"
         "</lyric><lyric number=\"7\"><text>d</text></lyric>",
         {{"a", 1, false}, {"b", 2, false}, {"c", 3, false}, {"d", 7, false}}},
        {"a syllabic after the text is not read",
         "<lyric><text>lu</text><syllabic>middle</syllabic></lyric>",
         {{"lu", -1, false}}},
        {"middle continues, end does not",
         "<lyric number=\"1\"><syllabic>middle</syllabic><text>la</text></lyric>"
         "<lyric number=\"2\"><syllabic>end</syllabic><text>lo</text></lyric>",
         {{"la", 1, true}, {"lo", 2, false}}},
        // A number that is no number is a verse after verse 1.
        {"a lyric without text", "<lyric number=\"x\"><humming/></lyric>", {{"", 2, false}}},
        // It carries the extender of an earlier syllable on.
        {"a lyric that only holds an extender is no syllable", "<lyric number=\"x\"><extend/></lyric>", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Conv_musicxml_reader reader;
        // The lyrics hang on the second note, which is on staff 2 and starts at 1/4, so that
        // neither the staff nor the position checked below is a default.
        const auto measures = walkMeasures(
            reader, {"<attributes><divisions>1</divisions><staves>2</staves></attributes>" + note(pitch("C", 4), 1) +
                     "<note>" + pitch("D", 4) + "<duration>1</duration><staff>2</staff>" + row.lyrics + "</note>"});
        const auto lyrics = ofType(measures.at(0), PACKET_LYRIC);
        // The number of lyrics has to match before the loop, which uses one index for both lists.
        // It also catches an extra empty verse and shows that an extender alone files no packet.
        ASSERT_EQ(lyrics.size(), row.expected.size());
        for (std::size_t i = 0; i < lyrics.size(); ++i) {
            SCOPED_TRACE(i);
            ustring text;
            lyrics[i].getString(PROP_LYRIC_TEXT, text);
            EXPECT_EQ(toUtf8(text), std::get<0>(row.expected[i]));
            EXPECT_EQ(intOf(lyrics[i], PROP_LYRIC_VERSE_NUM, -1), std::get<1>(row.expected[i]));
            // The check asks whether the property is there, not what it holds: a syllable that
            // ends its word carries none.
            EXPECT_EQ(lyrics[i].hasProperty(PROP_WORD_CONTINUES), std::get<2>(row.expected[i]));
            EXPECT_EQ(intOf(lyrics[i], PROP_STAFF, 0), 2);
            EXPECT_TRUE(sameValue(Score_dur(std::uint32_t(intOf(lyrics[i], PROP_SPECIFIC_COUNT, 0)),
                                            std::uint32_t(intOf(lyrics[i], PROP_SPECIFIC_DIVIS, 0))),
                                  Score_dur(1, 4)));
        }
    }
}

// Lyrics of one number and two names are two lines, each kept on its own
// verse whether it stands alone on a note or beside the other.
TEST(ConvMusicXmlNotes, NamedLyricsKeepOneVerseEachWhereverTheyStand)
{
    const auto lyric = [](const std::string& name, const std::string& text) {
        return "<lyric number=\"1\" name=\"" + name + "\"><text>" + text + "</text></lyric>";
    };
    // The middle note has the refrain alone and the last one the verse alone. If the place on the
    // note decided, both would be first on their note and share a verse, although they belong to
    // different lines.
    const std::string content = "<attributes><divisions>1</divisions></attributes>" +
                                note(pitch("C", 5), 1, lyric("verse", "v1") + lyric("refrain", "r1")) +
                                note(pitch("D", 5), 1, lyric("refrain", "r2")) +
                                note(pitch("E", 5), 1, lyric("verse", "v2"));
    Conv_musicxml_reader reader;
    const auto measures = walkMeasures(reader, {content});
    std::map<std::string, std::int32_t> verses;
    for (const Core_packet& packet : ofType(measures.at(0), PACKET_LYRIC)) {
        ustring text;
        packet.getString(PROP_LYRIC_TEXT, text);
        verses[toUtf8(text)] = intOf(packet, PROP_LYRIC_VERSE_NUM, -1);
    }
    // The map is keyed by the text, so four entries show that no lyric was lost. The checks below
    // compare verses with each other and do not fix the numbers, since only the pairing matters
    // here.
    ASSERT_EQ(verses.size(), 4u);
    EXPECT_EQ(verses["v1"], verses["v2"]);
    EXPECT_EQ(verses["r1"], verses["r2"]);
    EXPECT_NE(verses["v1"], verses["r1"]);
}

// A syllable belongs to its note's voice, so that the lyrics of two voices
// of one staff stay apart; voice 1 is the packet's default.
TEST(ConvMusicXmlNotes, LyricsKeepTheVoiceOfTheirNote)
{
    const std::string lyric = "<lyric number=\"1\"><text>la</text></lyric>";
    const std::string content =
        "<attributes><divisions>1</divisions><staves>2</staves></attributes>" +
        note(pitch("C", 5), 1, "<voice>1</voice>" + lyric) + "<backup><duration>1</duration></backup>" +
        note(pitch("A", 4), 1, "<voice>2</voice>" + lyric) + "<backup><duration>1</duration></backup>" +
        note(pitch("C", 3), 1, "<voice>3</voice><staff>2</staff>" + lyric);
    Conv_musicxml_reader reader;
    const auto measures = walkMeasures(reader, {content});
    std::vector<std::pair<std::int32_t, std::int32_t>> kept;  // staff, voice (0: none written)
    // The default 0 for the voice is no real voice, so a lyric without the property is told apart
    // from one that has voice 1 written.
    for (const Core_packet& packet : ofType(measures.at(0), PACKET_LYRIC))
        kept.emplace_back(intOf(packet, PROP_STAFF, 1), intOf(packet, PROP_VOICE, 0));
    // Sorting makes the comparison independent of the order in which the slots hold the lyrics.
    std::sort(kept.begin(), kept.end());
    const std::vector<std::pair<std::int32_t, std::int32_t>> expected = {{1, 0}, {1, 2}, {2, 5}};
    EXPECT_EQ(kept, expected);
}

TEST(ConvMusicXmlNotes, LegacyMelismasExtendTheLastLyricOfTheirVerse)
{
    // Both runs read the same notes and differ in the software header. Without that header the
    // x-melisma elements are passed over and the count stays absent.
    for (const bool legacy : {true, false}) {
        SCOPED_TRACE(legacy);
        Conv_musicxml_reader reader;
        const auto measures =
            walkMeasures(reader,
                         {divisions(1) + "<note>" + pitch("C", 4) +
                              "<duration>1</duration><lyric number=\"1\"><text>Ah</text>"
                              "</lyric><lyric number=\"2\"><text>Oh</text></lyric></note>",
                          "<note>" + pitch("D", 4) + "<duration>1</duration><x-melisma number=\"1\"/></note>" +
                              "<note>" + pitch("E", 4) + "<duration>1</duration><x-melisma number=\"1\"/></note>"},
                         legacy ? software("RerediZuduza") : std::string());
        const auto lyrics = ofType(measures.at(0), PACKET_LYRIC);
        ASSERT_EQ(lyrics.size(), 2u);
        // The two elements stand in the second measure but are added up on the lyric of the first,
        // so the last lyric of a verse is remembered across the barline. They name verse 1, and
        // verse 2 stays without a count.
        EXPECT_EQ(intOf(lyrics[0], PROP_MELISMA_COUNT, 0), legacy ? 2 : 0);
        EXPECT_FALSE(lyrics[1].hasProperty(PROP_MELISMA_COUNT));
    }
}

// An extender that the verse's next syllable ends reaches that syllable's
// note: it counts, as the line is drawn up to it. A stop ends it on the
// note that carries the stop; a rest ends it uncounted.
TEST(ConvMusicXmlNotes, ExtendersCountTheNotesTheyReach)
{
    auto sung = [](const std::string& step, const std::string& lyric) {
        return "<note>" + pitch(step, 4) + "<duration>1</duration>" + lyric + "</note>";
    };
    const std::string ah = "<lyric number=\"1\"><text>Ah</text><extend/></lyric>";
    const std::string la = "<lyric number=\"1\"><text>la</text></lyric>";
    const std::string stop = "<lyric number=\"1\"><extend type=\"stop\"/></lyric>";
    const std::string rest = "<note><rest/><duration>1</duration></note>";
    // In the first case D and E are counted, E because the line is drawn up to its syllable: 2. In
    // the second D alone is reached. In the third the stop on D ends the line there, and E no
    // longer counts. In the last D counts, and the rest cuts the line off before F.
    const struct {
        const char* name;
        std::string notes;
        int melisma;
    } cases[] = {
        {"the next syllable two notes on", sung("C", ah) + sung("D", "") + sung("E", la) + sung("F", ""), 2},
        {"the next syllable on the next note", sung("C", ah) + sung("D", la) + sung("E", "") + sung("F", ""), 1},
        {"a stop before the next syllable", sung("C", ah) + sung("D", stop) + sung("E", la) + sung("F", ""), 1},
        {"a rest before the next syllable", sung("C", ah) + sung("D", "") + rest + sung("F", la), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Conv_musicxml_reader reader;
        const auto measures = walkMeasures(reader, {divisions(1) + c.notes});
        const auto lyrics = ofType(measures.at(0), PACKET_LYRIC);
        // The stop is a lyric that holds an extender alone and files no packet, so each case
        // leaves the two syllables "Ah" and "la".
        ASSERT_EQ(lyrics.size(), 2u);
        EXPECT_EQ(intOf(lyrics[0], PROP_MELISMA_COUNT, 0), c.melisma);
        // The second syllable has no extender of its own and must not take over the count of the
        // first, not even where a note without a lyric follows it.
        EXPECT_FALSE(lyrics[1].hasProperty(PROP_MELISMA_COUNT));
    }
}

TEST(ConvMusicXmlNotes, BeamElementsSetTheOverridesOfTheNoteBefore)
{
    // Two beamed pairs of eighths: the first note of each pair joins the next
    // (1); the end of the first pair breaks the beam to the second (-1).
    std::string content = divisions(2);
    // At 2 divisions to the quarter a duration of 1 is an eighth, which matches the type.
    for (const char* beam : {"begin", "end", "begin", "end"})
        content += note(pitch("C", 5), 1, std::string("<type>eighth</type><beam number=\"1\">") + beam + "</beam>");
    Conv_musicxml_reader reader;
    const auto notes = ofType(walkMeasures(reader, {content}).at(0), PACKET_NOTES);
    ASSERT_EQ(notes.size(), 4u);
    // The value belongs to the gap after a note. The last note ends a beam as well, but no note
    // follows it to be kept apart, so it stays at 0.
    const std::int32_t expected[] = {1, -1, 1, 0};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(intOf(notes[i], PROP_BEAM_OVERRIDES, 0), expected[i]) << i;
}

// A file that writes beams anywhere, also between a note's voice and staff
// (where the part pre-pass steps over a note's children), leaves its notes
// without one unbeamed; a file without any is beamed by the score.
TEST(ConvMusicXmlNotes, NotesWithoutBeamsStandUnbeamedOnlyInFilesThatWriteBeams)
{
    const auto eighth = [](const std::string& beam, bool beam_before_staff) {
        // An empty beam text gives no beam element at all, which is what makes the last row a file
        // without beams.
        const std::string element = beam.empty() ? "" : "<beam number=\"1\">" + beam + "</beam>";
        return note(pitch("C", 5), 1,
                    "<voice>1</voice><type>eighth</type>" + (beam_before_staff ? element : "") + "<staff>1</staff>" +
                        (beam_before_staff ? "" : element));
    };
    struct Row {
        const char* what;
        const char* first_beams[2];
        bool beam_before_staff;
        std::int32_t expected[4];
    };
    // A note without a beam has to be cut off from its neighbours: the second note breaks towards
    // the third and the third towards the fourth, hence -1 twice. The last note has nothing after
    // it and stays at 0. The place of the beam element changes nothing in this. With no beam in
    // the file no override is written, and all four values are the default 0.
    const Row rows[] = {
        {"beams after the staff", {"begin", "end"}, false, {1, -1, -1, 0}},
        {"beams between voice and staff", {"begin", "end"}, true, {1, -1, -1, 0}},
        {"no beams", {"", ""}, false, {0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The last two notes never have a beam. What happens to them depends on the first two.
        const std::string content = divisions(2) + eighth(row.first_beams[0], row.beam_before_staff) +
                                    eighth(row.first_beams[1], row.beam_before_staff) + eighth("", false) +
                                    eighth("", false);
        Conv_musicxml_reader reader;
        const auto notes = ofType(walkMeasures(reader, {content}).at(0), PACKET_NOTES);
        ASSERT_EQ(notes.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(intOf(notes[i], PROP_BEAM_OVERRIDES, 0), row.expected[i]) << i;
    }
}

TEST(ConvMusicXmlNotes, TablatureCopiesLendTheirStringsToTheNotationNotes)
{
    // Staff 1 holds C4 and E4. The backup of 2 returns to the start, where the TAB staff repeats
    // C4 with string 3 and has a rest in place of E4. The voice named "5" is the first on staff 2
    // and becomes voice 5.
    const std::string measure =
        "<attributes><divisions>1</divisions><staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line>"
        "</clef><clef number=\"2\"><sign>TAB</sign><line>5</line></clef></attributes>" +
        note(pitch("C", 4), 1, "<voice>1</voice><staff>1</staff>") +
        note(pitch("E", 4), 1, "<voice>1</voice><staff>1</staff>") + "<backup><duration>2</duration></backup>" +
        note(pitch("C", 4), 1,
             "<voice>5</voice><staff>2</staff><notations><technical><string>3</string><fret>1</fret></technical>"
             "</notations>") +
        note("<rest/>", 1, "<voice>5</voice><staff>2</staff>");
    // The id of the part is the one difference between the two runs.
    for (const bool tab_part : {false, true}) {
        SCOPED_TRACE(tab_part);
        const std::string id = tab_part ? "P1-xtab" : "P1";
        Conv_musicxml_reader reader;
        // The walk is done here and not through walkMeasures, which reads the part P1 back and
        // would miss the other id.
        ASSERT_TRUE(walkText(reader, partwise(scorePart(id, "Guitar"), part(id, {measure}))));
        const Conv_musicxml_part_state& state = reader.m_parts[utf8StringToWide(id)];
        const auto packets = notesAndRests(state.m_measures.begin()->second);
        if (!tab_part) {
            // One note per place; the TAB staff's rest is not filed.
            ASSERT_EQ(packets.size(), 2u);
            // C4 takes string 3 from the copy at its place. E4 faces a rest on the TAB staff, so
            // there is no string to take and its list holds 0.
            EXPECT_EQ(stringsOf(packets[0]), std::vector<std::uint8_t>{3});
            EXPECT_EQ(stringsOf(packets[1]), std::vector<std::uint8_t>{0});
            EXPECT_FALSE(state.m_tab_only);
        } else {
            // A part that stands for a TAB staff keeps its copies.
            ASSERT_EQ(packets.size(), 4u);
            // The notation note gets its string here too. The copy and the rest are filed in
            // addition, in voice 5 and so behind the two notes of voice 1.
            EXPECT_EQ(stringsOf(packets[0]), std::vector<std::uint8_t>{3});
            EXPECT_EQ(intOf(packets[2], PROP_VOICE, 1), 5);
            EXPECT_EQ(stringsOf(packets[2]), std::vector<std::uint8_t>{3});
            EXPECT_EQ(packets[3].type(), PACKET_REST);
        }
    }
}

TEST(ConvMusicXmlNotes, HeadsAccidentalsAndStemsOfTheNote)
{
    struct Row {
        const char* what;
        std::string more;
        std::int32_t property;
        std::vector<std::uint8_t> list;  // empty: a scalar
        std::int32_t value;  // -1: absent
    };
    // In the accidental list 2 stands for a plain accidental and 1 for one in parentheses, which
    // either cautionary or bracket can cause. An explicit parentheses="no" wins over
    // cautionary="yes" and gives 2 again. A slash head is checked twice, because it sets the
    // rhythm property and still leaves the symbol at 0.
    const Row rows[] = {
        {"slash heads show the rhythm", "<notehead>slash</notehead>", PROP_SHOW_AS_RHYTHM, {}, 1},
        {"slash heads keep the plain symbol", "<notehead>slash</notehead>", PROP_NOTE_SYMBOLS, {0}, 0},
        {"x heads", "<notehead>x</notehead>", PROP_NOTE_SYMBOLS, {1}, 0},
        {"an accidental", "<accidental>sharp</accidental>", PROP_CAUTIONARY_ACCIDENTALS, {2}, 0},
        {"a cautionary one in parentheses",
         "<accidental cautionary=\"yes\">sharp</accidental>",
         PROP_CAUTIONARY_ACCIDENTALS,
         {1},
         0},
        {"a bracketed one in parentheses",
         "<accidental bracket=\"yes\">sharp</accidental>",
         PROP_CAUTIONARY_ACCIDENTALS,
         {1},
         0},
        {"a cautionary one the file keeps plain",
         "<accidental cautionary=\"yes\" parentheses=\"no\">sharp</accidental>",
         PROP_CAUTIONARY_ACCIDENTALS,
         {2},
         0},
        {"stem down", "<stem>down</stem>", PROP_FORCED_STEM, {}, ENUM_FORCED_STEM_STEM_DOWN},
        {"no stem", "<stem>none</stem>", PROP_HIDE_STEM, {}, 1},
        {"double stems change nothing", "<stem>double</stem>", PROP_FORCED_STEM, {}, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Conv_musicxml_reader reader;
        const auto notes = ofType(
            walkMeasures(reader, {note(pitch("F", 4, "1"), 4, "<type>quarter</type>" + row.more)}).at(0), PACKET_NOTES);
        ASSERT_EQ(notes.size(), 1u);
        // A row with a list compares the whole vector and ignores its value. The forced stem is an
        // enumeration and is read with enumCode, after a check that it is there, so that -1 can
        // stand for an absent one. The remaining properties go through intOf.
        if (!row.list.empty()) {
            std::vector<std::uint8_t> got;
            notes[0].getUInt8Vector(row.property, got);
            EXPECT_EQ(got, row.list);
        } else if (row.property == PROP_FORCED_STEM) {
            EXPECT_EQ(notes[0].hasProperty(row.property) ? enumCode(notes[0], row.property) : -1, row.value);
        } else {
            EXPECT_EQ(intOf(notes[0], row.property, -1), row.value);
        }
        // This holds in each row: whatever is added to the note, its pitch stays F4 raised by a
        // semitone, three steps above C4.
        EXPECT_EQ(pitchesOf(notes[0]), std::vector<Score_pitch>{Score_pitch(3, 1)});
    }
}

TEST(ConvMusicXmlNotes, HiddenRestsAreFiledAndCounted)
{
    Conv_musicxml_reader reader;
    const auto measures = walkMeasures(reader, {divisions(1) +
                                                "<note print-object=\"no\"><rest/><duration>2</duration>"
                                                "</note>" +
                                                note("<rest/>", 2)});
    const auto rests = ofType(measures.at(0), PACKET_REST);
    ASSERT_EQ(rests.size(), 2u);
    // Both rests are filed as packets, but the count takes in the hidden one alone.
    EXPECT_EQ(measures[0].m_hidden_rests, 1u);
    // The rest the file does not print is a hidden rest; the other is not.
    bool hidden = false;
    EXPECT_EQ(rests[0].getBool(PROP_HIDDEN_REST, hidden), kPacketOk);
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(rests[1].hasProperty(PROP_HIDDEN_REST));
    // The hidden rest takes its time like the other: 1/2 + 1/2 = 1/1.
    EXPECT_TRUE(sameValue(measures[0].m_end_pos, Score_dur(1, 1)));
}

TEST(ConvMusicXmlNotes, HiddenNotesLeaveThePageAndKeepTheirTime)
{
    // Measure 1: C5 with a hidden E5 in its chord; a hidden D5 that ties,
    // trills and has a dynamic, which stays; a hidden grace before E5; F5.
    // Measure 2: a triplet of eighths whose middle note is hidden, then a
    // half and a quarter. Measure 3: a chord of a hidden C5 and a shown E5,
    // then G5.
    const std::string hidden = "<note print-object=\"no\">";
    const std::string triplet =
        "<type>eighth</type><time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
        "</time-modification>";
    Conv_musicxml_reader reader;
    const auto measures = walkMeasures(
        reader,
        {divisions(3) + note(pitch("C", 5), 3, "<type>quarter</type>") + hidden + "<chord/>" + pitch("E", 5) +
             "<duration>3</duration><type>quarter</type></note>" + hidden + pitch("D", 5) +
             "<duration>3</duration><tie type=\"start\"/><type>quarter</type><notations><tied type=\"start\"/>"
             "<ornaments><trill-mark/></ornaments><dynamics><p/></dynamics></notations></note>" +
             hidden + "<grace/>" + pitch("G", 5) + "<type>eighth</type></note>" +
             note(pitch("E", 5), 3, "<type>quarter</type>") + note(pitch("F", 5), 3, "<type>quarter</type>"),
         note(pitch("C", 5), 1, triplet + "<notations><tuplet type=\"start\"/></notations>") + hidden + pitch("D", 5) +
             "<duration>1</duration>" + triplet + "</note>" +
             note(pitch("E", 5), 1, triplet + "<notations><tuplet type=\"stop\"/></notations>") +
             note(pitch("F", 5), 6, "<type>half</type>") + note(pitch("G", 5), 3, "<type>quarter</type>"),
         hidden + pitch("C", 5) + "<duration>6</duration><type>half</type></note>" +
             note("<chord/>" + pitch("E", 5), 6, "<type>half</type>") + note(pitch("G", 5), 6, "<type>half</type>")});
    ASSERT_EQ(measures.size(), 3u);

    // The measure is written out as one line per packet, in slot order, so that a packet that
    // should be gone shows up as an extra line and not just one that is missing.
    std::string first;
    for (const auto& [slot, packet] : measures[0].m_slots) {
        const std::string at = std::to_string(slot.m_pos.m_count) + "/" + std::to_string(slot.m_pos.m_divis);
        if (packet.type() == PACKET_NOTES) {
            first += "notes " + at;
            for (const Score_pitch& p : pitchesOf(packet))
                first += " " + toUtf8(p.toString());
            first += "\n";
        } else if (packet.type() == PACKET_REST) {
            bool flag = false;
            first += "rest " + at + " " + std::to_string(intOf(packet, PROP_DURATION_COUNT, 0)) + "/" +
                     std::to_string(intOf(packet, PROP_DURATION_DIVIS, 0)) +
                     (packet.getBool(PROP_HIDDEN_REST, flag) == kPacketOk && flag ? " hidden" : "") + "\n";
        } else {
            // A tie or trill left over from the hidden D5 would land here and break the
            // comparison. The dynamic is the one packet of this kind that stays.
            first += "other " + std::to_string(packet.type()) + "\n";
        }
    }
    // E5 is missing from the first chord, D5 has become a hidden rest of the same length, and the
    // hidden grace has left nothing behind. Positions are printed as they are stored: a quarter
    // after 1/4 shows as 2/4, not 1/2.
    EXPECT_EQ(first, "other " + std::to_string(PACKET_DYNAMIC) +
                         "\n"
                         "notes 0/1 C5\n"
                         "rest 1/4 1/4 hidden\n"
                         "notes 2/4 E5\n"
                         "notes 3/4 F5\n");
    EXPECT_TRUE(sameValue(measures[0].m_end_pos, Score_dur(1, 1)));

    // The hidden triplet note's rest stays in the group of three.
    std::vector<std::string> group;
    // Packets outside the triplet have no tuplet ratio and read as 0, so the half and the quarter
    // are passed over.
    for (const auto& [slot, packet] : measures[1].m_slots)
        if (intOf(packet, PROP_TUPLET_FITS, 0) != 0)
            group.push_back(std::string(packet.type() == PACKET_REST ? "rest " : "notes ") +
                            std::to_string(intOf(packet, PROP_TUPLETGRP_COUNT, 0)) + "/" +
                            std::to_string(intOf(packet, PROP_TUPLETGRP_DIVIS, 0)));
    EXPECT_EQ(group, (std::vector<std::string>{"notes 1/4", "rest 1/4", "notes 1/4"}));
    // Three times 1/12, the half and the quarter add up to 1/1. If the hidden note lost its time,
    // the measure would end 1/12 early.
    EXPECT_TRUE(sameValue(measures[1].m_end_pos, Score_dur(1, 1)));

    // Measure 3: the shown note of a chord whose first note is hidden heads
    // the chord in the hidden note's place.
    std::string third;
    for (const auto& [slot, packet] : measures[2].m_slots)
        if (packet.type() == PACKET_NOTES || packet.type() == PACKET_REST) {
            third += std::string(packet.type() == PACKET_REST ? "rest" : "notes") + " " +
                     std::to_string(slot.m_pos.m_count) + "/" + std::to_string(slot.m_pos.m_divis);
            for (const Score_pitch& p : pitchesOf(packet))
                third += " " + toUtf8(p.toString());
            third += "\n";
        }
    // E5 is written as a chord member, but the hidden C5 before it leaves it as the head at 0, and
    // G5 follows after the half at 1/2.
    EXPECT_EQ(third, "notes 0/1 E5\nnotes 1/2 G5\n");
    // No rest takes the place of the hidden C5, because E5 already fills its time.
    EXPECT_EQ(measures[2].m_hidden_rests, 0u);
}

TEST(ConvMusicXmlNotes, StoredPitchesSoundWhereTheStaffSaysSo)
{
    struct Row {
        const char* what;
        std::string attributes;
        std::string head;
        Score_pitch expected;
    };
    // The transposition is applied to the stored pitch: D4 one step and two semitones down is C4,
    // and E4 an octave down is 2 - 7 = -5. A one-line staff keeps only the side of middle C on
    // which a note lies: above gives 7, on it 6 and below 5. The alteration is lost there, as the
    // A3 lowered by a semitone shows.
    const Row rows[] = {
        {"a B flat instrument sounds a tone lower",
         "<transpose><diatonic>-1</diatonic><chromatic>-2</chromatic></transpose>", pitch("D", 4), Score_pitch(0, 0)},
        {"an instrument an octave lower",
         "<transpose><diatonic>0</diatonic><chromatic>0</chromatic><octave-change>-1</octave-change></transpose>",
         pitch("E", 4), Score_pitch(-5, 0)},
        {"unpitched notes keep their display place", "<clef><sign>percussion</sign></clef>",
         "<unpitched><display-step>E</display-step><display-octave>4</display-octave></unpitched>", Score_pitch(2, 0)},
        {"a one-line staff above middle C", "<staff-details><staff-lines>1</staff-lines></staff-details>",
         pitch("G", 4), Score_pitch(7, 0)},
        {"a one-line staff on middle C", "<staff-details><staff-lines>1</staff-lines></staff-details>",
         "<unpitched><display-step>C</display-step><display-octave>4</display-octave></unpitched>", Score_pitch(6, 0)},
        {"a one-line staff below middle C", "<staff-details><staff-lines>1</staff-lines></staff-details>",
         pitch("A", 3, "-1"), Score_pitch(5, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Conv_musicxml_reader reader;
        const auto notes = ofType(walkMeasures(reader, {"<attributes><divisions>1</divisions>" + row.attributes +
                                                        "</attributes>" + note(row.head, 1)})
                                      .at(0),
                                  PACKET_NOTES);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(pitchesOf(notes[0]), std::vector<Score_pitch>{row.expected});
    }
}

TEST(ConvMusicXmlNotes, NotesWithoutPitchOrDurationAreDropped)
{
    struct Row {
        const char* what;
        std::string first;
        bool warned;
    };
    // The rows leave out the pitch or a usable duration. Zero and a text that is no number count
    // as no duration, and a rest needs one just like a note.
    const Row rows[] = {
        {"no pitch", "<note><duration>1</duration></note>", false},
        {"no duration", "<note>" + pitch("C", 4) + "</note>", false},
        {"duration 0", note(pitch("C", 4), 0), false},
        {"duration not a number", "<note>" + pitch("C", 4) + "<duration>x</duration></note>", false},
        {"a rest without duration", "<note><rest/></note>", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Conv_musicxml_reader reader;
        const auto measures =
            walkMeasures(reader, {divisions(1) + row.first + note(pitch("D", 4), 1, "<tie type=\"start\"/>")});
        // Rests are looked at too, since the last row would otherwise pass with a rest still
        // filed.
        const auto packets = notesAndRests(measures.at(0));
        ASSERT_EQ(packets.size(), 1u);
        EXPECT_EQ(pitchesOf(packets[0]), std::vector<Score_pitch>{Score_pitch(1, 0)});
        // Nothing moved: the note after it starts the measure.
        for (const auto& [slot, packet] : measures[0].m_slots) {
            if (packet.type() == PACKET_NOTES) {
                EXPECT_EQ(slot.m_pos.m_count, 0u);
            }
        }
        // The end is the quarter of D4 alone, so the dropped element added no time.
        EXPECT_TRUE(sameValue(measures[0].m_end_pos, Score_dur(1, 4)));
        // The tie on the note that follows is still filed, so dropping an element does not upset
        // the reading of the next one.
        EXPECT_EQ(ofType(measures[0], PACKET_TIE).size(), 1u);
        // These notes go without a warning, unlike a duration that is too large to store.
        EXPECT_TRUE(reader.warnings().empty());
    }
}

TEST(ConvMusicXmlNotes, DurationsBeyond32BitsAreDroppedWithAWarning)
{
    Conv_musicxml_reader reader;
    // A duration of 1 is one part in 4 * 2147483647 = 8589934588 of a whole, and that divisor is
    // beyond the 4294967295 that 32 bits can hold. The second divisions element sets a usable
    // value again, so D4 in the same measure is kept.
    const auto measures =
        walkMeasures(reader, {divisions(2147483647) + note(pitch("C", 4), 1) + divisions(1) + note(pitch("D", 4), 1)});
    const auto notes = ofType(measures.at(0), PACKET_NOTES);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(pitchesOf(notes[0]), std::vector<Score_pitch>{Score_pitch(1, 0)});
    // Exactly one warning is expected: the loss of C4 is reported once, and D4 adds none.
    EXPECT_EQ(reader.warnings().size(), 1u);
}

}  // namespace

namespace {

using namespace conv_test;

TEST(ConvMusicXmlNotes, TablatureCopiesOfAChordFindTheirNotesByPitch)
{
    // The copies come in another order than the chord. A string list cannot
    // hold "no string" beside a string, so the first-without-a-string rule
    // alone would put the second copy's string nowhere.
    const auto tabNote = [](const std::string& chord, const std::string& step, int string) {
        // The chord text goes in front of the pitch, so the same helper writes the first copy with
        // an empty text and the later member with the chord element.
        return note(chord + pitch(step, 2), 4,
                    "<voice>5</voice><staff>2</staff><notations><technical><string>" + std::to_string(string) +
                        "</string></technical></notations>");
    };
    // The chord is written as G2 and B2, the copies as B2 on string 5 and then G2 on string 6.
    const std::string measure =
        "<attributes><divisions>1</divisions><staves>2</staves><clef number=\"2\"><sign>TAB</sign></clef>"
        "</attributes>" +
        note(pitch("G", 2), 4, "<staff>1</staff>") + note("<chord/>" + pitch("B", 2), 4, "<staff>1</staff>") +
        "<backup><duration>4</duration></backup>" + tabNote("", "B", 5) + tabNote("<chord/>", "G", 6);
    Conv_musicxml_reader reader;
    const auto notes = ofType(walkMeasures(reader, {measure}).at(0), PACKET_NOTES);
    ASSERT_EQ(notes.size(), 1u);
    // G2 is 4 - 14 = -10 and B2 is 6 - 14 = -8. The chord keeps its own order, and one packet
    // shows that the copies were not filed beside it.
    EXPECT_EQ(pitchesOf(notes[0]), (std::vector<Score_pitch>{{-10, 0}, {-8, 0}}));
    // The strings follow the order of the pitches and not that of the copies: 6 for G2, then 5 for
    // B2. Handing them out as they come would give 5 and 6.
    EXPECT_EQ(stringsOf(notes[0]), (std::vector<std::uint8_t>{6, 5}));
}

}  // namespace

namespace {

using namespace conv_test;

TEST(ConvMusicXmlNotes, TupletSumsCompareInSixtyFourBits)
{
    // Over a divisor near 2^32, compared in 32 bits the sum of two notes
    // would already reach the span of three and close the group early.
    std::string content = divisions(1000000007);
    for (int i = 0; i < 3; ++i) {
        // Each note lasts 1/4000000028, as 4 * 1000000007 is 4000000028, just under 2^32.
        // Comparing sums over such a divisor takes products like 3 * 4000000028 = 12000000084,
        // which do not fit in 32 bits.
        content += note(pitch("C", 5), 1,
                        "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
                        "</time-modification>");
    }
    Conv_musicxml_reader reader;
    // The software header selects the closing of a group by its length, and that is where the sums
    // are compared.
    const auto notes = ofType(walkMeasures(reader, {content}, software("Guitar Zuv 5")).at(0), PACKET_NOTES);
    ASSERT_EQ(notes.size(), 3u);
    for (const Core_packet& packet : notes) {
        // The group has to span all three notes, 3/4000000028. A group closed early would show a
        // smaller count on its packets.
        EXPECT_EQ(intOf(packet, PROP_TUPLETGRP_COUNT, 0), 3);
        // The divisor is above 2147483647 and comes out of intOf as a negative number, so it is
        // cast back to unsigned before the comparison.
        EXPECT_EQ(std::uint32_t(intOf(packet, PROP_TUPLETGRP_DIVIS, 0)), 4000000028u);
    }
}

}  // namespace
