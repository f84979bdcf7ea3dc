// The real program on the generated 16-part x 200-measure score under a
// private X server, driven through the test extension as a user drives it:
// each input timed from its sending to the first screenshot that differs
// from the picture before it (the X server's pixels read back, so the
// figure includes the program's event handling, paste-up, drawing and the
// copy to the screen, and up to one read-back's time, a few milliseconds,
// as the screenshots are taken back to back): a wheel notch, a note
// entered by a click of the note tool, its Ctrl+Z. Twenty inputs each; the
// counters give the median and the maximum. The target: a frame, 16 ms.
// Skipped without Xvfb.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/support/window/program_session.h"
#include "text/text_convert.h"

#include "bench/window_bench_score.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace gfx = platform::gfx;
namespace win = platform::window;
using test_support::ProgramSession;

constexpr int kInputs = 20;
// A point over the first system's staves, one right of the page.
constexpr win::Point kOverTheScore{500, 300};
constexpr win::Point kOffThePage{900, 400};
// The first staff's quarter rest that ends its fourth measure, on the
// staff's middle line, where the score as opened draws it.
constexpr win::Point kFirstStaffRest{312, 258};
// The quarter note's key: with nothing selected it chooses the note tool.
constexpr std::uint32_t kQuarterNoteKey = '3';

bool samePixels(gfx::RasterSurface& a, gfx::RasterSurface& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    return std::memcmp(a.pixels(), b.pixels(), std::size_t(a.width()) * std::size_t(a.height()) * 4) == 0;
}

ProgramSession* benchSession(std::string& error)
{
    static std::unique_ptr<ProgramSession> session;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        test_support::ProgramOptions options;
        options.scores = {toUtf8(windowBenchScore().path)};
        session = ProgramSession::start(options, failure);
    }
    error = failure;
    return session.get();
}

// Times kInputs inputs, each once the picture has settled after the one
// before; input(i) sends the i-th. prepare(i), when given, runs untimed
// before it (false: it could not) and the picture settles after it (an edit for an undo to take
// back, the pointer moved to where a click will be).
void timeInputs(benchmark::State& state, const std::function<void(ProgramSession&, int)>& input,
                const std::function<bool(ProgramSession&, int)>& prepare = {})
{
    std::string error;
    ProgramSession* session = benchSession(error);
    if (session == nullptr) {
        state.SkipWithError(("skipped: the program did not start on a private X server (" + error + ")").c_str());
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        times.clear();
        for (int i = 0; i < kInputs; ++i) {
            if (prepare && !prepare(*session, i)) {
                state.SkipWithError("the score did not come back to where the input starts");
                return;
            }
            std::unique_ptr<gfx::RasterSurface> before = session->settledPicture();
            if (!before) {
                state.SkipWithError("no picture of the window");
                return;
            }
            const auto start = std::chrono::steady_clock::now();
            input(*session, i);
            // Screenshots back to back: the session's own waits poll too
            // seldom for a frame's time.
            bool changed = false;
            auto end = start;
            while (!changed && end - start < std::chrono::milliseconds(ProgramSession::kWaitMs)) {
                std::unique_ptr<gfx::RasterSurface> now = session->screenshot();
                end = std::chrono::steady_clock::now();
                changed = now != nullptr && !samePixels(*now, *before);
            }
            if (!changed) {
                state.SkipWithError("the picture never changed");
                return;
            }
            times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        }
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        state.SetIterationTime(sorted[sorted.size() / 2] / 1000.0);
        state.counters["median_ms"] = sorted[sorted.size() / 2];
        state.counters["max_ms"] = sorted.back();
        state.counters["first_ms"] = times.front();
    }
}

