// The real program on the generated 16-part x 200-measure score under a
// private X server, driven through the test extension as a user drives it:
// each input timed from its sending to the first read-back of the window's
// rectangle of the screen that differs from the picture before it (the X
// server's pixels, so the figure includes the program's event handling,
// paste-up, drawing and the copy to the screen). The read-backs go through
// shared memory, each well under a millisecond, one each time the server
// reports drawing on the screen (back to back where it cannot report): the
// figure is late by at most one of them, and the watch does not fill the
// memory bus that the program's paste-up shares. The inputs: a wheel notch,
// a note entered by a click of the note tool, its Ctrl+Z and Ctrl+Y, a note
// head's drag and a dynamic's drag released, and the click as the first edit
// of a program just started. Twenty inputs each; the counters give the
// median, the maximum and the first. The target: a frame, 16 ms. Skipped
// without Xvfb.
#include "tests/support/window/program_session.h"
#include "tests/support/window/shm_screen.h"
#include "text/text_convert.h"

#include "bench/bench_scale.h"
#include "bench/window_bench_score.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace win = platform::window;
using test_support::ProgramSession;

// Twenty of each; a smoke run (bench_scale.h) sends a few. Even: the
// wheel's notches, down and up in turn, end where they began.
const int kInputs = benchSize(20, 4);
// A point over the first system's staves and one off the page.
constexpr win::Point kOverTheScore{500, 300};
// Window pixels on the generated score as the program opens it (staff
// lines 3 pixels apart): the first part's quarter rest in measure 4, the
// head of its first eighth, and how far up a drag takes that head (a few
// steps).
constexpr win::Point kFirstRest{312, 258};
constexpr win::Point kFirstNoteHead{115, 260};
constexpr int kPitchDragPixels = 4;
// The first part's dynamic in measure 9 (its "p", below the staff), and how
// far down a drag takes it.
constexpr win::Point kFirstDynamic{556, 273};
constexpr int kDynamicDragPixels = 6;
// How long the picture holds still before an input is sent: the repaints
// of what came before it are done.
constexpr int kQuietMs = 200;

// The score the inputs meet, the same for every session: the full size
// always, as the inputs' points are on its layout.
test_support::ProgramOptions benchOptions()
{
    test_support::ProgramOptions options;
    options.scores = {toUtf8(fullSizeWindowBenchScore().path)};
    return options;
}

// The session the benchmarks share; each leaves the score as it found it.
ProgramSession* benchSession(std::string& error)
{
    static std::unique_ptr<ProgramSession> session;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        session = ProgramSession::start(benchOptions(), failure);
    }
    error = failure;
    return session.get();
}

// The window's rectangle of the screen, read through shared memory; null,
// with the reason, when the server cannot give it.
std::unique_ptr<test_support::ShmScreen> windowOnScreen(ProgramSession& session, std::string& error)
{
    return test_support::ShmScreen::open(session.displayName(), session.frame(), error);
}

// False, having said why, when the window cannot be read back.
bool canReadBack(benchmark::State& state, ProgramSession& session)
{
    std::string error;
    if (windowOnScreen(session, error))
        return true;
    state.SkipWithError(("skipped: the window cannot be read back through shared memory (" + error + ")").c_str());
    return false;
}

// The time from input() to the first read-back that differs from the still
// picture before it, in milliseconds; nullopt when there was no picture or
// it did not change within the session's wait.
std::optional<double> msToChangedFrame(ProgramSession& session, const std::function<void()>& input)
{
    if (!session.holdsStill(kQuietMs))
        return std::nullopt;
    std::string error;
    const std::unique_ptr<test_support::ShmScreen> screen = windowOnScreen(session, error);
    if (!screen || !screen->read())
        return std::nullopt;
    const std::vector<std::uint8_t> before(screen->pixels(), screen->pixels() + screen->byteCount());
    const bool reported = screen->watchDrawing();
    // Reports of what was drawn before the input.
    screen->waitForDrawing(0);
    const auto start = std::chrono::steady_clock::now();
    input();
    auto end = start;
    const auto wait = std::chrono::milliseconds(ProgramSession::kWaitMs);
    while (end - start < wait) {
        if (reported) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(wait - (end - start));
            if (!screen->waitForDrawing(static_cast<int>(left.count())))
                return std::nullopt;
        }
        const bool read = screen->read();
        end = std::chrono::steady_clock::now();
        if (read && std::memcmp(screen->pixels(), before.data(), before.size()) != 0)
            return std::chrono::duration<double, std::milli>(end - start).count();
    }
    return std::nullopt;
}

