// The score view's hot paths, in process and without a display: a score file
// opened into a window up to the first paint of a 1024 x 768 view (the demo,
// and a generated 16-part x 200-measure score; the pages out of sight laid
// out after it, and, to compare, all before it), against the same file opened
// by openScoreModel and pasted up alone; one frame of scrolling through a
// page (the offset moved, the whole client painted) at zoom 1 and 3, against
// a plain fill of the same area; objectsAt on a score of about 100 pages
// against the same on the demo's one page; the program's own run to its
// screenshot on a private X server.
#include "app/app_startup.h"
#include "core/core_storage.h"
#include "platform/graphics/gfx_surfaces.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "score/storage/score_storage.h"
#include "tests/support/window/xvfb_server.h"
#include "text/text_convert.h"
#include "tools/make-demo/demo_score.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow.h"

#include "bench/bench_file.h"
#include "bench/bench_scale.h"
#include "bench/window_bench_view.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace gfx = platform::gfx;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

const std::uint32_t kParts = benchSize(16u, 2u);
const std::uint32_t kMeasures = benchSize(200u, 8u);
// About 100 pages of two staves a system.
const std::uint32_t kManyPagesMeasures = benchSize(12000u, 40u);

struct Bench_scores {
    Bench_folder temp{"score-view-bench"};
    ustring demo;
    ustring generated;
    ustring many_pages;

