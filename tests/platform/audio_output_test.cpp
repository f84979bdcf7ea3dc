// The PCM ring over ALSA's "null" PCM, and the JACK client on a dummy
// server the test starts (skipped without jackd).
#include "platform/audio/jack_output.h"
#include "platform/audio/pcm_output.h"
#include "platform/crash_log.h"

#include "tests/support/jack_dummy_server.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

// The ring is 86 periods of 512 frames, 44032 in all, so writes of one period meet its end
// exactly.
PcmRequest nullRequest()
{
    PcmRequest request;
    request.name = "null";
    request.rate = 44100;
    request.channels = 2;
    request.formats = {PcmFormat::int32};
    request.periodFrames = 512;
    request.ringFrames = 44032;
    return request;
}

TEST(AlsaPcm, TheLibrarysErrorLinesGoToTheLogNotToStderr)
{
    PcmRequest request = nullRequest();
    request.name = "scrivo-no-such-pcm";
    std::unique_ptr<PcmOutput> pcm = makeAlsaPcm();
    PcmConfig granted;
    // Capturing has to begin before open(), which is where the library reports the unknown name.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(pcm->open(request, granted));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
    bool logged = false;
    // The log is shared by the whole process, so the line is recognised by the PCM name that this
    // test alone uses.
    for (const CrashLogEntry& entry : CrashLog::instance().entries())
        logged |= entry.text.find(u"Unknown PCM scrivo-no-such-pcm") != std::u16string::npos;
    EXPECT_TRUE(logged) << "the library's line is in the log";
}

// Takes one PCM through its life: open, start, writes around the ring, stop, a second start, and a
// close while it is running.
TEST(AlsaPcm, NullPcmRingKeepsItsSizeAndPositions)
{
    std::unique_ptr<PcmOutput> pcm = makeAlsaPcm();
    PcmConfig granted;
    ASSERT_TRUE(pcm->open(nullRequest(), granted)) << pcm->errorText();
    EXPECT_EQ(granted.rate, 44100u);
    EXPECT_EQ(granted.channels, 2u);
    EXPECT_EQ(granted.format, PcmFormat::int32);
    EXPECT_EQ(granted.ringFrames, 44032u);
    EXPECT_GT(granted.bufferFrames, 0u);
    EXPECT_FALSE(pcm->isRunning());
    ASSERT_TRUE(pcm->start()) << pcm->errorText();
    EXPECT_TRUE(pcm->isRunning());
    // 512 frames of two channels, interleaved.
    std::vector<std::int32_t> frames(2 * 512, 7);
    std::uint32_t play = 0, write = 0;
    // Round the ring twice: every position stays inside it.
    for (int batch = 0; batch < 2 * 86 + 3; ++batch) {
        ASSERT_TRUE(pcm->cursors(play, write)) << pcm->errorText();
        ASSERT_LT(play, 44032u);
        ASSERT_LT(write, 44032u);
        ASSERT_TRUE(pcm->write(write, frames.data(), 512)) << pcm->errorText();
    }
    std::uint32_t queued = 0;
    EXPECT_TRUE(pcm->queuedFrames(queued));
    // What is queued waits in the device's buffer, so that buffer and not the larger ring is the
    // limit.
    EXPECT_LE(queued, granted.bufferFrames);
    EXPECT_TRUE(pcm->append(frames.data(), 512)) << pcm->errorText();
    EXPECT_TRUE(pcm->waitWritable(20));
    ASSERT_TRUE(pcm->stop());
    EXPECT_FALSE(pcm->isRunning());
    ASSERT_TRUE(pcm->start()) << "starts again after a stop: " << pcm->errorText();
    pcm->close();
    EXPECT_FALSE(pcm->isRunning());
}

// One object is refused twice, first for an unknown name and then for exclusive mode on a PCM that
// is not hardware. It never gets a device, so start() and cursors() must fail as well.
TEST(AlsaPcm, RefusalsCarryTheLibrarysText)
{
    std::unique_ptr<PcmOutput> pcm = makeAlsaPcm();
    PcmConfig granted;
    PcmRequest missing = nullRequest();
    missing.name = "no-such-pcm-anywhere";
    EXPECT_FALSE(pcm->open(missing, granted));
    // "Success" is the text for error code 0, and would mean that the real code was lost before
    // the text was made.
    EXPECT_STRNE(pcm->errorText(), "Success");
    EXPECT_EQ(pcm->failure(), PcmFailure::other);

    PcmRequest exclusive = nullRequest();
    exclusive.exclusive = true;
    EXPECT_FALSE(pcm->open(exclusive, granted));
    EXPECT_STREQ(pcm->errorText(), "Exclusive mode needs a hardware device");

    EXPECT_FALSE(pcm->start());
    std::uint32_t play = 0, write = 0;
    EXPECT_FALSE(pcm->cursors(play, write));
}

