// HTTP heads read through the message layer against a memchr split of the
// same bytes into lines; a 64 MiB download over loopback through the client
// (plain and through TLS) against a raw socket reading the same plain reply,
// in the same run.

#include "cloud/io/memory_stream.h"
#include "cloud/net/http_client.h"
#include "cloud/net/http_message.h"
#include "tests/cloud/net/http_test_server.h"
#include "tests/cloud/net/test_authority.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

// Measures two layers of HTTP: parsing response heads from memory, and downloading a body of this
// size over loopback. The head benchmarks parse the same generated text, once through the message
// class and once by cutting it at line feeds. The download benchmarks start a scripted server per
// iteration with timing paused, then fetch the same prepared reply through the client or a bare
// socket. Each download checks the number of bytes received, so a broken transfer is not reported
// as a fast one.
constexpr std::int64_t kBodyBytes = 64LL << 20;

// range(0) heads of range(1) header lines each.
std::string heads(const benchmark::State& state)
{
    const auto count = state.range(0);
    const auto lines = state.range(1);
    std::string text;
    for (std::int64_t i = 0; i < count; ++i) {
        // A head is a status line, its header lines and an empty line, so 20 header lines make 22
        // lines of text.
        text += "HTTP/1.1 200 OK\r\n";
        for (std::int64_t h = 0; h < lines; ++h)
            text += "X-Header-" + std::to_string(h) + ": a value of some length, " + std::to_string(i) + "\r\n";
        text += "\r\n";
    }
    return text;
}

// 10 to 10000 heads of 20 lines, and 1000 heads of 2 and of 200 lines: the
// time per line, and its ratio to the split's, should stay flat.
void headSizes(benchmark::internal::Benchmark* bench)
{
    // The names follow the argument order that heads() relies on: range(0) is the number of heads,
    // range(1) the header lines in each.
    bench->ArgNames({"heads", "lines"});
    for (const std::int64_t count : {10, 100, 1000, 10000})
        bench->Args({count, 20});
    for (const std::int64_t lines : {2, 200})
        bench->Args({1000, lines});
}

void BM_HttpHeadsRead(benchmark::State& state)
{
    const std::string text = heads(state);
    auto* stream = new Zyn::MemoryStream;
    stream->write(text.data(), static_cast<std::int32_t>(text.size()));
    // One response object is reused for all heads, and it keeps reading from the stream it was
    // given here.
    auto* response = new Zyn::Http::Response(stream);
    for (auto _ : state) {
        // Each iteration reads the text to its end, so the stream is rewound before the next.
        stream->seek(0, Zyn::kSeekSet);
        for (std::int64_t i = 0; i < state.range(0); ++i)
            if (!response->readFrom())
                state.SkipWithError("a head did not read");
    }
    response->release();
    stream->release();
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_HttpHeadsRead)->Apply(headSizes)->Unit(benchmark::kMillisecond);

void BM_HttpHeadsMemchrSplit(benchmark::State& state)
{
    const std::string text = heads(state);
    for (auto _ : state) {
        std::size_t lines = 0;
        const char* at = text.data();
        const char* end = at + text.size();
        // The text ends in a line feed, so after the last line the remaining length is 0 and
        // memchr returns null, which ends the loop.
        while (const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at))) {
            // Each line is copied into a string of its own, so the baseline also pays for storing
            // text. The carriage return stays: the status line gives 16 characters, and the
            // position moves on by 17.
            std::string line(at, static_cast<const char*>(found));
            benchmark::DoNotOptimize(line);
            at = static_cast<const char*>(found) + 1;
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_HttpHeadsMemchrSplit)->Apply(headSizes)->Unit(benchmark::kMillisecond);

// Counts what it is given.
class CountingSink final : public Zyn::Unknown, public Zyn::IStream {
public:
    Zyn::Result queryInterface(const Zyn::Iid&, void** object) override
    {
        *object = nullptr;
        return Zyn::kResultNoInterface;
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    // Reading and seeking report -1, since the sink keeps no data to return to.
    std::int32_t read(void*, std::int32_t) override { return -1; }
    // Reports the whole block as written, so the sender never has to deal with a short write.
    std::int32_t write(const void*, std::int32_t size) override
    {
        bytes += size;
        return size;
    }
    std::int64_t tell() override { return bytes; }
    bool isSeekable() override { return false; }
    std::int64_t seek(std::int64_t, std::int32_t) override { return -1; }
    std::int64_t bytes = 0;
};

std::string bigReply()
{
    // Content-Length covers the body alone. The head adds 45 bytes, which makes the full reply
    // 67,108,909 bytes.
    std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kBodyBytes) + "\r\n\r\n";
    reply.append(static_cast<std::size_t>(kBodyBytes), 'x');
    return reply;
}

// range(0): 1 for TLS.
void BM_HttpDownloadLoopback64MiB(benchmark::State& state)
{
    const std::string reply = bigReply();
    const bool secure = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        // The script holds one reply, after which the server closes the connection, so each
        // iteration gets a server of its own.
        http_test::ScriptedServer server({{reply, http_test::Step::After::close}},
                                         secure ? &cloud_test::localhostCredential() : nullptr);
        auto* client = new Zyn::Http::Client(secure);
        auto* sink = new CountingSink;
        state.ResumeTiming();
        const std::string host = (secure ? "localhost:" : "127.0.0.1:") + std::to_string(server.port());
        // The order matters: download runs only if connect succeeded, and the sink's count is read
        // only after a successful download. The client strips the head, so the count must equal
        // the body size.
        if (client->connect(Zyn::String(host.c_str())) != Zyn::kResultOk ||
            client->download(Zyn::String("/big"), sink, nullptr, nullptr) != Zyn::kResultOk ||
            sink->bytes != kBodyBytes)
            state.SkipWithError("the download failed");
        state.PauseTiming();
        sink->release();
        client->release();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kBodyBytes);
}
// Real time is used because much of a transfer is spent waiting for the socket and the server,
// which the CPU time of this thread would not show.
BENCHMARK(BM_HttpDownloadLoopback64MiB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawSocketCopyLoopback64MiB(benchmark::State& state)
{
    const std::string reply = bigReply();
    for (auto _ : state) {
        state.PauseTiming();
        http_test::ScriptedServer server({{reply, http_test::Step::After::close}});
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // Address and port are stored in network byte order, hence the conversions.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(server.port()));
        state.ResumeTiming();
        std::int64_t got = 0;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            const char request[] = "GET /big HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
            ::send(fd, request, sizeof request - 1, 0);
            char buffer[8192];
            // recv returns 0 once the server has closed its side, and that is how the loop learns
            // that the reply is complete; it does not look at Content-Length. With 8,192 bytes at
            // a time it takes at least 8,193 calls.
            for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
                got += n;
        }
        // Unlike the sink's count, this one includes the head, so it is compared with the whole
        // reply.
        if (got != static_cast<std::int64_t>(reply.size()))
            state.SkipWithError("the raw copy came short");
        state.PauseTiming();
        ::close(fd);
        state.ResumeTiming();
    }
    // Only the body is counted, as in the client benchmark, so the two rates use the same base.
    state.SetBytesProcessed(state.iterations() * kBodyBytes);
}
BENCHMARK(BM_RawSocketCopyLoopback64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