// The median as the iteration's time; the median, the maximum and the
// first as counters.
void reportTimes(benchmark::State& state, const std::vector<double>& times)
{
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    state.SetIterationTime(sorted[sorted.size() / 2] / 1000.0);
    state.counters["median_ms"] = sorted[sorted.size() / 2];
    state.counters["max_ms"] = sorted.back();
    state.counters["first_ms"] = times.front();
}

// The median time of one read-back of the window's rectangle: what every
// figure includes up to once, as a counter beside them.
double msPerReadBack(ProgramSession& session)
{
    std::string error;
    const std::unique_ptr<test_support::ShmScreen> screen = windowOnScreen(session, error);
    if (!screen)
        return 0;
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(screen->read());
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// An untimed step that changes the picture, such as an undo: true once it
// did.
bool changesPicture(ProgramSession& session, const std::function<void()>& input)
{
    return msToChangedFrame(session, input).has_value();
}

// One input of a series: prepare(session, i) readies the i-th untimed
// (false when it could not), input(session, i) sends it, and restore(session,
// i), untimed again, undoes what it changed.
struct Input_series {
    std::function<bool(ProgramSession&, int)> prepare = [](ProgramSession&, int) { return true; };
    std::function<void(ProgramSession&, int)> input;
    std::function<bool(ProgramSession&, int)> restore = [](ProgramSession&, int) { return true; };
};

// Times kInputs inputs of the series in the shared session.
void timeInputs(benchmark::State& state, const Input_series& series)
{
    std::string error;
    ProgramSession* session = benchSession(error);
    if (session == nullptr) {
        state.SkipWithError(("skipped: the program did not start on a private X server (" + error + ")").c_str());
        return;
    }
    if (!canReadBack(state, *session))
        return;
    std::vector<double> times;
    for (auto _ : state) {
        times.clear();
        for (int i = 0; i < kInputs; ++i) {
            if (!series.prepare(*session, i)) {
                state.SkipWithError("the input could not be readied");
                return;
            }
            const std::optional<double> ms = msToChangedFrame(*session, [&] { series.input(*session, i); });
            if (!ms) {
                state.SkipWithError("the picture never changed");
                return;
            }
            times.push_back(*ms);
            if (!series.restore(*session, i)) {
                state.SkipWithError("what the input changed could not be undone");
                return;
            }
        }
        reportTimes(state, times);
        state.counters["readback_ms"] = msPerReadBack(*session);
    }
}

void BM_WheelNotchToFrame(benchmark::State& state)
{
    Input_series series;
    series.input = [](ProgramSession& session, int i) {
        session.wheel(kOverTheScore.x, kOverTheScore.y, i % 2 == 0 ? -1 : 1);
    };
    timeInputs(state, series);
}
BENCHMARK(BM_WheelNotchToFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Ctrl+Z, to the picture it changed.
bool undo(ProgramSession& session)
{
    return changesPicture(session, [&] { session.key('z', win::kControl); });
}

// A drag series: the press at `from` and moves of two pixels at a time to
// dy pixels below it (above when negative), untimed: the press selects what
// is there and the moves draw it where it goes; then the release that writes
// the new place, timed; Ctrl+Z (untimed) takes it back.
Input_series dragSeries(win::Point from, int dy)
{
    Input_series series;
    series.prepare = [from, dy](ProgramSession& session, int) {
        session.outlastDoubleClick();
        session.press(from.x, from.y);
        const int step = dy < 0 ? -2 : 2;
        for (int moved = step; moved * step <= dy * step; moved += step)
            session.moveTo(from.x, from.y + moved);
        return session.holdsStill(kQuietMs);
    };
    series.input = [](ProgramSession& session, int) { session.release(); };
    series.restore = [](ProgramSession& session, int) { return undo(session); };
    return series;
}

// The first part's first note head dragged up, to the frame that shows its
// beam laid out anew.
void BM_DragPitchToFrame(benchmark::State& state)
{
    timeInputs(state, dragSeries(kFirstNoteHead, -kPitchDragPixels));
}
BENCHMARK(BM_DragPitchToFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The dynamic dragged down, to the frame that shows the system laid out
// anew.
void BM_DragDynamicToFrame(benchmark::State& state)
{
    timeInputs(state, dragSeries(kFirstDynamic, kDynamicDragPixels));
}
BENCHMARK(BM_DragDynamicToFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The quarter-note key chooses the note tool (which stays chosen: the drag
// above comes first).
constexpr std::uint32_t kQuarterNoteKey = '3';

// The note tool's note drawn at the rest, and a press now starts a click.
bool readyNoteClick(ProgramSession& session)
{
    session.moveTo(kFirstRest.x, kFirstRest.y);
    session.outlastDoubleClick();
    return session.holdsStill(kQuietMs);
}

void clickRest(ProgramSession& session)
{
    session.click(kFirstRest.x, kFirstRest.y);
}

// The note tool chosen before the first input of a series.
bool chooseNoteTool(ProgramSession& session, int i)
{
    return i > 0 || session.key(kQuarterNoteKey);
}

// A click of the note tool on the first part's rest enters a note; Ctrl+Z
// (untimed) takes it back.
void BM_ClickNoteToFrame(benchmark::State& state)
{
    Input_series series;
    series.prepare = [](ProgramSession& session, int i) {
        return chooseNoteTool(session, i) && readyNoteClick(session);
    };
    series.input = [](ProgramSession& session, int) { clickRest(session); };
    series.restore = [](ProgramSession& session, int) { return undo(session); };
    timeInputs(state, series);
}
BENCHMARK(BM_ClickNoteToFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Ctrl+Z taking back the note the note tool entered (untimed) on the rest.
void BM_UndoToFrame(benchmark::State& state)
{
    Input_series series;
    series.prepare = [](ProgramSession& session, int i) {
        return chooseNoteTool(session, i) && readyNoteClick(session) &&
               changesPicture(session, [&] { clickRest(session); });
    };
    series.input = [](ProgramSession& session, int) { session.key('z', win::kControl); };
    timeInputs(state, series);
}
BENCHMARK(BM_UndoToFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Ctrl+Y putting back the note that the note tool entered on the rest and
// Ctrl+Z took back (both untimed); Ctrl+Z (untimed) takes it back again.
void BM_RedoToFrame(benchmark::State& state)
{
    Input_series series;
    series.prepare = [](ProgramSession& session, int i) {
        return chooseNoteTool(session, i) && readyNoteClick(session) &&
               changesPicture(session, [&] { clickRest(session); }) && undo(session);
    };
    series.input = [](ProgramSession& session, int) { session.key('y', win::kControl); };
    series.restore = [](ProgramSession& session, int) { return undo(session); };
    timeInputs(state, series);
}
BENCHMARK(BM_RedoToFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The program started anew for each input (untimed, to its first paint,
// with the note tool chosen), then its first edit: the click on the rest
// above. The program then saves the session's copy as it closes.
void BM_FirstEditAfterOpenToFrame(benchmark::State& state)
{
    std::vector<double> times;
    for (auto _ : state) {
        times.clear();
        for (int i = 0; i < kInputs; ++i) {
            std::string error;
            std::unique_ptr<ProgramSession> session = ProgramSession::start(benchOptions(), error);
            if (!session) {
                state.SkipWithError(
                    ("skipped: the program did not start on a private X server (" + error + ")").c_str());
                return;
            }
            if (!canReadBack(state, *session))
                return;
            if (!chooseNoteTool(*session, 0) || !readyNoteClick(*session)) {
                state.SkipWithError("the note tool could not be readied");
                return;
            }
            const std::optional<double> ms = msToChangedFrame(*session, [&] { clickRest(*session); });
            if (!ms) {
                state.SkipWithError("the picture never changed");
                return;
            }
            if (!session->waitForTitle("generated* - Scrivo")) {
                state.SkipWithError("the click changed no score");
                return;
            }
            times.push_back(*ms);
            // Closing asks about the change; Return saves it. (Should the
            // question not come, the session ends the program itself.)
            session->requestClose();
            const auto question =
                session->waitForWindow([](const test_support::ProgramWindow& w) { return !w.normal; });
            if (question && session->waitForFocus(question->id)) {
                session->key(win::kKeyReturn);
                session->waitForExit();
            }
        }
        reportTimes(state, times);
    }
}
BENCHMARK(BM_FirstEditAfterOpenToFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
