// The PCM and JACK destinations over the fake devices: buffer sizes, the
// write position, the padding rule, refused rates and modes, the channel
// limits, the sample types, and the period and rate changes that ask for a
// reopen.
#include "playback/destination/ply_asio.h"
#include "playback/destination/ply_directsound.h"
#include "playback/destination/ply_sample_convert.h"
#include "playback/destination/ply_wasapi.h"

#include "fake_mixer.h"
#include "log_capture.h"
#include "playback/dispatcher/ply_app_signals.h"
#include "playback/dispatcher/ply_playback_settings.h"
#include "tests/support/platform/audio/jack_fake.h"
#include "tests/support/platform/audio/pcm_fake.h"
#include "util/app_error_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <utility>

namespace {

// Reads one signed little-endian sample of 2, 3 or 4 bytes starting at byte index at, so the tests
// can check raw ring contents. The caller must keep at + size within the vector, since operator[]
// makes no range check.
std::int32_t readLittle(const std::vector<std::uint8_t>& bytes, std::size_t at, int size)
{
    std::uint32_t v = 0;
    for (int k = 0; k < size; ++k)
        v |= static_cast<std::uint32_t>(bytes[at + k]) << (8 * k);
    // Widths below 32 bits need their top bit copied upwards: the bytes 01 00 E0 give 0xE00001,
    // which becomes 0xFFE00001, or -2097151. A 4-byte sample already fills the word, and shifting
    // by 32 would be undefined, hence the size test.
    if (size < 4 && (v & (1u << (8 * size - 1))) != 0)
        v |= ~0u << (8 * size);
    return static_cast<std::int32_t>(v);
}

// A DirectSound destination over a fake PCM whose fill steps the test runs.
struct Direct_rig {
    Fake_mixer mixer;
    // Stands before destination because members are initialised in declaration order: fake.get()
    // must be read before the unique_ptr is moved into the destination. From then on the
    // destination owns the PCM and this is only a view, valid as long as the destination lives.
    platform::FakePcm* pcm = nullptr;
    Ply_directsound destination;

