/*
 * Runs Canvas_skia_makepdf from start to finish and inspects the files it writes. A test gives the
 * job a layout, and in one case a document with further parts. The job then writes either through
 * start and stop on a thread of its own or through writeOnThisThread, and the result is read back
 * with the poppler tools or byte by byte. The layouts count the pages drawn and note the thread
 * that drew them, which shows how far a job got and where it ran.
 */
#include "graphics/canvas_skia_makepdf.h"

#include "graphics/canvas_output_tsk.h"
#include "platform/threads.h"
#include "tests/graphics/run_tool.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Pages of a given size, each drawn with a line of text naming its number.
class Test_layout : public Canvas_pdf_layout {
public:
    explicit Test_layout(std::vector<Canvas_page_bounds> pages, std::string label = "Page")
        : m_pages(std::move(pages)), m_label(std::move(label))
    {}
    std::vector<Canvas_page_bounds> pages() const override { return m_pages; }
    void drawPage(std::size_t index, Canvas_output& surface, const Canvas_rect& page) override
    {
        // Plain fields without a lock: for a job on its own thread the tests read them only after
        // stop has returned.
        drawn_on = std::this_thread::get_id();
        surface.setFillGrey(0, 1);
        surface.fillRect(page.x + 10, page.y + 10, 20, 20);
        Canvas_style_ref* ref = surface.getStyleRef(Canvas_fontspec{u"Liberation Sans", u"", 12, false, false});
        surface.textPos(page.x + 40, page.y + page.height - 40, 1);
        // The index counts from 0 and the label from 1, so the second page reads "Page 2".
        surface.showTextString(ref, utf8StringToWide(m_label + " " + std::to_string(index + 1)));
        ++drawn;
    }
    int drawn = 0;
    std::thread::id drawn_on;

private:
    std::vector<Canvas_page_bounds> m_pages;
    std::string m_label;
};

// Supplies two parts of one page each. Their labels differ, so their order can be seen in the text
// of the finished file.
class Parts_document : public Canvas_pdf_document {
public:
    std::vector<std::unique_ptr<Canvas_pdf_layout>> layOutParts(Canvas_output&) override
    {
        std::vector<std::unique_ptr<Canvas_pdf_layout>> parts;
        parts.push_back(std::make_unique<Test_layout>(std::vector<Canvas_page_bounds>{{100, 0, 0, 200}}, "Flute"));
        parts.push_back(std::make_unique<Test_layout>(std::vector<Canvas_page_bounds>{{100, 0, 0, 200}}, "Cello"));
        return parts;
    }
};

// The first value sets the height and the last the width: pdfinfo reports this page as 595 x 842
// pts.
constexpr Canvas_page_bounds kA4{842, 0, 0, 595};

class Pdf_job : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time out of each other's folders.
        // Within one process the tests take turns with the same folder, so TearDown has to empty
        // it.
        folder = fs::temp_directory_path() / ("scrivo-makepdf-" + std::to_string(getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string info(const fs::path& pdf)
    {
        std::string output;
        EXPECT_TRUE(runTool({"pdfinfo", pdf.string()}, output)) << "pdfinfo (poppler-utils) failed on " << pdf;
        return output;
    }
    // Runs a whole job into score.pdf. The path has to be set before start, and success is asked
    // for only after stop, when the outcome is settled. A layout must be set by the caller
    // beforehand.
    bool runJob(Canvas_skia_makepdf& job, Canvas_pdf_document* document = nullptr)
    {
        job.setOutputPath(utf8StringToWide(folder.string()), u"score");
        if (!job.start(document))
            return false;
        job.stop();
        return job.succeeded();
    }
    fs::path folder;
};

TEST_F(Pdf_job, WithNothingToDrawWritesAnEmptyPdf)
{
    Canvas_skia_makepdf job;
    ASSERT_TRUE(runJob(job));
    EXPECT_EQ(std::u16string(job.name()), u"GeneratePDF");
    // A document without pages (which poppler's tools refuse to open).
    std::ifstream in(folder / "score.pdf", std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
    EXPECT_NE(bytes.find("/Count 0"), std::string::npos);
}

TEST_F(Pdf_job, DrawsEveryPageOfTheLayoutOnItsOwnThread)
{
    Test_layout layout({kA4, {500, 100, 50, 350}});
    Canvas_skia_makepdf job;
    job.setLayout(&layout);
    ASSERT_TRUE(runJob(job));
    EXPECT_EQ(layout.drawn, 2);
    // Shows that the pages were drawn away from the thread that started the job.
    EXPECT_NE(layout.drawn_on, std::this_thread::get_id());
    const std::string text = info(folder / "score.pdf");
    EXPECT_EQ(pdfinfoField(text, "Pages"), "2");
    EXPECT_EQ(pdfinfoField(text, "Page size"), "595 x 842 pts (A4)");
    std::string words;
    ASSERT_TRUE(runTool({"pdftotext", "-f", "2", "-l", "2", (folder / "score.pdf").string(), "-"}, words));
    EXPECT_NE(words.find("Page 2"), std::string::npos) << words;
}

TEST_F(Pdf_job, AppendsTheExtensionToTheGivenName)
{
    Canvas_skia_makepdf job;
    // Only the path is put together here. No job is started, so the folder need not exist.
    job.setOutputPath(u"/some/folder", u"My Score");
    EXPECT_EQ(job.outputPath(), "/some/folder/My Score.pdf");
}

TEST_F(Pdf_job, StopsALayoutAtAPageThatCannotBegin)
{
    // The middle page has no height and cannot begin. Drawing ends there, so the valid third page
    // is not reached: one page drawn and one in the file, while the job still counts as succeeded.
    Test_layout layout({kA4, {0, 0, 0, 595}, kA4});
    Canvas_skia_makepdf job;
    job.setLayout(&layout);
    ASSERT_TRUE(runJob(job)) << "the document is still closed";
    EXPECT_EQ(layout.drawn, 1);
    EXPECT_EQ(pdfinfoField(info(folder / "score.pdf"), "Pages"), "1");
}

TEST_F(Pdf_job, DrawsThePartsAfterTheScoreWithAMeasuringSurface)
{
    Test_layout layout({kA4});
    Parts_document document;
    Canvas_skia_makepdf job;
    job.setLayout(&layout);
    job.setMeasureSurface(std::make_unique<Canvas_output_tsk>(&job.resources(), stdout));
    ASSERT_TRUE(runJob(job, &document));
    // One page of the score plus one for each of the two parts.
    EXPECT_EQ(pdfinfoField(info(folder / "score.pdf"), "Pages"), "3");
    std::string words;
    ASSERT_TRUE(runTool({"pdftotext", (folder / "score.pdf").string(), "-"}, words));
    EXPECT_LT(words.find("Flute 1"), words.find("Cello 1"));
}

TEST_F(Pdf_job, AFolderThatCannotTakeTheFileGivesFalseAndNoFile)
{
    Test_layout layout({kA4});
    Canvas_skia_makepdf job;
    job.setLayout(&layout);
    job.setOutputPath(utf8StringToWide((folder / "missing").string()), u"score");
    // Starting succeeds even though the folder is missing. The failure shows only in succeeded
    // after stop, so a true result from start does not mean that a file was written.
    ASSERT_TRUE(job.start(nullptr));
    job.stop();
    EXPECT_FALSE(job.succeeded());
    EXPECT_EQ(layout.drawn, 0);
    EXPECT_TRUE(fs::is_empty(folder));
}

// The bytes of a PDF without its creation date, which names the second it
// was written.
std::string bytesWithoutDate(const fs::path& pdf)
{
    std::ifstream in(pdf, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    const std::size_t date = bytes.find("/CreationDate (");
    // Cuts from the key up to and including the closing bracket: with the key at 100 and the
    // bracket at 140, 140 + 1 - 100 = 41 bytes go. Bytes without a date are returned whole.
    if (date != std::string::npos)
        bytes.erase(date, bytes.find(')', date) + 1 - date);
    return bytes;
}

TEST_F(Pdf_job, WrittenOnTheCallingThreadIsTheJobsFile)
{
    Test_layout threaded({kA4, {500, 100, 50, 350}});
    Canvas_skia_makepdf job;
    job.setLayout(&threaded);
    ASSERT_TRUE(runJob(job));
    // An equal layout but a separate object, so that its page count and thread are not mixed with
    // those of the threaded run.
    Test_layout direct({kA4, {500, 100, 50, 350}});
    Canvas_skia_makepdf here;
    here.setLayout(&direct);
    here.setOutputPath(utf8StringToWide(folder.string()), u"here");
    ASSERT_TRUE(here.writeOnThisThread(nullptr));
    EXPECT_TRUE(here.succeeded());
    EXPECT_EQ(direct.drawn, 2);
    EXPECT_EQ(direct.drawn_on, std::this_thread::get_id());
    const std::string expected = bytesWithoutDate(folder / "score.pdf");
    // Makes sure the file compared against holds both pages, as two empty or unreadable files
    // would also be equal.
    ASSERT_NE(expected.find("/Count 2"), std::string::npos);
    // Compared inside EXPECT_TRUE, so a mismatch does not print the bytes of both files.
    EXPECT_TRUE(bytesWithoutDate(folder / "here.pdf") == expected) << "here.pdf is not the job's file";

    Canvas_skia_makepdf refused;
    refused.setLayout(&direct);
    refused.setOutputPath(utf8StringToWide((folder / "missing").string()), u"score");
    EXPECT_FALSE(refused.writeOnThisThread(nullptr));
    // The missing folder is not created on the way to the failure.
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

}  // namespace