    Bench_scores()
    {
        startApplication(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
        demo = utf8StringToWide(SCRIVO_RESOURCES_FOLDER "/demo/etude-for-two.scrivo");
        generated = write("generated.scrivo", kParts, kMeasures, true);
        many_pages = write("many-pages.scrivo", 2, kManyPagesMeasures, false);
    }

    ustring write(const char* name, std::uint32_t parts, std::uint32_t measures, bool dense)
    {
        Score_document document;
        if (dense)
            buildLayoutBenchScore(document, parts, measures);
        else
            buildGeneratedScore(document, parts, measures);
        const ustring path = utf8StringToWide((temp.path() / name).string());
        Core_storage context;
        if (!writeScoreFileDirect(context, path, kStorageFormatBinary, document)) {
            std::fprintf(stderr, "cannot write %s: %s\n", name, toUtf8(context.errorText()).c_str());
            std::abort();
        }
        return path;
    }
};

Bench_scores& scores()
{
    static Bench_scores s;
    return s;
}

const ustring& scoreOf(std::int64_t which)
{
    return which == 0 ? scores().demo : scores().generated;
}

void BM_OpenToFirstPaint(benchmark::State& state)
{
    const ustring& path = scoreOf(state.range(0));
    auto surface = gfx::RasterSurface::create(kWidth, kHeight);
    for (auto _ : state) {
        Bench_view open;
        if (!open.open(path, kWidth, kHeight, 0.9f, true)) {
            state.SkipWithError("the score did not open");
            return;
        }
        open.paintClient(surface->canvas());
        benchmark::DoNotOptimize(surface->pixels());
        // The rest of the layout, laid out after the first paint.
        state.PauseTiming();
        open.view->finishPasteup();
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) == 0 ? "demo" : "16 x 200");
}
BENCHMARK(BM_OpenToFirstPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same open through its first paint and on to the whole layout, the
// pages out of sight laid out after the paint as the window does.
void BM_OpenFirstPaintToWholeLayout(benchmark::State& state)
{
    const ustring& path = scoreOf(state.range(0));
    auto surface = gfx::RasterSurface::create(kWidth, kHeight);
    for (auto _ : state) {
        Bench_view open;
        if (!open.open(path, kWidth, kHeight, 0.9f, true)) {
            state.SkipWithError("the score did not open");
            return;
        }
        open.paintClient(surface->canvas());
        benchmark::DoNotOptimize(surface->pixels());
        open.view->finishPasteup();
        if (open.view->currentLayout() == nullptr || open.view->currentLayout()->m_pasteup_unfinished) {
            state.SkipWithError("the layout was left unfinished");
            return;
        }
    }
    state.SetLabel(state.range(0) == 0 ? "demo" : "16 x 200");
}
BENCHMARK(BM_OpenFirstPaintToWholeLayout)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same open with the whole layout laid out before the first paint.
void BM_OpenToWholeLayoutPaint(benchmark::State& state)
{
    const ustring& path = scoreOf(state.range(0));
    auto surface = gfx::RasterSurface::create(kWidth, kHeight);
    for (auto _ : state) {
        Bench_view open;
        if (!open.open(path, kWidth, kHeight, 0.9f)) {
            state.SkipWithError("the score did not open");
            return;
        }
        open.paintClient(surface->canvas());
        benchmark::DoNotOptimize(surface->pixels());
    }
    state.SetLabel(state.range(0) == 0 ? "demo" : "16 x 200");
}
BENCHMARK(BM_OpenToWholeLayoutPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Baseline: the model's open path and the first page view's paste-up.
void BM_OpenAndPasteUp(benchmark::State& state)
{
    const ustring& path = scoreOf(state.range(0));
    for (auto _ : state) {
        Score_model model;
        Core_storage context;
        if (!openScoreModel(context, path, model, nullptr)) {
            state.SkipWithError("the score did not open");
            return;
        }
        const std::int32_t index = firstPageView(model);
        ustring error;
        if (index < 0 || !pasteupViewForPrint(model, static_cast<std::uint32_t>(index), error)) {
            state.SkipWithError("no paste-up");
            return;
        }
        benchmark::DoNotOptimize(model.layoutAt(static_cast<std::uint32_t>(index))->m_total_height);
    }
    state.SetLabel(state.range(0) == 0 ? "demo" : "16 x 200");
}
BENCHMARK(BM_OpenAndPasteUp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One frame: the offset one line further through the first page, then what
// the view asks to repaint painted as the window's paint does (the kept
// picture moved, the uncovered strip drawn, cursor and panels over the whole
// client), as every wheel, bar or programmatic scroll ends.
void BM_ScrollFrame(benchmark::State& state)
{
    const float zoom = static_cast<float>(state.range(0));
    Bench_view open;
    if (!open.open(scores().generated, kWidth, kHeight, zoom)) {
        state.SkipWithError("the score did not open");
        return;
    }
    auto surface = gfx::RasterSurface::create(kWidth, kHeight);
    const Score_layout& layout = *open.window.currentLayout();
    const std::int32_t page = std::max(1, static_cast<std::int32_t>(layout.m_page_height * zoom));
    std::int32_t y = 0;
    open.view->invalidateAll();
    open.paintPending(surface->canvas());
    for (auto _ : state) {
        y = (y + 20) % page;
        open.view->setScrollOffset(0, y, true);
        open.paintPending(surface->canvas());
        benchmark::DoNotOptimize(surface->pixels());
    }
}
BENCHMARK(BM_ScrollFrame)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

// Baseline: a plain fill of the same area on the same kind of surface.
void BM_PlainFill(benchmark::State& state)
{
    auto surface = gfx::RasterSurface::create(kWidth - kScrollBarSize, kHeight - kScrollBarSize);
    std::uint32_t colour = 0xFF000000u;
    for (auto _ : state) {
        colour ^= 0x00FFFFFFu;
        surface->canvas().clear(colour);
        benchmark::DoNotOptimize(surface->pixels());
    }
}
BENCHMARK(BM_PlainFill)->Unit(benchmark::kMillisecond);

// Points inside the systems of the layout, drawn once.
std::vector<TPoint> pointsIn(const Score_layout& layout, std::size_t count)
{
    std::mt19937 random(7);
    std::vector<TPoint> points;
    while (points.size() < count && !layout.m_systems.empty()) {
        const Score_system& s = layout.m_systems[random() % layout.m_systems.size()];
        std::uniform_real_distribution<float> x(s.m_bounds.left, s.m_bounds.right);
        std::uniform_real_distribution<float> y(s.m_bounds.bottom, s.m_bounds.top);
        points.push_back(TPoint{x(random), y(random)});
    }
    return points;
}

void BM_ObjectsAt(benchmark::State& state)
{
    Bench_view open;
    if (!open.open(state.range(0) == 0 ? scores().demo : scores().many_pages, kWidth, kHeight, 1.0f)) {
        state.SkipWithError("the score did not open");
        return;
    }
    const Score_layout& layout = *open.window.currentLayout();
    const std::vector<TPoint> points = pointsIn(layout, 256);
    std::size_t i = 0, found = 0;
    std::vector<Score_selection> out;
    for (auto _ : state) {
        out.clear();
        const TPoint& p = points[i++ % points.size()];
        open.view->objectsAt(p.x, p.y, out);
        found += out.size();
    }
    benchmark::DoNotOptimize(found);
    state.SetLabel(std::to_string(layout.m_pages.size()) + " pages");
}
BENCHMARK(BM_ObjectsAt)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The program itself: "scrivo --screenshot PNG FILE" from start to exit on a
// private X server of its own (skipped, saying why, without Xvfb), the same
// files as above. The server outlives the runs (it does not reset as each
// program leaves), so every run meets the same screen.
struct Private_x_server {
    std::unique_ptr<test_support::XvfbServer> xvfb;
    std::string display;
    // Why there is no server, when there is none.
    std::string error;
    Bench_folder session{"score-view-bench-session"};

    Private_x_server()
    {
        xvfb = test_support::XvfbServer::start(error, kWidth, kHeight);
        if (!xvfb)
            return;
        display = xvfb->displayName();
        const std::filesystem::path home = session.path() / "home";
        std::filesystem::create_directories(home);
        std::FILE* asound = std::fopen((home / ".asoundrc").c_str(), "w");
        if (asound != nullptr) {
            std::fputs("pcm.!default { type null }\n", asound);
            std::fclose(asound);
        }
        std::filesystem::create_directories(session.path() / "run");
        std::filesystem::permissions(session.path() / "run", std::filesystem::perms::owner_all);
    }

    // Runs the program to its end (at most a minute); true on exit code 0,
    // else why in failure: the exit status and the program's last line.
    bool screenshot(const ustring& score, const std::filesystem::path& png, std::string& failure)
    {
        const std::filesystem::path log = session.path() / "program.log";
        const std::filesystem::path folder = session.path();
        std::vector<std::string> env = {"PATH=/usr/bin:/bin",
                                        "HOME=" + (folder / "home").string(),
                                        "XDG_RUNTIME_DIR=" + (folder / "run").string(),
                                        "XDG_CONFIG_HOME=" + (folder / "home" / ".config").string(),
                                        "XDG_DATA_HOME=" + (folder / "home" / ".local" / "share").string(),
                                        "DISPLAY=" + display};
        // The tests' font configuration, which CTest sets.
        if (const char* fonts = std::getenv("FONTCONFIG_FILE"))
            env.push_back(std::string("FONTCONFIG_FILE=") + fonts);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string program = SCRIVO_PROGRAM, option = "--screenshot", out = png.string(), file = toUtf8(score);
        char* argv[] = {program.data(), option.data(), out.data(), file.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t child = 0;
        const bool started = posix_spawn(&child, argv[0], &actions, nullptr, argv, envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
        if (!started) {
            failure = std::string("cannot start ") + SCRIVO_PROGRAM;
            return false;
        }
        for (int waited = 0; waited < 60000; waited += 5) {
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                    return true;
                failure = (WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                             : "signal " + std::to_string(WTERMSIG(status))) +
                          lastLine(log);
                return false;
            }
            usleep(5000);
        }
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        failure = "no exit within a minute" + lastLine(log);
        return false;
    }

    // ": " and the file's last non-empty line, or nothing.
    static std::string lastLine(const std::filesystem::path& file)
    {
        std::ifstream in(file);
        std::string line, last;
        while (std::getline(in, line))
            if (!line.empty())
                last = line;
        return last.empty() ? std::string() : ": " + last;
    }
};

void BM_ScreenshotRun(benchmark::State& state)
{
    static Private_x_server server;
    if (server.display.empty()) {
        state.SkipWithError(("skipped: no private X server (" + server.error + ")").c_str());
        return;
    }
    const ustring& path = scoreOf(state.range(0));
    const std::filesystem::path png = server.session.path() / "shot.png";
    for (auto _ : state) {
        std::string failure;
        if (!server.screenshot(path, png, failure)) {
            state.SkipWithError(("scrivo --screenshot failed (" + failure + ")").c_str());
            return;
        }
    }
    state.SetLabel(state.range(0) == 0 ? "demo" : "16 x 200");
}
BENCHMARK(BM_ScreenshotRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(benchSize(3, 1));

}  // namespace
