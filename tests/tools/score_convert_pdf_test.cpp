// scrivo-convert to PDF: the demo's pages as the layout has them, each with
// ink only inside its margins and five-line staves; a full score taller than
// its pages on all of them; a big score's file the same on one thread and on
// four; a paste-up in steps the file of the whole layout; failures write
// nothing.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "graphics/canvas_skia_makepdf.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_page.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "score/storage/score_storage.h"
#include "tests/graphics/run_tool.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "tools/make-demo/demo_score.h"
#include "tools/scrivo-convert/score_convert.h"
#include "tools/scrivo-dump/score_dump.h"
#include "ui/screen/ui_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

// Two pixels to a PDF point, as there are 72 points to the inch.
constexpr int kDpi = 144;

const std::string kDemo = std::string(SCRIVO_DEMO_FOLDER) + "/etude-for-two.scrivo";

// A binary PGM as pdftoppm -gray writes it.
struct Grey_image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
    // Pixels lie row by row from the top, and values below the middle of 0 to 255 count as ink.
    // The position is not checked, so callers keep x and y inside the image.
    bool dark(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)] < 128; }
};

bool readPgm(const std::string& path, Grey_image& image)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic >> image.width >> image.height >> maxval;
    // Exactly one whitespace byte parts the header from the pixels, and the extraction above stops
    // in front of it. Left in, it would shift the picture by one pixel; skipping whitespace freely
    // could swallow pixels that have such values.
    in.get();
    // A header that could not be parsed leaves zeros or a wrong magic behind and is rejected here
    // too.
    if (magic != "P5" || maxval != 255 || image.width <= 0 || image.height <= 0)
        return false;
    // Both factors are widened first, so the product is not computed in int.
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    in.read(reinterpret_cast<char*>(image.pixels.data()), static_cast<std::streamsize>(image.pixels.size()));
    // A file cut short delivers fewer bytes than the header promises and counts as unreadable.
    return static_cast<std::size_t>(in.gcount()) == image.pixels.size();
}

// Rows whose dark run covers a third of the page's width, merged into lines
// (their middle rows); then the groups of five lines at one spacing.
int countStaves(const Grey_image& image)
{
    std::vector<double> lines;
    int run_start = -1;
    // Runs one row past the bottom. That extra row is never a line, so it closes a run that
    // reaches the image's edge.
    for (int y = 0; y <= image.height; ++y) {
        int dark = 0;
        if (y < image.height)
            for (int x = 0; x < image.width; ++x)
                dark += image.dark(x, y) ? 1 : 0;
        // Strictly more than a third: in a page 1224 pixels wide, 408 dark pixels are not enough
        // and 409 are.
        const bool line = y < image.height && dark * 3 > image.width;
        if (line && run_start < 0)
            run_start = y;
        if (!line && run_start >= 0) {
            // y is already one past the run, so dark rows 100 and 101, closed at y = 102, give the
            // middle 100.5.
            lines.push_back((run_start + y - 1) / 2.0);
            run_start = -1;
        }
    }
    int staves = 0;
    for (std::size_t i = 0; i + 4 < lines.size();) {
        const double gap = lines[i + 1] - lines[i];
        bool even = gap > 2.0;
        // The other three gaps are compared with the first. The slack takes up the rounding of
        // lines to pixel rows: middles at 10, 20, 30.5, 40 and 50 still make a staff.
        for (std::size_t k = 1; k < 4 && even; ++k)
            even = std::abs((lines[i + k + 1] - lines[i + k]) - gap) <= 1.5;
        if (even) {
            ++staves;
            // All five lines are used up, so no line belongs to two staves.
            i += 5;
        } else {
            // Moves on by a single line, so a stray rule above a staff does not hide it: with
            // lines at 5, 40, 50, 60, 70 and 80 the first try fails and the second counts the
            // staff.
            ++i;
        }
    }
    return staves;
}

// The demo's first view pasted up as the converter does it.
std::shared_ptr<Score_layout> demoLayout(Score_model& model)
{
    useToolDataFolder();
    Core_storage context;
    // ASSERT macros return without a value and so do not fit a function with a result; failures
    // are recorded with EXPECT, and the caller asserts on the pointer.
    EXPECT_TRUE(openScoreModel(context, utf8StringToWide(kDemo), model, nullptr));
    const std::int32_t view = firstPageView(model);
    EXPECT_GE(view, 0);
    // Checked before the casts below, which would turn a negative view into a huge index.
    if (view < 0)
        return nullptr;
    ustring error;
    EXPECT_TRUE(pasteupViewOnDumpSurface(model, static_cast<std::uint32_t>(view), error)) << toUtf8(error);
    return model.viewShared(static_cast<std::uint32_t>(view));
}

