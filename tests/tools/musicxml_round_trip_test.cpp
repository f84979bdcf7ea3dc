// scrivo-convert's MusicXML export, through the tool's own functions: what
// the export writes is well-formed, reads back with the measures, meters,
// keys, clefs and parts it had, and a failed export keeps the old file.
#include "convert/conv_import.h"
#include "core/core_storage.h"
#include "score/check/score_document_check.h"
#include "score/check/score_open.h"
#include "tests/graphics/run_tool.h"
#include "tests/tools/score_round_trip_compare.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "tools/scrivo-convert/score_convert.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

bool importChecked(const ustring& path, Score_document& document, std::string& error)
{
    Conv_import_result result;
    if (!convert(path, document, result)) {
        error = toUtf8(result.m_message);
        return false;
    }
    std::vector<ustring> messages;
    checkDocument(document, false, messages);
    return true;
}

void expectWellFormed(const std::filesystem::path& file)
{
    std::string output;
    EXPECT_TRUE(runTool({"xmllint", "--noout", "--nonet", file.string()}, output)) << file << ": " << output;
}

// The fixtures the import reads: the demo's MusicXML file, the writer's
// goldens (which cover transposing parts, tablature, pickups and repeats)
// and the engraving gallery's notes.
std::vector<std::filesystem::path> musicXmlFixtures()
{
    std::vector<std::filesystem::path> files = {std::filesystem::path(SCRIVO_DEMO_FOLDER) / "etude-for-two.musicxml"};
    for (const char* name : {"divisions-dots-tuplets", "labels-pickups-hidden-rests", "repeats-endings", "tremolo",
                             "directions", "harmony-frames", "transposing", "tablature-passes"})
        files.push_back(std::filesystem::path(SCRIVO_CONVERT_DATA_FOLDER) / (std::string(name) + ".musicxml"));
    // The engraving gallery's notes (grace notes, voices, beams across the
    // staves, octave lines, tuplets, ties, keys, clefs, transposition, rests,
    // measure numbers, hidden elements, capo) and the chorale. A file's part
    // of three or four staves comes in as parts of two, and the export writes
    // those as separate parts: the round trip keeps every note, its staff
    // counted in the part it went to.
    for (const char* name : {"notes-grace",
                             "notes-voices",
                             "notes-cross-staff",
                             "notes-octave-line",
                             "notes-tuplets",
                             "notes-ties",
                             "notes-staff-attributes",
                             "notes-wide-keys",
                             "notes-transposition",
                             "notes-rests",
                             "notes-no-divisions",
                             "notes-measure-numbers",
                             "notes-hidden",
                             "notes-capo",
                             "chorale",
                             "notes-many-staves",
                             "notes-joined-stems",
                             "notes-grace-slash",
                             "notes-grace-no-slash",
                             "notes-unprinted",
                             "notes-two-fraction-meter",
                             "notes-keyless-horn",
                             "notes-keyless-parts",
                             "notes-one-note-tuplets",
                             "notes-two-voice-slurs",
                             "notes-three-staff-chords",
                             "notes-display-names",
                             "notes-credits-rights",
                             "notes-beams-without-meter",
                             "ties-enharmonic"})
        files.push_back(std::filesystem::path(SCRIVO_TOOLS_DATA_FOLDER) / "engraving" /
                        (std::string(name) + ".musicxml"));
    // The marks the import keeps, each fixture one kind of mark.
    for (const char* name :
         {"kept-barline-fermatas", "kept-lyric-extenders", "kept-lyric-verses", "kept-trill-lines",
          "kept-extension-lines", "kept-ornaments-techniques", "kept-let-ring", "kept-words-beside-dynamics",
          "kept-endings", "kept-repeat-times", "kept-breaks", "kept-print-names", "kept-chord-symbols",
          "kept-string-mutes", "kept-harp-pedals", "kept-tuplet-display", "kept-glissando-texts"})
        files.push_back(std::filesystem::path(SCRIVO_TOOLS_DATA_FOLDER) / "engraving" /
                        (std::string(name) + ".musicxml"));
    return files;
}

// MusicXML -> score -> MusicXML -> score keeps measures, meters, keys,
// clefs, parts and notes; every file the export writes is well-formed.
TEST(MusicXmlRoundTrip, ImportExportImportKeepsTheMeasures)
{
    for (const std::filesystem::path& fixture : musicXmlFixtures()) {
        SCOPED_TRACE(fixture.string());
        Temp_folder folder;
        const ustring in = Temp_folder::widePath(fixture);
        Convert_outcome outcome;
        ASSERT_TRUE(convertFile(in, folder.file("first.scrivo"), outcome)) << toUtf8(outcome.m_message);
        ASSERT_TRUE(convertFile(folder.file("first.scrivo"), folder.file("again.musicxml"), outcome))
            << toUtf8(outcome.m_message);
        expectWellFormed(folder.path() / "again.musicxml");

        Score_document before;
        Score_document after;
        std::string error;
        ASSERT_TRUE(importChecked(in, before, error)) << error;
        ASSERT_TRUE(importChecked(folder.file("again.musicxml"), after, error)) << error;
        EXPECT_EQ(round_trip::measureSummary(after), round_trip::measureSummary(before));
        EXPECT_EQ(round_trip::notesSummary(after), round_trip::notesSummary(before));
    }
}

// A clarinet in B flat that returns to concert pitch in measure 2, and a
// piano whose staves are in D major and C major.
constexpr const char* kConcertAgainAndStaffKeys = R"(<?xml version='1.0' encoding='UTF-8'?>
<score-partwise version='3.1'>
  <part-list>
    <score-part id='P1'><part-name>Clarinet</part-name></score-part>
    <score-part id='P2'><part-name>Piano</part-name></score-part>
  </part-list>
  <part id='P1'>
    <measure number='1'>
      <attributes><divisions>1</divisions><key><fifths>2</fifths></key>
        <time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef>
        <transpose><diatonic>-1</diatonic><chromatic>-2</chromatic></transpose>
      </attributes>
      <note><pitch><step>D</step><octave>5</octave></pitch><duration>4</duration><type>whole</type></note>
    </measure>
    <measure number='2'>
      <attributes><key><fifths>0</fifths></key>
        <transpose><diatonic>0</diatonic><chromatic>0</chromatic></transpose>
      </attributes>
      <note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration><type>whole</type></note>
    </measure>
  </part>
  <part id='P2'>
    <measure number='1'>
      <attributes><divisions>1</divisions>
        <key number='1'><fifths>2</fifths></key><key number='2'><fifths>0</fifths></key>
        <time><beats>4</beats><beat-type>4</beat-type></time><staves>2</staves>
        <clef number='1'><sign>G</sign><line>2</line></clef><clef number='2'><sign>F</sign><line>4</line></clef>
      </attributes>
      <note><pitch><step>F</step><alter>1</alter><octave>4</octave></pitch><duration>4</duration><type>whole</type><staff>1</staff></note>
      <backup><duration>4</duration></backup>
      <note><pitch><step>F</step><octave>3</octave></pitch><duration>4</duration><type>whole</type><staff>2</staff></note>
    </measure>
    <measure number='2'>
      <note><pitch><step>D</step><octave>5</octave></pitch><duration>4</duration><type>whole</type><staff>1</staff></note>
      <backup><duration>4</duration></backup>
      <note><pitch><step>C</step><octave>3</octave></pitch><duration>4</duration><type>whole</type><staff>2</staff></note>
    </measure>
  </part>
</score-partwise>
)";

// The export writes a return to concert pitch (a transpose of nothing) and
// a numbered key for each staff whose keys differ; read back, the notes
// after the return and the lower staff's key are as they were.
TEST(MusicXmlRoundTrip, ExportWritesAReturnToConcertPitchAndTheKeysOfEachStaff)
{
    Temp_folder folder;
    std::ofstream(folder.path() / "in.musicxml") << kConcertAgainAndStaffKeys;
    Convert_outcome outcome;
    ASSERT_TRUE(convertFile(folder.file("in.musicxml"), folder.file("out.musicxml"), outcome))
        << toUtf8(outcome.m_message);
    const std::string text = folder.read("out.musicxml");
    const std::size_t second = text.find("<measure number='2'");
    ASSERT_NE(second, std::string::npos);
    EXPECT_NE(text.find("<chromatic>0</chromatic>", second), std::string::npos) << text;
    EXPECT_NE(text.find("<key number='1'><fifths>2</fifths>"), std::string::npos) << text;
    EXPECT_NE(text.find("<key number='2'><fifths>0</fifths>"), std::string::npos) << text;

    Score_document before;
    Score_document after;
    std::string error;
    ASSERT_TRUE(importChecked(folder.file("in.musicxml"), before, error)) << error;
    ASSERT_TRUE(importChecked(folder.file("out.musicxml"), after, error)) << error;
    EXPECT_EQ(round_trip::notesSummary(after), round_trip::notesSummary(before));
    TKeysig_info lower;
    ASSERT_TRUE(after.partsVector().at(1).maps().keysigMap(2).valueAt(
        Score_pos(round_trip::markers(after).at(0), 0, 1, 0), lower));
    EXPECT_EQ(lower.m_fifths, 0);
}

// score -> MusicXML -> score for the demo keeps its measures, signatures,
// clefs and parts.
TEST(MusicXmlRoundTrip, DemoScoreSurvivesTheExport)
{
    Temp_folder folder;
    const ustring demo = Temp_folder::widePath(std::filesystem::path(SCRIVO_DEMO_FOLDER) / "etude-for-two.scrivo");
    Convert_outcome outcome;
    for (const char* out : {"demo.xml", "demo.MUSICXML"}) {
        ASSERT_TRUE(convertFile(demo, folder.file(out), outcome)) << toUtf8(outcome.m_message);
        expectWellFormed(folder.path() / out);
    }
    EXPECT_EQ(folder.read("demo.xml"), folder.read("demo.MUSICXML"));

    Core_storage context;
    Score_document original;
    ASSERT_TRUE(openScoreFile(context, demo, original)) << toUtf8(context.errorText());
    Score_document exported;
    std::string error;
    ASSERT_TRUE(importChecked(folder.file("demo.xml"), exported, error)) << error;
    EXPECT_EQ(round_trip::measureSummary(exported), round_trip::measureSummary(original));
}

// The demo's notes come back as they were written.
TEST(MusicXmlRoundTrip, DemoNotesSurviveTheExport)
{
    Temp_folder folder;
    const ustring demo = Temp_folder::widePath(std::filesystem::path(SCRIVO_DEMO_FOLDER) / "etude-for-two.scrivo");
    Convert_outcome outcome;
    ASSERT_TRUE(convertFile(demo, folder.file("demo.xml"), outcome)) << toUtf8(outcome.m_message);
    Core_storage context;
    Score_document original;
    ASSERT_TRUE(openScoreFile(context, demo, original));
    Score_document exported;
    std::string error;
    ASSERT_TRUE(importChecked(folder.file("demo.xml"), exported, error)) << error;
    EXPECT_EQ(round_trip::notesSummary(exported), round_trip::notesSummary(original));
}

// A failed export into a folder that cannot be written names OUT, gives
// the writer's text and leaves the old file.
TEST(MusicXmlRoundTrip, FailedExportKeepsTheOldFile)
{
    Temp_folder folder;
    const ustring demo = Temp_folder::widePath(std::filesystem::path(SCRIVO_DEMO_FOLDER) / "etude-for-two.scrivo");
    std::filesystem::create_directory(folder.path() / "locked");
    const std::filesystem::path kept = folder.path() / "locked" / "kept.xml";
    std::ofstream(kept) << "what stood here before";
    std::filesystem::permissions(folder.path() / "locked",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    Convert_outcome outcome;
    if (::access((folder.path() / "locked").c_str(), W_OK) != 0) {  // root may write anyway
        EXPECT_FALSE(convertFile(demo, Temp_folder::widePath(kept), outcome));
        EXPECT_EQ(outcome.m_file, Temp_folder::widePath(kept));
        EXPECT_FALSE(outcome.m_message.empty());
    }
    std::filesystem::permissions(folder.path() / "locked", std::filesystem::perms::owner_all);
    EXPECT_EQ(Temp_folder::readBytes(kept), "what stood here before");
}

}  // namespace
