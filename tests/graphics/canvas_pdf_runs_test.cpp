// The PDF job's runs of pages drawn on workers and joined: the same file on
// one thread and on four, every page in order with its size and text, and
// from a layout laid out in steps; the joining of documents, and its
// refusals of damaged ones; the core count that sets the workers.
#include "graphics/canvas_pdf_merge.h"
#include "graphics/canvas_skia_makepdf.h"
#include "graphics/canvas_skia_pdf.h"
#include "platform/graphics/gfx_surfaces.h"
#include "tests/graphics/run_tool.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Pages that may be drawn on several threads at once, each with a square,
// a line of text naming its number and, on every third, a second face.
class Concurrent_layout : public Canvas_pdf_layout {
public:
    // Takes the bounds by value and moves them in, so each layout owns its list and two layouts
    // can draw the same pages.
    explicit Concurrent_layout(std::vector<Canvas_page_bounds> pages) : m_pages(std::move(pages)) {}
    std::vector<Canvas_page_bounds> pages() const override { return m_pages; }
    void drawPage(std::size_t index, Canvas_output& surface, const Canvas_rect& page) override
    {
        surface.setFillGrey(0, 1);
        // The square grows by one unit a page, so a page drawn under a wrong index differs in its
        // shapes and not only in its text.
        surface.fillRect(page.x + 10, page.y + 10, 20 + static_cast<float>(index), 20);
        Canvas_style_ref* ref = surface.getStyleRef(Canvas_fontspec{u"Liberation Sans", u"", 12, false, false});
        surface.textPos(page.x + 40, page.y + page.height - 40, 1);
        surface.showTextString(ref, utf8StringToWide("Page " + std::to_string(index + 1)));
        // Indexes 0, 3, 6 and so on, that is pages 1, 4 and 7, use the second face. A run
        // therefore has to carry fonts that some of its pages do not use.
        if (index % 3 == 0) {
            Canvas_style_ref* serif = surface.getStyleRef(Canvas_fontspec{u"Liberation Serif", u"", 10, true, false});
            surface.textPos(page.x + 40, page.y + 60, 1);
            surface.showTextString(serif, u"Andante");
        }
        ++drawn;
    }
    bool drawsPagesConcurrently() const override { return true; }
    // Atomic because drawPage may run on several workers at once and a plain counter could lose
    // steps.
    std::atomic<int> drawn{0};

private:
    std::vector<Canvas_page_bounds> m_pages;
};

// Gives an empty string when the file cannot be opened, so callers check for that before they
// compare two files.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file without its creation time, which the PDF surface stamps in
// seconds.
std::string withoutCreationDate(const std::string& pdf)
{
    // Two jobs may finish in different seconds, and a date left in would then make equal files
    // differ.
    return std::regex_replace(pdf, std::regex(R"(/CreationDate \(D:[0-9Z+'-]*\))"), "");
}

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    // Resumes one character after each match, so overlapping matches would count too.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class Pdf_runs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folder.
        folder = fs::temp_directory_path() / ("scrivo-pdf-runs-" + std::to_string(getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    // Writes the layout to the named file in the test folder and tells whether the whole job
    // succeeded. A start that returns true is not yet a success: the result is read after stop.
    // The job keeps only a pointer to the layout, which must live until then.
    bool write(Canvas_pdf_layout& layout, unsigned threads, const std::u16string& name)
    {
        Canvas_skia_makepdf job;
        job.setOutputPath(utf8StringToWide(folder.string()), name);
        job.setLayout(&layout);
        job.setThreadCount(threads);
        if (!job.start(nullptr))
            return false;
        job.stop();
        return job.succeeded();
    }
    std::string pageText(const fs::path& pdf, int page)
    {
        std::string words;
        // The same number as first and last page limits the text to one page, and "-" sends it to
        // standard output. A failed run is reported, but the caller still goes on with whatever
        // words came out.
        EXPECT_TRUE(
            runTool({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), pdf.string(), "-"}, words))
            << "pdftotext (poppler-utils) failed on " << pdf;
        return words;
    }
    fs::path folder;
};

