// Once running, the destinations and the MP3 renderer allocate nothing per
// batch, on any of the threads that take part.
#include "playback/destination/ply_file_destination.h"
#include "playback/destination/ply_null_destination.h"
#include "playback/destination/ply_render_lame.h"

#include "fake_mixer.h"
#include "playback/dispatcher/ply_playback_settings.h"
#include "text/text_convert.h"
#include "util/app_error_info.h"

#include "tests/support/allocation_count.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <optional>

namespace {

constexpr int kCounted = 10000;

// The 256 frames per batch match the size each test attaches to the mixer.
Ply_audio_settings settings()
{
    Ply_audio_settings s;
    s.sampleRate = 44100.0f;
    s.framesPerBatch = 256;
    return s;
}

TEST(DestinationAllocations, NullDestinationBatchesAllocateNothing)
{
    for (Ply_null_driver driver : {Ply_null_driver::renderNow, Ply_null_driver::destinationReady}) {
        Fake_mixer mixer;
        Ply_null_destination destination(driver, Ply_null_pace::flatOut);
        mixer.attach(destination, 256);
        // The destination's own thread: its passes and its requests.
        Batch_allocation_counter own(kCounted);
        // The driver decides which hook runs: renderNow comes through the first, destinationReady
        // through the second. Both tick the same counter, so one wait serves either driver.
        mixer.onRenderNow = [&] { own.tick(); };
        mixer.onReady = [&] { own.tick(); };
        // The mixer's thread, over each submit.
        std::optional<Allocation_count> submitCount;
        // A plain total, added to on the mixer's thread and read only after close and stopServing,
        // when no submit is running any more.
        std::size_t submitAllocations = 0;
        mixer.beforeMixerSubmit = [&] { submitCount.emplace(); };
        mixer.afterMixerSubmit = [&] {
            submitAllocations += submitCount->stop();
            submitCount.reset();
        };
        App_error_info error;
        ASSERT_TRUE(destination.open(mixer, settings(), u"", error));
        destination.start();
        ASSERT_TRUE(waitUntil([&] { return own.done(); }, 120.0));
        destination.close();
        mixer.stopServing();
        EXPECT_EQ(own.allocations(), 0u) << static_cast<int>(driver);
        EXPECT_EQ(submitAllocations, 0u) << static_cast<int>(driver);
    }
}

TEST(DestinationAllocations, FileDestinationBatchesAllocateNothing)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("file_dest_alloc_" + std::to_string(::getpid()) + ".wav");
    Fake_mixer mixer;
    Ply_file_destination destination(kExportWav24);
    mixer.attach(destination, 256);
    // 2000 batches of 256 frames are 512000 frames, about 11.6 seconds of audio, which keeps the
    // file small. The wait below ends only if this destination asks for its batches through
    // renderNow, as no other hook ticks.
    Batch_allocation_counter own(2000);
    mixer.onRenderNow = [&] { own.tick(); };
    App_error_info error;
    ASSERT_TRUE(destination.open(mixer, settings(), utf8StringToWide(path.string()), error));
    destination.start();
    ASSERT_TRUE(waitUntil([&] { return own.done(); }, 120.0));
    destination.close();
    mixer.stopServing();
    EXPECT_EQ(own.allocations(), 0u);
    std::filesystem::remove(path);
}

TEST(DestinationAllocations, Mp3WritesAllocateNothing)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("render_lame_alloc_" + std::to_string(::getpid()) + ".mp3");
    constexpr std::uint32_t kFrames = 512;
    AudioBuffer buffer;
    allocAudioBuffer(buffer, 2, 8192);
    for (std::uint32_t k = 0; k < 8192; ++k) {
        // A full-scale tone of about 351 Hz (0.05 * 44100 / 2 pi); the other channel stands above
        // 1.0 throughout, so each batch has samples to limit.
        buffer.channel(0)[k] = std::sin(static_cast<float>(k) * 0.05f);
        buffer.channel(1)[k] = 1.2f;  // limited on the way
    }
    Ply_render_lame mp3;
    ustring error;
    ASSERT_TRUE(mp3.open(utf8StringToWide(path.string()), kExportMp3, 44100.0f, error));
    // Counting starts after open and stops before close, so what those two allocate stays out. No
    // write goes ahead of it: even the first must allocate nothing.
    Allocation_count count;
    for (int batch = 0; batch < 1000; ++batch)
        mp3.write(buffer, batch % 10 ? kFrames : 8192);  // a long batch goes in pieces
    EXPECT_EQ(count.stop(), 0u);
    mp3.close();
    std::filesystem::remove(path);
}

}  // namespace
