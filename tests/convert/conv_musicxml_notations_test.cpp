// MusicXML notations: slurs, trills and string techniques paired by region
// ids, bends, technical marks, articulations and pauses, tremolos, slides,
// tuplet stops, and the region ids themselves.
#include "core/core_enum_codes.h"
#include "tests/convert/conv_musicxml_note_support.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace {

using namespace conv_test;

// The expression marks come from the shipped expression list.
class ConvMusicXmlNotations : public ::testing::Test {};

// before goes between the duration and the notations, the place for voice, staff, type and
// time-modification. The notations text is wrapped in a single element, so a test that wants two
// has to close and reopen it inside its own text.
std::string notated(const std::string& step, int octave, const std::string& notations, int duration = 1,
                    const std::string& before = {})
{
    return note(pitch(step, octave), duration, before + "<notations>" + notations + "</notations>");
}

Score_dur positionOf(const Core_packet& packet)
{
    // With the defaults 0 and 1 a packet without a stored position reads as 0/1, the start of its
    // measure.
    return Score_dur(std::uint32_t(intOf(packet, PROP_SPECIFIC_COUNT, 0)),
                     std::uint32_t(intOf(packet, PROP_SPECIFIC_DIVIS, 1)));
}

// (start or end, region id, position) of each packet of the type, measure by measure.
struct Region_mark {
    // Either "strt" or "end ", the second filled with a blank to four characters. Comparisons have
    // to include the blank.
    std::string kind;
    std::int32_t id;
    // The index in the walked list, counted from 0, not the number written in the file.
    std::size_t measure;
    Score_dur at;
};

// The marks come out in the order in which the packets stand in their measures, which need not be
// the order in time. A test that pairs marks by their place in the list has to know that order or
// sort them first.
std::vector<Region_mark> regionMarks(const std::vector<Conv_musicxml_measure>& measures, std::int32_t type)
{
    std::vector<Region_mark> out;
    for (std::size_t m = 0; m < measures.size(); ++m) {
        for (const Core_packet& packet : ofType(measures[m], type))
            out.push_back({fourCcText(fourCc(packet, PROP_START_OR_END)), intOf(packet, PROP_REGION_ID, 0), m,
                           positionOf(packet)});
    }
    return out;
}

TEST_F(ConvMusicXmlNotations, SlursEndNewestFirstAndUnnumberedOnesKeepApartByPlacement)
{
    Conv_musicxml_reader reader;
    // The first measure files marks 0 to 3, the second 4 to 6 and the third 7 to 9. The indexes in
    // the checks below rest on that order.
    const auto measures =
        walkMeasures(reader, {divisions(1) + notated("C", 4, "<slur number=\"1\" type=\"start\"/>") +
                                  notated("D", 4, "<slur number=\"1\" type=\"start\"/>") +
                                  notated("E", 4, "<slur number=\"1\" type=\"stop\"/>") +
                                  notated("F", 4, "<slur number=\"1\" type=\"stop\"/>"),
                              // Across the barline: the 0 below and the 0 above pair with their own.
                              notated("C", 5,
                                      "<slur number=\"0\" placement=\"below\" type=\"start\"/>"
                                      "<slur number=\"0\" placement=\"above\" type=\"start\"/>") +
                                  notated("D", 5, "<slur number=\"2\" placement=\"below\" type=\"start\"/>"),
                              notated("E", 5,
                                      "<slur number=\"0\" placement=\"above\" type=\"stop\"/>"
                                      "<slur number=\"2\" type=\"stop\"/><slur number=\"5\" type=\"stop\"/>") +
                                  notated("F", 5, "<slur number=\"0\" placement=\"below\" type=\"stop\"/>")});
    const auto marks = regionMarks(measures, PACKET_SLUR);
    ASSERT_EQ(marks.size(), 10u);  // the stop of slur 5 has no start and files nothing
    // Measure 1: the first stop ends the second slur.
    EXPECT_EQ(marks[2].kind, "end ");
    // Two slurs with number 1 are open at once and a stop takes the newest: the stop on E closes
    // the slur from D, the one on F closes the slur from C.
    EXPECT_EQ(marks[2].id, marks[1].id);
    EXPECT_EQ(marks[3].id, marks[0].id);
    EXPECT_NE(marks[0].id, marks[1].id);
    // E is the third quarter, at 2/4. sameValue compares the values, so it does not matter whether
    // the position is stored as 2/4 or as 1/2.
    EXPECT_TRUE(sameValue(marks[2].at, Score_dur(1, 2)));
    // Measures 2 and 3, in slot order: below 0, above 0, below 2; above 0 end,
    // 2 end, below 0 end.
    EXPECT_EQ(marks[4].kind, "strt");
    // Two slurs numbered 0 are open and the placement of the stop decides between them: above ends
    // the one that started above, although the one below started on the same note.
    EXPECT_EQ(marks[7].id, marks[5].id);
    // Slur 2 started with a placement and its stop gives none. The number alone is enough to pair
    // them.
    EXPECT_EQ(marks[8].id, marks[6].id);
    EXPECT_EQ(marks[9].id, marks[4].id);
    EXPECT_EQ(marks[9].measure, 2u);
    const auto slurs = ofType(measures[1], PACKET_SLUR);
    EXPECT_EQ(enumCode(slurs[0], PROP_STAFF_SIDE), ENUM_MEASNUM_STAFF_SIDE_BELOW);
    EXPECT_EQ(enumCode(slurs[1], PROP_STAFF_SIDE), ENUM_MEASNUM_STAFF_SIDE_ABOVE);
    // A slur without a placement stores no side at all, not a default one.
    EXPECT_FALSE(ofType(measures[0], PACKET_SLUR)[0].hasProperty(PROP_STAFF_SIDE));
}