void BM_WheelNotchToFrame(benchmark::State& state)
{
    timeInputs(state, [](ProgramSession& session, int i) {
        session.wheel(kOverTheScore.x, kOverTheScore.y, i % 2 == 0 ? -1 : 1);
    });
}
BENCHMARK(BM_WheelNotchToFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The note tool's key, once for the session: later clicks over the staves
// enter notes.
void chooseNoteTool(ProgramSession& session)
{
    static bool chosen = false;
    if (chosen)
        return;
    chosen = true;
    session.moveTo(kOverTheScore.x, kOverTheScore.y);
    session.settledPicture();
    session.key(kQuarterNoteKey);
    session.settledPicture();
}

// Whether a note the tool entered is still in the score.
bool g_note_entered = false;

// Until the title says whether the score has unsaved changes as wanted.
bool waitForEdited(ProgramSession& session, bool edited)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ProgramSession::kWaitMs);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string title = session.title();
        const std::size_t end = title.find(" - ");
        if (end != std::string::npos && (end > 0 && title[end - 1] == '*') == edited)
            return true;
    }
    return false;
}

void enterNote(ProgramSession& session, win::Point at = kOverTheScore)
{
    session.click(at.x, at.y);
    g_note_entered = true;
}

void undoEntry(ProgramSession& session)
{
    session.key('z', win::kControl);
    g_note_entered = false;
}

// An untimed step done: the score edited or not as wanted, then its new
// picture drawn. A busy program shows a still picture before it has taken
// the input, so neither the title nor a settled picture alone tells that
// the step is done.
bool stepDone(ProgramSession& session, gfx::RasterSurface& before, bool edited)
{
    return waitForEdited(session, edited) && session.waitForChange(before) != nullptr;
}

// The note tool chosen and the score as opened, the picture settled, then
// the pointer moved to the point. Ctrl+Z is pressed with the pointer off the
// page, so that the tool's note at the pointer stays out of the picture.
bool prepareScore(ProgramSession& session, win::Point pointer)
{
    chooseNoteTool(session);
    session.moveTo(kOffThePage.x, kOffThePage.y);
    if (g_note_entered) {
        if (!waitForEdited(session, true))
            return false;
        std::unique_ptr<gfx::RasterSurface> before = session.settledPicture();
        undoEntry(session);
        if (!before || !stepDone(session, *before, false))
            return false;
    }
    session.settledPicture();
    session.moveTo(pointer.x, pointer.y);
    return true;
}

// A click of the note tool over the first system enters a quarter note
// there; each is taken back, untimed, before the next. The point is over a
// group of eighths, not a rest: the score after it changes, and the
// paste-up builds most systems again (about 22 an edit, against one for the
// in-process click on a rest), so this times the heavy case of an entry.
void BM_ClickNoteToFrame(benchmark::State& state)
{
    timeInputs(
        state, [](ProgramSession& session, int) { enterNote(session); },
        [](ProgramSession& session, int) { return prepareScore(session, kOverTheScore); });
}
BENCHMARK(BM_ClickNoteToFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The same on the first staff's rest, where the note takes the rest's
// place, as the in-process click does.
void BM_ClickNoteOnARestToFrame(benchmark::State& state)
{
    timeInputs(
        state, [](ProgramSession& session, int) { enterNote(session, kFirstStaffRest); },
        [](ProgramSession& session, int) { return prepareScore(session, kFirstStaffRest); });
}
BENCHMARK(BM_ClickNoteOnARestToFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Ctrl+Z taking back a note the tool entered, untimed, just before.
void BM_UndoToFrame(benchmark::State& state)
{
    timeInputs(
        state, [](ProgramSession& session, int) { undoEntry(session); },
        [](ProgramSession& session, int) {
            if (!prepareScore(session, kOverTheScore))
                return false;
            std::unique_ptr<gfx::RasterSurface> before = session.settledPicture();
            enterNote(session);
            if (!before || !stepDone(session, *before, true))
                return false;
            session.moveTo(kOffThePage.x, kOffThePage.y);
            return true;
        });
}
BENCHMARK(BM_UndoToFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