// 20 pages: runs of 8, 8 and 4, with sizes that change inside runs.
std::vector<Canvas_page_bounds> twentyPages()
{
    std::vector<Canvas_page_bounds> pages;
    for (int i = 0; i < 20; ++i)
        pages.push_back(i % 5 == 4 ? Canvas_page_bounds{500, 100, 50, 350} : Canvas_page_bounds{842, 0, 0, 595});
    return pages;
}

TEST_F(Pdf_runs, ManyPagesOnFourThreadsGiveTheFileOfOneThread)
{
    Concurrent_layout one(twentyPages());
    Concurrent_layout four(twentyPages());
    ASSERT_TRUE(write(one, 1, u"one"));
    ASSERT_TRUE(write(four, 4, u"four"));
    EXPECT_EQ(one.drawn, 20);
    EXPECT_EQ(four.drawn, 20);
    const std::string serial = readFile(folder / "one.pdf");
    const std::string parallel = readFile(folder / "four.pdf");
    ASSERT_FALSE(serial.empty());
    // Compares inside EXPECT_TRUE so that a failure prints a short message and not the bytes of
    // two PDF files.
    EXPECT_TRUE(withoutCreationDate(serial) == withoutCreationDate(parallel)) << "the files differ";
    // Runs of 8, 8 and 4 pages make three, each with its own subset of the face. As the files are
    // equal, the job on one thread must split its pages the same way.
    EXPECT_EQ(occurrences(parallel, "/FontFamily (Liberation Sans)"), 3u) << "one subset of the face per run";

    std::string info;
    ASSERT_TRUE(runTool({"pdfinfo", "-f", "1", "-l", "20", (folder / "four.pdf").string()}, info));
    EXPECT_EQ(pdfinfoField(info, "Pages"), "20");
    EXPECT_EQ(pdfinfoField(info, "Page    1 size"), "595 x 842 pts (A4)");
    EXPECT_EQ(pdfinfoField(info, "Page    5 size"), "300 x 400 pts");
    EXPECT_EQ(pdfinfoField(info, "Page   20 size"), "300 x 400 pts");
    // The first and last page of each run, and pages with the second face.
    for (const int page : {1, 8, 9, 10, 16, 17, 19, 20}) {
        const std::string text = pageText(folder / "four.pdf", page);
        // The line break after the number keeps "Page 1" from matching in "Page 10" or "Page 19".
        EXPECT_NE(text.find("Page " + std::to_string(page) + "\n"), std::string::npos) << page << ": " << text;
        EXPECT_EQ(text.find("Andante") != std::string::npos, (page - 1) % 3 == 0) << page << ": " << text;
    }
}

// The pages of Concurrent_layout laid out in steps: each step lays out the
// pages asked for, the last of them final only when all are laid out; a
// refusing step lays out the rest whole.
class Stepped_layout : public Concurrent_layout {
public:
    // A refused step counts from 1, and 0 refuses none. The base class is built first and gets a
    // copy, and only then is the list moved into m_all.
    Stepped_layout(std::vector<Canvas_page_bounds> pages, int refused_step)
        : Concurrent_layout(pages), m_all(std::move(pages)), m_refused_step(refused_step)
    {}
    std::vector<Canvas_page_bounds> pages() const override
    {
        // Shows only the pages laid out so far, the last of which may not be final yet.
        return std::vector<Canvas_page_bounds>(m_all.begin(), m_all.begin() + static_cast<std::ptrdiff_t>(m_laid));
    }
    void drawPage(std::size_t index, Canvas_output& surface, const Canvas_rect& page) override
    {
        // A page may be drawn once it is final and until it is released. Breaches are counted, not
        // stopped, so the test can report them after the job.
        if (index >= m_final || index < m_released)
            ++misdrawn;
        Concurrent_layout::drawPage(index, surface, page);
    }
    bool laysOutInSteps() const override { return true; }
    bool layOutStep(std::size_t more, std::size_t& final_pages, bool& finished) override
    {
        // Recorded before the refusal is decided, so the size of the list is the number of the
        // current step and a refused request is in it too.
        asked.push_back(more);
        if (static_cast<int>(asked.size()) == m_refused_step) {
            layOutWhole();
            return false;
        }
        // Counts on from the final pages, not from those laid out. Two requests for 16 give 16
        // laid out with 15 final, then 15 + 16 = 31, cut to the 20 there are, all of them final.
        m_laid = std::min(m_all.size(), m_final + more);
        finished = m_laid == m_all.size();
        m_final = finished ? m_laid : m_laid - 1;
        final_pages = m_final;
        return true;
    }
    void releasePagesBefore(std::size_t end) override
    {
        released.push_back(end);
        m_released = end;
    }
    void layOutWhole() override
    {
        m_laid = m_final = m_all.size();
        // Taking the release back allows pages already drawn and released to be drawn again from
        // the whole layout.
        m_released = 0;
    }
    std::vector<std::size_t> asked;
    std::vector<std::size_t> released;
    std::atomic<int> misdrawn{0};

private:
    std::vector<Canvas_page_bounds> m_all;
    int m_refused_step;
    std::size_t m_laid = 0;
    std::size_t m_final = 0;
    std::size_t m_released = 0;
};

TEST_F(Pdf_runs, ALayoutInStepsGivesTheFileOfTheWholeLayoutFromItsFinalPages)
{
    Concurrent_layout whole(twentyPages());
    ASSERT_TRUE(write(whole, 1, u"whole"));
    const std::string expected = withoutCreationDate(readFile(folder / "whole.pdf"));
    const struct {
        const char* name;
        unsigned threads;
        int refused_step;
        std::vector<std::size_t> asked;
        // On one thread 8 pages are released after the first run and all 20 at the end. A refusal
        // in the second step leaves only the release of 8.
        std::vector<std::size_t> released;
        // A refused second step costs 28 drawings: 8 pages from the first step, then all 20 again
        // from the whole layout.
        int drawn;
    } cases[] = {
        // 16 pages a step: the first leaves 15 final, a run of 8 drawn.
        {"two steps on one thread", 1, 0, {16, 16}, {8, 20}, 20},
        {"one step on two threads", 2, 0, {32}, {20}, 20},
        {"a refused second step", 1, 2, {16, 16}, {8}, 28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new layout for each case, as the recorded requests, releases and counts would
        // otherwise carry over.
        Stepped_layout stepped(twentyPages(), c.refused_step);
        ASSERT_TRUE(write(stepped, c.threads, u"stepped"));
        EXPECT_TRUE(withoutCreationDate(readFile(folder / "stepped.pdf")) == expected) << "the files differ";
        EXPECT_EQ(stepped.asked, c.asked);
        EXPECT_EQ(stepped.released, c.released);
        EXPECT_EQ(stepped.drawn, c.drawn);
        EXPECT_EQ(stepped.misdrawn, 0) << "pages drawn that were not final, or after their release";
    }
}

TEST_F(Pdf_runs, APageThatCannotBeginEndsTheFileThereAsOnOneDocument)
{
    std::vector<Canvas_page_bounds> pages = twentyPages();
    // Index 13 is page 14, in the middle of the second run (pages 9 to 16). The file has to end
    // after page 13, so the pages of the third run may not follow, while the job still counts as a
    // success.
    pages[13] = Canvas_page_bounds{0, 0, 0, 595};  // no height
    Concurrent_layout layout(pages);
    ASSERT_TRUE(write(layout, 4, u"score"));
    std::string info;
    ASSERT_TRUE(runTool({"pdfinfo", (folder / "score.pdf").string()}, info));
    EXPECT_EQ(pdfinfoField(info, "Pages"), "13");
    EXPECT_NE(pageText(folder / "score.pdf", 13).find("Page 13\n"), std::string::npos);
}

// A document of pages with a text line each, written in memory.
std::string documentOf(const std::vector<std::string>& labels)
{
    platform::gfx::PdfDocument pdf;
    pdf.openInMemory();
    Canvas_resources resources;
    for (const std::string& label : labels) {
        platform::gfx::Canvas* page = pdf.beginPage(300, 200);
        // An empty result stands for any failure here, including a close that fails below, so
        // callers assert that the bytes are not empty.
        if (page == nullptr)
            return {};
        Canvas_skia_pdf surface(&resources, page, 0, 0, 300, 200);
        Canvas_style_ref* ref = surface.getStyleRef(Canvas_fontspec{u"Liberation Sans", u"", 12, false, false});
        surface.textPos(20, 100, 1);
        surface.showTextString(ref, utf8StringToWide(label));
        pdf.endPage();
    }
    resources.release();
    return pdf.close() ? pdf.takeBytes() : std::string();
}

TEST_F(Pdf_runs, JoinedDocumentsKeepTheirPagesInOrder)
{
    const std::string first = documentOf({"Allegro", "Largo"});
    const std::string second = documentOf({"Presto"});
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    std::string joined;
    std::string error;
    // The second document is passed first, so the pages must follow the order of the list: Presto,
    // then Allegro and Largo.
    ASSERT_TRUE(mergePdfDocuments({second, first}, joined, error)) << error;
    const fs::path path = folder / "joined.pdf";
    ASSERT_TRUE(platform::gfx::writeWholeFile(path, joined));
    std::string info;
    ASSERT_TRUE(runTool({"pdfinfo", path.string()}, info));
    EXPECT_EQ(pdfinfoField(info, "Pages"), "3");
    EXPECT_NE(pageText(path, 1).find("Presto"), std::string::npos);
    EXPECT_NE(pageText(path, 2).find("Allegro"), std::string::npos);
    EXPECT_NE(pageText(path, 3).find("Largo"), std::string::npos);
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    // Changes the first match only and returns the text as it was when there is none. A damage
    // case whose pattern is missing then passes an intact document, and its check for a refusal
    // fails.
    const std::size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

TEST_F(Pdf_runs, DamagedDocumentsAreRefusedWithAReason)
{
    const std::string good = documentOf({"Adagio"});
    ASSERT_FALSE(good.empty());
    // Finds the start of the cross-reference table. The "0 " after the line break keeps the search
    // from stopping at "startxref", which ends in the same word. Twelve characters on lies inside
    // the ten-digit offset of the first entry, whether the count before it has one digit or two.
    const std::size_t xref = good.rfind("xref\n0 ");
    ASSERT_NE(xref, std::string::npos);
    const struct {
        const char* what;
        // A digit put in front is enough to spoil a number: with a 9 before it, an offset of 1234
        // becomes 91234 and a count of 12 becomes 912.
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"truncated", good.substr(0, good.size() / 2)},
        {"no table where the offset points", replaced(good, "\nxref\n0 ", "\nxreF\n0 ")},
        {"an offset past the end", replaced(good, "startxref\n", "startxref\n9")},
        {"a count larger than the table", replaced(good, "xref\n0 ", "xref\n0 9")},
        {"an entry that is not one", good.substr(0, xref + 12) + "x" + good.substr(xref + 13)},
        {"a catalogue with more in it", replaced(good, "/Type /Catalog", "/Type /Catalog /Outlines 1 0 R")},
        {"a page tree with more in it", replaced(good, "/Type /Pages", "/Type /Pages /Rotate 90")},
        {"a reference to no object", replaced(good, "/Parent 1 0 R", "/Parent 999 0 R")},
    };
    for (const auto& item : cases) {
        // The intact document goes first, so the error has to name document 2, counted from 1.
        // Searching backwards from position 0 makes the next check a test of how the message
        // begins.
        std::string joined;
        std::string error;
        EXPECT_FALSE(mergePdfDocuments({good, item.bytes}, joined, error)) << item.what;
        EXPECT_EQ(error.rfind("document 2: ", 0), 0u) << item.what << ": " << error;
    }
    std::string joined;
    std::string error;
    // An empty list is refused as well, and with a reason, not joined into a file without pages.
    EXPECT_FALSE(mergePdfDocuments({}, joined, error));
    EXPECT_FALSE(error.empty());
}

TEST(ProcessCores, FollowTheAffinityOfTheProcess)
{
    cpu_set_t original;
    ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
    EXPECT_EQ(processCoreCount(), static_cast<unsigned>(CPU_COUNT(&original)));
    int first = 0;
    // Ends because the mask just read from the system has at least one core in it.
    while (!CPU_ISSET(first, &original))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    // Kept in a variable and checked only after the old mask is back, so the narrowed one does not
    // stay for later tests. The earlier call gave the full count, so 1 here also proves that the
    // count is read anew and not remembered.
    const unsigned narrowed = processCoreCount();
    ASSERT_EQ(sched_setaffinity(0, sizeof original, &original), 0);
    EXPECT_EQ(narrowed, 1u);
}

}  // namespace
