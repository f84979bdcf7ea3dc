// One edit in the score window, each to the end of its repaint, on a
// generated 16-part x 200-measure score in a 1024 x 768 view: a dynamic
// dragged (its offset written through a delta with an undo step, counted,
// laid out again, the view repainted), its undo and its redo through the
// window;
// each to the frame that shows it and the idle step after it; against a
// full repaint of the same view as the baseline. The target: 8 ms.
#include "app/app_startup.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "core/core_storage.h"
#include "platform/graphics/gfx_surfaces.h"
#include "score/document/score_selection.h"
#include "score/model/score_model.h"
#include "score/storage/score_storage.h"
#include "text/text_convert.h"
#include "tools/make-demo/demo_score.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui/state/ui_state.h"

#include "bench/bench_scale.h"
#include "bench/window_bench_score.h"
#include "bench/window_bench_view.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

namespace gfx = platform::gfx;

// "Bump selection up" and "down", the arrow keys' commands.
constexpr std::int32_t kActionBumpUp = 25;
constexpr std::int32_t kActionBumpDown = 26;

// The window with the score open and a view over it, laid out and painted.
struct Edit_window : Bench_view {
    std::unique_ptr<gfx::RasterSurface> surface = gfx::RasterSurface::create(kWindowBenchWidth, kWindowBenchHeight);
    std::uint32_t dynamicIndex = 0;
    std::int32_t offsetProperty = 0;

    ~Edit_window() { QelWindowFrame_test_access::setFramelessView(window.frame(), nullptr); }

    // The window refreshes and repaints the view as a frame's (undo and redo
    // go through the window).
    bool open()
    {
        if (!Bench_view::open(windowBenchScore().path, kWindowBenchWidth, kWindowBenchHeight, 0.9f))
            return false;
        QelWindowFrame_test_access::setFramelessView(window.frame(), view.get());
        // What the open asked of the window is done, as its first paint
        // does.
        window.updateFromState();
        return findDynamic();
    }

    // The first dynamic of the first part, and the offset its drag writes.
    bool findDynamic()
    {
        Score_part* part = window.document()->model().findPart(1);
        if (part == nullptr)
            return false;
        std::uint32_t index = 0;
        for (Core_packet_node* node = part->packetList().firstNode(); node != part->packetList().endNode();
             node = node->m_next, ++index) {
            if (node->m_packet.type() != PACKET_DYNAMIC)
                continue;
            for (const std::int32_t property : {PROP_Y_OFFSET, PROP_X_OFFSET, PROP_HORIZONTAL_OFFSET}) {
                if (node->m_packet.canHaveProperty(property)) {
                    dynamicIndex = index;
                    offsetProperty = property;
                    return true;
                }
            }
        }
        return false;
    }

    // The first note of the part, selected as a click on it selects it;
    // false when the part has none.
    bool selectFirstNote(std::uint32_t partId = 1)
    {
        Score_part* part = window.document()->model().findPart(partId);
        if (part == nullptr)
            return false;
        for (Core_packet_node* node = part->packetList().firstNode(); node != part->packetList().endNode();
             node = node->m_next) {
            std::uint32_t objnum = 0;
            if (node->m_packet.type() != PACKET_NOTES ||
                node->m_packet.getUInt32(PROP_SCORE_OBJNUM, objnum) != kPacketOk || objnum == 0)
                continue;
            Score_selection note;
            note.m_sel_type = 1;
            note.m_part_id = static_cast<std::int32_t>(partId);
            note.m_staff_num = 1;
            note.m_data_staff_num = 1;
            note.m_packet_objnum = objnum;
            note.m_packet_objsub = 1;
            window.uiState().clearSelection();
            window.uiState().addSelectedObject(note);
            window.updateFromState();
            return true;
        }
        return false;
    }

