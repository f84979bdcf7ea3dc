// The crypto service over framework memory streams against Crypto++ on the
// same 64 MiB buffer and a memcpy of it: SHA-256 (the service reads the
// stream in pieces) and AES-128-CTR (the service's transform chain reads the
// whole source in one piece and writes into a second stream).
#include "bench_scale.h"
#include "cloud/crypto/crypto_service.h"
#include "cloud/io/memory_stream.h"

#include <benchmark/benchmark.h>
#include <cryptopp/aes.h>
#include <cryptopp/modes.h>
#include <cryptopp/sha.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// 64 MiB; a smoke run a sixty-fourth of a MiB.
std::int32_t inputSize()
{
    // The full size is 67,108,864 bytes and the reduced one 65,536.
    return benchSize<std::int32_t>(64 << 20, 1 << 16);
}

// Filled on the first call and constant from then on, so the library, the service and the plain
// copy all work on identical bytes.
const std::vector<std::uint8_t>& input()
{
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> data(inputSize());
        std::uint32_t x = 1;
        for (auto& byte : data) {
            x = x * 1664525 + 1013904223;
            byte = static_cast<std::uint8_t>(x >> 24);
        }
        return data;
    }();
    return bytes;
}

// One stream, filled once with the bytes of input(), serves both service benchmarks. Its position
// is shared too and carries over from one use to the next.
Zyn::MemoryStream& inputStream()
{
    static Zyn::MemoryStream* const stream = [] {
        auto* memory = new Zyn::MemoryStream;
        memory->write(input().data(), inputSize());
        return memory;
    }();
    return *stream;
}

// Both AES benchmarks take this key and the counter block below, 16 bytes each: the AES-128 key
// size and the AES block size.
std::uint8_t gKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
std::uint8_t gCounter[16] = {0xf0, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7,
                             0xf8, 0xf9, 0xfa, 0xfb, 0xfc, 0xfd, 0xfe, 0xff};

void BM_Memcpy(benchmark::State& state)
{
    // The vector zeroes its memory here, so the pages are touched before timing starts.
    std::vector<std::uint8_t> out(inputSize());
    for (auto _ : state) {
        std::memcpy(out.data(), input().data(), inputSize());
        benchmark::ClobberMemory();
    }
    // The size is widened before multiplying: 32 iterations of 64 MiB already make 2,147,483,648,
    // one more than a signed 32-bit value can hold.
    state.SetBytesProcessed(state.iterations() * std::int64_t(inputSize()));
}

void BM_CryptoppSha256(benchmark::State& state)
{
    std::uint8_t digest[32];
    for (auto _ : state) {
        CryptoPP::SHA256().CalculateDigest(digest, input().data(), input().size());
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(inputSize()));
}

void BM_ServiceSha256(benchmark::State& state)
{
    Zyn::MemoryStream& source = inputStream();
    std::uint8_t digest[32];
    for (auto _ : state) {
        // Hashing reads the stream from its current position, so without this rewind a second
        // iteration would start where the first one stopped.
        source.seek(0, Zyn::kSeekSet);
        // The digest block is exactly 32 bytes, the length of a SHA-256 result.
        if (Zyn::CryptoService::instance()->sha256(Zyn::CryptoBlock{digest, 32}, &source, nullptr) != Zyn::kResultOk)
            state.SkipWithError("sha256 failed");
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(inputSize()));
}

void BM_CryptoppAesCtr(benchmark::State& state)
{
    std::vector<std::uint8_t> out(inputSize());
    for (auto _ : state) {
        // Made anew per iteration so that the key stream starts again from gCounter. The key setup
        // is thus timed here, as the service also receives its key on each call.
        CryptoPP::CTR_Mode<CryptoPP::AES>::Encryption counter(gKey, 16, gCounter);
        counter.ProcessData(out.data(), input().data(), input().size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(inputSize()));
}

void BM_ServiceAesCtr(benchmark::State& state)
{
    Zyn::MemoryStream& source = inputStream();
    auto* target = new Zyn::MemoryStream;
    // Room for the whole output is requested once, ahead of the timed loop.
    target->allocate(inputSize());
    for (auto _ : state) {
        target->seek(0, Zyn::kSeekSet);
        // Emptying the target before each pass makes the size checked after the loop that of the
        // last pass alone.
        target->setSize(0);
        if (Zyn::CryptoService::instance()->encryptAES(target, Zyn::CryptoBlock{gKey, 16},
                                                       Zyn::CryptoBlock{gCounter, 16}, &source,
                                                       Zyn::kCipherModeCTR) != Zyn::kResultOk)
            state.SkipWithError("encryptAES failed");
    }
    // Counter mode adds no padding, so the output must be exactly as long as the input.
    if (target->getSize() != inputSize())
        state.SkipWithError("short output");
    target->release();
    state.SetBytesProcessed(state.iterations() * std::int64_t(inputSize()));
}

}  // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CryptoppSha256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServiceSha256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CryptoppAesCtr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServiceAesCtr)->Unit(benchmark::kMillisecond);
