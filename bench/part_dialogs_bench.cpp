// Two dialogs of the score window, each from its construction to its first
// paint on a private X server: Score Parts on the generated 16-part score
// (its records read from every part, the rows filled), and the layout
// Options with its Fonts tab shown (the view's and the glyph set's text
// styles, the font families of the tests' font set-up). The target: 50 ms.
#include "core/core_storage.h"
#include "platform/window/window.h"
#include "score/model/score_model.h"
#include "score/storage/score_storage.h"
#include "text/text_convert.h"
#include "ui-win32/dialogs/dialog_tab_ctrl.h"
#include "ui-win32/dialogs/dialog_thread.h"
#include "ui-win32/dialogs/qellayoutdlg.h"
#include "ui-win32/dialogs/qelscoresetupdlg.h"

#include "bench/dialog_bench_display.h"
#include "bench/window_bench_score.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

namespace win = platform::window;

struct Dialog_bench_display : Bench_x_server {
    std::unique_ptr<Score_model> model;

    Dialog_bench_display()
    {
        model = std::make_unique<Score_model>();
        Core_storage context;
        if (!readScoreFile(context, windowBenchScore().path, *model, false)) {
            std::fprintf(stderr, "cannot read the score: %s\n", toUtf8(context.errorText()).c_str());
            std::abort();
        }
    }
};

Dialog_bench_display& benchDisplay()
{
    static Dialog_bench_display d;
    return d;
}

// Made, shown and painted once; then gone.
template <class Make>
void toFirstPaint(benchmark::State& state, Make make)
{
    Dialog_bench_display& d = benchDisplay();
    for (auto _ : state) {
        auto dialog = make(*d.model);
        if (!dialog->create(*d.display, nullptr)) {
            state.SkipWithError("no dialog window");
            return;
        }
        if (!d.display->runUntil([&] { return dialog->painted(); }, 5000)) {
            state.SkipWithError("never painted");
            return;
        }
        state.PauseTiming();
        dialog->destroyWindow();
        d.display->runUntil([] { return false; }, 1);
        state.ResumeTiming();
    }
}

void BM_ScorePartsToFirstPaint(benchmark::State& state)
{
    toFirstPaint(state, [](Score_model& model) { return std::make_unique<QelScoreSetupDlg>(model, 0); });
    state.counters["parts"] = double(benchDisplay().model->partCount());
}
BENCHMARK(BM_ScorePartsToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_LayoutOptionsFontsToFirstPaint(benchmark::State& state)
{
    Dialog_bench_display& d = benchDisplay();
    for (auto _ : state) {
        auto dialog = std::make_unique<QelLayoutDlg>(*d.model, 0);
        dialog->load();
        if (!dialog->create(*d.display, nullptr)) {
            state.SkipWithError("no dialog window");
            return;
        }
        auto* tabs = dialog->controlAs<CDialogTabCtrl>(kLayoutTabs);
        if (tabs == nullptr) {
            state.SkipWithError("no tabs");
            return;
        }
        tabs->setCurrentSelection(1);
        tabs->selectionChanged();
        if (!d.display->runUntil([&] { return dialog->painted() && dialog->fonts().painted(); }, 5000)) {
            state.SkipWithError("never painted");
            return;
        }
        state.PauseTiming();
        dialog->destroyWindow();
        d.display->runUntil([] { return false; }, 1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LayoutOptionsFontsToFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace
