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
    for (const char* name :
         {"notes-grace", "notes-voices", "notes-cross-staff", "notes-octave-line", "notes-tuplets", "notes-ties",
          "notes-staff-attributes", "notes-wide-keys", "notes-transposition", "notes-rests", "notes-no-divisions",
          "notes-measure-numbers", "notes-hidden", "notes-capo", "chorale", "notes-many-staves",
          "notes-joined-stems"})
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
