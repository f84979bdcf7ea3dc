// A 1080p30 H.264 film played through the video session: decoded, converted
// to BGRx and painted into a 1280 x 720 raster for every new frame. The
// figures are the frames painted per second against the film's own 30, and
// the share of one CPU that the whole process used meanwhile.

#include "bench/bench_scale.h"
#include "platform/graphics/gfx_surfaces.h"
#include "playback/video/video_engine.h"
#include "tests/platform/media/test_films.h"
#include "tests/support/platform/media/fake_session.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace {

constexpr double kFilmRate = 30.0;

// Wakes the painting thread for each frame and for the end of the film.
class FrameWindow final : public video::PlayerWindow {
public:
    bool post(std::uint32_t message, std::intptr_t first, std::intptr_t) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (message == video::kStateMessage)
            m_state = static_cast<int>(first);
        if (message == video::kErrorMessage)
            m_state = -1;
        m_changed.notify_all();
        return true;
    }
    void invalidate() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_frames;
        m_changed.notify_all();
    }
    // Waits for a new frame or a state; false once the state is one of those given.
    bool waitFrame(std::uint64_t& seen, int endState)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(10),
                           [&] { return m_frames != seen || m_state == endState || m_state < 0; });
        seen = m_frames;
        return m_state != endState && m_state >= 0;
    }
    bool waitState(int state)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_state == state; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::uint64_t m_frames = 0;
    int m_state = 0;
};

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

const std::filesystem::path& largeFilm()
{
    static const std::filesystem::path path = [] {
        const std::filesystem::path film = media_test::filmFolder() / "large.mp4";
        if (!media_test::makeLargeFilm(film, benchSize(150, 10)))
            std::fprintf(stderr, "video bench: the film could not be made\n");
        return film;
    }();
    return path;
}

void BM_PlayFilmIntoRaster(benchmark::State& state)
{
    if (media_test::kThreadBuildSkipsMedia) {
        // CTest reads this line as the thread build's skip (bench/CMakeLists.txt).
        std::printf("skipped: BM_PlayFilmIntoRaster: %s\n", media_test::kThreadBuildSkipReason);
        state.SkipWithError(media_test::kThreadBuildSkipReason);
        return;
    }
    const std::filesystem::path& film = largeFilm();
    auto surface = platform::gfx::RasterSurface::create(1280, 720);
    platform::media::SessionOptions options;
    options.audio_sink = "fakesink sync=true";
    double frames = 0, wall = 0, cpu = 0;
    for (auto _ : state) {
        FrameWindow window;
        video::VideoSessionMMF session(video::mediaSessionFactory(options));
        if (!session.attachWindow(&window) || !session.openFile(film.c_str()) || !window.waitState(2)) {
            state.SkipWithError("the film did not open");
            break;
        }
        const auto begin = std::chrono::steady_clock::now();
        const double cpuBegin = processCpuSeconds();
        session.playFrom(0.0, 0);
        std::uint64_t seen = 0;
        while (window.waitFrame(seen, 5)) {
            session.paint(surface->canvas(), 1280, 720);
            frames += 1;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        cpu += processCpuSeconds() - cpuBegin;
        session.close();
    }
    state.counters["frames_per_second"] = wall > 0 ? frames / wall : 0;
    state.counters["of_film_rate"] = wall > 0 ? frames / wall / kFilmRate : 0;
    state.counters["cpu_share"] = wall > 0 ? cpu / wall : 0;
}
BENCHMARK(BM_PlayFilmIntoRaster)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The painting alone: one 1920 x 1080 frame scaled into the raster, as
// each new frame is painted; the baseline is the film's 33.3 ms a frame.
class NoListener final : public platform::media::SessionListener {
public:
    platform::media::Branch onStream(platform::media::MediaSession&, const platform::media::StreamOffer&) override
    {
        return platform::media::Branch::video;
    }
    void onOpened(platform::media::MediaSession&, platform::media::Result) override {}
    void onEvent(platform::media::MediaSession&, const platform::media::SessionEvent&) override {}
};

void BM_PaintLargeFrame(benchmark::State& state)
{
    NoListener listener;
    platform::media::FakeMediaSession session(listener);
    session.branches = {platform::media::Branch::video};
    session.frame.width = 1920;
    session.frame.height = 1080;
    session.frame.pixels.assign(1920 * 1080, 0x00336699u);
    FrameWindow window;
    video::PlayerVideo picture;
    picture.setVideoWindow(&window);
    picture.onTopologyReady(session);
    auto surface = platform::gfx::RasterSurface::create(1280, 720);
    for (auto _ : state) {
        picture.paintFrame(surface->canvas(), 1280, 720);
        benchmark::DoNotOptimize(surface->pixels());
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaintLargeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
