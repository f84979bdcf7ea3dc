// A note entered by a click in the score window, to the end of its repaint,
// on a generated 16-part x 200-measure score in a 1024 x 768 view: the
// quarter-note tool chosen as its key does, then a press and a release on the
// first part's quarter rest in the first system (the view's pointer path: the
// pitch at the pointer, the entry's delta and undo step, the recount, the
// layout of the changed system), then the view repainted and the idle step
// after the paint. Each iteration undoes its entry untimed, so every click
// meets the same rest. The baseline is a full repaint of the same view in
// the same run. The target: 8 ms.
#include "app/app_startup.h"
#include "core/core_storage.h"
#include "platform/graphics/gfx_surfaces.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "score/storage/score_storage.h"
#include "tests/support/queued_midi_input.h"
#include "text/text_convert.h"
#include "tools/make-demo/demo_score.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/input/window_input.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui/entry/ui_midi_input.h"
#include "ui/state/ui_state.h"

#include "bench/bench_scale.h"
#include "bench/window_bench_score.h"
#include "bench/window_bench_view.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>

namespace {

namespace gfx = platform::gfx;
namespace win = platform::window;

// "Cursor quarter note", the quarter-note key's command.
constexpr std::int32_t kActionQuarterNoteTool = 415;
// The generated measures end in a quarter rest (6/8) in every fourth measure.
constexpr std::uint32_t kRestEvery = 4;
constexpr std::uint32_t kRestCount = 6;
constexpr std::uint32_t kRestDivis = 8;

// The window with the score open, a view over it laid out and painted, and
// the note tool chosen.
struct Entry_window : Bench_view {
    std::unique_ptr<gfx::RasterSurface> surface = gfx::RasterSurface::create(kWindowBenchWidth, kWindowBenchHeight);
    win::Point target;
    Score_pos rest;

    ~Entry_window() { QelWindowFrame_test_access::setFramelessView(window.frame(), nullptr); }

    // The window refreshes and repaints the view as a frame's.
    // firstPaintOnly: the pages out of sight are left to lay out.
    bool open(bool firstPaintOnly = false)
    {
        if (!Bench_view::open(windowBenchScore().path, kWindowBenchWidth, kWindowBenchHeight, 0.9f, firstPaintOnly))
            return false;
        QelWindowFrame_test_access::setFramelessView(window.frame(), view.get());
        window.performAction(kActionQuarterNoteTool, true);
        // What the open and the tool asked of the window is done, as its
        // first paint does.
        window.updateFromState();
        return findRest();
    }

    // The first part's quarter rest in the first system, in view pixels.
    bool findRest()
    {
        Score_layout* layout = window.currentLayout();
        if (layout == nullptr || layout->m_systems.empty())
            return false;
        const Score_system& system = layout->m_systems.front();
        const Score_sys_staff* staff = system.getStaff(0);
        if (staff == nullptr)
            return false;
        for (const Score_frame& frame : system.m_frames) {
            if (frame.m_marker <= 0 || frame.m_marker % kRestEvery != 0)
                continue;
            rest = Score_pos(static_cast<std::uint32_t>(frame.m_marker), kRestCount, kRestDivis);
            target = view->scoreToClient(system.xAtPosition(rest), staff->m_center);
            return target.x >= 0 && target.x < kWindowBenchWidth && target.y >= 0 && target.y < kWindowBenchHeight;
        }
        return false;
    }

    // A press and a release at the target, as the view gets them.
    bool click()
    {
        const std::size_t undoBefore = window.document()->model().undoCount();
        TPointer_event event;
        view->pointer().onPointerDown(target, event);
        // A hosted view reads the pointer back from the display after the
        // press's refresh; unhosted, it is told where the pointer is.
        view->updatePointer(&target);
        view->pointer().onPointerUp(target, event);
        return window.document()->model().undoCount() == undoBefore + 1;
    }

    void paint()
    {
        paintClient(surface->canvas());
        benchmark::DoNotOptimize(surface->pixels());
    }

    // What the view asked to repaint, from its kept picture, onto the last
    // frame as a window's paint does.
    void repaint()
    {
        paintPending(surface->canvas());
        benchmark::DoNotOptimize(surface->pixels());
    }