    // The end of a drag: the new offset as one undo step.
    void drag(float offset)
    {
        Core_packet_list delta;
        Core_packet select(PACKET_DELTA_CONTROL);
        select.setUInt32(PROP_DELTA_EDIT_PART, 1);
        delta.pushBack(select);
        Core_packet move(PACKET_DELTA_CONTROL);
        move.setUInt32(PROP_DELTA_MOVE, dynamicIndex);
        delta.pushBack(move);
        Core_packet propset(PACKET_DELTA_CONTROL);
        propset.setUInt32(PROP_DELTA_PROPSET, 1);
        delta.pushBack(propset);
        Core_packet change(PACKET_DYNAMIC);
        change.setFloat(offsetProperty, offset);
        delta.pushBack(change);
        Score_model& model = window.document()->model();
        Core_packet_list inverse;
        model.applyDelta(delta, inverse, true);
        model.pushUndo(inverse);
        window.documentChanged();
        window.refreshLayoutAndView();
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

void BM_DragDynamicToRepaint(benchmark::State& state)
{
    Edit_window edit;
    if (!edit.open()) {
        state.SkipWithError("no dynamic to drag");
        return;
    }
    edit.repaint();
    edit.idle();
    float offset = 1.0f;
    for (auto _ : state) {
        offset = offset == 1.0f ? 2.0f : 1.0f;
        edit.drag(offset);
        edit.frame();
    }
}
BENCHMARK(BM_DragDynamicToRepaint)->Unit(benchmark::kMillisecond);

// The drag's delta and the layout it changes, with no repaint: the rebuild
// of the changed system alone. The damage the view keeps is painted away,
// untimed, so that it does not grow over the run.
void BM_DragDynamicRebuild(benchmark::State& state)
{
    Edit_window edit;
    if (!edit.open()) {
        state.SkipWithError("no dynamic to drag");
        return;
    }
    edit.repaint();
    float offset = 1.0f;
    for (auto _ : state) {
        offset = offset == 1.0f ? 2.0f : 1.0f;
        edit.drag(offset);
        state.PauseTiming();
        edit.repaint();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DragDynamicRebuild)->Unit(benchmark::kMillisecond);

void BM_UndoDragToRepaint(benchmark::State& state)
{
    Edit_window edit;
    if (!edit.open()) {
        state.SkipWithError("no dynamic to drag");
        return;
    }
    edit.repaint();
    edit.idle();
    for (auto _ : state) {
        state.PauseTiming();
        edit.drag(3.0f);
        edit.repaint();
        edit.idle();
        state.ResumeTiming();
        edit.window.undoCommand();
        edit.view->createSystems();
        edit.frame();
    }
}
BENCHMARK(BM_UndoDragToRepaint)->Unit(benchmark::kMillisecond);

void BM_RedoDragToRepaint(benchmark::State& state)
{
    Edit_window edit;
    if (!edit.open()) {
        state.SkipWithError("no dynamic to drag");
        return;
    }
    edit.drag(3.0f);
    edit.repaint();
    edit.idle();
    for (auto _ : state) {
        state.PauseTiming();
        edit.window.undoCommand();
        edit.repaint();
        edit.idle();
        state.ResumeTiming();
        edit.window.redoCommand();
        edit.view->createSystems();
        edit.frame();
    }
}
BENCHMARK(BM_RedoDragToRepaint)->Unit(benchmark::kMillisecond);

// The selected note's pitch nudged a step, by the arrow keys' commands
// through the window (the bump's delta and undo step, the refresh of the
// changed system), to the end of its repaint; up and down in turn.
void BM_NudgePitchToRepaint(benchmark::State& state)
{
    Edit_window edit;
    if (!edit.open() || !edit.selectFirstNote()) {
        state.SkipWithError("no note to select");
        return;
    }
    edit.repaint();
    edit.idle();
    Score_model& model = edit.window.document()->model();
    bool up = true;
    for (auto _ : state) {
        const std::size_t undo_before = model.undoCount();
        edit.window.performAction(up ? kActionBumpUp : kActionBumpDown, true);
        edit.frame();
        if (model.undoCount() != undo_before + 1) {
            state.SkipWithError("the nudge changed nothing");
            return;
        }
        up = !up;
    }
}
BENCHMARK(BM_NudgePitchToRepaint)->Unit(benchmark::kMillisecond);

// As above, with each nudge to a drawing not shown just before (which a
// nudge back to it takes as the picture put aside): the first notes of two
// parts nudged up, up, down and down in turn.
void BM_NudgePitchToNewDrawingRepaint(benchmark::State& state)
{
    Edit_window edit;
    if (!edit.open() || !edit.selectFirstNote(1)) {
        state.SkipWithError("no note to select");
        return;
    }
    edit.repaint();
    edit.idle();
    Score_model& model = edit.window.document()->model();
    std::size_t step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::uint32_t part = step % 2 == 0 ? 1 : 2;
        if (!edit.selectFirstNote(part)) {
            state.SkipWithError("no note to select");
            return;
        }
        edit.repaint();
        edit.idle();
        state.ResumeTiming();
        const std::size_t undo_before = model.undoCount();
        edit.window.performAction(step % 4 < 2 ? kActionBumpUp : kActionBumpDown, true);
        edit.frame();
        if (model.undoCount() != undo_before + 1) {
            state.SkipWithError("the nudge changed nothing");
            return;
        }
        ++step;
    }
    state.counters["pictures_taken"] = static_cast<double>(edit.view->earlierPicturesTaken());
}
BENCHMARK(BM_NudgePitchToNewDrawingRepaint)->Unit(benchmark::kMillisecond);

// The signing alone of the systems in sight (what an edit compares with the
// picture), once a whole repaint has dropped their signatures, untimed.
void BM_SignShownSystems(benchmark::State& state)
{
    Edit_window edit;
    if (!edit.open()) {
        state.SkipWithError("the score did not open");
        return;
    }
    edit.repaint();
    edit.idle();
    for (auto _ : state) {
        state.PauseTiming();
        edit.view->invalidateAll();
        edit.repaint();
        state.ResumeTiming();
        edit.view->signShownSystems();
    }
}
BENCHMARK(BM_SignShownSystems)->Unit(benchmark::kMillisecond);

// The first edit after the score is opened and first painted, and a
// second at once after the first's frame: each iteration opens the score
// again, untimed, so that whatever the first edit does once (tables, caches,
// hit pictures made on demand) is timed every time. The first's time
// includes the idle step its first paint left for the program to run before
// the input. The first's as the time, the second's mean as a counter.
void BM_FirstDragsAfterOpenToFrame(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    double secondTotal = 0;
    for (auto _ : state) {
        auto edit = std::make_unique<Edit_window>();
        if (!edit->open()) {
            state.SkipWithError("no dynamic to drag");
            return;
        }
        edit->repaint();
        const auto start = Clock::now();
        edit->idle();
        edit->drag(2.0f);
        edit->frame();
        const auto first = Clock::now();
        edit->drag(1.0f);
        edit->frame();
        const auto second = Clock::now();
        secondTotal += std::chrono::duration<double, std::milli>(second - first).count();
        state.SetIterationTime(std::chrono::duration<double>(first - start).count());
        edit.reset();
    }
    state.counters["second_ms"] = secondTotal / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FirstDragsAfterOpenToFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchSize(10, 1));

// Baseline: the whole view repainted with nothing changed.
void BM_FullRepaint(benchmark::State& state)
{
    Edit_window edit;
    if (!edit.open()) {
        state.SkipWithError("the score did not open");
        return;
    }
    edit.paint();
    if (!showsInkOnPaper(*edit.surface)) {
        state.SkipWithError("the view drew no ink on paper");
        return;
    }
    for (auto _ : state)
        edit.paint();
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
