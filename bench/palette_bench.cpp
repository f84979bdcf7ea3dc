// The docked notation palette over the generated 16-part x 200-measure score
// in a 1024 x 768 view: a click on a popup's cell (pressed and released, its
// command's marks set, the rectangles it dirtied repainted: score and panels)
// against a frame's 16 ms; and the pointer onto an icon to its popup shown
// and repainted, against 8 ms. The host's part is done as the window does
// it, without the action the command runs: a panel invalidated whole
// repaints the view; its rectangles are merged and painted once.
#include "platform/graphics/gfx_surfaces.h"
#include "ui-guis/palettes/ui_palette.h"
#include "ui-win32/panels/qelscorewindow_panel_set.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"

#include "bench/window_bench_score.h"
#include "bench/window_bench_view.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

namespace gfx = platform::gfx;

constexpr std::int32_t kEighthNote = 416;
constexpr std::int32_t kDurationsTier = 3;

struct Palette_window : Bench_panel_view {
    bool open()
    {
        if (!openWithPanels())
            return false;
        UI_state& state = window.uiState();
        state.modes().setShowDockedPalette(true);
        panels->layout();
        panels->updateVisibility(state);
        paintClient(surface->canvas());
        return palette() != nullptr && !palette()->m_hidden;
    }

    UI_palette* palette() { return panels->set().m_palette; }

    // The centre of a rectangle of the palette, in view units.
    void centreInView(const UI_rect& r, float& x, float& y)
    {
        x = r.x + r.width / 2;
        y = r.y + r.height / 2;
        panels->set().panelToView(x, y);
    }

    bool cellCentre(std::int32_t command, float& x, float& y)
    {
        for (const UI_interface_layout& pane : palette()->m_panes)
            for (const auto& area : pane.m_areas)
                if (area->m_uicmd == command) {
                    centreInView(area->outerBounds(false), x, y);
                    return true;
                }
        return false;
    }

    bool iconCentre(std::int32_t tier, float& x, float& y)
    {
        for (std::size_t i = 0; i < palette()->m_tiers.size(); ++i)
            if (palette()->m_tiers[i] == tier) {
                centreInView(palette()->m_tier_cells[i]->outerBounds(false), x, y);
                return true;
            }
        return false;
    }

    // Laid out before its requests are read, as the window serves them.
    void layOutIfAsked(UI_palette& p)
    {
        if (!p.m_want_layout)
            return;
        p.m_want_layout = false;
        std::unique_ptr<Canvas_output> canvas = view->makeMeasuringCanvas();
        p.layout(canvas.get());
    }

    // The host's part: the requested command's marks, then every rectangle
    // the palette dirtied repainted from the view (score, then panels).
    void serveAndRepaint(std::int32_t command)
    {
        UI_palette& p = *palette();
        layOutIfAsked(p);
        const UI_request_record requests = p.m_requests;
        bool whole = p.m_full_redraw;
        p.clearRequests();
        if (command != kCommandNone)
            panels->onAction(window.uiState(), command, UI_change_set{});
        layOutIfAsked(p);
        std::vector<UI_rect> dirty = requests.m_dirty_rects;
        for (const UI_rect& rect : p.m_requests.m_dirty_rects)
            dirty.push_back(rect);
        whole = whole || p.m_full_redraw;
        p.clearRequests();
        // A whole-panel invalidation repaints the view, as the window does;
        // else its rectangles merge into one damaged region, painted once.
        if (whole) {
            paintClient(surface->canvas());
            benchmark::DoNotOptimize(surface->pixels());
            return;
        }
        const QelPixelRect damage = panelDamage(*view, *panels, dirty);
        if (!damage.empty())
            view->paintScore(surface->canvas(), damage);
        benchmark::DoNotOptimize(surface->pixels());
    }
};

void BM_PaletteCellClickToRepaint(benchmark::State& state)
{
    Palette_window w;
    float iconX = 0, iconY = 0, cellX = 0, cellY = 0;
    if (!w.open() || !w.iconCentre(kDurationsTier, iconX, iconY)) {
        state.SkipWithError("the palette did not show");
        return;
    }
    w.palette()->pinTier(kDurationsTier);
    w.palette()->openTier(kDurationsTier);
    w.serveAndRepaint(kCommandNone);
    if (!w.cellCentre(kEighthNote, cellX, cellY)) {
        state.SkipWithError("no eighth-note cell");
        return;
    }
    for (auto _ : state) {
        w.panels->pointerMove(cellX, cellY);
        w.panels->pointerDown(cellX, cellY, 1);
        w.panels->pointerUp(cellX, cellY);
        const std::int32_t command = w.palette()->m_requested_command;
        w.serveAndRepaint(command);
    }
}
BENCHMARK(BM_PaletteCellClickToRepaint)->Unit(benchmark::kMillisecond);

void BM_PaletteHoverToPopup(benchmark::State& state)
{
    Palette_window w;
    float iconX = 0, iconY = 0;
    if (!w.open() || !w.iconCentre(kDurationsTier, iconX, iconY)) {
        state.SkipWithError("the palette did not show");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Off the palette first: the popup closes and the move that follows
        // is a fresh one.
        w.panels->pointerMove(iconX, iconY + 400);
        w.serveAndRepaint(kCommandNone);
        state.ResumeTiming();
        w.panels->pointerMove(iconX, iconY);
        w.serveAndRepaint(kCommandNone);
        if (w.palette()->m_open_tier != kDurationsTier) {
            state.SkipWithError("the popup did not open");
            return;
        }
    }
}
BENCHMARK(BM_PaletteHoverToPopup)->Unit(benchmark::kMillisecond);

}  // namespace
