// The raster surface: pick read-back, images by name, BMP output, text
// measurement and fallback, and the fonts it finds.

#include "graphics/canvas_fonts.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_pdf.h"
#include "graphics/canvas_skia_win.h"
#include "tests/support/pixel_at.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <unistd.h>

namespace gfx = platform::gfx;
namespace fs = std::filesystem;

namespace {

// Drives the raster and PDF canvases through their public calls and checks the outcome in pixels,
// files and returned records. The Raster fixture pairs one Canvas_resources with one 256 x 256
// surface that has no target, and Image_folder adds a temporary folder of PNG files to it. The
// font tests instead point the application data folder at a temporary one, which is process-wide
// state and has to be put back afterwards. Unit y runs upwards while pixel rows run downwards, so
// something drawn at y = -100 is looked for at row 100.
constexpr int kSide = 256;
const fs::path kMonoFont = "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf";

// A raster of kSide x kSide pixels at scale 1: the unit point (x, y) is the
// pixel (x, -y).
class Raster : public ::testing::Test {
protected:
    // Declared before surface, which keeps its address: members are built in this order and
    // destroyed in reverse, so the resources outlive the surface.
    Canvas_resources resources;
    Canvas_skia_win surface{&resources, nullptr, Canvas_device_rect{0, 0, kSide, kSide}, 1.0f};
};

TEST_F(Raster, ReadsBackEveryPickIdItPainted)
{
    surface.setPickMode(true);
    surface.clearToColor(255, 255, 255);
    // 256 x 256 pixels give one pixel per 16-bit id. Id 258 has x = 2 and y = -1, so its rectangle
    // spans y from -2 to -1, which is column 2 of row 1. The loop starts at 1, so pixel (0, 0)
    // stays white for the last check.
    for (std::uint32_t id = 1; id <= 0xFFFF; ++id) {
        surface.setColorRGB24(id);
        const float x = static_cast<float>(id % kSide), y = -static_cast<float>(id / kSide);
        surface.fillRect(x, y - 1, 1, 1);
    }
    int wrong = 0;
    for (std::uint32_t id = 1; id <= 0xFFFF; ++id) {
        // The half units aim at the middle of the pixel: id 258 is read at (2.5, -1.5), clear of
        // the edges it shares with its neighbours.
        const float x = id % kSide + 0.5f, y = -(id / kSide + 0.5f);
        if (surface.pickIdAt(x, y) != id)
            ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(surface.pickIdAt(0.5f, -0.5f), 0) << "white is no id";
}

TEST_F(Raster, PickModeDrawsWithoutAntialiasingSoIdsDoNotBlur)
{
    // Antialiasing is switched on first so that pick mode has something to override. The
    // fractional coordinates below make edges cut through pixels, where blending would show.
    surface.setAntialias(true);
    surface.setPickMode(true);
    surface.setPickColor(0x0102);
    surface.beginPath();
    surface.ellipse(10.3f, -100.7f, 80.4f, 60.2f);
    surface.fill();
    surface.setPickColor(0x0304);
    surface.setLineWidth(3.3f);
    surface.beginPath();
    surface.moveTo(0.2f, -0.4f);
    surface.lineTo(200.6f, -150.1f);
    surface.stroke();
    Canvas_style_ref* ref = surface.getStyleRef(Canvas_fontspec{u"Liberation Sans", u"", 30, false, false});
    surface.textPos(20.25f, -200.5f, 1);
    surface.showTextString(ref, u"Allegro");
    std::set<std::uint32_t> colours;
    const std::uint32_t* pixels = surface.raster().pixels();
    for (int i = 0; i < kSide * kSide; ++i)
        colours.insert(pixels[i]);
    // Zero is the untouched, transparent ground. The other two are opaque, with 0x5E in red and
    // the id in green and blue. A blended edge pixel would add a further value to the set, and the
    // text adds none because it uses the second pick colour.
    EXPECT_EQ(colours, (std::set<std::uint32_t>{0u, 0xFF5E0102u, 0xFF5E0304u}));
}

TEST_F(Raster, PickIdOutsideTheBitmapIsZero)
{
    // Red 94 is 0x5E, the mark that pick colours carry. Green 1 and blue 2 then read as 1 * 256 +
    // 2 = 258.
    surface.clearToColor(94, 1, 2);
    EXPECT_EQ(surface.pickIdAt(10, -10), 258);
    // The whole bitmap holds a valid id, so a zero here can come only from the bounds check. The
    // three points lie left of column 0, above row 0 (y = 1) and at column 256, one past the last.
    EXPECT_EQ(surface.pickIdAt(-1, -10), 0);
    EXPECT_EQ(surface.pickIdAt(10, 1), 0);
    EXPECT_EQ(surface.pickIdAt(kSide, -10), 0);
}

TEST_F(Raster, MeasuresTextWithoutTheTextScale)
{
    Canvas_style_ref* ref = surface.getStyleRef(Canvas_fontspec{u"Liberation Serif", u"", 20, false, false});
    ASSERT_NE(ref, nullptr);
    // Asking again with an equal spec returns the same pointer, so a style is looked up once and
    // then shared.
    EXPECT_EQ(surface.getStyleRef(Canvas_fontspec{u"Liberation Serif", u"", 20, false, false}), ref);
    const Canvas_text_bounds plain = surface.measureTextImage(ref, u"Hg");
    // The last argument is the text scale. It applies to drawing, so the measured width must be
    // the same at 3 as before.
    surface.textPos(0, 0, 3);
    const Canvas_text_bounds scaled = surface.measureTextImage(ref, u"Hg");
    EXPECT_EQ(plain.right, scaled.right);
    EXPECT_GT(plain.top, 10);  // cap height above the baseline
    EXPECT_LT(plain.bottom, 0);  // the descender of g
    EXPECT_GT(plain.right, 20);
    const Canvas_text_bounds none = surface.measureTextImage(ref, u"");
    EXPECT_EQ(none.right, 0);
}

TEST_F(Raster, FallsBackPerCharacterForGlyphsTheFontLacks)
{
    // U+21C4 is not in Liberation Serif; another installed face has it.
    Canvas_style_ref* ref = surface.getStyleRef(Canvas_fontspec{u"Liberation Serif", u"", 40, false, false});
    const Canvas_text_bounds bounds = surface.measureTextImage(ref, u"A\u21c4");
    const Canvas_text_bounds letter = surface.measureTextImage(ref, u"A");
    EXPECT_GT(bounds.right, letter.right + 20);
    surface.setFillGrey(0, 1);
    surface.textPos(10, -100, 1);
    surface.showTextString(ref, u"A\u21c4");
    int ink_right_of_a = 0;
    // The text starts at column 10 with its baseline at row 100. At size 40 the A is about 29 wide
    // and ends near column 39, so ink from column 45 on belongs to the arrow. A pixel counts when
    // it is more than half opaque.
    for (int y = 50; y < 110; ++y) {
        for (int x = 45; x < 120; ++x)
            ink_right_of_a += gfx::alphaOf(test_support::pixelAt(surface.raster(), x, y)) > 128;
    }
    EXPECT_GT(ink_right_of_a, 30);
}

TEST_F(Raster, DrawsTextAtAnAngleAndThenResetsIt)
{
    Canvas_style_ref* ref = surface.getStyleRef(Canvas_fontspec{u"Liberation Sans", u"", 24, false, false});
    surface.setFillGrey(0, 1);
    surface.textPos(128, -200, 1);
    surface.setTextAngle(static_cast<float>(M_PI / 2));
    surface.showTextString(ref, u"IIIIII");
    // The angle holds for one string: showTextString puts it back to zero, so a caller sets it
    // again before the next turned string.
    EXPECT_EQ(surface.textAngle(), 0.0f);
    // Upwards from (128, 200) in pixels: ink above the start, none to its right.
    int above = 0, right = 0;
    for (int y = 100; y < 200; ++y) {
        for (int x = 100; x < 130; ++x)
            above += gfx::alphaOf(test_support::pixelAt(surface.raster(), x, y)) > 128;
    }
    // Row 195 would cross the letters if the text ran level: six letters of about 6.7 units from
    // column 128 reach column 168, standing on row 200.
    for (int x = 140; x < 250; ++x)
        right += gfx::alphaOf(test_support::pixelAt(surface.raster(), x, 195)) > 128;
    EXPECT_GT(above, 100);
    EXPECT_EQ(right, 0);
}

TEST_F(Raster, WritesABitmapFileWithTopDownRows)
{
    surface.clearToColor(10, 20, 30);
    const fs::path path = fs::temp_directory_path() / ("scrivo-bmp-" + std::to_string(getpid()) + ".bmp");
    surface.saveBitmapFile(utf8StringToWide(path.string()));
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    // Removed before the first assertion, since a failing ASSERT leaves the test at once and would
    // leave the file behind.
    fs::remove(path);
    // A 14-byte file header and a 40-byte info header make 54, followed by four bytes a pixel: 54
    // + 262,144 = 262,198.
    ASSERT_EQ(bytes.size(), 54u + kSide * kSide * 4);
    // Puts the bytes together by hand, so the result does not depend on the byte order or
    // alignment rules of the machine.
    auto le32 = [&](std::size_t at) {
        return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
               std::uint32_t(bytes[at + 3]) << 24;
    };
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(le32(2), bytes.size());
    EXPECT_EQ(le32(10), 54u);
    EXPECT_EQ(le32(14), 40u);
    // A negative height in the info header marks the rows as stored from the top down.
    EXPECT_EQ(static_cast<std::int32_t>(le32(22)), -kSide);
    EXPECT_EQ(bytes[28], 32);
    EXPECT_EQ(bytes[54], 30);  // blue first
    EXPECT_EQ(bytes[56], 10);
}

TEST_F(Raster, CopiesToItsTarget)
{
    auto window = gfx::RasterSurface::create(300, 300);
    // The device rectangle is left, top, right, bottom, with the last two exclusive. It covers
    // columns 20 to 39 and rows 30 to 49, so (39, 49) is its last pixel and (40, 50) must stay
    // untouched.
    Canvas_skia_win small(&resources, &window->canvas(), Canvas_device_rect{20, 30, 40, 50}, 1.0f);
    small.clearToColor(1, 2, 3);
    small.blitToTarget();
    EXPECT_EQ(test_support::pixelAt(*window, 20, 30), 0xFF010203u);
    EXPECT_EQ(test_support::pixelAt(*window, 39, 49), 0xFF010203u);
    EXPECT_EQ(test_support::pixelAt(*window, 40, 50), 0u);
}

TEST_F(Raster, SetsScreenColoursFromTheTheme)
{
    // The first colour goes to the stroke and the second to the fill, so blue and red show up a
    // swap of the two.
    resources.setThemeColors(3, Canvas_color{0, 0, 1, 1}, Canvas_color{1, 0, 0, 1});
    surface.resetOutelemColors();
    surface.setScreenColor(3);
    EXPECT_EQ(surface.fillPaint().color, 0xFFFF0000u);
    EXPECT_EQ(surface.strokePaint().color, 0xFF0000FFu);
    surface.setScreenColor(4);  // no theme: the missing-colour pair
    EXPECT_EQ(surface.fillPaint().color, 0xFFFF6666u);
}

// Gives the resources a folder of their own for images. The process id in its name keeps test
// processes running side by side from sharing files.
class Image_folder : public Raster {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("scrivo-images-" + std::to_string(getpid()));
        fs::create_directories(folder);
        resources.setImageFolder(utf8StringToWide(folder.string()));
    }
    void TearDown() override { fs::remove_all(folder); }
    // A failing ASSERT in here returns from this helper alone: the test is marked as failed, but
    // its body carries on.
    void writePng(const std::string& name, int width, int height, gfx::Argb color)
    {
        auto image = gfx::RasterSurface::create(width, height);
        image->canvas().clear(color);
        ASSERT_TRUE(image->writePng(folder / name));
    }
    fs::path folder;
};

TEST_F(Image_folder, PrefersTheHighResolutionFileAtHalfSize)
{
    // The two files differ in proportion as well as size, so the record shows which one was read:
    // half of 200 x 100 is 100 x 50, while the plain file would give 50 x 20.
    writePng("note.png", 50, 20, 0xFF00FF00u);
    writePng("note@2x.png", 200, 100, 0xFFFF0000u);
    const Canvas_image_record* record = surface.imageNamed(u"note.png");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_width, 100);
    EXPECT_EQ(record->m_height, 50);
    EXPECT_EQ(surface.imageNamed(u"note.png"), record) << "cached by name";
    writePng("plain.png", 30, 10, 0xFF0000FFu);
    const Canvas_image_record* plain = surface.imageNamed(u"plain.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->m_width, 30);
    EXPECT_EQ(surface.imageNamed(u"missing.png"), nullptr);
    EXPECT_EQ(surface.imageNamed(u"../note.png"), nullptr);
    for (const char16_t* outside : {u"/note.png", u"UI//note.png", u"UI/../note.png", u"UI\\note.png", u"UI/"})
        EXPECT_EQ(surface.imageNamed(outside), nullptr) << "outside the folder";
    fs::create_directories(folder / "UI");
    writePng("UI/box.png", 12, 6, 0xFF0000FFu);
    const Canvas_image_record* nested = surface.imageNamed(u"UI/box.png");
    ASSERT_NE(nested, nullptr) << "sub-folders of the image folder are found";
    EXPECT_EQ(nested->m_width, 12);

    // The point is the lower left corner. An image of 30 x 10 at (10, -60) fills columns 10 to 39
    // and rows 50 to 59, so row 55 is blue and row 45 is still clear.
    surface.drawImageNatural(10, -60, plain);
    EXPECT_EQ(test_support::pixelAt(surface.raster(), 25, 55), 0xFF0000FFu);
    EXPECT_EQ(test_support::pixelAt(surface.raster(), 25, 45), 0u);
}

TEST_F(Image_folder, AdjustedImageWithNeutralSettingsKeepsThePixels)
{
    writePng("icon.png", 8, 8, 0x80402010u);
    const Canvas_image_record* record = surface.imageNamed(u"icon.png");
    ASSERT_NE(record, nullptr);
    const Canvas_image_record* same = surface.adjustedImage(record, 0, 0, 1);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->m_name, u"icon.png_b0.00_c0.00");
    EXPECT_EQ(resources.imageById(same)->pixels(), resources.imageById(record)->pixels());
    // The third factor scales the alpha: 0x80 is 128, and half of it is 64. The first two settings
    // go into the name with two decimals; the third does not appear there.
    const Canvas_image_record* brighter = surface.adjustedImage(record, 0.5, 0.25, 0.5);
    ASSERT_NE(brighter, nullptr);
    EXPECT_EQ(brighter->m_name, u"icon.png_b0.50_c0.25");
    EXPECT_NE(brighter, surface.adjustedImage(record, 0.5, 0.25, 0.5)) << "each call adds an image";
    EXPECT_EQ(gfx::alphaOf(resources.imageById(brighter)->pixels()[0]), 64);
    EXPECT_EQ(surface.adjustedImage(nullptr, 0, 0, 1), nullptr);
}

