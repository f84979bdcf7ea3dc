// The demo's first page through the print walk, once onto a PDF page and
// once onto a raster in print mode: the PDF is read back with poppler's
// tools, the raster compared with a picture a person has looked at.
#include "ui/screen/ui_screen.h"

#include "app/app_startup.h"
#include "core/core_storage.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_pdf.h"
#include "graphics/canvas_skia_win.h"
#include "platform/graphics/gfx_surfaces.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "tests/graphics/run_tool.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/ui/geometry/demo_first_page.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Well under the page's texts, which make 1,300 of 484,704 pixels.
constexpr test_support::PixelTolerance kPrintTolerance{24, 0.0008};

TEST(UiAreaPrint, DemoPageAsPdfAndAsPicture)
{
    Score_model model;
    Score_layout* opened = nullptr;
    ASSERT_NO_FATAL_FAILURE(openDemoFirstPage(model, opened));
    Score_layout& layout = *opened;
    ASSERT_FALSE(layout.m_pages.empty());
    const Score_page& page = layout.m_pages.front();
    const float width = page.m_right - page.m_left;
    const float height = page.m_top - page.m_bottom;
    const TRect area{page.m_left, page.m_bottom, width, height};

    const fs::path folder = fs::temp_directory_path() / ("scrivo-area-print-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path pdf_path = folder / "page.pdf";
    {
        Canvas_resources resources;
        platform::gfx::PdfDocument document;
        ASSERT_TRUE(document.open(pdf_path));
        platform::gfx::Canvas* canvas = document.beginPage(width, height);
        ASSERT_NE(canvas, nullptr);
        Canvas_skia_pdf surface(&resources, canvas, page.m_left, page.m_bottom, width, height);
        drawAreaPrint(&model, layout, surface, area);
        surface.releaseStyleRefs();
        document.endPage();
        ASSERT_TRUE(document.close());
    }
    std::string info;
    ASSERT_TRUE(runTool({"pdfinfo", pdf_path.string()}, info)) << "pdfinfo (poppler-utils)";
    EXPECT_EQ(pdfinfoField(info, "Pages"), "1");
    std::string text;
    ASSERT_TRUE(runTool({"pdftotext", pdf_path.string(), "-"}, text));
    EXPECT_NE(text.find("\xC3\x89tude for Two"), std::string::npos) << text;
    std::string fonts;
    ASSERT_TRUE(runTool({"pdffonts", pdf_path.string()}, fonts));
    EXPECT_NE(fonts.find("Bravura"), std::string::npos) << fonts;
    if (std::getenv("SCRIVO_KEEP_PAGE"))
        fs::copy_file(pdf_path, fs::current_path() / "demo_page_print.pdf", fs::copy_options::overwrite_existing);
    fs::remove_all(folder);

    // The same page on a raster, one pixel a unit, in print colours; its twin
    // has the systems alone, without the page's texts.
    const Canvas_device_rect rect{
        static_cast<std::int32_t>(std::floor(page.m_left)), static_cast<std::int32_t>(std::floor(-page.m_top)),
        static_cast<std::int32_t>(std::ceil(page.m_right)), static_cast<std::int32_t>(std::ceil(-page.m_bottom))};
    // Each raster its own resources: a raster's pixels are its resources' section.
    const auto drawnPage = [&](Canvas_resources& resources, bool pageTexts) {
        auto raster = std::make_unique<Canvas_skia_win>(&resources, nullptr, rect, 1.0f);
        raster->setScreenMode(false);
        raster->clearToColor(255, 255, 255);
        if (pageTexts)
            drawAreaPrint(&model, layout, *raster, area);
        else
            drawSystems(&model, layout, *raster, area);
        raster->releaseStyleRefs();
        return raster;
    };
    Canvas_resources printResources, systemsResources;
    const auto printed = drawnPage(printResources, true);
    const auto systems = drawnPage(systemsResources, false);
    // The golden: a white letter page with the title centred at the top, one
    // system of flute and cello over four measures (treble and bass clefs,
    // one sharp, 4/4, "Allegretto" and "Piu mosso" tempo marks, "rit.", mf
    // and p, a slur over the flute's first measure, the final barline), and
    // the page number 1 at the foot, all in black.
    const auto golden = testDataFolder() / "demo_page_print.png";
    EXPECT_TRUE(test_support::matchesGolden(printed->raster(), golden, kPrintTolerance));
    EXPECT_TRUE(test_support::differsFromGolden(systems->raster(), golden, kPrintTolerance))
        << "guards the page's texts in the walk: the page without its title and number must not match";
}

}  // namespace
