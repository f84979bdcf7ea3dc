/*
 * Drives Ply_loader against a temporary file whose bytes can be worked out from their offsets. The
 * usual path registers samples built by entry(), loads them at once with ensureLoaded or in the
 * background with requestLoad and cycle, then checks the held blocks, the frames read and the log.
 * Time comes from g_now through fakeClock, so an idle period passes by adding to it; the two tests
 * that start the loader's thread go back to the real clock first. With 4-byte frames, one block is
 * 32768 frames or 131072 bytes, which is the arithmetic behind the expected counts.
 */
#include "playback/sampler/ply_loader.h"

#include "log_capture.h"
#include "platform/threads.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using test_support::waitUntil;

// Two channels of 16 bits make a frame of 4 bytes, so a sample of 100000 bytes has 25000 frames.
constexpr std::uint32_t kStereo16 = 32;

// A read that never completes: the loader keeps it among its busy reads.
class Pending_reader final : public Ply_async {
public:
    // Counts across all instances and all tests in the process, so a test that checks it sets it
    // to 0 first.
    static inline int made = 0;
    Pending_reader() { ++made; }
    std::uint32_t id() const override { return 0; }
    std::uint32_t tag() const override { return m_tag; }
    // Pending, not done and not failed belong together: the loader sees no reason to retire the
    // read, so its place stays taken however often cycle runs.
    bool isPending() const override { return true; }
    bool isDone() const override { return false; }
    bool hasFailed() const override { return false; }
    std::size_t capacity() const override { return kCapacity; }
    std::uint32_t offset() const override { return 0; }
    std::uint64_t length() const override { return 0; }
    // There is no memory behind a successful allocate(). This works only because the read never
    // reports done, so there are no bytes to fetch from the null buffer.
    std::uint8_t* buffer() override { return nullptr; }
    bool allocate() override { return true; }
    void clearBuffer() override {}
    void reset() override {}
    bool prepare(const Ply_async_request& r, std::uint32_t, std::uint32_t) override
    {
        // The tag is the one thing kept from a request; tag() answers 0 until prepare has run.
        m_tag = r.tag;
        return true;
    }
    bool openFile(const Ply_async_request&) override { return true; }
    void closeFile() override {}
    void startRead() override {}
    void poll() override {}

private:
    std::uint32_t m_tag = 0;
};

// Milliseconds. Atomic so that another thread may read the time while a test moves it forward.
std::atomic<std::uint32_t> g_now{100000};
std::uint32_t fakeClock()
{
    return g_now.load();
}

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is a global that several tests advance, so each test puts it back to the same
        // start.
        g_now = 100000;
        platform::setMillisecondSource(&fakeClock);
        // The test's name is part of the file name, which keeps the files of different tests
        // apart.
        m_path = std::filesystem::temp_directory_path() /
                 ("scrivo_loader_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".raw");
        // Bytes 0..n-1 hold their index mod 251, so every offset is checkable.
        std::ofstream out(m_path, std::ios::binary);
        // A block's length leaves 50 when divided by 251, so neighbouring blocks begin with
        // different bytes: 0, 50, 100 and so on. With a modulus of 256 every block would begin
        // with 0 and a read from the wrong block would pass. The stream closes at the end of
        // SetUp, so the file is complete before a loader opens it.
        for (std::uint32_t i = 0; i < kFileBytes; ++i)
            out.put(static_cast<char>(i % 251));
    }
    void TearDown() override
    {
        platform::setMillisecondSource(nullptr);
        // Loaders are locals of the test bodies, so they are gone before their file is removed.
        std::filesystem::remove(m_path);
    }

    // Start and size are in bytes, while the loader's calls count frames. Every entry names the
    // same file, so several ids can share it, and the size may be larger than the file.
    Ply_sample_entry entry(std::uint32_t id, std::uint32_t size, std::uint32_t start = 0,
                           std::uint32_t bits = kStereo16) const
    {
        Ply_sample_entry e;
        e.path = utf8StringToWide(m_path.string());
        e.sample_id = id;
        e.data_start = start;
        e.data_size = size;
        e.bits_per_frame = bits;
        e.codec = 1;
        return e;
    }

    static constexpr std::uint32_t kFileBytes = 12 * kLoaderBlockBytes;
    std::filesystem::path m_path;
};

TEST_F(LoaderTest, SiloLimitFromTheSetting)
{
    // The limit is the setting divided by 128 MB, rounded up: 129 needs a second silo, 1000 / 128
    // = 7.8 gives 8, and 0 gives none.
    const struct {
        std::uint32_t megabytes;
        std::int32_t silos;
    } cases[] = {{1000, 8}, {100, 1}, {128, 1}, {129, 2}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Ply_loader(c.megabytes).maxSilos(), c.silos) << c.megabytes;
}

// 100000 bytes of 16-bit stereo in one block followed by zeros.
TEST_F(LoaderTest, ReadsUpToTheEndOfTheData)
{
    Ply_loader loader(100);
    loader.registerSample(entry(1, 100000, 1000));
    ASSERT_TRUE(loader.ensureLoaded(1, 32768, false));
    EXPECT_EQ(loader.heldBlocks(1), 1u);
    EXPECT_EQ(loader.siloCount(), 1u);
    EXPECT_EQ(loader.freeBlocks(), kLoaderBlocksPerSilo - 1);

    Log_capture log;
    Ply_frame_pieces pieces;
    // 100000 bytes are frames 0 to 24999, so 25000 is the first frame that must be refused.
    EXPECT_FALSE(loader.readFrames(1, 25000, 1, pieces));
    EXPECT_TRUE(log.has("Sampler: request for frame past end of sample ID 1"));
    // Only the start has to lie inside the data. Frames 24900 to 24999 are real, 400 bytes, and
    // the other 900 come from the zeroed rest of the block, so the caller still gets all 1000.
    ASSERT_TRUE(loader.readFrames(1, 24900, 1000, pieces));
    EXPECT_EQ(pieces.first_frames, 1000u);
    EXPECT_EQ(pieces.second, nullptr);
    EXPECT_EQ(pieces.resident_frames, kLoaderBlockBytes / 4);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(pieces.first);
    EXPECT_EQ(bytes[0], (1000 + 99600) % 251) << "data starts at the entry's offset in the file";
    for (std::size_t i = 400; i < 4000; ++i)
        ASSERT_EQ(bytes[i], 0) << "the last 900 frames are zeros";
}

TEST_F(LoaderTest, ReadAcrossABlockEdgeGivesTwoPieces)
{
    Ply_loader loader(100);
    loader.registerSample(entry(1, 3 * kLoaderBlockBytes));
    ASSERT_TRUE(loader.ensureLoaded(1, 65536, false));
    EXPECT_EQ(loader.heldBlocks(1), 2u);
    Ply_frame_pieces pieces;
    // Frame 32718 is 200 bytes before the block edge, which leaves 50 frames for the first piece
    // and 950 for the second.
    const std::uint32_t first = (kLoaderBlockBytes - 200) / 4;
    ASSERT_TRUE(loader.readFrames(1, first, 1000, pieces));
    EXPECT_EQ(pieces.first_frames, 50u);
    EXPECT_EQ(pieces.second_frames, 950u);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(pieces.second)[0], kLoaderBlockBytes % 251);
    Log_capture log;
    // Frames 65526 to 65545 are all within the sample's 98304 but run past the two loaded blocks,
    // so this is the unloaded case and not the one past the end.
    EXPECT_FALSE(loader.readFrames(1, 65536 - 10, 20, pieces));
    EXPECT_TRUE(log.has("Sampler: request for unloaded data of sample ID 1"));
}

