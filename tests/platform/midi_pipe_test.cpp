/*
 * Checks how a byte stream is cut into MIDI messages, first on the parser alone and then through a
 * sequencer that reads a named pipe. In the pipe tests the test is the writer: its bytes pass
 * through the FIFO to the sequencer, which queues events and calls the notify callback. The tests
 * wait on the count of those calls before they drain the queue. The sequencer must be open before
 * the writer is, and a source must be connected before events arrive.
 */
#include "platform/midi/midi_pipe.h"
#include "platform/threads.h"
#include "tests/platform/midi/midi_sequencer_test_access.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// feed() returns the size of the message that this byte completes, or 0 while there is none. A
// message still unfinished at the end of the stream leaves no trace in the result.
std::vector<Bytes> parse(const Bytes& stream)
{
    platform::MidiByteParser parser;
    std::vector<Bytes> out;
    for (std::uint8_t byte : stream) {
        std::uint8_t message[3];
        if (const std::size_t size = parser.feed(byte, message))
            out.emplace_back(message, message + size);
    }
    return out;
}

TEST(MidiByteParser, SplitsAStreamIntoMessagesAndDropsWhatMakesNone)
{
    struct Case {
        const char* what;
        Bytes stream;
        std::vector<Bytes> messages;
    };
    // In the running status case, 62 and 0 reuse 0x90, while the last 64 still lacks its second
    // data byte and gives nothing. In the exclusive case, 0x90 ends the exclusive message, 0xF7
    // cuts the note after its first data byte, and 4 and 5 find no status to run on.
    const Case cases[] = {
        {"note on and off", {0x90, 60, 100, 0x80, 60, 0}, {{0x90, 60, 100}, {0x80, 60, 0}}},
        {"running status", {0x90, 60, 100, 62, 0, 64}, {{0x90, 60, 100}, {0x90, 62, 0}}},
        {"two-byte messages run", {0xC0, 5, 6}, {{0xC0, 5}, {0xC0, 6}}},
        {"real-time inside a message", {0x90, 60, 0xF8, 100}, {{0xF8}, {0x90, 60, 100}}},
        {"data with no status", {60, 100, 0x90, 61, 1}, {{0x90, 61, 1}}},
        {"a status cuts the unfinished message", {0x90, 60, 0xB0, 7, 90}, {{0xB0, 7, 90}}},
        {"exclusive skipped, no status runs after it", {0xF0, 1, 2, 0x90, 3, 0xF7, 4, 5}, {}},
        {"exclusive cut by a status", {0x90, 60, 1, 0xF0, 1, 2, 0x80, 60, 0}, {{0x90, 60, 1}, {0x80, 60, 0}}},
        {"undefined and stray bytes", {0xF4, 1, 0xF5, 0xF9, 0xFD, 0xF7, 2, 0xE0, 0, 64}, {{0xE0, 0, 64}}},
        {"system common does not run", {0xF2, 1, 2, 3, 4, 0xF6}, {{0xF2, 1, 2}, {0xF6}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse(c.stream), c.messages) << c.what;
}

class MidiPipe : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so the string must be writable and holds the
        // real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "scrivo-midi-pipe-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        path = folder / "in";
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        seq = platform::makePipeSequencer(path.string());
        seq->setNotify([this] { ++notified; });
    }
    void TearDown() override
    {
        // The sequencer goes first, because its callback touches `notified`. That member is
        // declared after `seq` and would otherwise be destroyed before it.
        seq.reset();
        if (writer >= 0)
            ::close(writer);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    // A writer once the sequencer reads the pipe (opening needs a reader).
    void openWriter()
    {
        // With O_NONBLOCK, opening a FIFO that has no reader fails at once instead of blocking the
        // test.
        writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(writer, 0);
    }
    void write(const Bytes& bytes) { ASSERT_EQ(::write(writer, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    // Everything queued once `count` events were handed in.
    std::vector<Bytes> received(int count)
    {
        // The count runs over the whole test and not from the last call: after one event has been
        // received, waiting for the next one takes received(2).
        EXPECT_TRUE(test_support::waitUntil([&] { return notified.load() >= count; }));
        std::vector<Bytes> out;
        platform::MidiInputEvent event;
        while (seq->receive(event))
            out.emplace_back(event.bytes, event.bytes + event.size);
        return out;
    }

    fs::path folder, path;
    std::unique_ptr<platform::MidiSequencer> seq;
    // Atomic, since the callback may count while the test is polling.
    std::atomic<int> notified{0};
    int writer = -1;
};

TEST_F(MidiPipe, ShowsOneSourceAndReadsOnlyOnceItIsConnected)
{
    ASSERT_TRUE(seq->open("Scrivo")) << seq->errorText();
    const auto ports = seq->listPorts();
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].name, platform::kMidiPipeSourceName);
    EXPECT_TRUE(ports[0].isSource);
    EXPECT_FALSE(ports[0].isDestination);
    EXPECT_FALSE(seq->connectDestination(platform::kMidiPipeSourceName));
    // The status is in the low byte with the data above it: 0x90, 60, 100 packs to 0x643C90.
    EXPECT_FALSE(seq->sendShort(0x90 | 60 << 8 | 100 << 16));

    // Written before the connection, the bytes wait in the pipe; the
    // unfinished message is cut by the exclusive one.
    openWriter();
    write({0x90, 60, 100, 0x42});
    ASSERT_TRUE(seq->connectSource(platform::kMidiPipeSourceName)) << seq->errorText();
    // 0xFE passes through at once and leaves the waiting 0x42 alone; 0xF0 then cuts that note.
    // 0x01 follows the exclusive message with no status and is dropped.
    write({0xFE, 0xF0, 0x7F, 0xF7, 0x01, 0x80, 60, 0});
    EXPECT_EQ(received(3), (std::vector<Bytes>{{0x90, 60, 100}, {0xFE}, {0x80, 60, 0}}));
    EXPECT_EQ(platform::MidiSequencer_test_access::refusedCount(*seq), 0u);
}

std::atomic<std::uint32_t> g_ticks{0};

// A clock that moves on at every reading.
std::uint32_t ticking()
{
    return ++g_ticks;
}

// ticking() gives a new value at each reading, so six equal times mean that the messages share one
// reading. With a reading for each message the times would all differ.
TEST_F(MidiPipe, TheMessagesOfOneWriteShareTheirArrivalTime)
{
    ASSERT_TRUE(seq->open("Scrivo"));
    ASSERT_TRUE(seq->connectSource(platform::kMidiPipeSourceName));
    openWriter();
    platform::setMillisecondSource(&ticking);
    // A chord pressed and released at once: held 0 ms, not 1.
    write({0x90, 60, 100, 64, 100, 67, 100, 0x80, 60, 0, 64, 0, 67, 0});
    EXPECT_TRUE(test_support::waitUntil([&] { return notified.load() >= 6; }));
    // Cleared before the ASSERT below, which leaves the test on failure and would let the ticking
    // clock run on into later tests.
    platform::setMillisecondSource(nullptr);
    std::vector<std::uint32_t> times;
    platform::MidiInputEvent event;
    while (seq->receive(event))
        times.push_back(event.timeMs);
    ASSERT_EQ(times.size(), 6u);
    EXPECT_EQ(std::count(times.begin(), times.end(), times[0]), 6) << times[0] << " " << times[5];
}

TEST_F(MidiPipe, TheWriterClosingEndsTheInputAndCloseReturns)
{
    ASSERT_TRUE(seq->open("Scrivo"));
    ASSERT_TRUE(seq->connectSource(platform::kMidiPipeSourceName));
    openWriter();
    write({0x90, 64, 90});
    ::close(writer);
    // Keeps TearDown() from closing the same descriptor number again.
    writer = -1;
    EXPECT_EQ(received(1), (std::vector<Bytes>{{0x90, 64, 90}}));
    seq->close();
    EXPECT_TRUE(seq->listPorts().empty());
    // Opened again, it reads a new writer's bytes.
    ASSERT_TRUE(seq->open("Scrivo"));
    ASSERT_TRUE(seq->connectSource(platform::kMidiPipeSourceName));
    openWriter();
    write({0x90, 65, 91});
    EXPECT_EQ(received(2), (std::vector<Bytes>{{0x90, 65, 91}}));
}

// A writer that never closes, or none at all, holds up neither the
// disconnection nor the close.
TEST_F(MidiPipe, DisconnectAndCloseReturnWhileTheReaderWaits)
{
    ASSERT_TRUE(seq->open("Scrivo"));
    ASSERT_TRUE(seq->connectSource(platform::kMidiPipeSourceName));
    seq->disconnectSource();
    ASSERT_TRUE(seq->connectSource(platform::kMidiPipeSourceName));
    openWriter();
    // A note without its velocity completes no message, so the count stays 0 whether or not these
    // bytes were read before the close.
    write({0x90, 60});
    seq->close();
    EXPECT_EQ(notified.load(), 0);
}

// Creating the sequencer does not report the missing pipe; open() does, and after that there is no
// port to list or connect.
TEST_F(MidiPipe, AMissingPipeFailsToOpenWithItsPath)
{
    auto missing = platform::makePipeSequencer((folder / "none").string());
    EXPECT_FALSE(missing->open("Scrivo"));
    EXPECT_NE(missing->errorText().find((folder / "none").string()), std::string::npos) << missing->errorText();
    EXPECT_TRUE(missing->listPorts().empty());
    EXPECT_FALSE(missing->connectSource(platform::kMidiPipeSourceName));
}

}  // namespace
