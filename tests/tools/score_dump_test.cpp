// scrivo-dump's text for the demo files and its refusal of bad files.
#include "core/core_storage.h"
#include "score/check/score_open.h"
#include "score/storage/score_storage.h"
#include "tests/convert/midi_file_writer.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "tools/make-demo/demo_score.h"
#include "tools/scrivo-dump/score_dump.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// SCRIVO_DEMO_FOLDER must be defined by the build as a string literal, since it is passed straight
// to a path.
ustring demoFile(const char* name)
{
    return Temp_folder::widePath(std::filesystem::path(SCRIVO_DEMO_FOLDER) / name);
}

TEST(ScoreDump, ShowsBothFormsOfTheDemo)
{
    std::string binary;
    std::string xml;
    std::vector<ustring> warnings;
    ustring error;
    ASSERT_TRUE(dumpFile(demoFile(kDemoBinaryFile), binary, warnings, error));
    ASSERT_TRUE(dumpFile(demoFile(kDemoXmlFile), xml, warnings, error));
    // Both dumps share the one list, so this covers the two forms at once.
    EXPECT_TRUE(warnings.empty());
    for (const std::string* text : {&binary, &xml}) {
        EXPECT_NE(text->find("Header: 24 packets\n  Document packet\n"), std::string::npos);
        EXPECT_NE(text->find("\n  Layout control packet\n    Layout name: Full Score\n"), std::string::npos);
        EXPECT_NE(text->find("Part 1 \"Flute\": "), std::string::npos);
        EXPECT_NE(text->find("Part 2 \"Cello\": "), std::string::npos);
        // Packets with a summary show it beside their type name.
        EXPECT_NE(text->find("  Slur packet [Slur 1 start]\n"), std::string::npos);
        EXPECT_NE(text->find("  Notes packet [Notes v1 1/4 G4]\n"), std::string::npos);
        EXPECT_NE(text->find("  Marker point packet [Marker 1]\n"), std::string::npos);
        EXPECT_NE(text->find("    Score text: Allegretto\n"), std::string::npos);
    }
    EXPECT_NE(binary.find("(binary form)"), std::string::npos);
    EXPECT_NE(xml.find("(XML form)"), std::string::npos);
    // Apart from the first line and the recorded form, the two dumps agree.
    std::string xml_body = xml.substr(xml.find('\n'));
    // The first line, which names the form, is cut off before the search, so the match is the
    // value recorded in the score.
    const std::size_t format = xml_body.find("Storage format: sxml");
    ASSERT_NE(format, std::string::npos);
    // Both texts are 20 characters long, and only this one occurrence is changed. Any other
    // difference between the forms makes the comparison below fail.
    xml_body.replace(format, 20, "Storage format: sbnr");
    EXPECT_EQ(binary.substr(binary.find('\n')), xml_body);
}

// The binary form keeps the lists the document check maintains even when they
// are empty; the dump shows every marker's values all the same, as the XML
// form of the same score does.
TEST(ScoreDump, ShowsTheMarkerValuesOfABinaryScoreTheWriterSaved)
{
    Temp_folder folder;
    Score_document document;
    {
        Core_storage context;
        // The storage used for opening ends with this block, while the document is used further
        // on. Both files are then written from this same document.
        ASSERT_TRUE(openScoreFile(context, demoFile(kDemoBinaryFile), document)) << toUtf8(context.errorText());
    }
    for (const int format : {kStorageFormatBinary, kStorageFormatXml}) {
        Core_storage context;
        ASSERT_TRUE(writeScoreFile(
            context, folder.file(format == kStorageFormatXml ? "saved.xml.scrivo" : "saved.scrivo"), format, document));
    }
    std::string binary;
    std::string xml;
    std::vector<ustring> warnings;
    ustring error;
    ASSERT_TRUE(dumpFile(folder.file("saved.scrivo"), binary, warnings, error)) << toUtf8(error);
    ASSERT_TRUE(dumpFile(folder.file("saved.xml.scrivo"), xml, warnings, error)) << toUtf8(error);
    EXPECT_EQ(binary.find("cannot be shown"), std::string::npos) << binary;
    // Packet lines are indented by two spaces and their values by four. Matching across the line
    // ends ties the values to marker 1 and fixes their order.
    EXPECT_NE(binary.find("  Marker point packet [Marker 1]\n    Marker: 1\n    Rhythmic LCM: 8\n"), std::string::npos)
        << binary;
    // Every value line of the XML form stands in the binary form too.
    std::size_t at = 0;
    // Walks the lines that end in a newline: at is the start of a line and end its newline. The
    // step sets at first, since the next search starts from it.
    for (std::size_t end = xml.find('\n'); end != std::string::npos; at = end + 1, end = xml.find('\n', at)) {
        const std::string line = xml.substr(at, end - at);
        // rfind with position 0 tests only the start of the line, so this picks the value lines.
        // The storage format is left out because it rightly differs between the forms.
        if (line.rfind("    ", 0) == 0 && line.find("Storage format") == std::string::npos) {
            // The added newline makes the match end with the line. Without it, "Marker: 1" would
            // also be found in "Marker: 12".
            EXPECT_NE(binary.find(line + "\n"), std::string::npos) << line;
        }
    }
}

