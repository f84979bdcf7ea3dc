// File > Send to Arrangio... (command 33611) in a score window on a private
// X server, to the link panel's first paint: the link made, its exchange
// folder prepared, the information panel built (no workstation runs), laid
// out in its window and painted. Each iteration closes the panel untimed.
// The baseline is an empty drawn panel of the same size opened the same way
// in the same run. The target is 50 ms.
#include "tests/support/window/display_settle.h"
#include "text/text_convert.h"
#include "ui-interface/ui_interface.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"

#include "bench/bench_file.h"
#include "bench/demo_window_bench.h"
#include "bench/dialog_bench_display.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

class Blank_panel final : public UI_interface {
public:
    Blank_panel() : UI_interface(false) {}
    float preferredWidth() const override { return 540; }
    float preferredHeight() const override { return 400; }
    void buildContents(const void*, Canvas_output*) override {}
};

// The exchange folders and the network's runtime folder are the run's own.
void usePrivateFolders(const fs::path& root)
{
    fs::create_directories(root / "runtime");
    fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
    setenv("TMPDIR", root.c_str(), 1);
}

struct Bench_window : Bench_x_server {
    Bench_folder root{"scrivo-link-bench"};
    std::unique_ptr<QelScoreWindow> window;

    Bench_window()
    {
        usePrivateFolders(root.path());
        window = openDemoWindow(*display);
        test_support::settle(*display);
    }

    void command(std::int32_t id)
    {
        std::intptr_t result = 0;
        window->ProcessWindowMessage(window->frameWindow()->id(), kMsgCommand, commandParam(id), 0, result, 0);
    }
    // Closes every floating panel; false when none was open.
    bool closePanels()
    {
        if (window->panels().openPanels().empty())
            return false;
        while (!window->panels().openPanels().empty())
            window->panels().closePanel(*window->panels().openPanels().begin());
        test_support::settle(*display);
        return true;
    }
};

Bench_window& benchWindow()
{
    static Bench_window w;
    return w;
}

// Times open(w) until the window has painted; the panel it opened is closed
// outside the timing.
template <typename Open>
void timeToFirstPaint(benchmark::State& state, Open open)
{
    Bench_window& w = benchWindow();
    for (auto _ : state) {
        open(w);
        test_support::settle(*w.display);
        state.PauseTiming();
        if (!w.closePanels()) {
            state.SkipWithError("no panel");
            return;
        }
        state.ResumeTiming();
    }
}

void BM_SendToArrangioToFirstPaint(benchmark::State& state)
{
    timeToFirstPaint(state, [](Bench_window& w) { w.command(33611); });
}
BENCHMARK(BM_SendToArrangioToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_BlankPanelToFirstPaint(benchmark::State& state)
{
    timeToFirstPaint(state, [](Bench_window& w) {
        w.window->panels().openPanel(std::make_unique<Blank_panel>(), true, false, true);
    });
}
BENCHMARK(BM_BlankPanelToFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace
