// A clipped repaint draws only the boxes and connectors whose ink may meet
// its area: each rectangle painted with that area and with every system
// drawn whole, under the same clip, must give the same pixels.
#include "ui/screen/ui_screen.h"

#include "app/app_startup.h"
#include "core/core_storage.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "platform/graphics/gfx_surfaces.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_page.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "score/storage/score_storage.h"
#include "tests/support/window/png_compare.h"
#include "text/text_convert.h"
#include "tools/make-demo/demo_score.h"
#include "tools/scrivo-convert/score_convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// A rectangle as shares of an area: left, bottom, width, height.
struct Share_rect {
    // Shown when a comparison fails, to tell which rectangle differed.
    const char* name;
    // Shares count from the left and bottom edges: y 0.99 with height 0.01 is the top hundredth of
    // the area.
    float x, y, width, height;
};

// Small, thin, edge and corner rectangles, as shares of the systems' area.
constexpr Share_rect kRects[] = {
    {"small mid", 0.45f, 0.70f, 0.02f, 0.02f},  {"tiny", 0.30f, 0.80f, 0.004f, 0.004f},
    {"thin across", 0.0f, 0.75f, 1.0f, 0.002f}, {"thin up", 0.52f, 0.0f, 0.002f, 1.0f},
    {"left edge", 0.0f, 0.3f, 0.01f, 0.6f},     {"right edge", 0.99f, 0.3f, 0.01f, 0.6f},
    {"top edge", 0.1f, 0.99f, 0.8f, 0.01f},     {"bottom edge", 0.1f, 0.0f, 0.8f, 0.01f},
    {"top left", 0.0f, 0.95f, 0.05f, 0.05f},    {"bottom right", 0.95f, 0.0f, 0.05f, 0.05f},
    {"system start", 0.05f, 0.55f, 0.1f, 0.3f}, {"half", 0.5f, 0.0f, 0.5f, 1.0f},
};

// Added to the 12 fixed rectangles and 48 strips, this makes 100 rectangles a score, each drawn
// twice.
constexpr int kRandomRects = 40;

// The generated score of many parts, one slurred run, chord, dynamic and
// clef change after another, written where the test may open it.
constexpr char kGenerated[] = "generated";
constexpr std::uint32_t kGeneratedParts = 16;
constexpr std::uint32_t kGeneratedMeasures = 40;

// Returns the path of the written file, or an empty string when writing fails; the constructor of
// Cull_page then opens nothing and ok() is false.
std::string generatedScore(const std::filesystem::path& folder)
{
    Score_document document;
    buildLayoutBenchScore(document, kGeneratedParts, kGeneratedMeasures);
    const std::filesystem::path path = folder / "generated.scrivo";
    Core_storage context;
    return writeScoreFileDirect(context, utf8StringToWide(path.string()), kStorageFormatBinary, document)
               ? path.string()
               : std::string();
}

// Opens one score by name, pastes up its page view and draws its first page under any clip. The
// constructor reports failure through ok() alone, so check that before calling anything else:
// page() and the methods built on it dereference the layout unguarded.
class Cull_page {
public:
    explicit Cull_page(const std::string& name)
    {
        startApplication(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
        Core_storage context;
        std::string path = std::string(SCRIVO_DEMO_FOLDER "/") + name;
        if (name == kGenerated) {
            // The folder is made for the generated score alone, and must exist before the file is
            // written into it.
            std::filesystem::create_directories(m_folder);
            path = generatedScore(m_folder);
        }
        // Stays -1 when reading, opening or finding a page view fails, which the paste-up
        // condition below turns into a failed score.
        std::int32_t index = -1;
        // The length test keeps the subtraction from wrapping below zero. For
        // "notes-ties.musicxml", 19 characters long, the comparison starts at 10 and covers the
        // ending.
        if (name.size() > 9 && name.compare(name.size() - 9, 9, ".musicxml") == 0) {
            Convert_outcome outcome;
            const std::string fixture = std::string(SCRIVO_TOOLS_DATA_FOLDER "/engraving/") + name;
            std::vector<ustring> warnings;
            if (readScoreForConvert(utf8StringToWide(fixture), m_model, outcome))
                index = ensurePageView(m_model, warnings);
        } else if (!path.empty() && openScoreModel(context, utf8StringToWide(path), m_model, nullptr)) {
            index = firstPageView(m_model);
        }
        ustring error;
        // The index is tested first, so that a negative one is never cast to unsigned and handed
        // to the paste-up.
        m_ok = index >= 0 && pasteupViewForPrint(m_model, static_cast<std::uint32_t>(index), error);
        if (m_ok)
            m_layout = m_model.layoutAt(static_cast<std::uint32_t>(index));
        // The layout pointer is still null if any earlier step failed, so this one test covers
        // them all, and also a layout without pages, on which page() would have no front element.
        m_ok = m_layout != nullptr && !m_layout->m_pages.empty();
    }

    bool ok() const { return m_ok; }
    const Score_page& page() const { return m_layout->m_pages.front(); }

    // The page drawn under a clip to rect, the systems given area; without
    // an area, each system drawn whole.
    std::unique_ptr<Canvas_skia_win> drawn(Canvas_resources& resources, const TRect& rect, const TRect* area)
    {
        const Score_page& p = page();
        // Page heights grow upwards and device rows downwards, so top and bottom change sign.
        // Rounding goes outwards to keep the page's edges: a bottom of -841.5 becomes row 842.
        const Canvas_device_rect device{
            static_cast<std::int32_t>(std::floor(p.m_left)), static_cast<std::int32_t>(std::floor(-p.m_top)),
            static_cast<std::int32_t>(std::ceil(p.m_right)), static_cast<std::int32_t>(std::ceil(-p.m_bottom))};
        // The canvas is given a pointer to the caller's resources, so callers declare these before
        // the canvas that is returned, to have them destroyed after it.
        auto raster = std::make_unique<Canvas_skia_win>(&resources, nullptr, device, 2.0f);
        raster->setScreenMode(false);
        raster->clearToColor(255, 255, 255);
        raster->saveState();
        // The clip is set whether or not an area is given; the two kinds of drawing then differ
        // only in what is left out, not in where ink may land.
        raster->setClippingRect(Canvas_rect{rect.x, rect.y, rect.width, rect.height});
        if (area != nullptr)
            drawSystems(&m_model, *m_layout, *raster, *area);
        else
            for (std::size_t i = 0; i < m_layout->m_systems.size(); ++i)
                drawSystemWhole(&m_model, *m_layout, *raster, i);
        raster->restoreState();
        raster->releaseStyleRefs();
        return raster;
    }

    // The first page's systems together.
    TRect musicRect() const
    {
        // Inverted starting bounds, which the first system replaces. If no entry is usable the
        // width comes out negative, and the test's check for a positive width stops there.
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
        for (const Score_page_system_info& entry : page().m_systems) {
            // Entries that name no system of the layout are passed over, as indexing with them
            // would read outside the vector.
            if (entry.m_system_idx < 0 || static_cast<std::size_t>(entry.m_system_idx) >= m_layout->m_systems.size())
                continue;
            const Score_rect_bounds& b =
                m_layout->m_systems[static_cast<std::size_t>(entry.m_system_idx)].m_full_bounds;
            left = std::min(left, b.left);
            right = std::max(right, b.right);
            bottom = std::min(bottom, b.bottom);
            top = std::max(top, b.top);
        }
        return TRect{left, bottom, right - left, top - bottom};
    }

    // Like musicRect(), gives the lower left corner with a height that runs upwards.
    TRect pageRect() const
    {
        const Score_page& p = page();
        return TRect{p.m_left, p.m_bottom, p.m_right - p.m_left, p.m_top - p.m_bottom};
    }

    // Removes the generated score's folder. For other scores there is no folder, and the
    // error_code overload keeps a failed removal from throwing out of the destructor.
    ~Cull_page()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    // The process id keeps test processes running at the same time from writing or deleting each
    // other's file.
    std::filesystem::path m_folder =
        std::filesystem::temp_directory_path() / ("scrivo-area-cull-" + std::to_string(getpid()));
    Score_model m_model;
    // Points to a layout got from m_model, not owned here.
    Score_layout* m_layout = nullptr;
    bool m_ok = false;
};

class UiAreaCull : public testing::TestWithParam<const char*> {};

TEST_P(UiAreaCull, CulledRepaintMatchesTheWholeDrawing)
{
    Cull_page score(GetParam());
    ASSERT_TRUE(score.ok()) << GetParam();
    const TRect page = score.pageRect();
    const TRect music = score.musicRect();
    ASSERT_GT(music.width, 0.0f) << GetParam();
    std::vector<std::pair<std::string, TRect>> rects;
    for (const Share_rect& r : kRects)
        rects.emplace_back(r.name, TRect{music.x + r.x * music.width, music.y + r.y * music.height,
                                         r.width * music.width, r.height * music.height});
    // Strips up and across at even steps: each meets some connector's ends.
    constexpr int kStrips = 24;
    // The half step puts the strips' starts at 0.5/24, 1.5/24 and so on to 23.5/24, about 0.02 to
    // 0.98, so none begins on an edge of the music.
    for (int i = 0; i < kStrips; ++i) {
        const float share = (static_cast<float>(i) + 0.5f) / kStrips;
        rects.emplace_back("strip up " + std::to_string(i),
                           TRect{music.x + share * music.width, music.y, 0.004f * music.width, music.height});
        rects.emplace_back("strip across " + std::to_string(i),
                           TRect{music.x, music.y + share * music.height, music.width, 0.004f * music.height});
    }
    // A fixed seed repeats the same rectangles on each run, so that a failure named "random 7" can
    // be reproduced.
    std::mt19937 random(20261231u);
    std::uniform_real_distribution<float> share(0.0f, 1.0f);
    for (int i = 0; i < kRandomRects; ++i) {
        // The added 1 keeps the size from reaching zero. With music 500 wide, w runs from 1 to 76.
        const float w = share(random) * 0.15f * music.width + 1.0f;
        const float h = share(random) * 0.15f * music.height + 1.0f;
        // Scaling by the room left over keeps the rectangle inside the music: with a width of 500
        // and w of 76, the offset is at most 424.
        const float x = music.x + share(random) * (music.width - w);
        const float y = music.y + share(random) * (music.height - h);
        rects.emplace_back("random " + std::to_string(i), TRect{x, y, w, h});
    }
    // A picture of the same page under a clip without extent, the blank against which the others
    // are tested for ink.
    Canvas_resources empty_resources;
    const auto empty = score.drawn(empty_resources, TRect{page.x, page.y, 0.0f, 0.0f}, &page);
    // Counted from the whole drawings, so that culling too much cannot lower it. With 100
    // rectangles, at least 26 must show ink.
    std::size_t inked = 0;
    for (const auto& [name, rect] : rects) {
        // Each drawing gets its own resources, so that nothing set up by one can help or hide a
        // difference in the other.
        Canvas_resources culled_resources, whole_resources;
        const auto culled = score.drawn(culled_resources, rect, &rect);
        const auto whole = score.drawn(whole_resources, rect, nullptr);
        EXPECT_EQ(test_support::differingPixels(culled->raster(), whole->raster(), 0), 0u)
            << GetParam() << ": " << name;
        if (test_support::differingPixels(whole->raster(), empty->raster(), 0) > 0)
            ++inked;
    }
    // Many rectangles hold ink: the comparison is not of blank pictures.
    EXPECT_GT(inked * 4, rects.size()) << GetParam();
}

// Makes the test name from the file name, since GoogleTest takes only letters, digits and
// underscores: "notes-cross-staff.musicxml" becomes "notes_cross_staff". Names must stay distinct
// up to their first dot, as the suite refuses duplicates.
std::string scoreName(const testing::TestParamInfo<const char*>& info)
{
    std::string name = info.param;
    // Without a dot, as in "generated", find gives npos and substr keeps the whole name.
    name = name.substr(0, name.find('.'));
    for (char& c : name)
        if (c == '-')
            c = '_';
    return name;
}

// The demo scores, the generated one, and small fixtures of lyrics, chord
// symbols, cross-staff notes, tuplets, ties, slurs, hairpins and texts.
INSTANTIATE_TEST_SUITE_P(Scores, UiAreaCull,
                         testing::Values("etude-for-two.scrivo", "evening-promenade.scrivo", kGenerated,
                                         "marks-lyrics.musicxml", "kept-lyric-extenders.musicxml",
                                         "marks-chord-symbols.musicxml", "notes-cross-staff.musicxml",
                                         "notes-cross-staff-slurs.musicxml", "notes-tuplets.musicxml",
                                         "notes-ties.musicxml", "slurs-two-voices.musicxml",
                                         "marks-directions.musicxml", "kept-words-beside-dynamics.musicxml"),
                         scoreName);

}  // namespace
