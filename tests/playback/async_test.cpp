#include "playback/destination/ply_async_win.h"

#include "log_capture.h"
#include "platform/threads.h"

#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

Ply_async_request requestFor(const std::filesystem::path& path, std::uint32_t size, std::uint64_t start = 0,
                             std::uint32_t fileId = 0)
{
    Ply_async_request r;
    r.path = utf8StringToWide(path.string());
    r.data_size = size;
    r.data_start = start;
    r.file_id = fileId;
    r.tag = 77;
    return r;
}

bool waitDone(Ply_async& reader)
{
    for (int i = 0; i < 5000 && reader.isPending(); ++i) {
        platform::sleepMilliseconds(1);
        reader.poll();
    }
    return reader.isDone();
}

class AsyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = std::filesystem::temp_directory_path() /
                 (std::string("scrivo_async_") + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::ofstream out(m_path, std::ios::binary);
        for (std::uint32_t i = 0; i < 700000; ++i)
            out.put(static_cast<char>(i % 253));
    }
    void TearDown() override { std::filesystem::remove(m_path); }
    std::filesystem::path m_path;
};

TEST_F(AsyncTest, PrepareLimitsTheLengthToTheBufferAndTheItem)
{
    const struct {
        std::uint32_t size, start, end;
        std::uint64_t length;
    } cases[] = {
        {800000, 0, 1000000, 524288},
        {100000, 0, 1000000, 100000},
        {100000, 50000, 60000, 10000},
        {100000, 524288, 1048576, 0},  // a start past the item reads nothing
    };
    for (const auto& c : cases) {
        Ply_async_win reader(1);
        reader.prepare(requestFor(m_path, c.size, 3000000000ull), c.start, c.end);
        EXPECT_EQ(reader.length(), c.length) << c.size << " " << c.start;
        EXPECT_EQ(reader.tag(), 77u);
        EXPECT_EQ(reader.offset(), c.start);
        EXPECT_EQ(reader.filePosition(), 3000000000ull + c.start) << "64-bit positions";
    }
}

TEST_F(AsyncTest, ReadsTheBytesAskedFor)
{
    const std::shared_ptr<Ply_async> reader = makeAsyncReader();
    ASSERT_TRUE(reader->allocate());
    reader->reset();
    const Ply_async_request r = requestFor(m_path, 600000, 1000);
    reader->prepare(r, 0, 1000000);
    ASSERT_TRUE(reader->openFile(r));
    reader->startRead();
    ASSERT_TRUE(waitDone(*reader));
    EXPECT_FALSE(reader->hasFailed());
    EXPECT_EQ(reader->buffer()[0], 1000 % 253);
    EXPECT_EQ(reader->buffer()[524287], (1000 + 524287) % 253);
    reader->clearBuffer();
    EXPECT_EQ(reader->buffer()[524287], 0);
    reader->closeFile();

    // Past the end of the file: done with what was there, zeros after it.
    reader->reset();
    const Ply_async_request tail = requestFor(m_path, 600000, 699000);
    reader->prepare(tail, 0, 4000);
    ASSERT_TRUE(reader->openFile(tail));
    reader->startRead();
    ASSERT_TRUE(waitDone(*reader));
    EXPECT_EQ(reader->buffer()[999], (699000 + 999) % 253);
    EXPECT_EQ(reader->buffer()[1000], 0);
}

TEST_F(AsyncTest, SharedFileIdsOpenOnce)
{
    const std::size_t before = sharedAsyncFileCount();
    const std::uint32_t fileId = 0x5C51u + static_cast<std::uint32_t>(before);
    for (int i = 0; i < 2; ++i) {
        Ply_async_win reader(1);
        const Ply_async_request r = requestFor(m_path, 100, 0, fileId);
        ASSERT_TRUE(reader.openFile(r));
        reader.closeFile();
    }
    EXPECT_EQ(sharedAsyncFileCount(), before + 1);
    // Removing the file: the shared handle still reads it.
    std::filesystem::remove(m_path);
    Ply_async_win reader(2);
    ASSERT_TRUE(reader.allocate());
    const Ply_async_request r = requestFor(m_path, 100, 10, fileId);
    reader.prepare(r, 0, 100);
    ASSERT_TRUE(reader.openFile(r));
    reader.startRead();
    ASSERT_TRUE(waitDone(reader));
    EXPECT_EQ(reader.buffer()[0], 10);
    EXPECT_EQ(sharedAsyncFileCount(), before + 1);
}

TEST_F(AsyncTest, FailuresAreLogged)
{
    Log_capture log;
    Ply_async_win reader(1);
    EXPECT_FALSE(reader.openFile(requestFor("/nonexistent/scrivo/pack.rezu", 10)));
    EXPECT_TRUE(log.has("Sampler: could not open overlapped file"));
    reader.startRead();
    EXPECT_TRUE(reader.hasFailed()) << "no buffer, no file";
    EXPECT_TRUE(log.has("Sampler: ReadFile() failed with error"));
}

TEST_F(AsyncTest, IdsCountUp)
{
    const auto a = makeAsyncReader(), b = makeAsyncReader(), c = makeAsyncReader();
    EXPECT_EQ(b->id(), a->id() + 1);
    EXPECT_EQ(c->id(), a->id() + 2);
    EXPECT_EQ(a->capacity(), 524288u);
}

}  // namespace
