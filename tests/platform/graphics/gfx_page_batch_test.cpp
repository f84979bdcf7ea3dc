// A PDF page joins drawing calls of one colour: what pdftoppm shows of the
// page is what the calls drew in their order, and the content stream holds
// few stroke, fill and text operations.

#include "platform/graphics/gfx_surfaces.h"
#include "tests/graphics/run_tool.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>
#include <unistd.h>

namespace gfx = platform::gfx;
namespace fs = std::filesystem;

namespace {

constexpr gfx::Argb kBlack = 0xFF000000u;
constexpr gfx::Argb kRed = 0xFFFF0000u;

// Sets only the colour and the width and leaves cap, join and the rest at the paint's defaults, so
// two pens of one colour differ in nothing but their width.
gfx::Paint pen(gfx::Argb color, double width)
{
    gfx::Paint paint;
    paint.color = color;
    paint.stroke_width = width;
    return paint;
}

// The pen is 4 wide and reaches 2 units to either side: a line at y = 10 inks rows 8 to 11, so a
// probe in row 10 is clear of the antialiased edges.
void strokeLine(gfx::Canvas& canvas, double x0, double y0, double x1, double y1, gfx::Argb color = kBlack)
{
    gfx::Path line;
    line.moveTo(x0, y0);
    line.lineTo(x1, y1);
    canvas.drawPath(line, pen(color, 4), gfx::PaintStyle::stroke);
}

void fillBox(gfx::Canvas& canvas, double x, double y, double w, double h, gfx::Argb color)
{
    gfx::Path box;
    box.addRect(x, y, w, h);
    canvas.drawPath(box, pen(color, 1), gfx::PaintStyle::fill);
}

// A P6 image as pdftoppm writes it.
struct Rgb_image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bytes;
    // Red, green and blue of a pixel.
    std::array<int, 3> at(int x, int y) const
    {
        // Rows follow each other without padding, three bytes a pixel: in an image 100 wide, pixel
        // (20, 10) starts at byte (10 * 100 + 20) * 3 = 3060. Nothing checks the range, so x and y
        // must lie inside the image.
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 3;
        return {bytes[i], bytes[i + 1], bytes[i + 2]};
    }
};

class PdfPageBatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side out of each other's folder,
        // which TearDown removes whole.
        folder = fs::temp_directory_path() / ("scrivo-page-batch-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        pdf = folder / "page.pdf";
    }
    void TearDown() override { fs::remove_all(folder); }

    // The first page at 72 dpi: one pixel per point.
    Rgb_image render() const
    {
        std::string ignored;
        const std::string prefix = (folder / "page").string();
        EXPECT_TRUE(runTool({"pdftoppm", "-r", "72", "-f", "1", "-l", "1", pdf.string(), prefix}, ignored));
        Rgb_image image;
        std::ifstream in(prefix + "-1.ppm", std::ios::binary);
        std::string magic;
        int maxval = 0;
        in >> magic >> image.width >> image.height >> maxval;
        // Takes the one whitespace byte that ends the header. Skipping whitespace in general would
        // also swallow leading pixel bytes that happen to have the value of a space or a newline.
        in.get();
        image.bytes.assign(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(magic, "P6");
        EXPECT_EQ(image.bytes.size(), static_cast<std::size_t>(image.width) * image.height * 3);
        return image;
    }

    // Every compressed stream of the file, inflated and joined.
    std::string contentStreams() const
    {
        std::ifstream in(pdf, std::ios::binary);
        const std::string file((std::istreambuf_iterator<char>(in)), {});
        std::string joined;
        for (std::size_t at = file.find("stream\n"); at != std::string::npos; at = file.find("stream\n", at)) {
            at += 7;
            const std::size_t end = file.find("endstream", at);
            if (end == std::string::npos)
                break;
            std::vector<unsigned char> out(1 << 20);
            // Goes in as the room in the buffer and comes back as the number of bytes written.
            // Data that is not zlib's, or that inflates to more than 1 MiB, does not give Z_OK and
            // adds nothing.
            uLongf length = out.size();
            if (uncompress(out.data(), &length, reinterpret_cast<const Bytef*>(file.data() + at), end - at) == Z_OK)
                joined.append(reinterpret_cast<const char*>(out.data()), length);
            at = end;
        }
        return joined;
    }

    fs::path folder, pdf;
};