TEST_F(LoaderTest, LookupsAndFramelessEntriesFail)
{
    Ply_loader loader(100);
    loader.registerSample(entry(2, 1000, 0, 4));  // mono ADPCM: 4 bits a frame
    loader.registerSample(entry(3, 1000, 0, 0));  // unknown codec
    const struct {
        std::uint32_t id;
        const char* message;
    } cases[] = {
        {0, "Sampler: sample ID 0 out of range"},      {9, "Sampler: sample ID 9 out of range"},
        {1, "Sampler: sample ID 1 does not match"},  // a slot never registered
        {2, "Sampler: sample ID 2 has no frame size"}, {3, "Sampler: sample ID 3 has no frame size"},
    };
    // Both ways of loading must refuse the same ids with the same text. The second capture clears
    // the log, so the message from ensureLoaded cannot satisfy the check on requestLoad.
    for (const auto& c : cases) {
        Log_capture log;
        EXPECT_FALSE(loader.ensureLoaded(c.id, 100, false)) << c.id;
        EXPECT_TRUE(log.has(c.message)) << c.message;
        Log_capture realtime;
        loader.requestLoad(c.id, 100, false);
        EXPECT_TRUE(realtime.has(c.message)) << c.message;
        EXPECT_FALSE(loader.isBusy(c.id));
    }
    Log_capture log;
    Ply_frame_pieces pieces;
    // Registering alone loads nothing, so a read straight afterwards finds no data.
    loader.registerSample(entry(4, 1000));
    EXPECT_FALSE(loader.readFrames(4, 0, 1, pieces));
    EXPECT_TRUE(log.has("Sampler: did not have loaded data for ID 4"));
    Ply_sample_entry missing = entry(5, 1000);
    missing.path = u"/nonexistent/scrivo/sample.wav";
    loader.registerSample(missing);
    EXPECT_FALSE(loader.ensureLoaded(5, 10, false));
    EXPECT_TRUE(log.has("Sampler: failed to open sample file (/nonexistent/scrivo/sample.wav)"));
    EXPECT_FALSE(loader.isBusy(5));
    EXPECT_EQ(loader.freeBlocks(), kLoaderBlocksPerSilo) << "the blocks went back";
}

TEST_F(LoaderTest, NineRequestsStartEightPendingReads)
{
    Pending_reader::made = 0;
    // The factory replaces the real file reads, so what is in flight depends on the loader alone.
    Ply_loader loader(100, [] { return std::make_shared<Pending_reader>(); });
    for (std::uint32_t id = 1; id <= 9; ++id) {
        loader.registerSample(entry(id, 2 * kLoaderBlockBytes));
        loader.requestLoad(id, 1, false);
        EXPECT_TRUE(loader.isBusy(id));
    }
    loader.requestLoad(1, 1, false);  // already under way: ignored
    std::uint32_t reported = 0;
    loader.setOutstandingReport([&](std::uint32_t n) { reported = n; });
    loader.cycle();
    EXPECT_EQ(loader.busyReads(), 8u);
    EXPECT_EQ(loader.lastPushed(), 1u);
    EXPECT_EQ(Pending_reader::made, 8);
    // Eight reads in flight plus the one still queued.
    EXPECT_EQ(reported, 9u);
    EXPECT_TRUE(loader.isBusy(9)) << "the ninth waits in the queue";
    // No read has finished, so the ninth request is tried and put back again.
    loader.cycle();
    EXPECT_EQ(loader.lastPushed(), 1u);
}

TEST_F(LoaderTest, BackgroundReadsFillBlocksAndRequestsQueueAgain)
{
    Ply_loader loader(100);
    loader.registerSample(entry(1, 10 * kLoaderBlockBytes, 5));
    loader.requestLoad(1, 32768 * 6, false);  // six blocks: one read of four, then two
    // Reads finish in their own time, so the loop cycles until the blocks are there. The bound of
    // 2000 rounds makes a stuck read fail the assertion below and not hang the test.
    for (int i = 0; i < 2000 && loader.heldBlocks(1) < 4; ++i) {
        loader.cycle();
        platform::sleepMilliseconds(1);
    }
    ASSERT_EQ(loader.heldBlocks(1), 4u);
    EXPECT_FALSE(loader.isBusy(1));
    // The first request ended with four blocks and nothing queued; the same call again fetches
    // only the two still lacking.
    loader.requestLoad(1, 32768 * 6, false);
    for (int i = 0; i < 2000 && loader.heldBlocks(1) < 6; ++i) {
        loader.cycle();
        platform::sleepMilliseconds(1);
    }
    ASSERT_EQ(loader.heldBlocks(1), 6u);
    Ply_frame_pieces pieces;
    ASSERT_TRUE(loader.readFrames(1, 32768 * 5, 4, pieces));
    // The frame is the first of the sixth block, and the data starts 5 bytes into the file: 655365
    // mod 251 is 4.
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(pieces.first)[0], (5 + 5 * kLoaderBlockBytes) % 251);
}

TEST_F(LoaderTest, TrimKeepsPinnedBlocksAndRecentlyPrimedOnes)
{
    Ply_loader loader(100);
    loader.registerSample(entry(1, 10 * kLoaderBlockBytes));
    loader.registerSample(entry(2, 10 * kLoaderBlockBytes));
    loader.registerSample(entry(3, 2 * kLoaderBlockBytes));
    ASSERT_TRUE(loader.ensureLoaded(1, 2 * 32768, true));
    // The longer load without the keep flag adds blocks but leaves the keep count at 2.
    ASSERT_TRUE(loader.ensureLoaded(1, 10 * 32768, false));
    ASSERT_TRUE(loader.ensureLoaded(2, 10 * 32768, false));
    EXPECT_EQ(loader.keepCount(1), 2u);
    EXPECT_EQ(loader.heldBlocks(1), 10u);
    g_now += 61000;
    // Primed just now for a note about to start: not trimmed before it plays.
    ASSERT_TRUE(loader.ensureLoaded(3, 32768, false));
    loader.cycle();  // the trim runs every second cycle
    EXPECT_EQ(loader.heldBlocks(1), 10u);
    Log_capture log;
    loader.cycle();
    EXPECT_EQ(loader.heldBlocks(1), 2u);
    EXPECT_EQ(loader.heldBlocks(2), 0u);
    EXPECT_EQ(loader.heldBlocks(3), 1u);
    // The trimmed figure counts samples and not blocks: sample 1 gave up 8 blocks and sample 2
    // gave up 10.
    EXPECT_TRUE(log.has("Sampler: 4 refs, 3 primed, 3 added, 0 waiting, 2 trimmed"));
    EXPECT_EQ(loader.freeBlocks(), kLoaderBlocksPerSilo - 3);
}

TEST_F(LoaderTest, MemoryFullIsReportedOncePerShortage)
{
    Ply_loader loader(100);
    loader.registerSample(entry(1, 4000 * kLoaderBlockBytes));  // more than the silo holds
    loader.registerSample(entry(2, 1024 * kLoaderBlockBytes));
    Log_capture log;
    EXPECT_FALSE(loader.ensureLoaded(1, 4000 * 32768, false));
    EXPECT_FALSE(loader.ensureLoaded(1, 4000 * 32768, false));
    EXPECT_EQ(log.count("Sampler: maximum memory reached"), 1u);
    EXPECT_FALSE(loader.isBusy(1));
    // This needs all 1024 blocks of the only silo, so it also shows that the two failed loads kept
    // none. The file has just 12 blocks, and the load succeeds all the same.
    ASSERT_TRUE(loader.ensureLoaded(2, 1024 * 32768, false));
    loader.releaseAll();
    EXPECT_EQ(loader.freeBlocks(), kLoaderBlocksPerSilo);
    loader.registerSample(entry(1, 4000 * kLoaderBlockBytes));
    EXPECT_FALSE(loader.ensureLoaded(1, 4000 * 32768, false));
    EXPECT_EQ(log.count("Sampler: maximum memory reached"), 2u) << "returned blocks re-arm the message";
    EXPECT_TRUE(log.has("Sampler: 0 refs, 0 blocks used, 1024 blocks free, 1024 blocks max (0MB/128MB/128MB)"));
}