TEST(AlsaPcm, ListsTheNullPcm)
{
    std::vector<std::string> names;
    std::string error;
    ASSERT_TRUE(listAlsaPcms(names, error)) << error;
    EXPECT_NE(std::find(names.begin(), names.end(), "null"), names.end());
}

// The 24-bit format is the packed one, three bytes without padding, and the ALSA name S24_3LE says
// the same.
TEST(PcmFormats, SizesAndNames)
{
    EXPECT_EQ(pcmFormatBytes(PcmFormat::int16), 2u);
    EXPECT_EQ(pcmFormatBytes(PcmFormat::int24), 3u);
    EXPECT_EQ(pcmFormatBytes(PcmFormat::int32), 4u);
    EXPECT_EQ(pcmFormatBytes(PcmFormat::float32), 4u);
    EXPECT_EQ(pcmFormatBytes(PcmFormat::float64), 8u);
    EXPECT_STREQ(pcmFormatName(PcmFormat::int24), "S24_3LE");
}

// JACK calls the handler from its own thread while the test reads the numbers, hence the atomics.
// A cycle is counted whether or not there is a buffer to write to.
class Counting_handler : public JackOutputHandler {
public:
    explicit Counting_handler(JackOutput& jack) : m_jack(jack) {}
    void onProcess(std::uint32_t frames) noexcept override
    {
        if (float* out = m_jack.outputBuffer(0, frames))
            out[0] = 0.0f;
        ++cycles;
    }
    void onBufferSize(std::uint32_t frames) noexcept override { period = frames; }
    std::atomic<int> cycles{0};
    std::atomic<std::uint32_t> period{0};

private:
    JackOutput& m_jack;
};

TEST(JackClient, PlaysIntoThePhysicalPortsOfADummyServer)
{
    // The dummy server runs at 48000 Hz with periods of 256 frames and three playback ports; the
    // checks below expect these numbers back.
    Jack_dummy_server server(48000, 256, 3);
    if (!server.started())
        GTEST_SKIP() << "no jackd, or it did not start: the JACK client is not tested";
    std::unique_ptr<JackOutput> jack = makeJackOutput();
    Counting_handler handler(*jack);
    ASSERT_TRUE(jack->open("Scrivo test", &handler)) << jack->errorText();
    EXPECT_EQ(jack->sampleRate(), 48000u);
    EXPECT_EQ(jack->bufferFrames(), 256u);
    const std::vector<std::string> ports = jack->targetPorts("");
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0], "system:playback_1");
    EXPECT_TRUE(jack->targetPorts("nobody").empty());
    ASSERT_TRUE(jack->registerOutputs(3));
    // JACK connects ports of active clients only, so activate() comes before the connect() calls,
    // and the ports are registered before both.
    ASSERT_TRUE(jack->activate()) << jack->errorText();
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(jack->connect(i, ports[i])) << jack->errorText();
    // The registered outputs are 0 to 2, so index 3 has nothing to connect.
    EXPECT_FALSE(jack->connect(3, ports[0]));
    EXPECT_TRUE(test_support::waitUntil([&] { return handler.cycles.load() >= 50; })) << handler.cycles.load();
    // A separate probe counts the server's own cycles. Ten more of them after deactivate() show
    // that the server was still running while the handler was no longer called, which a plain
    // sleep could not prove.
    Jack_cycle_probe probe;
    ASSERT_TRUE(probe.start());
    jack->deactivate();
    const int cycles = handler.cycles.load();
    ASSERT_TRUE(probe.waitCycles(10));
    EXPECT_EQ(handler.cycles.load(), cycles) << "cycles after deactivate";
    jack->close();

    std::vector<std::string> targets;
    std::string error;
    ASSERT_TRUE(listJackTargets(targets, error)) << error;
    // Ports are grouped by client, so the three playback ports give one target.
    EXPECT_EQ(targets, std::vector<std::string>{"system"});
}

