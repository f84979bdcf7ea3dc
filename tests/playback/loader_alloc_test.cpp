// The mixer thread's calls into sample memory allocate nothing, even while
// the loader thread is busy allocating and filling blocks.
#include "playback/sampler/ply_loader.h"

#include "platform/threads.h"
#include "text/text_convert.h"

#include "tests/support/allocation_count.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

TEST(LoaderAllocation, MixerCallsAllocateNothingWhileTheLoaderFills)
{
    constexpr std::uint32_t kSamples = 24;
    constexpr std::uint32_t kSampleBytes = 8 * kLoaderBlockBytes;
    // Named per process: builds side by side run this test at the same time.
    const auto path =
        std::filesystem::temp_directory_path() / ("scrivo_loader_alloc_" + std::to_string(getpid()) + ".raw");
    {
        std::ofstream out(path, std::ios::binary);
        const std::string block(kLoaderBlockBytes, '\x5A');
        for (std::uint32_t i = 0; i < 8; ++i)
            out << block;
    }
    Ply_loader loader(200);
    for (std::uint32_t id = 1; id <= kSamples; ++id) {
        Ply_sample_entry e;
        e.path = utf8StringToWide(path.string());
        e.sample_id = id;
        e.data_size = kSampleBytes;
        e.bits_per_frame = 32;
        loader.registerSample(e);
        ASSERT_TRUE(loader.ensureLoaded(id, 32768, true));
    }
    ASSERT_TRUE(loader.start(u"Loader"));

    // A voice's walk through each sample: ask for what lies ahead, read
    // what is resident, and wait for the loader when it is not there yet.
    constexpr std::uint32_t kFramesPerRead = 512;
    constexpr std::uint32_t kPasses = 8 * 32768 / kFramesPerRead;
    std::size_t reads = 0;
    Allocation_count count;
    for (std::uint32_t pass = 0; pass < kPasses; ++pass) {
        const std::uint32_t frame = pass * kFramesPerRead;
        for (std::uint32_t id = 1; id <= kSamples; ++id) {
            Ply_frame_pieces pieces;
            bool read = false;
            for (int attempt = 0; attempt < 5000 && !read; ++attempt) {
                loader.requestLoad(id, frame + 65536, false);
                read = loader.readFrames(id, frame, kFramesPerRead, pieces);
                if (!read)
                    platform::sleepMilliseconds(1);
            }
            if (!read)
                break;  // the loader is stuck: report it below rather than wait on every block
            ++reads;
        }
        if (reads != std::size_t{pass + 1} * kSamples)
            break;
    }
    const std::size_t allocations = count.stop();
    loader.stop();
    std::filesystem::remove(path);
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(reads, std::size_t{kSamples} * kPasses) << "the loader filled every block meanwhile";
}

}  // namespace
