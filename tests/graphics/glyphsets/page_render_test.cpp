// One page of music (staff, treble clef, notes, an accidental, a dynamic and a
// line of text) drawn with the built-in glyph set through the raster surface
// to PNG and through the PDF surface to PDF. The PNG is compared with
// data/page_reference.png, which a person has looked at; the PDF is read back
// with poppler's tools.

#include "graphics/canvas_fonts.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_pdf.h"
#include "graphics/canvas_skia_win.h"
#include "graphics/glyphsets/canvas_glyphsets.h"
#include "platform/graphics/gfx_surfaces.h"
#include "tests/graphics/run_tool.h"
#include "tests/support/test_data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace gfx = platform::gfx;
namespace fs = std::filesystem;

namespace {

// The page in units (points), y up from the bottom edge.
constexpr float kPageWidth = 240, kPageHeight = 120;
constexpr float kPixelsPerUnit = 2;
constexpr float kSpace = 5;  // staff space
constexpr float kStaffBottom = 50;
constexpr float kStaffLeft = 10, kStaffRight = 230;
// A pixel differs when a channel differs by more than this; the test fails
// when more than kMaxDifferentShare of the pixels differ: well under the
// sharp, the smallest glyph, whose absence makes 200 of 115,200 differ.
constexpr int kChannelTolerance = 48;
constexpr double kMaxDifferentShare = 0.0005;

// y of a staff position (0 the bottom line, 8 the top line).
float staffY(int position)
{
    return kStaffBottom + position * kSpace / 2;
}

void drawNote(Canvas_output& out, const Canvas_glyphset& set, float x, int position, bool stem_up)
{
    const Canvas_glyph_define& head = glyphDefinition(set, 26);
    out.setFillGrey(0, 1);
    out.showGlyph(x, staffY(position), head, 1);
    const float stem_x = stem_up ? x + head.m_right_extent - set.m_stem_thickness / 2 : x + set.m_stem_thickness / 2;
    out.setLineWidth(set.m_stem_thickness);
    out.setStrokeGrey(0, 1);
    out.beginPath();
    out.moveTo(stem_x, staffY(position));
    out.lineTo(stem_x, staffY(position) + (stem_up ? 3.5f : -3.5f) * kSpace);
    out.stroke();
}

void drawTestPage(Canvas_output& out, const Canvas_glyphset& set, bool sharp = true)
{
    out.setElementColor(kElementPageBackground);
    out.fillRect(0, 0, kPageWidth, kPageHeight);
    out.setStrokeGrey(0, 1);
    out.setLineWidth(set.m_staffline_thickness);
    out.beginPath();
    for (int line = 0; line < 5; ++line) {
        out.moveTo(kStaffLeft, staffY(2 * line));
        out.lineTo(kStaffRight, staffY(2 * line));
    }
    out.stroke();
    out.setFillGrey(0, 1);
    out.showGlyph(kStaffLeft + 3, staffY(2), glyphDefinition(set, 3), 1);  // G clef on the G line
    if (sharp)
        out.showGlyph(55, staffY(3), glyphDefinition(set, 50), 1);  // sharp before the F
    drawNote(out, set, 63, 3, true);
    drawNote(out, set, 90, 5, true);
    drawNote(out, set, 117, 7, false);
    drawNote(out, set, 144, 2, true);
    out.showGlyph(90, staffY(-5), glyphDefinition(set, 99), 1);  // mf below the staff
    Canvas_style_ref* ref = out.getStyleRef(Canvas_fontspec{u"Liberation Serif", u"", 14, false, true});
    out.setFillGrey(0, 1);
    out.textPos(kStaffLeft, 100, 1);
    out.showTextString(ref, u"Allegro moderato");
}

class Page : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        addPrivateFontFiles(graphicsDataFolder() / kFontsFolderName);
        clearLoadedGlyphsets();
    }
    void SetUp() override
    {
        gfx::TypefacePtr music = gfx::matchFamilyStyle("Bravura", gfx::FontStyle{});
        ASSERT_TRUE(music && music->familyName() == "Bravura") << "run tools/setup to install the music font";
        readGlyphset(set, kSpace, false, kGlyphsetDefault, Core_packet_list());
        ASSERT_EQ(glyphDefinition(set, 3).m_font.m_font_family, u"Bravura");
        folder = fs::temp_directory_path() / ("scrivo-page-" + std::to_string(getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    Canvas_glyphset set;
    fs::path folder;
};

TEST_F(Page, RendersToPngLikeTheReference)
{
    const Canvas_device_rect rect{0, static_cast<std::int32_t>(-kPageHeight * kPixelsPerUnit),
                                  static_cast<std::int32_t>(kPageWidth * kPixelsPerUnit), 0};
    // Each surface its own resources: a surface's pixels are its resources' section.
    Canvas_resources resources, twinResources;
    Canvas_skia_win surface(&resources, nullptr, rect, kPixelsPerUnit);
    surface.setScreenMode(false);
    drawTestPage(surface, set);
    // The twin leaves out the sharp.
    Canvas_skia_win twin(&twinResources, nullptr, rect, kPixelsPerUnit);
    twin.setScreenMode(false);
    drawTestPage(twin, set, false);
    const fs::path actual = fs::current_path() / "page_actual.png";
    ASSERT_TRUE(surface.raster().writePng(actual));

    const fs::path reference = testDataFolder() / "page_reference.png";
    if (const char* update = std::getenv("SCRIVO_UPDATE_GOLDENS"); update && std::string(update) == "1") {
        fs::copy_file(actual, reference, fs::copy_options::overwrite_existing);
    }
    std::ifstream in(reference, std::ios::binary);
    const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    gfx::ImagePtr expected = gfx::decodeImage(bytes.data(), bytes.size());
    ASSERT_NE(expected, nullptr) << reference;
    ASSERT_EQ(expected->width(), surface.pixelWidth());
    ASSERT_EQ(expected->height(), surface.pixelHeight());
    const auto differing = [&](const std::uint32_t* got) {
        std::size_t different = 0;
        for (std::size_t i = 0; i < expected->pixels().size(); ++i) {
            const std::uint32_t a = expected->pixels()[i], b = got[i];
            bool differs = false;
            for (int shift : {0, 8, 16, 24}) {
                differs |= std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > kChannelTolerance;
            }
            different += differs;
        }
        return different;
    };
    const double allowed = kMaxDifferentShare * static_cast<double>(expected->pixels().size());
    const std::size_t different = differing(surface.raster().pixels());
    EXPECT_LE(static_cast<double>(different), allowed)
        << different << " pixels differ from " << reference << "; see " << actual;
    const std::size_t twinDifferent = differing(twin.raster().pixels());
    ::testing::Test::RecordProperty("page_reference.twin_differing", std::to_string(twinDifferent));
    EXPECT_GT(static_cast<double>(twinDifferent), allowed)
        << "guards the sharp, the smallest glyph: the page without it must not match";
    std::size_t inked = 0;
    const std::uint32_t* got = surface.raster().pixels();
    for (std::size_t i = 0; i < expected->pixels().size(); ++i)
        inked += gfx::redOf(got[i]) < 128;
    EXPECT_GT(inked, 2000u) << "the page has staff lines, glyphs and text";
}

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
    EXPECT_NE(fonts.find("Bravura"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("LiberationSerif-Italic"), std::string::npos) << fonts;
    if (std::getenv("SCRIVO_KEEP_PAGE"))
        fs::copy_file(pdf_path, fs::current_path() / "page_actual.pdf", fs::copy_options::overwrite_existing);
}

}  // namespace
