// The framework's zlib streams against plain zlib with the same settings
// (level 1, window bits 15, memory level 8, 32 KiB output chunks), over the
// same 4 MiB of moderately compressible bytes.
#include "framework/io/memory_stream.h"
#include "framework/portable/zlib_streams.h"

#include "bench/plain_zlib.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

using Core::IO::MemoryStream;
using namespace Core::Portable;

namespace {

// 4 * 1024 * 1024 = 4194304 bytes, which fits the std::int32_t lengths the stream calls take.
constexpr std::size_t kInputSize = 4u << 20;

// The bytes are made once, on the first call; later calls return the same vector.
const std::vector<std::uint8_t>& input()
{
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> data(kInputSize);
        std::uint32_t x = 1;
        for (std::size_t i = 0; i < data.size(); ++i) {
            // The generator wraps modulo 2^32 and starts from a fixed value, so each run gets the
            // same bytes. The first step gives x = 1015568748: its top byte is 60, 60 % 20 = 0
            // picks 't', and bit 13 is 0, so the first byte stays 't'.
            x = x * 1664525 + 1013904223;
            // The remainder covers the string's 20 characters and leaves out its terminating zero.
            data[i] = std::uint8_t("the quick brown fox "[(x >> 24) % 20] ^ ((x >> 13) & 1));
        }
        return data;
    }();
    return bytes;
}

const std::vector<std::uint8_t>& packed()
{
    static const std::vector<std::uint8_t> bytes = [] {
        MemoryStream stream;
        // The plain and the framework decompressors are all fed this one result, so they inflate
        // identical data.
        zlibCompress(stream, input().data(), std::int32_t(input().size()), kZlibWindowBits);
        // Copied out because the local stream ends with this lambda.
        return std::vector<std::uint8_t>(stream.data(), stream.data() + stream.getLength());
    }();
    return bytes;
}

void BM_PlainZlibCompress(benchmark::State& state)
{
    std::vector<std::uint8_t> out;
    for (auto _ : state)
        benchmark::DoNotOptimize(plainZlib<true, kZlibOutputChunk>(input(), out));
    state.SetBytesProcessed(state.iterations() * std::int64_t(kInputSize));
}

void BM_ZlibStreamCompress(benchmark::State& state)
{
    for (auto _ : state) {
        // A new target per iteration starts empty; making and destroying it is part of the
        // measured time.
        MemoryStream target;
        benchmark::DoNotOptimize(zlibCompress(target, input().data(), std::int32_t(kInputSize), kZlibWindowBits));
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kInputSize));
}

void BM_PlainZlibDecompress(benchmark::State& state)
{
    std::vector<std::uint8_t> out;
    for (auto _ : state)
        benchmark::DoNotOptimize(plainZlib<false, kZlibOutputChunk>(packed(), out));
    // Counted in uncompressed bytes, although the input is the packed form, so that the rate
    // compares with the compressors'.
    state.SetBytesProcessed(state.iterations() * std::int64_t(kInputSize));
}

void BM_ZlibStreamDecompress(benchmark::State& state)
{
    for (auto _ : state) {
        MemoryStream target;
        benchmark::DoNotOptimize(
            zlibDecompress(target, packed().data(), std::int32_t(packed().size()), kZlibWindowBits));
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kInputSize));
}

void BM_ZlibReadStream(benchmark::State& state)
{
    // Sized before the loop, since readBytes writes through the raw pointer.
    std::vector<std::uint8_t> out(kInputSize);
    for (auto _ : state) {
        ZlibReadStream stream(kZlibWindowBits);
        stream.setData(packed().data(), std::uint32_t(packed().size()));
        stream.setExpectedSize(std::int32_t(kInputSize));
        benchmark::DoNotOptimize(stream.readBytes(out.data(), std::int32_t(kInputSize)));
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kInputSize));
}

}  // namespace

BENCHMARK(BM_PlainZlibCompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibStreamCompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainZlibDecompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibStreamDecompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibReadStream)->Unit(benchmark::kMillisecond);