TEST_F(ConvMusicXmlNotations, SlursPairWhateverOrderTheFileGivesTheirEnds)
{
    // Each row: the measure, then the slur marks it files in slot order as
    // (kind, quarter, staff), slurs told apart by the letter of their id.
    struct Mark {
        const char* kind;
        // Counted in quarters from the start of the measure and compared below as quarter / 4 of a
        // whole note.
        std::uint32_t quarter;
        // The staff the mark is filed on. For an end this is the staff of its start, even when the
        // file writes the stop on the other staff.
        std::int32_t staff;
        char slur;
    };
    struct Row {
        const char* what;
        std::string measure;
        std::vector<Mark> marks;
    };
    const std::string staves = "<attributes><divisions>1</divisions><staves>2</staves></attributes>";
    const auto on = [](int staff) { return "<staff>" + std::to_string(staff) + "</staff>"; };
    const std::string start = "<slur number=\"1\" type=\"start\"/>";
    const std::string stop = "<slur number=\"1\" type=\"stop\"/>";
    // In the first row the stop is read before its start, since the backup leads to the start only
    // later, so pairing has to go by position and not by reading order. In the third, start and
    // stop share a note: the stop at quarter 1 closes slur a from quarter 0, not slur b that
    // begins there. In the last, the continue point files no mark.
    const Row rows[] = {
        {"a stop given before its start, on the staff the file gives first",
         staves + notated("C", 5, "", 1, on(1)) + notated("D", 5, stop, 1, on(1)) +
             "<backup><duration>2</duration></backup>" + notated("C", 3, start, 1, on(2)) +
             notated("D", 3, "", 1, on(2)),
         {{"strt", 0, 2, 'a'}, {"end ", 1, 2, 'a'}}},
        {"a start on one staff, its stop on the other",
         staves + notated("C", 5, start, 1, on(1)) + notated("D", 5, "", 1, on(1)) +
             "<backup><duration>2</duration></backup>" + notated("C", 3, "", 1, on(2)) +
             notated("D", 3, stop, 1, on(2)),
         {{"strt", 0, 1, 'a'}, {"end ", 1, 1, 'a'}}},
        {"the next slur's start written before the stop on the same note",
         divisions(1) + notated("C", 5, start) + notated("D", 5, start + stop) + notated("E", 5, stop),
         {{"strt", 0, 1, 'a'}, {"strt", 1, 1, 'b'}, {"end ", 1, 1, 'a'}, {"end ", 2, 1, 'b'}}},
        {"a continue point inside a slur",
         divisions(1) + notated("C", 5, start) + notated("D", 5, "<slur number=\"1\" type=\"continue\"/>") +
             notated("E", 5, stop),
         {{"strt", 0, 1, 'a'}, {"end ", 2, 1, 'a'}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Conv_musicxml_reader reader;
        const auto measures = walkMeasures(reader, {row.measure});
        ASSERT_EQ(measures.size(), 1u);
        const auto slurs = ofType(measures[0], PACKET_SLUR);
        // EXPECT with continue rather than ASSERT, so that the remaining rows still run. With
        // unequal counts the loop below would index past the end of one of the lists.
        EXPECT_EQ(slurs.size(), row.marks.size());
        if (slurs.size() != row.marks.size())
            continue;
        // The ids themselves are not known beforehand. A letter is bound to the id of the first
        // mark that carries it, and later marks of the same letter must repeat that id.
        std::map<char, std::int32_t> ids;
        for (std::size_t i = 0; i < slurs.size(); ++i) {
            SCOPED_TRACE(i);
            const Mark& mark = row.marks[i];
            EXPECT_EQ(fourCcText(fourCc(slurs[i], PROP_START_OR_END)), mark.kind);
            EXPECT_TRUE(sameValue(positionOf(slurs[i]), Score_dur(mark.quarter, 4)));
            EXPECT_EQ(intOf(slurs[i], PROP_STAFF, 1), mark.staff);
            const std::int32_t id = intOf(slurs[i], PROP_REGION_ID, 0);
            EXPECT_NE(id, 0);
            // A letter met for the first time must bring an id that no earlier letter has, or two
            // slurs of the measure would share one.
            if (ids.count(mark.slur) == 0) {
                for (const auto& [letter, other] : ids)
                    EXPECT_NE(other, id) << letter;
                ids[mark.slur] = id;
            }
            EXPECT_EQ(ids[mark.slur], id);
        }
    }
}

TEST_F(ConvMusicXmlNotations, SlursStartingOnGraceNotesSaySo)
{
    Conv_musicxml_reader reader;
    const auto measures = walkMeasures(reader, {divisions(1) + "<note><grace/>" + pitch("B", 4) +
                                                "<notations><slur type=\"start\"/></notations></note>" +
                                                notated("C", 5, "<slur type=\"stop\"/>")});
    const auto slurs = ofType(measures.at(0), PACKET_SLUR);
    ASSERT_EQ(slurs.size(), 2u);
    // The grace note takes no time of its own, so it stands at the same place as the note after
    // it. The property tells the two apart: it is 1 on the start and missing on the end, which
    // lies on the main note.
    EXPECT_EQ(intOf(slurs[0], PROP_SPECIFIC_GRACE, 0), 1);
    EXPECT_FALSE(slurs[1].hasProperty(PROP_SPECIFIC_GRACE));
}

TEST_F(ConvMusicXmlNotations, TrillsPairWithinTheirVoiceAcrossMeasures)
{
    struct Row {
        const char* what;
        std::vector<std::string> measures;
        std::vector<std::pair<std::string, std::size_t>> marks;  // kind and measure, in order
    };
    const std::string start = "<ornaments><trill-mark type=\"start\"/></ornaments>";
    const std::string stop = "<ornaments><trill-mark type=\"stop\"/></ornaments>";
    // In the first row one mark without a type gives both ends. In the second the middle measure
    // has empty ornaments, which neither end the trill nor add a mark. In the third the stop finds
    // nothing open, so it opens and closes a trill on its own note instead of being lost.
    const Row rows[] = {
        {"a trill on one note",
         {divisions(1) + notated("C", 5, "<ornaments><trill-mark/></ornaments>")},
         {{"strt", 0}, {"end ", 0}}},
        {"a trill from measure 1 to 3",
         {divisions(1) + notated("C", 5, start), notated("D", 5, "<ornaments/>"), notated("E", 5, stop)},
         {{"strt", 0}, {"end ", 2}}},
        {"a stop with nothing open is a trill on its note",
         {divisions(1) + notated("C", 5, stop)},
         {{"strt", 0}, {"end ", 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Conv_musicxml_reader reader;
        const auto measures = walkMeasures(reader, row.measures);
        const auto marks = regionMarks(measures, PACKET_TRILL);
        ASSERT_EQ(marks.size(), row.marks.size());
        for (std::size_t i = 0; i < marks.size(); ++i) {
            EXPECT_EQ(marks[i].kind, row.marks[i].first) << i;
            EXPECT_EQ(marks[i].measure, row.marks[i].second) << i;
            // Comparing with the first mark is enough because a row holds a single trill: its
            // start and its end share one id.
            EXPECT_EQ(marks[i].id, marks[0].id) << i;
            EXPECT_NE(marks[i].id, 0);
        }
        // Once the trill has ended, the last measure must no longer count it as open.
        EXPECT_FALSE(measures.back().m_open_trill_voices[0]);
    }
}

TEST_F(ConvMusicXmlNotations, TrillMarksCarryTheirAccidentalPlacementAndVoice)
{
    Conv_musicxml_reader reader;
    // The backup puts the trilled note at the same place as the note of voice 1, so the attached
    // voice is what says which of the two is trilled.
    const auto measures = walkMeasures(
        reader, {divisions(1) + note(pitch("C", 4), 1, "<voice>1</voice>") + "<backup><duration>1</duration></backup>" +
                 notated("A", 5,
                         "<ornaments><trill-mark placement=\"below\"/><accidental-mark>sharp"
                         "</accidental-mark></ornaments>",
                         1, "<voice>2</voice>")});
    const auto trills = ofType(measures.at(0), PACKET_TRILL);
    ASSERT_EQ(trills.size(), 2u);
    // The start and the end both carry the side, the accidental, the voice and the staff, so
    // neither has to be looked up from the other.
    for (const Core_packet& trill : trills) {
        EXPECT_EQ(fourCcText(fourCc(trill, PROP_STAFF_SIDE)), "belo");
        EXPECT_EQ(fourCcText(fourCc(trill, PROP_ORNAMENT_ACCIDENTAL)), "shrp");
        EXPECT_EQ(intOf(trill, PROP_ATTACHED_VOICE, 1), 2);
        EXPECT_EQ(intOf(trill, PROP_STAFF, 0), 1);
    }
}

TEST_F(ConvMusicXmlNotations, BendsCountSemitonesAsTwoQuarterTones)
{
    struct Row {
        const char* what;
        std::string bend;
        // segments, quarters and times run in parallel, with one entry for each segment of the
        // bend.
        std::vector<std::uint8_t> segments;
        std::vector<std::int8_t> quarters;
        std::vector<double> times;  // shares of the note
    };
    // quarters is twice the semitones, so 3.5 gives 7. An alter of 0 is raised to 1, 6 x 2 = 12 is
    // held to 11, and a missing alter stays at 0. A release adds a second segment that goes back
    // to 0. A pre-bend has the time 0.0 because the note is already bent when it begins.
    const Row rows[] = {
        {"a whole tone and back", "<bend><bend-alter>2</bend-alter><release/></bend>", {0, 1}, {4, 0}, {0.3, 0.7}},
        {"0 is the smallest bend", "<bend><bend-alter>0</bend-alter></bend>", {0}, {1}, {0.6}},
        {"three and a half semitones", "<bend><bend-alter>3.5</bend-alter></bend>", {0}, {7}, {0.6}},
        {"six semitones are held to 11", "<bend><bend-alter>6</bend-alter></bend>", {0}, {11}, {0.6}},
        {"a pre-bend starts bent", "<bend><bend-alter>1</bend-alter><pre-bend/></bend>", {0}, {2}, {0.0}},
        {"a bend without alter", "<bend/>", {0}, {0}, {0.6}},
        {"vibrato", "<other-technical>vibrato</other-technical>", {3}, {0}, {1.0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Conv_musicxml_reader reader;
        // A half note: d = 1/2.
        const auto measures = walkMeasures(
            reader, {divisions(1) + notated("G", 3, "<technical>" + row.bend + "</technical>", 2) + "<note><grace/>" +
                     pitch("A", 3) + "<notations><technical>" + row.bend + "</technical></notations></note>"});
        const auto bends = ofType(measures.at(0), PACKET_BEND);
        ASSERT_EQ(bends.size(), 1u);  // never for the grace note
        std::vector<std::uint8_t> segments;
        std::vector<std::int8_t> quarters;
        std::vector<double> times;
        bends[0].getUInt8Vector(PROP_BEND_RELEASE_SEGMENTS, segments);
        bends[0].getInt8Vector(PROP_BEND_QUARTER_TONES_LIST, quarters);
        bends[0].getDoubleVector(PROP_BEND_WTIMES, times);
        EXPECT_EQ(segments, row.segments);
        EXPECT_EQ(quarters, row.quarters);
        ASSERT_EQ(times.size(), row.times.size());
        // The stored times are lengths in whole notes. The note is a half, so the shares 0.3 and
        // 0.7 are stored as 0.15 and 0.35.
        for (std::size_t i = 0; i < times.size(); ++i)
            EXPECT_DOUBLE_EQ(times[i], row.times[i] * 0.5);
        std::vector<std::uint16_t> attached;
        bends[0].getUInt16Vector(PROP_ATTACHED_PITCHES, attached);
        // The bend is tied to its note by the pitch code: (-3, 0) is three steps below middle C,
        // the G that was walked.
        EXPECT_EQ(attached, std::vector<std::uint16_t>{Score_pitch(-3, 0).toCode()});
        EXPECT_EQ(fourCcText(fourCc(bends[0], PROP_INTO_OUTOF)), "outf");
    }
}

TEST_F(ConvMusicXmlNotations, TechnicalMarksBecomeExpressions)
{
    struct Row {
        const char* what;
        std::string technical;
        std::vector<std::string> idents;  // "Expression ident" of each mark
        const char* side;
    };
    // A hammer-on or pull-off marks the note it arrives at, so the stop makes the expression and
    // the start makes none. Open and harmonic share one mark. A finger above 5, a fret and an
    // unknown plucking letter are passed over, and the other marks keep the order of their
    // elements.
    const Row rows[] = {
        {"a hammer-on start makes nothing", "<hammer-on type=\"start\">H</hammer-on>", {}, ""},
        {"its stop marks the note", "<hammer-on type=\"stop\">H</hammer-on>", {"hmon"}, ""},
        {"a pull-off stop below", "<pull-off type=\"stop\" placement=\"below\">P</pull-off>", {"plof"}, "belo"},
        {"fingers 1 to 5", "<fingering placement=\"above\">3</fingering>", {"fng3"}, "abov"},
        {"no finger 6", "<fingering>6</fingering>", {}, ""},
        {"bows, stops, harmonics and snaps",
         "<down-bow/><up-bow/><stopped/><open/><harmonic/><snap-pizzicato/>",
         {"dnbw", "upbw", "plus", "circ", "circ", "snap"},
         ""},
        {"a fret is no mark, a tap is", "<fret>3</fret><tap>T</tap>", {"gtap"}, ""},
        {"plucking fingers and fingernails",
         "<pluck>p</pluck><pluck>c</pluck><pluck>x</pluck><fingernails/>",
         {"pckp", "pckc", "nail"},
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Conv_musicxml_reader reader;
        // A plain quarter stands first, so that a mark filed at the start of the measure instead
        // of at its note would fail the check for 1/4.
        const auto measures = walkMeasures(reader, {divisions(1) + note(pitch("C", 4), 1) +
                                                    notated("D", 4, "<technical>" + row.technical + "</technical>")});
        const auto marks = ofType(measures.at(0), PACKET_EXPRESSION);
        ASSERT_EQ(marks.size(), row.idents.size());
        for (std::size_t i = 0; i < marks.size(); ++i) {
            ustring ident;
            marks[i].getString(PROP_EXPRESSION_IDENT, ident);
            EXPECT_EQ(toUtf8(ident), row.idents[i]) << i;
            EXPECT_TRUE(sameValue(positionOf(marks[i]), Score_dur(1, 4)));
            // Starts as true so that the check below cannot pass on the initial value.
            bool hidden = true;
            marks[i].getBool(PROP_HIDDEN, hidden);
            EXPECT_FALSE(hidden);
            // An empty side means the row says nothing about it. That the property is absent is
            // not checked.
            if (*row.side != 0) {
                EXPECT_EQ(fourCcText(fourCc(marks[i], PROP_STAFF_SIDE)), row.side);
            }
        }
    }
}

TEST_F(ConvMusicXmlNotations, StringsGoToTheNoteAndItsChord)
{
    Conv_musicxml_reader reader;
    const auto measures = walkMeasures(
        reader, {divisions(1) + notated("G", 2, "<technical><string>6</string><fret>3</fret></technical>") +
                 note("<chord/>" + pitch("D", 3), 1,
                      "<notations><technical><string>5</string><fret>5</fret></technical></notations>") +
                 notated("A", 2, "<technical><string>31</string></technical>")});
    const auto notes = ofType(measures.at(0), PACKET_NOTES);
    ASSERT_EQ(notes.size(), 2u);
    // The chord gives one packet with one string number for each pitch: 6 for the G and 5 for the
    // D that the chord element adds.
    EXPECT_EQ(stringsOf(notes[0]), (std::vector<std::uint8_t>{6, 5}));
    // String 31 is beyond the accepted range. The note is kept and the number is stored as 0.
    EXPECT_EQ(stringsOf(notes[1]), std::vector<std::uint8_t>{0});
}

// Articulations in two "articulations" of a note, in one "notations" or in
// two, make one combined mark as if they stood in one.
TEST_F(ConvMusicXmlNotations, ArticulationsOfSeveralElementsCombine)
{
    // The second row closes the notations element halfway and opens another, because notated wraps
    // the text in just one. In the third the breath mark is not an articulation of the note and
    // leaves the staccato as it is.
    const std::pair<std::string, const char*> rows[] = {
        {"<articulations><accent/></articulations><articulations><staccato/></articulations>", "tsac"},
        {"<articulations><tenuto/></articulations></notations><notations><articulations><strong-accent/>"
         "</articulations>",
         "lgAc"},
        {"<articulations><staccato/></articulations><articulations><breath-mark/></articulations>", "stac"},
    };
    for (const auto& [notations, expected] : rows) {
        SCOPED_TRACE(notations);
        Conv_musicxml_reader reader;
        const auto measures = walkMeasures(reader, {notated("C", 5, notations)});
        const auto notes = ofType(measures.at(0), PACKET_NOTES);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(fourCcText(fourCc(notes[0], PROP_ARTICULATION)), expected);
    }
}

TEST_F(ConvMusicXmlNotations, ArticulationsCombineIntoOneMark)
{
    struct Row {
        std::string tags;
        const char* expected;  // "" for none
    };
    // The accent may stand before its partner or after it. With tenuto, staccato and accent
    // together the tenuto gives way, and the result is the same as for accent and staccato.
    // Detached-legato equals tenuto with staccato. Elements without a counterpart, such as plop
    // and spiccato, leave the note unmarked.
    const Row rows[] = {
        {"<accent/>", "accn"},
        {"<strong-accent/>", "Accn"},
        {"<accent/><staccato/>", "tsac"},
        {"<staccato/><strong-accent/>", "stAc"},
        {"<tenuto/><staccato/>", "mzst"},
        {"<tenuto/><staccato/><accent/>", "tsac"},
        {"<detached-legato/>", "mzst"},
        {"<tenuto/><accent/>", "lgac"},
        {"<tenuto/><strong-accent/>", "lgAc"},
        {"<staccatissimo/>", "stis"},
        {"<staccatissimo/><strong-accent/>", "ssAc"},
        {"<accent/><staccatissimo/>", "ssac"},
        {"<plop/><spiccato/>", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tags);
        Conv_musicxml_reader reader;
        const auto notes =
            ofType(walkMeasures(reader, {notated("C", 5, "<articulations>" + row.tags + "</articulations>")}).at(0),
                   PACKET_NOTES);
        ASSERT_EQ(notes.size(), 1u);
        // A note without an articulation reads as four zero characters, not as an empty string.
        // They have to be built with a count, since a literal converted to a string ends at its
        // first zero.
        EXPECT_EQ(fourCcText(fourCc(notes[0], PROP_ARTICULATION)), *row.expected ? row.expected : std::string(4, '\0'));
    }
}

// The file's side of the mark that makes the articulation is kept: the
// engraver's own choice follows the stem, the file's does not.
TEST_F(ConvMusicXmlNotations, ArticulationsKeepTheSideTheFileGivesThem)
{
    struct Row {
        std::string tags;
        std::uint16_t side;  // 0 for none stored
    };
    // When two marks combine, one side has to be chosen. The tenuto has none, so the staccato's is
    // taken, and the staccatissimo's below wins over the accent's above. An unknown placement
    // stores nothing, and the placement of a breath mark is not taken for the note's articulation.
    const Row rows[] = {
        {"<staccato placement=\"below\"/>", ENUM_ARTICULATION_SIDE_BELOW},
        {"<accent placement=\"above\"/>", ENUM_ARTICULATION_SIDE_ABOVE},
        {"<tenuto/><staccato placement=\"below\"/>", ENUM_ARTICULATION_SIDE_BELOW},
        {"<staccatissimo placement=\"below\"/><accent placement=\"above\"/>", ENUM_ARTICULATION_SIDE_BELOW},
        {"<staccato/>", 0},
        {"<staccato placement=\"sideways\"/>", 0},
        {"<breath-mark placement=\"below\"/>", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tags);
        Conv_musicxml_reader reader;
        const auto notes =
            ofType(walkMeasures(reader, {notated("C", 5, "<articulations>" + row.tags + "</articulations>")}).at(0),
                   PACKET_NOTES);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(enumCode(notes[0], PROP_ARTICULATION_SIDE), row.side);
    }
}

TEST_F(ConvMusicXmlNotations, BreathsCaesurasAndJazzBendsStandWithTheirChord)
{
    struct Row {
        const char* what;
        std::string tags;
        bool legacy;
        const char* pause;  // "" none
        const char* units;  // "" none
        double duration;
        const char* jazz;  // "" none
    };
    // A legacy breath counts 16 units to an eighth: 32 / 16 = 2, while 15 does not reach one
    // eighth and gives no length. 2000000000 / 16 = 125000000 is cut to 1000. Of a breath and a
    // caesura on one note only the caesura is filed, and of a fall and a scoop only the scoop,
    // though it is written second.
    const Row rows[] = {
        {"a legacy breath of 32 lasts two eighths", "<breath-mark duration=\"32\"/>", true, "bret", "egth", 2, ""},
        {"of 15 it has no length", "<breath-mark duration=\"15\"/>", true, "bret", "", 0, ""},
        {"other files give breaths no length", "<breath-mark duration=\"32\"/>", false, "bret", "", 0, ""},
        {"a caesura wins", "<breath-mark duration=\"32\"/><caesura/>", true, "caes", "", 0, ""},
        {"a huge legacy breath is held to the longest pause", "<breath-mark duration=\"2000000000\"/>", true, "bret",
         "egth", 1000, ""},
        {"a scoop before a fall", "<falloff/><scoop/>", false, "", "", 0, "scop"},
        {"a doit", "<doit/>", false, "", "", 0, "doit"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Conv_musicxml_reader reader;
        // C fills the first quarter and the chord of E and G the second, from 1/4 to 2/4. The
        // marks are written on G, the second member, to show that a chord member takes its time
        // from the chord.
        const auto measures =
            walkMeasures(reader,
                         {divisions(1) + note(pitch("C", 4), 1) + note(pitch("E", 4), 1, "<voice>1</voice>") +
                          note("<chord/>" + pitch("G", 4), 1,
                               "<notations><articulations>" + row.tags + "</articulations></notations>")},
                         row.legacy ? software("RerediZuduza") : std::string());
        const auto pauses = ofType(measures.at(0), PACKET_PAUSE);
        const auto jazz = ofType(measures.at(0), PACKET_JAZZ_BEND);
        ASSERT_EQ(pauses.size(), *row.pause ? 1u : 0u);
        ASSERT_EQ(jazz.size(), *row.jazz ? 1u : 0u);
        // A chord member's marks stand at the end of the chord's first note.
        if (!pauses.empty()) {
            EXPECT_EQ(fourCcText(fourCc(pauses[0], PROP_PAUSE_TYPE)), row.pause);
            // A pause without a length leaves the units out altogether, so the duration is read
            // only when units are expected.
            EXPECT_EQ(pauses[0].hasProperty(PROP_PAUSE_UNITS), *row.units != 0);
            if (*row.units != 0) {
                EXPECT_EQ(fourCcText(fourCc(pauses[0], PROP_PAUSE_UNITS)), row.units);
                double duration = 0;
                pauses[0].getDouble(PROP_PAUSE_DURATION, duration);
                EXPECT_EQ(duration, row.duration);
            }
            // None of the rows gives a placement, yet the pause is stored as standing above.
            EXPECT_EQ(fourCcText(fourCc(pauses[0], PROP_STAFF_SIDE)), "abov");
            EXPECT_TRUE(sameValue(positionOf(pauses[0]), Score_dur(2, 4)));
        }
        if (!jazz.empty()) {
            EXPECT_EQ(fourCcText(fourCc(jazz[0], PROP_JAZZ_BEND_TYPE)), row.jazz);
            // The position comes from the chord but the pitch from the member that carries the
            // mark: (4, 0) is the G, not the E below it.
            EXPECT_EQ(intOf(jazz[0], PROP_ATTACHED_PITCH, 0), Score_pitch(4, 0).toCode());
            EXPECT_TRUE(sameValue(positionOf(jazz[0]), Score_dur(2, 4)));
        }
    }
}

TEST_F(ConvMusicXmlNotations, TremolosUndoTheTwoNoteTimeModification)
{
    struct Row {
        const char* what;
        std::string tremolo;
        // The actual-notes of the time modification, always against 1 normal note; 0 leaves the
        // modification out.
        int actual;
        const char* type;
        std::int32_t fits;  // -1 absent
        std::int32_t number;  // -1 absent
    };
    // A two-note tremolo takes the factor 2 out of the time modification: 2 to 1 leaves nothing to
    // store and 4 to 1 leaves 2. The stop note loses the factor too, but gets neither a type nor a
    // number. Single tremolos go up to 5 strokes and with 6 there is no tremolo at all, while a
    // two-note one of 4 strokes is held to 3.
    const Row rows[] = {
        {"2 in the time of 1 loses both", "<tremolo type=\"start\">2</tremolo>", 2, "beam", -1, 2},
        {"4 in the time of 1 keeps 2", "<tremolo type=\"start\">3</tremolo>", 4, "beam", 2, 3},
        {"the stop note too, without a type", "<tremolo type=\"stop\">2</tremolo>", 2, "", -1, -1},
        {"a single-note tremolo", "<tremolo>3</tremolo>", 0, "slsh", -1, 3},
        {"a single tremolo of 4 strokes", "<tremolo type=\"single\">4</tremolo>", 0, "slsh", -1, 4},
        {"a single tremolo of 5 strokes", "<tremolo type=\"single\">5</tremolo>", 0, "slsh", -1, 5},
        {"a single tremolo beyond 5 strokes is no tremolo", "<tremolo type=\"single\">6</tremolo>", 0, "", -1, -1},
        {"an unmeasured one is a buzz roll without a number", "<tremolo type=\"unmeasured\">0</tremolo>", 0, "buzz", -1,
         -1},
        {"a two-note one keeps its time and has 3", "<tremolo type=\"start\">4</tremolo>", 2, "beam", -1, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string modification =
            row.actual == 0 ? std::string()
                            : "<type>quarter</type><time-modification><actual-notes>" + std::to_string(row.actual) +
                                  "</actual-notes><normal-notes>1</normal-notes></time-modification>";
        Conv_musicxml_reader reader;
        const auto notes =
            ofType(walkMeasures(reader, {divisions(4) + notated("C", 5, "<ornaments>" + row.tremolo + "</ornaments>", 4,
                                                                modification)})
                       .at(0),
                   PACKET_NOTES);
        ASSERT_EQ(notes.size(), 1u);
        // No tremolo type reads as four zero characters, as with the articulations.
        EXPECT_EQ(fourCcText(fourCc(notes[0], PROP_TREMOLO_TYPE)), *row.type ? row.type : std::string(4, '\0'));
        EXPECT_EQ(intOf(notes[0], PROP_TUPLET_FITS, -1), row.fits);
        // The two tuplet properties stand together: either both are stored or neither is.
        EXPECT_EQ(notes[0].hasProperty(PROP_TUPLET_INTO), row.fits != -1);
        EXPECT_EQ(intOf(notes[0], PROP_TREMOLO_NUMBER, -1), row.number);
    }
}

TEST_F(ConvMusicXmlNotations, SlidesRunDownOnlyToALowerNoteOfTheirMeasure)
{
    struct Row {
        const char* what;
        std::vector<std::string> measures;
        const char* direction;  // "" for no slide
    };
    // The direction needs both notes, so it is known only at the stop: C lies below E and gives
    // down, while an equal pitch is not lower and gives up. A start whose stop comes in the next
    // measure files nothing. The codes are filled with blanks to four characters.
    const Row rows[] = {
        {"down",
         {divisions(1) + notated("E", 4, "<slide type=\"start\"/>") + notated("C", 4, "<slide type=\"stop\"/>")},
         "dn  "},
        {"an equal pitch counts as up",
         {divisions(1) + notated("E", 4, "<slide type=\"start\"/>") + notated("E", 4, "<slide type=\"stop\"/>")},
         "up  "},
        {"across a barline nothing",
         {divisions(1) + notated("E", 4, "<slide type=\"start\"/>"), notated("C", 4, "<slide type=\"stop\"/>")},
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Conv_musicxml_reader reader;
        const auto measures = walkMeasures(reader, row.measures);
        // Collected over all measures, so that in the last row a slide filed on either side of the
        // barline would be found.
        std::vector<Core_packet> slides;
        for (const auto& measure : measures) {
            for (const Core_packet& slide : ofType(measure, PACKET_SLIDE))
                slides.push_back(slide);
        }
        ASSERT_EQ(slides.size(), *row.direction ? 1u : 0u);
        if (slides.empty())
            continue;
        EXPECT_EQ(fourCcText(fourCc(slides[0], PROP_SLIDE_DIRECTION)), row.direction);
        // The packet belongs to the note where the slide begins: the E, in voice 1, at the start
        // of the measure.
        EXPECT_EQ(intOf(slides[0], PROP_ATTACHED_PITCH, 0), Score_pitch(2, 0).toCode());
        EXPECT_EQ(intOf(slides[0], PROP_ATTACHED_VOICE, 0), 1);
        EXPECT_TRUE(sameValue(positionOf(slides[0]), Score_dur(0, 1)));
    }
}

TEST_F(ConvMusicXmlNotations, PausesBowsGlissandiAndArpeggios)
{
    Conv_musicxml_reader reader;
    // The first note names staff 2 but no voice and is counted as voice 5. The bow, the fermatas
    // and the tenuto stand directly in the notations here, not inside technical or articulations.
    const auto measures =
        walkMeasures(reader, {"<attributes><divisions>1</divisions><staves>2</staves></attributes>" +
                              notated("C", 4,
                                      "<fermata type=\"inverted\"/><up-bow/><glissando type=\"start\"/>"
                                      "<arpeggiate direction=\"up\"/>",
                                      1, "<staff>2</staff>") +
                              notated("D", 4, "<glissando type=\"stop\"/><fermata/><tenuto/><tied type=\"stop\"/>")});
    const Conv_musicxml_measure& m = measures.at(0);
    const auto pauses = ofType(m, PACKET_PAUSE);
    // The inverted fermata, the plain one and the tenuto, in this order.
    ASSERT_EQ(pauses.size(), 3u);
    EXPECT_EQ(fourCcText(fourCc(pauses[0], PROP_PAUSE_TYPE)), "ferm");
    // An inverted fermata goes below its staff, while the plain one on the next note stores no
    // side.
    EXPECT_EQ(fourCcText(fourCc(pauses[0], PROP_STAFF_SIDE)), "belo");
    EXPECT_EQ(intOf(pauses[0], PROP_STAFF, 1), 2);
    EXPECT_FALSE(pauses[1].hasProperty(PROP_STAFF_SIDE));
    // A tenuto directly in the notations becomes a pause without a length, not an articulation of
    // the note.
    EXPECT_EQ(fourCcText(fourCc(pauses[2], PROP_PAUSE_TYPE)), "teno");
    EXPECT_FALSE(pauses[2].hasProperty(PROP_PAUSE_UNITS));
    const auto bows = ofType(m, PACKET_EXPRESSION);
    ASSERT_EQ(bows.size(), 1u);
    // The bow becomes an expression like the technical marks, tucked in by its alignment and filed
    // on the staff of its note.
    EXPECT_EQ(enumCode(bows[0], PROP_ALIGNMENT), ENUM_ALIGNMENT_TUCKED);
    EXPECT_EQ(intOf(bows[0], PROP_STAFF, 1), 2);
    const auto glisses = ofType(m, PACKET_GLISS);
    // The start on staff 2 and the stop on the other note make one packet together. It is attached
    // to the voice of the start.
    ASSERT_EQ(glisses.size(), 1u);
    EXPECT_EQ(intOf(glisses[0], PROP_ATTACHED_VOICE, 0), 5);
    const auto notes = ofType(m, PACKET_NOTES);
    ASSERT_EQ(notes.size(), 2u);
    // In slot order the staff-2 note (voice 5) comes second.
    EXPECT_EQ(fourCcText(fourCc(notes[1], PROP_ARPEGGIO)), "arup");
    EXPECT_FALSE(notes[0].hasProperty(PROP_ARPEGGIO));
}

TEST_F(ConvMusicXmlNotations, LegacyStringTechniquesNegateTheirKeyBelow)
{
    // A string technique numbered 2 below keys -2, so a stop without placement
    // does not end it; a slur numbered 2 below keys 2 and does.
    Conv_musicxml_reader reader;
    // The stop of sul-g looks for key 2, finds only -2 open and files nothing. That leaves three
    // technique packets: the start of sul G and the two ends of sul A, whose number 0 is the same
    // with either sign.
    const auto measures =
        walkMeasures(reader,
                     {divisions(1) +
                      notated("C", 4,
                              "<sul-g number=\"2\" placement=\"below\" type=\"start\"/>"
                              "<slur number=\"2\" placement=\"below\" type=\"start\"/>") +
                      notated("D", 4, "<sul-g number=\"2\" type=\"stop\"/><slur number=\"2\" type=\"stop\"/>") +
                      notated("E", 4, "<sul-a number=\"0\" type=\"start\"/>") +
                      notated("F", 4, "<sul-a number=\"0\" type=\"stop\"/>")},
                     software("RerediZuduza"));
    const auto techniques = ofType(measures.at(0), PACKET_GUITAR_TECHNIQUE);
    ASSERT_EQ(techniques.size(), 3u);
    ustring text;
    techniques[0].getString(PROP_SCORE_TEXT, text);
    EXPECT_EQ(text, u"sul G");
    // The sul G line is stored under the palm mute technique, so its text is what tells it apart.
    EXPECT_EQ(enumCode(techniques[0], PROP_GUITAR_TECHNIQUE), ENUM_GUITAR_TECHNIQUE_PALM_MUTE);
    EXPECT_EQ(fourCcText(fourCc(techniques[1], PROP_START_OR_END)), "strt");
    EXPECT_EQ(fourCcText(fourCc(techniques[2], PROP_START_OR_END)), "end ");
    // The two defaults differ on purpose of the check: if both packets lacked an id, 0 and -1
    // would still compare unequal.
    EXPECT_EQ(intOf(techniques[2], PROP_REGION_ID, 0), intOf(techniques[1], PROP_REGION_ID, -1));
    // Start and end: the same stop without a placement that failed for the string technique does
    // close the slur.
    EXPECT_EQ(ofType(measures[0], PACKET_SLUR).size(), 2u);
}

TEST_F(ConvMusicXmlNotations, TupletStopClosesTheGroup)
{
    // A triplet of eighths, then a nested group: a triplet quarter holding a
    // triplet of triplet sixteenths is read as one group closed at its stop.
    const std::string triplet = "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes>"
                                "</time-modification>";
    Conv_musicxml_reader reader;
    // With 3 divisions to a quarter a unit is 1/12. The three eighths add up to 3/12 = 1/4 by the
    // stop, and the quarter of 2 units adds 2/12 = 1/6.
    const auto measures = walkMeasures(
        reader, {divisions(3) + notated("C", 5, "<tuplet type=\"start\"/>", 1, "<type>eighth</type>" + triplet) +
                 note(pitch("D", 5), 1, "<type>eighth</type>" + triplet) +
                 notated("E", 5, "<tuplet type=\"stop\"/>", 1, "<type>eighth</type>" + triplet) +
                 note(pitch("F", 5), 2, "<type>quarter</type>" + triplet)});
    const auto notes = ofType(measures.at(0), PACKET_NOTES);
    ASSERT_EQ(notes.size(), 4u);
    // Each note of a group carries the length of the whole group. That length is known only at the
    // stop, so it has to be written back to the notes read before.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(intOf(notes[i], PROP_TUPLETGRP_COUNT, 0), 1) << i;
        EXPECT_EQ(intOf(notes[i], PROP_TUPLETGRP_DIVIS, 0), 4) << i;
    }
    // The quarter opens a group that no stop closes: the measure's end
    // closes it at what it holds.
    EXPECT_EQ(intOf(notes[3], PROP_TUPLETGRP_COUNT, 0), 1);
    EXPECT_EQ(intOf(notes[3], PROP_TUPLETGRP_DIVIS, 0), 6);
    // The running sum is back at zero after the measure, so nothing of an unclosed group is
    // carried on.
    EXPECT_EQ(measures[0].m_tuplet_sum.m_count, 0u);
}

TEST_F(ConvMusicXmlNotations, UnknownNotationsAreSkipped)
{
    Conv_musicxml_reader reader;
    const auto notes = ofType(
        walkMeasures(reader, {notated("C", 5, "<non-arpeggiate/><accidental-mark>flat</accidental-mark><sul-a/>")})
            .at(0),
        PACKET_NOTES);
    // The note itself is kept. The elements it does not know how to use are passed over without a
    // warning, among them sul-a, which here has no type and stands in a file not marked as legacy.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(reader.warnings().empty());
}

TEST_F(ConvMusicXmlNotations, DynamicsOfANoteStandAtItsStart)
{
    Conv_musicxml_reader reader;
    // The first note has no dynamic, so that the places 1/4 and 2/4 tell the start of a note from
    // the start of the measure.
    const auto measures = walkMeasures(reader, {divisions(1) + note(pitch("C", 4), 1) +
                                                notated("D", 4, "<dynamics placement=\"above\"><p/></dynamics>") +
                                                notated("E", 4, "<dynamics><fz/></dynamics>")});
    const auto dynamics = ofType(measures.at(0), PACKET_DYNAMIC);
    // Of the two dynamics only p makes a dynamic packet; fz is looked for among the expressions
    // below.
    ASSERT_EQ(dynamics.size(), 1u);
    EXPECT_EQ(enumCode(dynamics[0], PROP_DYNAMIC), ENUM_DYNAMIC_P);
    EXPECT_EQ(enumCode(dynamics[0], PROP_STAFF_SIDE), ENUM_MEASNUM_STAFF_SIDE_ABOVE);
    EXPECT_TRUE(sameValue(positionOf(dynamics[0]), Score_dur(1, 4)));
    // The note names no staff, and the dynamic does not store a default one.
    EXPECT_FALSE(dynamics[0].hasProperty(PROP_STAFF));
    // An accent-like dynamic becomes an expression at its note.
    const auto expressions = ofType(measures.at(0), PACKET_EXPRESSION);
    ASSERT_EQ(expressions.size(), 1u);
    EXPECT_TRUE(sameValue(positionOf(expressions[0]), Score_dur(2, 4)));
}

TEST(ConvMusicXmlRegionIds, ATakenDrawMovesOnToTheNextFreeId)
{
    // Whatever the draw, the one free id is found, also by wrapping past 32767.
    for (const std::uint16_t free_id : {std::uint16_t(1), std::uint16_t(5), std::uint16_t(32767)}) {
        Conv_musicxml_part_state part;
        for (std::uint16_t id = 1; id <= 32767 && id != 0; ++id) {
            // Takes every id of the range except one, so the answer does not depend on where the
            // search begins.
            if (id != free_id)
                part.m_region_ids[std::size_t(Conv_region_kind::slur)].m_taken.insert(id);
        }
        EXPECT_EQ(part.newRegionId(Conv_region_kind::slur, 0), free_id);
        // With none free the answer is 0, at once.
        EXPECT_EQ(part.newRegionId(Conv_region_kind::slur, 0), 0);
        // The count includes the id just handed out: newRegionId marks its result as taken itself,
        // and the call that answered 0 added nothing.
        EXPECT_EQ(part.m_region_ids[std::size_t(Conv_region_kind::slur)].m_taken.size(), 32767u);
    }
}

// An ended region's id serves again from the next measure on, for every kind.
TEST(ConvMusicXmlRegionIds, EndedIdsServeAgainFromTheNextMeasure)
{
    for (const Conv_region_kind kind : {Conv_region_kind::hairpin, Conv_region_kind::octave, Conv_region_kind::trill,
                                        Conv_region_kind::slur, Conv_region_kind::technique}) {
        SCOPED_TRACE(int(kind));
        Conv_musicxml_part_state part;
        // More regions than ids, one after the other, each in a measure of its own.
        std::size_t dropped = 0;
        // An id ended in one measure is free again in the next, so the loop can run on. If ended
        // ids did not come back, the 233 calls after the first 32767 would answer 0 and be counted
        // as dropped.
        for (std::int32_t measure = 0; measure < 33000; ++measure) {
            const std::uint16_t id = part.newRegionId(kind, measure);
            dropped += id == 0;
            part.endRegion(kind, id, measure);
        }
        EXPECT_EQ(dropped, 0u);
    }
    // Within the measure an ended id stays taken: the packets of one measure
    // do not stand in reading order.
    Conv_musicxml_part_state part;
    std::uint16_t last = 0;
    // Takes the whole range within measure 7 and remembers the id given out last, which is the one
    // that is then ended.
    for (std::uint16_t n = 0; n < kConvMaxRegionId; ++n)
        last = part.newRegionId(Conv_region_kind::hairpin, 7);
    part.endRegion(Conv_region_kind::hairpin, last, 7);
    // In measure 7 the ended id still counts as taken, so the range is full and the answer is 0.
    // In measure 8 it is the only free one, so the answer must be exactly this id.
    EXPECT_EQ(part.newRegionId(Conv_region_kind::hairpin, 7), 0u);
    EXPECT_EQ(part.newRegionId(Conv_region_kind::hairpin, 8), last);
    // Each kind has the whole range.
    EXPECT_NE(part.newRegionId(Conv_region_kind::slur, 8), 0u);
}

// More slurs and technique lines than there are region ids, read from a
// file: each measure's marks take the ids that earlier measures' ended ones
// gave back, and every mark reaches the score.
TEST_F(ConvMusicXmlNotations, ALongScoreKeepsEveryRegionPastTheIdRange)
{
    // 5600 measures with 6 regions each make 33600 regions.
    constexpr int kMeasures = 5600;
    const std::string kTwelveFour =
        "<attributes><divisions>1</divisions><time><beats>12</beats><beat-type>4</beat-type></time></attributes>";
    const std::string dashes_start = "<direction><direction-type><words>x</words></direction-type>"
                                     "<direction-type><dashes type=\"start\" number=\"1\"/></direction-type>"
                                     "</direction>";
    const std::string dashes_stop =
        "<direction><direction-type><dashes type=\"stop\" number=\"1\"/></direction-type></direction>";
    struct Case {
        const char* what;
        std::int32_t type;
        int per_measure;  // regions started in each measure
        bool ends_next;  // they end in the next measure: one more measure ends the last ones
        // last is true for the final measure, where a case whose regions end in the next measure
        // must not start new ones.
        std::function<std::string(int measure, bool last)> measure;
    };
    const Case cases[] = {
        {"six slurs one after another in each measure", PACKET_SLUR, 6, false,
         [](int, bool) {
             std::string text;
             // Six pairs of a start and a stop on twelve quarters fill the 12/4 measure.
             for (int k = 0; k < 6; ++k)
                 text += notated("C", 4, "<slur type=\"start\"/>") + notated("D", 4, "<slur type=\"stop\"/>");
             return text;
         }},
        // Slur k runs from note k of one measure to note k of the next, so
        // numbers 1..6 are open at once and every slur crosses a barline.
        {"slurs 1..6 open at once across each barline", PACKET_SLUR, 6, true,
         [](int m, bool last) {
             std::string text;
             for (int k = 1; k <= 6; ++k) {
                 const std::string n = std::to_string(k);
                 // The first measure has nothing to stop. Afterwards note k ends slur k of the
                 // measure before and then starts the next slur with the same number.
                 std::string marks = m == 0 ? "" : "<slur type=\"stop\" number=\"" + n + "\"/>";
                 if (!last)
                     marks += "<slur type=\"start\" number=\"" + n + "\"/>";
                 text += notated("E", 4, marks);
             }
             return text;
         }},
        {"technique lines one after another", PACKET_GUITAR_TECHNIQUE, 6, false,
         [&](int, bool) {
             std::string text;
             // Each line begins before one note and ends before the next, so a quarter lies
             // between an end and the following start.
             for (int k = 0; k < 6; ++k)
                 text += dashes_start + note(pitch("C", 4), 1) + dashes_stop + note(pitch("D", 4), 1);
             return text;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> measures;
        // A case that ends its regions one measure later gets 5601 measures, the last of them with
        // stops alone.
        const int count = kMeasures + (c.ends_next ? 1 : 0);
        // A meter that holds the twelve notes of a measure.
        for (int m = 0; m < count; ++m)
            measures.push_back((m == 0 ? kTwelveFour : std::string()) + c.measure(m, m + 1 == count));
        const std::size_t regions = std::size_t(kMeasures) * std::size_t(c.per_measure);
        // Guards the test itself: with a shorter score or a wider id range it would pass without a
        // single id being used twice.
        ASSERT_GT(regions, std::size_t(kConvMaxRegionId));

        // The walk: each end carries the id of the start it closes.
        Conv_musicxml_reader walker;
        const auto walked = walkMeasures(walker, measures);
        ASSERT_EQ(walked.size(), std::size_t(count));
        // The starts that have not met their end yet, by region id.
        std::map<std::int32_t, Region_mark> open;
        std::size_t starts = 0;
        std::size_t mismatched = 0;
        // In the order of the music; at one place, ends before starts.
        auto marks = regionMarks(walked, c.type);
        // The packets stand in slot order, but the pairing below needs them in time. Places with
        // different divisors are compared by cross products: 1/4 comes before 1/3 because 1 x 3 is
        // less than 1 x 4. The products of 32-bit numbers need 64 bits. Ends go first at one
        // place, so that a slur closes before the next one on that note opens.
        std::stable_sort(marks.begin(), marks.end(), [](const Region_mark& a, const Region_mark& b) {
            if (a.measure != b.measure)
                return a.measure < b.measure;
            if (!sameValue(a.at, b.at))
                return std::uint64_t{a.at.m_count} * b.at.m_divis < std::uint64_t{b.at.m_count} * a.at.m_divis;
            return a.kind == "end " && b.kind == "strt";
        });
        for (const Region_mark& mark : marks) {
            if (mark.kind == "strt") {
                ++starts;
                // emplace refuses an id that is still in the map. Two regions open at once under
                // one id therefore count as a mismatch.
                mismatched += !open.emplace(mark.id, mark).second;
            } else {
                const auto found = open.find(mark.id);
                // An end whose id is not open has lost its start, or carries the id of another
                // region.
                mismatched += found == open.end();
                if (found != open.end())
                    open.erase(found);
            }
        }
        EXPECT_EQ(starts, regions);
        EXPECT_EQ(mismatched, 0u);
        // No start may be left over; in the case across barlines the extra measure has to close
        // the last six.
        EXPECT_TRUE(open.empty());
        EXPECT_EQ(walker.droppedCount(), 0u);

        // The import: every region reaches the score, none dropped or repaired.
        Conv_musicxml_reader reader;
        // The full read uses a reader of its own, so no state left by the walk can influence it.
        Score_document document;
        ASSERT_TRUE(readText(reader, partwise(scorePart("P1", "A"), part("P1", measures)), document));
        // Counts the starts alone, one for each region, so the sum can be compared with regions
        // directly.
        std::size_t imported = 0;
        for (const Core_packet& packet : ofType(document.partsVector().at(0).packetList(), c.type))
            imported += fourCcText(fourCc(packet, PROP_START_OR_END)) == "strt";
        EXPECT_EQ(imported, regions);
        EXPECT_EQ(reader.droppedCount(), 0u);
        // A warning fails the test and shows its text, even when the counts are right.
        for (const ustring& w : reader.warnings())
            ADD_FAILURE() << toUtf8(w);
    }
}

TEST(ConvMusicXmlRegionIds, OpenTrillsAreStacksPerVoice)
{
    // Voice 1 holds a and then b, voice 2 holds c. Popping gives the newest first and 0 from an
    // empty stack, and emptying voice 1 leaves the trill of voice 2 where it is.
    Conv_musicxml_part_state part;
    const std::uint16_t a = part.pushOpenTrill(1, 0);
    const std::uint16_t b = part.pushOpenTrill(1, 0);
    const std::uint16_t c = part.pushOpenTrill(2, 0);
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(part.popOpenTrill(1, 0), b);
    EXPECT_EQ(part.popOpenTrill(1, 0), a);
    EXPECT_EQ(part.popOpenTrill(1, 0), 0);
    EXPECT_EQ(part.popOpenTrill(2, 0), c);
}

TEST_F(ConvMusicXmlNotations, SlursAreDroppedWithAWarningWhenNoIdIsFree)
{
    Conv_musicxml_reader reader;
    Util_markup markup;
    ustring error;
    const std::string text =
        partwise(scorePart("P1", "A"),
                 part("P1", {notated("C", 4, "<slur type=\"start\"/>") + notated("D", 4, "<slur type=\"stop\"/>")}));
    // The steps of the read are run one by one, because the ids have to be taken in the middle:
    // after prescanParts has created P1 and before readRoot reads the notes.
    ASSERT_TRUE(decodeMarkupBytes(text.data(), text.size(), markup, error));
    reader.scanForGuitarZuv(markup);
    // The part list creates P1; its ids are all taken before the notes are read.
    markup.findElem();
    reader.prescanParts(markup);
    for (std::uint16_t id = 1; id <= 32767 && id != 0; ++id)
        reader.m_parts[u"P1"].m_region_ids[std::size_t(Conv_region_kind::slur)].m_taken.insert(id);
    ASSERT_TRUE(reader.readRoot(markup));
    EXPECT_TRUE(ofType(reader.m_parts[u"P1"].m_measures.begin()->second, PACKET_SLUR).empty());
    // One warning for the slur as a whole: its start is dropped with the line, and the stop then
    // finds nothing open and stays silent.
    EXPECT_EQ(reader.warnings().size(), 1u);
}

// Past the first few lines the drops are only counted, and one summary line
// per reason ends the read.
TEST_F(ConvMusicXmlNotations, ManyDropsEndInOneSummaryLine)
{
    Conv_musicxml_reader reader;
    Util_markup markup;
    ustring error;
    std::vector<std::string> notes;
    // Five slurs, which end before the next one starts; the two hairpins follow as the last entry.
    // The pieces are joined into one measure afterwards.
    for (int i = 0; i < 5; ++i)
        notes.push_back(notated("C", 4, "<slur type=\"start\"/>") + notated("D", 4, "<slur type=\"stop\"/>"));
    const std::string wedges = "<direction><direction-type><wedge type=\"crescendo\"/></direction-type></direction>"
                               "<direction><direction-type><wedge type=\"stop\"/></direction-type></direction>";
    notes.push_back(wedges + wedges);
    std::string measures;
    for (const std::string& n : notes)
        measures += n;
    const std::string text = partwise(scorePart("P1", "A"), part("P1", {measures}));
    ASSERT_TRUE(decodeMarkupBytes(text.data(), text.size(), markup, error));
    markup.findElem();
    reader.prescanParts(markup);
    // Takes the whole range in the id set of every region kind, so that slurs and hairpins alike
    // find no free id.
    for (std::uint16_t id = 1; id <= kConvMaxRegionId; ++id) {
        for (Conv_region_ids& ids : reader.m_parts[u"P1"].m_region_ids)
            ids.m_taken.insert(id);
    }
    Score_document document;
    // The whole read is needed, not the walk of the notes alone, because the summary is written
    // when the read ends.
    ASSERT_TRUE(reader.readMarkup(document, markup));
    std::vector<ustring> summaries;
    std::size_t slur_lines = 0;
    // Sorts the warnings by their text: the summary speaks of several regions and their part, the
    // single lines name one slur each.
    for (const ustring& w : reader.warnings()) {
        if (w.find(u"dropped: every region id of their part was in use") != ustring::npos)
            summaries.push_back(w);
        slur_lines += w == u"MusicXML: a slur was dropped: every region id of its part is in use";
    }
    // More slurs are dropped than get a line of their own; beyond kConvDropLines they show only in
    // the totals.
    EXPECT_EQ(slur_lines, kConvDropLines);
    // The totals count the drops that had their own line as well, and both kinds of region share
    // one line because the reason is the same.
    EXPECT_EQ(summaries, std::vector<ustring>{
                             u"MusicXML: 5 slurs and 2 hairpins dropped: every region id of their part was in use"});
    // 5 slurs and 2 hairpins: a region counts once, not once for its start and once for its end.
    EXPECT_EQ(reader.droppedCount(), 7u);
}

}  // namespace
