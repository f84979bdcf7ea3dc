// Canvas drawing on raster surfaces, typefaces and the PDF document.

#include "platform/graphics/gfx_surfaces.h"
#include "tests/support/pixel_at.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace gfx = platform::gfx;
namespace fs = std::filesystem;

namespace {

// Antialiasing is off unless asked for, so edges on whole pixels give exact colours that EXPECT_EQ
// can compare. The text tests turn it on and count dark pixels by alpha or compare two surfaces
// instead.
gfx::Paint solid(gfx::Argb color, bool antialias = false)
{
    gfx::Paint paint;
    paint.color = color;
    paint.antialias = antialias;
    return paint;
}

TEST(RasterCanvas, FillsStrokesAndClipsWithHardEdges)
{
    auto surface = gfx::RasterSurface::create(20, 20);
    ASSERT_NE(surface, nullptr);
    gfx::Canvas& canvas = surface->canvas();
    // A new surface starts fully transparent, so 0 also means "never drawn on" in the checks
    // below.
    EXPECT_EQ(test_support::pixelAt(*surface, 5, 5), 0u);
    gfx::Path square;
    // The last two arguments are a width and a height: 2 + 6 = 8, so columns and rows 2 to 7 are
    // filled, pixel (7, 7) is the last inside and (8, 8) the first outside.
    square.addRect(2, 2, 6, 6);
    canvas.drawPath(square, solid(0xFFFF0000u), gfx::PaintStyle::fill);
    EXPECT_EQ(test_support::pixelAt(*surface, 2, 2), 0xFFFF0000u);
    EXPECT_EQ(test_support::pixelAt(*surface, 7, 7), 0xFFFF0000u);
    EXPECT_EQ(test_support::pixelAt(*surface, 8, 8), 0u);

    canvas.save();
    // The clip covers columns and rows 10 to 14. The clear must stay within it, hence the
    // untouched pixels at columns 9 and 15.
    canvas.clipRect(10, 10, 5, 5);
    canvas.clear(0xFF00FF00u);
    // Without this the clip would still hold and cut away the line drawn at y 18.5.
    canvas.restore();
    EXPECT_EQ(test_support::pixelAt(*surface, 12, 12), 0xFF00FF00u);
    EXPECT_EQ(test_support::pixelAt(*surface, 9, 12), 0u);
    EXPECT_EQ(test_support::pixelAt(*surface, 15, 12), 0u);

    gfx::Path line;
    // A pen one unit wide centred on 18.5 covers 18 to 19, which is exactly pixel row 18. Centred
    // on 18 it would straddle rows 17 and 18.
    line.moveTo(0, 18.5);
    line.lineTo(20, 18.5);
    gfx::Paint pen = solid(0xFF0000FFu);
    pen.stroke_width = 1;
    canvas.drawPath(line, pen, gfx::PaintStyle::stroke);
    EXPECT_EQ(test_support::pixelAt(*surface, 5, 18), 0xFF0000FFu);
    // Columns -1 and 20 lie just outside a surface 20 wide; reading there is expected to give 0.
    EXPECT_EQ(test_support::pixelAt(*surface, -1, 18), 0u);
    EXPECT_EQ(test_support::pixelAt(*surface, 20, 18), 0u);
}

TEST(RasterCanvas, RefusesSingularTransformsAndKeepsDrawing)
{
    auto surface = gfx::RasterSurface::create(4, 4);
    gfx::Canvas& canvas = surface->canvas();
    // Neither this scale nor the all-zero matrix has an inverse. The clear reaching pixel (3, 3)
    // shows that both left the canvas usable.
    canvas.scale(0, 1);
    canvas.setMatrix(gfx::Matrix{0, 0, 0, 0, 0, 0});
    canvas.restore();  // nothing saved
    canvas.clear(0xFFFFFFFFu);
    EXPECT_EQ(test_support::pixelAt(*surface, 3, 3), 0xFFFFFFFFu);
}

TEST(RasterCanvas, CopiesPixelsIntoAnotherCanvas)
{
    auto source = gfx::RasterSurface::create(2, 2);
    source->canvas().clear(0xFF102030u);
    auto target = gfx::RasterSurface::create(6, 6);
    // The 2 by 2 source lands on columns 3 to 4 and rows 1 to 2, so (4, 2) is its last pixel and
    // (2, 1) lies just left of it.
    source->copyInto(target->canvas(), 3, 1);
    EXPECT_EQ(test_support::pixelAt(*target, 3, 1), 0xFF102030u);
    EXPECT_EQ(test_support::pixelAt(*target, 4, 2), 0xFF102030u);
    EXPECT_EQ(test_support::pixelAt(*target, 2, 1), 0u);
}

TEST(Typefaces, MatchInstalledFamiliesAndFindCharacters)
{
    gfx::TypefacePtr serif = gfx::matchFamilyStyle("Liberation Serif", gfx::FontStyle{});
    ASSERT_NE(serif, nullptr);
    EXPECT_EQ(serif->familyName(), "Liberation Serif");
    EXPECT_TRUE(serif->hasCharacter(U'A'));
    // This compares the pointers, so asking twice must give the same object and not merely an
    // equal face.
    EXPECT_EQ(gfx::matchFamilyStyle("Liberation Serif", gfx::FontStyle{}), serif) << "cached";
    gfx::TypefacePtr bold = gfx::matchFamilyStyle("Liberation Serif", gfx::FontStyle{gfx::kWeightBold});
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(bold->style().weight, gfx::kWeightBold);
    // Metric-compatible stand-in of the common Windows serif face.
    EXPECT_EQ(gfx::matchFamilyStyle("Times New Roman", gfx::FontStyle{})->familyName(), "Liberation Serif");

    // The face found may belong to another family, so only its having the character is checked.
    // Null is the answer when no face has it, as for the private-use U+10FFFD below.
    gfx::TypefacePtr arrows = gfx::matchFamilyStyleCharacter("Liberation Serif", gfx::FontStyle{}, U'\u21c4');
    ASSERT_NE(arrows, nullptr);
    EXPECT_TRUE(arrows->hasCharacter(U'\u21c4'));
    EXPECT_EQ(gfx::matchFamilyStyleCharacter("Liberation Serif", gfx::FontStyle{}, U'\U0010FFFD'), nullptr);
    EXPECT_TRUE(gfx::familyInstalled("DejaVu Sans"));
    EXPECT_FALSE(gfx::familyInstalled("No Such Family 42"));
}

TEST(Typefaces, LoadFromFilesAndBytes)
{
    const fs::path file = "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf";
    gfx::TypefacePtr mono = gfx::typefaceFromFile(file);
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(mono->familyName(), "Liberation Mono");
    std::ifstream in(file, std::ios::binary);
    // The empty braces become the end-of-stream iterator, so the whole file is read.
    std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    gfx::TypefacePtr from_bytes = gfx::typefaceFromData(bytes);
    ASSERT_NE(from_bytes, nullptr);
    EXPECT_TRUE(from_bytes->hasCharacter(U'x'));
    EXPECT_NE(from_bytes->synthesized(true, true), nullptr);
    // A thousand bytes of value 7 are no font, and must give null as a missing file does.
    EXPECT_EQ(gfx::typefaceFromData(std::vector<std::uint8_t>(1000, 7)), nullptr);
    EXPECT_EQ(gfx::typefaceFromFile("/nonexistent.ttf"), nullptr);
}

TEST(Text, MeasuresWithoutHintingAndDrawsInk)
{
    gfx::TypefacePtr sans = gfx::matchFamilyStyle("Liberation Sans", gfx::FontStyle{});
    const gfx::TextExtents small = gfx::measureText(*sans, 10, u"Hello");
    const gfx::TextExtents big = gfx::measureText(*sans, 20, u"Hello");
    EXPECT_GT(small.advance, 10);
    // Doubling the size doubles the advance only while glyph widths stay unrounded; hinted widths
    // would miss this tolerance.
    EXPECT_NEAR(big.advance, 2 * small.advance, 1e-6);
    EXPECT_LT(small.ink.top, 0) << "ink above the baseline is negative in y-down space";
    EXPECT_EQ(gfx::measureText(*sans, 10, u"").advance, 0);

    auto surface = gfx::RasterSurface::create(60, 30);
    surface->canvas().drawText(*sans, 20, u"HH", 2, 22, solid(0xFF000000u, true));
    int dark = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 60; ++x)
            dark += gfx::alphaOf(test_support::pixelAt(*surface, x, y)) > 128;
    }
    EXPECT_GT(dark, 40);
}

