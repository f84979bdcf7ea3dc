// The docked piano keyboard over the generated 16-part x 200-measure score
// in a 1024 x 768 view: a key clicked in step entry (pressed and released,
// the panel's requests served, its "Piano click" performed by the window,
// which writes the note over the first part's first chord, the rectangles
// it dirtied repainted) against a frame's 16 ms; and the
// keyboard taking ten notes held on a MIDI keyboard (syncFromState), the
// held set changing every round.
#include "platform/graphics/gfx_surfaces.h"
#include "ui-guis/palettes/ui_piano.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/panels/qelscorewindow_panel_set.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui/entry/ui_midi_input.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"

#include "bench/window_bench_score.h"
#include "bench/window_bench_view.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

namespace gfx = platform::gfx;

constexpr std::int32_t kMiddleC = 60;
constexpr std::int32_t kHeldNotes = 10;

struct Piano_window : Bench_panel_view {
    ~Piano_window() { QelWindowFrame_test_access::setFramelessView(window.frame(), nullptr); }

    // The view is the window's, so what the entered note changed is
    // repainted.
    bool open()
    {
        if (!openWithPanels())
            return false;
        QelWindowFrame_test_access::setFramelessView(window.frame(), view.get());
        UI_state& state = window.uiState();
        state.modes().setScoreEmpty(false);
        state.modes().setShowDockedPiano(true);
        panels->setDocument(&window.document()->model());
        // The piano shown follows the state at the window's next refresh.
        if (panels->updateVisibility(state))
            state.markChanged(UI_change::instrument_panels);
        panels->layout();
        std::unique_ptr<Canvas_output> measuring = view->makeMeasuringCanvas();
        piano()->layout(measuring.get());
        paintClient(surface->canvas());
        return !piano()->m_hidden && piano()->m_key_areas.count(kMiddleC) != 0;
    }

    UI_piano* piano() { return panels->set().m_piano; }

    // The centre of middle C's lower part, in view units.
    void middleC(float& x, float& y)
    {
        UI_rect r;
        piano()->m_key_areas.at(kMiddleC).back()->getBounds(r);
        x = r.x + r.width / 2;
        y = r.y + r.height / 2;
        panels->set().panelToView(x, y);
    }

    // The window's part: the requests in their order, the command performed,
    // then what the view asked for and what the keyboard dirtied repainted
    // (score and panels).
    void serveAndRepaint()
    {
        UI_piano& p = *piano();
        UI_state& state = window.uiState();
        std::unique_ptr<Canvas_output> canvas = view->makeMeasuringCanvas();
        if (p.m_want_state_sync)
            p.syncFromState(&state);
        if (p.m_want_layout)
            p.layout(canvas.get());
        if (p.m_want_apply_state)
            p.applyToState(&state, nullptr);
        const std::int32_t command = p.m_requested_command;
        const UI_request_record requests = p.m_requests;
        const bool whole = p.m_full_redraw;
        p.clearRequests();
        // As from the user: the window refreshes what the entered note
        // changed, and its view asks for that repaint.
        if (command != kCommandNone)
            window.performAction(command, true);
        paintPending(surface->canvas());
        if (whole) {
            paintClient(surface->canvas());
            benchmark::DoNotOptimize(surface->pixels());
            return;
        }
        const QelPixelRect damage = panelDamage(*view, *panels, requests.m_dirty_rects);
        if (!damage.empty())
            view->paintScore(surface->canvas(), damage);
        benchmark::DoNotOptimize(surface->pixels());
    }
};

void BM_PianoKeyInStepEntryToRepaint(benchmark::State& state)
{
    Piano_window w;
    if (!w.open()) {
        state.SkipWithError("the keyboard did not show");
        return;
    }
    UI_state& ui = w.window.uiState();
    auto controller = std::make_unique<UI_midi_input>([]() -> Ply_midi_in* { return nullptr; });
    UI_midi_input& steps = *controller;
    ui.modes().setMidiInput(std::move(controller));
    Score_model& model = w.window.document()->model();
    const std::int32_t part_id = static_cast<std::int32_t>(model.partAt(0)->partId());
    const Score_pos start(model.metapart().firstMarker(), 0, 1, 0);
    ui.selection().setPartId(part_id);
    ui.entry().setDuration({1, 4});
    w.piano()->setMelodyMode(true);
    ui.entry().setUiInstrumentSingleNoteEntry(true);
    float x = 0, y = 0;
    w.middleC(x, y);
    for (auto _ : state) {
        state.PauseTiming();
        const bool started = steps.startStepEntry(model, ui, part_id, {1}, 1, start);
        w.window.updateFromState();
        w.paintPending(w.surface->canvas());
        w.idle();
        const std::size_t undo_before = model.undoCount();
        state.ResumeTiming();
        if (!started) {
            state.SkipWithError("step entry did not start");
            return;
        }
        w.panels->pointerDown(x, y, 1);
        w.serveAndRepaint();
        // The key is held for a while: the window is idle in between.
        state.PauseTiming();
        w.idle();
        state.ResumeTiming();
        w.panels->pointerUp(x, y);
        w.serveAndRepaint();
        state.PauseTiming();
        if (model.undoCount() != undo_before + 1) {
            state.SkipWithError("the key entered nothing");
            return;
        }
        w.window.undoCommand();
        w.paintPending(w.surface->canvas());
        w.idle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PianoKeyInStepEntryToRepaint)->Unit(benchmark::kMillisecond);

void BM_PianoSyncTenHeldNotes(benchmark::State& state)
{
    Piano_window w;
    if (!w.open()) {
        state.SkipWithError("the keyboard did not show");
        return;
    }
    UI_state& ui = w.window.uiState();
    std::int32_t round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ui.entry().clearHeldNotes();
        // Two held sets taken in turn: every round releases ten keys and presses ten.
        const std::int32_t base = round++ % 2 == 0 ? 48 : 60;
        for (std::int32_t i = 0; i < kHeldNotes; ++i) {
            UI_held_note note;
            note.m_pitch.spellInKey(std::uint8_t(base + i), 2, 1, false);
            ui.entry().addHeldNote(note);
        }
        state.ResumeTiming();
        w.piano()->syncFromState(&ui, true);
        benchmark::DoNotOptimize(w.piano()->m_held_keys.size());
    }
}
BENCHMARK(BM_PianoSyncTenHeldNotes)->Unit(benchmark::kMicrosecond);

}  // namespace
