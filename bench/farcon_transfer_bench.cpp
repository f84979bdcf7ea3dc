// A file fetched over the farcon local transport from a server in another
// process, against the same bytes copied over a plain UNIX socket pair.
#include "bench_scale.h"
#include "platform/farcon/farcon.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
    return benchSize<std::size_t>(std::size_t(50) << 20, std::size_t(1) << 20);
}

struct MemoryReader final : IFileRequestHandler {
    std::size_t size = 0;
    std::size_t at = 0;
    bool readBlock(FileDataRecord& block) override
    {
        const std::size_t n = std::min(kFileBlockSize, size - at);
        std::memset(block.data, int(at & 0xFF), n);
        block.offset = std::int32_t(at);
        block.total = std::int32_t(size);
        block.length = std::uint16_t(n);
        at += n;
        block.status = at < size ? kBlockMore : kBlockLast;
        return true;
    }
    bool writeBlock(const FileDataRecord&) override { return false; }
    void finished() override { delete this; }
};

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

struct Server final : IEventHandler {
    std::int32_t handleEvent(void*, const MessageHeader& m) override
    {
        if (m.type == kTypeFileRequest) {
            auto* reader = new MemoryReader;
            reader->size = fileBytes();
            FarconGetFileTransferManager()->startTransfer(reader, kTransferSend,
                                                          reinterpret_cast<const FileRequestRecord&>(m));
        } else if (m.type == kTypeFileStatus) {
            FarconGetFileTransferManager()->handleEvent(nullptr, m);
        }
        return 0;
    }
};

struct Client final : IEventHandler {
    std::int32_t handleEvent(void*, const MessageHeader& m) override
    {
        if (m.type == kTypeFileData)
            FarconGetFileTransferManager()->handleEvent(nullptr, m);
        return 0;
    }
};

struct Finder final : INetworkListener {
    std::int32_t server = 0;
    void serverAvailable(std::int32_t id, const ServerDescription& d) override
    {
        if (d.name && std::strcmp(d.name, "BenchPeer") == 0)
            server = id;
    }
    void serverUnavailable(std::int32_t id) override
    {
        if (id == server)
            server = 0;
    }
    void serverChanged(std::int32_t) override {}
};

// Serves until the parent's pipe closes.
[[noreturn]] void runPeer(int parentGone)
{
    setTransport(Transport::local);
    INetworkManager& net = *FarconGetNetworkManager();
    if (net.startup(0) != 0)
        _exit(2);
    Server server;
    std::int32_t id = 0;
    ServerDescription d;
    d.name = "BenchPeer";
    d.cat = "DAW";
    net.registerServer(&id, &server, d, 0);
    char byte = 0;
    while (read(parentGone, &byte, 1) != 0)
        net.process();
    _exit(0);
}

struct Peer {
    pid_t child = -1;
    int pipeWrite = -1;
    std::int32_t server = 0;
    Client client;
    std::int32_t clientId = 0;
    std::filesystem::path folder;
    Finder finder;

    Peer()
    {
        char name[] = "/tmp/farcon-bench-XXXXXX";
        if (mkdtemp(name) == nullptr)
            std::abort();
        folder = name;
        setenv("XDG_RUNTIME_DIR", name, 1);
        int fds[2];
        if (pipe(fds) != 0)
            std::abort();
        child = fork();
        if (child == 0) {
            close(fds[1]);
            // Non-blocking reads: 0 only once the parent is gone.
            fcntl_nonblock(fds[0]);
            runPeer(fds[0]);
        }
        close(fds[0]);
        pipeWrite = fds[1];
        setTransport(Transport::local);
        INetworkManager& net = *FarconGetNetworkManager();
        net.startup(0);
        net.registerEventHandler(&clientId, &client);
        net.addListener(&finder);
        while (finder.server == 0)
            net.process();
        server = finder.server;
    }
    ~Peer()
    {
        INetworkManager& net = *FarconGetNetworkManager();
        net.removeListener(&finder);
        net.unregisterEventHandler(&client);
        net.shutdown();
        close(pipeWrite);
        waitpid(child, nullptr, 0);
        std::filesystem::remove_all(folder);
    }
    static void fcntl_nonblock(int fd);
};

}  // namespace

#include <fcntl.h>

void Peer::fcntl_nonblock(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

static void BM_FarconLocalTransfer(benchmark::State& state)
{
    static Peer peer;
    INetworkManager& net = *FarconGetNetworkManager();
    for (auto _ : state) {
        std::size_t bytes = 0;
        bool done = false;
        auto* writer = new CountingWriter;
        writer->bytes = &bytes;
        writer->done = &done;
        FileRequestRecord request = makeFileRequest(peer.clientId, peer.server, kCommandRetrieve, "bench", "");
        if (FarconGetFileTransferManager()->requestFile(request, writer, 1) != 0) {
            state.SkipWithError("request refused");
            break;
        }
        while (!done)
            net.process();
        if (bytes != fileBytes()) {
            state.SkipWithError("short transfer");
            break;
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fileBytes()));
}
BENCHMARK(BM_FarconLocalTransfer)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_PlainSocketCopy(benchmark::State& state)
{
    for (auto _ : state) {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
            state.SkipWithError("socketpair");
            break;
        }
        std::thread writer([fd = fds[0]] {
            std::vector<std::uint8_t> chunk(65536, 0x5A);
            std::size_t left = fileBytes();
            while (left > 0) {
                const ssize_t n = write(fd, chunk.data(), std::min(left, chunk.size()));
                if (n <= 0)
                    break;
                left -= std::size_t(n);
            }
            close(fd);
        });
        std::vector<std::uint8_t> buffer(65536);
        std::size_t got = 0;
        for (;;) {
            const ssize_t n = read(fds[1], buffer.data(), buffer.size());
            if (n <= 0)
                break;
            got += std::size_t(n);
        }
        writer.join();
        close(fds[1]);
        benchmark::DoNotOptimize(got);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fileBytes()));
}
BENCHMARK(BM_PlainSocketCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
