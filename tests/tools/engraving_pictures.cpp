/*
 * Imports a score, lays it out for print, and draws and checks its first page. Control runs
 * through callbacks: layOutFixture builds a path for layOutFile, which lends its model and the
 * layout to `look` while the print paste-up runs. fixturePicture passes a `look` that draws the
 * page and keeps only a cropped picture, and expectPageLikeGolden compares that crop with a PNG.
 */
#include "tests/tools/engraving_pictures.h"

#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_page.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "tests/support/window/png_compare.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "tools/scrivo-convert/score_convert.h"
#include "tools/scrivo-dump/score_dump.h"
#include "ui/screen/ui_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

constexpr float kPointsPerInch = 72.0f;

}  // namespace

// The surface keeps a pointer to `resources`, so `resources` must outlive the returned canvas.
std::unique_ptr<Canvas_skia_win> drawnFirstPage(Score_model& model, Score_layout& layout, Canvas_resources& resources,
                                                float dpi)
{
    if (layout.m_pages.empty())
        return nullptr;
    const Score_page& page = layout.m_pages.front();
    const float scale = dpi / kPointsPerInch;
    const float width = page.m_right - page.m_left;
    const float height = page.m_top - page.m_bottom;
    // Page heights run upward, so the page lies above device y 0. At 144 dpi the scale is 2, and a
    // page of 600 by 800 points gives {0, -1600, 1200, 0}. The casts drop fractions of a pixel.
    const Canvas_device_rect device{0, static_cast<std::int32_t>(-height * scale),
                                    static_cast<std::int32_t>(width * scale), 0};
    auto surface = std::make_unique<Canvas_skia_win>(&resources, nullptr, device, scale);
    surface->setScreenMode(false);
    surface->setFillGrey(1, 1);
    surface->fillRect(0, 0, width, height);
    // The white fill above starts at 0, 0, so the origin moves only after it; from here the page's
    // own left and bottom edges land there.
    surface->translateOrigin(-page.m_left, -page.m_bottom);
    drawPageArea(&model, layout, *surface, 0, TRect{page.m_left, page.m_bottom, width, height});
    return surface;
}

void layOutFixture(const std::string& name, const Fixture_look& look, std::vector<ustring>* warnings)
{
    layOutFile(std::filesystem::path(SCRIVO_TOOLS_DATA_FOLDER) / "engraving" / (name + ".musicxml"), look, warnings);
}

// The model is a local, so `look` must not keep a reference to it. A failed ASSERT leaves only
// this function: callers run on and must check for themselves whether `look` ran.
void layOutFile(const std::filesystem::path& fixture, const Fixture_look& look, std::vector<ustring>* warnings)
{
    const std::string name = fixture.filename().string();
    useToolDataFolder();
    Score_model model;
    Convert_outcome outcome;
    ASSERT_TRUE(readScoreForConvert(Temp_folder::widePath(fixture), model, outcome))
        << name << ": " << toUtf8(outcome.m_message);
    // Copied before layout, so the caller has the import's warnings even if a later step fails;
    // those of ensurePageView stay out.
    if (warnings != nullptr)
        *warnings = outcome.m_warnings;
    std::vector<ustring> view_warnings;
    const std::int32_t view = ensurePageView(model, view_warnings);
    ASSERT_GE(view, 0) << name << ": no page view";
    ustring error;
    const bool laid_out = pasteupViewForPrint(model, static_cast<std::uint32_t>(view), error,
                                              [&](Canvas_output&, Score_layout& layout) { look(model, layout); });
    ASSERT_TRUE(laid_out) << name << ": not laid out: " << toUtf8(error);
}

std::unique_ptr<platform::gfx::RasterSurface>
fixturePicture(const std::string& name, float dpi,
               const std::function<Picture_rect(const Score_page&, float scale)>& part)
{
    std::unique_ptr<platform::gfx::RasterSurface> picture;
    layOutFixture(name, [&](Score_model& model, Score_layout& layout) {
        // Declared before the page so that it is destroyed after it.
        Canvas_resources resources;
        const std::unique_ptr<Canvas_skia_win> page = drawnFirstPage(model, layout, resources, dpi);
        if (!page)
            return;
        const Picture_rect rect = part(layout.m_pages.front(), dpi / kPointsPerInch);
        picture = test_support::croppedPicture(page->raster(), rect.x, rect.y, rect.width, rect.height);
        page->releaseStyleRefs();
    });
    // ASSERT macros need a void function, hence ADD_FAILURE and a null return.
    if (!picture)
        ADD_FAILURE() << name << ": no picture of its first page";
    return picture;
}

void expectPageLikeGolden(const std::string& name, std::size_t allowed)
{
    // A pixel differs when a channel moves by more than this.
    constexpr int kChannelTolerance = 48;
    Picture_rect whole;
    const auto picture = fixturePicture(name, 150.0f, [&](const Score_page& page, float scale) {
        // Truncated as in drawnFirstPage, so the crop covers the whole surface.
        whole = {0, 0, static_cast<int>((page.m_right - page.m_left) * scale),
                 static_cast<int>((page.m_top - page.m_bottom) * scale)};
        return whole;
    });
    ASSERT_NE(picture, nullptr);
    // The comparison takes a fraction: 20 allowed pixels of 1000 by 1000 give 0.00002. The null
    // check above also keeps an unset, zero-sized `whole` out of this division.
    const double share = static_cast<double>(allowed) / (static_cast<double>(whole.width) * whole.height);
    const std::filesystem::path golden =
        std::filesystem::path(SCRIVO_TOOLS_DATA_FOLDER) / "engraving" / (name + ".png");
    EXPECT_TRUE(test_support::matchesGolden(*picture, golden, {kChannelTolerance, share}));
}
