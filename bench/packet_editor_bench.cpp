// The packet editor shown on the largest packet list of the generated
// 16-part x 200-measure score, from its construction to its first paint on a
// private X server: the chooser filled, the list's lines made (a summary for
// each of the first 500 packets), the window shown. The baseline is the same
// editor shown without a document. The target: 50 ms.
#include "core/core_storage.h"
#include "platform/window/window.h"
#include "score/document/score_part.h"
#include "score/model/score_model.h"
#include "score/storage/score_storage.h"
#include "text/text_convert.h"
#include "ui-win32/dialogs/dialog_controls.h"
#include "ui-win32/dialogs/dialog_thread.h"
#include "ui-win32/dialogs/qelpkteditor.h"

#include "bench/dialog_bench_display.h"
#include "bench/window_bench_score.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

namespace win = platform::window;

// Lends the editor a model to show; change notices are ignored because nothing else here depends
// on them.
struct Bench_document final : public QelPktEditorDocument {
    Score_model& model() override { return m_model; }
    void noteChange() override {}
    Score_model m_model;
};

struct Editor_bench_display : Bench_x_server {
    Bench_document document;
    std::uint32_t largestPart = 0;
    std::size_t largestCount = 0;

    // Loads the score and finds the part with the most packets. The strict comparison keeps the
    // first part on a tie. An unreadable score ends the process.
    Editor_bench_display()
    {
        Core_storage context;
        if (!readScoreFile(context, windowBenchScore().path, document.m_model, false)) {
            std::fprintf(stderr, "cannot read the score: %s\n", toUtf8(context.errorText()).c_str());
            std::abort();
        }
        for (const Score_part& part : document.m_model.partsVector())
            if (part.packetList().count() > largestCount) {
                largestCount = part.packetList().count();
                largestPart = part.partId();
            }
    }
};

// Made on the first call and shared by both benchmarks. That call comes before the timed loop, so
// reading the score is not measured.
Editor_bench_display& benchDisplay()
{
    static Editor_bench_display d;
    return d;
}

void toFirstPaint(benchmark::State& state, bool withDocument)
{
    Editor_bench_display& d = benchDisplay();
    for (auto _ : state) {
        auto editor = std::make_unique<QelPktEditor>();
        if (!editor->createHidden(*d.display)) {
            state.SkipWithError("no editor window");
            return;
        }
        if (withDocument) {
            editor->setDocument(&d.document);
            Combo_control& chooser = *editor->chooser();
            // Chooser items carry a part id in their data, so the wanted part is found by id and
            // not by position.
            for (std::int32_t i = 0; i < chooser.count(); ++i)
                if (std::uint32_t(chooser.item(i)->data) == d.largestPart)
                    chooser.choose(i);
            // Confirms that the choice took effect; otherwise a shorter list would be timed under
            // this name.
            if (std::size_t(editor->packetList()->count()) != d.largestCount) {
                state.SkipWithError("the largest list is not shown");
                return;
            }
        }
        editor->showNormal();
        // Handles events until the editor reports its first paint, which ends the measured
        // stretch, or gives up at the limit.
        if (!d.display->runUntil([&] { return editor->painted(); }, 5000)) {
            state.SkipWithError("never painted");
            return;
        }
        // Detaching and closing are not timed. The document is taken away before the window goes,
        // and the last run, whose condition is never true, gives leftover events a moment so that
        // they do not fall into the next iteration.
        state.PauseTiming();
        editor->setDocument(nullptr);
        editor->destroyWindow();
        d.display->runUntil([] { return false; }, 1);
        state.ResumeTiming();
    }
    if (withDocument)
        state.counters["packets"] = double(d.largestCount);
}

void BM_PacketEditorOnTheLargestListToFirstPaint(benchmark::State& state)
{
    toFirstPaint(state, true);
}
BENCHMARK(BM_PacketEditorOnTheLargestListToFirstPaint)->Unit(benchmark::kMillisecond);

// The difference between this time and the one above is the cost of filling the chooser and the
// list.
void BM_PacketEditorWithoutDocumentToFirstPaint(benchmark::State& state)
{
    toFirstPaint(state, false);
}
BENCHMARK(BM_PacketEditorWithoutDocumentToFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace
