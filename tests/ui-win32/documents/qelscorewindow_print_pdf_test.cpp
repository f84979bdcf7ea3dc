// The window's PDF jobs write from their own copy of the document, refuse a
// second job to a file still being written, and report the jobs that failed.

#include "tests/support/wait_until.h"
#include "ui-win32/documents/qelscorewindow_print.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "tests/graphics/run_tool.h"
#include "tests/ui-win32/window_fakes.h"
#include "text/text_convert.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/documents/window_documents.h"
#include "ui-win32/window/qelscorewindow.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(PdfPath, TheStemGetsOnePdfExtension)
{
    const struct {
        const char16_t* path;
        const char16_t* folder;
        const char16_t* stem;
    } cases[] = {
        {u"/tmp/out/Score.pdf", u"/tmp/out", u"Score"},
        {u"/tmp/out/Score", u"/tmp/out", u"Score"},
        {u"/tmp/out/my.score.pdf", u"/tmp/out", u"my.score"},
        {u"Score.pdf", u".", u"Score"},
        {u"/tmp/.hidden", u"/tmp", u".hidden"},
    };
    for (const auto& c : cases) {
        ustring folder, stem;
        splitPdfPath(c.path, folder, stem);
        EXPECT_EQ(folder, c.folder) << toUtf8(c.path);
        EXPECT_EQ(stem, c.stem) << toUtf8(c.path);
    }
}

class PdfJobsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ustring error;
        ASSERT_TRUE(doc.openScore(support.scratchCopy("Etude.scrivo"), false, error)) << toUtf8(error);
        view = firstPageView(doc.model());
        ASSERT_GE(view, 0);
        folder = toUtf8(support.scratch);
    }
    // Collects until every job ended.
    std::vector<ustring> finish(QelPdfJobs& jobs)
    {
        std::vector<ustring> messages;
        test_support::waitUntil([&] {
            for (ustring& m : jobs.collectEnded())
                messages.push_back(m);
            return jobs.size() == 0;
        });
        EXPECT_EQ(jobs.size(), 0u);
        return messages;
    }
    int pages(const fs::path& pdf)
    {
        std::string info;
        if (!runTool({"pdfinfo", pdf.string()}, info))
            return -1;
        return std::stoi(pdfinfoField(info, "Pages"));
    }

    Support_folder support;
    Scripted_prompts prompts;
    Fake_app app;
    QelScoreDoc doc;
    std::int32_t view = -1;
    std::string folder;
};

TEST_F(PdfJobsTest, WritesTheScoreAsItWasWhenTheJobStarted)
{
    Score_model before;
    before = doc.model();
    QelPdfJobs jobs;
    ustring error;
    ASSERT_TRUE(jobs.start(doc.model(), view, false, support.scratch, u"Score", error)) << toUtf8(error);
    doc.model() = Score_model();  // the window edits (here: empties) its document meanwhile
    EXPECT_FALSE(jobs.start(before, view, false, support.scratch, u"Score", error))
        << "a second job to a file still being written";
    EXPECT_NE(toUtf8(error).find("Score.pdf"), std::string::npos);
    EXPECT_TRUE(finish(jobs).empty());
    ustring unused;
    ASSERT_TRUE(pasteupViewForPrint(before, static_cast<std::uint32_t>(view), unused));
    EXPECT_EQ(pages(fs::path(folder) / "Score.pdf"),
              static_cast<int>(before.layoutAt(static_cast<std::uint32_t>(view))->m_pages.size()));
    ASSERT_TRUE(jobs.start(before, view, false, support.scratch, u"Score", error)) << "after the end was collected";
    finish(jobs);
}

TEST_F(PdfJobsTest, AFailedJobIsReportedAndLeavesNoFile)
{
    QelPdfJobs jobs;
    ustring error;
    const ustring missing = support.scratch + u"/no-such-folder";
    ASSERT_TRUE(jobs.start(doc.model(), view, false, missing, u"Score", error)) << toUtf8(error);
    const std::vector<ustring> messages = finish(jobs);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(toUtf8(messages[0]).find("could not be written"), std::string::npos);
    EXPECT_FALSE(fs::exists(toUtf8(missing)));
}

TEST_F(PdfJobsTest, PartsFollowTheViewInOneFile)
{
    Core_packet parts(PACKET_LAYOUT_CONTROL);
    ASSERT_EQ(parts.setString(PROP_LAYOUT_NAME, u"Parts"), kPacketOk);
    ASSERT_EQ(parts.setBool(PROP_PART_LAYOUT, true), kPacketOk);
    doc.model().headerPackets().pushBack(parts);
    doc.model().rebuildLayouts();
    QelPdfJobs jobs;
    ustring error;
    ASSERT_TRUE(jobs.start(doc.model(), view, true, support.scratch, u"Both", error)) << toUtf8(error);
    ASSERT_TRUE(jobs.start(doc.model(), -1, true, support.scratch, u"Parts", error)) << toUtf8(error);
    EXPECT_TRUE(finish(jobs).empty());
    const int part_pages = pages(fs::path(folder) / "Parts.pdf");
    EXPECT_GE(part_pages, 2) << "two parts, a page each at least";
    const int view_pages = pages(fs::path(folder) / "Both.pdf") - part_pages;
    ustring unused;
    Score_model copy;
    copy = doc.model();
    ASSERT_TRUE(pasteupViewForPrint(copy, static_cast<std::uint32_t>(view), unused));
    EXPECT_EQ(view_pages, static_cast<int>(copy.layoutAt(static_cast<std::uint32_t>(view))->m_pages.size()));
}

}  // namespace

namespace {

class PdfCommandsTest : public ::testing::Test {
protected:
    Support_folder support;
    Scripted_prompts prompts;
    Fake_app app;
};

TEST_F(PdfCommandsTest, TheChosenNameGetsOnePdfAndFailuresAreShown)
{
    QelScoreWindow window;
    window.documents().printToPdfCommand();  // no document: nothing asked
    EXPECT_TRUE(prompts.offeredPaths.empty());
    ASSERT_TRUE(window.openDocument(support.scratchCopy("Score.scrivo"), false, false));

    prompts.savePaths = {u""};
    window.documents().printToPdfCommand();  // cancelled: no job
    ASSERT_EQ(prompts.offeredPaths.size(), 1u);
    EXPECT_EQ(prompts.offeredPaths[0].filename(), "Score.pdf");
    EXPECT_FALSE(window.documents().pdfJobs() && window.documents().pdfJobs()->size() > 0);

    prompts.savePaths = {support.scratch + u"/Score", support.scratch + u"/missing/Out.pdf"};
    window.documents().printToPdfCommand();
    window.documents().printPartsToPdfCommand();
    ASSERT_TRUE(window.documents().pdfJobs());
    window.documents().pdfJobs()->waitAll();
    window.OnIdle();
    EXPECT_TRUE(fs::exists(toUtf8(support.scratch) + "/Score.pdf"));
    EXPECT_FALSE(fs::exists(toUtf8(support.scratch) + "/Score.pdf.pdf"));
    ASSERT_EQ(prompts.warnings.size(), 1u);
    EXPECT_NE(toUtf8(prompts.warnings[0]).find("Out.pdf"), std::string::npos);
    EXPECT_EQ(window.documents().pdfJobs()->size(), 0u);
}

}  // namespace