// The library's JACK PCM stops on an under-run, whatever the stop threshold:
// the ring starts it again and goes on.
TEST(AlsaPcm, JackPcmPlaysOnAfterAnUnderRun)
{
    Jack_dummy_server server(48000, 256);
    if (!server.started())
        GTEST_SKIP() << "no jackd, or it did not start: the JACK PCM is not tested";
    std::unique_ptr<PcmOutput> pcm = makeAlsaPcm();
    PcmRequest request = nullRequest();
    request.name = "plug:jack";
    request.rate = 48000;
    PcmConfig granted;
    if (!pcm->open(request, granted))
        GTEST_SKIP() << "no JACK PCM (libasound2-plugins): " << pcm->errorText();
    Jack_cycle_probe probe;
    ASSERT_TRUE(probe.start());
    // The device's buffer in the server's periods, and a few more.
    const int drained = static_cast<int>(granted.bufferFrames / 256) + 4;
    ASSERT_TRUE(pcm->start()) << pcm->errorText();
    // Nothing written for many periods: the server's cycles run it dry.
    ASSERT_TRUE(probe.waitCycles(drained));
    std::uint32_t play = 0, write = 0;
    // The buffer has run dry by now, so this call meets the under-run and must still succeed, with
    // the PCM running after it.
    ASSERT_TRUE(pcm->cursors(play, write)) << pcm->errorText();
    EXPECT_TRUE(pcm->isRunning());
    const std::vector<std::int32_t> silence(2 * 512, 0);
    EXPECT_TRUE(pcm->write(write, silence.data(), 512)) << pcm->errorText();
    // The 512 frames just written last two periods of 256, hence two more cycles to run dry a
    // second time.
    ASSERT_TRUE(probe.waitCycles(drained + 2));
    EXPECT_TRUE(pcm->cursors(play, write)) << pcm->errorText();
    EXPECT_TRUE(pcm->isRunning());
    pcm->close();
}

TEST(JackClient, NoServerIsAFailureWithText)
{
    ::setenv("JACK_DEFAULT_SERVER", "scrivo-no-such-server", 1);
    // The variable names a server that does not exist, so the result is the same on a machine with
    // JACK running. The checks are EXPECTs, which let the test go on to the unset at its end.
    std::unique_ptr<JackOutput> jack = makeJackOutput();
    Counting_handler handler(*jack);
    EXPECT_FALSE(jack->open("Scrivo test", &handler));
    EXPECT_FALSE(jack->errorText().empty());
    std::vector<std::string> targets;
    std::string error;
    EXPECT_FALSE(listJackTargets(targets, error));
    EXPECT_FALSE(error.empty());
    ::unsetenv("JACK_DEFAULT_SERVER");
}

// Linux lists the files mapped into the process in /proc/self/maps; a library shows up there once
// it is loaded.
bool libraryMapped(const char* file)
{
    std::ifstream maps("/proc/self/maps");
    const std::string text((std::istreambuf_iterator<char>(maps)), {});
    return text.find(file) != std::string::npos;
}

bool libjackMapped()
{
    // The slash and the ".so" keep other libraries whose names start with libjack, such as
    // libjackserver, from matching.
    return libraryMapped("/libjack.so");
}

// Programs that never play through JACK (the converter, the dump tool) do
// not load it, nor the libraries it brings, at start-up.
TEST(JackClient, LibraryIsLoadedOnlyWhenAClientOpens)
{
    // Only a process that runs this test alone (CTest runs each so) shows
    // how it started.
    const bool alone = ::testing::UnitTest::GetInstance()->test_to_run_count() == 1;
    if (alone) {
        EXPECT_FALSE(libjackMapped());
    }
    ::setenv("JACK_DEFAULT_SERVER", "scrivo-no-such-server", 1);
    std::unique_ptr<JackOutput> jack = makeJackOutput();
    if (alone) {
        EXPECT_FALSE(libjackMapped()) << "making the output object loads nothing";
    }
    Counting_handler handler(*jack);
    EXPECT_FALSE(jack->open("Scrivo test", &handler));
    // The open failed for want of a server, yet the library must be mapped, as it is needed even
    // to try.
    EXPECT_TRUE(libjackMapped());
    ::unsetenv("JACK_DEFAULT_SERVER");
}

// Nor libasound, which the PCMs and the sequencer share.
TEST(AlsaPcm, LibraryIsLoadedOnlyWhenAPcmOpens)
{
    const bool alone = ::testing::UnitTest::GetInstance()->test_to_run_count() == 1;
    if (alone) {
        EXPECT_FALSE(libraryMapped("/libasound.so"));
    }
    std::unique_ptr<PcmOutput> pcm = makeAlsaPcm();
    if (alone) {
        EXPECT_FALSE(libraryMapped("/libasound.so")) << "making the PCM object loads nothing";
    }
    PcmConfig granted;
    // Unlike the JACK case this open has to succeed; the null PCM needs no sound hardware.
    ASSERT_TRUE(pcm->open(nullRequest(), granted)) << pcm->errorText();
    EXPECT_TRUE(libraryMapped("/libasound.so"));
}

}  // namespace
}  // namespace platform