// Swaps the application data folder for a temporary one that has a fonts folder, and saves the old
// value for TearDown.
class Font_files : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = appDataFolder();
        folder = fs::temp_directory_path() / ("scrivo-fonts-" + std::to_string(getpid()));
        fs::create_directories(folder / kFontsFolderName);
        setAppDataFolder(utf8StringToWide(folder.string()));
    }
    void TearDown() override
    {
        setAppDataFolder(saved);
        // Private typefaces belong to the process, not to a canvas, so those left loaded would be
        // found by later tests.
        clearPrivateTypefaces();
        fs::remove_all(folder);
    }
    ustring saved;
    fs::path folder;
};

TEST_F(Font_files, AProgramFamilyComesFromTheFontsFolder)
{
    // The lookup goes by file name, while the face keeps the family name stored inside it. Finding
    // "Liberation Mono" under the name QelTestMono therefore proves that this copy was read.
    fs::copy_file(kMonoFont, folder / kFontsFolderName / "QelTestMono.ttf");
    Canvas_resources resources;
    Canvas_skia_win surface(&resources, nullptr, Canvas_device_rect{0, 0, 8, 8}, 1.0f);
    auto* ref = static_cast<Canvas_skia_style_ref*>(
        surface.getStyleRef(Canvas_fontspec{u"QelTestMono", u"", 12, false, false}));
    ASSERT_NE(ref->m_typeface, nullptr);
    EXPECT_EQ(ref->m_typeface->familyName(), "Liberation Mono");
    auto* missing =
        static_cast<Canvas_skia_style_ref*>(surface.getStyleRef(Canvas_fontspec{u"QelMissing", u"", 12, false, false}));
    EXPECT_EQ(missing->m_typeface, nullptr) << "not looked for among the system's fonts";
    EXPECT_EQ(skiaFontFile(u"QelJazzText Extended").filename(), "QelJazzTextExt.ttf");
}

TEST_F(Font_files, GlyphStyleBundleGivesPrivateTypefacesSearchedFirst)
{
    // Cuts the font or pads it with zeros to exactly the given size, so the parts of the bundle
    // start at fixed offsets whatever the installed file measures.
    auto font = [](const fs::path& file, std::size_t size) {
        std::ifstream in(file, std::ios::binary);
        std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
        bytes.resize(size, 0);
        return bytes;
    };
    const fs::path bundle = folder / "QelStyle.tpk";
    {
        std::ofstream out(bundle, std::ios::binary);
        out << std::string(860, 'x');
        // After 860 bytes of filler the parts start at 860, 138,260 and 288,540.
        for (const auto& part :
             {font(kMonoFont, 137400), font("/usr/share/fonts/truetype/liberation/LiberationMono-Bold.ttf", 150280),
              std::vector<char>(136456, 7)}) {
            out.write(part.data(), static_cast<std::streamsize>(part.size()));
        }
    }
    EXPECT_EQ(loadGlyphStyleFonts(bundle), 2) << "the third is not a font and is skipped";
    ASSERT_NE(findPrivateTypeface("Liberation Mono", gfx::FontStyle{gfx::kWeightBold}), nullptr);
    Canvas_resources resources;
    Canvas_skia_win surface(&resources, nullptr, Canvas_device_rect{0, 0, 8, 8}, 1.0f);
    auto* ref = static_cast<Canvas_skia_style_ref*>(
        surface.getStyleRef(Canvas_fontspec{u"Liberation Mono", u"Bold", 12, false, false}));
    ASSERT_NE(ref->m_typeface, nullptr);
    EXPECT_EQ(ref->m_typeface->style().weight, gfx::kWeightBold);

    // Emptied first, so that the null result at the end shows that neither failed load added a
    // typeface.
    clearPrivateTypefaces();
    // Leaves 140 bytes after the filler, too few for the first font.
    fs::resize_file(bundle, 1000);
    EXPECT_EQ(loadGlyphStyleFonts(bundle), 0);
    EXPECT_EQ(loadGlyphStyleFonts(folder / "none.tpk"), 0);
    EXPECT_EQ(findPrivateTypeface("Liberation Mono", gfx::FontStyle{}), nullptr);
}

