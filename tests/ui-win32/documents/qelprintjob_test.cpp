// The print job prints its own copy of a document on its thread to the
// printer of the print settings; here a fake printer that keeps each job's PDF.

#include "ui-win32/documents/qelprintjob.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "platform/print/print.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "tests/graphics/run_tool.h"
#include "tests/ui-win32/window_fakes.h"
#include "text/text_convert.h"
#include "ui-win32/documents/qelscoredoc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TEST(PrintPaper, MatchesTheStandardSizesWithinOneAndAHalfPoints)
{
    // Sizes are in points, and each side may be off by up to one and a half. 594 x 843 is one off
    // on both sides and matches A4; 597 x 842 is two off in width and fails although its height is
    // exact. A size that fits with its sides swapped gives the same code with landscape
    // orientation.
    const struct {
        double width, height;
        bool matched;
        std::int16_t code, orientation;
    } cases[] = {
        {595, 842, true, 9, kOrientationPortrait},
        {842, 595, true, 9, kOrientationLandscape},
        {612, 792, true, 1, kOrientationPortrait},
        {792, 612, true, 1, kOrientationLandscape},
        {594, 843, true, 9, kOrientationPortrait},
        {597, 842, false, 0, 0},
        {597, 844, false, 0, 0},
        {595, 1148, true, 158, kOrientationPortrait},
        {1148, 595, true, 158, kOrientationLandscape},
    };
    EXPECT_EQ(standardPaperSizes().size(), 25u);
    for (const auto& c : cases) {
        Print_device_mode mode;
        // Neither value is expected by a matching row, so a field that was left alone can be told
        // from one that was written.
        mode.m_paper_size = 77;
        mode.m_orientation = 5;
        EXPECT_EQ(matchStandardPaperSize(c.width, c.height, mode), c.matched) << c.width << " x " << c.height;
        if (c.matched) {
            EXPECT_EQ(mode.m_paper_size, c.code) << c.width << " x " << c.height;
            EXPECT_EQ(mode.m_orientation, c.orientation) << c.width << " x " << c.height;
            EXPECT_TRUE(mode.m_fields & kDeviceModeOrientation);
        } else {
            EXPECT_EQ(mode.m_paper_size, 77);
            EXPECT_EQ(mode.m_orientation, 5);
            // A failed match must leave the mode as it was, with no field flagged as set.
            EXPECT_EQ(mode.m_fields, 0u);
        }
    }
}

TEST(PrintParts, EachCopyPrintsThePartsPagesInTurn)
{
    std::vector<std::int32_t> pages;
    // The first list holds copies for each part, the second its pages. Three pages twice and then
    // two pages once give eight entries; a copy is finished before the next one starts.
    for (const Part_page& at : partPagePlan({2, 1}, {3, 2}))
        pages.push_back(at.m_page);
    EXPECT_EQ(pages, (std::vector<std::int32_t>{1, 2, 3, 1, 2, 3, 1, 2}));
    // A part with no copies is left out, but the others keep their own index: the two entries left
    // belong to part 1, not part 0.
    const auto plan = partPagePlan({0, 1}, {3, 2});
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[0].m_part, 1u);
    // A negative count prints nothing, the same as zero.
    EXPECT_TRUE(partPagePlan({-1}, {4}).empty());
}

TEST(PrintParts, CopyCountsAreBoundedToWhatTheyHold)
{
    QelPrintJob job;
    // The counts are kept in signed bytes, so they are clamped first: 200 becomes 127, where a
    // plain conversion would give -56. Negative counts become 0.
    job.setPartCopies({200, 127, -3, 0, 5});
    EXPECT_EQ(job.partCopies(), (std::vector<std::int8_t>{127, 127, 0, 0, 5}));
    EXPECT_TRUE(job.partsMode());
}

// Gives each test a folder of its own in which the fake printer leaves its PDFs, and an opened
// score to print. No printer is selected yet; tests that need one call selectPrinter().
class PrintJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string templ = (fs::temp_directory_path() / "print-job-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, so it needs a writable buffer and
        // not a literal.
        folder = mkdtemp(templ.data());
        setPrintService(platform::print::makeFakePrintService(folder, {"Fake"}));
        ustring error;
        ASSERT_TRUE(doc.openScore(support.scratchCopy("Etude.scrivo"), false, error)) << toUtf8(error);
        view = firstPageView(doc.model());
        ASSERT_GE(view, 0);
    }
    void TearDown() override
    {
        // The settings and the service are let go before the folder is deleted, because the fake
        // printer writes into it.
        releasePrintSettings();
        setPrintService(nullptr);
        fs::remove_all(folder);
    }
    // Names the printer that the fake service was set up with. Both fields change under the
    // settings' lock, so a reader that takes it cannot see the new printer with the old device
    // mode.
    void selectPrinter()
    {
        QelPrintSettings& settings = printSettings();
        std::lock_guard<std::mutex> hold(settings.m_lock);
        settings.m_printer = "Fake";
        settings.m_device_mode = Print_device_mode{};
    }
    // The pages of the job's PDF; -1 when the printer holds none.
    int printedPages()
    {
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".pdf") {
                std::string info;
                EXPECT_TRUE(runTool({"pdfinfo", entry.path().string()}, info));
                // The counted file is deleted so that a later job in the same test finds only its
                // own PDF.
                fs::remove(entry.path());
                return std::stoi(pdfinfoField(info, "Pages"));
            }
        return -1;
    }
    // Works out how many pages a view should print to. It lays the view out on a copy, so the
    // document under test keeps its own layouts and page mode. Part layouts are counted with the
    // pages running down.
    std::size_t pageCount(std::int32_t index, bool pages_down = false)
    {
        Score_model copy;
        copy = doc.model();
        copy.rebuildLayouts();
        if (pages_down)
            copy.layoutAt(static_cast<std::uint32_t>(index))->m_page_mode = kPageModeDown;
        ustring error;
        EXPECT_TRUE(pasteupViewForPrint(copy, static_cast<std::uint32_t>(index), error));
        return copy.layoutAt(static_cast<std::uint32_t>(index))->m_pages.size();
    }

    // Members are destroyed in reverse order, so the document goes before the folders, prompts and
    // app declared above it.
    Support_folder support;
    Scripted_prompts prompts;
    Fake_app app;
    QelScoreDoc doc;
    fs::path folder;
    std::int32_t view = -1;
};

TEST_F(PrintJobTest, WithoutAPrinterTheJobFailsToStartAndBlocksNothing)
{
    QelPrintJob& job = acquirePrintJob();
    job.prepare(u"Etude", doc.model(), static_cast<std::uint32_t>(view));
    // start() reports the missing printer by returning false. The job then counts as finished, so
    // it neither adds to the running count nor keeps the next caller from getting it.
    EXPECT_FALSE(job.start(0, 0));
    EXPECT_TRUE(job.finished());
    EXPECT_EQ(runningPrintJobCount(), 0u);
    EXPECT_EQ(&acquirePrintJob(), &job);  // a finished job is reused
}

TEST_F(PrintJobTest, PrintsTheChosenPagesOfItsOwnCopy)
{
    selectPrinter();
    // The expected count has to be taken before the document is emptied below.
    const std::size_t pages = pageCount(view);
    ASSERT_GE(pages, 1u);
    QelPrintJob& job = acquirePrintJob();
    job.prepare(u"Etude", doc.model(), static_cast<std::uint32_t>(view));
    doc.model() = Score_model();  // the window's document changes meanwhile
    // The end of the range may lie past the last page: with 2 pages it asks for 0 to 5 and gets 2.
    ASSERT_TRUE(job.start(0, static_cast<std::int32_t>(pages) + 3));
    // The job prints on its own thread, so its result and its PDF are read only after the join.
    job.join();
    EXPECT_EQ(runningPrintJobCount(), 0u);
    ASSERT_TRUE(job.accepted()) << job.errorText();
    EXPECT_EQ(printedPages(), static_cast<int>(pages));
}

TEST_F(PrintJobTest, PrintsEachPartTheChosenNumberOfTimes)
{
    selectPrinter();
    // Adds a layout marked as a part layout to the score. The layouts must be rebuilt before the
    // parts can be looked up in it.
    Core_packet parts(PACKET_LAYOUT_CONTROL);
    ASSERT_EQ(parts.setString(PROP_LAYOUT_NAME, u"Parts"), kPacketOk);
    ASSERT_EQ(parts.setBool(PROP_PART_LAYOUT, true), kPacketOk);
    doc.model().headerPackets().pushBack(parts);
    doc.model().rebuildLayouts();
    std::vector<std::size_t> part_pages;
    // pageCount() takes a view index, while the lookup by part gives a layout pointer, so the
    // views are searched for the one holding that same layout.
    for (std::uint32_t id : doc.model().partIdsInOrder(0, true))
        if (Score_layout* layout = doc.model().findLayoutForPart(static_cast<std::int32_t>(id))) {
            for (std::size_t i = 0; i < doc.model().viewCount(); ++i)
                if (doc.model().layoutAt(static_cast<std::uint32_t>(i)) == layout)
                    part_pages.push_back(pageCount(static_cast<std::int32_t>(i), true));
        }
    ASSERT_EQ(part_pages.size(), 2u);
    EXPECT_EQ(printPartNames(doc.model()).size(), 2u);
    // Expected pages are copies times pages, summed over the parts. With parts of 3 and 2 pages,
    // copies of 2 and 1 would give 8.
    const struct {
        std::vector<int> copies;
        int pages;
    } cases[] = {
        {{2, 1}, static_cast<int>(2 * part_pages[0] + part_pages[1])},
        {{0, 3}, static_cast<int>(3 * part_pages[1])},
        {{1, 0}, static_cast<int>(part_pages[0])},
    };
    for (const auto& c : cases) {
        QelPrintJob& job = acquirePrintJob();
        job.prepare(u"Etude", doc.model(), static_cast<std::uint32_t>(view));
        // The copy counts go in after prepare() and before start(). They are set again in each
        // round, since a finished job is handed out again.
        job.setPartCopies(c.copies);
        ASSERT_TRUE(job.start(0, 1000));
        job.join();
        ASSERT_TRUE(job.accepted()) << job.errorText();
        EXPECT_EQ(printedPages(), c.pages) << c.copies[0] << ", " << c.copies[1];
    }
}

TEST_F(PrintJobTest, PrintsOnlyThePagesOfTheRange)
{
    selectPrinter();
    const int pages = static_cast<int>(pageCount(view));
    ASSERT_GE(pages, 1);
    QelPrintJob& job = acquirePrintJob();
    job.prepare(u"Etude", doc.model(), static_cast<std::uint32_t>(view));
    // Pages count from 0 and both ends are included, so an equal start and end print exactly one
    // page, here the last.
    ASSERT_TRUE(job.start(pages - 1, pages - 1));
    job.join();
    ASSERT_TRUE(job.accepted()) << job.errorText();
    EXPECT_EQ(printedPages(), 1);
}

}  // namespace
