/*
 * Runs the listener, the message server, the file server and the block reader and writer against
 * in-memory fakes, with no real network. FakeNetwork keeps a copy of each sent message and
 * FakeFiles counts started transfers, so the tests judge the code by what it sends, starts or
 * reports. The listener test also depends on order: events are queued first and reach the
 * overrides only when poll() runs.
 */
#include "ui/services/farcon_listener.h"
#include "ui/services/farcon_server.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Korvanta::Farcon {
namespace {

// Records what is sent; answers 0 to everything else.
struct FakeNetwork final : INetworkManager {
    // One entry per message, in sending order, so back() is the latest answer.
    std::vector<std::vector<std::uint8_t>> sent;
    int processed = 0;
    std::int32_t handleEvent(void*, const MessageHeader&) override { return 0; }
    std::int32_t startup(std::int32_t) override { return 0; }
    std::int32_t shutdown() override { return 0; }
    std::int32_t setLocalName(const char*) override { return 0; }
    std::int32_t addListener(INetworkListener*) override { return 0; }
    std::int32_t removeListener(INetworkListener*) override { return 0; }
    std::int32_t registerServer(std::int32_t*, IEventHandler*, const ServerDescription&, std::int32_t) override
    {
        return 0;
    }
    std::int32_t unregisterServer(IEventHandler*) override { return 0; }
    std::int32_t registerEventHandler(std::int32_t*, IEventHandler*) override { return 0; }
    std::int32_t unregisterEventHandler(IEventHandler*) override { return 0; }
    std::int32_t sendMessage(const MessageHeader& m, std::int32_t) override
    {
        const auto* at = reinterpret_cast<const std::uint8_t*>(&m);
        // Copies m.size bytes from the header's address, so the header must be the first member of
        // its message and its size must cover the whole record. The copy lets a test read the
        // message after the sender's own record is gone.
        sent.emplace_back(at, at + m.size);
        return 0;
    }
    std::int32_t process() override
    {
        ++processed;
        return 0;
    }
    std::int32_t getServerInfo(ServerInfo& info, std::int32_t) override
    {
        // These two values come back in the listener test's added records, which shows that the
        // listener asks the network about a server's computer.
        info.location = 1;
        std::strcpy(info.computerName, "studio");
        return 0;
    }
    std::int32_t addErrorReporter(INetworkErrorReporter*) override { return 0; }
    std::int32_t removeErrorReporter(INetworkErrorReporter*) override { return 0; }
};

struct FakeFiles final : IFileTransferManager {
    std::vector<std::pair<std::int32_t, std::int32_t>> cancelled;
    int started = 0;
    std::int32_t handleEvent(void*, const MessageHeader&) override { return 0; }
    std::int32_t requestFile(FileRequestRecord&, IFileRequestHandler* handler, std::int32_t) override
    {
        // Ends the transfer at once without moving any block. A handler may delete itself in
        // finished(), so it must not be touched after this call.
        handler->finished();
        return 0;
    }
    std::int32_t startTransfer(IFileRequestHandler* handler, std::int32_t, const FileRequestRecord&) override
    {
        ++started;
        handler->finished();
        return 0;
    }
    std::int32_t cancelTransfers(std::int32_t peer, std::int32_t flag) override
    {
        cancelled.emplace_back(peer, flag);
        return 0;
    }
    bool isBusy() override { return false; }
};

// Exposes what NetworkListener delivers: each override appends to a list, so the tests can check
// both the content and the order of the calls.
struct Listener final : NetworkListener {
    std::vector<ServerRecord> added;
    std::vector<std::int32_t> removed;
    std::vector<std::int32_t> errors;
    explicit Listener(INetworkManager* network) : NetworkListener(network) {}
    void addServer(const ServerRecord& server) override { added.push_back(server); }
    void removeServer(std::int32_t id) override { removed.push_back(id); }
    void handleError(std::int32_t error, const char*, std::uint16_t) override { errors.push_back(error); }
};

TEST(FarconListener, NamesSplitAtTheLastSlashAndTextsAreCut)
{
    FakeNetwork network;
    // Declared after the network it points to, so it is destroyed first.
    Listener listener(&network);
    ASSERT_TRUE(listener.start());
    const std::string hundred(100, 'c');
    const struct {
        const char* name;
        const char* application;
        const char* instance;
    } rows[] = {{"Host/Score 1", "Host", "Score 1"}, {"Host", "Host", ""}, {"A/B/C", "A/B", "C"}};
    // The rows get ids 1, 2 and 3, so the removal of id 2 below concerns the plain "Host" entry.
    std::int32_t id = 1;
    for (const auto& row : rows) {
        // Gone at the end of each pass, long before poll(), so the listener must queue its own
        // copy of what it needs.
        ServerDescription d;
        d.name = row.name;
        d.cat = hundred.c_str();
        listener.serverAvailable(id++, d);
    }
    // Queued until polled, then replayed in order.
    EXPECT_TRUE(listener.added.empty());
    listener.serverUnavailable(2);
    listener.poll();
    // All three arrive although server 2 was withdrawn before the poll: a queued removal does not
    // cancel the addition before it.
    ASSERT_EQ(listener.added.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        // "A/B/C" gives "A/B" and "C", while "Host" has no slash and leaves the instance name
        // empty.
        EXPECT_STREQ(listener.added[k].applicationName, rows[k].application);
        EXPECT_STREQ(listener.added[k].instanceName, rows[k].instance);
        // Of the 100 characters 63 are kept, and the cut text still ends in a null, which this
        // string constructor needs.
        EXPECT_EQ(std::string(listener.added[k].cat), hundred.substr(0, 63));
        EXPECT_STREQ(listener.added[k].computerName, "studio");
        EXPECT_EQ(listener.added[k].location, 1);
    }
    EXPECT_EQ(listener.removed, std::vector<std::int32_t>{2});
    ErrorInfo error;
    error.error = 42;
    listener.reportError(error);
    listener.poll();
    EXPECT_EQ(listener.errors, std::vector<std::int32_t>{42});
    listener.stop();
}

// A server that counts its hooks.
struct CountingServer final : ServerImplementation {
    int afterEvents = 0;
    int machineInfos = 0;
    // No registration takes place in this test, so the id is set by hand to match receiver 9 in
    // the headers below.
    CountingServer(FakeNetwork& n, FakeFiles& f) : ServerImplementation(&n, &f) { m_serverId = 9; }
    void handleMachineInfo(const MessageHeader&) override { ++machineInfos; }
    void handleTimeCode(const MessageHeader&) override {}
    void handleFileRequest(const MessageHeader&) override {}
    void handleBounce(const MessageHeader&) override {}
    void handleAttributeMessage(const MessageHeader&) override {}
    void handlePlayerMessage(const MessageHeader&) override {}
    void handleUnused(const MessageHeader&) override {}
    void afterEvent() override { ++afterEvents; }
};

TEST(FarconServer, EveryEventEndsInTheAfterEventHook)
{
    FakeNetwork network;
    FakeFiles files;
    CountingServer server(network, files);
    // A keep-alive reaches no counting handler, yet the hook must still run: two events give one
    // machine info but two hook calls.
    server.handleEvent(nullptr, makeHeader(kTypeKeepAlive, 4, 9));
    server.handleEvent(nullptr, makeHeader(fourCC("MI"), 4, 9));
    EXPECT_EQ(server.machineInfos, 1);
    EXPECT_EQ(server.afterEvents, 2);
    // Neither event may cause an answer.
    EXPECT_TRUE(network.sent.empty());
}

// Refuses writing, listing and renaming, and lets deleting succeed, so the outcome of a request is
// fixed without touching the disk.
struct TestFileServer final : FileServerImplementation {
    bool deleteAnswer = true;
    TestFileServer(FakeFiles& f, FakeNetwork& n) : FileServerImplementation(&f, &n) {}
    IFileRequestHandler* openForWrite(const char*, bool) override { return nullptr; }
    IFileRequestHandler* listDirectory(const char*, const char*) override { return nullptr; }
    bool deleteFile(const char*) override { return deleteAnswer; }
    bool renameFile(const char*, const char*) override { return false; }
};

TEST(FarconFileServer, RequestsAreAnsweredWithTheirStatus)
{
    FakeNetwork network;
    FakeFiles files;
    TestFileServer server(files, network);
    const struct {
        // Only the delete succeeds and answers 0. The unknown command, the refused rename and the
        // retrieve all answer 3, so a requester cannot tell these cases apart by status.
        std::int32_t command;
        std::int16_t status;
    } rows[] = {{kCommandDelete, 0}, {fourCC("Xyzw"), 3}, {kCommandRename, 3}, {kCommandRetrieve, 3}};
    for (const auto& row : rows) {
        FileRequestRecord request = makeFileRequest(4, 9, row.command, "a.txt", "");
        request.transferId = 12;
        server.handleRequest(request);
        ASSERT_FALSE(network.sent.empty());
        // Views the stored bytes as a file data record, which works because the fake kept the
        // whole message and not just its header.
        const auto& answer = reinterpret_cast<const FileDataRecord&>(*network.sent.back().data());
        EXPECT_EQ(answer.header.type, kTypeFileData);
        // The ids are swapped: a request from 4 to 9 is answered from 9 to 4. The transfer id
        // comes back unchanged so that the requester can match the answer to its request.
        EXPECT_EQ(answer.header.sender, 9);
        EXPECT_EQ(answer.header.receiver, 4);
        EXPECT_EQ(answer.transferId, 12);
        EXPECT_EQ(answer.status, row.status) << std::hex << row.command;
    }
    // None of these requests may start a transfer; the status record is the whole answer.
    EXPECT_EQ(files.started, 0);
}

// A stream over bytes in memory.
Core::IO::MemoryStream* streamOf(std::size_t n)
{
    auto* stream = new Core::IO::MemoryStream(8192);
    std::vector<std::uint8_t> bytes(n, 0x5A);
    // An empty vector's data() may be null, so nothing is written for size 0.
    if (n > 0)
        stream->writeBytes(bytes.data(), std::int32_t(n));
    // Writing leaves the position at the end; without going back, a reader would find no bytes.
    stream->setPosition(0, 0);
    return stream;
}

TEST(FarconFileServer, ReadersSendBlocksOfAtMost4096Bytes)
{
    const struct {
        std::size_t size;
        std::vector<std::uint16_t> lengths;
        // 10000 bytes go out as 4096 + 4096 + 1808 at offsets 0, 4096 and 8192, with status 1
        // while more follows and 0 on the last. An empty file still sends one block of length 0,
        // so the receiver learns that it ended. Exactly 4096 bytes need one block, with no empty
        // one after it.
        std::vector<std::int16_t> statuses;
    } rows[] = {{10000, {4096, 4096, 1808}, {1, 1, 0}}, {0, {0}, {0}}, {4096, {4096}, {0}}};
    for (const auto& row : rows) {
        FileReader reader(streamOf(row.size), std::int32_t(row.size));
        std::vector<std::uint16_t> lengths;
        std::vector<std::int16_t> statuses;
        std::int32_t expectedOffset = 0;
        // The largest row needs three blocks; the limit of ten keeps a reader that never reports
        // its last block from looping forever.
        for (int k = 0; k < 10; ++k) {
            FileDataRecord block;
            ASSERT_TRUE(reader.readBlock(block));
            EXPECT_EQ(block.offset, expectedOffset);
            EXPECT_EQ(block.total, std::int32_t(row.size));
            expectedOffset += block.length;
            lengths.push_back(block.length);
            statuses.push_back(block.status);
            if (block.status != kBlockMore)
                break;
        }
        EXPECT_EQ(lengths, row.lengths) << row.size;
        EXPECT_EQ(statuses, row.statuses) << row.size;
    }

    // The pointer is kept so that the stream's length can be checked after the writer has taken
    // the stream.
    auto* memory = new Core::IO::MemoryStream(8192);
    FileWriter writer(memory);
    FileDataRecord block;
    // A failed block is accepted, so writeBlock() returns true, but its ten bytes are not stored
    // and received() stays false. The return value alone therefore does not say that the file
    // arrived.
    block.status = kBlockFailed;
    block.length = 10;
    EXPECT_TRUE(writer.writeBlock(block));
    EXPECT_FALSE(writer.received());
    EXPECT_EQ(memory->getLength(), 0);
    // The same block marked as the last one is stored and completes the file, so an earlier failed
    // block does not shut the writer.
    block.status = kBlockLast;
    EXPECT_TRUE(writer.writeBlock(block));
    EXPECT_TRUE(writer.received());
    EXPECT_EQ(memory->getLength(), 10);
}

}  // namespace
}  // namespace Korvanta::Farcon
