// The real program on the generated 16-part x 200-measure score under a
// private X server, driven through the test extension as a user drives it:
// each input timed from its sending to the first read-back of the window's
// rectangle of the screen that shows the finished edit: the picture that
// then holds still (the X server's pixels, so the figure includes the
// program's event handling, paste-up, drawing, its idle steps and the copy to
// the screen), checked against what the input was to do. The read-backs go
// through shared memory, each well under a millisecond, one each time the
// server reports drawing on the screen (back to back where it cannot
// report): the figure is late by at most one of them, and the watch does not
// fill the memory bus that the program's paste-up shares. The inputs: a wheel
// notch, a note entered by a click of the note tool, its Ctrl+Z and Ctrl+Y, a
// note head's and a dynamic's drag (press, moves, release), and the click as
// the first edit of a program just started (then Ctrl+Z at once as the
// second), once the picture holds still and at once after the first paint,
// while the pages out of sight are laid out (that click to the first frame
// that shows it done).
// Twenty inputs each; the counters give the median, the maximum, the first
// and the median time to the first changed read-back. The target: a frame,
// 16 ms. Skipped without Xvfb.
#include "platform/graphics/gfx_surfaces.h"
#include "tests/support/window/program_session.h"
#include "tests/support/window/shm_screen.h"
#include "text/text_convert.h"

#include "bench/bench_scale.h"
#include "bench/window_bench_score.h"
#include "tests/support/pixel_at.h"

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
#include <utility>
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
// How long the picture holds still before an input is sent (the repaints
// of what came before it are done), and after it (its finished frame):
// 200 ms, or SCRIVO_BENCH_QUIET_MS. The suite's single runs share a busy
// machine, where one edit's frames may lie further apart.
int quietMs()
{
    static const int ms = [] {
        const char* given = std::getenv("SCRIVO_BENCH_QUIET_MS");
        const int value = given != nullptr ? std::atoi(given) : 0;
        return value > 0 ? value : 200;
    }();
    return ms;
}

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

// A picture of the window's rectangle, as read back.
using Picture = std::vector<std::uint8_t>;

// The box of `half` pixels about `at` in a picture of the window, row by
// row: what an edit at that point changes.
Picture boxOf(ProgramSession& session, const Picture& picture, win::Point at, int half = 60)
{
    const win::Rect frame = session.frame();
    Picture box;
    for (int y = std::max(0, at.y - half); y < std::min(frame.height, at.y + half); ++y) {
        const int left = std::max(0, at.x - half), right = std::min(frame.width, at.x + half);
        const std::size_t from =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(left)) * 4;
        box.insert(box.end(), picture.begin() + static_cast<std::ptrdiff_t>(from),
                   picture.begin() + static_cast<std::ptrdiff_t>(from + static_cast<std::size_t>(right - left) * 4));
    }
    return box;
}

// What an input did to the window: the time to the first read-back that
// differs from the still picture before it, and to the first read-back of
// the picture that then holds still for quietMs() (the finished frame, which
// a user waits for), in milliseconds; both pictures.
struct Input_frames {
    double firstChangeMs = 0;
    double finishedMs = 0;
    // With a watched point: the first read-back whose box about it is as in
    // the finished frame (the input's own frame, while other parts of the
    // window may still change).
    double watchedMs = 0;
    Picture before;
    Picture finished;
};

// The input's frames; nullopt when there was no picture, it did not change
// within the session's wait, or it kept changing. waitForQuiet: the still
// picture is waited for before the input (false for an input sent at once
// after another's finished frame). watch: the point whose box gives
// watchedMs.
std::optional<Input_frames> inputFrames(ProgramSession& session, const std::function<void()>& input,
                                        bool waitForQuiet = true, std::optional<win::Point> watch = std::nullopt)
{
    if (waitForQuiet && !session.holdsStill(quietMs()))
        return std::nullopt;
    std::string error;
    const std::unique_ptr<test_support::ShmScreen> screen = windowOnScreen(session, error);
    if (!screen || !screen->read())
        return std::nullopt;
    Input_frames frames;
    frames.before.assign(screen->pixels(), screen->pixels() + screen->byteCount());
    Picture last = frames.before;
    const bool reported = screen->watchDrawing();
    // Reports of what was drawn before the input.
    screen->waitForDrawing(0);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    input();
    const auto wait = std::chrono::milliseconds(ProgramSession::kWaitMs);
    const auto quiet = std::chrono::milliseconds(quietMs());
    std::optional<Clock::time_point> changed;
    // Each change's time and, with a watched point, its box there.
    std::vector<std::pair<double, Picture>> watched;
    for (auto now = start; now - start < wait; now = Clock::now()) {
        if (changed && now - *changed >= quiet)
            break;
        if (reported) {
            const auto limit = changed ? quiet - (now - *changed) : wait - (now - start);
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(limit);
            if (!screen->waitForDrawing(static_cast<int>(std::max<std::int64_t>(left.count(), 1)))) {
                if (changed)
                    break;
                return std::nullopt;
            }
        }
        const bool read = screen->read();
        const auto end = Clock::now();
        if (!read || std::memcmp(screen->pixels(), last.data(), last.size()) == 0)
            continue;
        if (!changed)
            frames.firstChangeMs = std::chrono::duration<double, std::milli>(end - start).count();
        changed = end;
        last.assign(screen->pixels(), screen->pixels() + screen->byteCount());
        if (watch)
            watched.emplace_back(std::chrono::duration<double, std::milli>(end - start).count(),
                                 boxOf(session, last, *watch));
    }
    // A quiet wait ends no earlier than quietMs() after the last change.
    if (!changed || Clock::now() - *changed < quiet || last == frames.before)
        return std::nullopt;
    frames.finishedMs = std::chrono::duration<double, std::milli>(*changed - start).count();
    frames.watchedMs = frames.finishedMs;
    if (watch) {
        const Picture done = boxOf(session, last, *watch);
        const auto first =
            std::find_if(watched.begin(), watched.end(), [&](const auto& w) { return w.second == done; });
        if (first != watched.end())
            frames.watchedMs = first->first;
    }
    frames.finished = std::move(last);
    return frames;
}