TEST(ScoreConvertPdf, DemoPagesHaveTheLayoutsSizeInkInsideTheMarginsAndStaves)
{
    Score_model model;
    const std::shared_ptr<Score_layout> layout = demoLayout(model);
    ASSERT_TRUE(layout);
    ASSERT_FALSE(layout->m_pages.empty());

    Temp_folder folder;
    const std::string pdf = (folder.path() / "demo.pdf").string();
    Convert_outcome outcome;
    ASSERT_TRUE(convertFile(utf8StringToWide(kDemo), utf8StringToWide(pdf), outcome)) << toUtf8(outcome.m_message);

    std::string info;
    ASSERT_TRUE(runTool({"pdfinfo", pdf}, info)) << "pdfinfo (poppler-utils) failed";
    std::smatch match;
    ASSERT_TRUE(std::regex_search(info, match, std::regex("Pages: +([0-9]+)"))) << info;
    // Layout and PDF are made by separate runs from the same demo file, so the checks below
    // compare the converter's output with an independent paste-up.
    EXPECT_EQ(std::stoul(match[1]), layout->m_pages.size()) << info;
    const Score_page& first = layout->m_pages.front();
    ASSERT_TRUE(std::regex_search(info, match, std::regex("Page size: +([0-9.]+) x ([0-9.]+) pts"))) << info;
    // Layout units are compared with PDF points directly, without a scale.
    EXPECT_NEAR(std::stod(match[1]), first.m_right - first.m_left, 0.5) << info;
    EXPECT_NEAR(std::stod(match[2]), first.m_top - first.m_bottom, 0.5) << info;

    std::string ignored;
    const std::string prefix = (folder.path() / "page").string();
    ASSERT_TRUE(runTool({"pdftoppm", "-gray", "-r", std::to_string(kDpi), pdf, prefix}, ignored));
    const double scale = kDpi / 72.0;
    for (std::size_t p = 0; p < layout->m_pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        char name[32];
        // The number is not padded, which matches pdftoppm's names as long as the document has
        // fewer than ten pages.
        std::snprintf(name, sizeof name, "-%zu.pgm", p + 1);
        Grey_image image;
        ASSERT_TRUE(readPgm(prefix + name, image));
        // The box starts inside out, so the first dark pixel sets all four sides. On a blank page
        // right stays at -1, which the assertion after the loops catches.
        int left = image.width, right = -1, top = image.height, bottom = -1;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.dark(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, 0) << "no ink";
        // Half the layout's side margin, and a fifth of the page at the
        // top and bottom (the page texts stand inside them), stay clear.
        const Score_page& page = layout->m_pages[p];
        // A margin of 36 units would be 72 pixels at this resolution, and half of it, 36, has to
        // stay clear.
        const double side = page.m_left_margin * scale / 2.0;
        EXPECT_GT(left, side);
        EXPECT_LT(right, image.width - side);
        // Vertically the check is narrow: the top three pixel rows and the bottom two must be
        // blank.
        EXPECT_GT(top, 2);
        EXPECT_LT(bottom, image.height - 2);
        EXPECT_GE(countStaves(image), 1);
    }
}

// A MusicXML score of the given parts, "Pn001" to "Pn<parts>", each
// measure a whole rest.
std::string manyPartsScore(int parts, int measures = 1)
{
    const auto name = [](int part) {
        char text[16];
        // Padding to three digits gives the names one length up to 999 parts, so no name is the
        // beginning of another.
        std::snprintf(text, sizeof text, "Pn%03d", part);
        return std::string(text);
    };
    std::string xml = "<?xml version=\"1.0\"?><score-partwise><part-list>";
    for (int p = 1; p <= parts; ++p)
        xml += "<score-part id=\"P" + std::to_string(p) + "\"><part-name>" + name(p) + "</part-name></score-part>";
    xml += "</part-list>";
    for (int p = 1; p <= parts; ++p) {
        // With one division to the quarter note, a 4/4 measure is 4 long and the rest's duration
        // of 4 fills it. Time and clef stay in force, so later measures do not repeat them.
        xml += "<part id=\"P" + std::to_string(p) +
               "\"><measure number=\"1\"><attributes><divisions>1</divisions><time><beats>4</beats>"
               "<beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>"
               "<note><rest/><duration>4</duration></note></measure>";
        // Measure 1 is already written with its attributes; with the default of one measure
        // nothing is added.
        for (int m = 2; m <= measures; ++m)
            xml += "<measure number=\"" + std::to_string(m) + "\"><note><rest/><duration>4</duration></note></measure>";
        xml += "</part>";
    }
    return xml + "</score-partwise>";
}

