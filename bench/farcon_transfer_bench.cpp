// A file fetched over the farcon local transport and over its network
// transport on loopback TCP from servers in other processes, against the
// same bytes copied over a plain UNIX socket pair and a plain TCP connection;
// a large file and a 64 KiB one, and one small message's round trip on each
// transport.
#include "bench_scale.h"
#include "platform/farcon/farcon.h"
#include "platform/farcon/farcon_channel.h"
#include "tests/platform/farcon/farcon_test_access.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Korvanta::Farcon;

namespace {

std::size_t fileBytes()
{
    // The two sizes are 50 << 20 = 52,428,800 bytes and 1 << 20 = 1,048,576. The serving process
    // uses this to decide how much to send and fetch() to decide how much must arrive, so both
    // processes have to get the same answer.
    return benchSize<std::size_t>(std::size_t(50) << 20, std::size_t(1) << 20);
}

constexpr std::size_t kSmallFileBytes = std::size_t(64) << 10;

// Makes up the file's bytes as they are asked for, so no disk read enters the timing. It deletes
// itself in finished(), so it has to be created with new and not touched by its creator after
// that.
struct MemoryReader final : IFileRequestHandler {
    std::size_t size = 0;
    std::size_t at = 0;
    bool readBlock(FileDataRecord& block) override
    {
        // The last block takes what is left. at never passes size, so the subtraction can't wrap;
        // a size of 0 would give one empty block marked as the last.
        const std::size_t n = std::min(kFileBlockSize, size - at);
        std::memset(block.data, int(at & 0xFF), n);
        // Taken before at moves on, so it names the first byte of this block.
        block.offset = std::int32_t(at);
        block.total = std::int32_t(size);
        // The length field has 16 bits, so kFileBlockSize must stay at or below 65,535.
        block.length = std::uint16_t(n);
        at += n;
        // Judged after at has advanced: the block that brings at up to size is itself the last
        // one, with no empty block after it.
        block.status = at < size ? kBlockMore : kBlockLast;
        return true;
    }
    bool writeBlock(const FileDataRecord&) override { return false; }
    void finished() override { delete this; }
};

// Counts the bytes and drops them. Both pointers lead to locals of fetch(), which therefore can't
// return after a successful request until finished() has set the flag. Like the reader, it deletes
// itself there.
struct CountingWriter final : IFileRequestHandler {
    std::size_t* bytes = nullptr;
    bool* done = nullptr;
    bool readBlock(FileDataRecord&) override { return false; }
    bool writeBlock(const FileDataRecord& block) override
    {
        *bytes += block.length;
        return true;
    }
    void finished() override
    {
        *done = true;
        delete this;
    }
};

// Runs in the forked peers, called from net.process(). It starts a send for a file request, hands
// the status messages of running transfers to the transfer manager, and echoes attribute messages
// for the round trip.
struct Server final : IEventHandler {
    std::int32_t handleEvent(void*, const MessageHeader& m) override
    {
        if (m.type == kTypeFileRequest) {
            const auto& request = reinterpret_cast<const FileRequestRecord&>(m);
            auto* reader = new MemoryReader;
            // The path is a plain keyword, not a file on disk: "small" gives 65,536 bytes and any
            // other path the large size. It has to match what fetch() puts into its request.
            reader->size = std::strcmp(request.path, "small") == 0 ? kSmallFileBytes : fileBytes();
            FarconGetFileTransferManager()->startTransfer(reader, kTransferSend,
                                                          reinterpret_cast<const FileRequestRecord&>(m));
        } else if (m.type == kTypeFileStatus) {
            FarconGetFileTransferManager()->handleEvent(nullptr, m);
        } else if (isAttributeMessageType(m.type)) {
            // The echo keeps the type and payload of what came in and swaps the two ends, so it
            // goes back to the client that sent it.
            AttributeMessageRecord echo = reinterpret_cast<const AttributeMessageRecord&>(m);
            echo.header.sender = m.receiver;
            echo.header.receiver = m.sender;
            FarconGetNetworkManager()->sendMessage(echo.header, 0);
        }
        return 0;
    }
};

// The receiving side in the benchmark process. File data goes to the transfer manager, which feeds
// the CountingWriter; echoes are counted so that roundTrip() can wait for the count to change.
struct Client final : IEventHandler {
    int echoes = 0;
    std::int32_t handleEvent(void*, const MessageHeader& m) override
    {
        if (m.type == kTypeFileData)
            FarconGetFileTransferManager()->handleEvent(nullptr, m);
        else if (isAttributeMessageType(m.type))
            ++echoes;
        return 0;
    }
};

// Keeps the ids under which the two peers were announced, told apart by the names runPeer()
// registers. 0 means not found yet, which is what the Peer constructor waits on.
struct Finder final : INetworkListener {
    std::int32_t local = 0;
    std::int32_t network = 0;
    void serverAvailable(std::int32_t id, const ServerDescription& d) override
    {
        if (d.name && std::strcmp(d.name, "LocalPeer") == 0)
            local = id;
        if (d.name && std::strcmp(d.name, "NetworkPeer") == 0)
            network = id;
    }
    void serverUnavailable(std::int32_t) override {}
    void serverChanged(std::int32_t) override {}
};

const char* networkAddress()
{
    // The port falls between 40000 and 59999: process id 123456 gives 40000 + 3456 = 43456. The
    // string is built on the first call and then kept, so a forked child that inherits it sees the
    // parent's port and not one from its own id.
    static const std::string address = "127.0.0.1:" + std::to_string(40000 + getpid() % 20000);
    return address.c_str();
}

// Serves until the parent's pipe closes: over the local transport in the
// parent's folder, or over the network only (a folder of its own).
[[noreturn]] void runPeer(int parentGone, bool overNetwork, const std::filesystem::path& runtime)
{
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setTransport(Transport::local);
    setNetworkAddress(overNetwork ? networkAddress() : "");
    INetworkManager& net = *FarconGetNetworkManager();
    if (net.startup(0) != 0)
        _exit(2);
    // Lives on this stack frame while the manager holds its address; the function ends by _exit,
    // so the frame is never unwound under it.
    Server server;
    std::int32_t id = 0;
    ServerDescription d;
    d.name = overNetwork ? "NetworkPeer" : "LocalPeer";
    d.cat = "DAW";
    net.registerServer(&id, &server, d, 0);
    char byte = 0;
    // With the pipe open and empty, the non-blocking read returns -1, which is not 0, so the loop
    // goes on processing without a pause. End of file returns 0 and ends it.
    while (read(parentGone, &byte, 1) != 0)
        net.process();
    // _exit skips the static destructors and exit handlers inherited from the parent, which would
    // otherwise run a second time in the child.
    _exit(0);
}

// The setup shared by the farcon transfer and round trip benchmarks: two forked servers, one per
// transport, and a client in this process that knows both by id. The manager is given the
// addresses of client and finder, so the destructor takes them out before they go.
struct Peer {
    pid_t children[2] = {-1, -1};
    int pipeWrite = -1;
    std::int32_t local = 0;
    std::int32_t network = 0;
    Client client;
    std::int32_t clientId = 0;
    std::filesystem::path folder;
    Finder finder;