// The limits of the three colour tests leave room for rounding and a little antialiasing, yet 60
// and 200 are far enough apart that a half-covered grey pixel passes as neither black nor white.
bool isBlack(const std::array<int, 3>& rgb)
{
    return rgb[0] < 60 && rgb[1] < 60 && rgb[2] < 60;
}
bool isWhite(const std::array<int, 3>& rgb)
{
    return rgb[0] > 200 && rgb[1] > 200 && rgb[2] > 200;
}
bool isRed(const std::array<int, 3>& rgb)
{
    return rgb[0] > 200 && rgb[1] < 60 && rgb[2] < 60;
}

TEST_F(PdfPageBatch, ShowsEveryCallInItsOrderUnderItsClipAndMatrix)
{
    gfx::PdfDocument document;
    ASSERT_TRUE(document.open(pdf));
    gfx::Canvas* page = document.beginPage(100, 100);
    ASSERT_NE(page, nullptr);
    // Black held, then red over it, then black over the red.
    strokeLine(*page, 0, 10, 100, 10);
    // The box spans x 40 to 60 and y 0 to 30. It crosses the line before it at (45, 10) and the
    // line after it at (50, 25), so either call drawn out of turn changes the colour of one of
    // these pixels.
    fillBox(*page, 40, 0, 20, 30, kRed);
    strokeLine(*page, 50, 20, 50, 40);
    // Held under a clip, then drawn after the clip is gone.
    page->save();
    // The clip ends at x = 30 while the line runs on to 100: a line written out later without its
    // clip would show at (60, 70).
    page->clipRect(0, 60, 30, 20);
    strokeLine(*page, 0, 70, 100, 70);
    page->restore();
    strokeLine(*page, 0, 90, 100, 90);
    // Held in other frames: translated, and turned.
    page->save();
    page->translate(20, 45);
    strokeLine(*page, 0, 0, 10, 0);
    page->restore();
    page->save();
    page->translate(5, 50);
    // Turns the x axis to point down the page, so the line runs from (5, 50) to (5, 58) and covers
    // x 3 to 7. Pixel (5, 54) is on it and (12, 54) beside it.
    page->rotate(std::numbers::pi / 2);
    strokeLine(*page, 0, 0, 8, 0);
    page->restore();
    // Half-transparent ink is not held; held black under it stays under it.
    strokeLine(*page, 70, 30, 95, 30);
    // Alpha 0x80 over black leaves a red of about 128, inside the 90 to 200 checked below. Black
    // drawn last would give about 0, and an opaque red 255.
    fillBox(*page, 70, 20, 20, 20, 0x80FF0000u);
    // Overlapping fills turning opposite ways: one path of both would leave
    // their overlap empty under the winding rule.
    gfx::Path clockwise;
    clockwise.moveTo(10, 20);
    clockwise.lineTo(26, 20);
    clockwise.lineTo(26, 36);
    clockwise.lineTo(11, 36);
    clockwise.close();
    page->drawPath(clockwise, pen(kBlack, 1), gfx::PaintStyle::fill);
    gfx::Path turned;
    turned.moveTo(18, 28);
    // Goes down first where the other figure went right first, so the windings +1 and -1 would add
    // up to 0 in the shared area, x 18 to 26 and y 28 to 36. Pixel (22, 32) lies there.
    turned.lineTo(18, 44);
    turned.lineTo(34, 44);
    turned.lineTo(30, 28);
    turned.close();
    page->drawPath(turned, pen(kBlack, 1), gfx::PaintStyle::fill);
    // A different pen of the same colour.
    gfx::Path thin;
    thin.moveTo(60, 50);
    thin.lineTo(95, 50);
    // Were this line joined to those of the 4 wide pen, it would cover y 48 to 52 and blacken (80,
    // 48), which is checked to be white.
    page->drawPath(thin, pen(kBlack, 1), gfx::PaintStyle::stroke);
    ASSERT_TRUE(document.close());

    const Rgb_image image = render();
    ASSERT_EQ(image.width, 100);
    EXPECT_TRUE(isBlack(image.at(20, 10)));
    EXPECT_TRUE(isRed(image.at(45, 10))) << "the red fill covers the line held before it";
    EXPECT_TRUE(isBlack(image.at(50, 25))) << "the line after the fill is over it";
    EXPECT_TRUE(isBlack(image.at(10, 70)));
    EXPECT_TRUE(isWhite(image.at(60, 70))) << "clipped where it was held";
    EXPECT_TRUE(isBlack(image.at(60, 90))) << "not clipped after the restore";
    EXPECT_TRUE(isBlack(image.at(25, 45)));
    EXPECT_TRUE(isWhite(image.at(35, 45)));
    EXPECT_TRUE(isBlack(image.at(5, 54)));
    EXPECT_TRUE(isWhite(image.at(12, 54)));
    const std::array<int, 3> under = image.at(80, 30);
    EXPECT_GT(under[0], 90) << "the transparent red is over the black line";
    EXPECT_LT(under[0], 200);
    EXPECT_TRUE(isBlack(image.at(22, 32))) << "the overlap of the two fills";
    EXPECT_TRUE(isBlack(image.at(28, 42)));
    EXPECT_TRUE(isWhite(image.at(80, 48)));
    EXPECT_TRUE(isBlack(image.at(80, 50)));
}