    explicit Direct_rig(std::unique_ptr<platform::FakePcm> fake = std::make_unique<platform::FakePcm>())
        : pcm(fake.get()), destination(std::move(fake))
    {
        destination.setManualFill(true);
    }
    // The destructor body runs before the members are destroyed, so the mixer stops serving while
    // the destination still exists. The mixer, declared first, is destroyed last.
    ~Direct_rig() { mixer.stopServing(); }
    bool open(float rate, int frames = 512)
    {
        // Attaches before opening, with the batch length the settings carry. The error text is
        // kept in message so that a failed assertion can print it.
        mixer.attach(destination, static_cast<std::uint32_t>(frames));
        App_error_info error;
        const bool opened = destination.open(mixer, stereoSettings(rate, frames), u"", error);
        message = toUtf8(error.message);
        return opened;
    }
    // Holds the play cursor at the write position, so every step renders.
    void stepEmpty()
    {
        // writePosition() counts bytes and the fake's cursor counts frames, hence the division.
        // With both at the same place nothing is queued, which passes the padding rule whatever
        // the padding is.
        pcm->setPlayCursor(destination.writePosition() / Ply_directsound::kBytesPerFrame);
        destination.fillStep();
    }
    std::string message;
};

// The buffer holds as many whole batches as fit in one second, at 8 bytes a frame. For 48000.9 Hz
// the rate is cut to 48000; 48000 / 512 gives 93 batches, and 93 x 4096 = 380928 bytes. For
// batches of 1000 frames, 44100 / 1000 gives 44, and 44 x 8000 = 352000.
TEST(DirectSoundDestination, SizesBufferAsOneSecondOfWholeBatches)
{
    struct Case {
        float rate;
        int frames;
        std::uint32_t samplesPerSecond, bytesPerSecond, bufferBytes;
    };
    const Case cases[] = {
        {44100.0f, 512, 44100, 352800, 352256},  // 86 batches
        {48000.9f, 512, 48000, 384000, 380928},
        {44100.0f, 1000, 44100, 352800, 352000},
    };
    for (const Case& c : cases) {
        Direct_rig rig;
        ASSERT_TRUE(rig.open(c.rate, c.frames)) << rig.message;
        EXPECT_EQ(rig.destination.samplesPerSecond(), c.samplesPerSecond) << c.rate;
        EXPECT_EQ(rig.destination.averageBytesPerSecond(), c.bytesPerSecond) << c.rate;
        EXPECT_EQ(rig.destination.bufferBytes(), c.bufferBytes) << c.rate;
        EXPECT_EQ(rig.pcm->lastRequest().rate, c.samplesPerSecond);
        // The PCM is asked for frames, the destination reports bytes: 44032 frames x 8 = 352256.
        EXPECT_EQ(rig.pcm->lastRequest().ringFrames * 8, c.bufferBytes);
        EXPECT_EQ(rig.destination.blockFrames(), c.frames);
        rig.destination.close();
    }
}

// Since the buffer is a whole number of batches, a batch that starts at a multiple of 4096 never
// straddles its end. After batch 85 the position would be 86 x 4096 = 352256, the buffer size
// itself, and must read 0.
TEST(DirectSoundDestination, WritePositionWrapsToZeroAfterTheLastBatch)
{
    Direct_rig rig;
    ASSERT_TRUE(rig.open(44100.0f));
    ASSERT_EQ(rig.destination.bufferBytes() / (512 * 8), 86u);
    rig.destination.start();
    for (std::uint32_t batch = 0; batch < 86; ++batch) {
        rig.stepEmpty();
        ASSERT_EQ(rig.pcm->lastWritePosition(), batch * 512) << batch;
        EXPECT_EQ(rig.destination.writePosition(), batch == 85 ? 0u : (batch + 1) * 4096) << batch;
    }
    rig.stepEmpty();
    EXPECT_EQ(rig.pcm->lastWritePosition(), 0u);
    // The batch counter runs on when the position wraps: 86 steps for the first lap and one for
    // the second.
    EXPECT_EQ(rig.destination.batchCounter(), 87u);
    EXPECT_EQ(rig.mixer.renderNowCalls.load(), 87);
    rig.destination.close();
}

TEST(DirectSoundDestination, FirstFillAfterStartWritesAtTheWriteCursor)
{
    auto fake = std::make_unique<platform::FakePcm>();
    // Puts the write cursor 300 frames ahead of the play cursor, so the test can tell which of the
    // two the first fill uses.
    fake->writeLead = 300;
    Direct_rig rig(std::move(fake));
    ASSERT_TRUE(rig.open(44100.0f));
    rig.pcm->setPlayCursor(1000);
    rig.destination.start();
    rig.destination.fillStep();
    EXPECT_EQ(rig.pcm->lastWritePosition(), 1300u);
    // Started again, it picks up the cursor anew instead of going on.
    rig.destination.stop();
    // Without a restart the next batch would follow the first, at 1300 + 512 = 1812. Moving the
    // cursor far from there makes a position kept over the stop show up.
    rig.pcm->setPlayCursor(20000);
    rig.destination.start();
    rig.destination.fillStep();
    EXPECT_EQ(rig.pcm->lastWritePosition(), 20300u);
    rig.destination.close();
}

TEST(DirectSoundDestination, RendersWithPaddingQueuedButNotOneByteMore)
{
    // The first argument is in bytes and the second in frames, so the limit here is 1024 x 8 =
    // 8192 bytes. Exactly that much still asks for a batch, one byte more does not, and with no
    // padding an empty queue still does.
    EXPECT_TRUE(Ply_directsound::wantsBatch(1024 * 8, 1024));
    EXPECT_FALSE(Ply_directsound::wantsBatch(1024 * 8 + 1, 1024));
    EXPECT_TRUE(Ply_directsound::wantsBatch(0, 0));

    Direct_rig rig;
    ASSERT_TRUE(rig.open(44100.0f));
    rig.destination.start();
    rig.destination.fillStep();  // at 0; the write position is now 512
    ASSERT_EQ(rig.destination.writePosition(), 4096u);
    // The play cursor behind the write position by the padding, across the
    // buffer's start: still renders.
    const std::uint32_t ring = rig.destination.bufferBytes() / 8;
    // With a ring of 44032 frames the cursor lands on 43520. Queued is (512 - 43520) modulo 44032
    // = 1024 frames, exactly the padding this test expects in the settings; a plain subtraction
    // without the wrap would go wrong here.
    rig.pcm->setPlayCursor(ring + 512 - 1024);
    rig.destination.fillStep();
    EXPECT_EQ(rig.destination.batchCounter(), 2u);
    // Now 1024 + 1 frames queued: nothing.
    rig.pcm->setPlayCursor(1024 - 1025 + ring);
    // The cursor is now at ring - 1 and the write position at 1024, so 1025 frames are queued, one
    // over the limit. Both the batch counter and the mixer's render count must stay at 2, so the
    // batch is not even rendered.
    rig.destination.fillStep();
    EXPECT_EQ(rig.destination.batchCounter(), 2u);
    EXPECT_EQ(rig.mixer.renderNowCalls.load(), 2);
    rig.destination.close();
}

TEST(DirectSoundDestination, WritesThirtyTwoBitFramesLimitedAtFullScale)
{
    auto fake = std::make_unique<platform::FakePcm>();
    Direct_rig rig(std::move(fake));
    ASSERT_TRUE(rig.open(44100.0f));
    rig.destination.start();
    rig.stepEmpty();
    const std::vector<std::uint8_t> bytes = rig.pcm->ringBytes();
    // Samples are scaled by 2147483647 and cut towards zero: 0.5 gives 1073741823.5 and so
    // 1073741823; -0.25 gives -536870911.75 and so -536870911. Rounding to nearest would change
    // both values.
    EXPECT_EQ(readLittle(bytes, 0, 4), 1073741823);  // 0.5
    EXPECT_EQ(readLittle(bytes, 4, 4), -536870911);  // -0.25
    rig.destination.close();

    // Levels beyond full scale in both directions. The limit is symmetric, so the lowest value is
    // -2147483647 and not the smallest 32-bit integer. The rig has a mixer with the default
    // levels, so this half builds its own objects.
    Fake_mixer loud(1.5f, -3.0f);
    auto pcm = std::make_unique<platform::FakePcm>();
    platform::FakePcm* view = pcm.get();
    Ply_directsound destination(std::move(pcm));
    destination.setManualFill(true);
    loud.attach(destination, 512);
    App_error_info error;
    ASSERT_TRUE(destination.open(loud, stereoSettings(44100.0f), u"", error));
    destination.start();
    destination.fillStep();
    EXPECT_EQ(readLittle(view->ringBytes(), 0, 4), 2147483647);
    EXPECT_EQ(readLittle(view->ringBytes(), 4, 4), -2147483647);
    destination.close();
}

TEST(DirectSoundDestination, LostBufferDropsTheBatchAndKeepsTheCounter)
{
    Direct_rig rig;
    ASSERT_TRUE(rig.open(44100.0f));
    rig.destination.start();
    rig.stepEmpty();
    rig.stepEmpty();
    Log_capture log;
    // The failure hits one write only. A lost buffer must lead to one recover() call and leave the
    // counter at 2 and the position at 8192, so that the next good batch takes the place of the
    // dropped one.
    rig.pcm->failNextWrite(platform::PcmFailure::lost, "Streams pipe error");
    rig.stepEmpty();
    EXPECT_EQ(rig.destination.batchCounter(), 2u);
    EXPECT_EQ(rig.destination.writePosition(), 2u * 4096);
    EXPECT_EQ(rig.pcm->recovers(), 1);
    EXPECT_TRUE(log.has("[00002] DSERR_BUFFERLOST"));
    // A failure of another kind is logged with the batch size, 512 x 8 = 4096 bytes, and the
    // system's text. The number in brackets is the batch counter, still 2 because neither failed
    // write counted.
    rig.pcm->failNextWrite(platform::PcmFailure::other, "Input/output error");
    rig.stepEmpty();
    EXPECT_TRUE(log.has("[00002] DirectSound Lock() error, 4096 bytes: Input/output error"));
    EXPECT_EQ(rig.destination.batchCounter(), 2u);
    // No failure is armed any more, so this step shows that filling goes on by itself after both
    // kinds of error.
    rig.stepEmpty();
    EXPECT_EQ(rig.destination.batchCounter(), 3u);
    rig.destination.close();
}

TEST(DirectSoundDestination, StoppedOrStalledDeviceIsNotFilled)
{
    Direct_rig rig;
    ASSERT_TRUE(rig.open(44100.0f));
    rig.stepEmpty();  // opened stopped
    rig.destination.start();
    // A started device that is stalled must not make the mixer render, or the song would move on
    // without being heard. Once the stall ends, the next step renders without a new start.
    rig.pcm->setStalled(true);
    rig.stepEmpty();
    EXPECT_EQ(rig.mixer.renderNowCalls.load(), 0);
    rig.pcm->setStalled(false);
    rig.stepEmpty();
    EXPECT_EQ(rig.mixer.renderNowCalls.load(), 1);
    rig.destination.close();
}

// The device thread itself: it stops the device and waits once the mixer's
// output is idle (or the destination is stopped), and a resume or a start
// brings it back with the next batch in its first fill.
TEST(DirectSoundDestination, RestsWhileIdleAndFirstFillAfterResumeSounds)
{
    // Silent levels at first, so that the sound set later can only come from a fill after the
    // resume. Manual fill is left off here: the destination's own thread does the work, and the
    // test has to wait for its effects.
    Fake_mixer mixer(0.0f, 0.0f);
    auto fake = std::make_unique<platform::FakePcm>();
    platform::FakePcm& pcm = *fake;
    Ply_directsound destination(std::move(fake));
    mixer.attach(destination, 512);
    mixer.idle = true;
    App_error_info error;
    ASSERT_TRUE(destination.open(mixer, stereoSettings(44100.0f), u"", error)) << toUtf8(error.message);
    destination.start();
    ASSERT_TRUE(waitUntil([&] { return destination.isResting() && destination.isWaiting(); }))
        << "an idle output never rested";
    EXPECT_FALSE(pcm.isRunning());
    // An idle output still gets one batch after the start before the device is stopped.
    EXPECT_EQ(pcm.writes(), 1);

    // The frame at the write cursor, where the first fill goes, as 32-bit
    // samples of left and right.
    std::uint32_t play = 0;
    std::uint32_t cursor = 0;
    const auto frameAt = [&](std::uint32_t frame) {
        const std::vector<std::uint8_t> bytes = pcm.ringBytes();
        const std::size_t at = std::size_t{frame} * Ply_directsound::kBytesPerFrame;
        return std::make_pair(readLittle(bytes, at, 4), readLittle(bytes, at + 4, 4));
    };
    // A note while resting: what the mixer renders now is in the first fill.
    mixer.setLevels(0.5f, -0.25f);
    ASSERT_TRUE(pcm.cursors(play, cursor));
    // The cursor and the write count are taken before resume(), while the device rests. Read
    // afterwards, they could already include the fill the test is waiting for, and the wait would
    // never end or the wrong frame would be checked. The new levels are set earlier for the same
    // reason.
    int writes = pcm.writes();
    destination.resume();
    ASSERT_TRUE(waitUntil([&] { return pcm.writes() > writes; })) << "a resume did not fill";
    EXPECT_EQ(frameAt(cursor), std::make_pair(1073741823, -536870911));
    ASSERT_TRUE(waitUntil([&] { return destination.isResting(); })) << "the output did not rest again";

    // Output that is not idle keeps the device running, batch after batch.
    mixer.idle = false;
    writes = pcm.writes();
    destination.resume();
    pcm.autoPlay = 256;
    // More than three writes means at least four. With 1024 frames of padding, three batches of
    // 512 fit in before the queue passes the limit, so the fourth needs the play cursor to move,
    // which autoPlay provides.
    ASSERT_TRUE(waitUntil([&] { return pcm.writes() > writes + 3; })) << "a busy output stopped filling";
    EXPECT_FALSE(destination.isResting());
    EXPECT_TRUE(pcm.isRunning());

    // Stopped, it waits too; a start wakes it at once.
    destination.stop();
    mixer.idle = true;
    // Ends the automatic play so the write cursor read below is still the one the next first fill
    // uses.
    pcm.autoPlay = 0;
    EXPECT_FALSE(pcm.isRunning());
    ASSERT_TRUE(waitUntil([&] { return destination.isWaiting(); })) << "a stopped output's thread never waited";
    // Levels different from the earlier ones, so frames left in the ring cannot pass for the new
    // batch. 0.25 x 2147483647 is cut to 536870911 and 0.125 x 2147483647 to 268435455.
    mixer.setLevels(0.25f, 0.125f);
    ASSERT_TRUE(pcm.cursors(play, cursor));
    writes = pcm.writes();
    destination.start();
    ASSERT_TRUE(waitUntil([&] { return pcm.writes() > writes; })) << "a start did not fill";
    EXPECT_EQ(frameAt(cursor), std::make_pair(536870911, 268435455));
    destination.close();
    mixer.stopServing();
}

TEST(DirectSoundDestination, OpenFailuresCarryTheirMessages)
{
    {
        // A refused rate: one attempt, no other rate tried.
        auto fake = std::make_unique<platform::FakePcm>();
        fake->rates = {44100};
        Direct_rig rig(std::move(fake));
        Log_capture log;
        EXPECT_FALSE(rig.open(48000.0f));
        EXPECT_EQ(rig.pcm->opens(), 1);
        EXPECT_EQ(rig.message, "DirectSound CreateSoundBuffer failed:\nInvalid argument");
        EXPECT_TRUE(log.has("DirectSound CreateSoundBuffer failed:"));
    }
    {
        Direct_rig rig;
        // Attaches and opens by hand because the rig's open() passes an empty device name.
        rig.mixer.attach(rig.destination, 512);
        App_error_info error;
        EXPECT_FALSE(rig.destination.open(rig.mixer, stereoSettings(44100.0f), u"No Such PCM", error));
        EXPECT_TRUE(error.failed);
        EXPECT_EQ(toUtf8(error.message), "DirectSound could not find the device No Such PCM");
        // The name is looked up before the PCM is opened, so an unknown device costs no open
        // attempt, unlike the refused rate above, which costs one.
        EXPECT_EQ(rig.pcm->opens(), 0);
    }
}

// -- WASAPI over the fake ---------------------------------------------------

struct Wasapi_rig {
    Fake_mixer mixer;
    platform::FakePcm* pcm = nullptr;
    Ply_wasapi destination;

