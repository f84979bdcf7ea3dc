/*
 * Runs the network and file transfer managers end to end, first within one process, then between a
 * parent and a forked child over local sockets. Servers and clients register handlers with the
 * shared network manager, and process() delivers their messages on the calling thread; file
 * requests, data and status messages are passed on to the transfer manager. The managers outlive
 * each test, so every startup needs its shutdown, and the transport is chosen before startup.
 * Handlers and listeners are registered by address and have to be removed before they are
 * destroyed.
 */
#include "platform/farcon/farcon.h"
#include "platform/farcon/farcon_wait.h"
#include "platform/local_socket.h"
#include "tests/platform/farcon/farcon_test_access.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Korvanta::Farcon {
namespace {

INetworkManager& net()
{
    return *FarconGetNetworkManager();
}
IFileTransferManager& files()
{
    return *FarconGetFileTransferManager();
}

// Keeps what discovery reported. The mutex guards both lists, so callbacks and find() may run on
// different threads.
struct Recorder final : INetworkListener {
    std::mutex mutex;
    std::vector<std::pair<std::int32_t, std::string>> available;
    std::vector<std::int32_t> unavailable;
    void serverAvailable(std::int32_t id, const ServerDescription& d) override
    {
        std::lock_guard lock(mutex);
        // Name and category are joined with a bar, as in "Scrivo|DAW", and a null text counts as
        // empty.
        available.emplace_back(id, std::string(d.name ? d.name : "") + "|" + (d.cat ? d.cat : ""));
    }
    void serverUnavailable(std::int32_t id) override
    {
        std::lock_guard lock(mutex);
        unavailable.push_back(id);
    }
    void serverChanged(std::int32_t) override {}
    // Returns the first id announced under this text and not reported gone, or 0 if there is none.
    // Announcements are never erased; an id listed as unavailable stays hidden from then on.
    std::int32_t find(const std::string& text)
    {
        std::lock_guard lock(mutex);
        for (const auto& [id, t] : available)
            if (t == text && std::find(unavailable.begin(), unavailable.end(), id) == unavailable.end())
                return id;
        return 0;
    }
};

struct Handler final : IEventHandler {
    std::function<void(const MessageHeader&)> onEvent;
    std::int32_t handleEvent(void*, const MessageHeader& message) override
    {
        if (onEvent)
            onEvent(message);
        return 0;
    }
};

// Serves bytes block by block, as the file server's readers do.
struct BytesReader final : IFileRequestHandler {
    std::vector<std::uint8_t> bytes;
    std::size_t at = 0;
    bool* finishedFlag = nullptr;
    bool readBlock(FileDataRecord& block) override
    {
        block.offset = std::int32_t(at);
        block.total = std::int32_t(bytes.size());
        // The last block takes what is left, so the copy never runs past the end of the source.
        const std::size_t n = std::min(kFileBlockSize, bytes.size() - at);
        std::memcpy(block.data, bytes.data() + at, n);
        block.length = std::uint16_t(n);
        at += n;
        // The position has already moved, so the block that reaches the end is itself marked as
        // last and no empty block follows it.
        block.status = at < bytes.size() ? kBlockMore : kBlockLast;
        return true;
    }
    bool writeBlock(const FileDataRecord&) override { return false; }
    void finished() override
    {
        if (finishedFlag)
            *finishedFlag = true;
        // The reader must come from new, and nothing may touch it after this call.
        delete this;
    }
};

// Collects a transfer into vectors owned by the requester. The three pointers must be set before
// the request is made, and what they point to must outlive the transfer.
struct BytesWriter final : IFileRequestHandler {
    std::vector<std::uint8_t>* into = nullptr;
    std::vector<std::int16_t>* statuses = nullptr;
    bool* finishedFlag = nullptr;
    bool readBlock(FileDataRecord&) override { return false; }
    bool writeBlock(const FileDataRecord& block) override
    {
        statuses->push_back(block.status);
        into->insert(into->end(), block.data, block.data + block.length);
        return true;
    }
    void finished() override
    {
        *finishedFlag = true;
        delete this;
    }
};

// Calls process() until done() holds; false after ten seconds.
bool processUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before any work, so one that already holds returns true without a
    // call to process(). Handlers run inside process(), on this thread, which lets the conditions
    // read their results without a lock.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        net().process();
        std::this_thread::yield();
    }
    return true;
}

// The quotient grows by one every 251 bytes, which breaks the repeat of the product after 256:
// byte 0 is 0, byte 256 is 1. A block lost or written twice thus shows up in the comparison.
std::vector<std::uint8_t> pattern(std::size_t n)
{
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t k = 0; k < n; ++k)
        bytes[k] = std::uint8_t(k * 7 + k / 251);
    return bytes;
}

// A server that answers every 'FR' with the given bytes and every attribute
// message with an echo to its sender.
struct EchoServer {
    Handler handler;
    std::int32_t id = 0;
    std::vector<std::uint8_t> served;
    EchoServer(const char* name, std::vector<std::uint8_t> bytes) : served(std::move(bytes))
    {
        // The handler captures this, so a server must stay where it was built until its destructor
        // has unregistered it.
        handler.onEvent = [this](const MessageHeader& m) {
            if (m.type == kTypeFileRequest) {
                auto* reader = new BytesReader;
                // Each request gets a reader with its own copy and position, so several transfers
                // can run side by side.
                reader->bytes = served;
                files().startTransfer(reader, kTransferSend, reinterpret_cast<const FileRequestRecord&>(m));
            } else if (isAttributeMessageType(m.type)) {
                // A shallow copy: the payload pointer still refers to the bytes of the incoming
                // message, while sender and receiver are exchanged below.
                AttributeMessageRecord echo = reinterpret_cast<const AttributeMessageRecord&>(m);
                echo.header.sender = id;
                echo.header.receiver = m.sender;
                net().sendMessage(echo.header, 0);
            } else if (m.type == kTypeFileStatus) {
                // The receiver's status messages arrive at the server's handler, and the transfer
                // manager sees them just because they are handed on here.
                files().handleEvent(nullptr, m);
            }
        };
        ServerDescription d;
        d.name = name;
        d.cat = "DAW";
        net().registerServer(&id, &handler, d, 0);
    }
    ~EchoServer() { net().unregisterServer(&handler); }
};

// Asks the server for a file and collects it; the client's 'FD' go to the
// transfer manager as a server's dispatch does.
struct Client {
    Handler handler;
    std::int32_t id = 0;
    std::vector<std::uint8_t> received;
    std::vector<std::int16_t> statuses;
    std::vector<std::string> echoes;
    bool finished = false;
    Client()
    {
        handler.onEvent = [this](const MessageHeader& m) {
            // Without this the data would end at the client's handler and never reach the
            // BytesWriter given to requestFile.
            if (m.type == kTypeFileData)
                files().handleEvent(nullptr, m);
            if (isAttributeMessageType(m.type)) {
                const auto& a = reinterpret_cast<const AttributeMessageRecord&>(m);
                // The length is passed explicitly because a payload is counted and needs no
                // terminating zero.
                echoes.emplace_back(reinterpret_cast<const char*>(a.payload), std::size_t(a.length));
            }
        };
        // EXPECT and not ASSERT, since a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_EQ(net().registerEventHandler(&id, &handler), kResultOk);
    }
    ~Client() { net().unregisterEventHandler(&handler); }
    std::int32_t request(std::int32_t server)
    {
        FileRequestRecord request = makeFileRequest(id, server, kCommandRetrieve, "x", "");
        // The writer passes to the transfer manager and deletes itself in finished(), which is
        // called for a refused request as well, so nothing here frees it.
        auto* writer = new BytesWriter;
        writer->into = &received;
        writer->statuses = &statuses;
        writer->finishedFlag = &finished;
        return files().requestFile(request, writer, 1);
    }
    void say(std::int32_t server, const char* text)
    {
        AttributeMessageRecord m;
        m.header = makeHeader(kTypeJsonMessage, id, server);
        m.payload = reinterpret_cast<const std::uint8_t*>(text);
        m.length = std::int32_t(std::strlen(text));
        EXPECT_EQ(net().sendMessage(m.header, 0), kResultOk);
    }
};

