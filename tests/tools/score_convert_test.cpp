// scrivo-convert's work: an import saved as a score file reopens, and every
// failure names its file and leaves what stood at OUT alone.
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "score/check/score_open.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "tools/scrivo-convert/score_convert.h"
#include "tools/scrivo-dump/score_dump.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Two parts, P1 and P2, with two measures each, the second one empty. The tests rely on these
// counts: two parts on reopening, "Part 2" named Bassoon, and a marker for the second measure.
const char* const kPiece =
    "<?xml version=\"1.0\"?><score-partwise><work><work-title>Saved</work-title></work><part-list>"
    "<score-part id=\"P1\"><part-name>Oboe</part-name></score-part>"
    "<score-part id=\"P2\"><part-name>Bassoon</part-name></score-part></part-list>"
    "<part id=\"P1\"><measure number=\"1\"><attributes><key><fifths>-1</fifths></key><time><beats>3</beats>"
    "<beat-type>4</beat-type></time></attributes></measure><measure number=\"2\"/></part>"
    "<part id=\"P2\"><measure number=\"1\"><attributes><clef><sign>F</sign><line>4</line></clef></attributes>"
    "</measure><measure number=\"2\"/></part></score-partwise>";

// ASSERT_NE only returns from this helper. The calling test records the failure but runs on
// without the file.
void writeFile(const Temp_folder& folder, const std::string& name, const std::string& bytes)
{
    // Mode "wb" stops newline translation, so the bytes reach the disk exactly as given.
    std::FILE* file = std::fopen((folder.path() / name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

TEST(ScoreConvert, ImportSavedInBothFormsReopens)
{
    Temp_folder folder;
    writeFile(folder, "piece.musicxml", kPiece);
    // The output name picks the form: ".xml.scrivo" gives XML, ".scrivo" alone gives binary. The
    // upper-case name checks that the match ignores case.
    for (const char* out : {"piece.scrivo", "piece.xml.scrivo", "PIECE.XML.SCRIVO"}) {
        SCOPED_TRACE(out);
        Convert_outcome outcome;
        ASSERT_TRUE(convertFile(folder.file("piece.musicxml"), folder.file(out), outcome)) << toUtf8(outcome.m_message);
        Core_storage context;
        Score_document document;
        ASSERT_TRUE(openScoreFile(context, folder.file(out), document)) << toUtf8(context.errorText());
        EXPECT_EQ(document.partCount(), 2u);
        // Only the length tells the names apart: "piece.scrivo" has 12 characters and is binary,
        // while the two XML names have 16. A new name in the list has to keep to this.
        const bool xml = std::string(out).size() > 12;
        EXPECT_EQ(document.storageFormat(), xml ? kStorageFormatCodeXml : kStorageFormatCodeBinary);
        // One step of the filtered cursor succeeds only if the metapart holds a marker point, so
        // the measures came through the save as well as the parts.
        EXPECT_EQ(document.metapart().cursorFiltered(Score_part_filter::ofType(PACKET_MARKER_POINT)).stepForward(),
                  true);
    }
}

TEST(ScoreConvert, FailuresNameTheirFileAndWriteNothing)
{
    Temp_folder folder;
    writeFile(folder, "root.xml", "<?xml version=\"1.0\"?><score/>");
    // The four bytes are the signature of a ZIP entry, so the file looks like an archive from its
    // start but has none of the structure that should follow.
    writeFile(folder, "broken.mxl", "PK\x03\x04 no archive behind this header");
    writeFile(folder, "piece.xml", kPiece);
    writeFile(folder, "kept.scrivo", "what stood here before");
    struct Row {
        const char* in;
        const char* out;
        const char* file;  // the one the message is about
    };
    // A bad input is reported under its own name, even where the output already exists. The rows
    // for "e.pdfx" and "no-such-folder" have a good input, so there the message must be about the
    // output.
    const Row rows[] = {
        {"root.xml", "a.scrivo", "root.xml"},
        {"broken.mxl", "b.scrivo", "broken.mxl"},
        {"missing.xml", "c.scrivo", "missing.xml"},
        {"piece.xyz", "d.scrivo", "piece.xyz"},
        {"piece.xml", "e.pdfx", "e.pdfx"},
        {"root.xml", "kept.scrivo", "root.xml"},
        {"piece.xml", "no-such-folder/f.scrivo", "no-such-folder/f.scrivo"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.in + std::string(" -> ") + row.out);
        Convert_outcome outcome;
        EXPECT_FALSE(convertFile(folder.file(row.in), folder.file(row.out), outcome));
        EXPECT_EQ(outcome.m_file, folder.file(row.file));
        EXPECT_FALSE(outcome.m_message.empty());
        // This file was put there beforehand, so it must still exist. Its content is checked after
        // the loop instead.
        if (std::string(row.out) != "kept.scrivo") {
            EXPECT_FALSE(std::filesystem::exists(folder.path() / row.out));
        }
    }
    EXPECT_EQ(folder.read("kept.scrivo"), "what stood here before");
}

TEST(ScoreConvert, DumpImportsAndChecksMusicXml)
{
    Temp_folder folder;
    // The mixed-case extension must still lead to the MusicXML import.
    writeFile(folder, "piece.MusicXML", kPiece);
    std::string out;
    std::vector<ustring> warnings;
    ustring error;
    ASSERT_TRUE(dumpFile(folder.file("piece.MusicXML"), out, warnings, error)) << toUtf8(error);
    EXPECT_NE(out.find("Imported file"), std::string::npos);
    EXPECT_NE(out.find("Part 2 \"Bassoon\""), std::string::npos);
    ASSERT_TRUE(dumpMeasures(folder.file("piece.MusicXML"), out, warnings, error)) << toUtf8(error);
    // Import numbers the two measures 100 and 120, so this line shows that the second one arrived.
    EXPECT_NE(out.find("Marker 120"), std::string::npos);
    writeFile(folder, "bad.xml", "<?xml version=\"1.0\"?><score/>");
    EXPECT_FALSE(dumpFile(folder.file("bad.xml"), out, warnings, error));
    EXPECT_EQ(error, u"The document does not start with a valid MusicXML element");
}

}  // namespace