// A text of megabytes (a pasted lyric) is measured whole, a piece at a time,
// and drawn only as far as the clip reaches, with the same pixels.
TEST(Text, LongTextsAreMeasuredWholeAndDrawnAsFarAsTheClip)
{
    gfx::TypefacePtr sans = gfx::matchFamilyStyle("Liberation Sans", gfx::FontStyle{});
    std::u16string long_text;
    for (int i = 0; i < 20000; ++i)
        long_text += u"la";
    const double pair = gfx::measureText(*sans, 10, u"la").advance;
    const gfx::TextExtents whole = gfx::measureText(*sans, 10, long_text);
    EXPECT_NEAR(whole.advance, 20000 * pair, 1e-6 * whole.advance);
    // The ink must reach the end of the text: each piece's ink has to be shifted by the advance of
    // the pieces before it, or the right edge would stay near the start.
    EXPECT_GT(whole.ink.right, 0.99 * whole.advance);

    // A surrogate pair across a piece's end stays one character.
    const std::u16string straddling = std::u16string(1023, u'a') + u"\U0001D11E" + u"b";
    // After 1023 letters the pair takes units 1023 and 1024, so a break after 1024 units would
    // split it. Measuring the three parts separately gives the advance expected of an unsplit
    // pair.
    const double parts = gfx::measureText(*sans, 10, std::u16string(1023, u'a')).advance +
                         gfx::measureText(*sans, 10, u"\U0001D11E").advance + gfx::measureText(*sans, 10, u"b").advance;
    EXPECT_NEAR(gfx::measureText(*sans, 10, straddling).advance, parts, 1e-6 * parts);

    auto drawn = gfx::RasterSurface::create(200, 30);
    drawn->canvas().drawText(*sans, 12, long_text, 2, 20, solid(0xFF000000u, true));
    auto shown = gfx::RasterSurface::create(200, 30);
    // A hundred units are 50 pairs of about 9 pixels each at this size, well past the 200 pixel
    // edge, so both surfaces must show the same pixels.
    shown->canvas().drawText(*sans, 12, std::u16string_view(long_text).substr(0, 100), 2, 20, solid(0xFF000000u, true));
    int differing = 0, dark = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x) {
            differing += test_support::pixelAt(*drawn, x, y) != test_support::pixelAt(*shown, x, y);
            dark += gfx::alphaOf(test_support::pixelAt(*drawn, x, y)) > 128;
        }
    EXPECT_EQ(differing, 0);
    // Two blank surfaces would also be equal; this proves that text was drawn.
    EXPECT_GT(dark, 200);
}