TEST(FarconManager, InProcessDiscoveryMessagesAndTransfers)
{
    setTransport(Transport::inProcess);
    ASSERT_EQ(net().startup(0), kResultOk);
    ASSERT_EQ(net().startup(0), kResultOk);  // nests
    ASSERT_EQ(net().setLocalName("studio"), kResultOk);
    Recorder recorder;
    net().addListener(&recorder);
    {
        EchoServer server("Scrivo", pattern(10000));
        // No process() has run yet, so the listener must have been told during registration
        // itself.
        EXPECT_EQ(recorder.find("Scrivo|DAW"), server.id);
        ServerInfo info;
        ASSERT_EQ(net().getServerInfo(info, server.id), kResultOk);
        EXPECT_EQ(info.location, 1);
        EXPECT_STREQ(info.computerName, "studio");

        Client client;
        client.say(server.id, "{\"id\":\"hello\"}");
        ASSERT_TRUE(processUntil([&] { return !client.echoes.empty(); }));
        EXPECT_EQ(client.echoes[0], "{\"id\":\"hello\"}");

        ASSERT_EQ(client.request(server.id), kResultOk);
        // The transfer counts as busy from the request on, before any message has been delivered.
        EXPECT_TRUE(files().isBusy());
        ASSERT_TRUE(processUntil([&] { return client.finished; }));
        EXPECT_FALSE(files().isBusy());
        EXPECT_EQ(client.received, server.served);
        // Two blocks with more to come and one last. For 10000 bytes that means a block holds at
        // least 3334 and fewer than 5000.
        EXPECT_EQ(client.statuses, (std::vector<std::int16_t>{1, 1, 0}));

        // Nobody by that id: refused, and the handler finished all the same.
        EXPECT_EQ(client.request(12345), kErrorNoRoute);

        // Messages for a handler of another thread wait for that thread.
        Handler other;
        std::int32_t otherId = 0;
        int seen = 0;
        other.onEvent = [&](const MessageHeader&) { ++seen; };
        std::thread([&] { net().registerEventHandler(&otherId, &other); }).join();
        client.say(otherId, "{}");
        net().process();
        // The call above ran on the main thread, which did not register this handler, so the
        // message has to stay queued.
        EXPECT_EQ(seen, 0);
        std::thread([&] { net().process(); }).join();
        EXPECT_EQ(seen, 1);
        net().unregisterEventHandler(&other);
    }
    // The server's destructor at the end of the block above unregistered it, and the listener was
    // told of that.
    EXPECT_NE(recorder.unavailable.size(), 0u);
    net().removeListener(&recorder);
    // Two startups take two shutdowns; the third finds nothing running and says so.
    EXPECT_EQ(net().shutdown(), kResultOk);
    EXPECT_EQ(net().shutdown(), kResultOk);
    EXPECT_EQ(net().shutdown(), kErrorNotStarted);
}

// A server's info texts fill their fields whole or end before a character
// that does not fit: a long local name never leaves half a UTF-8 sequence.
TEST(FarconManager, ServerInfoCutsTheComputerNameOnACharacter)
{
    setTransport(Transport::inProcess);
    ASSERT_EQ(net().startup(0), kResultOk);
    // The name is exactly as long as the field, which leaves no room for the terminating zero.
    // Cutting by bytes would keep the first half of the two-byte character, so both halves have to
    // go.
    const std::string name = std::string(kInfoTextSize - 2, 'h') + "\xC3\xA9";
    ASSERT_EQ(net().setLocalName(name.c_str()), kResultOk);
    {
        EchoServer server("Scrivo", pattern(10));
        ServerInfo info;
        // Filled with a visible character so that leftovers show. The text ends one place before
        // the last, and the check of the last byte proves that the rest of the field was cleared
        // too.
        std::memset(info.computerName, '?', sizeof info.computerName);
        ASSERT_EQ(net().getServerInfo(info, server.id), kResultOk);
        EXPECT_STREQ(info.libraryText, "farcon");
        EXPECT_EQ(std::string(info.computerName), name.substr(0, kInfoTextSize - 2));
        EXPECT_EQ(info.computerName[kInfoTextSize - 1], 0);
    }
    EXPECT_EQ(net().shutdown(), kResultOk);
}

