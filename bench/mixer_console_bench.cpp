// The mixer console opened on a score window of a private X server (the
// window's Show Mixer command), to its window's first paint: the console
// made, its 64 instrument strips, 8 buses and master built, laid out and
// painted. Each iteration closes the window untimed. The target is 50 ms.
#include "core/core_packet.h"
#include "score/model/score_model.h"
#include "score/tracks/score_instruments.h"
#include "tests/support/window/display_settle.h"
#include "text/text_convert.h"
#include "ui-guis/console/ui_mixer_console.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/window/qelscorewindow.h"

#include "bench/demo_window_bench.h"
#include "bench/dialog_bench_display.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr std::uint32_t kInstruments = 64;

struct Bench_window : Bench_x_server {
    std::unique_ptr<QelScoreWindow> window;

    Bench_window()
    {
        window = openDemoWindow(*display);
        // The demo's two instruments and 62 more, each used by the first
        // part; the master and eight buses.
        Score_model& model = window->document()->model();
        ensureDefaultChannels(model, Core_packet_list());
        rebuildChannelTable(model);
        Score_part* part = model.partCount() > 0 ? model.partAt(0) : nullptr;
        std::list<Score_instrument> used;
        usedInstruments(model, used);
        for (std::uint32_t i = std::uint32_t(used.size()); i < kInstruments && part != nullptr; ++i) {
            Score_instrument instrument;
            const std::string name = "Player " + std::to_string(i + 1);
            instrument.m_track_name = wideToUnits(utf8StringToWide(name));
            instrument.m_mixer_group = wideToUnits(i % 2 == 0 ? u"Strings" : u"Winds");
            instrument.m_track_ref = addInstrument(model, instrument, 0);
            part->maps().instrumentMap(1).setValue(Score_pos(1, i, kInstruments), instrument);
        }
        usedInstruments(model, used);
        if (used.size() != kInstruments) {
            std::fprintf(stderr, "%zu instruments, not %u\n", used.size(), kInstruments);
            std::abort();
        }
        test_support::settle(*display);
    }
};

Bench_window& benchWindow()
{
    static Bench_window w;
    return w;
}

void BM_ShowMixerToFirstPaint(benchmark::State& state)
{
    Bench_window& w = benchWindow();
    for (auto _ : state) {
        w.window->panels().showMixerCommand();
        test_support::settle(*w.display);
        auto* console = w.window->panels().mixerConsole();
        if (console == nullptr || console->m_strips.m_strips.size() != kInstruments + 9) {
            state.SkipWithError("no console of 73 strips");
            return;
        }
        state.PauseTiming();
        w.window->panels().closePanel(w.window->panels().mixerView());
        test_support::settle(*w.display);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowMixerToFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace
