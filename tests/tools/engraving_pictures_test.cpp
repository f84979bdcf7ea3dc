// Page goldens of the engraving gallery: fixtures whose fault shows only in
// the drawing (a dot against a line, a sign in the wrong row, a flag on
// another) are drawn as for printing at 300 dpi and the band of the page
// that holds their first system is compared with a reviewed PNG beside the
// fixture. The tolerance lets through edge noise of a few pixels and stays
// well below what any of those faults changes. SCRIVO_UPDATE_GOLDENS=1
// rewrites the goldens.
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "platform/graphics/gfx_surfaces.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_page.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "tests/support/window/png_compare.h"
#include "text/text_convert.h"
#include "tools/scrivo-convert/score_convert.h"
#include "tools/scrivo-dump/score_dump.h"
#include "ui/screen/ui_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr float kDpi = 300.0f;
constexpr float kPointsPerInch = 72.0f;
// The band of the first page compared, points from the page's top: the
// first system of a one-part fixture without a subtitle.
constexpr float kBandTop = 110.0f;
constexpr float kBandHeight = 130.0f;

const fs::path kFixtures = fs::path(SCRIVO_TOOLS_DATA_FOLDER) / "engraving";

// Each fault moves or adds some hundreds of pixels of ink in the band;
// antialiasing of an edge changes a few.
constexpr test_support::PixelTolerance kTolerance{64, 0.00003};

std::unique_ptr<platform::gfx::RasterSurface> drawnBand(const std::string& name)
{
    useToolDataFolder();
    Score_model model;
    Convert_outcome outcome;
    EXPECT_TRUE(readScoreForConvert(utf8StringToWide((kFixtures / (name + ".musicxml")).string()), model, outcome))
        << toUtf8(outcome.m_message);
    std::vector<ustring> warnings;
    const std::int32_t view = ensurePageView(model, warnings);
    EXPECT_GE(view, 0);
    std::unique_ptr<platform::gfx::RasterSurface> band;
    ustring error;
    const bool laid_out =
        pasteupViewForPrint(model, static_cast<std::uint32_t>(view), error, [&](Canvas_output&, Score_layout& layout) {
            if (layout.m_pages.empty())
                return;
            const Score_page& page = layout.m_pages.front();
            const float scale = kDpi / kPointsPerInch;
            const float width = page.m_right - page.m_left;
            const float height = page.m_top - page.m_bottom;
            const Canvas_device_rect device{0, static_cast<std::int32_t>(-height * scale),
                                            static_cast<std::int32_t>(width * scale), 0};
            Canvas_resources resources;
            Canvas_skia_win surface(&resources, nullptr, device, scale);
            surface.setScreenMode(false);
            surface.setFillGrey(1, 1);
            surface.fillRect(0, 0, width, height);
            surface.translateOrigin(-page.m_left, -page.m_bottom);
            drawPageArea(&model, layout, surface, 0, TRect{page.m_left, page.m_bottom, width, height});
            band = test_support::croppedPicture(surface.raster(), 0, static_cast<int>(kBandTop * scale),
                                                static_cast<int>(width * scale), static_cast<int>(kBandHeight * scale));
            surface.releaseStyleRefs();
        });
    EXPECT_TRUE(laid_out) << toUtf8(error);
    return band;
}

}  // namespace

TEST(EngravingPictures, FirstSystemsMatchTheirReviewedPages)
{
    // marks-repeat-dots: the dots clear of the thin line; notes-additive-meter:
    // the plus of 3+2 in the row of the counts; notes-high-flags: the third
    // flag of a 32nd apart from the other two; marks-percussion-tie: a flat
    // tie over the barline; marks-octave-dashes: an 8va line with dashes and
    // its hook; marks-name-flat: the key flat of a name as large beside it on a
    // small staff space.
    for (const char* name : {"marks-repeat-dots", "notes-additive-meter", "notes-high-flags", "marks-percussion-tie",
                             "marks-octave-dashes", "marks-name-flat"}) {
        SCOPED_TRACE(name);
        const auto band = drawnBand(name);
        ASSERT_NE(band, nullptr);
        EXPECT_TRUE(test_support::matchesGolden(*band, kFixtures / (std::string(name) + ".png"), kTolerance));
    }
}
