// The MusicXML writer on scores built in code: each export is compared
// byte for byte with its golden file under data/ (set SCRIVO_UPDATE_GOLDENS=1
// to write them again, then read the difference), and the helpers and the
// failures are checked on their own.
#include "tests/convert/conv_writer_fixtures.h"
#include "tests/support/unprivileged_user.h"

#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace conv_writer_test;

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void expectGolden(const std::string& name, const std::string& text)
{
    const std::filesystem::path golden = std::filesystem::path(SCRIVO_CONVERT_DATA_FOLDER) / (name + ".musicxml");
    if (std::getenv("SCRIVO_UPDATE_GOLDENS") != nullptr) {
        std::ofstream(golden, std::ios::binary) << text;
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(golden)) << golden;
    EXPECT_EQ(text, readFile(golden)) << "export differs from " << golden;
}

std::size_t timesWritten(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

Score_pitch pitch(std::int8_t diatone, std::int8_t chromat = 0, std::int8_t quarter = 0)
{
    return Score_pitch(diatone, chromat, quarter);
}

void setMeasnumTexts(Score_document& document, const std::vector<const char16_t*>& texts)
{
    std::size_t index = 0;
    Core_packet_list& meta = document.metapart().packetList();
    for (Core_packet_node* node = meta.firstNode(); node != meta.endNode() && index < texts.size();
         node = node->m_next) {
        if (node->m_packet.type() == PACKET_MARKER_POINT)
            node->m_packet.setString(PROP_MEASNUM_TEXT, texts[index++]);
    }
}

// ---- goldens

// A 2/2 measure of a half and three triplet quarters has LCM 6 and so
// divisions 24 (half 48, triplet quarter 16, ratio 3/2 with start and stop);
// a 4/4 measure of eighths has LCM 8 and divisions 8, beamed in pairs; a 6/4
// measure holds a dotted quarter, a double-dotted and a triple-dotted one and
// a double-dotted eighth rest; quarter-tone and flat alterations are written.
TEST(MusicXmlWriterGolden, DivisionsDotsAndTuplets)
{
    Score_builder score;
    score.measure({meter(2, 2), key(ENUM_TONIC_C)});
    score.measure({meter(4, 4)});
    score.measure({meter(6, 4)});
    score.addPart(u"Flute", {
                                {notes(0, 1, 2, {pitch(0)}), tuplet(notes(3, 1, 6, {pitch(1)}), 3, 2, 1, 2),
                                 tuplet(notes(4, 1, 6, {pitch(2, 0, 1)}), 3, 2, 1, 2),
                                 tuplet(notes(5, 1, 6, {pitch(3, -1, -1)}), 3, 2, 1, 2)},
                                {notes(0, 1, 8, {pitch(4)}), notes(1, 1, 8, {pitch(5)}), notes(2, 1, 8, {pitch(6, -1)}),
                                 notes(3, 1, 8, {pitch(7)}), notes(4, 1, 2, {pitch(0), pitch(2), pitch(4)})},
                                {notes(0, 3, 8, {pitch(0)}), notes(12, 7, 16, {pitch(1)}),
                                 notes(26, 15, 32, {pitch(2)}), rest(41, 7, 32)},
                            });
    expectGolden("divisions-dots-tuplets", exportText(score.finish()));
}

// Three measures numbered 12 get the labels 12, 12.1 and 12.2; a pickup is
// implicit, a partial measure is not; a measure without notes in a one-staff
// part gets one hidden whole-measure rest without voice or staff; the title
// escapes "&", "<" and ">" but keeps its apostrophe; an empty software text
// leaves out the encoding element; the last measure ends light-heavy.
TEST(MusicXmlWriterGolden, LabelsPickupsAndHiddenRests)
{
    Score_builder score(u"Tom & Jerry's <Suite>");
    score.measure({meter(3, 4)}, ENUM_MARKER_TYPE_PICKUP);
    score.measure();
    score.measure();
    score.measure({}, ENUM_MARKER_TYPE_PARTIAL);
    score.addPart(u"Oboe", {{notes(0, 1, 4, {pitch(4)})}, {notes(0, 3, 4, {pitch(3)})}});
    Score_document& document = score.finish();
    setMeasnumTexts(document, {u"11", u"12", u"12", u"12"});
    expectGolden("labels-pickups-hidden-rests", exportText(document, nullptr, u""));
}

// Repeats and endings: a forward repeat, a first ending for ten repeats
// whose number list stops after seven, its backward repeat, the last ending
// and its discontinue, a double bar; the second part writes the endings with
// print-object='no' and the repeats as they are.
TEST(MusicXmlWriterGolden, RepeatsAndEndings)
{
    Core_packet forward(PACKET_SECTION_REPEAT);
    forward.setEnum(PROP_REPEAT_TYPE, fourCc("rpst"));
    Core_packet ending(PACKET_SECTION_REPEAT);
    ending.setEnum(PROP_REPEAT_TYPE, fourCc("rpng"));
    ending.setUInt32(PROP_NUMBER_OF_REPEATS, 10);
    Core_packet last(PACKET_SECTION_REPEAT);
    last.setEnum(PROP_REPEAT_TYPE, fourCc("rpen"));
    last.setUInt32(PROP_NUMBER_OF_REPEATS, 10);
    Core_packet double_bar(PACKET_SECTION_BREAK);
    double_bar.setBool(PROP_DOUBLE_BAR, true);
    Score_builder score;
    score.measure({meter(2, 4), forward});
    score.measure({ending});
    score.measure({last});
    score.measure({double_bar});
    score.addPart(u"Violin", {{notes(0, 1, 2, {pitch(1)})}});
    score.addPart(u"Viola", {{notes(0, 1, 2, {pitch(-2)})}}, ENUM_CLEF_TYPE_ALTO);
    expectGolden("repeats-endings", exportText(score.finish()));
}

// The last ending closing on the score's last measure: its barline is the
// final one as well as the ending's close.
TEST(MusicXmlWriter, LastEndingOnTheLastMeasureKeepsTheFinalBarline)
{
    Core_packet ending(PACKET_SECTION_REPEAT);
    ending.setEnum(PROP_REPEAT_TYPE, fourCc("rpng"));
    Core_packet last(PACKET_SECTION_REPEAT);
    last.setEnum(PROP_REPEAT_TYPE, fourCc("rpen"));
    Score_builder score;
    score.measure({meter(2, 4), ending});
    score.measure({last});
    score.addPart(u"Violin", {{notes(0, 1, 2, {pitch(1)})}});
    const std::string xml = exportText(score.finish());
    EXPECT_TRUE(std::regex_search(
        xml,
        std::regex(R"(<barline location='right'>\s*<bar-style>light-heavy</bar-style>\s*<ending type='discontinue')")))
        << xml;
}

// Two-note beamed tremolo: both quarters are typed half with ratio 2/1, the
// first writes the tremolo start, the second its stop.
TEST(MusicXmlWriterGolden, BeamedTremoloDoublesItsNotes)
{
    Core_packet first = notes(0, 1, 4, {pitch(0)});
    first.setEnum(PROP_TREMOLO_TYPE, fourCc("beam"));
    first.setUInt8(PROP_TREMOLO_NUMBER, 2);
    Score_builder score;
    score.measure({meter(2, 4)});
    score.addPart(u"Violin", {{first, notes(1, 1, 4, {pitch(2)})}});
    expectGolden("tremolo", exportText(score.finish()));
}

// Directions: a tempo of 132.25 quarters (per-minute 132, tempo 132) and a
// dotted quarter at 60 without text (tempo 90) in the first part only; a
// rehearsal mark; words with escaped text; a crescendo wedge and its stop;
// an 8va and its stop; a clef change to treble 8vb inside the measure; a
// dynamic under a note, pizz. and arco with their sound lines.
TEST(MusicXmlWriterGolden, Directions)
{
    Core_packet quick = at(PACKET_TEMPO, 0);
    quick.setUInt32(PROP_BEAT_COUNT, 1);
    quick.setUInt32(PROP_BEAT_DIVIS, 4);
    quick.setDouble(PROP_BEATS_PER_MIN, 132.25);
    quick.setString(PROP_SCORE_TEXT, u"Vivo");
    Core_packet dotted = at(PACKET_TEMPO, 0);
    dotted.setUInt32(PROP_BEAT_COUNT, 3);
    dotted.setUInt32(PROP_BEAT_DIVIS, 8);
    dotted.setDouble(PROP_BEATS_PER_MIN, 60.0);
    Core_packet mark = at(PACKET_REHEARSAL, 0);
    mark.setString(PROP_SCORE_TEXT, u"A");
    Core_packet words = at(PACKET_TEXT, 1);
    words.setString(PROP_SCORE_TEXT, u"dolce & <calmo>");
    Core_packet wedge = at(PACKET_HAIRPIN, 0);
    wedge.setEnum(PROP_START_OR_END, fourCc("strt"));
    wedge.setEnum(PROP_HAIRPIN_DIRECTION, fourCc("cres"));
    wedge.setUInt16(PROP_REGION_ID, 7);
    Core_packet wedge_end = at(PACKET_HAIRPIN, 2);
    wedge_end.setEnum(PROP_START_OR_END, fourCc("end "));
    wedge_end.setUInt16(PROP_REGION_ID, 7);
    Core_packet octave = at(PACKET_OCTAVE, 0);
    octave.setEnum(PROP_OCTAVE_TYPE, fourCc("8va "));
    octave.setEnum(PROP_START_OR_END, fourCc("strt"));
    octave.setUInt16(PROP_REGION_ID, 3);
    Core_packet octave_end = at(PACKET_OCTAVE, 2);
    octave_end.setEnum(PROP_OCTAVE_TYPE, fourCc("8va "));
    octave_end.setEnum(PROP_START_OR_END, fourCc("end "));
    octave_end.setUInt16(PROP_REGION_ID, 3);
    Core_packet change = clef(ENUM_CLEF_TYPE_TREBLE_8VB);
    change.setUInt32(PROP_RHYTHMIC_COUNT, 2);
    Core_packet loud = at(PACKET_DYNAMIC, 0);
    loud.setEnum(PROP_DYNAMIC, fourCc("dy1f"));
    Core_packet pizz = at(PACKET_EXPRESSION, 0);
    pizz.setString(PROP_EXPRESSION_IDENT, u"pizz");
    Core_packet arco = at(PACKET_EXPRESSION, 2);
    arco.setString(PROP_EXPRESSION_IDENT, u"arco");
    Score_builder score;
    score.measure({meter(4, 4), quick, mark});
    score.measure({dotted});
    score.addPart(u"Violin", {
                                 {loud, entered(wedge, 0, 4), entered(octave, 0, 4), notes(0, 1, 4, {pitch(7)}), words,
                                  notes(1, 1, 4, {pitch(8)}), entered(wedge_end, 2, 4), entered(octave_end, 2, 4),
                                  entered(change, 2, 4), notes(2, 1, 2, {pitch(-1)})},
                                 {pizz, notes(0, 1, 2, {pitch(0)}), arco, rest(2, 1, 2)},
                             });
    score.addPart(u"Cello", {{notes(0, 1, 1, {pitch(-12)})}}, ENUM_CLEF_TYPE_BASS);
    expectGolden("directions", exportText(score.finish()));
}

// Chord symbols of the metapart: C7(b9) with a six-string diagram whose
// lowest string is muted (frame-strings 6, five frame notes with fingers),
// and a chord with the extensions 90 and 111 (two added degrees, 9 flat and
// 11 sharp) over a bass note.
TEST(MusicXmlWriterGolden, HarmonyAndFrames)
{
    Core_packet c7b9 = at(PACKET_CHORD_SYMBOL, 0);
    c7b9.setEnumCode(PROP_CHORD_ROOT, ENUM_TONIC_C);
    c7b9.setEnum(PROP_CHORD_FLAVOR, fourCc("cfmj"));
    c7b9.setUInt8Vector(PROP_CHORD_EXTENSIONS, {7, 90});
    c7b9.setBool(PROP_SHOW_DIAGRAM, true);
    c7b9.setUInt16Vector(PROP_PITCHES, {pitch(-7).toCode(), pitch(-5).toCode(), pitch(-1, -1).toCode(),
                                        pitch(1, -1).toCode(), pitch(4).toCode()});
    c7b9.setInt8Vector(PROP_CHORD_FINGERINGS, {3, 2, 4, 1, 1});
    c7b9.setUInt8Vector(PROP_TAB_STRINGS, {5, 4, 3, 2, 1});
    Core_packet altered = at(PACKET_CHORD_SYMBOL, 2);
    altered.setEnumCode(PROP_CHORD_ROOT, ENUM_TONIC_B_FLAT);
    altered.setEnum(PROP_CHORD_FLAVOR, fourCc("cfmn"));
    altered.setUInt8Vector(PROP_CHORD_EXTENSIONS, {7, 90, 111});
    altered.setEnumCode(PROP_CHORD_OVER, ENUM_TONIC_F_SHARP);
    Score_builder score;
    score.measure({meter(4, 4), c7b9, entered(altered, 2, 4)});
    score.addPart(u"Guitar", {{notes(0, 1, 1, {pitch(0)})}});
    expectGolden("harmony-frames", exportText(score.finish()));
}

// An instrument in the header, used by the part from its start.
Core_packet headerInstrument(std::uint32_t reference, std::uint16_t sounding_pitch, std::uint16_t direction,
                             std::uint8_t octaves)
{
    Core_packet instrument(PACKET_INSTRUMENT);
    instrument.setUInt32(PROP_TRACK_REFERENCE, reference);
    instrument.setString(PROP_TRACK_NAME, u"Clarinet");
    instrument.setEnumCode(PROP_SOUNDING_PITCH, sounding_pitch);
    instrument.setEnumCode(PROP_SOUNDING_DIRECTION, direction);
    instrument.setUInt8(PROP_SOUNDING_OCTAVE, octaves);
    return instrument;
}

Core_packet useInstrument(std::uint32_t reference)
{
    Core_packet use(PACKET_USE_INSTRUMENT);
    use.setUInt32Vector(PROP_TRACK_REFS, {reference});
    return use;
}

// A B-flat instrument in concert C major is written in D major (fifths 2)
// with a transpose of diatonic -1, chromatic -2, its notes a tone higher; an
// instrument sounding an octave lower gets diatonic 0, chromatic 0 and
// octave-change -1.
TEST(MusicXmlWriterGolden, TransposingInstruments)
{
    Score_builder score;
    score.m_document.headerPackets().pushBack(
        headerInstrument(20001, ENUM_TONIC_B_FLAT, ENUM_SOUNDING_DIRECTION_DOWN, 0));
    score.m_document.headerPackets().pushBack(headerInstrument(20002, ENUM_TONIC_C, ENUM_SOUNDING_DIRECTION_DOWN, 1));
    score.measure({meter(4, 4), key(ENUM_TONIC_C)});
    score.addPart(u"Clarinet in B\u266d", {{notes(0, 1, 1, {pitch(0)})}}, ENUM_CLEF_TYPE_TREBLE, 1,
                  {useInstrument(20001)});
    score.addPart(u"Bass Guitar", {{notes(0, 1, 1, {pitch(-10)})}}, ENUM_CLEF_TYPE_BASS, 1, {useInstrument(20002)});
    expectGolden("transposing", exportText(score.finish()));
}

// The written key is the one the staff shows: the concert key moved by the
// transposition, and past seven sharps or flats its equal (a B-flat
// instrument in concert F sharp major shows four flats, not eight sharps).
TEST(MusicXmlWriter, TransposedKeysAreWrittenAsTheirStavesShowThem)
{
    const struct {
        std::uint16_t sounding, concert;
        const char* written;
    } cases[] = {
        {ENUM_TONIC_B_FLAT, ENUM_TONIC_F_SHARP, "<fifths>-4</fifths>"},
        {ENUM_TONIC_B_FLAT, ENUM_TONIC_E, "<fifths>6</fifths>"},
        {ENUM_TONIC_E_FLAT, ENUM_TONIC_B, "<fifths>-4</fifths>"},
        {ENUM_TONIC_A, ENUM_TONIC_D_FLAT, "<fifths>4</fifths>"},
        {ENUM_TONIC_A, ENUM_TONIC_C_SHARP, "<fifths>4</fifths>"},
        {ENUM_TONIC_C, ENUM_TONIC_F_SHARP, "<fifths>6</fifths>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "sounding " << c.sounding << ", concert " << c.concert);
        Score_builder score;
        score.m_document.headerPackets().pushBack(headerInstrument(20001, c.sounding, ENUM_SOUNDING_DIRECTION_DOWN, 0));
        score.measure({meter(4, 4), key(c.concert)});
        score.addPart(u"Clarinet", {{notes(0, 1, 1, {pitch(0)})}}, ENUM_CLEF_TYPE_TREBLE, 1, {useInstrument(20001)});
        const std::string text = exportText(score.finish());
        EXPECT_NE(text.find(c.written), std::string::npos) << text.substr(text.find("<key>"), 60);
    }
}

// A clef change at a measure's start is written once, in the measure's
// attributes, for the staff it stands on; one later in the measure keeps
// its own attributes at its place.
TEST(MusicXmlWriter, ClefChangeAtAMeasureStartIsWrittenOnce)
{
    auto lower = [](std::uint32_t count, std::uint32_t divis, Score_pitch p) {
        Core_packet packet = notes(0, count, divis, {p}, 5);
        packet.setUInt8(PROP_STAFF, 2);
        return packet;
    };
    Core_packet treble_below = entered(clef(ENUM_CLEF_TYPE_TREBLE, 2), 0, 1);
    Core_packet bass_above = entered(at(PACKET_CLEF, 2), 2, 4);
    bass_above.setEnumCode(PROP_CLEF_TYPE, ENUM_CLEF_TYPE_BASS);
    bass_above.setUInt8(PROP_STAFF, 1);
    Score_builder score;
    score.measure({meter(4, 4)});
    score.measure();
    score.addPart(
        u"Piano",
        {{notes(0, 1, 1, {pitch(2)}), lower(1, 1, pitch(-12))},
         {treble_below, notes(0, 1, 2, {pitch(2)}), bass_above, notes(2, 1, 2, {pitch(-10)}), lower(1, 1, pitch(-3))}},
        ENUM_CLEF_TYPE_TREBLE, 2, {entered(clef(ENUM_CLEF_TYPE_BASS, 2), 0, 1)});
    const std::string text = exportText(score.finish());
    const std::size_t second = text.find("<measure number='2'");
    ASSERT_NE(second, std::string::npos) << text;
    const std::string measure = text.substr(second, text.find("</measure>", second) - second);
    EXPECT_EQ(timesWritten(measure, "<clef number='2'>"), 1u) << measure;
    EXPECT_EQ(timesWritten(measure, "<clef number='1'>"), 1u) << measure;
    const std::size_t treble = measure.find("<clef number='2'>");
    EXPECT_LT(treble, measure.find("<note")) << "the treble clef opens the measure";
    EXPECT_GT(measure.find("<clef number='1'>"), measure.find("<note")) << "the bass clef follows the first half";
    EXPECT_NE(measure.substr(treble, measure.find("</clef>", treble) - treble).find("<sign>G</sign>"),
              std::string::npos);
}

// A part with a notation staff and a tablature staff is written in two
// passes: the notes with voice 1 on staff 1, a backup to the measure start,
// then the same notes with voice 5 on staff 2, stem none, string and fret
// (C3 on string 5 fret 3, G3 open on string 3, C4 on string 2 fret 1);
// the first measure carries the staff details of the standard tuning. The
// empty second measure gets one hidden rest per pass, the second with voice
// 5 and staff 2.
TEST(MusicXmlWriterGolden, NotationAndTablaturePasses)
{
    Core_packet notation(PACKET_STAFF_CONTROL);
    notation.setUInt8(PROP_STAFF, 1);
    notation.setUInt8(PROP_NUMBER_OF_STAFF_LINES, 5);
    Core_packet tab(PACKET_STAFF_CONTROL);
    tab.setUInt8(PROP_STAFF, 2);
    tab.setEnumCode(PROP_STAFF_TYPE, ENUM_STAFF_TYPE_TABLATURE);
    tab.setUInt16Vector(PROP_TAB_TUNING, {pitch(2).toCode(), pitch(-1).toCode(), pitch(-3).toCode(), pitch(-6).toCode(),
                                          pitch(-9).toCode(), pitch(-12).toCode()});
    Core_packet tab_clef = clef(ENUM_CLEF_TYPE_TAB, 2);
    Score_builder score;
    score.measure({meter(2, 4)});
    score.measure();
    Core_packet chord = notes(0, 1, 4, {pitch(-7), pitch(-3)});
    chord.setUInt8Vector(PROP_TAB_STRINGS, {5, 3});
    Core_packet single = notes(1, 1, 4, {pitch(0)});
    single.setUInt8Vector(PROP_TAB_STRINGS, {2});
    score.addPart(u"Guitar", {{chord, single}}, ENUM_CLEF_TYPE_TREBLE_8VB, 2, {notation, tab, tab_clef});
    expectGolden("tablature-passes", exportText(score.finish()));
}

// ---- helpers

TEST(MusicXmlWriterHelpers, ToDivisionsCountsPerQuarterInSixtyFourBits)
{
    struct Case {
        Score_dur duration;
        std::uint32_t divisions;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {{1, 4}, 24, 24},  // quarter with divisions 24
        {{1, 12}, 24, 8},  // triplet eighth
        {{1, 4}, 8, 8},  // LCM 8 keeps divisions 8
        {{3, 8}, 8, 12},  // dotted quarter
        {{1, 0}, 8, 0},  // a missing duration never divides by 0
        {{4000000000u, 1}, 1024, 16384000000000ull},  // 32 bits would wrap
    };
    for (const Case& c : cases)
        EXPECT_EQ(Conv_musicxml_writer::toDivisions(c.duration, c.divisions), c.expected)
            << c.duration.m_count << "/" << c.duration.m_divis;
}

TEST(MusicXmlWriterHelpers, NoteTypesEscapesAndClefs)
{
    EXPECT_STREQ(Conv_musicxml_writer::noteTypeName({2, 8}), "quarter");
    EXPECT_STREQ(Conv_musicxml_writer::noteTypeName({2, 1}), "breve");
    EXPECT_STREQ(Conv_musicxml_writer::noteTypeName({4, 1}), "long");
    EXPECT_STREQ(Conv_musicxml_writer::noteTypeName({16, 2}), "maxima");
    EXPECT_STREQ(Conv_musicxml_writer::noteTypeName({1, 256}), "256th");
    EXPECT_STREQ(Conv_musicxml_writer::noteTypeName({3, 8}), "whole");  // dots are stripped by the caller
    std::string text = "a&b <c> 'd' \"e\"";
    Conv_musicxml_writer::escapeText(text);
    EXPECT_EQ(text, "a&amp;b &lt;c&gt; 'd' \"e\"");
    EXPECT_STREQ(Conv_musicxml_writer::clefSign(ENUM_CLEF_TYPE_TREBLE_8VB).m_sign, "G");
    EXPECT_EQ(Conv_musicxml_writer::clefSign(ENUM_CLEF_TYPE_TREBLE_8VB).m_octave_change, -1);
    EXPECT_STREQ(Conv_musicxml_writer::clefSign(999).m_sign, "");
    EXPECT_EQ(Conv_musicxml_writer::clefLine(-2), 2);
    EXPECT_EQ(Conv_musicxml_writer::clefLine(-1), 3);  // truncated toward zero
    EXPECT_EQ(Conv_musicxml_writer::clefLine(2), 4);
    EXPECT_STREQ(Conv_musicxml_writer::muteName(u"cupm"), "cup");
    EXPECT_STREQ(Conv_musicxml_writer::muteName(u"pizz"), "");
}

// Seventeen parts: channels 1 to 9, then 11 to 16, and 16 for every later
// part; channel 10 is never given.
TEST(MusicXmlWriter, MidiChannelsSkipTheDrumChannel)
{
    Score_builder score;
    score.measure({meter(4, 4)});
    for (int i = 0; i < 17; ++i)
        score.addPart(u"Part", {});
    const std::string text = exportText(score.finish());
    std::vector<int> channels;
    for (std::size_t at = text.find("<midi-channel>"); at != std::string::npos;
         at = text.find("<midi-channel>", at + 1))
        channels.push_back(std::atoi(text.c_str() + at + 14));
    EXPECT_EQ(channels, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 16, 16}));
}