    Peer()
    {
        // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
        // X's.
        char name[] = "/tmp/farcon-bench-XXXXXX";
        if (mkdtemp(name) == nullptr)
            std::abort();
        folder = name;
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        std::filesystem::create_directories(folder / "own");
        std::filesystem::create_directories(folder / "other");
        // Called for its effect: it fixes the port before the forks, so that parent and children
        // agree on it.
        networkAddress();
        int fds[2];
        if (pipe(fds) != 0)
            std::abort();
        // Child 0 serves locally from "own", the folder this process also uses below; child 1
        // serves over the network from "other". The forks come before this constructor starts the
        // network manager, so the children don't inherit a client started here.
        for (int k = 0; k < 2; ++k) {
            children[k] = fork();
            if (children[k] == 0) {
                // If a child kept its copy of the write end, the pipe would stay open through the
                // child itself and its read would never return 0.
                close(fds[1]);
                // Non-blocking reads: 0 only once the parent is gone.
                fcntl_nonblock(fds[0]);
                runPeer(fds[0], k == 1, folder / (k == 1 ? "other" : "own"));
            }
        }
        close(fds[0]);
        pipeWrite = fds[1];
        setenv("XDG_RUNTIME_DIR", (folder / "own").c_str(), 1);
        setTransport(Transport::local);
        // The client has the local transport and the network address at once, so one manager
        // reaches both peers.
        setNetworkAddress(networkAddress());
        INetworkManager& net = *FarconGetNetworkManager();
        if (net.startup(0) != 0 || net.registerEventHandler(&clientId, &client) != 0)
            fail("the client did not start");
        net.addListener(&finder);
        // A peer that failed to start is never found.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (finder.local == 0 || finder.network == 0) {
            if (std::chrono::steady_clock::now() > deadline)
                fail("the serving peers were not found");
            net.process();
        }
        local = finder.local;
        network = finder.network;
    }
    // The order matters: closing the pipe is what ends the children, so waiting for them first
    // would hang. The folder is removed after they have exited, as they may still use it until
    // then.
    ~Peer()
    {
        INetworkManager& net = *FarconGetNetworkManager();
        net.removeListener(&finder);
        net.unregisterEventHandler(&client);
        net.shutdown();
        close(pipeWrite);
        for (pid_t child : children)
            waitpid(child, nullptr, 0);
        std::filesystem::remove_all(folder);
    }
    static void fcntl_nonblock(int fd);
    [[noreturn]] static void fail(const char* what)
    {
        // abort runs no destructors, but the system closes the pipe with the process, so the
        // children still stop.
        std::fprintf(stderr, "farcon bench: %s\n", what);
        std::abort();
    }
};