    explicit Wasapi_rig(std::unique_ptr<platform::FakePcm> fake = std::make_unique<platform::FakePcm>())
        : pcm(fake.get()), destination(std::move(fake))
    {
        // Keeps filling in the test's hands, so the counts after each fillStep() are exact.
        destination.setManualFill(true);
    }
    ~Wasapi_rig() { mixer.stopServing(); }
    bool open(float rate, bool exclusive = false, int frames = 256)
    {
        Ply_audio_settings s = stereoSettings(rate, frames);
        s.exclusive = exclusive;
        // The mixer serves batches of two periods, 2 x 256 = 512 frames, the same length as the
        // device buffer that blockFrames() reports.
        mixer.attach(destination, 2 * static_cast<std::uint32_t>(frames));
        App_error_info error;
        const bool opened = destination.open(mixer, s, u"", error);
        // Unlike the DirectSound destination, a failed open leaves the error object unset and
        // tells its reason in the log alone. This holds for successful and refused opens, so the
        // tests below look for log lines.
        EXPECT_FALSE(error.failed);
        return opened;
    }
};

TEST(WasapiDestination, RefusedRateFailsWithoutFallback)
{
    auto fake = std::make_unique<platform::FakePcm>();
    fake->rates = {44100};
    Wasapi_rig rig(std::move(fake));
    Log_capture log;
    EXPECT_FALSE(rig.open(48000.0f));
    EXPECT_EQ(rig.pcm->opens(), 1);
    // The device's rate, as the mix format's rate would be.
    EXPECT_TRUE(log.has("Wasapi: sample rate 44100 is not compatible"));
}

TEST(WasapiDestination, ExclusiveModeRefusedIsNotRetriedShared)
{
    Wasapi_rig rig;  // not a hardware device
    Log_capture log;
    EXPECT_FALSE(rig.open(44100.0f, true));
    // One open, and its request still marked exclusive, together show that no second attempt in
    // shared mode followed.
    EXPECT_EQ(rig.pcm->opens(), 1);
    EXPECT_TRUE(rig.pcm->lastRequest().exclusive);
    EXPECT_TRUE(log.has("Wasapi: trying exclusive mode"));
    EXPECT_TRUE(
        log.has("Wasapi: 32-bit float format could not be initialized (Exclusive mode needs a hardware device)"));
}

TEST(WasapiDestination, EmptyNameOpensDefaultSharedInFloat)
{
    Wasapi_rig rig;
    ASSERT_TRUE(rig.open(44100.0f));
    EXPECT_EQ(rig.pcm->lastRequest().name, "default");
    EXPECT_FALSE(rig.pcm->lastRequest().exclusive);
    // A single format in the request means the shared open offers float and nothing to fall back
    // on.
    ASSERT_EQ(rig.pcm->lastRequest().formats.size(), 1u);
    EXPECT_EQ(rig.pcm->lastRequest().formats[0], platform::PcmFormat::float32);
    EXPECT_EQ(toUtf8(rig.destination.deviceName()), "default");
    EXPECT_EQ(rig.destination.blockFrames(), 512);  // the device buffer
    rig.destination.close();
}

// The play cursor is moved by hand between fills, and the test follows one batch of 512 frames
// from the request to the mixer until it has gone to the device in two halves.
TEST(WasapiDestination, FillsTheBufferAndAsksTheMixerWhenABatchIsOut)
{
    Wasapi_rig rig;
    ASSERT_TRUE(rig.open(44100.0f));
    rig.destination.start();
    Log_capture log;
    // Start filled the buffer with silence.
    rig.destination.fillStep();
    EXPECT_EQ(rig.destination.fullBufferCount(), 1u);
    EXPECT_TRUE(log.has("Wasapi: padding already fills the buffer (1)"));
    // Played out with nothing submitted: silence, and a batch is asked for.
    rig.pcm->advance(512);
    rig.destination.fillStep();
    EXPECT_TRUE(log.has("Wasapi: no data ready for the buffer"));
    // The mixer answers the request from another thread, so the batch has to be waited for. Only
    // the fills themselves happen at once.
    ASSERT_TRUE(waitUntil([&] { return rig.destination.pendingFrames() == 512; }));
    EXPECT_EQ(rig.mixer.readyCalls.load(), 1);
    // Half the buffer free: half the batch goes, no new request.
    rig.pcm->advance(256);
    rig.destination.fillStep();
    EXPECT_EQ(rig.destination.pendingFrames(), 256);
    EXPECT_EQ(rig.mixer.readyCalls.load(), 1);
    // The last 256 pending frames go out, which empties the batch and brings the second request.
    // Requests thus come once per batch and not once per fill.
    rig.pcm->advance(256);
    rig.destination.fillStep();
    ASSERT_TRUE(waitUntil([&] { return rig.mixer.mixerRenders.load() == 2; }));
    EXPECT_EQ(rig.mixer.readyCalls.load(), 2);
    // Float samples, interleaved.
    const std::vector<std::uint8_t> bytes = rig.pcm->ringBytes();
    float left = 0, right = 0;
    // Copies the bytes out because a byte vector must not be read through a float pointer.
    std::memcpy(&left, bytes.data(), 4);
    std::memcpy(&right, bytes.data() + 4, 4);
    EXPECT_EQ(left, 0.5f);
    EXPECT_EQ(right, -0.25f);
    rig.destination.stop();
    // After a stop, a fill asks the mixer for nothing.
    rig.destination.fillStep();
    EXPECT_EQ(rig.mixer.readyCalls.load(), 2);
    rig.destination.close();
}

TEST(WasapiDestination, ExclusiveHardwareTakesTwentyFourBitSamplesInThreeBytes)
{
    auto fake = std::make_unique<platform::FakePcm>();
    // Exclusive mode is granted for a hardware device only, and this one takes just 24-bit
    // samples, so the destination has to settle on a format other than float.
    fake->hardware = true;
    fake->formats = {platform::PcmFormat::int24};
    Wasapi_rig rig(std::move(fake));
    ASSERT_TRUE(rig.open(44100.0f, true));
    EXPECT_EQ(rig.pcm->config().format, platform::PcmFormat::int24);
    rig.destination.start();
    // Two rounds are needed: the first fill finds no data and asks for a batch, the second writes
    // it.
    rig.pcm->advance(512);
    rig.destination.fillStep();
    ASSERT_TRUE(waitUntil([&] { return rig.destination.pendingFrames() == 512; }));
    rig.pcm->advance(512);
    rig.destination.fillStep();
    const std::vector<std::uint8_t> bytes = rig.pcm->ringBytes();
    // 512 frames x 2 channels x 3 bytes = 3072 bytes: samples are packed, with no fourth padding
    // byte. Left of the second frame therefore starts at byte 6.
    ASSERT_EQ(bytes.size(), 512u * 2 * 3);
    // Written after the silence: frames 512.. wrap to 0 in the 512-frame ring.
    EXPECT_EQ(readLittle(bytes, 0, 3), 4194303);  // 0.5 x 8388607
    EXPECT_EQ(readLittle(bytes, 3, 3), -2097151);  // -0.25 x 8388607
    EXPECT_EQ(readLittle(bytes, 6, 3), 4194303);
    rig.destination.close();
}

// -- JACK over the fake -------------------------------------------------------

class Recorded_signals final : public Ply_app_signals {
public:
    // Registers itself as the application's signal receiver and takes itself off again on
    // destruction, so no pointer to a dead object stays behind. Declare it before the rig, so that
    // it outlives the destination that signals through it.
    Recorded_signals() { registerAppSignals(this); }
    ~Recorded_signals() override { registerAppSignals(nullptr); }
    // Events are recorded in order; the remaining overrides do nothing, as these tests look at
    // events alone.
    void setEvent(std::int32_t index) override { events.push_back(index); }
    void postThreadMessage(std::uint32_t, std::uintptr_t, std::intptr_t) override {}
    void postWindowMessage(std::uint32_t, std::uintptr_t, std::intptr_t) override {}
    std::int32_t screenSaverState() override { return 0; }
    void setScreenSaverState(std::int32_t) override {}
    std::vector<std::int32_t> events;
};

// A JACK destination that the test drives one cycle at a time through jack->process(), which is
// why there is no manual fill switch. As in the rigs above, the raw pointer is taken before the
// fake is moved, and the mixer is stopped first on destruction.
struct Jack_rig {
    Fake_mixer mixer;
    platform::FakeJackOutput* jack = nullptr;
    Ply_asio destination;