// Per-minute keeps three significant digits without an exponent: a tempo of
// 1000 is not "1e+03".
TEST(MusicXmlWriter, FastTempoIsAPlainNumber)
{
    Core_packet tempo = at(PACKET_TEMPO, 0);
    tempo.setUInt32(PROP_BEAT_COUNT, 1);
    tempo.setUInt32(PROP_BEAT_DIVIS, 4);
    tempo.setDouble(PROP_BEATS_PER_MIN, 1000.0);
    Score_builder score;
    score.measure({meter(4, 4), tempo});
    score.addPart(u"Part", {});
    const std::string text = exportText(score.finish());
    EXPECT_NE(text.find("<per-minute>1000</per-minute>"), std::string::npos) << text;
    EXPECT_NE(text.find("<sound tempo='1000'/>"), std::string::npos);
}

// A slur whose stop stands where no note starts is never closed in its
// part; it does not take a number from the next part, whose slurs start
// again at 1.
TEST(MusicXmlWriter, OpenStatesEndWithTheirPart)
{
    Core_packet open = at(PACKET_SLUR, 0);
    open.setUInt16(PROP_REGION_ID, 5);
    open.setEnum(PROP_START_OR_END, fourCc("strt"));
    Core_packet start = open;
    start.setUInt16(PROP_REGION_ID, 9);
    Core_packet stop = at(PACKET_SLUR, 1);
    stop.setUInt16(PROP_REGION_ID, 9);
    stop.setEnum(PROP_START_OR_END, fourCc("end "));
    Score_builder score;
    score.measure({meter(2, 4)});
    Core_packet lost = at(PACKET_SLUR, 1);
    lost.setUInt16(PROP_REGION_ID, 5);
    lost.setEnum(PROP_START_OR_END, fourCc("end "));
    score.addPart(u"One", {{entered(open, 0, 4), notes(0, 1, 2, {pitch(0)}), entered(lost, 1, 4)}});
    score.addPart(
        u"Two", {{entered(start, 0, 4), notes(0, 1, 4, {pitch(0)}), entered(stop, 1, 4), notes(1, 1, 4, {pitch(1)})}});
    const std::string text = exportText(score.finish());
    const std::size_t second = text.find("<part id='P2'>");
    ASSERT_NE(second, std::string::npos);
    EXPECT_NE(text.find("<slur type='start' number='1'/>", second), std::string::npos) << text.substr(second);
    EXPECT_NE(text.find("<slur type='stop' number='1'/>", second), std::string::npos);
    EXPECT_EQ(text.find("number='2'", second), std::string::npos);
}

// A one-measure repeat opened in the last measure is closed by nothing in
// its part; the next part's first measure writes no stray stop for it.
TEST(MusicXmlWriter, MeasureRepeatEndsWithItsPart)
{
    Core_packet repeat(PACKET_MEASURE_REPEAT);
    repeat.setEnum(PROP_MEASURE_REPEAT, fourCc("one "));
    Score_builder score;
    score.measure({meter(2, 4)});
    score.measure({repeat});
    score.addPart(u"One", {});
    score.addPart(u"Two", {});
    const std::string text = exportText(score.finish());
    auto count = [&text](const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("<measure-repeat type='start'>1</measure-repeat>"), 2u) << text;
    EXPECT_EQ(count("<measure-repeat type='stop'/>"), 0u);
}

// A full bend of four quarter tones is two semitones: bend-alter 2, as the
// import reads it back; a second value writes the release.
TEST(MusicXmlWriter, BendsCountSemitones)
{
    Core_packet bend = at(PACKET_BEND, 0);
    bend.setInt8Vector(PROP_BEND_QUARTER_TONES_LIST, {4, 0});
    bend.setDoubleVector(PROP_BEND_WTIMES, {0.5, 1.0});
    Score_builder score;
    score.measure({meter(4, 4)});
    score.addPart(u"Guitar", {{entered(bend, 0, 4), notes(0, 1, 1, {pitch(0)})}});
    const std::string text = exportText(score.finish());
    EXPECT_NE(text.find("<bend-alter>2.0000</bend-alter>"), std::string::npos) << text;
    EXPECT_NE(text.find("<release/>"), std::string::npos);
    EXPECT_EQ(text.find("<pre-bend/>"), std::string::npos);
}

