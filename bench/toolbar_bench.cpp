// The transport toolbar over the generated 16-part x 200-measure score
// (its 200 measures on the timeline), 1024 pixels wide: a click on the play
// button, the state it leads to shown on the buttons and the rectangles it
// dirtied repainted, against a frame's 16 ms. And the mixer strips' meter
// refresh of the window timer (33 ms): 64 strips given new levels and the
// meters that changed redrawn, against redrawing every meter over a cleared
// console-sized surface.
// Targets: under 16 ms for the click to its repaint; the refresh well below
// the full redraw.
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "platform/graphics/gfx_surfaces.h"
#include "playback/destination/ply_mixer.h"
#include "score/model/score_model.h"
#include "tests/playback/quiet_control.h"
#include "tools/make-demo/demo_score.h"
#include "ui-guis/console/ui_mixer_strips.h"
#include "ui-guis/panels/ui_timeline.h"
#include "ui-guis/panels/ui_toolbar.h"
#include "ui/state/ui_state.h"

#include "bench/bench_scale.h"

#include <benchmark/benchmark.h>

#include <numeric>

namespace {

// Measures two repaint paths, drawing into memory surfaces. The toolbar benchmark sends a click,
// syncs the new play state, joins the dirty rectangles into one and draws that part on a fresh
// canvas. The meter benchmarks use a Meter_console, which registers a control with ever-changing
// levels as the dispatcher. One of them redraws just the invalidated meters on a surface kept
// between passes, the other clears the surface and redraws them all.
constexpr float kToolbarWidth = 1024, kToolbarHeight = 50;
constexpr int kStrips = 64;
constexpr float kConsoleWidth = 1024, kConsoleHeight = 768;

// Flips from y upwards to y downwards and rounds outwards for rectangles right of x = 0 and below
// y = 0, as the toolbar's are. The casts cut off the fraction, and the + 1 takes in a partly
// covered last column and row. For example x 10.5, y -40.25, width 20, height 10 gives left 10,
// top 30, right 31, bottom 41.
Canvas_device_rect deviceRect(const UI_rect& r)
{
    return {std::int32_t(r.x), std::int32_t(-(r.y + r.height)), std::int32_t(r.x + r.width) + 1,
            std::int32_t(-r.y) + 1};
}

void BM_ToolbarPlayClickToRepaint(benchmark::State& state)
{
    Score_model model;
    buildLayoutBenchScore(model, benchSize(16u, 2u), benchSize(200u, 8u));
    Canvas_resources resources;
    // Serves building and layout only; each timed pass draws on a canvas of its own.
    Canvas_skia_win measuring(&resources, nullptr, {0, -std::int32_t(kToolbarHeight), std::int32_t(kToolbarWidth), 0},
                              1.0f);
    UI_toolbar toolbar;
    toolbar.setDocument(&model);
    toolbar.buildContents(nullptr, &measuring);
    toolbar.setFrame(0, -kToolbarHeight, kToolbarWidth, kToolbarHeight);
    toolbar.layout(&measuring);
    std::vector<std::int32_t> markers(benchSize(200u, 8u));
    std::iota(markers.begin(), markers.end(), 1);
    toolbar.setTimelineMarkers(markers, {});
    // Drops the requests left by the setup, so that the first pass repaints what its own click
    // dirtied.
    toolbar.clearRequests();
    // Read after the layout, so that the click hits the middle of the button where it finally
    // lies.
    const UI_interface_area& play = *toolbar.m_play_button;
    const float x = play.m_internal_loc.x + play.m_width / 2, y = play.m_internal_loc.y + play.m_height / 2;
    UI_state editing;
    bool playing = false;
    std::size_t repainted = 0;
    for (auto _ : state) {
        toolbar.onPointerDown(x, y, 1, 0);
        toolbar.onPointerUp(x, y, 1.0f);
        // The window runs the command; the state it leaves comes back.
        playing = !playing;
        // No command runs here: the flag is flipped by hand, so every pass brings a real change,
        // on in the first, off in the second.
        editing.modes().setPlaying(playing);
        toolbar.syncFromState(&editing);
        UI_rect dirty{};
        // Zero width means nothing gathered yet, so the first rectangle is taken as it is and not
        // joined with the empty one at the origin. The result is one bounding box, including any
        // gap between the rectangles.
        for (const UI_rect& r : toolbar.m_requests.m_dirty_rects)
            dirty = dirty.width == 0 ? r : unionOf(dirty, r);
        // A general dirty flag, or no rectangle at all, means the whole toolbar, so the canvas
        // below never gets an empty area.
        if (toolbar.m_requests.m_dirty || dirty.width == 0)
            dirty = {0, -kToolbarHeight, kToolbarWidth, kToolbarHeight};
        // Made inside the loop, so the cost of a surface of the dirty size counts as part of the
        // repaint.
        Canvas_skia_win canvas(&resources, nullptr, deviceRect(dirty), 1.0f);
        canvas.setDevicePixel(1.0f);
        toolbar.draw(&canvas, dirty, false);
        benchmark::DoNotOptimize(canvas.raster().pixels());
        repainted = std::size_t(dirty.width * dirty.height);
        // Without this the next pass would join its rectangles with those of earlier clicks.
        toolbar.clearRequests();
    }
    state.counters["repainted_px"] = double(repainted);
    state.counters["play_on"] = toolbar.m_play_button->isSelected() ? 1 : 0;
}
BENCHMARK(BM_ToolbarPlayClickToRepaint)->Unit(benchmark::kMillisecond);

// Levels that change on every call, one reading per strip.
class Metering_control final : public Quiet_control {
public:
    std::int32_t playingDocument() const override { return m_document; }
    bool copyMeters(std::vector<MeterReading>& readings) override
    {
        // Counted up before use, so the first call has tick 1: strip 5 then reads 0.06 left and
        // 0.11 right. Levels climb by 0.01 a call and wrap from 0.99 to 0.
        ++m_tick;
        readings.resize(kStrips);
        for (int i = 0; i < kStrips; ++i) {
            // Must match the track references that Meter_console gives its strips.
            readings[std::size_t(i)].track_ref = 1000 + i;
            readings[std::size_t(i)].updated = true;
            readings[std::size_t(i)].peak_left = float((m_tick + i) % 100) / 100.0f;
            readings[std::size_t(i)].peak_right = float((m_tick + 2 * i) % 100) / 100.0f;
        }
        return true;
    }
    std::int32_t m_document = 0;
    int m_tick = 0;
};

struct Meter_console {
    Meter_console()
    {
        for (int i = 0; i < kStrips; ++i) {
            UI_mixer_strip strip;
            strip.m_track.m_track_ref = std::uint32_t(1000 + i);
            strip.m_meter = std::make_shared<UI_mixer_meter>(nullptr);
            // A meter every 15 units, 11 wide: the last one ends at 10 + 945 + 11 = 966, inside
            // the 1024 wide surface.
            const UI_rect frame{10.0f + 15.0f * float(i), -700, 11, 250};
            strip.m_meter->setFrame(frame);
            strip.m_meter->m_bounds = frame;
            strips.m_strips.push_back(strip);
        }
        UI_toolbar().prepareCanvas(&canvas);
        canvas.setDevicePixel(1.0f);
        // Set before registering, so the control already names the document whose id the
        // benchmarks pass to updateMeters.
        control.m_document = model.documentId();
        registerDispatcher(&control);
    }
    // Runs before the members are destroyed, so the dispatcher never points at a dead control.
    ~Meter_console() { registerDispatcher(nullptr); }