TEST(ScoreDump, ShowsPacketListFiles)
{
    std::string out;
    std::vector<ustring> warnings;
    ustring error;
    ASSERT_TRUE(dumpFile(demoFile(kDemoHeaderFile), out, warnings, error));
    // The same 24 packets that the full demo shows as its header, here under "Packets" because the
    // file holds nothing but the list.
    EXPECT_NE(out.find("Packets: 24 packets\n  Document packet\n"), std::string::npos);
}

TEST(ScoreDump, BadFileGivesTheReaderText)
{
    Temp_folder folder;
    {
        // The inner block closes the stream, so the text is on disk before dumpFile opens it.
        std::ofstream out(folder.path() / "bad.scrivo", std::ios::binary);
        out << "qelz, then anything";
    }
    std::string out;
    std::vector<ustring> warnings;
    ustring error;
    EXPECT_FALSE(dumpFile(folder.file("bad.scrivo"), out, warnings, error));
    EXPECT_EQ(error, u"The file format is incorrect.");
    EXPECT_FALSE(dumpFile(folder.file("none.scrivo"), out, warnings, error));
    // Only the start is compared, as the message goes on with the file's path. It also shows that
    // the error of the earlier call was replaced and not added to.
    EXPECT_EQ(error.rfind(u"Error reading from '", 0), 0u);
}

// A MIDI file is imported: its notes show as the part's Sequence notes, and a
// file cut short is shown with what was read and one warning.
TEST(ScoreDump, ImportsMidiFilesAndShowsTheirSequenceParts)
{
    useToolDataFolder();
    Temp_folder folder;
    midi_test::Track track;
    // The note starts at tick 0 and ends 480 ticks later. With 480 ticks to the quarter in the
    // file head, it is one quarter long.
    track.name("Flute").noteOn(0, 0, 72, 100).noteOff(480, 0, 72).end();
    midi_test::Bytes bytes = midi_test::file(1, 480, {track});
    // A track chunk needs its four-letter tag and a four-byte length. Here the file ends after two
    // of the length bytes, so the first track is whole and the second can't be read.
    bytes.insert(bytes.end(), {'M', 'T', 'r', 'k', 0, 0});
    std::ofstream(folder.path() / "Tune.mid", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::string out;
    std::vector<ustring> warnings;
    ustring error;
    ASSERT_TRUE(dumpFile(folder.file("Tune.mid"), out, warnings, error));
    EXPECT_NE(out.find("Part 1 \"Flute\""), std::string::npos);
    EXPECT_NE(out.find("Part 1 timeline"), std::string::npos);
    EXPECT_NE(out.find("Sequence note"), std::string::npos);
    // Comparing the whole list also rules out a second warning for the same cut.
    EXPECT_EQ(warnings, std::vector<ustring>{u"The MIDI file is truncated."});
}

// A session file imports through the factory: the Mixdown part, its audio
// file and the session's signature.
TEST(ScoreDump, ImportsATapelogSession)
{
    Temp_folder folder;
    // The session names Audio/Take1.wav, but the test doesn't create it. The import must succeed
    // all the same and show the file by name.
    std::ofstream(folder.path() / "Take.tapelog", std::ios::binary)
        << "<Session tempo=\"100\" timesignature=\"3/4\"><AudioTrack name=\"A\">"
           "<AudioEvent url=\"Audio/Take1.wav\"/></AudioTrack></Session>";
    std::string out;
    std::vector<ustring> warnings;
    ustring error;
    ASSERT_TRUE(dumpFile(folder.file("Take.tapelog"), out, warnings, error)) << toUtf8(error);
    EXPECT_NE(out.find("\"Mixdown\""), std::string::npos);
    EXPECT_NE(out.find("Audio file"), std::string::npos);
    EXPECT_NE(out.find("Take1.wav"), std::string::npos);
    EXPECT_NE(out.find("Time signature"), std::string::npos);
}

TEST(ScoreDump, ShowsTheRecountOfTheDemoMeasures)
{
    std::string binary;
    std::string xml;
    std::vector<ustring> warnings;
    ustring error;
    ASSERT_TRUE(dumpMeasures(demoFile(kDemoBinaryFile), binary, warnings, error));
    ASSERT_TRUE(dumpMeasures(demoFile(kDemoXmlFile), xml, warnings, error));
    // Four 4/4 measures on a grid of 8, each 8 units long and full.
    for (const std::string* text : {&binary, &xml}) {
        EXPECT_EQ(text->rfind("Measures of ", 0), 0u);
        EXPECT_NE(text->find("\n  Marker 1: number \"1\", LCM 8, bound 8, total 8\n"), std::string::npos);
        EXPECT_NE(text->find("\n  Marker 4: number \"4\", LCM 8, bound 8, total 8\n"), std::string::npos);
        // The demo ends with its fourth measure, so the recount must not add one behind it.
        EXPECT_EQ(text->find("Marker 5:"), std::string::npos);
    }
    // The first line, "Measures of ...", is left out of the comparison. From its newline on, both
    // forms must give the same text.
    EXPECT_EQ(binary.substr(binary.find('\n')), xml.substr(xml.find('\n')));
}

TEST(ScoreDump, MeasuresOfABadFileGiveTheReaderText)
{
    std::string out;
    std::vector<ustring> warnings;
    ustring error;
    // dumpFile accepts this packet list, but it is no score with measures to count, so
    // dumpMeasures must refuse it and leave out empty.
    EXPECT_FALSE(dumpMeasures(demoFile(kDemoHeaderFile), out, warnings, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(out.empty());
}

}  // namespace

// This test and those below stand outside the unnamed namespace. They can still use demoFile,
// since its names are visible throughout the same source file.
TEST(ScoreDump, BothFormsOfTheDemoGiveTheSamePages)
{
    std::string binary;
    std::string xml;
    std::vector<ustring> warnings;
    ustring error;
    ASSERT_TRUE(dumpPages(demoFile(kDemoBinaryFile), binary, warnings, error)) << toUtf8(error);
    ASSERT_TRUE(dumpPages(demoFile(kDemoXmlFile), xml, warnings, error)) << toUtf8(error);
    EXPECT_TRUE(warnings.empty());
    EXPECT_NE(binary.find("\npage 1: 612.00 x 792.00 at left 30.00 top -25.00\n"), std::string::npos) << binary;
    // Only the heading line may differ. The layout itself must come out the same from either form.
    EXPECT_EQ(binary.substr(binary.find('\n')), xml.substr(xml.find('\n')));
}

// --pages imports what --measures imports: a MusicXML file is laid out too.
TEST(ScoreDump, PagesOfAMusicXmlFileAreThoseOfItsImport)
{
    Temp_folder folder;
    // With divisions at 1, a duration of 4 is four quarters, so the note and the rest each fill a
    // 4/4 measure.
    std::ofstream(folder.path() / "tune.xml", std::ios::binary)
        << "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list><score-part id=\"P1\">"
           "<part-name>Oboe</part-name></score-part></part-list><part id=\"P1\">"
           "<measure number=\"1\"><attributes><divisions>1</divisions><time><beats>4</beats>"
           "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>"
           "<note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration><type>whole</type></note>"
           "</measure><measure number=\"2\"><note><rest/><duration>4</duration></note></measure></part>"
           "</score-partwise>";
    std::string out;
    std::vector<ustring> warnings;
    ustring error;
    ASSERT_TRUE(dumpPages(folder.file("tune.xml"), out, warnings, error)) << toUtf8(error);
    EXPECT_EQ(out.rfind("Pages of ", 0), 0u) << out;
    EXPECT_NE(out.find("\npage 1: "), std::string::npos) << out;
    // Imported measures are numbered in steps of 20 from 100, so 100..120 is a system of two
    // measures, not of twenty-one.
    EXPECT_NE(out.find("system 0: measures 100..120, top"), std::string::npos)
        << "one system of both measures: " << out;
}

// Texts of the file reach the dump with their control characters escaped.
TEST(ScoreDump, FileTextsShowWithoutControlBytes)
{
    Temp_folder folder;
    // Control characters stand in the part name, the measure number and the direction words, so
    // the dump has to escape texts from several places. Each hex escape is followed by a character
    // that is no hex digit, which ends it there.
    std::ofstream(folder.path() / "crafted.xml", std::ios::binary)
        << "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list><score-part id=\"P1\">"
           "<part-name>Oboe\x1b]0;TITLE\x07</part-name></score-part></part-list><part id=\"P1\">"
           "<measure number=\"1\x1b[31m\"><direction><direction-type><words>dolce\x1b[31m red</words>"
           "</direction-type></direction><note><rest/><duration>4</duration></note></measure></part>"
           "</score-partwise>";
    std::string out;
    std::vector<ustring> warnings;
    ustring error;
    ASSERT_TRUE(dumpFile(folder.file("crafted.xml"), out, warnings, error)) << toUtf8(error);
    EXPECT_NE(out.find("Part 1 \"Oboe\\x1b]0;TITLE\\x07\""), std::string::npos) << out;
    EXPECT_NE(out.find("dolce\\x1b[31m red"), std::string::npos) << out;
    for (const char c : out) {
        // Newlines are the dump's own line ends and the one control character allowed; even a tab
        // would fail.
        if (c != '\n') {
            // Without the cast, the bytes of non-ASCII UTF-8 text would be negative where char is
            // signed, and would wrongly count as below 0x20.
            EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f) << int(c);
        }
    }
}

TEST(ScoreDump, PagesOfABadFileGiveTheReaderText)
{
    Temp_folder folder;
    {
        std::ofstream out(folder.path() / "bad.scrivo", std::ios::binary);
        out << "qelz, then anything";
    }
    std::string out;
    std::vector<ustring> warnings;
    ustring error;
    EXPECT_FALSE(dumpPages(folder.file("bad.scrivo"), out, warnings, error));
    EXPECT_EQ(error, u"The file format is incorrect.");
    // The reader's refusal must leave no half-written page list, not even the heading line.
    EXPECT_TRUE(out.empty());
}

TEST(ScoreDump, PagesOfAFileWithoutLayoutsUseADefaultFullScore)
{
    Temp_folder folder;
    Score_document document;
    // Two parts and twelve measures. The generated score brings no layout, which is what makes
    // dumpPages fall back to its own.
    buildGeneratedScore(document, 2, 12);
    Core_storage context;
    ASSERT_TRUE(writeScoreFile(context, folder.file("plain.scrivo"), 2, document));
    std::string out;
    std::vector<ustring> warnings;
    ustring error;
    ASSERT_TRUE(dumpPages(folder.file("plain.scrivo"), out, warnings, error)) << toUtf8(error);
    // Exactly one warning: the missing layout is reported once, and opening the file adds nothing
    // to it.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], u"The file has no layout: its pages are those of a default full score.");
    EXPECT_NE(out.find("layout \"Full Score\""), std::string::npos) << out;
    // Generated measures are numbered from 1, so the last is 12. Checking only the end of the
    // range leaves open how the measures are spread over systems.
    EXPECT_NE(out.find("..12, top"), std::string::npos) << "a system ends with the last measure: " << out;
}
