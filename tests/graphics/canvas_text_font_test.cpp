// The handwritten "JazzText" text style is drawn from the program's own font
// file, on the raster surface and in PDF files, not from the face fontconfig
// stands in for a name it does not know.

#include "graphics/canvas_fonts.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_pdf.h"
#include "graphics/canvas_skia_win.h"
#include "platform/graphics/gfx_canvas.h"
#include "platform/graphics/gfx_surfaces.h"
#include "tests/graphics/run_tool.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

namespace gfx = platform::gfx;
namespace fs = std::filesystem;

namespace {

constexpr float kTextSize = 40.0f;
constexpr char kShippedFamily[] = "Petaluma Script";
const std::u16string kSample = u"Swing 7";

fs::path jazzTextFile()
{
    return graphicsDataFolder() / kFontsFolderName / "PetalumaScript.otf";
}

double inkRight(const gfx::Typeface& face)
{
    return gfx::measureText(face, kTextSize, kSample).ink.right;
}

class JazzTextFont : public ::testing::Test {
protected:
    void SetUp() override
    {
        // tools/setup installs it before every build of the tests.
        ASSERT_TRUE(fs::exists(jazzTextFile())) << jazzTextFile() << " is missing: run tools/setup";
        shipped = gfx::typefaceFromFile(jazzTextFile());
        ASSERT_NE(shipped, nullptr);
        ASSERT_EQ(shipped->familyName(), kShippedFamily);
    }

    gfx::TypefacePtr shipped;
};

TEST_F(JazzTextFont, ResolvesToTheProgramsFile)
{
    const gfx::TypefacePtr program = programTypeface(toUtf8(kJazzTextFamily));
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->familyName(), kShippedFamily);

    // fontconfig's face for the name measures differently, so the surface's
    // measure below tells the two apart.
    const gfx::TypefacePtr stand_in = gfx::matchFamilyStyle(toUtf8(kJazzTextFamily), {});
    ASSERT_NE(stand_in, nullptr);
    ASSERT_NE(stand_in->familyName(), kShippedFamily);
    ASSERT_GT(std::abs(inkRight(*stand_in) - inkRight(*shipped)), 1.0);

    Canvas_resources resources;
    Canvas_skia_win surface(&resources, nullptr, Canvas_device_rect{0, -100, 100, 0}, 1.0f);
    Canvas_style_ref* ref = surface.getStyleRef(Canvas_fontspec{kJazzTextFamily, u"", kTextSize, false, false});
    const Canvas_text_bounds measured = surface.measureTextImage(ref, kSample);
    const gfx::TextExtents expected = gfx::measureText(*shipped, kTextSize, kSample);
    EXPECT_FLOAT_EQ(measured.left, static_cast<float>(expected.ink.left));
    EXPECT_FLOAT_EQ(measured.right, static_cast<float>(expected.ink.right));
    EXPECT_FLOAT_EQ(measured.top, static_cast<float>(-expected.ink.top));
    EXPECT_FLOAT_EQ(measured.bottom, static_cast<float>(-expected.ink.bottom));
    surface.releaseStyleRefs();
}

TEST_F(JazzTextFont, IsEmbeddedInPdf)
{
    const fs::path path = fs::temp_directory_path() / ("scrivo-jazz-text-" + std::to_string(::getpid()) + ".pdf");
    {
        Canvas_resources resources;
        gfx::PdfDocument document;
        ASSERT_TRUE(document.open(path));
        Canvas_skia_pdf page(&resources, document.beginPage(200, 100), 0, 0, 200, 100);
        Canvas_style_ref* ref = page.getStyleRef(Canvas_fontspec{kJazzTextFamily, u"", 20, false, false});
        page.setFillGrey(0, 1);
        page.textPos(10, 50, 1);
        page.showTextString(ref, kSample);
        page.releaseStyleRefs();
        document.endPage();
        ASSERT_TRUE(document.close());
    }
    std::string fonts;
    ASSERT_TRUE(runTool({"pdffonts", path.string()}, fonts)) << "pdffonts (poppler-utils)";
    fs::remove(path);
    // One font, the shipped one, embedded: name, type, encoding, then "yes"
    // in the embedded column.
    std::istringstream lines(fonts);
    std::string line;
    int listed = 0;
    bool embedded = false;
    for (int index = 0; std::getline(lines, line); ++index) {
        if (index < 2)
            continue;  // the heading and its rule
        ++listed;
        embedded = line.find("PetalumaScript") != std::string::npos && line.find(" yes ") != std::string::npos;
    }
    EXPECT_EQ(listed, 1) << fonts;
    EXPECT_TRUE(embedded) << fonts;
}

}  // namespace
