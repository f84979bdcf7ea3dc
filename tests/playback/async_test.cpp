/*
 * Reads a patterned temporary file through the asynchronous reader and checks lengths, bytes,
 * failures and thread behaviour. A read goes through prepare, openFile and startRead, with reset
 * before a reader is used again; then poll has to be called until isPending is false, and isDone
 * and hasFailed tell how it ended. The byte pattern follows from the file position, so a buffer
 * can be checked without a second copy. The tests of settling and queueing use one process-wide
 * gate, hooked into the reader threads, which stops reads at a known point and reports counts.
 */
#include "playback/destination/ply_async_win.h"

#include "log_capture.h"
#include "platform/threads.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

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
    // The state moves on in poll, so sleeping alone would not end the loop. It gives up after 5000
    // rounds of a millisecond's sleep, and a failed read ends it with false as well.
    for (int i = 0; i < 5000 && reader.isPending(); ++i) {
        platform::sleepMilliseconds(1);
        reader.poll();
    }
    return reader.isDone();
}

constexpr std::uint32_t kFileBytes = 700000;

std::uint8_t fileByte(std::uint64_t position)
{
    // A period of 253 does not divide the usual power-of-two sizes, so a shift by a whole buffer
    // shows: position 524288 gives 72 where position 0 gives 0.
    return static_cast<std::uint8_t>(position % 253);
}

// Holds the reader threads before they read while it is closed, and counts
// the reads it holds and the settles that had to wait. It lives for the
// program, as the hooks it sets do; open, it lets every read pass.
class Read_gate {
public:
    struct Counts {
        // held falls again when a read passes; taken and settles_waiting just grow for as long as
        // the program runs, so a test compares them with a value it took before.
        int held = 0;
        int taken = 0;
        int settles_waiting = 0;
        // The buffer of the read taken last.
        const std::uint8_t* last_buffer = nullptr;
    };

    static Read_gate& instance()
    {
        // Built at first use, when it also installs the hooks. It is not deleted, since reader
        // threads may call the hooks until the program ends.
        static Read_gate* gate = new Read_gate;
        return *gate;
    }
    void close()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_closed = true;
        // Passes left over from an earlier closing would let reads slip through this one.
        m_passes = 0;
    }
    void open()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_closed = false;
        }
        m_changed.notify_all();
    }
    // Lets one held read, or the next one taken, pass while closed.
    void passOne()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            ++m_passes;
        }
        m_changed.notify_all();
    }
    // Wakes waitUntil to look at a state of the caller's.
    void poke()
    {
        {
            // The caller's state is not guarded by m_lock. Taking the lock once means that a
            // waiter which has just found its condition false is already asleep when the notice
            // comes, and so does not miss it.
            std::lock_guard<std::mutex> guard(m_lock);
        }
        m_changed.notify_all();
    }
    // Waits until ready(counts) holds; false after ten seconds without.
    bool waitUntil(const std::function<bool(const Counts&)>& ready)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // ready runs with m_lock held, so it must use the counts passed in: a call to counts() or
        // poke() from it would lock the same mutex twice.
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return ready(m_counts); });
    }
    Counts counts()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_counts;
    }

private:
    Read_gate()
    {
        // Runs for a read that a reader thread has taken. It reports the read first and then
        // sleeps in the wait, which gives up m_lock so that others can look at the counts.
        m_hooks.before_read = [this](const Ply_read_job& job) {
            std::unique_lock<std::mutex> lock(m_lock);
            ++m_counts.taken;
            m_counts.last_buffer = job.buffer;
            ++m_counts.held;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return !m_closed || m_passes > 0; });
            // A pass is used up just while the gate is closed; an open gate lets reads through
            // without one.
            if (m_closed)
                --m_passes;
            --m_counts.held;
        };
        m_hooks.settle_waits = [this] {
            {
                std::lock_guard<std::mutex> guard(m_lock);
                ++m_counts.settles_waiting;
            }
            m_changed.notify_all();
        };
        // The hooks are handed over by address and capture this, so they are filled in before this
        // call and the object has to stay where it is.
        setAsyncReadHooks(&m_hooks);
    }

    std::mutex m_lock;
    // Reader threads and waiting tests share this one condition, hence notify_all: a single notice
    // could wake one whose condition is still false and leave the other asleep.
    std::condition_variable m_changed;
    bool m_closed = false;
    int m_passes = 0;
    Counts m_counts;
    Ply_read_hooks m_hooks;
};

