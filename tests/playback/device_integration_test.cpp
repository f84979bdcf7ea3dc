// The device destinations on real back-ends: ALSA's "null" PCM (types 2,
// 5 and 6; it takes every frame at once, so these check open, start,
// render, stop and close, not timing) and a JACK server on the dummy
// driver that the test starts (type 7; skipped without jackd).
#include "playback/destination/ply_destination_factory.h"
#include "playback/dispatcher/ply_playback_factory.h"

#include "fake_mixer.h"
#include "tests/support/jack_dummy_server.h"
#include "log_capture.h"
#include "platform/audio/pcm_output.h"
#include "playback/dispatcher/ply_playback_settings.h"
#include "util/app_error_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

constexpr double kPlaySeconds = 2.0;

Ply_audio_settings settingsOf(float rate, int frames)
{
    Ply_audio_settings s;
    s.sampleRate = rate;
    s.framesPerBatch = frames;
    s.outputChannels = 2;
    return s;
}

// The library's "default" becomes the null PCM: a configuration of the
// test's own under a home of its own, read before the first PCM opens.
class Null_default : public ::testing::Environment {
public:
    void SetUp() override
    {
        const std::filesystem::path home = std::filesystem::temp_directory_path() / "scrivo-alsa-home";
        std::filesystem::create_directories(home);
        std::ofstream(home / ".asoundrc") << "pcm.!default { type null }\n";
        ::setenv("HOME", home.c_str(), 1);
    }
};
const auto* const g_null_default = ::testing::AddGlobalTestEnvironment(new Null_default);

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
    const Case cases[] = {{kDestinationDefault, u""}, {kDestinationDirectSound, u"null"}, {kDestinationWasapi, u"null"}};
    for (const Case& c : cases) {
        Fake_mixer mixer;
        std::unique_ptr<Ply_destination> destination = createDestination(c.type);
        ASSERT_NE(destination, nullptr);
        mixer.attach(*destination, 512);
        App_error_info error;
        ASSERT_TRUE(destination->open(mixer, settingsOf(44100.0f, 512), c.name, error))
            << c.type << ": " << toUtf8(error.message);
        EXPECT_EQ(destination->outputChannels(), 2);
        ASSERT_GT(destination->blockFrames(), 0);
        mixer.attach(*destination, static_cast<std::uint32_t>(destination->blockFrames()));
        const auto batches = [&] { return mixer.renderNowCalls.load() + mixer.mixerRenders.load(); };
        playFor(0.1);
        EXPECT_EQ(batches(), 0) << "nothing renders before start, type " << c.type;
        destination->start();
        playFor(kPlaySeconds);
        EXPECT_GT(batches(), 100) << c.type;
        destination->stop();
        playFor(0.05);
        const int stopped = batches();
        playFor(0.1);
        EXPECT_LE(batches(), stopped + 1) << "renders after stop, type " << c.type;
        // Starts again after a stop.
        destination->start();
        ASSERT_TRUE(waitUntil([&] { return batches() > stopped + 10; }, 10.0)) << c.type;
        destination->stop();
        destination->close();
    }
}

TEST(AlsaNullPcm, RefusedExclusiveOpenFailsWithoutFallback)
{
    Log_capture log;
    Fake_mixer mixer;
    std::unique_ptr<Ply_destination> destination = createDestination(kDestinationWasapi);
    mixer.attach(*destination, 512);
    Ply_audio_settings s = settingsOf(44100.0f, 512);
    s.exclusive = true;
    App_error_info error;
    EXPECT_FALSE(destination->open(mixer, s, u"null", error));
    EXPECT_TRUE(log.has("Wasapi: 32-bit float format could not be initialized (Exclusive mode needs a hardware device)"));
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
    ASSERT_TRUE(destination->open(mixer, settingsOf(48000.0f, 512), u"", error));
    EXPECT_EQ(destination->blockFrames(), 256);
    EXPECT_EQ(destination->outputChannels(), 2);
    playFor(0.2);
    EXPECT_EQ(mixer.renderNowCalls.load(), 0);
    destination->start();
    playFor(kPlaySeconds);
    // The dummy driver keeps time: about 375 periods in two seconds.
    EXPECT_GT(mixer.renderNowCalls.load(), 200);
    EXPECT_LT(mixer.renderNowCalls.load(), 600);
    destination->stop();
    destination->close();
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
    EXPECT_FALSE(destination->open(mixer, settingsOf(48000.0f, 512), u"", error));
    EXPECT_TRUE(log.has("ASIO: driver 'system' does not have at least 2 output channels"));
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
    EXPECT_FALSE(destination->open(mixer, settingsOf(48000.0f, 512), u"", error));
    EXPECT_TRUE(log.has("ASIO: driver 'system' can not run at 48000"));
}

// By hand: --gtest_also_run_disabled_tests; SCRIVO_JACK_RUN_SECONDS sets the
// length (600 by default). Prints the period latency, the cycles rendered
// against those the clock expects, and the longest gap between cycles.
TEST(JackDummyServer, DISABLED_LongRunFigures)
{
    const char* env = std::getenv("SCRIVO_JACK_RUN_SECONDS");
    const double seconds = env != nullptr ? std::atof(env) : 600.0;
    Jack_dummy_server server(48000, 256);
    if (!server.started())
        GTEST_SKIP() << "no jackd";
    Fake_mixer mixer;
    std::unique_ptr<Ply_destination> destination = createDestination(kDestinationAsio);
    mixer.attach(*destination, 256);
    using Clock = std::chrono::steady_clock;
    Clock::time_point last{};
    double longest_ms = 0.0;
    int late = 0;
    mixer.onRenderNow = [&] {
        const Clock::time_point now = Clock::now();
        if (last != Clock::time_point{}) {
            const double gap = std::chrono::duration<double, std::milli>(now - last).count();
            longest_ms = std::max(longest_ms, gap);
            // A gap over two periods lost at least one cycle.
            late += gap > 2 * 256 * 1000.0 / 48000;
        }
        last = now;
    };
    App_error_info error;
    ASSERT_TRUE(destination->open(mixer, settingsOf(48000.0f, 512), u"", error));
    const Clock::time_point begin = Clock::now();
    destination->start();
    playFor(seconds);
    destination->stop();
    const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
    destination->close();
    std::printf("period latency %.2f ms; %d cycles rendered, %.0f expected; longest gap %.2f ms; "
                "gaps over two periods %d\n",
                256 * 1000.0 / 48000, mixer.renderNowCalls.load(), elapsed * 48000 / 256, longest_ms, late);
}

}  // namespace