    // The frame that shows a finished edit and the idle step after it,
    // which the program runs before it takes the next input.
    void frame()
    {
        repaint();
        idle();
    }
};

void BM_ClickNoteToRepaint(benchmark::State& state)
{
    Entry_window entry;
    if (!entry.open()) {
        state.SkipWithError("no rest to click in the first system");
        return;
    }
    entry.repaint();
    entry.idle();
    for (auto _ : state) {
        if (!entry.click()) {
            state.SkipWithError("the click entered no note");
            return;
        }
        entry.frame();
        state.PauseTiming();
        entry.window.undoCommand();
        entry.repaint();
        entry.idle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ClickNoteToRepaint)->Unit(benchmark::kMillisecond);

// The first click after the score is opened and first painted: each
// iteration opens the score again, untimed. The time includes the idle step
// the first paint left for the program to run before the input. With 1, the
// open lays out only what the first paint shows and the click comes before
// the rest of the layout.
void BM_FirstClickNoteAfterOpenToFrame(benchmark::State& state)
{
    const bool duringLayout = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto entry = std::make_unique<Entry_window>();
        if (!entry->open(duringLayout)) {
            state.SkipWithError("no rest to click in the first system");
            return;
        }
        entry->repaint();
        state.ResumeTiming();
        entry->idle();
        if (!entry->click()) {
            state.SkipWithError("the click entered no note");
            return;
        }
        entry->frame();
        state.PauseTiming();
        entry.reset();
        state.ResumeTiming();
    }
    state.SetLabel(duringLayout ? "during the rest of the layout" : "laid out whole");
}
BENCHMARK(BM_FirstClickNoteAfterOpenToFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchSize(10, 1));

// Baseline: the whole view repainted with nothing changed, in the note tool.
void BM_EntryViewRepaint(benchmark::State& state)
{
    Entry_window entry;
    if (!entry.open()) {
        state.SkipWithError("the score did not open");
        return;
    }
    entry.paint();
    if (!showsInkOnPaper(*entry.surface)) {
        state.SkipWithError("the view drew no ink on paper");
        return;
    }
    for (auto _ : state)
        entry.paint();
}
BENCHMARK(BM_EntryViewRepaint)->Unit(benchmark::kMillisecond);

// A note played on the MIDI keyboard in step entry at the same quarter rest
// as the click above: the window's MIDI message (the drain, the chord's delta
// and undo step, the refresh of the changed system), then the whole view
// repainted. Each iteration undoes the note and starts entry there again,
// untimed.
void BM_StepNoteToRepaint(benchmark::State& state)
{
    Entry_window entry;
    if (!entry.open()) {
        state.SkipWithError("no rest in the first system");
        return;
    }
    test_support::Queued_midi_input midi;
    auto controller = std::make_unique<UI_midi_input>([&midi]() -> Ply_midi_in* { return &midi; });
    UI_midi_input& steps = *controller;
    UI_state& ui = entry.window.uiState();
    ui.modes().setMidiInput(std::move(controller));
    Score_model& model = entry.window.document()->model();
    const std::int32_t part_id = static_cast<std::int32_t>(model.partAt(0)->partId());
    const Score_pos rest = entry.rest;
    ui.entry().setDuration({1, 4});
    std::uint32_t clock = 1000;
    entry.repaint();
    entry.idle();
    for (auto _ : state) {
        state.PauseTiming();
        const bool started = steps.startStepEntry(model, ui, part_id, {1}, 1, rest);
        // What starting entry asked of the window is done before the note,
        // as the program paints after the command.
        entry.window.updateFromState();
        entry.repaint();
        entry.idle();
        const std::size_t undo_before = model.undoCount();
        midi.queueNote(67, clock, clock + 300);
        clock += 1000;
        state.ResumeTiming();
        if (!started) {
            state.SkipWithError("step entry did not start");
            return;
        }
        entry.window.input().processMidiInput();
        entry.frame();
        state.PauseTiming();
        if (model.undoCount() != undo_before + 1) {
            state.SkipWithError("the played note entered nothing");
            return;
        }
        entry.window.undoCommand();
        entry.repaint();
        entry.idle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StepNoteToRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