// A peer in a child process: serves 10,000 bytes and echoes, until its
// parent goes away.
[[noreturn]] void runPeer()
{
    setTransport(Transport::local);
    if (net().startup(0) != kResultOk)
        _exit(2);
    net().setLocalName("peer-host");
    EchoServer server("Peer/One", pattern(10000));
    Recorder recorder;
    net().addListener(&recorder);
    // The parent must first have been seen, or the next wait would end at once. That second wait
    // does the serving, as its calls to process() answer the parent's messages and requests.
    processUntil([&] { return recorder.find("Parent|DAW") != 0; });
    processUntil([&] { return recorder.find("Parent|DAW") == 0; });
    net().removeListener(&recorder);
    net().shutdown();
    // Leaves without the destructors, exit handlers and test reporting inherited from the parent.
    // This is why the listener is removed and the manager shut down by hand above.
    _exit(0);
}

TEST(FarconManager, LocalTransportReachesAnotherProcessOfThisUser)
{
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the X
    // characters.
    char top[] = "/tmp/farcon-test-XXXXXX";
    ASSERT_NE(mkdtemp(top), nullptr);
    // A runtime folder whose socket paths fit a socket address, and one
    // whose paths do not.
    for (const std::string& tail : {std::string("short"), std::string(90, 'r')}) {
        // The long tail makes a folder path of 23 + 1 + 90 = 114 bytes, already more than the 108
        // that a Linux socket address holds, before any socket name is added.
        SCOPED_TRACE(tail.size());
        const std::string folder = std::string(top) + "/" + tail;
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        // The fork comes after the environment is set and before this round's startup: both
        // processes use the same folder, yet the child starts its own manager and does not inherit
        // a running one.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            runPeer();

        setTransport(Transport::local);
        ASSERT_EQ(net().startup(0), kResultOk);
        net().setLocalName("parent-host");
        struct stat info {};
        ASSERT_EQ(stat((folder + "/farconnet").c_str(), &info), 0);
        // Just the owner may enter the folder, which keeps other users away from the sockets in
        // it.
        EXPECT_EQ(info.st_mode & 0777, 0700u);

        Recorder recorder;
        net().addListener(&recorder);
        {
            // The child waits for this server to appear and then to vanish, so the end of this
            // block is what lets it exit. It has no bytes to serve.
            EchoServer self("Parent", {});
            std::int32_t peer = 0;
            ASSERT_TRUE(processUntil([&] { return (peer = recorder.find("Peer/One|DAW")) != 0; }));
            ServerInfo serverInfo;
            ASSERT_EQ(net().getServerInfo(serverInfo, peer), kResultOk);
            EXPECT_STREQ(serverInfo.computerName, "peer-host");

            Client client;
            client.say(peer, "{\"id\":\"ping\"}");
            ASSERT_TRUE(processUntil([&] { return !client.echoes.empty(); }));
            EXPECT_EQ(client.echoes[0], "{\"id\":\"ping\"}");
            ASSERT_EQ(client.request(peer), kResultOk);
            ASSERT_TRUE(processUntil([&] { return client.finished; }));
            EXPECT_EQ(client.received, pattern(10000));
            EXPECT_EQ(client.statuses, (std::vector<std::int16_t>{1, 1, 0}));
        }
        int status = 0;
        // WNOHANG returns at once while the child still runs, so process() goes on being called
        // and the child's departure can be noticed.
        ASSERT_TRUE(processUntil([&] { return waitpid(child, &status, WNOHANG) == child; }));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // The peer that left is gone from discovery.
        ASSERT_TRUE(processUntil([&] { return recorder.find("Peer/One|DAW") == 0; }));
        net().removeListener(&recorder);
        EXPECT_EQ(net().shutdown(), kResultOk);
        // Both processes took their sockets away.
        EXPECT_TRUE(std::filesystem::is_empty(folder + "/farconnet"));
    }
    std::filesystem::remove_all(top);
}