void Peer::fcntl_nonblock(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

Peer& peer()
{
    // Built by the first benchmark that needs it and destroyed at normal exit. A run filtered down
    // to the plain copies forks nothing.
    static Peer peer;
    return peer;
}

// Fetches the file from the server; false when it fell short.
bool fetch(std::int32_t server, bool small)
{
    INetworkManager& net = *FarconGetNetworkManager();
    std::size_t bytes = 0;
    bool done = false;
    auto* writer = new CountingWriter;
    writer->bytes = &bytes;
    writer->done = &done;
    FileRequestRecord request =
        makeFileRequest(peer().clientId, server, kCommandRetrieve, small ? "small" : "large", "");
    if (FarconGetFileTransferManager()->requestFile(request, writer, 1) != 0)
        return false;
    // Data arrives through process() on this same thread: it reaches the client's handler, then
    // the writer, whose finished() sets done.
    while (!done)
        net.process();
    // Being finished doesn't prove the file came whole, so the count is compared with the size the
    // server was asked for.
    return bytes == (small ? kSmallFileBytes : fileBytes());
}

// One JSON message to the server and its echo back; false when it was refused.
bool roundTrip(std::int32_t server)
{
    static const std::string text = "{\"id\":\"ping\"}";
    INetworkManager& net = *FarconGetNetworkManager();
    Client& client = peer().client;
    // The count is kept across calls, so the wait is for a change from this value and not for a
    // fixed number. With one message out at a time, the next echo is the answer to this one.
    const int before = client.echoes;
    AttributeMessageRecord m;
    m.header = makeHeader(kTypeJsonMessage, peer().clientId, server);
    // The record holds a pointer to the text; the text is static, so it outlives the call.
    m.payload = reinterpret_cast<const std::uint8_t*>(text.data());
    m.length = std::int32_t(text.size());
    if (net.sendMessage(m.header, 0) != 0)
        return false;
    while (client.echoes == before)
        net.process();
    return true;
}

// Takes over both descriptors and closes them. Writing needs its own thread: the socket buffers
// hold far less than the large file, so a single thread would block in write with nobody reading.
void copyOver(int writeFd, int readFd)
{
    std::thread writer([writeFd] {
        std::vector<std::uint8_t> chunk(65536, 0x5A);
        std::size_t left = fileBytes();
        while (left > 0) {
            // write may take less than it was offered, so left falls by what was really sent.
            const ssize_t n = write(writeFd, chunk.data(), std::min(left, chunk.size()));
            if (n <= 0)
                break;
            left -= std::size_t(n);
        }
        // Closing the write end is what gives the reader its end of file; without it the read loop
        // would wait forever.
        close(writeFd);
    });
    std::vector<std::uint8_t> buffer(65536);
    std::size_t got = 0;
    for (;;) {
        const ssize_t n = read(readFd, buffer.data(), buffer.size());
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    writer.join();
    close(readFd);
    benchmark::DoNotOptimize(got);
}

}  // namespace

// range(0): 1 for the 64 KiB file, 0 for the large one.
static void BM_FarconLocalTransfer(benchmark::State& state)
{
    const bool small = state.range(0) == 1;
    for (auto _ : state)
        if (!fetch(peer().local, small)) {
            state.SkipWithError("short transfer");
            break;
        }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(small ? kSmallFileBytes : fileBytes()));
}
// Wall time is used because much of the work happens in the serving process, which this thread's
// CPU time would leave out.
BENCHMARK(BM_FarconLocalTransfer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_FarconTcpTransfer(benchmark::State& state)
{
    const bool small = state.range(0) == 1;
    for (auto _ : state)
        if (!fetch(peer().network, small)) {
            state.SkipWithError("short transfer");
            break;
        }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(small ? kSmallFileBytes : fileBytes()));
}
BENCHMARK(BM_FarconTcpTransfer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_FarconLocalRoundTrip(benchmark::State& state)
{
    for (auto _ : state)
        if (!roundTrip(peer().local)) {
            state.SkipWithError("message refused");
            break;
        }
}
BENCHMARK(BM_FarconLocalRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_FarconTcpRoundTrip(benchmark::State& state)
{
    for (auto _ : state)
        if (!roundTrip(peer().network)) {
            state.SkipWithError("message refused");
            break;
        }
}
BENCHMARK(BM_FarconTcpRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_PlainTcpCopy(benchmark::State& state)
{
    for (auto _ : state) {
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is left at 0, so the system picks a free one; getsockname then writes it into
        // address for the connect below.
        socklen_t length = sizeof(address);
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(listener, 1);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        const int out = socket(AF_INET, SOCK_STREAM, 0);
        // The listen queue completes the connection before accept is called, so one thread can do
        // both ends in turn.
        if (connect(out, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            state.SkipWithError("connect");
            break;
        }
        const int in = accept(listener, nullptr, nullptr);
        close(listener);
        copyOver(out, in);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fileBytes()));
}
BENCHMARK(BM_PlainTcpCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_PlainSocketCopy(benchmark::State& state)
{
    for (auto _ : state) {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
            state.SkipWithError("socketpair");
            break;
        }
        copyOver(fds[0], fds[1]);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fileBytes()));
}
BENCHMARK(BM_PlainSocketCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame sealed and opened again (range(0): its bytes; a file block's frame
// is 4133), against copying it twice.
static void BM_FarconSealAndOpen(benchmark::State& state)
{
    const std::vector<std::uint8_t> frame(std::size_t(state.range(0)), 0x5A);
    pairing::SessionKey key{};
    // Sealer and opener start from the same key, as the opener has to undo what the sealer did.
    // Both are started once and carry on from round to round.
    key.fill(3);
    channel::Sealer sealer;
    channel::Opener opener;
    if (!sealer.start(key) || !opener.start(key)) {
        state.SkipWithError("no cipher");
        return;
    }
    std::vector<std::uint8_t> sealed;
    std::vector<std::uint8_t> plain;
    for (auto _ : state) {
        // Clearing keeps the capacity, so later rounds can reuse the memory instead of allocating
        // again.
        sealed.clear();
        plain.clear();
        sealer.seal(frame.data(), frame.size(), sealed);
        opener.append(sealed.data(), sealed.size());
        // Drains the opener until it reports something other than a complete record, so nothing
        // readable is left for the next round.
        while (opener.next(plain) == channel::Opener::Result::record) {
        }
        benchmark::DoNotOptimize(plain.data());
    }
    // The size of the last sealed frame; less the argument, it gives the bytes that sealing adds.
    state.counters["wire_bytes_per_frame"] = double(sealed.size());
    state.SetBytesProcessed(std::int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_FarconSealAndOpen)->Arg(60)->Arg(4133)->Arg(65536);

static void BM_FrameCopiedTwice(benchmark::State& state)
{
    const std::vector<std::uint8_t> frame(std::size_t(state.range(0)), 0x5A);
    std::vector<std::uint8_t> once;
    std::vector<std::uint8_t> twice;
    for (auto _ : state) {
        // assign reuses the memory of earlier rounds, so after the first one this times the two
        // copies and not allocation.
        once.assign(frame.begin(), frame.end());
        twice.assign(once.begin(), once.end());
        benchmark::DoNotOptimize(twice.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_FrameCopiedTwice)->Arg(60)->Arg(4133)->Arg(65536);