    explicit Jack_rig(std::unique_ptr<platform::FakeJackOutput> fake = std::make_unique<platform::FakeJackOutput>())
        : jack(fake.get()), destination(std::move(fake))
    {}
    ~Jack_rig() { mixer.stopServing(); }
    bool open(float rate = 48000.0f, const ustring& name = u"")
    {
        mixer.attach(destination, 256);
        App_error_info error;
        const bool opened = destination.open(mixer, stereoSettings(rate), name, error);
        // Refusals leave the error object unset here too; the reason goes to the log.
        EXPECT_FALSE(error.failed);
        return opened;
    }
};

TEST(JackDestination, RefusesTooFewOrTooManyOutputs)
{
    struct Case {
        std::size_t ports;
        const char* message;
    };
    const Case cases[] = {
        {1, "ASIO: driver 'system' does not have at least 2 output channels"},
        {300, "ASIO: driver 'system' has too many output channels (300)"},
    };
    for (const Case& c : cases) {
        auto fake = std::make_unique<platform::FakeJackOutput>();
        // The empty key holds the ports used when no name is given. They are replaced to get
        // exactly the number of outputs the case needs.
        fake->targets[""].clear();
        for (std::size_t i = 0; i < c.ports; ++i)
            fake->targets[""].push_back("system:playback_" + std::to_string(i + 1));
        Jack_rig rig(std::move(fake));
        Log_capture log;
        EXPECT_FALSE(rig.open());
        EXPECT_TRUE(log.has(c.message)) << c.ports;
        EXPECT_TRUE(log.has("ASIO: device '' not could be opened"));
        // The ports are counted after the client is opened, so a refusal has to close it again.
        EXPECT_FALSE(rig.jack->isOpen());
    }
}

TEST(JackDestination, RefusesARateOtherThanTheServers)
{
    Jack_rig rig;
    Log_capture log;
    EXPECT_FALSE(rig.open(44100.0f));
    EXPECT_TRUE(log.has("ASIO: driver 'system' can not run at 44100"));
    EXPECT_FALSE(rig.jack->isOpen());
}

TEST(JackDestination, RendersEachCycleIntoTheTargetsPorts)
{
    auto fake = std::make_unique<platform::FakeJackOutput>();
    fake->targets["synth"] = {"synth:in_l", "synth:in_r", "synth:in_c"};
    Jack_rig rig(std::move(fake));
    ASSERT_TRUE(rig.open(48000.0f, u"synth"));
    // The destination takes one output for each port of the target, even beyond the two channels
    // the mixer fills.
    EXPECT_EQ(rig.destination.outputChannels(), 3);
    EXPECT_EQ(rig.destination.blockFrames(), 256);
    ASSERT_EQ(rig.jack->connections().size(), 3u);
    EXPECT_EQ(rig.jack->connections()[2].second, "synth:in_c");
    // Open, not started: silence and no render.
    ASSERT_TRUE(rig.jack->process(256));
    EXPECT_EQ(rig.mixer.renderNowCalls.load(), 0);
    EXPECT_EQ(rig.jack->buffer(0)[0], 0.0f);
    rig.destination.start();
    ASSERT_TRUE(rig.jack->process(256));
    EXPECT_EQ(rig.mixer.renderNowCalls.load(), 1);
    // The last sample of the period, which shows that the block is filled to its end.
    EXPECT_EQ(rig.jack->buffer(0)[255], 0.5f);
    EXPECT_EQ(rig.jack->buffer(1)[0], -0.25f);
    EXPECT_EQ(rig.jack->buffer(2)[0], 0.0f);  // beyond the mixer's channels
    // A cycle of another length than the period is not rendered.
    ASSERT_TRUE(rig.jack->process(128));
    // The mixer renders whole periods of 256 frames, so a cycle of 128 yields silence in place of
    // part of a batch. process() still succeeds, as it does before start and after stop.
    EXPECT_EQ(rig.mixer.renderNowCalls.load(), 1);
    EXPECT_EQ(rig.jack->buffer(0)[0], 0.0f);
    rig.destination.stop();
    ASSERT_TRUE(rig.jack->process(256));
    EXPECT_EQ(rig.mixer.renderNowCalls.load(), 1);
    rig.destination.close();
    EXPECT_FALSE(rig.jack->isOpen());
}

TEST(JackDestination, PeriodAndRateChangesAskForAReopen)
{
    Recorded_signals signals;
    Jack_rig rig;
    ASSERT_TRUE(rig.open());
    // Activation told the period and rate in force: nothing to do.
    EXPECT_TRUE(signals.events.empty());
    Log_capture log;
    rig.jack->changeBufferSize(512);
    // Compares the whole list, so a period change must ask for exactly one device reset.
    EXPECT_EQ(signals.events, std::vector<std::int32_t>{kAppEventDeviceReset});
    EXPECT_TRUE(log.has("ASIO: selector 4, value 512"));
    EXPECT_TRUE(log.has("ASIO: selector kAsioBufferSizeChange"));
    rig.jack->changeSampleRate(44100);
    // The rate change adds one more event and is logged under another selector than the period
    // change.
    EXPECT_EQ(signals.events.size(), 2u);
    EXPECT_TRUE(log.has("ASIO: selector kAsioResetRequest"));
    rig.destination.close();
}

TEST(JackDestination, AnswersDriverMessagesAsTheTableSays)
{
    Jack_rig rig;
    struct Case {
        std::int32_t selector, value, answer;
    };
    // Selector 1 asks whether the selector given as value is supported; the others are messages in
    // their own right. The two can differ: {1, 6} answers 0 while selector 6 itself answers 1.
    // Unknown numbers such as 99 answer 0. The destination is not opened for this.
    const Case cases[] = {
        {1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 0}, {1, 6, 0}, {1, 7, 1}, {1, 8, 1},
        {1, 9, 0}, {2, 0, 2}, {5, 0, 0}, {6, 0, 1}, {7, 0, 1}, {8, 0, 1}, {99, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rig.destination.driverMessage(c.selector, c.value), c.answer) << c.selector << " " << c.value;
}

// -- sample types ---------------------------------------------------------------

TEST(SampleTypes, ConvertLimitedAtFullScaleIntoTheirSizes)
{
    // Two values in range and two beyond full scale. For 16 bits, 0.5 x 32767 = 16383.5 is cut to
    // 16383, -0.25 gives -8191, and -1.5 is limited to -32767, so the range is symmetric in each
    // size.
    const float source[] = {0.5f, 1.5f, -1.5f, -0.25f};
    struct Case {
        Ply_sample_type type;
        int bytes;
        std::int32_t expected[4];
    };
    const Case cases[] = {
        {Ply_sample_type::int16LSB, 2, {16383, 32767, -32767, -8191}},
        {Ply_sample_type::int24LSB, 3, {4194303, 8388607, -8388607, -2097151}},
        {Ply_sample_type::int32LSB, 4, {1073741823, 2147483647, -2147483647, -536870911}},
    };
    for (const Case& c : cases) {
        const auto type = static_cast<std::int32_t>(c.type);
        EXPECT_EQ(sampleTypeBytes(type), static_cast<std::size_t>(c.bytes));
        // One byte more than four samples need, kept at 0xAB as a guard: a 3-byte sample written
        // as a 4-byte word would spoil it.
        std::vector<std::uint8_t> out(4 * c.bytes + 1, 0xAB);
        convertSamples(type, source, 4, out.data(), static_cast<std::size_t>(c.bytes));
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(readLittle(out, static_cast<std::size_t>(k * c.bytes), c.bytes), c.expected[k]) << c.bytes;
        EXPECT_EQ(out.back(), 0xAB) << "the sample after the last is touched, " << c.bytes;
    }
    double wide[2] = {};
    convertSamples(static_cast<std::int32_t>(Ply_sample_type::float64LSB), source, 2, wide, 8);
    EXPECT_EQ(wide[1], 1.5);  // floats are not limited
    std::uint8_t untouched[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // A type code the converter does not know has size 0 and leaves the output as it was.
    convertSamples(21, source, 2, untouched, 4);
    EXPECT_EQ(untouched[0], 1);
    EXPECT_EQ(sampleTypeBytes(21), 0u);
}

TEST(SampleTypes, NotANumberBecomesSilenceInIntegerTypes)
{
    // Comparisons with a NaN are false, so a plain limit can let it through, and converting it to
    // an integer is undefined in C++. Both signs are tried.
    const float source[] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN()};
    for (Ply_sample_type type : {Ply_sample_type::int16LSB, Ply_sample_type::int24LSB, Ply_sample_type::int32LSB}) {
        const auto code = static_cast<std::int32_t>(type);
        const std::size_t bytes = sampleTypeBytes(code);
        // Filled with 0xAB so the zeros checked below must have been written by the conversion.
        std::vector<std::uint8_t> out(2 * bytes, 0xAB);
        convertSamples(code, source, 2, out.data(), bytes);
        EXPECT_EQ(readLittle(out, 0, int(bytes)), 0) << bytes;
        EXPECT_EQ(readLittle(out, bytes, int(bytes)), 0) << bytes;
    }
}

TEST(SampleTypes, InterleavedStrideLeavesTheOtherChannel)
{
    const float source[] = {1.0f, -1.0f};
    std::vector<std::uint8_t> frames(2 * 6, 0);
    // Writes the second channel of two 6-byte frames: samples go to bytes 3 to 5 and 9 to 11. The
    // stride is the distance between sample starts, not a gap after each sample, and the first
    // channel's bytes must stay zero.
    convertSamples(static_cast<std::int32_t>(Ply_sample_type::int24LSB), source, 2, frames.data() + 3, 6);
    EXPECT_EQ(readLittle(frames, 0, 3), 0);
    EXPECT_EQ(readLittle(frames, 3, 3), 8388607);
    EXPECT_EQ(readLittle(frames, 6, 3), 0);
    EXPECT_EQ(readLittle(frames, 9, 3), -8388607);
}

}  // namespace