// The gate closed for a scope; declared after the contexts it holds, so that
// it opens before they settle.
class Held_reads {
public:
    Held_reads() { Read_gate::instance().close(); }
    ~Held_reads() { Read_gate::instance().open(); }
    Held_reads(const Held_reads&) = delete;
    Held_reads& operator=(const Held_reads&) = delete;
};

// Polls without sleeping until the read has ended; false after ten seconds.
bool spinUntilEnded(Ply_async& reader)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    reader.poll();
    while (reader.isPending() && std::chrono::steady_clock::now() < limit) {
        std::this_thread::yield();
        reader.poll();
    }
    // A failed read has ended too, so callers go on to ask isDone or hasFailed.
    return !reader.isPending();
}

// How many of the read's bytes differ from the file's at its position.
std::size_t wrongBytes(Ply_async& reader, std::uint64_t position)
{
    std::size_t wrong = 0;
    for (std::uint64_t i = 0; i < reader.length(); ++i)
        wrong += reader.buffer()[i] != fileByte(position + i) ? 1 : 0;
    return wrong;
}

class AsyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep tests that run at the same time off each other's
        // file.
        m_path =
            std::filesystem::temp_directory_path() / (std::string("scrivo_async_") + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::ofstream out(m_path, std::ios::binary);
        for (std::uint32_t i = 0; i < kFileBytes; ++i)
            out.put(static_cast<char>(fileByte(i)));
    }
    void TearDown() override { std::filesystem::remove(m_path); }
    std::filesystem::path m_path;
};

