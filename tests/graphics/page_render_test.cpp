// One page of music (staff, treble clef, notes, an accidental, a dynamic and a
// line of text) drawn with the built-in glyph set through the raster surface
// to PNG and through the PDF surface to PDF. The PNG is compared with
// data/page_reference.png, which a person has looked at; the PDF is read back
// with poppler's tools.

#include "graphics/canvas_fonts.h"
#include "graphics/canvas_glyphsets.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_makepdf.h"
#include "graphics/canvas_skia_pdf.h"
#include "graphics/canvas_skia_win.h"
#include "platform/graphics/gfx_surfaces.h"
#include "tests/graphics/run_tool.h"
#include "tests/support/test_data.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace gfx = platform::gfx;
namespace fs = std::filesystem;

namespace {

// The page in units (points), y up from the bottom edge.
constexpr float kPageWidth = 240, kPageHeight = 120;
// The 240 x 120 unit page becomes 480 x 240 pixels.
constexpr float kPixelsPerUnit = 2;
constexpr float kSpace = 5;  // staff space
constexpr float kStaffBottom = 50;
constexpr float kStaffLeft = 10, kStaffRight = 230;
// A pixel differs when a channel differs by more than this; the test fails
// when more than kMaxDifferentShare of the pixels differ.
constexpr int kChannelTolerance = 48;
// For 480 x 240 = 115200 pixels this allows 1152 to differ.
constexpr double kMaxDifferentShare = 0.01;

// y of a staff position (0 the bottom line, 8 the top line).
float staffY(int position)
{
    // Even positions are lines and odd ones spaces. The float kSpace keeps the half steps:
    // position 3 gives 50 + 3 * 5 / 2 = 57.5, and -5 gives 37.5, below the staff.
    return kStaffBottom + position * kSpace / 2;
}

// Draws a head and its stem. The caller picks the stem's direction; nothing here derives it from
// the position. The stem is 3.5 spaces, 17.5 units, so an upward one at position 3 runs from y
// 57.5 to 75.
void drawNote(Canvas_output& out, const Canvas_glyphset& set, float x, int position, bool stem_up)
{
    const Canvas_glyph_define& head = glyphDefinition(set, 26);
    out.setFillGrey(0, 1);
    out.showGlyph(x, staffY(position), head, 1);
    // A stroke is centred on its path, so half the thickness is taken off at the right edge, or
    // added at the left, to keep the stem's outer side flush with the head.
    const float stem_x = stem_up ? x + head.m_right_extent - set.m_stem_thickness / 2 : x + set.m_stem_thickness / 2;
    out.setLineWidth(set.m_stem_thickness);
    out.setStrokeGrey(0, 1);
    out.beginPath();
    out.moveTo(stem_x, staffY(position));
    out.lineTo(stem_x, staffY(position) + (stem_up ? 3.5f : -3.5f) * kSpace);
    out.stroke();
}

// Shared by the PNG and PDF tests, so a change here needs a new reference image, and the text and
// fonts must stay the ones the PDF tests search for. The background goes first because it would
// cover what was drawn before it.
void drawTestPage(Canvas_output& out, const Canvas_glyphset& set)
{
    out.setElementColor(kElementPageBackground);
    out.fillRect(0, 0, kPageWidth, kPageHeight);
    out.setStrokeGrey(0, 1);
    out.setLineWidth(set.m_staffline_thickness);
    out.beginPath();
    // The lines are the even positions, y 50, 55, 60, 65 and 70, gathered in one path and stroked
    // once.
    for (int line = 0; line < 5; ++line) {
        out.moveTo(kStaffLeft, staffY(2 * line));
        out.lineTo(kStaffRight, staffY(2 * line));
    }
    out.stroke();
    out.setFillGrey(0, 1);
    out.showGlyph(kStaffLeft + 3, staffY(2), glyphDefinition(set, 3), 1);  // G clef on the G line
    out.showGlyph(55, staffY(3), glyphDefinition(set, 50), 1);  // sharp before the F
    drawNote(out, set, 63, 3, true);
    drawNote(out, set, 90, 5, true);
    drawNote(out, set, 117, 7, false);
    drawNote(out, set, 144, 2, true);
    out.showGlyph(90, staffY(-5), glyphDefinition(set, 99), 1);  // mf below the staff
    // The PDF tests look for LiberationSerif-Italic among the embedded fonts, so this family and
    // the italic flag are part of what they check.
    Canvas_style_ref* ref = out.getStyleRef(Canvas_fontspec{u"Liberation Serif", u"", 14, false, true});
    out.setFillGrey(0, 1);
    out.textPos(kStaffLeft, 100, 1);
    out.showTextString(ref, u"Allegro moderato");
}

// Fonts are registered once for the suite, while the glyph set and the scratch folder are made
// anew for each test. A failed assertion in SetUp skips the test body, but TearDown still runs.
class Page : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Fonts come first and loaded glyph sets are dropped after, so that the sets read in SetUp
        // are resolved with these fonts in place.
        addPrivateFontFiles(graphicsDataFolder() / kFontsFolderName);
        clearLoadedGlyphsets();
    }
    void SetUp() override
    {
        // The family name is checked as well as the pointer, so a substitute typeface stops the
        // test here and not later as a puzzling pixel difference.
        gfx::TypefacePtr music = gfx::matchFamilyStyle("Bravura", gfx::FontStyle{});
        ASSERT_TRUE(music && music->familyName() == "Bravura") << "run tools/setup to install the music font";
        readGlyphset(set, kSpace, false, kGlyphsetDefault, Core_packet_list());
        ASSERT_EQ(glyphDefinition(set, 3).m_font.m_font_family, u"Bravura");
        // The process id keeps test processes running side by side from sharing, and removing,
        // each other's folder.
        folder = fs::temp_directory_path() / ("scrivo-page-" + std::to_string(getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    Canvas_glyphset set;
    fs::path folder;
};

TEST_F(Page, RendersToPngLikeTheReference)
{
    Canvas_resources resources;
    // Device y runs down while the page's y runs up from 0, so the page lies above device y 0:
    // left 0, top -240, right 480, bottom 0.
    const Canvas_device_rect rect{0, static_cast<std::int32_t>(-kPageHeight * kPixelsPerUnit),
                                  static_cast<std::int32_t>(kPageWidth * kPixelsPerUnit), 0};
    Canvas_skia_win surface(&resources, nullptr, rect, kPixelsPerUnit);
    surface.setScreenMode(false);
    drawTestPage(surface, set);
    // Written to the working directory and not to folder, which TearDown removes, so the image is
    // still there when a failure message names it.
    const fs::path actual = fs::current_path() / "page_actual.png";
    ASSERT_TRUE(surface.raster().writePng(actual));

    const fs::path reference = testDataFolder() / "page_reference.png";
    // Only the exact value "1" replaces the reference. The comparison then goes on against the new
    // file, which leaves the ink count as the check that still says something about the drawing.
    if (const char* update = std::getenv("SCRIVO_UPDATE_GOLDENS"); update && std::string(update) == "1") {
        fs::copy_file(actual, reference, fs::copy_options::overwrite_existing);
    }
    std::ifstream in(reference, std::ios::binary);
    const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    gfx::ImagePtr expected = gfx::decodeImage(bytes.data(), bytes.size());
    ASSERT_NE(expected, nullptr) << reference;
    // The loop below indexes the raster with the reference's pixel count, so the sizes must be
    // equal before it starts.
    ASSERT_EQ(expected->width(), surface.pixelWidth());
    ASSERT_EQ(expected->height(), surface.pixelHeight());
    const std::uint32_t* got = surface.raster().pixels();
    std::size_t different = 0, inked = 0;
    for (std::size_t i = 0; i < expected->pixels().size(); ++i) {
        const std::uint32_t a = expected->pixels()[i], b = got[i];
        bool differs = false;
        // Each of the four 8-bit channels is compared as a signed int, because an unsigned
        // difference would wrap. A pixel counts once however many channels differ: 128 against 176
        // is 48 and passes, 128 against 177 counts.
        for (int shift : {0, 8, 16, 24}) {
            differs |= std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > kChannelTolerance;
        }
        different += differs;
        inked += gfx::redOf(b) < 128;
    }
    EXPECT_LE(different, kMaxDifferentShare * expected->pixels().size())
        << different << " pixels differ from " << reference << "; see " << actual;
    // Two blank pages would match each other, so the drawn page must also hold enough dark pixels.
    EXPECT_GT(inked, 2000u) << "the page has staff lines, glyphs and text";
}

// The inner block finishes the file before a tool reads it: style refs are released, then the page
// ends, then the document closes. Page units are points, so pdfinfo must report the same 240 x
// 120.
TEST_F(Page, RendersToPdfWithItsSizeAndText)
{
    const fs::path pdf_path = folder / "page.pdf";
    {
        Canvas_resources resources;
        gfx::PdfDocument document;
        ASSERT_TRUE(document.open(pdf_path));
        gfx::Canvas* canvas = document.beginPage(kPageWidth, kPageHeight);
        ASSERT_NE(canvas, nullptr);
        Canvas_skia_pdf surface(&resources, canvas, 0, 0, kPageWidth, kPageHeight);
        drawTestPage(surface, set);
        surface.releaseStyleRefs();
        document.endPage();
        ASSERT_TRUE(document.close());
    }
    std::string info;
    ASSERT_TRUE(runTool({"pdfinfo", pdf_path.string()}, info)) << "pdfinfo (poppler-utils)";
    EXPECT_EQ(pdfinfoField(info, "Pages"), "1");
    EXPECT_EQ(pdfinfoField(info, "Page size"), "240 x 120 pts");
    std::string text;
    ASSERT_TRUE(runTool({"pdftotext", pdf_path.string(), "-"}, text));
    EXPECT_NE(text.find("Allegro moderato"), std::string::npos) << text;
    std::string fonts;
    ASSERT_TRUE(runTool({"pdffonts", pdf_path.string()}, fonts));
    // Searched as a substring, since an embedded subset's name carries a prefix before the font's
    // own name.
    EXPECT_NE(fonts.find("Bravura"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("LiberationSerif-Italic"), std::string::npos) << fonts;
    // Any value of the variable, even an empty one, keeps a copy outside the folder that TearDown
    // removes.
    if (std::getenv("SCRIVO_KEEP_PAGE"))
        fs::copy_file(pdf_path, fs::current_path() / "page_actual.pdf", fs::copy_options::overwrite_existing);
}

// The test page four times, the pages one under the other as a layout's
// pages hang below y 0; drawn by the PDF job on any of its threads.
class Test_page_layout : public Canvas_pdf_layout {
public:
    // Keeps a reference, so the glyph set must outlive the layout and stay unchanged while the
    // job's threads draw from it.
    explicit Test_page_layout(const Canvas_glyphset& set) : m_set(set) {}
    std::vector<Canvas_page_bounds> pages() const override
    {
        std::vector<Canvas_page_bounds> pages;
        for (int i = 0; i < 4; ++i) {
            // Pages are 120 high with gaps of 15, a step of 135: the first spans y -25 to -145,
            // the second -160 to -280. All of them run from x 30 to 270.
            const float top = -25 - i * (kPageHeight + 15);
            pages.push_back(Canvas_page_bounds{top, top - kPageHeight, 30, 30 + kPageWidth});
        }
        return pages;
    }
    // drawTestPage draws from (0, 0) upwards, so the origin is moved to the page's corner first
    // and restored afterwards. The index is unused, as the pages are alike, and the method changes
    // nothing but the surface it is given.
    void drawPage(std::size_t, Canvas_output& surface, const Canvas_rect& page) override
    {
        surface.saveState();
        surface.translateOrigin(page.x, page.y);
        drawTestPage(surface, m_set);
        surface.restoreState();
    }

private:
    const Canvas_glyphset& m_set;
};

// One byte per pixel, width * height of them.
struct Gray_page {
    int width = 0;
    int height = 0;
    std::string pixels;
};

// The pages pdftoppm writes to standard output: one binary PGM after another.
std::vector<Gray_page> grayPages(const std::string& bytes)
{
    std::vector<Gray_page> pages;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // The header is text and fits well within 64 bytes. A malformed header or cut-off pixels
        // end the loop with the pages read so far, which the caller notices by the page count.
        std::istringstream header(bytes.substr(at, 64));
        std::string magic;
        int max_value = 0;
        Gray_page page;
        if (!(header >> magic >> page.width >> page.height >> max_value) || magic != "P5" || max_value != 255)
            break;
        // One whitespace byte separates the maximum value from the pixels: in "P5", "334 167",
        // "255" on three lines the numbers end at byte 14 and the pixels start at 15.
        at += static_cast<std::size_t>(header.tellg()) + 1;
        const std::size_t size = static_cast<std::size_t>(page.width) * page.height;
        if (at + size > bytes.size())
            break;
        page.pixels = bytes.substr(at, size);
        at += size;
        pages.push_back(std::move(page));
    }
    return pages;
}

// Makes the same four pages with one page thread and with three, then compares the rendered pages.
// Both runs use the same layout, so a difference comes from how the job drew them.
TEST_F(Page, PagesDrawnAheadLookAsPagesDrawnInPlace)
{
    // At 100 dpi, as a person compares the pages of two PDF files.
    constexpr double kMaxChangedShare = 0.001;
    Test_page_layout layout(set);
    std::vector<std::vector<Gray_page>> rendered;
    for (unsigned threads : {1u, 3u}) {
        Canvas_skia_makepdf job;
        job.setOutputPath(utf8StringToWide(folder.string()), utf8StringToWide("threads-" + std::to_string(threads)));
        job.setLayout(&layout);
        job.setPageThreads(threads);
        ASSERT_TRUE(job.start(nullptr));
        // The test counts on stop() leaving a finished job behind, since the result and the file
        // are read directly after it.
        job.stop();
        ASSERT_TRUE(job.succeeded());
        std::string bytes;
        ASSERT_TRUE(runTool({"pdftoppm", "-r", "100", "-gray", job.outputPath()}, bytes)) << "pdftoppm (poppler-utils)";
        rendered.push_back(grayPages(bytes));
        std::string text;
        // Text is taken from page 4 alone, to show that the last page is complete too.
        ASSERT_TRUE(runTool({"pdftotext", "-f", "4", "-l", "4", job.outputPath(), "-"}, text));
        EXPECT_NE(text.find("Allegro moderato"), std::string::npos) << text;
        std::string fonts;
        ASSERT_TRUE(runTool({"pdffonts", job.outputPath()}, fonts));
        EXPECT_NE(fonts.find("Bravura"), std::string::npos) << fonts;
        EXPECT_NE(fonts.find("LiberationSerif-Italic"), std::string::npos) << fonts;
    }
    ASSERT_EQ(rendered[0].size(), 4u);
    ASSERT_EQ(rendered[1].size(), 4u);
    for (std::size_t page = 0; page < 4; ++page) {
        SCOPED_TRACE(page + 1);
        const Gray_page& in_place = rendered[0][page];
        const Gray_page& ahead = rendered[1][page];
        ASSERT_EQ(in_place.width, ahead.width);
        ASSERT_EQ(in_place.height, ahead.height);
        std::size_t changed = 0, inked = 0;
        for (std::size_t i = 0; i < in_place.pixels.size(); ++i) {
            // Any difference in grey counts, without a tolerance; the small share allowed makes up
            // for it. A page of 334 x 167 pixels may have 55 changed ones.
            changed += in_place.pixels[i] != ahead.pixels[i];
            // Plain char may be signed, and a light pixel such as 200 would then be negative and
            // pass as ink without the cast.
            inked += static_cast<unsigned char>(in_place.pixels[i]) < 128;
        }
        EXPECT_LE(changed, kMaxChangedShare * in_place.pixels.size()) << changed << " pixels differ";
        EXPECT_GT(inked, 500u) << "the page has staff lines, glyphs and text";
    }
}

}  // namespace