TEST_F(PdfPageBatch, JoinsStrokesAndGlyphsOfOnePaintAndKeepsTheText)
{
    const gfx::TypefacePtr sans = gfx::matchFamilyStyle("Liberation Sans", gfx::FontStyle{});
    ASSERT_NE(sans, nullptr);
    gfx::PdfDocument document;
    ASSERT_TRUE(document.open(pdf));
    gfx::Canvas* page = document.beginPage(400, 100);
    ASSERT_NE(page, nullptr);
    gfx::Paint ink;
    ink.color = kBlack;
    const std::u16string_view words[] = {u"Allegro", u"ma", u"non", u"troppo"};
    gfx::Paint hairline = pen(kBlack, 0.5);
    // Each round mixes two pens, a fill and a text, so joining only neighbouring calls would not
    // do: the 80 strokes have to end up in two paths, and the 40 wedges and the 40 texts in one
    // operation each.
    for (int i = 0; i < 40; ++i) {
        strokeLine(*page, 10 * i, 80, 10 * i + 5, 80);
        // Another pen between them, and fills apart from each other.
        gfx::Path stem;
        stem.moveTo(10 * i + 2, 84);
        stem.lineTo(10 * i + 2, 94);
        page->drawPath(stem, hairline, gfx::PaintStyle::stroke);
        gfx::Path wedge;
        wedge.moveTo(10 * i, 70);
        wedge.lineTo(10 * i + 6, 68);
        wedge.lineTo(10 * i + 6, 72);
        wedge.close();
        page->drawPath(wedge, ink, gfx::PaintStyle::fill);
        page->save();
        // Four columns and two rows: round 5 goes to x = 100 and y = 30 + 1 * 20 = 50. Round 13
        // comes back to the same place with the same word.
        page->translate(100 * (i % 4), 30 + (i / 4) % 2 * 20);
        // Upright text in a y-up frame, as the page surfaces draw it.
        page->scale(1, -1);
        // The second flip undoes the first, so the text stands upright again, but in a matrix
        // reached through two mirrorings.
        page->scale(1, -1);
        page->drawText(*sans, 12, words[i % 4], 0, 0, ink);
        page->restore();
    }
    ASSERT_TRUE(document.close());

    std::istringstream content(contentStreams());
    std::size_t texts = 0, strokes = 0, fills = 0;
    // Compares whole tokens between whitespace, so an operator such as f* is not counted as f.
    for (std::string token; content >> token;) {
        texts += token == "BT";
        strokes += token == "S";
        fills += token == "f";
    }
    EXPECT_EQ(texts, 1u);
    EXPECT_EQ(strokes, 2u) << "one path per pen";
    EXPECT_EQ(fills, 1u);

    std::string text;
    ASSERT_TRUE(runTool({"pdftotext", pdf.string(), "-"}, text));
    for (std::u16string_view word : words) {
        const std::string utf8(word.begin(), word.end());
        EXPECT_NE(text.find(utf8), std::string::npos) << utf8 << " in " << text;
    }
    const Rgb_image image = render();
    ASSERT_EQ(image.width, 400);
    // These pixels belong to the last round, i = 39, whose line runs from x = 390 to 395 and whose
    // wedge ends at 396: the joined paths must hold their last piece and still keep the gaps
    // between pieces.
    EXPECT_TRUE(isBlack(image.at(392, 80)));
    EXPECT_TRUE(isWhite(image.at(397, 80)));
    EXPECT_TRUE(isBlack(image.at(394, 70)));
    EXPECT_TRUE(isWhite(image.at(398, 66)));
}

}  // namespace