TEST_F(AsyncTest, PrepareLimitsTheLengthToTheBufferAndTheItem)
{
    // The length is the least of the buffer's size, what the item has left after start, and end -
    // start: the third row has 50000 left in the item but asks for 60000 - 50000 = 10000.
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
        // prepare needs no allocated buffer and no open file. The start lies above 2147483647, so
        // a signed 32-bit position could not hold it.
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
    // The item has 600000 bytes, but the read ends with the buffer: its last byte comes from
    // position 525287, which gives 59.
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
    // The count grows with a new shared file, so an id built from it is fresh even when the test
    // is repeated in one process.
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
    // The path no longer exists, so this open has to find the handle kept under the id.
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
    // Neither allocate nor prepare was called and the open failed, so the read fails within
    // startRead, without a poll.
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

TEST_F(AsyncTest, ReadingFromADirectoryFailsWithItsError)
{
    Log_capture log;
    Ply_async_win reader(1);
    ASSERT_TRUE(reader.allocate());
    const Ply_async_request r = requestFor(std::filesystem::temp_directory_path(), 100);
    reader.prepare(r, 0, 100);
    // A directory can be opened for reading; the error EISDIR comes from the read itself, so it
    // shows after polling.
    ASSERT_TRUE(reader.openFile(r));
    reader.startRead();
    ASSERT_TRUE(spinUntilEnded(reader));
    EXPECT_TRUE(reader.hasFailed());
    EXPECT_FALSE(reader.isDone());
    EXPECT_TRUE(log.has("Sampler: GetOverlappedResult() failed with error " + std::to_string(EISDIR)));
}

TEST_F(AsyncTest, AReadPastTheEndIsDoneWithZerosAfterTheFile)
{
    const struct {
        std::uint64_t start;
        std::uint32_t size;
        std::uint32_t from_file;
    } cases[] = {
        {kFileBytes - 1000, 4000, 1000},
        {kFileBytes, 4000, 0},
        {kFileBytes + 100000, 300, 0},
    };
    for (const auto& c : cases) {
        Ply_async_win reader(1);
        ASSERT_TRUE(reader.allocate());
        // What an earlier read left: zeroing after a short read is the read's own work.
        std::memset(reader.buffer(), 0xAB, reader.capacity());
        const Ply_async_request r = requestFor(m_path, c.size, c.start);
        reader.prepare(r, 0, c.size);
        ASSERT_TRUE(reader.openFile(r));
        reader.startRead();
        ASSERT_TRUE(spinUntilEnded(reader)) << c.start;
        EXPECT_TRUE(reader.isDone()) << c.start;
        EXPECT_FALSE(reader.hasFailed()) << c.start;
        std::size_t wrong = 0;
        // For the first row bytes 0 to 999 are the file's, 1000 to 3999 are zeros, and byte 4000
        // keeps its 0xAB.
        for (std::uint32_t i = 0; i < c.size; ++i)
            wrong += reader.buffer()[i] != (i < c.from_file ? fileByte(c.start + i) : 0) ? 1 : 0;
        EXPECT_EQ(wrong, 0u) << c.start;
        EXPECT_EQ(reader.buffer()[c.size], 0xAB) << "nothing written past the read, " << c.start;
    }
}

TEST_F(AsyncTest, ContextsOnSeveralThreadsReadTheirOwnBytes)
{
    constexpr int kCallers = 4, kContextsEach = 6, kRounds = 3;
    std::atomic<int> unfinished{0}, failed{0};
    std::atomic<std::size_t> wrong{0};
    std::vector<std::thread> callers;
    for (int caller = 0; caller < kCallers; ++caller) {
        callers.emplace_back([&, caller] {
            std::vector<std::shared_ptr<Ply_async>> readers;
            for (int k = 0; k < kContextsEach; ++k) {
                readers.push_back(makeAsyncReader());
                if (!readers.back()->allocate())
                    ++failed;
            }
            for (int round = 0; round < kRounds; ++round) {
                // Every read of the test its own start, no two the same modulo
                // the file's pattern, so a buffer filled for another shows.
                std::vector<std::uint64_t> starts;
                for (int k = 0; k < kContextsEach; ++k) {
                    // Runs from 0 to 71, as (2 x 4 + 3) x 6 + 5 = 71. The step of 1009 is 250
                    // modulo 253, which shares no factor with 253, so the 72 starts differ in the
                    // pattern; the last read ends at 108810, well inside the file.
                    const int index = (round * kCallers + caller) * kContextsEach + k;
                    const Ply_async_request r =
                        requestFor(m_path, 30000 + 101 * static_cast<std::uint32_t>(index), 1009u * index);
                    starts.push_back(r.data_start);
                    Ply_async& reader = *readers[static_cast<std::size_t>(k)];
                    reader.reset();
                    reader.prepare(r, 0, r.data_size);
                    if (!reader.openFile(r))
                        ++failed;
                    // A caller's six reads are started before the first is waited for, so up to 24
                    // compete for the reader threads.
                    reader.startRead();
                }
                for (int k = 0; k < kContextsEach; ++k) {
                    Ply_async& reader = *readers[static_cast<std::size_t>(k)];
                    if (!spinUntilEnded(reader))
                        ++unfinished;
                    else if (!reader.isDone())
                        ++failed;
                    else
                        wrong += wrongBytes(reader, starts[static_cast<std::size_t>(k)]);
                    reader.closeFile();
                }
            }
        });
    }
    for (std::thread& caller : callers)
        caller.join();
    EXPECT_EQ(unfinished.load(), 0);
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(wrong.load(), 0u);
}

TEST_F(AsyncTest, SettlingWaitsForTheRunningRead)
{
    const struct {
        const char* name;
        std::function<void(std::unique_ptr<Ply_async_win>&)> settle;
    } ways[] = {
        {"reset", [](std::unique_ptr<Ply_async_win>& reader) { reader->reset(); }},
        {"closeFile", [](std::unique_ptr<Ply_async_win>& reader) { reader->closeFile(); }},
        {"destructor", [](std::unique_ptr<Ply_async_win>& reader) { reader.reset(); }},
    };
    Read_gate& gate = Read_gate::instance();
    for (const auto& way : ways) {
        auto reader = std::make_unique<Ply_async_win>(1);
        ASSERT_TRUE(reader->allocate());
        const Ply_async_request r = requestFor(m_path, 200000, 5000);
        reader->prepare(r, 0, r.data_size);
        ASSERT_TRUE(reader->openFile(r));
        const int waitedBefore = gate.counts().settles_waiting;
        std::atomic<bool> settled{false};
        {
            Held_reads held;
            reader->startRead();
            EXPECT_TRUE(reader->isPending()) << way.name;
            // The read must be on a thread before the settling starts; one still in the queue
            // would be withdrawn and nothing would wait.
            ASSERT_TRUE(gate.waitUntil([](const Read_gate::Counts& c) { return c.held == 1; })) << way.name;
            std::thread settler([&] {
                way.settle(reader);
                settled = true;
                gate.poke();
            });
            // Ends on either outcome, so that a settle that returns too early fails the next check
            // instead of running into the ten seconds.
            const bool waiting =
                gate.waitUntil([&](const Read_gate::Counts& c) { return c.settles_waiting > waitedBefore || settled; });
            EXPECT_TRUE(waiting) << way.name;
            EXPECT_FALSE(settled.load()) << way.name << " returned with the read still running";
            // Has to come before the join: the settler waits for the read, and the read waits for
            // the gate.
            gate.open();
            settler.join();
        }
        if (!reader)
            continue;
        // The context reads again once settled.
        reader->reset();
        const Ply_async_request again = requestFor(m_path, 1000, 123);
        reader->prepare(again, 0, again.data_size);
        ASSERT_TRUE(reader->openFile(again));
        reader->startRead();
        ASSERT_TRUE(spinUntilEnded(*reader)) << way.name;
        EXPECT_TRUE(reader->isDone()) << way.name;
        EXPECT_EQ(wrongBytes(*reader, 123), 0u) << way.name;
    }
}

TEST_F(AsyncTest, ReadsRunOnEightThreadsAndAQueuedOneIsWithdrawn)
{
    Read_gate& gate = Read_gate::instance();
    // Returns a bool instead of asserting, since the ASSERT macros need a function returning void.
    // Pending is expected even when no thread is free to take the read.
    auto startOn = [this](Ply_async_win& reader, std::uint64_t start) {
        if (!reader.allocate())
            return false;
        const Ply_async_request r = requestFor(m_path, 50000, start);
        reader.prepare(r, 0, r.data_size);
        if (!reader.openFile(r))
            return false;
        reader.startRead();
        return reader.isPending();
    };
    std::vector<std::unique_ptr<Ply_async_win>> running;
    Ply_async_win withdrawn(2), next(3);
    // Declared after the readers and before the gate's holder: if an assertion leaves the test
    // early, the gate opens first, then the future waits for its task, and then the readers go.
    std::future<void> settling;
    {
        Held_reads held;
        const int takenBefore = gate.counts().taken;
        for (int k = 0; k < kAsyncReadThreads; ++k) {
            running.push_back(std::make_unique<Ply_async_win>(1));
            ASSERT_TRUE(startOn(*running.back(), 1009u * k));
        }
        ASSERT_TRUE(gate.waitUntil([](const Read_gate::Counts& c) { return c.held == kAsyncReadThreads; }))
            << "every reader thread takes a read at once";

        // No thread is left to take it: settling withdraws it at once.
        ASSERT_TRUE(startOn(withdrawn, 0));
        settling = std::async(std::launch::async, [&] { withdrawn.reset(); });
        EXPECT_EQ(settling.wait_for(std::chrono::seconds(10)), std::future_status::ready)
            << "reset waited for a read that no thread had taken";
        EXPECT_FALSE(withdrawn.isPending());

        // The next thread free takes the read queued after it, not it.
        ASSERT_TRUE(startOn(next, 1009u * kAsyncReadThreads));
        gate.passOne();
        ASSERT_TRUE(gate.waitUntil([&](const Read_gate::Counts& c) {
            // One read finishes and its thread takes the next, which makes nine taken and again
            // eight held: seven of the old ones and the new one.
            return c.taken == takenBefore + kAsyncReadThreads + 1 && c.held == kAsyncReadThreads;
        }));
        EXPECT_EQ(gate.counts().last_buffer, next.buffer()) << "a thread took the withdrawn read";
    }
    settling.get();
    for (std::size_t k = 0; k < running.size(); ++k) {
        ASSERT_TRUE(spinUntilEnded(*running[k]));
        EXPECT_TRUE(running[k]->isDone());
        EXPECT_EQ(wrongBytes(*running[k], 1009u * k), 0u) << k;
    }
    ASSERT_TRUE(spinUntilEnded(next));
    EXPECT_EQ(wrongBytes(next, 1009u * kAsyncReadThreads), 0u);
}

}  // namespace
