// One edit in the score window, each to the end of its repaint, on a
// generated 16-part x 200-measure score in a 1024 x 768 view: a dynamic
// dragged (its offset written through a delta with an undo step, counted,
// laid out again, the view repainted), its undo and its redo through the
// window;
// a selected note nudged a scale step by its arrow key's command;
// against a full repaint of the same view as the baseline. The target is a
// frame: 16 ms.
#include "app/app_startup.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "platform/graphics/gfx_surfaces.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "score/queries/score_part_queries.h"
#include "score/storage/score_storage.h"
#include "text/text_convert.h"
#include "tools/make-demo/demo_score.h"
#include "ui-win32/qelscoredoc.h"
#include "ui-win32/qelscoreview.h"
#include "ui-win32/qelscorewindow.h"
#include "ui/state/ui_state.h"

#include "bench/window_bench_score.h"
#include "bench/window_bench_view.h"
#include "bench/bench_scale.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace {

namespace gfx = platform::gfx;

// The window with the score open and a view over it, laid out and painted.
struct Edit_window : Bench_view {
    std::unique_ptr<gfx::RasterSurface> surface = gfx::RasterSurface::create(kWindowBenchWidth, kWindowBenchHeight);
    std::uint32_t dynamicIndex = 0;
    std::int32_t offsetProperty = 0;

    ~Edit_window() { window.setFramelessView(nullptr); }

    // The window refreshes and repaints the view as a frame's (undo and redo
    // go through the window).
    bool open()
    {
        if (!Bench_view::open(windowBenchScore().path, kWindowBenchWidth, kWindowBenchHeight, 0.9f))
            return false;
        window.setFramelessView(view.get());
        // What the open asked of the window is done, as its first paint
        // does.
        window.updateFromState();
        return findDynamic();
    }

    // The first dynamic of the first part, and the offset its drag writes.
    bool findDynamic()
    {
        Score_part* part = window.m_doc->model().findPart(1);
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
        Score_model& model = window.m_doc->model();
        Core_packet_list inverse;
        model.applyDelta(delta, inverse, true);
        model.pushUndo(inverse);
        window.documentChanged();
        window.refreshLayoutAndView();
    }

    // A point on a note head of the first part's first system, found by the
    // view's own hit test along its first staff.
    std::optional<platform::window::Point> firstNoteHead()
    {
        Score_layout* layout = window.currentLayout();
        if (layout == nullptr || layout->m_systems.empty())
            return std::nullopt;
        const Score_system& system = layout->m_systems.front();
        const Score_sys_staff* staff = system.getStaff(0);
        Score_part* part = window.m_doc->model().partAt(0);
        if (staff == nullptr || part == nullptr)
            return std::nullopt;
        const platform::window::Point centre = view->scoreToClient(system.xAtPosition(Score_pos(1, 0, 1)), staff->m_center);
        std::vector<Score_selection> hits;
        for (int x = std::max(centre.x - 40, 0); x < std::min(centre.x + 200, kWindowBenchWidth); ++x)
            for (int y = std::max(centre.y - 20, 0); y < std::min(centre.y + 20, kWindowBenchHeight); ++y) {
                const QelScorePoint at = view->clientToScore(float(x), float(y));
                hits.clear();
                view->objectsAt(at.x, at.y, hits);
                if (hits.empty() || hits.front().m_part_id != std::int32_t(part->partId()) ||
                    hits.front().m_packet_objsub == 1)
                    continue;
                std::size_t index = 0;
                if (!indexOfObjnum(*part, hits.front().m_packet_objnum, index))
                    continue;
                const Core_packet_node* node = part->packetList().firstNode();
                for (std::size_t i = 0; i < index; ++i)
                    node = node->m_next;
                if (node->m_packet.type() == PACKET_NOTES)
                    return platform::window::Point{x, y};
            }
        return std::nullopt;
    }

    // A press and a release at the point with the selection tool.
    void click(platform::window::Point at)
    {
        TPointer_event event;
        view->onPointerDown(at, event);
        view->updatePointer(&at);
        view->onPointerUp(at, event);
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
};

void BM_DragDynamicToRepaint(benchmark::State& state)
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
        edit.repaint();
    }
}
BENCHMARK(BM_DragDynamicToRepaint)->Unit(benchmark::kMillisecond);

void BM_UndoDragToRepaint(benchmark::State& state)
{
    Edit_window edit;
    if (!edit.open()) {
        state.SkipWithError("no dynamic to drag");
        return;
    }
    edit.repaint();
    for (auto _ : state) {
        state.PauseTiming();
        edit.drag(3.0f);
        edit.repaint();
        state.ResumeTiming();
        edit.window.undoCommand();
        edit.view->createSystems();
        edit.repaint();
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
    for (auto _ : state) {
        state.PauseTiming();
        edit.window.undoCommand();
        edit.repaint();
        state.ResumeTiming();
        edit.window.redoCommand();
        edit.view->createSystems();
        edit.repaint();
    }
}
BENCHMARK(BM_RedoDragToRepaint)->Unit(benchmark::kMillisecond);

// The arrow keys' commands: the selection a step up and a step down.
constexpr std::int32_t kActionBumpUp = 25;
constexpr std::int32_t kActionBumpDown = 26;

// A note of the first system selected by a click, then nudged a step up and
// down in turn, each nudge one edit (its delta, undo step, recount, layout
// of the changed system) to the end of its repaint.
void BM_NudgePitchToRepaint(benchmark::State& state)
{
    Edit_window edit;
    if (!edit.open()) {
        state.SkipWithError("the score did not open");
        return;
    }
    const std::optional<platform::window::Point> head = edit.firstNoteHead();
    if (!head) {
        state.SkipWithError("no note head in the first system");
        return;
    }
    edit.click(*head);
    if (edit.window.m_ui_state->m_sel_objects.size() != 1) {
        state.SkipWithError("the click selected no note");
        return;
    }
    edit.window.updateFromState();
    edit.repaint();
    Score_model& model = edit.window.m_doc->model();
    bool up = true;
    for (auto _ : state) {
        const std::size_t undoBefore = model.undoCount();
        edit.window.performAction(up ? kActionBumpUp : kActionBumpDown, true);
        edit.repaint();
        if (model.undoCount() != undoBefore + 1) {
            state.SkipWithError("the nudge changed nothing");
            return;
        }
        up = !up;
    }
}
BENCHMARK(BM_NudgePitchToRepaint)->Unit(benchmark::kMillisecond);

// Baseline: the whole view repainted with nothing changed.
void BM_FullRepaint(benchmark::State& state)
{
    Edit_window edit;
    if (!edit.open()) {
        state.SkipWithError("the score did not open");
        return;
    }
    for (auto _ : state)
        edit.paint();
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
