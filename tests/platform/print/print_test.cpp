// Print documents reach a printer as one PDF with the job's options; a
// document that is abandoned or empty reaches none.

#include "platform/graphics/gfx_path.h"
#include "platform/print/print.h"
#include "tests/graphics/run_tool.h"
#include "tests/platform/print/private_cups.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
namespace gfx = platform::gfx;
namespace pr = platform::print;

namespace {

// A folder that is deleted with its contents at the end of the scope. The tests declare it before
// the service and the documents, so it outlives whatever they write into it.
struct TempFolder {
    fs::path path;
    TempFolder()
    {
        // mkdtemp fills in the X characters in place and returns the same buffer, which is why the
        // string is not const.
        std::string templ = (fs::temp_directory_path() / "print-test-XXXXXX").string();
        path = mkdtemp(templ.data());
    }
    ~TempFolder() { fs::remove_all(path); }
};

// A file that does not exist reads as an empty string, which lets a caller poll for a file still
// to be written.
std::string readText(const fs::path& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

void fillBox(gfx::Canvas& canvas, double x, double y, double w, double h)
{
    gfx::Path path;
    path.addRect(x, y, w, h);
    canvas.drawPath(path, gfx::Paint{}, gfx::PaintStyle::fill);
}

// Grey value of the pixel (x, y) of page `page` rendered at 72 dpi.
int greyAt(const fs::path& pdf, int page, int x, int y)
{
    // The picture goes beside the PDF under a fixed name, so each call overwrites the one before.
    const std::string prefix = (pdf.parent_path() / "render").string();
    std::string ignored;
    const std::string p = std::to_string(page);
    // The first and last page are the same, and -singlefile keeps the page number out of the file
    // name, so the output is exactly the prefix with ".pgm".
    EXPECT_TRUE(
        runTool({"pdftoppm", "-gray", "-r", "72", "-f", p, "-l", p, "-singlefile", pdf.string(), prefix}, ignored));
    std::ifstream in(prefix + ".pgm", std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxval = 0;
    in >> magic >> width >> height >> maxval;
    // One whitespace byte separates the header from the pixels, and >> leaves it unread. Without
    // this step the pixels would all shift by one.
    in.get();
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    // A picture that did not open leaves `magic` empty and ends here too. -1 lies outside the grey
    // range of 0 to 255.
    if (magic != "P5" || x >= width || y >= height)
        return -1;
    // One byte per pixel, row after row: (200, 150) on a page 842 wide is byte 126500. The cast
    // matters where char is signed, as white would otherwise read as -1.
    return static_cast<unsigned char>(bytes[static_cast<std::size_t>(y) * width + x]);
}

}  // namespace

TEST(PrintDocument, SendsItsPagesAsOnePdfWithTheJobsOptions)
{
    TempFolder folder;
    auto service = pr::makeFakePrintService(folder.path, {"Office", "Lab"});
    ASSERT_EQ(service->defaultPrinter(), "Office");
    ASSERT_EQ(service->papers("Office").size(), 2u);
    EXPECT_TRUE(service->papers("Nowhere").empty());

    pr::PrintDocument doc(*service, "Lab", {"Score", 3, pr::Orientation::landscape});
    ASSERT_TRUE(doc.start());
    // Sizes are in points, here A4 on its side. At 72 dpi one point is one pixel, so greyAt()
    // takes the drawing's own coordinates.
    gfx::Canvas* page = doc.beginPage(842, 595);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(doc.beginPage(842, 595), nullptr);  // one page at a time
    fillBox(*page, 100, 100, 200, 100);
    doc.endPage();
    // This page is neither drawn on nor ended; finish() still has to count it, which gives the 2
    // pages below.
    ASSERT_NE(doc.beginPage(612, 792), nullptr);
    const pr::JobResult result = doc.finish();
    ASSERT_TRUE(result.accepted) << result.error;

    const fs::path pdf = folder.path / ("job-" + std::to_string(result.job_id) + ".pdf");
    std::string info;
    ASSERT_TRUE(runTool({"pdfinfo", pdf.string()}, info));
    EXPECT_EQ(pdfinfoField(info, "Pages"), "2");
    // The box covers x 100 to 300 and y 100 to 200, with this point at its centre. Measured from
    // the bottom of the page it would fill rows 395 to 495, and this check would fail.
    EXPECT_LT(greyAt(pdf, 1, 200, 150), 40);  // inside the box
    EXPECT_GT(greyAt(pdf, 1, 500, 400), 215);  // paper
    EXPECT_EQ(readText(pdf.parent_path() / ("job-" + std::to_string(result.job_id) + ".txt")),
              "printer=Lab\ntitle=Score\ncopies=3\norientation=landscape\n");
}

TEST(PrintDocument, BoundsCopiesToWhatAPrinterTakes)
{
    // Copies are held between 1 and 999, both included, and a number outside is moved to the
    // nearer end instead of failing the job.
    const struct {
        int asked;
        int sent;
    } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {999, 999}, {100000, 999}};
    TempFolder folder;
    auto service = pr::makeFakePrintService(folder.path, {"Office"});
    for (const auto& c : cases) {
        pr::PrintDocument doc(*service, "Office", {"T", c.asked, pr::Orientation::portrait});
        ASSERT_TRUE(doc.start());
        ASSERT_NE(doc.beginPage(100, 100), nullptr);
        const pr::JobResult result = doc.finish();
        ASSERT_TRUE(result.accepted);
        const std::string text = readText(folder.path / ("job-" + std::to_string(result.job_id) + ".txt"));
        // The line end is part of the search, so that "copies=1" does not also match "copies=100".
        EXPECT_NE(text.find("copies=" + std::to_string(c.sent) + "\n"), std::string::npos) << c.asked;
    }
}

// Points the temporary folder at a fresh one for one test, so that jobs of
// other processes running beside it stay out of what it checks.
struct PrivateTempFolder {
    // Made before TMPDIR changes, and removed after the destructor's body has put the old value
    // back.
    TempFolder folder;
    std::string saved;
    // Tells a TMPDIR that was unset from one set to an empty string, so that each is restored as
    // it was.
    bool had = false;
    PrivateTempFolder()
    {
        if (const char* old = std::getenv("TMPDIR")) {
            // Copied, because the setenv below may invalidate the pointer that getenv returned.
            saved = old;
            had = true;
        }
        setenv("TMPDIR", folder.path.c_str(), 1);
    }
    ~PrivateTempFolder()
    {
        if (had)
            setenv("TMPDIR", saved.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
};

TEST(PrintDocument, SendsNothingWhenAbandonedEmptyOrToAnUnknownPrinter)
{
    TempFolder folder;
    // Comes after `folder`, which therefore lies in the usual temporary folder and not in the one
    // searched at the end. It comes before the service, so that jobs see the new TMPDIR.
    PrivateTempFolder job_temp;
    auto service = pr::makeFakePrintService(folder.path, {"Office"});
    {
        pr::PrintDocument doc(*service, "Office", {});
        ASSERT_TRUE(doc.start());
        ASSERT_NE(doc.beginPage(100, 100), nullptr);
        doc.abort();
        EXPECT_FALSE(doc.finish().accepted);
    }
    {
        pr::PrintDocument doc(*service, "Office", {});
        ASSERT_TRUE(doc.start());
        const pr::JobResult result = doc.finish();
        EXPECT_FALSE(result.accepted);
        EXPECT_FALSE(result.error.empty());
    }
    {
        // An unknown printer does not stop start() or the drawing; the refusal comes from
        // finish(), with the printer's name in the error.
        pr::PrintDocument doc(*service, "Gone", {});
        ASSERT_TRUE(doc.start());
        ASSERT_NE(doc.beginPage(100, 100), nullptr);
        const pr::JobResult result = doc.finish();
        EXPECT_FALSE(result.accepted);
        EXPECT_NE(result.error.find("Gone"), std::string::npos);
    }
    {
        // This document is started but never finished or aborted, so its destructor has to clean
        // up. The closing brace runs it before the folders are checked.
        pr::PrintDocument doc(*service, "Office", {});
        EXPECT_EQ(doc.beginPage(100, 100), nullptr);  // not started
        ASSERT_TRUE(doc.start());
        EXPECT_EQ(doc.beginPage(0, 100), nullptr);
    }
    EXPECT_TRUE(fs::is_empty(folder.path));
    // No temporary job folder is left behind.
    for (const auto& entry : fs::directory_iterator(job_temp.folder.path))
        ADD_FAILURE() << "left behind: " << entry.path();
}

// The real client against a scheduler of the test's own: the queue's papers,
// and a job that comes out of it as the PDF that was drawn.
TEST(CupsPrintService, PrintsOnAQueueOfItsOwnScheduler)
{
    // Declared first, so that the scheduler is still running while the service and the document
    // are destroyed.
    const test_print::PrivateCupsScheduler scheduler;
    ASSERT_EQ(scheduler.error(), "");
    auto service = pr::makeCupsPrintService();
    ASSERT_EQ(service->printers(), std::vector<std::string>{test_print::PrivateCupsScheduler::kQueue})
        << scheduler.logTail();
    const auto printer = service->defaultPrinter();
    ASSERT_EQ(printer, test_print::PrivateCupsScheduler::kQueue);
    std::vector<std::pair<long, long>> sizes;
    // Rounded, since paper sizes need not be whole points: A4 is about 595.28 x 841.89 and becomes
    // 595 x 842. They are sorted because the order of the papers is not under test.
    for (const pr::Paper& paper : service->papers(*printer))
        sizes.emplace_back(std::lround(paper.width), std::lround(paper.height));
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::pair<long, long>>{{595, 842}, {612, 792}}));

