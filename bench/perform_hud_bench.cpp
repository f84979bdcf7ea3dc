// The performance display over the generated 16-part x 200-measure score in
// a 1024 x 768 view: one playback record (the next measure, beat, time) to
// the display's fields rewritten and the rectangles it dirtied repainted
// (score, then panels), against a frame's 16 ms.
#include "platform/graphics/gfx_surfaces.h"
#include "playback/dispatcher/ply_display.h"
#include "ui-guis/panels/ui_perform_hud.h"
#include "ui-win32/panels/qelscorewindow_panel_set.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"

#include "bench/window_bench_score.h"
#include "bench/window_bench_view.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

namespace gfx = platform::gfx;

struct Hud_window : Bench_panel_view {
    bool open()
    {
        if (!openWithPanels())
            return false;
        UI_state& state = window.uiState();
        state.modes().setPerformanceDisplay(kPerformanceDisplayInPerformMode);
        state.modes().setMode(kModePerform);
        panels->layout();
        panels->updateVisibility(state);
        paintClient(surface->canvas());
        return hud() != nullptr && !hud()->m_hidden;
    }

    UI_perform_hud* hud() { return panels->set().m_perform_hud; }

    // The window's part after a record: the display brought up to date,
    // then its dirtied rectangles merged and painted once.
    // False when the record dirtied nothing the view shows.
    bool serveAndRepaint()
    {
        UI_perform_hud& h = *hud();
        if (h.m_want_state_sync)
            h.syncFromState(&window.uiState());
        const UI_request_record requests = h.m_requests;
        h.clearRequests();
        const QelPixelRect damage = panelDamage(*view, *panels, requests.m_dirty_rects);
        if (damage.empty())
            return false;
        view->paintScore(surface->canvas(), damage);
        benchmark::DoNotOptimize(surface->pixels());
        return true;
    }
};

Ply_display recordAt(std::uint32_t step)
{
    Ply_display record;
    record.playing = true;
    const std::u16string measure = u"1" + std::u16string(1, char16_t(u'0' + step % 10));
    const std::u16string beat(1, char16_t(u'1' + step % 4));
    record.rehearsal_text.assign(u"Letter A", 8);
    record.measure_number_text.assign(measure.c_str(), measure.size());
    record.beat_text.assign(beat.c_str(), beat.size());
    record.beats_in_measure_text.assign(u"4", 1);
    record.tempo = record.score_tempo = 96 + step % 3;
    record.frame_rate_kind = 1;
    record.timecode.set(0, step / 60 % 60, step % 60, step % 24);
    return record;
}

void BM_PerformHudRecordToRepaint(benchmark::State& state)
{
    Hud_window w;
    if (!w.open()) {
        state.SkipWithError("the performance display did not show");
        return;
    }
    std::uint32_t step = 0;
    for (auto _ : state) {
        w.panels->showViewInfo(recordAt(++step), false);
        if (!w.serveAndRepaint()) {
            state.SkipWithError("the record repainted nothing");
            return;
        }
    }
    state.counters["target_ms"] = 16;
}
BENCHMARK(BM_PerformHudRecordToRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
