// The device destinations on real back-ends: ALSA's "null" PCM (types 2,
// 5 and 6; it takes every frame at once, so these check open, start,
// render, stop and close, not timing) and a JACK server on the dummy
// driver that the test starts (type 7; skipped without jackd).
#include "playback/destination/ply_destination_factory.h"
#include "playback/destination/ply_directsound.h"
#include "playback/dispatcher/ply_playback_factory.h"

#include "counted_clock.h"
#include "fake_mixer.h"
#include "log_capture.h"
#include "platform/audio/pcm_output.h"
#include "playback/dispatcher/ply_playback_settings.h"
#include "tests/support/alsa_null_default.h"
#include "tests/support/jack_dummy_server.h"
#include "util/app_error_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

const auto* const g_null_default = ::testing::AddGlobalTestEnvironment(new Alsa_null_default);

// The length of a measuring run (the disabled figures); no result depends
// on it.
void playFor(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

TEST(AlsaDevices, ListsTheNullPcmForBothPcmTypes)
{
    for (int type : {kDestinationDirectSound, kDestinationWasapi}) {
        std::vector<ustring> names;
        ASSERT_TRUE(listAudioDevices(type, names)) << type;
        EXPECT_NE(std::find(names.begin(), names.end(), u"null"), names.end()) << type;
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << type;
    }
}

TEST(AlsaNullPcm, PcmTypesOpenStartRenderStopAndClose)
{
    struct Case {
        int type;
        const char16_t* name;
    };
    // Type 2 gets no name from the dispatcher: the library's default.
    const Case cases[] = {
        {kDestinationDefault, u""}, {kDestinationDirectSound, u"null"}, {kDestinationWasapi, u"null"}};
    for (const Case& c : cases) {
        Counted_clock clock(Counted_clock::Mode::follows);
        Fake_mixer mixer;
        std::unique_ptr<Ply_destination> destination = createDestination(c.type);
        ASSERT_NE(destination, nullptr);
        mixer.attach(*destination, 512);
        App_error_info error;
        ASSERT_TRUE(destination->open(mixer, stereoSettings(44100.0f, 512), c.name, error))
            << c.type << ": " << toUtf8(error.message);
        EXPECT_EQ(destination->outputChannels(), 2);
        ASSERT_GT(destination->blockFrames(), 0);
        mixer.attach(*destination, static_cast<std::uint32_t>(destination->blockFrames()));
        const auto batches = [&] { return mixer.renderNowCalls.load() + mixer.mixerRenders.load(); };
        // Passes of the device's thread (or, for a thread that waits while
        // stopped, its wait), and no batch asked for still to come.
        const auto* direct = dynamic_cast<const Ply_directsound*>(destination.get());
        const auto settled = [&] {
            return (direct != nullptr ? waitUntil([&] { return direct->isWaiting(); }) : clock.waitForPasses(2)) &&
                   waitUntil([&] { return mixer.readyCalls.load() == mixer.mixerRenders.load(); });
        };
        ASSERT_TRUE(settled()) << c.type;
        EXPECT_EQ(batches(), 0) << "nothing renders before start, type " << c.type;
        destination->start();
        EXPECT_TRUE(waitUntil([&] { return batches() > 100; })) << c.type << ": " << batches();
        destination->stop();
        ASSERT_TRUE(settled()) << c.type;
        const int stopped = batches();
        ASSERT_TRUE(settled()) << c.type;
        EXPECT_LE(batches(), stopped + 1) << "renders after stop, type " << c.type;
        // Starts again after a stop.
        destination->start();
        ASSERT_TRUE(waitUntil([&] { return batches() > stopped + 10; }, 10.0)) << c.type;
        destination->stop();
        destination->close();
        mixer.stopServing();
    }
}

TEST(AlsaNullPcm, RefusedExclusiveOpenFailsWithoutFallback)
{
    Log_capture log;
    Fake_mixer mixer;
    std::unique_ptr<Ply_destination> destination = createDestination(kDestinationWasapi);
    mixer.attach(*destination, 512);
    Ply_audio_settings s = stereoSettings(44100.0f, 512);
    s.exclusive = true;
    App_error_info error;
    EXPECT_FALSE(destination->open(mixer, s, u"null", error));
    EXPECT_TRUE(
        log.has("Wasapi: 32-bit float format could not be initialized (Exclusive mode needs a hardware device)"));
}

TEST(JackDummyServer, JackTypePlaysThroughTheServer)
{
    Jack_dummy_server server(48000, 256);
    if (!server.started())
        GTEST_SKIP() << "no jackd, or it did not start: the JACK destination is not tested";
    std::vector<ustring> names;
    ASSERT_TRUE(listAudioDevices(kDestinationAsio, names));
    EXPECT_NE(std::find(names.begin(), names.end(), u"system"), names.end());

    Fake_mixer mixer;
    std::unique_ptr<Ply_destination> destination = createDestination(kDestinationAsio);
    ASSERT_NE(destination, nullptr);
    mixer.attach(*destination, 256);
    App_error_info error;
    ASSERT_TRUE(destination->open(mixer, stereoSettings(48000.0f, 512), u"", error));
    EXPECT_EQ(destination->blockFrames(), 256);
    EXPECT_EQ(destination->outputChannels(), 2);
    Jack_cycle_probe probe;
    ASSERT_TRUE(probe.start());
    ASSERT_TRUE(probe.waitCycles(10));
    EXPECT_EQ(mixer.renderNowCalls.load(), 0) << "rendered before start";
    const auto begin = std::chrono::steady_clock::now();
    destination->start();
    // The dummy driver keeps time, 187.5 periods a second; on a loaded
    // machine it may fall behind, never run ahead.
    EXPECT_TRUE(waitUntil([&] { return mixer.renderNowCalls.load() > 200; }, 20.0)) << mixer.renderNowCalls.load();
    const int rendered = mixer.renderNowCalls.load();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_LT(rendered, 48000.0 / 256 * elapsed * 1.5 + 20) << "in " << elapsed << " s";
    destination->stop();
    destination->close();
    mixer.stopServing();
}

TEST(JackDummyServer, RefusesAServerWithOnePlaybackPort)
{
    Jack_dummy_server server(48000, 256, 1);
    if (!server.started())
        GTEST_SKIP() << "no jackd, or it did not start: the JACK destination is not tested";
    Log_capture log;
    Fake_mixer mixer;
    std::unique_ptr<Ply_destination> destination = createDestination(kDestinationAsio);
    mixer.attach(*destination, 256);
    App_error_info error;
    EXPECT_FALSE(destination->open(mixer, stereoSettings(48000.0f, 512), u"", error));
    EXPECT_TRUE(log.has("ASIO: driver 'system' does not have at least 2 output channels")) << [&] {
        std::string all;
        for (const std::string& line : log.lines())
            all += line + "\n";
        return all;
    }();
    EXPECT_FALSE(error.failed);
}

TEST(JackDummyServer, RefusesAServerRateThatIsNotTheSettings)
{
    Jack_dummy_server server(44100, 256);
    if (!server.started())
        GTEST_SKIP() << "no jackd, or it did not start: the JACK destination is not tested";
    Log_capture log;
    Fake_mixer mixer;
    std::unique_ptr<Ply_destination> destination = createDestination(kDestinationAsio);
    mixer.attach(*destination, 256);
    App_error_info error;
    EXPECT_FALSE(destination->open(mixer, stereoSettings(48000.0f, 512), u"", error));
    EXPECT_TRUE(log.has("ASIO: driver 'system' can not run at 48000"));
}

// -- by hand --------------------------------------------------------------------
// Long runs for the closing figures, run with --gtest_also_run_disabled_tests.
// SCRIVO_RUN_SECONDS sets the length (600 by default); SCRIVO_JACK_SERVER
// names a server started by hand (so its log of under-runs is kept), else
// the test starts one at 48000 Hz with 256-frame periods.

double runSeconds()
{
    const char* env = std::getenv("SCRIVO_RUN_SECONDS");
    return env != nullptr ? std::atof(env) : 600.0;
}

std::unique_ptr<Jack_dummy_server> longRunServer()
{
    const char* name = std::getenv("SCRIVO_JACK_SERVER");
    return name != nullptr ? std::make_unique<Jack_dummy_server>(std::string(name))
                           : std::make_unique<Jack_dummy_server>(48000, 256);
}

// The gaps between the renders of a device thread.
struct Render_gaps {
    using Clock = std::chrono::steady_clock;
    explicit Render_gaps(double period_ms) : period_ms(period_ms) {}
    void tick()
    {
        const Clock::time_point now = Clock::now();
        if (last != Clock::time_point{}) {
            const double gap = std::chrono::duration<double, std::milli>(now - last).count();
            longest_ms = std::max(longest_ms, gap);
            // A gap over two periods: at least one period went unfilled.
            late += gap > 2 * period_ms;
        }
        last = now;
    }
    double period_ms;
    Clock::time_point last{};
    double longest_ms = 0.0;
    int late = 0;
};

// Prints the period latency, the cycles rendered against those the clock
// expects, and the gaps between cycles.
TEST(JackDummyServer, DISABLED_LongRunFigures)
{
    const double seconds = runSeconds();
    const std::unique_ptr<Jack_dummy_server> server = longRunServer();
    if (!server->started())
        GTEST_SKIP() << "no jackd";
    Fake_mixer mixer;
    std::unique_ptr<Ply_destination> destination = createDestination(kDestinationAsio);
    mixer.attach(*destination, 256);
    App_error_info error;
    ASSERT_TRUE(destination->open(mixer, stereoSettings(48000.0f, 512), u"", error));
    const int period = destination->blockFrames();
    Render_gaps gaps(period * 1000.0 / 48000);
    mixer.onRenderNow = [&] { gaps.tick(); };
    const auto begin = Render_gaps::Clock::now();
    destination->start();
    playFor(seconds);
    destination->stop();
    const double elapsed = std::chrono::duration<double>(Render_gaps::Clock::now() - begin).count();
    destination->close();
    mixer.stopServing();
    std::printf("JACK (type 7): period %d frames = %.2f ms; %d cycles rendered, %.0f expected; longest gap %.2f ms; "
                "gaps over two periods %d\n",
                period, gaps.period_ms, mixer.renderNowCalls.load(), elapsed * 48000 / period, gaps.longest_ms,
                gaps.late);
}

// A PCM that passes every call on and measures the destination's queue: how
// far ahead of the play cursor each batch is written, and the writes that
// found nothing queued any more (an under-run).
class Measured_pcm final : public platform::PcmOutput {
public:
    explicit Measured_pcm(std::unique_ptr<platform::PcmOutput> pcm) : m_pcm(std::move(pcm)) {}

    bool open(const platform::PcmRequest& request, platform::PcmConfig& granted) override
    {
        const bool ok = m_pcm->open(request, granted);
        ring = granted.ringFrames;
        buffer = granted.bufferFrames;
        return pass(ok);
    }
    void close() override { m_pcm->close(); }
    bool start() override
    {
        writes = 0;
        return pass(m_pcm->start());
    }
    bool stop() override { return pass(m_pcm->stop()); }
    bool isRunning() override { return m_pcm->isRunning(); }
    bool cursors(std::uint32_t& play, std::uint32_t& write) override
    {
        const bool ok = m_pcm->cursors(play, write);
        m_play = play;
        return pass(ok);
    }
    bool queuedFrames(std::uint32_t& frames) override { return pass(m_pcm->queuedFrames(frames)); }
    bool write(std::uint32_t position, const void* frames, std::uint32_t count) override
    {
        std::uint32_t queued = 0;
        if (writes > 0 && m_pcm->queuedFrames(queued) && queued == 0)
            ++underruns;
        const std::uint32_t lead = ring != 0 ? (position + ring - m_play) % ring : 0;
        lead_sum += lead;
        lead_max = std::max(lead_max, lead);
        ++writes;
        return pass(m_pcm->write(position, frames, count));
    }
    bool append(const void* frames, std::uint32_t count) override { return pass(m_pcm->append(frames, count)); }
    bool waitWritable(int timeoutMs) override { return pass(m_pcm->waitWritable(timeoutMs)); }
    bool recover() override { return pass(m_pcm->recover()); }

    std::uint32_t ring = 0;
    std::uint32_t buffer = 0;
    std::uint64_t writes = 0;
    std::uint64_t underruns = 0;
    double lead_sum = 0.0;
    std::uint32_t lead_max = 0;

private:
    bool pass(bool ok) { return ok ? succeed() : fail(m_pcm->failure(), m_pcm->errorText()); }
    std::unique_ptr<platform::PcmOutput> m_pcm;
    std::uint32_t m_play = 0;
};

// Type 2 through the library's "jack" PCM into the server, behind a "plug"
// PCM (the jack PCM takes float samples only): run with
// SCRIVO_ALSA_DEFAULT='type plug slave.pcm { type jack playback_ports { 0
// system:playback_1 1 system:playback_2 } }'. Prints the latency (batch
// written ahead of the play cursor, plus the batch) and the under-runs.
TEST(AlsaThroughJack, DISABLED_LongRunFigures)
{
    const double seconds = runSeconds();
    const std::unique_ptr<Jack_dummy_server> server = longRunServer();
    if (!server->started() || std::getenv("SCRIVO_ALSA_DEFAULT") == nullptr)
        GTEST_SKIP() << "needs jackd and SCRIVO_ALSA_DEFAULT";
    constexpr int kBatch = 512;
    constexpr int kPadding = 1024;
    auto measured = std::make_unique<Measured_pcm>(platform::makeAlsaPcm());
    Measured_pcm& pcm = *measured;
    Ply_directsound destination(std::move(measured));
    Fake_mixer mixer;
    mixer.attach(destination, kBatch);
    Ply_audio_settings settings = stereoSettings(48000.0f, kBatch);
    settings.paddingFrames = kPadding;
    App_error_info error;
    ASSERT_TRUE(destination.open(mixer, settings, u"", error)) << toUtf8(error.message);
    Render_gaps gaps(kBatch * 1000.0 / 48000);
    mixer.onRenderNow = [&] { gaps.tick(); };
    const auto begin = Render_gaps::Clock::now();
    destination.start();
    playFor(seconds);
    destination.stop();
    const double elapsed = std::chrono::duration<double>(Render_gaps::Clock::now() - begin).count();
    destination.close();
    mixer.stopServing();
    const double mean_lead = pcm.writes != 0 ? pcm.lead_sum / double(pcm.writes) : 0.0;
    std::printf("ALSA jack PCM (type 2): batch %d, padding %d, device buffer %u frames; %llu batches written, "
                "%.0f expected; written ahead of the play cursor %.1f ms on average, %.1f ms at most; latency "
                "%.1f ms (+ the server's); under-runs %llu; longest gap %.2f ms, gaps over two batches %d\n",
                kBatch, kPadding, pcm.buffer, static_cast<unsigned long long>(pcm.writes), elapsed * 48000 / kBatch,
                mean_lead * 1000 / 48000, pcm.lead_max * 1000.0 / 48000, (mean_lead + kBatch) * 1000 / 48000,
                static_cast<unsigned long long>(pcm.underruns), gaps.longest_ms, gaps.late);
}

}  // namespace
