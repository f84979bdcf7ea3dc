// 100 MB from a server thread on 127.0.0.1 read through the network
// support's TCP stream against plain recv into memory, same server, same
// 64 KiB reads.
#include "cloud/base/stream.h"
#include "cloud/net/network_support.h"
#include "platform/sockets.h"

#include "bench/bench_scale.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace sockets = platform::sockets;

constexpr std::size_t kChunk = 65536;

// Both the sender and the readers take their length from here, so a read that ends early shows as
// a mismatch. At 100,000,000 bytes the largest possible blocks would be 1525 full ones and a last
// one of 57,600.
std::size_t totalBytes()
{
    return benchSize<std::size_t>(100u * 1000u * 1000u, 1u << 20);
}

// Serves totalBytes() to one connection, then closes it.
class Server {
public:
    Server()
    {
        m_fd = sockets::open(sockets::kFamilyIPv4, sockets::kTypeStream, 0);
        // Port 0 lets the system pick a free port. localAddress() then writes the chosen one back
        // into address, which is what the client connects to.
        sockets::parseAddress("127.0.0.1", 0, address);
        sockets::bind(m_fd, address);
        // Listening starts before the thread does, so a client may connect as soon as the
        // constructor returns, even if accept() hasn't been reached yet.
        sockets::listen(m_fd, 1);
        sockets::localAddress(m_fd, address);
        m_thread = std::thread([this] {
            const int peer = sockets::accept(m_fd, nullptr);
            if (peer < 0)
                return;
            const std::vector<char> block(kChunk, 'b');
            for (std::size_t sent = 0; sent < totalBytes();) {
                // A send may take fewer bytes than offered, so the count returned, not the size
                // asked for, moves sent forward. The min keeps the last block from running past
                // the total.
                const std::ptrdiff_t count =
                    sockets::send(peer, block.data(), std::min(kChunk, totalBytes() - sent), 0);
                if (count <= 0)
                    break;
                sent += static_cast<std::size_t>(count);
            }
            ::close(peer);
        });
    }
    ~Server()
    {
        // The thread uses m_fd through this, so it has to end before the socket is closed and the
        // members go.
        m_thread.join();
        sockets::close(m_fd);
    }
    sockets::Address address;

private:
    int m_fd = -1;
    std::thread m_thread;
};

void BM_SocketStreamRead(benchmark::State& state)
{
    // Allocated and zeroed before the loop, so neither cost is timed.
    std::vector<char> memory(totalBytes());
    for (auto _ : state) {
        // A server takes one connection, so each iteration needs its own. Its set-up and the join
        // at the end of the scope are part of the measured time, here and in the plain version.
        Server server;
        Zyn::IStream* stream = Zyn::NetworkSupport::instance().connectTcp(server.address, 0);
        if (stream == nullptr) {
            state.SkipWithError("no connection");
            break;
        }
        std::size_t got = 0;
        std::int32_t count;
        // The loop ends when the buffer is full, or on a count of zero or less, which means the
        // end of the stream or an error. The size check after it tells the two outcomes apart.
        while (got < memory.size() &&
               (count = stream->read(memory.data() + got,
                                     static_cast<std::int32_t>(std::min(kChunk, memory.size() - got)))) > 0)
            got += static_cast<std::size_t>(count);
        // The client's end is let go before the server's destructor waits for the sending thread.
        stream->release();
        benchmark::DoNotOptimize(memory.data());
        if (got != memory.size())
            state.SkipWithError("short read");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * totalBytes()));
}

// Keeps the server, buffer, chunk size and loop of the stream version, so what differs is the
// layer between the caller and the socket.
void BM_PlainRecv(benchmark::State& state)
{
    std::vector<char> memory(totalBytes());
    for (auto _ : state) {
        Server server;
        const int fd = sockets::open(sockets::kFamilyIPv4, sockets::kTypeStream, 0);
        if (sockets::connect(fd, server.address) != 0) {
            state.SkipWithError("no connection");
            sockets::close(fd);
            break;
        }
        std::size_t got = 0;
        std::ptrdiff_t count;
        while (got < memory.size() &&
               (count = sockets::receive(fd, memory.data() + got, std::min(kChunk, memory.size() - got), 0)) > 0)
            got += static_cast<std::size_t>(count);
        sockets::close(fd);
        benchmark::DoNotOptimize(memory.data());
        if (got != memory.size())
            state.SkipWithError("short read");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * totalBytes()));
}

// Wall-clock time is used because the sending runs in another thread and the reader spends time
// blocked, neither of which shows in the main thread's CPU time.
BENCHMARK(BM_SocketStreamRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainRecv)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
