#include "playback/destination/ply_destination_factory.h"
#include "playback/destination/ply_null_destination.h"

#include "counted_clock.h"
#include "fake_mixer.h"
#include "platform/threads.h"
#include "playback/dispatcher/ply_playback_settings.h"
#include "text/text_convert.h"
#include "util/app_error_info.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <thread>

namespace {

const char* driverName(Ply_null_driver driver)
{
    return driver == Ply_null_driver::renderNow ? "renderNow" : "destinationReady";
}

TEST(DestinationTypes, WordsOfEachType)
{
    const struct {
        int type;
        const char* word;
    } cases[] = {
        {0, "?"},      {1, "none"}, {2, "default"}, {3, "ReWire"}, {4, "CoreAudio"}, {5, "DirectSound"},
        {6, "WASAPI"}, {7, "ASIO"}, {8, "null"},    {9, "?"},      {-1, "?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toUtf8(destinationTypeWord(c.type)), c.word) << c.type;
}

TEST(DestinationTypes, DeviceNamesSortByUtf16UnitsPrefixFirst)
{
    std::vector<ustring> names = {
        u"USB Audio", u"\uFF21 wide", u"analog", u"USB", u"\U0001F3B5 note", u"Zed", u"",
    };
    sortDeviceNames(names);
    // A surrogate pair (0xD83C ...) sorts before 0xFF21 although its code
    // point is higher; capitals before small letters; a prefix first.
    const std::vector<ustring> expected = {
        u"", u"USB", u"USB Audio", u"Zed", u"analog", u"\U0001F3B5 note", u"\uFF21 wide",
    };
    EXPECT_EQ(names, expected);
}

Ply_audio_settings settingsOf(float rate, int frames)
{
    Ply_audio_settings settings;
    settings.sampleRate = rate;
    settings.framesPerBatch = frames;
    return settings;
}

TEST(NullDestination, SizedLikeADeviceWithTheBatchLimited)
{
    struct Case {
        int requested, block;
    };
    for (const Case c : {Case{2, 8}, Case{8, 8}, Case{512, 512}, Case{4096, 4096}, Case{10000, 4096}}) {
        Fake_mixer mixer;
        Ply_null_destination destination;
        App_error_info error;
        ASSERT_TRUE(destination.open(mixer, settingsOf(48000.0f, c.requested), u"ignored", error));
        EXPECT_FALSE(error.failed);
        EXPECT_EQ(destination.blockFrames(), c.block) << c.requested;
        EXPECT_EQ(destination.maxFrames(), c.block) << c.requested;
        EXPECT_EQ(destination.maxChannels(), 2);
        EXPECT_EQ(destination.outputChannels(), 2);
        EXPECT_EQ(destination.forcedSampleRate(), 0.0f);
        destination.close();
        mixer.stopServing();
    }
}

TEST(NullDestination, RateNotAboveZeroFailsTheOpen)
{
    for (float rate : {0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN()}) {
        Fake_mixer mixer;
        Ply_null_destination destination;
        App_error_info error;
        EXPECT_FALSE(destination.open(mixer, settingsOf(rate, 512), u"", error)) << rate;
        EXPECT_TRUE(error.failed);
        EXPECT_NE(toUtf8(error.message).find("sample rate"), std::string::npos) << toUtf8(error.message);
        destination.close();
        mixer.stopServing();
    }
}

// The destination's thread has run two passes more and no batch it asked
// the mixer for is still to come: what those passes would render is in.
bool settled(Counted_clock& clock, Fake_mixer& mixer)
{
    return clock.waitForPasses(2) && waitUntil([&] { return mixer.readyCalls.load() == mixer.mixerRenders.load(); });
}

// Flat out, each driver renders batch after batch on its own thread: the
// destination's for renderNow, the mixer's for destinationReady. Nothing
// renders before start or after stop.
TEST(NullDestination, FlatOutRendersBatchesThroughEitherDriver)
{
    constexpr int kFrames = 256;
    constexpr std::uint64_t kBatches = 200;
    for (Ply_null_driver driver : {Ply_null_driver::renderNow, Ply_null_driver::destinationReady}) {
        Counted_clock clock(Counted_clock::Mode::follows);
        Fake_mixer mixer;
        Ply_null_destination destination(driver, Ply_null_pace::flatOut);
        mixer.attach(destination, kFrames);
        std::atomic<int> foreignSubmits{0};
        const std::thread::id testThread = std::this_thread::get_id();
        mixer.onRenderNow = [&] { foreignSubmits += std::this_thread::get_id() == testThread; };
        App_error_info error;
        ASSERT_TRUE(destination.open(mixer, settingsOf(44100.0f, kFrames), u"", error)) << driverName(driver);
        ASSERT_TRUE(clock.waitForPasses(2)) << driverName(driver);
        EXPECT_EQ(destination.batchesSubmitted(), 0u) << "rendered before start, " << driverName(driver);

        destination.start();
        ASSERT_TRUE(waitUntil([&] { return destination.batchesSubmitted() >= kBatches; })) << driverName(driver);
        destination.stop();
        // The pass under way may still render its batch; none after it.
        ASSERT_TRUE(settled(clock, mixer)) << driverName(driver);
        const std::uint64_t batches = destination.batchesSubmitted();
        ASSERT_TRUE(settled(clock, mixer)) << driverName(driver);
        EXPECT_EQ(destination.batchesSubmitted(), batches) << "rendered after stop, " << driverName(driver);
        destination.close();
        mixer.stopServing();

        EXPECT_EQ(destination.framesSubmitted(), batches * kFrames) << driverName(driver);
        EXPECT_EQ(foreignSubmits.load(), 0);
        if (driver == Ply_null_driver::renderNow) {
            EXPECT_EQ(static_cast<std::uint64_t>(mixer.renderNowCalls.load()), batches);
            EXPECT_EQ(mixer.readyCalls.load(), 0);
        } else {
            EXPECT_EQ(mixer.renderNowCalls.load(), 0);
            EXPECT_EQ(static_cast<std::uint64_t>(mixer.mixerRenders.load()), batches);
        }
    }
}

// A destination whose batches stay in takeBatch until the test lets them go.
class Held_destination final : public Ply_null_destination {
public:
    Held_destination() : Ply_null_destination(Ply_null_driver::destinationReady, Ply_null_pace::flatOut) {}
    ~Held_destination() override
    {
        m_release = true;
        endThread();
    }
    void release() { m_release = true; }
    std::atomic<int> taken{0};
    std::atomic<bool> threadEnded{false};

private:
    // The destination's thread, last: its close has got this far.
    void cleanup() override { threadEnded = true; }
    void takeBatch(const AudioBuffer&, std::uint32_t) override
    {
        ++taken;
        while (!m_release)
            std::this_thread::yield();
    }
    std::atomic<bool> m_release{false};
};

// A batch under way on the mixer's thread when the destination closes: the
// close waits for it (so a file destination never closes its writer under
// it), and a submit after the close is not taken.
TEST(NullDestination, CloseWaitsForTheMixersBatchAndTakesNoneAfter)
{
    Held_destination destination;
    Fake_mixer mixer;
    mixer.attach(destination, 256);
    App_error_info error;
    ASSERT_TRUE(destination.open(mixer, settingsOf(44100.0f, 256), u"", error));
    destination.start();
    ASSERT_TRUE(waitUntil([&] { return destination.taken.load() == 1; }));
    destination.stop();

    std::atomic<bool> closed{false};
    std::thread closer([&] {
        destination.close();
        closed = true;
        mixer.stopServing();
    });
    // The close has ended the destination's thread and goes on to wait for
    // the batch: it must not return while the batch is held.
    ASSERT_TRUE(waitUntil([&] { return destination.threadEnded.load(); }));
    EXPECT_FALSE(closed.load()) << "closed with a batch under way";
    destination.release();
    closer.join();
    EXPECT_TRUE(closed.load());
    EXPECT_EQ(destination.batchesSubmitted(), 1u);
    EXPECT_EQ(destination.framesSubmitted(), 256u);

    AudioBuffer buffer;
    allocAudioBuffer(buffer, 2, 256);
    destination.submit(buffer, 256);
    EXPECT_EQ(destination.taken.load(), 1);
    EXPECT_EQ(destination.batchesSubmitted(), 1u);
}

// A batch under way on the destination's own thread when it stops: the stop
// waits for it, so that the mixer's drain after it finds no render running
// (plug-ins and effects change then).
TEST(NullDestination, StopWaitsForTheBatchUnderWayOnItsThread)
{
    Ply_null_destination destination(Ply_null_driver::renderNow, Ply_null_pace::flatOut);
    Fake_mixer mixer;
    std::atomic<int> entered{0};
    std::atomic<bool> release{false};
    mixer.onRenderNow = [&] {
        ++entered;
        while (!release)
            std::this_thread::yield();
    };
    mixer.attach(destination, 256);
    App_error_info error;
    ASSERT_TRUE(destination.open(mixer, settingsOf(44100.0f, 256), u"", error));
    destination.start();
    ASSERT_TRUE(waitUntil([&] { return entered.load() == 1; }));

    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        destination.stop();
        stopped = true;
    });
    // A stop that does not wait returns at once; a short bounded look for it.
    EXPECT_FALSE(waitUntil([&] { return stopped.load(); }, 0.2)) << "stopped with a batch under way";
    release = true;
    stopper.join();
    const int batches = mixer.renderNowCalls.load();
    destination.close();
    mixer.stopServing();
    EXPECT_EQ(mixer.renderNowCalls.load(), batches) << "a batch after the stop";
}

// Real-time pace follows the millisecond clock, not the processor: with the
// clock held still only the batches already due are rendered, and each step
// of the clock lets through exactly the batches it makes due.
TEST(NullDestination, RealTimePaceRendersOnlyTheBatchesTheClockMakesDue)
{
    // 441 frames at 44100 Hz: a batch every 10 ms.
    constexpr int kFrames = 441;
    struct Step {
        std::uint32_t advanceMs;
        std::uint64_t batches;  // due once the clock has moved on
    };
    const Step steps[] = {{0, 1}, {5, 1}, {4, 1}, {1, 2}, {95, 11}, {0, 11}};
    for (Ply_null_driver driver : {Ply_null_driver::renderNow, Ply_null_driver::destinationReady}) {
        Counted_clock clock(Counted_clock::Mode::frozen, 0xFFFFFFF0u);  // runs across the clock's wrap
        Fake_mixer mixer;
        Ply_null_destination destination(driver, Ply_null_pace::realTime);
        mixer.attach(destination, kFrames);
        App_error_info error;
        ASSERT_TRUE(destination.open(mixer, settingsOf(44100.0f, kFrames), u"", error));
        destination.start();
        for (const Step& step : steps) {
            clock.advance(step.advanceMs);
            EXPECT_TRUE(waitUntil([&] { return destination.batchesSubmitted() >= step.batches; }))
                << driverName(driver) << " +" << step.advanceMs;
            // Passes enough to overshoot, were it not paced.
            ASSERT_TRUE(settled(clock, mixer));
            EXPECT_EQ(destination.batchesSubmitted(), step.batches) << driverName(driver) << " +" << step.advanceMs;
        }
        destination.stop();
        // A pass that began before stop may still look at the clock.
        ASSERT_TRUE(settled(clock, mixer));
        clock.advance(100);
        ASSERT_TRUE(settled(clock, mixer));
        EXPECT_EQ(destination.batchesSubmitted(), 11u) << driverName(driver) << " after stop";

        // A new start paces afresh from the present clock.
        destination.start();
        EXPECT_TRUE(waitUntil([&] { return destination.batchesSubmitted() >= 12; }));
        ASSERT_TRUE(settled(clock, mixer));
        EXPECT_EQ(destination.batchesSubmitted(), 12u) << driverName(driver) << " after a new start";
        destination.close();
        mixer.stopServing();
        EXPECT_EQ(destination.framesSubmitted(), 12u * kFrames);
    }
}

// A clock far ahead of the pace does not make the destination render the
// whole gap back to back: the pace starts again from the present.
TEST(NullDestination, LongStallRestartsThePaceInsteadOfCatchingUp)
{
    constexpr int kFrames = 441;
    Counted_clock clock(Counted_clock::Mode::frozen, 5000);
    Fake_mixer mixer;
    Ply_null_destination destination(Ply_null_driver::renderNow, Ply_null_pace::realTime);
    mixer.attach(destination, kFrames);
    App_error_info error;
    ASSERT_TRUE(destination.open(mixer, settingsOf(44100.0f, kFrames), u"", error));
    destination.start();
    ASSERT_TRUE(waitUntil([&] { return destination.batchesSubmitted() >= 1; }));
    clock.advance(60000);
    ASSERT_TRUE(waitUntil([&] { return destination.batchesSubmitted() >= 2; }));
    ASSERT_TRUE(settled(clock, mixer));
    EXPECT_EQ(destination.batchesSubmitted(), 2u);
    destination.close();
    mixer.stopServing();
}

}  // namespace
