// The editor of a built-in insert effect opened on a filled slot of a score
// window on a private X server (the window's openEffectEditor, as a click on
// the slot runs it), to the effect window's first paint: the panel made,
// built from the slot's packet, laid out in its window and painted. Each
// iteration closes the window untimed. Run for the reverb and for the
// equaliser, the panel with the most areas; and from the console's slot
// command. The target is 50 ms.
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/model/score_model.h"
#include "score/tracks/score_plugins.h"
#include "tests/support/window/display_settle.h"
#include "ui-guis/console/ui_mixer_console.h"
#include "ui-win32/commands/qelscorewindow_menus.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/playback/qeleffectwindow.h"
#include "ui-win32/popups/window_popups.h"
#include "ui-win32/window/qelscorewindow.h"

#include "bench/demo_window_bench.h"
#include "bench/dialog_bench_display.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Bench_window : Bench_x_server {
    std::unique_ptr<QelScoreWindow> window;
    std::uint32_t track = 0;

    Bench_window()
    {
        window = openDemoWindow(*display);
        Score_model& model = window->document()->model();
        ensurePluginSlots(model);
        const Core_packet_list& header = model.headerPackets();
        for (const Core_packet_node* node = header.firstNode(); node != header.endNode() && track == 0;
             node = node->m_next)
            if (node->m_packet.type() == PACKET_PLUGIN_SETTING)
                node->m_packet.getUInt32(PROP_TRACK_REFERENCE, track);
        const std::int32_t id = model.documentId();
        window->popups().sources()->storeInsertEffect(id, track, 1, true, kEffectReverb);
        window->popups().sources()->storeInsertEffect(id, track, 2, true, kEffectEqualizer);
        closeEffectWindowsOfDocument(id);
        test_support::settle(*display);
    }
};

Bench_window& benchWindow()
{
    static Bench_window w;
    return w;
}

void BM_EffectEditorToFirstPaint(benchmark::State& state)
{
    Bench_window& w = benchWindow();
    const std::int32_t slot = std::int32_t(state.range(0));
    const std::int32_t id = w.window->document()->model().documentId();
    for (auto _ : state) {
        w.window->popups().openEffectEditor(w.track, slot);
        test_support::settle(*w.display);
        if (findEffectWindow(id, w.track, slot) == nullptr) {
            state.SkipWithError("no effect window");
            return;
        }
        state.PauseTiming();
        closeEffectWindowsOfSlot(id, w.track, slot);
        test_support::settle(*w.display);
        state.ResumeTiming();
    }
}
// Slot 1 holds the reverb, slot 2 the equaliser.
BENCHMARK(BM_EffectEditorToFirstPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same from the console's slot command, as a click on the filled slot
// leaves it (the strip list's hit record), through the window's choice
// between a plug-in's editor and the effect window.
void BM_SlotCommandToFirstPaint(benchmark::State& state)
{
    Bench_window& w = benchWindow();
    const std::int32_t slot = std::int32_t(state.range(0));
    const std::int32_t id = w.window->document()->model().documentId();
    if (w.window->panels().mixerConsole() == nullptr) {
        w.window->panels().showMixerCommand();
        test_support::settle(*w.display);
    }
    UI_mixer_console* console = w.window->panels().mixerConsole();
    if (console == nullptr) {
        state.SkipWithError("no console");
        return;
    }
    for (auto _ : state) {
        console->m_strips.m_hit_track = std::int32_t(w.track);
        console->m_strips.m_hit_slot = slot;
        console->m_strips.m_hit_modified = false;
        w.window->panels().mixerInsertSlotCommand();
        test_support::settle(*w.display);
        if (findEffectWindow(id, w.track, slot) == nullptr) {
            state.SkipWithError("no effect window");
            return;
        }
        state.PauseTiming();
        closeEffectWindowsOfSlot(id, w.track, slot);
        test_support::settle(*w.display);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SlotCommandToFirstPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