    pr::PrintDocument doc(*service, *printer, {"Scrivo print test", 1, pr::Orientation::portrait});
    ASSERT_TRUE(doc.start());
    gfx::Canvas* page = doc.beginPage(595, 842);
    ASSERT_NE(page, nullptr);
    fillBox(*page, 50, 50, 100, 100);
    const pr::JobResult result = doc.finish();
    ASSERT_TRUE(result.accepted) << result.error << "\n" << scheduler.logTail();
    EXPECT_GT(result.job_id, 0);

    // The queue has printed once the whole PDF, to its trailer, is in its file.
    const fs::path printed = scheduler.printed();
    // An accepted job is not yet a printed one, so the file is polled and may at first be missing
    // or half written.
    ASSERT_TRUE(test_support::waitUntil([&] {
        const std::string text = readText(printed);
        const std::size_t end = text.rfind("%%EOF");
        // end + 5 steps over the five characters of the marker; nothing but line ends may follow
        // it. rfind takes the last marker, as a PDF can hold more than one.
        return end != std::string::npos && text.find_first_not_of("\r\n", end + 5) == std::string::npos;
    })) << "nothing printed into "
        << printed << "\n"
        << scheduler.logTail();
    std::string info;
    ASSERT_TRUE(runTool({"pdfinfo", printed.string()}, info));
    EXPECT_EQ(pdfinfoField(info, "Pages"), "1");
    // The box covers 50 to 150 both ways, so (100, 100) is its centre and (400, 600) lies well
    // outside it.
    EXPECT_LT(greyAt(printed, 1, 100, 100), 40);  // inside the box
    EXPECT_GT(greyAt(printed, 1, 400, 600), 215);  // paper
}