// The sampler sets the report while the loader's thread cycles and calls it.
TEST_F(LoaderTest, ReportReplacedWhileTheThreadCyclesIsCalled)
{
    platform::setMillisecondSource(nullptr);  // the thread's interval runs on the real clock
    Ply_loader loader(100);
    ASSERT_TRUE(loader.start(u"Loader"));
    std::atomic<int> calls{0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (calls.load() < 3 && std::chrono::steady_clock::now() < deadline) {
        // The report runs on the loader's thread while this loop keeps replacing it, hence the
        // atomic counter.
        loader.setOutstandingReport([&calls](std::uint32_t outstanding) {
            if (outstanding == 0)
                ++calls;
        });
        std::this_thread::yield();
    }
    // The counter is declared after the loader and so is destroyed first; the thread must have
    // ended before that, or a late report would write to a dead variable.
    loader.stop();
    EXPECT_GE(calls.load(), 3) << "three cycles of a loader with nothing to load";
}

// After a cycle the loader waits one more cycle only for reads in flight and
// samples that play; else until the next trim falls due, or for good.
TEST_F(LoaderTest, NextCycleOnlyForReadsPlayingSamplesOrTheNextTrim)
{
    {
        Ply_loader loader(100, [] { return std::make_shared<Pending_reader>(); });
        loader.cycle();
        EXPECT_EQ(loader.nextCycleDelay(), kLoaderRestMs) << "nothing registered";
        loader.registerSample(entry(1, 2 * kLoaderBlockBytes));
        loader.requestLoad(1, 1, false);
        // Uses older than 2000 ms no longer count as playing, so after 5000 only the read in
        // flight can explain the short delay.
        g_now += 5000;
        loader.cycle();
        EXPECT_EQ(loader.nextCycleDelay(), kLoaderIntervalMs) << "a read in flight";
    }
    Ply_loader loader(100);
    loader.registerSample(entry(1, 10 * kLoaderBlockBytes));
    loader.registerSample(entry(2, 10 * kLoaderBlockBytes));
    ASSERT_TRUE(loader.ensureLoaded(1, 2 * 32768, true));  // all it holds is kept
    loader.cycle();
    EXPECT_EQ(loader.nextCycleDelay(), kLoaderIntervalMs) << "a sample just used";
    // No cycle runs in between: the delay is worked out from the clock at the moment of the call.
    g_now += kLoaderPlayingUseMs;
    EXPECT_EQ(loader.nextCycleDelay(), kLoaderRestMs) << "kept blocks are never trimmed";

    ASSERT_TRUE(loader.ensureLoaded(2, 4 * 32768, false));
    g_now += 2000;
    // Of the idle limit 2000 ms have passed, and the trim falls due one millisecond after the
    // limit.
    EXPECT_EQ(loader.nextCycleDelay(), kLoaderIdleBeforeTrimMs - 2000 + 1) << "the trim of sample 2";
    Ply_frame_pieces pieces;
    ASSERT_TRUE(loader.readFrames(2, 0, 16, pieces));
    EXPECT_EQ(loader.nextCycleDelay(), kLoaderIntervalMs) << "sample 2 plays";
    g_now += kLoaderIdleBeforeTrimMs + 1;
    EXPECT_EQ(loader.nextCycleDelay(), kLoaderIntervalMs) << "the trim is due";
    // The trim runs on every second cycle, so two in a row include one whatever the count was
    // before.
    loader.cycle();
    loader.cycle();
    EXPECT_EQ(loader.heldBlocks(2), 0u);
    EXPECT_EQ(loader.nextCycleDelay(), kLoaderRestMs) << "nothing left to trim";
}

// The thread rests with nothing to do, and a request from the render thread
// wakes it: the blocks arrive without a cycle on a clock.
TEST_F(LoaderTest, RestingThreadWakesForARequest)
{
    platform::setMillisecondSource(nullptr);
    Ply_loader loader(100);
    loader.registerSample(entry(1, 4 * kLoaderBlockBytes));
    ASSERT_TRUE(loader.start(u"Loader"));
    // The request must come after the thread has gone to rest, or an ordinary cycle could take it
    // and the wake would go untested.
    EXPECT_TRUE(waitUntil([&] { return loader.isResting(); })) << "an idle loader never rested";
    loader.requestLoad(1, 2 * 32768, false);
    EXPECT_TRUE(waitUntil([&] { return loader.heldBlocks(1) == 2; })) << "a resting loader never took a request";
    loader.stop();
}

TEST_F(LoaderTest, ReRegisteringReturnsTheOldBlocks)
{
    Ply_loader loader(100);
    loader.registerSample(entry(1, 3 * kLoaderBlockBytes));
    ASSERT_TRUE(loader.ensureLoaded(1, 3 * 32768, false));
    loader.registerSample(entry(1, 3 * kLoaderBlockBytes));
    EXPECT_EQ(loader.heldBlocks(1), 0u);
    EXPECT_EQ(loader.freeBlocks(), kLoaderBlocksPerSilo);
    Log_capture log;
    loader.registerSample(entry(kLoaderMaxSampleId + 1, 10));
    EXPECT_TRUE(log.has("out of range"));
}

}  // namespace