    Score_model model;
    Metering_control control;
    UI_mixer_strips strips;
    // Declared before the canvas, which holds its address: it is built first and destroyed last.
    Canvas_resources resources;
    Canvas_skia_win canvas{
        &resources, nullptr, {0, 0, std::int32_t(kConsoleWidth), std::int32_t(kConsoleHeight)}, 1.0f};
};

void BM_StripMeterRefresh(benchmark::State& state)
{
    Meter_console console;
    for (auto _ : state) {
        console.strips.updateMeters(console.model.documentId());
        for (auto& strip : console.strips.m_strips) {
            // The surface keeps its pixels between passes, so a skipped meter still shows its last
            // drawing.
            if (!strip.m_meter->isInvalidated())
                continue;
            strip.m_meter->draw(&console.canvas);
            // Lets the next pass tell newly changed meters from those already drawn.
            strip.m_meter->setInvalidated(false);
        }
        benchmark::DoNotOptimize(console.canvas.raster().pixels());
    }
}
BENCHMARK(BM_StripMeterRefresh)->Unit(benchmark::kMicrosecond);

void BM_StripMeterFullRedraw(benchmark::State& state)
{
    Meter_console console;
    for (auto _ : state) {
        console.strips.updateMeters(console.model.documentId());
        // Wipes every meter, so each must be drawn again whatever its flag says.
        console.canvas.clearToColor(40, 40, 40);
        for (auto& strip : console.strips.m_strips) {
            strip.m_meter->draw(&console.canvas);
            strip.m_meter->setInvalidated(false);
        }
        benchmark::DoNotOptimize(console.canvas.raster().pixels());
    }
}
BENCHMARK(BM_StripMeterFullRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