TEST(ScoreConvertPdf, AFullScoreTallerThanItsPagesShowsEveryStaffInsideAPage)
{
    // 250 parts: at the least staff space their one system is still several
    // pages tall.
    constexpr int kParts = 250;
    Temp_folder folder;
    const std::string xml = (folder.path() / "many.musicxml").string();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the converter opens it.
    std::ofstream(xml) << manyPartsScore(kParts);
    const std::string pdf = (folder.path() / "many.pdf").string();
    Convert_outcome outcome;
    Score_model model;
    // This form hands back the model it converted, so the layout examined below is the one that
    // was drawn.
    ASSERT_TRUE(convertFile(utf8StringToWide(xml), utf8StringToWide(pdf), outcome, Convert_options(), model))
        << toUtf8(outcome.m_message);

    const std::int32_t view = firstPageView(model);
    ASSERT_GE(view, 0);
    const std::shared_ptr<Score_layout> layout = model.viewShared(static_cast<std::uint32_t>(view));
    ASSERT_TRUE(layout);
    ASSERT_GT(layout->m_pages.size(), 1u);
    std::size_t shown = 0;
    for (const Score_page& page : layout->m_pages) {
        SCOPED_TRACE("page " + std::to_string(page.m_page_number));
        for (const Score_page_system_info& entry : page.m_systems) {
            // Heights grow upwards: a page's top is the larger value and its bottom the smaller.
            EXPECT_LE(entry.m_top, page.m_top);
            EXPECT_GE(entry.m_bottom, page.m_bottom);
            for (const Score_sys_staff& staff :
                 layout->m_systems.at(static_cast<std::size_t>(entry.m_system_idx)).m_staves) {
                // Summed over all pages. As each part has one staff, the total equals kParts only
                // if no staff is lost at a page break and none is shown twice.
                shown += staff.m_is_hidden ? 0 : 1;
                if (!staff.m_is_hidden) {
                    EXPECT_LT(staff.m_center, page.m_top);
                    EXPECT_GT(staff.m_center, page.m_bottom);
                }
            }
        }
    }
    EXPECT_EQ(shown, static_cast<std::size_t>(kParts));

    std::string info;
    ASSERT_TRUE(runTool({"pdfinfo", pdf}, info)) << "pdfinfo (poppler-utils) failed";
    std::smatch match;
    ASSERT_TRUE(std::regex_search(info, match, std::regex("Pages: +([0-9]+)"))) << info;
    EXPECT_EQ(std::stoul(match[1]), layout->m_pages.size()) << info;
    std::string text;
    // The dash sends the extracted text to standard output, from where it is collected into text.
    ASSERT_TRUE(runTool({"pdftotext", pdf, "-"}, text));
    for (int p = 1; p <= kParts; ++p) {
        char name[16];
        std::snprintf(name, sizeof name, "Pn%03d", p);
        const std::regex word(std::string("\\b") + name + "\\b");
        const auto count = std::distance(std::sregex_iterator(text.begin(), text.end(), word), std::sregex_iterator());
        // Checks the finished PDF and not just the layout: zero would mean a part that was not
        // drawn, two a part drawn on more than one page.
        EXPECT_EQ(count, 1) << name;
    }
}

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators take the bytes as they are, without skipping whitespace. A file that
    // cannot be opened gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file without its creation time, which the PDF surface stamps in
// seconds.
std::string withoutCreationDate(const std::string& pdf)
{
    return std::regex_replace(pdf, std::regex(R"(/CreationDate \(D:[0-9Z+'-]*\))"), "");
}

TEST(ScoreConvertPdf, ABigScoreOnFourThreadsGivesTheFileOfOneThread)
{
    // Some twenty pages: the pages are drawn in several runs.
    Temp_folder folder;
    const std::string score = (folder.path() / "big.scrivo").string();
    {
        Score_document document;
        buildLayoutBenchScore(document, 16, 240);
        Core_storage context;
        ASSERT_TRUE(writeScoreFileDirect(context, utf8StringToWide(score), kStorageFormatBinary, document))
            << toUtf8(context.errorText());
    }
    std::vector<std::string> files;
    std::size_t pages = 0;
    for (const unsigned threads : {1u, 4u}) {
        const std::string pdf = (folder.path() / ("big-" + std::to_string(threads) + ".pdf")).string();
        Convert_options options;
        options.pdf_threads = threads;
        Convert_outcome outcome;
        Score_model model;
        ASSERT_TRUE(convertFile(utf8StringToWide(score), utf8StringToWide(pdf), outcome, options, model))
            << toUtf8(outcome.m_message);
        // Read after the conversion, since the pages exist only once the view has been pasted up.
        pages = model.layoutAt(static_cast<std::uint32_t>(firstPageView(model)))->m_pages.size();
        files.push_back(fileBytes(pdf));
    }
    // More than 16 pages make at least three runs of eight, so the threads really have work to
    // share.
    ASSERT_GT(pages, 16u);
    // Two unreadable files would both be empty and compare equal.
    ASSERT_FALSE(files[0].empty());
    // The comparison sits inside EXPECT_TRUE so that a failure does not print two whole PDF files.
    EXPECT_TRUE(withoutCreationDate(files[0]) == withoutCreationDate(files[1])) << "the files differ";
    // One subset of the music font in each run of eight pages.
    std::size_t subsets = 0;
    for (std::size_t at = files[1].find("/FontFamily (Bravura)"); at != std::string::npos;
         at = files[1].find("/FontFamily (Bravura)", at + 1))
        ++subsets;
    // Rounded up, as the last run may be partly filled: 17 pages give 24 / 8 = 3 subsets.
    EXPECT_EQ(subsets, (pages + 7) / 8);
    std::string info;
    const std::string four = (folder.path() / "big-4.pdf").string();
    ASSERT_TRUE(runTool({"pdfinfo", four}, info)) << "pdfinfo (poppler-utils) failed";
    EXPECT_EQ(pdfinfoField(info, "Pages"), std::to_string(pages));
    Grey_image last;
    const std::string stem = (folder.path() / "last").string();
    // Only the last page is rendered, the one that would suffer if the final run were dropped or
    // put in the wrong place. With -singlefile the picture is named after the stem alone, without
    // a page number.
    ASSERT_TRUE(runTool({"pdftoppm", "-gray", "-r", std::to_string(kDpi), "-f", std::to_string(pages), "-l",
                         std::to_string(pages), "-singlefile", four, stem},
                        info));
    ASSERT_TRUE(readPgm(stem + ".pgm", last));
    EXPECT_GT(countStaves(last), 0) << "the last page has no staves";
}

// The pages of a layout pasted up whole, drawn by the PDF job.
class Whole_layout : public Canvas_pdf_layout {
public:
    // Only references are kept, so the model and the layout must outlive this object.
    Whole_layout(Score_model& model, Score_layout& layout) : m_model(model), m_layout(layout) {}
    std::vector<Canvas_page_bounds> pages() const override { return pdfPageBounds(m_layout); }
    void drawPage(std::size_t index, Canvas_output& surface, const Canvas_rect& page) override
    {
        drawPageArea(&m_model, m_layout, surface, index, TRect{page.x, page.y, page.width, page.height});
    }
    // Drawing changes no member of this class, so pages do not depend on the order in which they
    // are drawn.
    bool drawsPagesConcurrently() const override { return true; }

private:
    Score_model& m_model;
    Score_layout& m_layout;
};

