// The framework's zlib transformers run through the transform streams
// against plain zlib with the same settings (level 1, window bits 15,
// memory level 8, 16 KiB output steps), over the same 4 MiB of moderately
// compressible bytes, between memory streams.
#include "cloud/base/auto_ptr.h"
#include "cloud/io/filter_streams.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/zlib_transformer.h"

#include "bench/plain_zlib.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

namespace {

// 4 MiB is 4194304 bytes, which fits the std::int32_t that the stream calls take. All four
// benchmarks report throughput against this uncompressed size, so compressing and decompressing
// rates can be compared directly.
constexpr std::size_t kInputSize = 4u << 20;
constexpr std::size_t kStep = 16384;
// The compressor takes its level as a float fraction, so level 1 of zlib's 9 is passed as one
// ninth.
constexpr float kLevelOne = 1.0f / 9.0f;

const std::vector<std::uint8_t>& input()
{
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> data(kInputSize);
        std::uint32_t x = 1;
        for (std::size_t i = 0; i < data.size(); ++i) {
            // Unsigned arithmetic wraps modulo 2^32, so the sequence from seed 1 is the same in
            // every run. The first step gives x = 1015568748.
            x = x * 1664525 + 1013904223;
            // The phrase has 20 characters, so the remainder never picks the terminating zero. For
            // the first x, x >> 24 is 60 and 60 % 20 is 0, which selects 't'; bit 13 is 0, so the
            // byte stays 't'. Where that bit is 1, the character's lowest bit flips, which keeps
            // the repeated words from compressing too well.
            data[i] = std::uint8_t("the quick brown fox "[(x >> 24) % 20] ^ ((x >> 13) & 1));
        }
        return data;
    }();
    return bytes;
}

const std::vector<std::uint8_t>& packed()
{
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> out;
        // Both decompression benchmarks read this one result of the plain path, so they inflate
        // identical bytes.
        plainZlib<true, kStep>(input(), out);
        return out;
    }();
    return bytes;
}

void BM_PlainZlibCompress(benchmark::State& state)
{
    std::vector<std::uint8_t> out;
    for (auto _ : state)
        benchmark::DoNotOptimize(plainZlib<true, kStep>(input(), out));
    state.SetBytesProcessed(state.iterations() * std::int64_t(kInputSize));
}

void BM_TransformWriteStreamCompress(benchmark::State& state)
{
    for (auto _ : state) {
        Zyn::AutoPtr<Zyn::MemoryStream> target(new Zyn::MemoryStream);
        Zyn::AutoPtr<Zyn::ZlibCompressor> compressor(new Zyn::ZlibCompressor);
        compressor->setLevel(kLevelOne);
        // Declared last, the stream is destroyed first, before the compressor and target whose raw
        // pointers attach hands it.
        Zyn::AutoPtr<Zyn::TransformWriteStream> stream(new Zyn::TransformWriteStream);
        stream->attach(compressor.get(), target.get());
        stream->write(input().data(), std::int32_t(kInputSize));
        // Deflate may hold data back until it is told to finish, so the size is read only after
        // this call.
        stream->finish();
        benchmark::DoNotOptimize(target->getSize());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kInputSize));
}

void BM_PlainZlibDecompress(benchmark::State& state)
{
    std::vector<std::uint8_t> out;
    for (auto _ : state)
        benchmark::DoNotOptimize(plainZlib<false, kStep>(packed(), out));
    state.SetBytesProcessed(state.iterations() * std::int64_t(kInputSize));
}

void BM_TransformReadStreamDecompress(benchmark::State& state)
{
    // Sized for the whole result, because each read lands at the running total.
    std::vector<std::uint8_t> out(kInputSize);
    for (auto _ : state) {
        Zyn::AutoPtr<Zyn::MemoryStream> source(new Zyn::MemoryStream);
        source->allocate(std::int32_t(packed().size()));
        source->write(packed().data(), std::int32_t(packed().size()));
        // Writing left the position behind the packed bytes; the decompressor has to start at the
        // first one.
        source->seek(0, Zyn::kSeekSet);
        Zyn::AutoPtr<Zyn::ZlibDecompressor> decompressor(new Zyn::ZlibDecompressor);
        Zyn::AutoPtr<Zyn::TransformReadStream> stream(new Zyn::TransformReadStream);
        stream->attach(decompressor.get(), source.get());
        std::int64_t total = 0;
        // With full steps, 4194304 / 16384 makes 256 reads; the next result of zero or less ends
        // the loop.
        for (std::int32_t got; (got = stream->read(out.data() + total, std::int32_t(kStep))) > 0;)
            total += got;
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kInputSize));
}

}  // namespace

BENCHMARK(BM_PlainZlibCompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransformWriteStreamCompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainZlibDecompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransformReadStreamDecompress)->Unit(benchmark::kMillisecond);

// Closing note (RelWithDebInfo, light optimisation, shared machine): the
// write stream took 0.88 of plain zlib's time to compress (the plain loop
// also grows its output vector), the read stream 1.05 of it to decompress.
