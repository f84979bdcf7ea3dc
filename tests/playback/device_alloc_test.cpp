// The device destinations allocate nothing per batch: over the fakes (the
// test runs the fill steps and the process cycles), over ALSA's "null" PCM
// and over a JACK dummy server when jackd is there.
#include "playback/destination/ply_asio.h"
#include "playback/destination/ply_directsound.h"
#include "playback/destination/ply_wasapi.h"

#include "fake_mixer.h"
#include "playback/dispatcher/ply_playback_settings.h"
#include "tests/support/jack_dummy_server.h"
#include "tests/support/platform/audio/jack_fake.h"
#include "tests/support/platform/audio/pcm_fake.h"
#include "text/text_convert.h"
#include "util/app_error_info.h"

#include "tests/support/allocation_count.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr int kBatches = 10000;

TEST(DeviceAllocations, DirectSoundFillStepsAllocateNothing)
{
    auto fake = std::make_unique<platform::FakePcm>();
    // The destination takes ownership of the fake; this pointer steers it from the test and holds
    // only while the destination lives.
    platform::FakePcm* pcm = fake.get();
    Ply_directsound destination(std::move(fake));
    // Outlived by the destination: its thread may still hold a batch for it.
    Fake_mixer mixer;
    // The test calls fillStep itself, so the work to be counted runs on the test's own thread.
    destination.setManualFill(true);
    mixer.attach(destination, 512);
    App_error_info error;
    ASSERT_TRUE(destination.open(mixer, stereoSettings(44100.0f, 512), u"", error));
    destination.start();
    pcm->autoPlay = 512;
    // One step before the count: what the first fill sets up is not a cost per batch.
    destination.fillStep();
    Allocation_count count;
    for (int k = 0; k < kBatches; ++k)
        destination.fillStep();
    EXPECT_EQ(count.stop(), 0u);
    // Steps that rendered nothing would allocate nothing either, so more than 5000 batches must
    // have come out of the 10000 steps.
    EXPECT_GT(mixer.renderNowCalls.load(), kBatches / 2);
    destination.close();
}

TEST(DeviceAllocations, WasapiFillStepsAndSubmitsAllocateNothing)
{
    auto fake = std::make_unique<platform::FakePcm>();
    platform::FakePcm* pcm = fake.get();
    Ply_wasapi destination(std::move(fake));
    Fake_mixer mixer;
    destination.setManualFill(true);
    mixer.attach(destination, 512);
    // Batches are submitted on the mixer's thread, apart from the fill steps. Each submit gets a
    // count of its own, built just before it and dropped just after.
    std::optional<Allocation_count> submitCount;
    std::size_t submitAllocations = 0;
    mixer.beforeMixerSubmit = [&] { submitCount.emplace(); };
    mixer.afterMixerSubmit = [&] {
        submitAllocations += submitCount->stop();
        submitCount.reset();
    };
    App_error_info error;
    ASSERT_TRUE(destination.open(mixer, stereoSettings(44100.0f, 256), u"", error));
    destination.start();
    destination.fillStep();
    Allocation_count count;
    for (int k = 0; k < 2000; ++k) {
        pcm->advance(256);
        destination.fillStep();
        // Each batch is asked for once half the buffer is out; wait for it.
        if (destination.pendingFrames() == 0)
            waitUntil([&] { return destination.pendingFrames() != 0; }, 5.0);
    }
    EXPECT_EQ(count.stop(), 0u);
    // The mixer's thread has ended, the hooks of its last submit with it.
    mixer.stopServing();
    EXPECT_EQ(submitAllocations, 0u);
    // 2000 steps of 256 frames play 512000 frames, or 1000 batches of 512; half of that is enough
    // to show that the submits really ran.
    EXPECT_GT(mixer.mixerRenders.load(), 500);
    destination.close();
}

TEST(DeviceAllocations, JackProcessCyclesAllocateNothing)
{
    auto fake = std::make_unique<platform::FakeJackOutput>();
    platform::FakeJackOutput* jack = fake.get();
    Ply_asio destination(std::move(fake));
    Fake_mixer mixer;
    mixer.attach(destination, 256);
    App_error_info error;
    ASSERT_TRUE(destination.open(mixer, stereoSettings(48000.0f, 256), u"", error));
    destination.start();
    jack->process(256);
    Allocation_count count;
    for (int k = 0; k < kBatches; ++k)
        jack->process(256);
    EXPECT_EQ(count.stop(), 0u);
    // A cycle of 256 frames takes exactly one batch of 256, so the total is the 10000 counted
    // cycles plus the one run before the count.
    EXPECT_EQ(mixer.renderNowCalls.load(), kBatches + 1);
    destination.close();
}

TEST(DeviceAllocations, DirectSoundOnTheNullPcmAllocatesNothing)
{
    Ply_directsound destination;
    Fake_mixer mixer;
    mixer.attach(destination, 512);
    // 300 batches of 512 frames are about 3.5 seconds of audio at 44100 Hz, well within the 60
    // seconds allowed below.
    Batch_allocation_counter counter(300);
    mixer.onRenderNow = [&] { counter.tick(); };
    App_error_info error;
    ASSERT_TRUE(destination.open(mixer, stereoSettings(44100.0f, 512), u"null", error)) << toUtf8(error.message);
    destination.start();
    ASSERT_TRUE(waitUntil([&] { return counter.done(); }, 60.0));
    destination.stop();
    destination.close();
    EXPECT_EQ(counter.allocations(), 0u);
}

TEST(DeviceAllocations, WasapiOnTheNullPcmAllocatesNothing)
{
    Ply_wasapi destination;
    Fake_mixer mixer;
    mixer.attach(destination, 512);
    Batch_allocation_counter counter(kBatches);
    // This destination asks for its batches through destinationReady, so the tick sits in onReady;
    // in onRenderNow it would not be reached.
    mixer.onReady = [&] { counter.tick(); };
    App_error_info error;
    ASSERT_TRUE(destination.open(mixer, stereoSettings(44100.0f, 256), u"null", error));
    // The block size is known only once the device is open, so the mixer is attached again with
    // it, before start lets the first batch be asked for.
    mixer.attach(destination, static_cast<std::uint32_t>(destination.blockFrames()));
    destination.start();
    ASSERT_TRUE(waitUntil([&] { return counter.done(); }, 120.0));
    destination.stop();
    destination.close();
    EXPECT_EQ(counter.allocations(), 0u);
}

TEST(DeviceAllocations, JackServerCyclesAllocateNothing)
{
    // The server's rate and period match the settings opened below and the batch size attached to
    // the mixer.
    Jack_dummy_server server(48000, 128);
    if (!server.started())
        GTEST_SKIP() << "no jackd, or it did not start";
    Ply_asio destination;
    Fake_mixer mixer;
    mixer.attach(destination, 128);
    // 500 batches of 128 frames last about 1.3 seconds at 48000 Hz.
    Batch_allocation_counter counter(500);
    mixer.onRenderNow = [&] { counter.tick(); };
    App_error_info error;
    ASSERT_TRUE(destination.open(mixer, stereoSettings(48000.0f, 128), u"", error));
    destination.start();
    ASSERT_TRUE(waitUntil([&] { return counter.done(); }, 60.0));
    // The destination is stopped and closed before the counter is read, so no tick runs alongside
    // the check.
    destination.stop();
    destination.close();
    EXPECT_EQ(counter.allocations(), 0u);
}

}  // namespace