// The median of the finished frames as the iteration's time; their median,
// maximum and first, and the median of the first changes, as counters.
void reportTimes(benchmark::State& state, const std::vector<double>& finished, const std::vector<double>& firstChange)
{
    const auto median = [](std::vector<double> times) {
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    state.SetIterationTime(median(finished) / 1000.0);
    state.counters["median_ms"] = median(finished);
    state.counters["max_ms"] = *std::max_element(finished.begin(), finished.end());
    state.counters["first_ms"] = finished.front();
    state.counters["first_change_median_ms"] = median(firstChange);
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

// An untimed step that changes the picture, such as an undo: its frames
// once it did.
std::optional<Input_frames> changesPicture(ProgramSession& session, const std::function<void()>& input)
{
    return inputFrames(session, input);
}

// One input of a series: prepare(session, i) readies the i-th untimed
// (false when it could not), input(session, i) sends it, check(session,
// frames, i) says whether its finished frame shows what it was to do, and
// restore(session, frames, i), untimed again, undoes what it changed.
struct Input_series {
    std::function<bool(ProgramSession&, int)> prepare = [](ProgramSession&, int) { return true; };
    std::function<void(ProgramSession&, int)> input;
    std::function<bool(ProgramSession&, const Input_frames&, int)> check = [](ProgramSession&, const Input_frames&,
                                                                              int) { return true; };
    std::function<bool(ProgramSession&, const Input_frames&, int)> restore = [](ProgramSession&, const Input_frames&,
                                                                                int) { return true; };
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
    std::vector<double> finished, firstChange;
    for (auto _ : state) {
        finished.clear();
        firstChange.clear();
        for (int i = 0; i < kInputs; ++i) {
            if (!series.prepare(*session, i)) {
                state.SkipWithError("the input could not be readied");
                return;
            }
            const std::optional<Input_frames> frames = inputFrames(*session, [&] { series.input(*session, i); });
            if (!frames) {
                state.SkipWithError("the picture never changed, or never held still");
                return;
            }
            if (!series.check(*session, *frames, i)) {
                state.SkipWithError("the finished frame does not show what the input was to do");
                return;
            }
            finished.push_back(frames->finishedMs);
            firstChange.push_back(frames->firstChangeMs);
            if (!series.restore(*session, *frames, i)) {
                state.SkipWithError("what the input changed could not be undone");
                return;
            }
        }
        reportTimes(state, finished, firstChange);
        state.counters["readback_ms"] = msPerReadBack(*session);
    }
}

// Notches down and up in turn: each up notch's finished frame is the picture
// from before the down notch.
void BM_WheelNotchToFrame(benchmark::State& state)
{
    auto beforeDown = std::make_shared<Picture>();
    Input_series series;
    series.input = [](ProgramSession& session, int i) {
        session.wheel(kOverTheScore.x, kOverTheScore.y, i % 2 == 0 ? -1 : 1);
    };
    series.check = [beforeDown](ProgramSession&, const Input_frames& frames, int i) {
        if (i % 2 == 0) {
            *beforeDown = frames.before;
            return true;
        }
        return frames.finished == *beforeDown;
    };
    timeInputs(state, series);
}
BENCHMARK(BM_WheelNotchToFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Ctrl+Z, to its finished frame.
std::optional<Input_frames> undo(ProgramSession& session)
{
    return changesPicture(session, [&] { session.key('z', win::kControl); });
}

// Ctrl+Z (untimed) taking back the input whose frames are given: the box
// about `at` is again as it was before it.
bool undoesAt(ProgramSession& session, const Input_frames& frames, win::Point at)
{
    const std::optional<Input_frames> undone = undo(session);
    return undone && boxOf(session, undone->finished, at) == boxOf(session, frames.before, at);
}

// A drag: the press at `from`, moves of two pixels at a time to dy pixels
// below it (above when negative) and the release that writes the new place,
// the whole gesture timed from the press; the box about `from` has changed.
// Ctrl+Z (untimed) takes it back.
Input_series dragSeries(win::Point from, int dy)
{
    Input_series series;
    series.prepare = [](ProgramSession& session, int) {
        session.outlastDoubleClick();
        return true;
    };
    series.input = [from, dy](ProgramSession& session, int) {
        session.press(from.x, from.y);
        const int step = dy < 0 ? -2 : 2;
        for (int moved = step; moved * step <= dy * step; moved += step)
            session.moveTo(from.x, from.y + moved);
        session.release();
    };
    series.check = [from](ProgramSession& session, const Input_frames& frames, int) {
        return boxOf(session, frames.finished, from) != boxOf(session, frames.before, from);
    };
    series.restore = [from](ProgramSession& session, const Input_frames& frames, int) {
        return undoesAt(session, frames, from);
    };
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
    return session.holdsStill(quietMs());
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

// True when the box about the rest differs between the frames' pictures:
// the click entered a note there.
bool changedAtRest(ProgramSession& session, const Input_frames& frames)
{
    return boxOf(session, frames.finished, kFirstRest) != boxOf(session, frames.before, kFirstRest);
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
    series.check = [](ProgramSession& session, const Input_frames& frames, int) {
        return changedAtRest(session, frames);
    };
    series.restore = [](ProgramSession& session, const Input_frames& frames, int) {
        return undoesAt(session, frames, kFirstRest);
    };
    timeInputs(state, series);
}
BENCHMARK(BM_ClickNoteToFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The note the note tool entered (untimed) on the rest, readied for an undo
// or a redo: the frames of its click.
std::optional<Input_frames> enterNote(ProgramSession& session, int i)
{
    if (!chooseNoteTool(session, i) || !readyNoteClick(session))
        return std::nullopt;
    std::optional<Input_frames> clicked = changesPicture(session, [&] { clickRest(session); });
    if (!clicked || !changedAtRest(session, *clicked))
        return std::nullopt;
    return clicked;
}

// Ctrl+Z taking back the note the note tool entered (untimed) on the rest:
// the box about the rest is again as before the click.
void BM_UndoToFrame(benchmark::State& state)
{
    auto clicked = std::make_shared<Input_frames>();
    Input_series series;
    series.prepare = [clicked](ProgramSession& session, int i) {
        std::optional<Input_frames> frames = enterNote(session, i);
        if (frames)
            *clicked = std::move(*frames);
        return frames.has_value();
    };
    series.input = [](ProgramSession& session, int) { session.key('z', win::kControl); };
    series.check = [clicked](ProgramSession& session, const Input_frames& frames, int) {
        return boxOf(session, frames.finished, kFirstRest) == boxOf(session, clicked->before, kFirstRest);
    };
    timeInputs(state, series);
}
BENCHMARK(BM_UndoToFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Ctrl+Y putting back the note that the note tool entered on the rest and
// Ctrl+Z took back (both untimed): the box about the rest is again as the
// click left it. Ctrl+Z (untimed) takes it back again.
void BM_RedoToFrame(benchmark::State& state)
{
    auto clicked = std::make_shared<Input_frames>();
    Input_series series;
    series.prepare = [clicked](ProgramSession& session, int i) {
        std::optional<Input_frames> frames = enterNote(session, i);
        if (!frames || !undoesAt(session, *frames, kFirstRest))
            return false;
        *clicked = std::move(*frames);
        return true;
    };
    series.input = [](ProgramSession& session, int) { session.key('y', win::kControl); };
    series.check = [clicked](ProgramSession& session, const Input_frames& frames, int) {
        return boxOf(session, frames.finished, kFirstRest) == boxOf(session, clicked->finished, kFirstRest);
    };
    series.restore = [](ProgramSession& session, const Input_frames&, int) { return undo(session).has_value(); };
    timeInputs(state, series);
}
BENCHMARK(BM_RedoToFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Closes the session's program, saving its changed score when it asks.
void closeSaving(ProgramSession& session)
{
    // Closing asks about the change; Return saves it. (Should the question
    // not come, the session ends the program itself.)
    session.requestClose();
    const auto question = session.waitForWindow([](const test_support::ProgramWindow& w) { return !w.normal; });
    if (question && session.waitForFocus(question->id)) {
        session.key(win::kKeyReturn);
        session.waitForExit();
    }
}

// True when the box about `at` shows the score drawn: page white and
// staff-line black both, as the screen behind a window just mapped does not.
bool showsScoreAt(platform::gfx::RasterSurface& shot, win::Point at, int half = 60)
{
    constexpr int kLight = 200, kDark = 100;
    std::size_t light = 0, dark = 0, all = 0;
    for (int y = std::max(0, at.y - half); y < std::min(shot.height(), at.y + half); ++y) {
        for (int x = std::max(0, at.x - half); x < std::min(shot.width(), at.x + half); ++x) {
            const std::uint32_t argb = test_support::pixelAt(shot, x, y);
            const int r = static_cast<int>((argb >> 16) & 0xff), g = static_cast<int>((argb >> 8) & 0xff),
                      b = static_cast<int>(argb & 0xff);
            light += r > kLight && g > kLight && b > kLight;
            dark += r < kDark && g < kDark && b < kDark;
            ++all;
        }
    }
    return all > 0 && light * 4 >= all && dark * 100 >= all;
}

// The program started anew, to its first paint. A start waits for a picture
// that holds still, which comes only once the pages out of sight are laid
// out too; atFirstPaint returns at the first read-back that shows the score
// at the rest instead, while they may still be.
std::unique_ptr<ProgramSession> startAnew(bool atFirstPaint, std::string& error)
{
    test_support::ProgramOptions options = benchOptions();
    options.wait_for_window = !atFirstPaint;
    std::unique_ptr<ProgramSession> session = ProgramSession::start(options, error);
    if (!session || !atFirstPaint)
        return session;
    const auto window = session->waitForWindow([](const test_support::ProgramWindow& w) { return w.normal; });
    if (!window) {
        error = "the score window was not mapped; the program wrote: " + session->errorOutput();
        return nullptr;
    }
    session->useWindow(window->id);
    if (!session->waitForFirstPicture(
            [](platform::gfx::RasterSurface& shot) { return showsScoreAt(shot, kFirstRest); })) {
        error = "the score window never showed the score; the program wrote: " + session->errorOutput();
        return nullptr;
    }
    return session;
}

// The program started anew for each input (untimed), then its first edit:
// the click on the rest above, timed once the picture holds still
// (firstWaitsForQuiet) or at once after the first paint, while the pages
// out of sight are laid out: then the click's time is that of the first
// frame that shows the box about the rest as it ends (the whole window
// holding still, later while those pages are laid out, as counters). Then, at once
// after the click's finished frame, Ctrl+Z as the second edit (its median
// and maximum as counters): the box about the rest is again as before the
// click. Ctrl+Y (untimed) puts the note back as the click's finished frame
// showed it, and the program saves the session's copy as it closes.
void timeFirstEdits(benchmark::State& state, bool firstWaitsForQuiet)
{
    std::vector<double> clicked, firstChange, still, second;
    for (auto _ : state) {
        clicked.clear();
        firstChange.clear();
        still.clear();
        second.clear();
        for (int i = 0; i < kInputs; ++i) {
            std::string error;
            std::unique_ptr<ProgramSession> session = startAnew(!firstWaitsForQuiet, error);
            if (!session) {
                state.SkipWithError(
                    ("skipped: the program did not start on a private X server (" + error + ")").c_str());
                return;
            }
            if (!canReadBack(state, *session))
                return;
            if (firstWaitsForQuiet ? !chooseNoteTool(*session, 0) || !readyNoteClick(*session)
                                   : !session->key(kQuarterNoteKey)) {
                state.SkipWithError("the note tool could not be readied");
                return;
            }
            if (!firstWaitsForQuiet)
                session->moveTo(kFirstRest.x, kFirstRest.y);
            const std::optional<Input_frames> frames = inputFrames(
                *session, [&] { clickRest(*session); }, firstWaitsForQuiet,
                firstWaitsForQuiet ? std::nullopt : std::optional<win::Point>(kFirstRest));
            if (!frames || !changedAtRest(*session, *frames)) {
                state.SkipWithError("the click changed nothing at the rest, or the picture never held still");
                return;
            }
            if (!session->waitForTitle("generated* - Scrivo")) {
                state.SkipWithError("the click changed no score");
                return;
            }
            // Sent at once, the click's picture before may lack the note
            // tool's note at the pointer: the undo then differs from the
            // click's finished frame about the rest.
            const std::optional<Input_frames> undone = inputFrames(
                *session, [&] { session->key('z', win::kControl); }, false);
            const Picture clickedBox = boxOf(*session, frames->finished, kFirstRest);
            if (!undone || (firstWaitsForQuiet ? boxOf(*session, undone->finished, kFirstRest) !=
                                                     boxOf(*session, frames->before, kFirstRest)
                                               : boxOf(*session, undone->finished, kFirstRest) == clickedBox)) {
                state.SkipWithError("Ctrl+Z after the first edit did not take it back");
                return;
            }
            // Put back, the note shows as the click's finished frame showed it.
            const std::optional<Input_frames> redone =
                changesPicture(*session, [&] { session->key('y', win::kControl); });
            if (!redone || boxOf(*session, redone->finished, kFirstRest) != clickedBox) {
                state.SkipWithError("Ctrl+Y did not put the note back as the click's frame showed it");
                return;
            }
            clicked.push_back(frames->watchedMs);
            firstChange.push_back(frames->firstChangeMs);
            still.push_back(frames->finishedMs);
            second.push_back(undone->finishedMs);
            closeSaving(*session);
        }
        reportTimes(state, clicked, firstChange);
        std::sort(still.begin(), still.end());
        state.counters["still_median_ms"] = still[still.size() / 2];
        state.counters["still_max_ms"] = still.back();
        std::sort(second.begin(), second.end());
        state.counters["second_median_ms"] = second[second.size() / 2];
        state.counters["second_max_ms"] = second.back();
    }
}

void BM_FirstEditAfterOpenToFrame(benchmark::State& state)
{
    timeFirstEdits(state, true);
}
BENCHMARK(BM_FirstEditAfterOpenToFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The note tool's key, the pointer's move and the click sent at once after
// the first paint: the pages out of sight are laid out meanwhile.
void BM_ClickAtFirstPaintToFrame(benchmark::State& state)
{
    timeFirstEdits(state, false);
}
BENCHMARK(BM_ClickAtFirstPaintToFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