TEST(MusicXmlWriter, AcceptsItsExtensionsInAnyCase)
{
    const Conv_musicxml_writer writer;
    for (const char16_t* ext : {u"xml", u"XML", u"musicxml", u"MusicXML"})
        EXPECT_TRUE(writer.acceptsExtension(ext));
    for (const char16_t* ext : {u"mxl", u"xmlx", u"", u"scrivo"})
        EXPECT_FALSE(writer.acceptsExtension(ext));
    EXPECT_EQ(writer.defaultExtension(), u"xml");
}

// ---- failures: each reports its text and leaves what stood at the path

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "scrivo-mxw-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    std::filesystem::path m_path;
};

TEST(MusicXmlWriter, FailedWritesReportAndKeepTheOldFile)
{
    TempFolder folder;
    const std::filesystem::path target = folder.m_path / "kept.xml";
    std::ofstream(target) << "the old file";

    Score_builder score;
    score.measure({meter(4, 4)});
    score.addPart(u"Part", {});
    Score_document& document = score.finish();

    {
        Conv_musicxml_writer writer;
        writer.m_layout_id = 4711;  // no layout has it
        EXPECT_FALSE(writer.write(document, utf8StringToWide(target.string())));
        EXPECT_FALSE(writer.m_error_text.empty());
        EXPECT_EQ(readFile(target), "the old file");
    }
    {
        // A folder its user may not write into (root may: the check runs as nobody then).
        std::filesystem::permissions(folder.m_path,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        test_support::giveToUnprivileged(folder.m_path);
        test_support::runAsUnprivileged([&] {
            Conv_musicxml_writer writer;
            writer.m_layout_id = convIntOr(*document.layoutControlPacket(0), PROP_LAYOUT_ID, 0);
            EXPECT_FALSE(writer.write(document, utf8StringToWide(target.string())));
            EXPECT_FALSE(writer.m_error_text.empty());
            EXPECT_EQ(readFile(target), "the old file");
        });
        std::filesystem::permissions(folder.m_path, std::filesystem::perms::owner_all);
    }
    {
        Conv_musicxml_writer writer;
        writer.m_layout_id = convIntOr(*document.layoutControlPacket(0), PROP_LAYOUT_ID, 0);
        EXPECT_TRUE(writer.write(document, utf8StringToWide(target.string()))) << toUtf8(writer.m_error_text);
        EXPECT_EQ(readFile(target).rfind("<?xml version='1.0' encoding='UTF-8'?>\n", 0), 0u);
        EXPECT_EQ(
            std::distance(std::filesystem::directory_iterator(folder.m_path), std::filesystem::directory_iterator()),
            1);  // no temporary file left behind
    }
}

// A stream that refuses every byte: the export reports the failure.
TEST(MusicXmlWriter, WriteErrorsAreReported)
{
    Score_builder score;
    score.measure({meter(4, 4)});
    score.addPart(u"Part", {});
    Score_document& document = score.finish();
    std::FILE* full = std::fopen("/dev/full", "w");
    if (full == nullptr)
        GTEST_SKIP() << "no /dev/full";
    Conv_musicxml_writer writer;
    writer.m_layout_id = convIntOr(*document.layoutControlPacket(0), PROP_LAYOUT_ID, 0);
    EXPECT_FALSE(writer.writeTo(document, full));
    EXPECT_FALSE(writer.m_error_text.empty());
    std::fclose(full);
}

}  // namespace
