// The first system of imported gallery fixtures drawn at 200 dpi, as the PDF
// draws it, and compared with a golden PNG a person has looked at
// (tests/tools/data/engraving/NAME.system.png). The tolerance lets a few
// anti-aliased edge pixels move; each fault these pictures guard changes
// far more pixels than that (a key signature, an articulation, a stem).
// SCRIVO_UPDATE_GOLDENS=1 rewrites the goldens.
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "platform/graphics/gfx_surfaces.h"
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
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr float kDpi = 200.0f;
constexpr float kPointsPerInch = 72.0f;
// Room kept above and below the system's box, page units.
constexpr float kSystemPad = 12.0f;
constexpr test_support::PixelTolerance kTolerance{48, 0.0002};

const fs::path kFixtures = fs::path(SCRIVO_TOOLS_DATA_FOLDER) / "engraving";

// Draws the page's first system, the whole width of the page, and compares it.
testing::AssertionResult firstSystemMatchesGolden(const std::string& name)
{
    useToolDataFolder();
    Score_model model;
    Convert_outcome outcome;
    if (!readScoreForConvert(Temp_folder::widePath(kFixtures / (name + ".musicxml")), model, outcome))
        return testing::AssertionFailure() << "import: " << toUtf8(outcome.m_message);
    std::vector<ustring> warnings;
    const std::int32_t view = ensurePageView(model, warnings);
    if (view < 0)
        return testing::AssertionFailure() << "no page view";
    testing::AssertionResult result = testing::AssertionFailure() << "nothing laid out";
    ustring error;
    pasteupViewForPrint(model, static_cast<std::uint32_t>(view), error, [&](Canvas_output&, Score_layout& layout) {
        if (layout.m_pages.empty() || layout.m_pages.front().m_systems.empty())
            return;
        const Score_page& page = layout.m_pages.front();
        const Score_page_system_info& system = page.m_systems.front();
        const float scale = kDpi / kPointsPerInch;
        const TRect area{page.m_left, system.m_bottom - kSystemPad, page.m_right - page.m_left,
                         system.m_top - system.m_bottom + 2.0f * kSystemPad};
        const Canvas_device_rect device{0, static_cast<std::int32_t>(-area.height * scale),
                                        static_cast<std::int32_t>(area.width * scale), 0};
        Canvas_resources resources;
        Canvas_skia_win surface(&resources, nullptr, device, scale);
        surface.setScreenMode(false);
        surface.setFillGrey(1, 1);
        surface.fillRect(0, 0, area.width, area.height);
        surface.translateOrigin(-area.x, -area.y);
        drawPageArea(&model, layout, surface, 0, area);
        result = test_support::matchesGolden(surface.raster(), kFixtures / (name + ".system.png"), kTolerance);
        surface.releaseStyleRefs();
    });
    return result;
}

TEST(EngravingStaffPictures, FirstSystemsMatchTheirGoldens)
{
    // notes-key-after-backup: a treble staff in C major above a bass staff
    // of two sharps. notes-lower-staff-staccatos: staccatos at the heads
    // of the bass staff, a second voice's half rest on the treble staff's
    // second line. notes-second-voice-stems: voice 1 up, voice 2 down, in
    // both measures. notes-unnamed-transposition: no label above the
    // measure where the transposition changes.
    for (const char* name : {"notes-key-after-backup", "notes-lower-staff-staccatos", "notes-second-voice-stems",
                             "notes-unnamed-transposition"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(firstSystemMatchesGolden(name));
    }
}

}  // namespace