// What wakes a thread in waitForWork: each case leaves the managers quiet,
// starts a waiter, does one thing, and expects the waiter back and process()
// to see the thing. A lost wake-up leaves the waiter asleep (then the test's
// stop ends it and the case fails).
TEST(FarconManager, WaitForWorkWakesForEachKindOfWork)
{
    char top[] = "/tmp/farcon-wait-XXXXXX";
    ASSERT_NE(mkdtemp(top), nullptr);
    setenv("XDG_RUNTIME_DIR", top, 1);
    setTransport(Transport::local);
    ASSERT_EQ(net().startup(0), kResultOk);
    const std::filesystem::path folder = std::filesystem::path(top) / "farconnet";
    std::filesystem::path own;
    // Right after startup the folder holds just this manager's socket, so the entry found is its
    // own address.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        own = entry.path();
    ASSERT_FALSE(own.empty());

    EchoServer server("Waiter", {});
    Client client;
    // These live outside the cases because one thread creates them and another checks them, and
    // the connections must stay open until all cases are done.
    std::unique_ptr<platform::Local_socket> toManager;
    std::unique_ptr<platform::Local_listener> later;
    std::unique_ptr<platform::Local_socket> fromManager;
    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<bool()> seen;
    };
    const Case cases[] = {
        {"a connection to its socket",
         [&] {
             std::string error;
             toManager = platform::Local_socket::connect(own, error);
             ASSERT_TRUE(toManager) << error;
         },
         [&] {
             std::uint8_t bytes[64];
             // The test sends nothing over this socket, so received bytes show that the manager
             // took the connection and wrote first.
             return toManager->receive(bytes, sizeof(bytes)) > 0;
         }},
        // Named to sort after the manager's own, so the manager connects.
        {"a socket that appears in the folder",
         [&] {
             std::string error;
             later = platform::Local_listener::listen(folder / "~later.sock", error);
             ASSERT_TRUE(later) << error;
         },
         [&] { return (fromManager = later->accept()) != nullptr; }},
        {"a message from another thread", [&] { client.say(server.id, "{\"id\":\"hi\"}"); },
         [&] { return !client.echoes.empty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Uses up work left by the startup or the case before, which would otherwise wake the
        // waiter and hide a lost wake-up.
        for (int k = 0; k < 3; ++k)
            net().process();
        const int stop = eventfd(0, EFD_CLOEXEC);
        ASSERT_GE(stop, 0);
        // Holds -1 until the waiter is back, then 1 if it woke for work or 0 if the stop ended the
        // wait.
        std::atomic<int> woke{-1};
        std::thread waiter([&] { woke = waitForWork(stop) ? 1 : 0; });
        // The act runs on a thread of its own, so neither the waiter nor the main thread causes
        // the wake-up. A failed ASSERT inside it leaves just that function.
        std::thread([&] { c.act(); }).join();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (woke < 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        const std::uint64_t one = 1;
        // Given in every case, also when the waiter is already back, so that join() cannot hang.
        // An eventfd takes exactly eight bytes per write.
        EXPECT_EQ(write(stop, &one, sizeof(one)), ssize_t(sizeof(one)));
        waiter.join();
        close(stop);
        // Read after the join, so a waiter that needed the stop shows 0 here and not a passing 1.
        EXPECT_EQ(woke, 1) << "the waiter slept through it";
        EXPECT_TRUE(processUntil(c.seen));
    }
    // A stop already given ends the wait at once.
    const int stopped = eventfd(1, EFD_CLOEXEC);
    // The eventfd was created with a count of one and is readable from the start, so the wait must
    // return false without sleeping.
    EXPECT_FALSE(waitForWork(stopped));
    close(stopped);

    toManager.reset();
    fromManager.reset();
    later.reset();
    EXPECT_EQ(net().shutdown(), kResultOk);
    std::filesystem::remove_all(top);
}

}  // namespace
}  // namespace Korvanta::Farcon