TEST(CodePoints, JoinSurrogatePairsAndReplaceLoneOnes)
{
    // Units: a at 0, the pair at 1 and 2, the lone surrogate at 3, b at 4. That makes four points,
    // the last with unit index 4. The lone unit is added by number because a universal character
    // name may not name a surrogate.
    const std::u16string text = u"a\U0001D11E" + std::u16string(1, char16_t(0xD800)) + u"b";
    const auto points = gfx::codePointsOf(text);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[1].value, U'\U0001D11E');
    EXPECT_EQ(points[1].unit_count, 2u);
    EXPECT_EQ(points[2].value, U'\uFFFD');
    EXPECT_EQ(points[3].unit_index, 4u);
}

// Gives each test an empty folder named after the process, so parallel runs stay apart, and
// removes it afterwards. The file count includes the target, so 1 means that no temporary file is
// left beside it.
class PdfFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("scrivo-pdf-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        target = folder / "out.pdf";
    }
    void TearDown() override { fs::remove_all(folder); }
    std::size_t fileCount() const { return std::distance(fs::directory_iterator(folder), fs::directory_iterator{}); }
    std::string head() const
    {
        // A file shorter than eight bytes leaves zeros at the end of the text, so tests with short
        // content compare only a prefix.
        std::ifstream in(target, std::ios::binary);
        std::string text(8, '\0');
        in.read(text.data(), 8);
        return text;
    }

    fs::path folder, target;
};

TEST_F(PdfFile, WritesPagesThroughATemporaryFile)
{
    gfx::PdfDocument document;
    ASSERT_TRUE(document.open(target));
    EXPECT_FALSE(fs::exists(target)) << "nothing at the target until the document is complete";
    gfx::Canvas* page = document.beginPage(200, 100);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(document.beginPage(200, 100), nullptr) << "one page at a time";
    gfx::Path box;
    box.addRect(10, 10, 50, 50);
    page->drawPath(box, solid(0xFF000000u), gfx::PaintStyle::fill);
    document.endPage();
    EXPECT_EQ(document.beginPage(0, 100), nullptr);
    // NaN compares false with everything, so a plain "not above zero" check has to be written to
    // catch it too.
    EXPECT_EQ(document.beginPage(std::nan(""), 100), nullptr);
    ASSERT_NE(document.beginPage(300, 300), nullptr);
    // The second page is still open here; closing must finish it and count it. The refused pages
    // do not count, which leaves 2.
    ASSERT_TRUE(document.close());
    EXPECT_EQ(document.pageCount(), 2);
    EXPECT_EQ(head().substr(0, 5), "%PDF-");
    EXPECT_EQ(fileCount(), 1u) << "the temporary file was moved into place";
}

TEST_F(PdfFile, WithoutPagesIsAnEmptyDocument)
{
    gfx::PdfDocument document;
    ASSERT_TRUE(document.open(target));
    ASSERT_TRUE(document.close());
    EXPECT_EQ(head(), "%PDF-1.4");
}

TEST_F(PdfFile, AbandonedDocumentLeavesTheOldFile)
{
    // The unnamed stream closes at the end of this statement, so the old content is on disk before
    // the document opens.
    std::ofstream(target) << "old";
    {
        // The inner scope destroys the document with a page open and no close(). The old content
        // must survive and the temporary file must be gone.
        gfx::PdfDocument document;
        ASSERT_TRUE(document.open(target));
        ASSERT_NE(document.beginPage(10, 10), nullptr);
    }
    EXPECT_EQ(head().substr(0, 3), "old");
    EXPECT_EQ(fileCount(), 1u);
}

TEST_F(PdfFile, CannotOpenInAMissingFolder)
{
    gfx::PdfDocument document;
    // The parent folder does not exist and open() must fail. The document then stays unopened, so
    // pages and close() are refused as well.
    EXPECT_FALSE(document.open(folder / "missing" / "out.pdf"));
    EXPECT_EQ(document.beginPage(10, 10), nullptr);
    EXPECT_FALSE(document.close());
}

}  // namespace