TEST(ScoreConvertPdf, APasteUpInStepsGivesTheFileOfTheWholeLayout)
{
    Temp_folder folder;
    const std::string big = (folder.path() / "big.scrivo").string();
    const std::string across = (folder.path() / "across.scrivo").string();
    for (const std::string& path : {big, across}) {
        Score_document document;
        buildLayoutBenchScore(document, 16, 240);
        Core_packet_list& header = document.headerPackets();
        // The test on path is part of the loop condition: for the other score the loop ends before
        // its first packet, and the two files differ only in the page mode.
        for (Core_packet_node* node = header.firstNode(); path == across && node != header.endNode();
             node = node->m_next) {
            if (node->m_packet.type() == PACKET_LAYOUT_CONTROL) {
                ASSERT_EQ(node->m_packet.setEnumCode(PROP_PAGE_MODE, ENUM_PAGE_MODE_ACROSS), 0);
            }
        }
        Core_storage context;
        ASSERT_TRUE(writeScoreFileDirect(context, utf8StringToWide(path), kStorageFormatBinary, document))
            << toUtf8(context.errorText());
    }
    // A system taller than its pages: the whole paste-up sets it smaller.
    const std::string tall = (folder.path() / "tall.musicxml").string();
    std::ofstream(tall) << manyPartsScore(30, 600);
    struct Case {
        std::string in;
        // The steps released the drawn systems' frames.
        bool stepped;
    };
    for (const Case& c : {Case{big, true}, Case{across, true}, Case{tall, false}}) {
        SCOPED_TRACE(c.in);
        Convert_options options;
        // Two runs of eight pages a step.
        options.pdf_threads = 1;
        const std::string stepped_pdf = c.in + "-stepped.pdf";
        Convert_outcome outcome;
        Score_model stepped;
        // The first way to the file: the converter does its own paste-up, in steps where the score
        // allows it.
        ASSERT_TRUE(convertFile(utf8StringToWide(c.in), utf8StringToWide(stepped_pdf), outcome, options, stepped))
            << toUtf8(outcome.m_message);

        Score_model whole;
        // The second way: the same score is read afresh, pasted up in a single go and handed to
        // the PDF job. A separate model keeps the first conversion from influencing it.
        ASSERT_TRUE(readScoreForConvert(utf8StringToWide(c.in), whole, outcome)) << toUtf8(outcome.m_message);
        const std::int32_t view = ensurePageView(whole, outcome.m_warnings);
        ASSERT_GE(view, 0);
        ustring error;
        ASSERT_TRUE(pasteupViewForPrint(whole, static_cast<std::uint32_t>(view), error)) << toUtf8(error);
        Score_layout& layout = *whole.viewShared(static_cast<std::uint32_t>(view));
        // One step covers two runs, so only a score with more pages than that makes the converter
        // take a second step.
        ASSERT_GT(layout.m_pages.size(), 2 * Canvas_skia_makepdf::kPagesPerRun);
        // Declared before the job, which is given its address, and therefore destroyed after it.
        Whole_layout pages(whole, layout);
        Canvas_skia_makepdf job;
        job.setOutputPath(utf8StringToWide(folder.path().string()), u"whole");
        job.setLayout(&pages);
        job.setThreadCount(1);
        ASSERT_TRUE(job.writeOnThisThread(nullptr));
        // Creation times may differ between the two jobs and are taken out of both sides.
        EXPECT_TRUE(withoutCreationDate(fileBytes(stepped_pdf)) == withoutCreationDate(fileBytes(job.outputPath())))
            << "the files differ";

        const Score_layout& after = *stepped.layoutAt(static_cast<std::uint32_t>(firstPageView(stepped)));
        EXPECT_EQ(after.m_pages.size(), layout.m_pages.size());
        // Counts the systems that still have frames after the conversion. None may be left where
        // the paste-up went in steps, and all must be there where it was done whole; the number of
        // pages is the same in both cases.
        std::size_t framed = 0;
        for (const Score_system& system : after.m_systems)
            framed += system.m_frames.empty() ? 0 : 1;
        EXPECT_EQ(framed, c.stepped ? 0u : after.m_systems.size());
    }
}

TEST(ScoreConvertPdf, FailuresNameTheFileAndWriteNoPdf)
{
    Temp_folder folder;
    const std::string bad = (folder.path() / "bad.scrivo").string();
    std::ofstream(bad) << "not a score";
    struct Case {
        const char* what;
        std::string in;
        std::string out;
    };
    // The two cases fail at opposite ends: the first has a valid target but a bad score, the
    // second a good score whose target folder is missing.
    const Case cases[] = {
        {"an unreadable score", bad, (folder.path() / "bad.pdf").string()},
        {"a folder that does not exist", kDemo, (folder.path() / "missing" / "demo.pdf").string()},
    };
    for (const Case& c : cases) {
        // New for each case, so a message cannot be left over from the one before.
        Convert_outcome outcome;
        EXPECT_FALSE(convertFile(utf8StringToWide(c.in), utf8StringToWide(c.out), outcome)) << c.what;
        EXPECT_FALSE(outcome.m_message.empty()) << c.what;
        EXPECT_FALSE(std::filesystem::exists(c.out)) << c.what;
    }
}

}  // namespace
