// The real program on the generated 16-part x 200-measure score under a
// private X server, driven through the test extension as a user drives it:
// each input timed from its sending to the first screenshot that differs
// from the picture before it (the X server's pixels read back, so the
// figure includes the program's event handling, paste-up, drawing and the
// copy to the screen, and up to one read-back's time, a few milliseconds,
// as the screenshots are taken back to back). Twenty
// inputs each; the counters give the median and the maximum. The target: a
// frame, 16 ms. Skipped without Xvfb.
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
// A point over the first system's staves and one off the page.
constexpr win::Point kOverTheScore{500, 300};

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
// before; input(i) sends the i-th.
void timeInputs(benchmark::State& state, const std::function<void(ProgramSession&, int)>& input)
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

}  // namespace