TEST(FontLists, AreSortedAndStylesHaveDefaults)
{
    std::vector<ustring> families;
    listSystemFonts(families);
    ASSERT_FALSE(families.empty());
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
    // Equal names stand side by side in a sorted list, so finding no equal neighbours means there
    // are no duplicates.
    EXPECT_EQ(std::adjacent_find(families.begin(), families.end()), families.end());
    addMusicFontNames(families);
    EXPECT_EQ(families.back(), u"QelJazzChord");
    EXPECT_TRUE(fontExists(u"Liberation Sans"));
    EXPECT_FALSE(fontExists(u"Liberation Sans Does Not Exist Anywhere"));

    std::vector<Canvas_font_style> fonts, entries;
    EXPECT_FALSE(listFamilyFonts(u"No Such Family", fonts));
    // With no fonts to go by, the list is filled with four default styles.
    listFontStyles(fonts, entries);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0], (Canvas_font_style{u"Regular", 400, 0, 5}));
    EXPECT_EQ(entries[1], (Canvas_font_style{u"Bold", 700, 0, 5}));
    EXPECT_EQ(entries[2], (Canvas_font_style{u"Italic", 400, 2, 5}));
    EXPECT_EQ(entries[3], (Canvas_font_style{u"Bold Italic", 700, 2, 5}));
    ASSERT_TRUE(listFamilyFonts(u"Liberation Serif", fonts));
    EXPECT_EQ(fonts.size(), 4u);
}

TEST(PdfSurface, HasNoImagesOrIndexedColours)
{
    Canvas_resources resources;
    gfx::PdfDocument document;
    const fs::path path = fs::temp_directory_path() / ("scrivo-page-" + std::to_string(getpid()) + ".pdf");
    ASSERT_TRUE(document.open(path));
    // The page draws on the canvas that beginPage returns, so it is used between beginPage and
    // endPage, and the document is closed after that.
    Canvas_skia_pdf page(&resources, document.beginPage(100, 100), 0, 0, 100, 100);
    EXPECT_FALSE(page.screenMode());
    EXPECT_FALSE(page.useIndexedFillColor(1));
    EXPECT_EQ(page.imageNamed(u"x.png"), nullptr);
    page.fillRect(10, 10, 20, 20);
    page.releaseStyleRefs();
    document.endPage();
    EXPECT_TRUE(document.close());
    fs::remove(path);
}

}  // namespace
