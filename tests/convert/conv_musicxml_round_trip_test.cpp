// A lead sheet and a short piano piece written by the MusicXML writer and
// read back by the reader: every mark entered survives, and a second write
// gives the same file as the first.
#include "score/records/score_chord_notes.h"
#include "score/records/score_note_items.h"
#include "score_tools/score_chord_diagram.h"
#include "score_tools/score_chord_text.h"
#include "tests/convert/conv_test_support.h"
#include "tests/convert/conv_writer_fixtures.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <tuple>

namespace {

using conv_test::readText;

std::string fixture(const std::string& name)
{
    std::ifstream in(std::filesystem::path(SCRIVO_CONVERT_DATA_FOLDER) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The packets of one type in every list of the document, described
// without their object numbers and with region ids (drawn at random) named
// by their first appearance, each after its measure's marker.
std::string packetsOf(const Score_document& document, std::int32_t type)
{
    std::vector<const Core_packet_list*> lists = {&document.headerPackets(), &document.metapart().packetList()};
    for (const Score_part& part : document.partsVector())
        lists.push_back(&part.packetList());
    std::string out;
    std::map<std::int32_t, int> regions;
    for (const Core_packet_list* list : lists) {
        out += "--\n";
        std::uint32_t marker = 0;
        for (const Core_packet_node* node = list->firstNode(); node != list->endNode(); node = node->m_next) {
            Core_packet packet = node->m_packet;
            if (packet.type() == PACKET_MARKER_POINT)
                packet.getUInt32(PROP_MARKER, marker);
            if (packet.type() != type)
                continue;
            if (packet.hasProperty(PROP_SCORE_OBJNUM))
                packet.removeProperty(PROP_SCORE_OBJNUM);
            // Staff 1 is what a packet without a staff stands on.
            if ((type == PACKET_NOTES || type == PACKET_REST || type == PACKET_DYNAMIC || type == PACKET_EXPRESSION) &&
                !packet.hasProperty(PROP_STAFF))
                packet.setUInt8(PROP_STAFF, 1);
            // A place at a measure's start is the same over any divisor.
            std::uint32_t count = 1;
            if (packet.hasProperty(PROP_SPECIFIC_COUNT) && packet.getUInt32(PROP_SPECIFIC_COUNT, count) == kPacketOk &&
                count == 0)
                packet.setUInt32(PROP_SPECIFIC_DIVIS, 1);
            std::int32_t region = 0;
            if (packet.hasProperty(PROP_REGION_ID) && packet.getInt(PROP_REGION_ID, region) == kPacketOk)
                packet.setUInt16(PROP_REGION_ID,
                                 std::uint16_t(regions.emplace(region, int(regions.size()) + 1).first->second));
            std::string text;
            packet.describe(text, " ", "\n");
            out += "@m" + std::to_string(marker) + ": " + text;
        }
    }
    return out;
}

std::size_t occurrences(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The first line where two exports part, for a short failure message.
std::string firstDifference(const std::string& a, const std::string& b)
{
    std::size_t line = 1;
    std::size_t i = 0;
    for (; i < a.size() && i < b.size() && a[i] == b[i]; ++i)
        line += a[i] == '\n';
    if (i == a.size() && i == b.size())
        return {};
    const std::size_t from = a.rfind('\n', i == 0 ? 0 : i - 1);
    const std::size_t begin = from == std::string::npos ? 0 : from + 1;
    return "line " + std::to_string(line) + ": \"" + a.substr(begin, a.find('\n', i) - begin) + "\" / \"" +
           b.substr(begin, b.find('\n', i) - begin) + "\"";
}

struct Round_trip {
    Score_document m_entered;  // the fixture as read
    std::string m_first;  // its export
    Score_document m_read;  // the export read back
    std::string m_second;  // the export of what was read back
};

// The reader and then the check that the open path runs after it.
void read(const std::string& text, Score_document& document)
{
    Conv_musicxml_reader reader;
    ASSERT_TRUE(readText(reader, text, document)) << toUtf8(reader.m_error);
    for (const ustring& warning : reader.warnings())
        ADD_FAILURE() << "reader: " << toUtf8(warning);
    std::vector<ustring> messages;
    checkDocument(document, false, messages);
    for (const ustring& message : messages)
        ADD_FAILURE() << "check: " << toUtf8(message);
}

void roundTrip(const std::string& name, Round_trip& out)
{
    setAppDataFolder(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));  // the expression and instrument lists
    ASSERT_NO_FATAL_FAILURE(read(fixture(name), out.m_entered));
    std::string error;
    out.m_first = conv_writer_test::exportText(out.m_entered, &error);
    ASSERT_FALSE(out.m_first.empty()) << error;
    ASSERT_NO_FATAL_FAILURE(read(out.m_first, out.m_read));
    out.m_second = conv_writer_test::exportText(out.m_read, &error);
    // The export kept for a look with other tools (the build checks it with xmllint).
    if (const char* folder = std::getenv("SCRIVO_ROUND_TRIP_OUT")) {
        const std::string stem = name.substr(0, name.find('.'));
        std::ofstream(std::filesystem::path(folder) / (stem + ".export.musicxml"), std::ios::binary) << out.m_first;
    }
}

// One mark of the score: the packets of its type, how many were entered,
// and what the export writes for it (standard MusicXML).
struct Item {
    const char* name;
    std::int32_t type;
    std::size_t entered;
    std::vector<const char*> written;
};
// Type 0: a mark the export alone shows (a barline has no packet of its own).

void expectItems(const Round_trip& trip, const std::vector<Item>& items)
{
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        for (const char* text : item.written)
            EXPECT_NE(trip.m_first.find(text), std::string::npos) << text;
        if (item.type == 0)
            continue;  // a mark of the export alone
        const std::string entered = packetsOf(trip.m_entered, item.type);
        EXPECT_EQ(occurrences(entered, "@m"), item.entered) << entered;
        EXPECT_EQ(packetsOf(trip.m_read, item.type), entered);
    }
    EXPECT_EQ(firstDifference(trip.m_first, trip.m_second), "") << "the second export differs from the first";
}

TEST(MusicXmlScoreRoundTrip, LeadSheetKeepsEveryMark)
{
    Round_trip trip;
    ASSERT_NO_FATAL_FAILURE(roundTrip("lead-sheet.musicxml", trip));
    expectItems(
        trip,
        {
            {"title and composer",
             PACKET_PAGE_TEXT,
             10,
             {"<work-title>Evening Tune</work-title>", "<creator type='composer'>A. Tester</creator>"}},
            {"pitches, durations, dots, tie, sharp and flat",
             PACKET_NOTES,
             11,
             {"<type>quarter</type>\n\t\t\t\t<dot/>", "<tie type='start'/>", "<tied type='stop'/>",
              "<accidental>sharp</accidental>", "<accidental>flat</accidental>", "<alter>-1.0</alter>"}},
            {"tie", PACKET_TIE, 1, {"<tied type='start'/>"}},
            {"rest", PACKET_REST, 1, {"<rest/>"}},
            {"D major", PACKET_KEY_SIGNATURE, 1, {"<key><fifths>2</fifths><mode>major</mode></key>"}},
            {"3/4", PACKET_TIME_SIGNATURE, 1, {"<time><beats>3</beats><beat-type>4</beat-type></time>"}},
            {"clef", PACKET_CLEF, 1, {"<sign>G</sign>"}},
            {"tempo mark", PACKET_TEMPO, 1, {"<words default-y='20'>Moderato</words>", "<per-minute>96</per-minute>"}},
            {"chord symbols",
             PACKET_CHORD_SYMBOL,
             5,
             {"<kind>major</kind>", "<bass-step>B</bass-step>", "<kind>suspended-fourth</kind>",
              "<degree-value>7</degree-value>", "<kind>half-diminished</kind>", "<degree-value>9</degree-value>"}},
            {"lyrics, their syllabic types and the extender",
             PACKET_LYRIC,
             8,
             {"<syllabic>begin</syllabic>\n\t\t\t\t\t<text>Eve</text>",
              "<syllabic>end</syllabic>\n\t\t\t\t\t<text>ning</text>",
              "<syllabic>single</syllabic>\n\t\t\t\t\t<text>sun</text>",
              "<text>glows</text>\n\t\t\t\t\t<extend type='start'/>", "<extend type='stop'/>",
              "<syllabic>middle</syllabic>\n\t\t\t\t\t<text>lo</text>",
              "<syllabic>end</syllabic>\n\t\t\t\t\t<text>ne</text>"}},
            {"repeat, first and second ending",
             PACKET_SECTION_REPEAT,
             3,
             {"<repeat direction='forward'/>", "<ending type='start' number='1'/>", "<ending type='stop' number='1'/>",
              "<repeat direction='backward'/>", "<ending type='start' number='2'/>",
              "<ending type='discontinue' number='2'/>"}},
            {"final barline",
             PACKET_SECTION_BREAK,
             1,
             {"<bar-style>light-heavy</bar-style>\n\t\t\t</barline>\n\t\t</measure>\n\t</part>"}},
        });
}

TEST(MusicXmlScoreRoundTrip, PianoPieceKeepsEveryMark)
{
    Round_trip trip;
    ASSERT_NO_FATAL_FAILURE(roundTrip("piano-piece.musicxml", trip));
    expectItems(
        trip,
        {
            {"grand staff", PACKET_STAFF_CONTROL, 2, {"<staves>2</staves>"}},
            {"notes of both voices, the chord, triplet and grace note",
             PACKET_NOTES,
             24,
             {"<voice>2</voice>", "<chord/>", "<actual-notes>3</actual-notes>", "<tuplet type='start' number='1'/>",
              "<tuplet type='stop' number='1'/>", "<grace slash='yes'/>"}},
            {"rests", PACKET_REST, 6, {"<rest/>"}},
            {"clefs and the left hand's change",
             PACKET_CLEF,
             3,
             {"<clef number='2'>\n\t\t\t\t\t<sign>F</sign>",
              "<attributes>\n\t\t\t\t<clef number='2'>\n\t\t\t\t\t<sign>G</sign>"}},
            {"key change at measure 9", PACKET_KEY_SIGNATURE, 2, {"<key><fifths>-1</fifths><mode>major</mode></key>"}},
            {"4/4", PACKET_TIME_SIGNATURE, 1, {"<time><beats>4</beats><beat-type>4</beat-type></time>"}},
            {"dynamics p, mf, f and the left hand's mp", PACKET_DYNAMIC, 4, {"<p/>", "<mf/>", "<f/>", "<mp/>"}},
            {"crescendo", PACKET_HAIRPIN, 2, {"<wedge type='crescendo'", "<wedge type='stop'/>"}},
            {"slur", PACKET_SLUR, 2, {"<slur type='start' number='1'/>", "<slur type='stop' number='1'/>"}},
            {"pedal marks", PACKET_EXPRESSION, 2, {"<pedal type='start'", "<pedal type='stop'"}},
        });
    EXPECT_EQ(occurrences(trip.m_first, "<staccato/>"), 4u);
}

// Held syllables on the right hand, one across the barline and one of a
// second verse, over a left hand of the same voice number on the lower
// staff, with pedal marks, a pedal change among them, on that staff.
TEST(MusicXmlScoreRoundTrip, SungPianoPieceKeepsEveryMark)
{
    Round_trip trip;
    ASSERT_NO_FATAL_FAILURE(roundTrip("held-syllables-pedals.musicxml", trip));
    expectItems(trip, {
                          {"syllables, held over notes and a barline",
                           PACKET_LYRIC,
                           5,
                           {"<text>Ah</text>\n\t\t\t\t\t<extend type='start'/>", "<extend type='stop'/>"}},
                          {"pedal marks on the lower staff",
                           PACKET_EXPRESSION,
                           4,
                           {"<pedal type='start' line='no'/>", "<pedal type='stop' line='no'/>", "<staff>2</staff>"}},
                          {"notes of both hands", PACKET_NOTES, 19, {"<staff>2</staff>"}},
                      });
    EXPECT_EQ(occurrences(trip.m_first, "<extend type='stop'/>"), 3u);
}

// A chord record as it sounds and shows: a chord of no quality is major, the
// plain triad's code 0 is no extension; the display style is not compared
// (the file has no place for it, and the label shows the chord as typed).
TChord_diagram sounding(TChord_diagram chord)
{
    if (chord.m_flavor == kChordFlavorNone)
        chord.m_flavor = kChordFlavorMaj;
    std::erase(chord.m_extensions, 0);
    chord.m_options = kChordOptionsDefault;
    return chord;
}

// A lead sheet of typed chord symbols, one a measure over a held note,
// exported; typed gets the packets as entered. Empty with the writer's
// text in error when the export failed.
std::string exportTypedChords(const std::vector<const char16_t*>& names, std::vector<Core_packet>& typed,
                              std::string& error)
{
    using namespace conv_writer_test;
    Score_builder score(u"Evening Tune");
    std::vector<std::vector<Core_packet>> melody;
    for (const char16_t* name : names) {
        TChord_diagram chord;
        if (!parseChordSymbol(name, chord)) {
            error = "not a chord symbol: " + toUtf8(name);
            return {};
        }
        Core_packet packet;
        writeChordSymbolPacket(packet, chord);
        packet.setUInt32(PROP_RHYTHMIC_COUNT, 0);
        typed.push_back(packet);
        if (typed.size() == 1)
            score.measure({meter(3, 4), key(ENUM_TONIC_D), packet});
        else
            score.measure({packet});
        melody.push_back({notes(0, 3, 4, {Score_pitch(1, 0)})});
    }
    score.addPart(u"Flute", melody);
    return exportText(score.finish(), &error);
}

// The chord symbols of the metapart and the parts, in that order.
std::vector<Core_packet> chordSymbolsOf(const Score_document& document)
{
    std::vector<const Core_packet_list*> lists = {&document.metapart().packetList()};
    for (const Score_part& part : document.partsVector())
        lists.push_back(&part.packetList());
    std::vector<Core_packet> chords;
    for (const Core_packet_list* list : lists) {
        for (const Core_packet_node* node = list->firstNode(); node != list->endNode(); node = node->m_next) {
            if (node->m_packet.type() == PACKET_CHORD_SYMBOL)
                chords.push_back(node->m_packet);
        }
    }
    return chords;
}

// Chord symbols typed as text keep their names: root, quality, extensions,
// bass and the text shown after the root.
// Dynamics without a code of their own and a frame's open strings come
// back as the file wrote them.
TEST(MusicXmlScoreRoundTrip, ShownDynamicsAndOpenStringsAreWrittenBack)
{
    Round_trip trip;
    ASSERT_NO_FATAL_FAILURE(roundTrip("shown-dynamics.musicxml", trip));
    for (const char* tag : {"<pppppp/>", "<sfpp/>", "<rf/>", "<rfz/>", "<ffffff/>"})
        EXPECT_NE(trip.m_first.find(tag), std::string::npos) << tag << "\n" << trip.m_first;
    EXPECT_EQ(packetsOf(trip.m_read, PACKET_EXPRESSION), packetsOf(trip.m_entered, PACKET_EXPRESSION));
    // Each frame's strings in any order: string, pitch and fingering each.
    // Read back, the frame up the neck tells no lost first fret.
    const auto frames = [](const Score_document& document) {
        std::vector<std::vector<std::tuple<std::uint8_t, std::uint16_t, std::int8_t>>> all;
        for (const Core_packet& chord : chordSymbolsOf(document)) {
            std::vector<std::uint8_t> strings;
            std::vector<std::uint16_t> pitches;
            std::vector<std::int8_t> fingerings;
            chord.getUInt8Vector(PROP_TAB_STRINGS, strings);
            chord.getUInt16Vector(PROP_PITCHES, pitches);
            chord.getInt8Vector(PROP_CHORD_FINGERINGS, fingerings);
            auto& notes = all.emplace_back();
            for (std::size_t i = 0; i < strings.size() && i < pitches.size() && i < fingerings.size(); ++i)
                notes.emplace_back(strings[i], pitches[i], fingerings[i]);
            std::sort(notes.begin(), notes.end());
        }
        return all;
    };
    ASSERT_EQ(frames(trip.m_entered).size(), 2u);
    EXPECT_EQ(frames(trip.m_entered)[0].size(), 6u);
    EXPECT_EQ(frames(trip.m_read), frames(trip.m_entered));
    EXPECT_NE(trip.m_first.find("<first-fret>5</first-fret>"), std::string::npos) << trip.m_first;
    EXPECT_EQ(trip.m_second, trip.m_first);
}

TEST(MusicXmlScoreRoundTrip, TypedChordSymbolsKeepTheirNames)
{
    const std::vector<const char16_t*> names = {u"D", u"G/B", u"A7sus4", u"Bm7b5", u"Em(add9)"};
    std::vector<Core_packet> entered;
    std::string error;
    const std::string text = exportTypedChords(names, entered, error);
    ASSERT_FALSE(text.empty()) << error;
    Score_document read_back;
    ASSERT_NO_FATAL_FAILURE(read(text, read_back));
    auto chordsOf = [](const std::vector<Core_packet>& packets) {
        std::vector<TChord_diagram> chords;
        for (const Core_packet& packet : packets) {
            TChord_diagram chord;
            readChordSymbolFields(chord, packet);
            chords.push_back(sounding(chord));
        }
        return chords;
    };
    const std::vector<TChord_diagram> typed = chordsOf(entered);
    const std::vector<TChord_diagram> back = chordsOf(chordSymbolsOf(read_back));
    ASSERT_EQ(back.size(), typed.size());
    for (std::size_t i = 0; i < typed.size(); ++i) {
        SCOPED_TRACE(toUtf8(names[i]));
        EXPECT_EQ(back[i].m_root, typed[i].m_root);
        EXPECT_EQ(back[i].m_flavor, typed[i].m_flavor);
        EXPECT_EQ(back[i].m_extensions, typed[i].m_extensions);
        EXPECT_EQ(toUtf8(back[i].m_label), toUtf8(typed[i].m_label));
        EXPECT_EQ(back[i].m_has_over, typed[i].m_has_over);
        EXPECT_EQ(back[i].m_over, typed[i].m_over);
    }
}

// A syllable of verse 1 at a quarter of its measure, held over the given
// count of notes when that is not 0.
Core_packet lyric(const char16_t* text, std::uint32_t quarter, std::uint16_t melisma)
{
    using namespace conv_writer_test;
    Core_packet packet = entered(at(PACKET_LYRIC, quarter), quarter, 4);
    packet.setString(PROP_LYRIC_TEXT, text);
    packet.setUInt32(PROP_LYRIC_VERSE_NUM, 1);
    if (melisma != 0)
        packet.setUInt16(PROP_MELISMA_COUNT, melisma);
    return packet;
}

// A part of notation and tablature staves writes its notes twice; the
// lyrics and their extenders go with the first pass only, so an extender
// that runs into the next measure stops there, on the notation staff.
TEST(MusicXmlScoreRoundTrip, ExtendersRunOverTheNotationPassOnly)
{
    using namespace conv_writer_test;
    Core_packet notation(PACKET_STAFF_CONTROL);
    notation.setUInt8(PROP_STAFF, 1);
    notation.setUInt8(PROP_NUMBER_OF_STAFF_LINES, 5);
    Core_packet tab(PACKET_STAFF_CONTROL);
    tab.setUInt8(PROP_STAFF, 2);
    tab.setEnumCode(PROP_STAFF_TYPE, ENUM_STAFF_TYPE_TABLATURE);
    tab.setUInt16Vector(PROP_TAB_TUNING,
                        {Score_pitch(2, 0).toCode(), Score_pitch(-1, 0).toCode(), Score_pitch(-3, 0).toCode(),
                         Score_pitch(-6, 0).toCode(), Score_pitch(-9, 0).toCode(), Score_pitch(-12, 0).toCode()});
    Score_builder score;
    score.measure({meter(3, 4)});
    score.measure();
    auto note = [](std::uint32_t count) {
        Core_packet packet = notes(count, 1, 4, {Score_pitch(0, 0)});
        packet.setUInt8Vector(PROP_TAB_STRINGS, {2});
        return packet;
    };
    score.addPart(u"Guitar",
                  {{note(0), note(1), lyric(u"la", 2, 1), note(2)}, {note(0), lyric(u"lo", 1, 0), note(1), note(2)}},
                  ENUM_CLEF_TYPE_TREBLE_8VB, 2, {notation, tab, clef(ENUM_CLEF_TYPE_TAB, 2)});
    const std::string text = exportText(score.finish());
    const std::size_t second = text.find("<measure number='2'>");
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(occurrences(text, "<text>la</text>"), 1u);
    EXPECT_EQ(occurrences(text, "<extend type='start'/>"), 1u);
    ASSERT_EQ(occurrences(text, "<extend type='stop'/>"), 1u) << text;
    const std::size_t stop = text.find("<extend type='stop'/>");
    EXPECT_GT(stop, second) << "the extender stops in the next measure";
    EXPECT_LT(stop, text.find("<backup>", second)) << "on the notation staff";
}

// A held syllable counts notes, not rests: its extender runs on over a
// rest, which carries it, and stops on the last note it holds.
TEST(MusicXmlScoreRoundTrip, HeldSyllableRunsOverARest)
{
    using namespace conv_writer_test;
    const Score_pitch c(0, 0);
    Score_builder score;
    score.measure({meter(4, 4)});
    score.measure();
    score.addPart(u"Voice",
                  {{lyric(u"Ah", 0, 3), notes(0, 1, 4, {c}), notes(1, 1, 4, {c}), rest(2, 1, 4), notes(3, 1, 4, {c})},
                   {notes(0, 1, 4, {c}), lyric(u"la", 1, 0), notes(1, 1, 4, {c}), rest(2, 1, 2)}});
    Score_document& entered_score = score.finish();
    std::string error;
    const std::string first = exportText(entered_score, &error);
    ASSERT_FALSE(first.empty()) << error;
    EXPECT_NE(first.find("<rest/>"), std::string::npos);
    EXPECT_EQ(occurrences(first, "<extend type='continue'/>"), 1u) << "the first rest carries it, the last not";
    const std::size_t stop = first.find("<extend type='stop'/>");
    ASSERT_NE(stop, std::string::npos);
    EXPECT_GT(stop, first.find("<measure number='2'>")) << "on the third note held, in the next measure";
    Score_document read_back;
    ASSERT_NO_FATAL_FAILURE(read(first, read_back));
    const std::string lyrics = packetsOf(read_back, PACKET_LYRIC);
    EXPECT_NE(lyrics.find("Lyric text: Ah Lyric verse num: 1 Melisma count: 3"), std::string::npos) << lyrics;
    EXPECT_EQ(firstDifference(first, exportText(read_back, &error)), "");
}

// A syllable held up to the verse's next syllable: its extender reaches the
// note of that syllable, which is where the line ends in the score, and
// comes back as long. Typed as "Ah _ _ _ la" over a rest after the fourth
// note, and one held over a barline to the next syllable there.
TEST(MusicXmlScoreRoundTrip, HeldSyllableUpToTheNextOneKeepsItsLength)
{
    using namespace conv_writer_test;
    const Score_pitch c(0, 0);
    const struct {
        const char* name;
        std::vector<std::vector<Core_packet>> measures;
        const char* held;
    } cases[] = {
        {"held over three notes, the next syllable on the fourth",
         {{lyric(u"Ah", 0, 3), notes(0, 1, 4, {c}), notes(1, 1, 4, {c}), notes(2, 1, 4, {c}), lyric(u"la", 3, 0),
           notes(3, 1, 4, {c})}},
         "Lyric text: Ah Lyric verse num: 1 Melisma count: 3"},
        {"held over a barline",
         {{notes(0, 1, 4, {c}), notes(1, 1, 4, {c}), lyric(u"Oh", 2, 2), notes(2, 1, 4, {c}), notes(3, 1, 4, {c})},
          {lyric(u"my", 0, 0), notes(0, 1, 4, {c}), rest(1, 3, 4)}},
         "Lyric text: Oh Lyric verse num: 1 Melisma count: 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Score_builder score;
        score.measure({meter(4, 4)});
        for (std::size_t m = 1; m < c.measures.size(); ++m)
            score.measure();
        score.addPart(u"Voice", c.measures);
        std::string error;
        const std::string first = exportText(score.finish(), &error);
        ASSERT_FALSE(first.empty()) << error;
        EXPECT_EQ(occurrences(first, "<extend type='start'/>"), 1u) << first;
        Score_document read_back;
        ASSERT_NO_FATAL_FAILURE(read(first, read_back));
        const std::string lyrics = packetsOf(read_back, PACKET_LYRIC);
        EXPECT_NE(lyrics.find(c.held), std::string::npos) << lyrics;
        EXPECT_EQ(firstDifference(first, exportText(read_back, &error)), "");
    }
}

// The acciaccatura is written slashed, the appoggiatura unslashed, and a
// grace left to the layout plainly. Read back, each keeps its own slash.
TEST(MusicXmlScoreRoundTrip, GraceSlashesKeepTheirKind)
{
    using namespace conv_writer_test;
    const Score_pitch c(0, 0);
    const Score_pitch d(1, 0);
    enum class Slash { yes, no, layout };
    auto grace = [&](std::uint32_t count, std::uint32_t divis, Slash slash) {
        Core_packet packet = notes(count, 1, divis, {d});
        packet.setBool(PROP_IS_GRACE_NOTE, true);
        packet.setUInt32(PROP_GRACE_DUR_COUNT, 4);
        packet.setUInt32(PROP_GRACE_DUR_DIVIS, 128);
        if (slash != Slash::layout)
            packet.setBool(PROP_SHOW_GRACE_SLASH, slash == Slash::yes);
        return packet;
    };
    Score_builder score;
    score.measure({meter(3, 4)});
    score.addPart(u"Flute", {{grace(0, 8, Slash::yes), notes(0, 1, 4, {c}), grace(1, 4, Slash::no), notes(1, 1, 4, {c}),
                              grace(2, 16, Slash::layout), notes(2, 1, 4, {c})}});
    std::string error;
    const std::string first = exportText(score.finish(), &error);
    ASSERT_FALSE(first.empty()) << error;
    std::vector<std::string> written;
    for (std::size_t at = first.find("<grace"); at != std::string::npos; at = first.find("<grace", at + 1))
        written.push_back(first.substr(at, first.find('>', at) + 1 - at));
    EXPECT_EQ(written, (std::vector<std::string>{"<grace slash='yes'/>", "<grace slash='no'/>", "<grace/>"}));
    Score_document read_back;
    ASSERT_NO_FATAL_FAILURE(read(first, read_back));
    std::vector<bool> slashes;
    const Core_packet_list& list = read_back.partsVector()[0].packetList();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        bool is_grace = false;
        if (node->m_packet.type() != PACKET_NOTES ||
            node->m_packet.getBool(PROP_IS_GRACE_NOTE, is_grace) != kPacketOk || !is_grace)
            continue;
        bool slash = true;
        node->m_packet.getBool(PROP_SHOW_GRACE_SLASH, slash);
        slashes.push_back(slash);
    }
    EXPECT_EQ(slashes, (std::vector<bool>{true, false, false}));
}

// The harmony of a typed chord symbol: its kind and added degrees
// ("value/alter").
struct Harmony_text {
    std::string kind;
    std::string degrees;
};

std::vector<Harmony_text> harmonies(const std::string& text)
{
    auto between = [](const std::string& in, std::size_t from, const std::string& open, const std::string& close,
                      std::size_t& end) {
        const std::size_t a = in.find('>', in.find(open, from)) + 1;
        end = in.find(close, a);
        return in.substr(a, end - a);
    };
    std::vector<Harmony_text> out;
    for (std::size_t at = text.find("<harmony"); at != std::string::npos; at = text.find("<harmony", at + 1)) {
        const std::size_t close = text.find("</harmony>", at);
        const std::string block = text.substr(at, close - at);
        Harmony_text harmony;
        std::size_t end = 0;
        harmony.kind = between(block, 0, "<kind", "</kind>", end);
        for (std::size_t d = block.find("<degree>"); d != std::string::npos; d = block.find("<degree>", d + 1)) {
            harmony.degrees += (harmony.degrees.empty() ? "" : " ") + between(block, d, "<degree-value>", "<", end) +
                               "/" + between(block, d, "<degree-alter>", "<", end);
        }
        out.push_back(harmony);
    }
    return out;
}

// The pitch classes a chord symbol plays (a chord of no quality is voiced
// apart from a major one, with the same notes).
std::set<std::int32_t> playedPitches(const Core_packet& packet)
{
    Score_note_items items;
    fillFromChordSymbol(items, packet);
    std::set<std::int32_t> classes;
    for (const Score_note_item& item : items)
        classes.insert(((item.m_pitch.semitones() % 12) + 12) % 12);
    return classes;
}

// Suffixes whose kind holds no ninth or sixth keep their degrees, and every
// chord read back plays what was typed. A 6/9 is a sixth chord with an
// added ninth: it no longer gains the seventh that a plain ninth brings.
TEST(MusicXmlScoreRoundTrip, ChordSuffixesKeepTheirDegrees)
{
    using namespace conv_writer_test;
    struct Row {
        const char16_t* name;
        const char* kind;
        const char* degrees;
        bool plays_as_typed;
    };
    const Row rows[] = {
        {u"Csus4", "suspended-fourth", "", true},
        {u"C7sus4", "suspended-fourth", "7/0", true},
        {u"C7sus2", "suspended-second", "7/0", true},
        {u"Cmaj7sus4", "suspended-fourth", "7/1", true},
        {u"C9sus4", "suspended-fourth", "7/0 9/0", true},
        {u"Csus2add9", "suspended-second", "9/0", true},
        {u"Cm7b5", "half-diminished", "", true},
        {u"Cm7b5b9", "half-diminished", "9/-1", true},
        {u"Cadd9", "major", "9/0", true},
        {u"C7b9", "dominant", "9/-1", true},
        {u"C9", "dominant-ninth", "", true},
        {u"Cm9", "minor-ninth", "", true},
        {u"Caug9", "augmented-seventh", "9/0", true},
        {u"Cdim9", "diminished-seventh", "9/0", true},
        {u"C6/9", "major-sixth", "9/0", false},
        {u"Cm6/9", "minor-sixth", "9/0", false},
    };
    std::vector<const char16_t*> names;
    for (const Row& row : rows)
        names.push_back(row.name);
    std::vector<Core_packet> typed;
    std::string error;
    const std::string first = exportTypedChords(names, typed, error);
    ASSERT_FALSE(first.empty()) << error;
    const std::vector<Harmony_text> written = harmonies(first);
    Score_document read_back;
    ASSERT_NO_FATAL_FAILURE(read(first, read_back));
    const std::vector<Core_packet> back = chordSymbolsOf(read_back);
    ASSERT_EQ(written.size(), std::size(rows));
    ASSERT_EQ(back.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(toUtf8(rows[i].name));
        EXPECT_EQ(written[i].kind, rows[i].kind);
        EXPECT_EQ(written[i].degrees, rows[i].degrees);
        EXPECT_EQ(playedPitches(back[i]) == playedPitches(typed[i]), rows[i].plays_as_typed);
    }
    EXPECT_EQ(firstDifference(first, exportText(read_back, &error)), "") << "the second export differs from the first";
}

// The accidentals of the export, in order, each with its attributes.
std::vector<std::string> accidentalsOf(const std::string& text)
{
    std::vector<std::string> out;
    for (std::size_t at = text.find("<accidental"); at != std::string::npos; at = text.find("<accidental", at + 1)) {
        if (text.compare(at, 13, "<accidental-m") == 0)
            continue;
        out.push_back(text.substr(at, text.find("</accidental>", at) - at));
    }
    return out;
}

// Cautionary, editorial, parenthesised and bracketed accidentals are drawn
// in parentheses and written back so; a plain one, or one the file keeps out
// of parentheses, stays plain. A head in parentheses is a ghost note.
TEST(MusicXmlScoreRoundTrip, CautionaryAccidentalsAndHeadsKeepTheirParentheses)
{
    setAppDataFolder(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
    auto sharp = [](const std::string& attributes, const std::string& head = {}) {
        return "<note><pitch><step>F</step><alter>1</alter><octave>5</octave></pitch><duration>1</duration>"
               "<voice>1</voice><type>quarter</type><accidental" +
               attributes + ">sharp</accidental>" + head + "</note>";
    };
    const std::string text = conv_test::partwise(
        conv_test::scorePart("P1", "Flute"),
        conv_test::part("P1",
                        {"<attributes><divisions>1</divisions><key><fifths>0</fifths></key><time><beats>4</beats>"
                         "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>" +
                             sharp("") + sharp(" cautionary=\"yes\"") + sharp(" parentheses=\"yes\"") +
                             sharp(" editorial=\"yes\""),
                         sharp(" bracket=\"yes\"") + sharp(" cautionary=\"yes\" parentheses=\"no\"") +
                             sharp(" cautionary=\"no\"") + sharp("", "<notehead parentheses=\"yes\">x</notehead>")}));
    Score_document entered;
    ASSERT_NO_FATAL_FAILURE(read(text, entered));
    std::string error;
    const std::string first = conv_writer_test::exportText(entered, &error);
    ASSERT_FALSE(first.empty()) << error;
    const std::string plain = "<accidental>sharp";
    const std::string parenthesised = "<accidental parentheses='yes'>sharp";
    EXPECT_EQ(accidentalsOf(first), (std::vector<std::string>{plain, parenthesised, parenthesised, parenthesised,
                                                              parenthesised, plain, plain, plain}));
    EXPECT_EQ(occurrences(first, "<notehead parentheses='yes'>x</notehead>"), 1u);
    EXPECT_EQ(occurrences(first, "<notehead"), 1u);
    const std::string notes = packetsOf(entered, PACKET_NOTES);
    EXPECT_EQ(occurrences(notes, "Ghost notes"), 1u) << notes;
    Score_document read_back;
    ASSERT_NO_FATAL_FAILURE(read(first, read_back));
    EXPECT_EQ(firstDifference(first, conv_writer_test::exportText(read_back, &error)), "");
}

}  // namespace

// The syllables of two voices of one staff, at the same beats: each is
// written back under its own voice's note, and read back in that voice.
TEST(MusicXmlScoreRoundTrip, LyricsOfTwoVoicesStayWithTheirVoice)
{
    Round_trip trip;
    ASSERT_NO_FATAL_FAILURE(roundTrip("two-voice-lyrics.musicxml", trip));
    const struct {
        const char* text;
        bool second_voice;
    } syllables[] = {{"high", false}, {"sing", false}, {"ing", false}, {"low", true}, {"hum", true}, {"ming", true}};
    for (const auto& syllable : syllables) {
        SCOPED_TRACE(syllable.text);
        const std::size_t at = trip.m_first.find(std::string("<text>") + syllable.text + "</text>");
        ASSERT_NE(at, std::string::npos);
        const std::size_t note = trip.m_first.rfind("<note", at);
        ASSERT_NE(note, std::string::npos);
        const std::string written = trip.m_first.substr(note, at - note);
        EXPECT_EQ(written.find("<voice>2</voice>") != std::string::npos, syllable.second_voice) << written;
    }
    EXPECT_EQ(occurrences(packetsOf(trip.m_read, PACKET_LYRIC), "Voice: 2"), 3u);
    EXPECT_EQ(firstDifference(trip.m_first, trip.m_second), "");
}
