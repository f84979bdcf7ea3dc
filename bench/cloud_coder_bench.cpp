// The framework's text coders against a memcpy of the same bytes in the same
// run: base64 and hexadecimal encoding and decoding, one block per step, as
// the filtering streams drive them with 16384-byte buffers.

#include "cloud/base/auto_ptr.h"
#include "cloud/io/stream_filter.h"

#include "bench_scale.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Times the base64 and hexadecimal filters in both directions, with a plain copy as the baseline.
// A benchmark picks a coder and a direction; the shared routine prepares the input untimed, then
// makes a new filter per iteration and drives it until it is drained. Decoding runs need encoded
// text, so that is first produced by the same coder. All runs write into one reused output buffer
// of this size, so only byte counts survive a timed pass.
constexpr std::size_t kBufferBytes = 16384;

std::size_t inputBytes()
{
    // 1,048,576 bytes in a full run and 4,096 in a smoke run.
    return benchSize<std::size_t>(1 << 20, 1 << 12);
}

std::vector<std::uint8_t> sampleBytes(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t state = 0x12345678u;
    for (std::uint8_t& byte : bytes) {
        // The fixed seed gives the same bytes on every run. The arithmetic wraps at 32 bits, and
        // the top byte is taken because the low bits of such a generator repeat after short
        // periods.
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

// Runs the whole input through the filter; the bytes it produced.
std::size_t runFilter(Zyn::IDataTransformer& filter, const std::vector<std::uint8_t>& input, std::uint8_t* output)
{
    std::size_t position = 0;
    std::size_t produced = 0;
    // The first pass offers the remaining input until a step neither consumes nor produces
    // anything. The second offers no input but sets the final flag, so the filter can hand out
    // what it still holds, such as the end of an incomplete base64 group.
    for (bool final : {false, true}) {
        for (;;) {
            Zyn::TransformDescriptor step;
            step.input = input.data() + position;
            step.inputLength = final ? 0 : static_cast<std::int32_t>(input.size() - position);
            // Each step writes from the start of the buffer again, overwriting the last block;
            // only the count is kept.
            step.output = output;
            step.outputCapacity = static_cast<std::int32_t>(kBufferBytes);
            step.final = final;
            std::int32_t consumed = 0;
            std::int32_t made = 0;
            filter.transform(step, consumed, made);
            position += static_cast<std::size_t>(consumed);
            produced += static_cast<std::size_t>(made);
            // Both counts must be zero to stop: a step may take input without output yet, or
            // produce output from input taken earlier.
            if (consumed == 0 && made == 0)
                break;
        }
    }
    return produced;
}

std::vector<std::uint8_t> encoded(const Zyn::Iid& coder, const std::vector<std::uint8_t>& bytes)
{
    Zyn::AutoPtr<Zyn::IDataTransformer> encoder(Zyn::createStreamFilter(coder, Zyn::kFilterEncode));
    std::vector<std::uint8_t> text;
    std::vector<std::uint8_t> output(kBufferBytes);
    std::size_t position = 0;
    for (bool final : {false, true}) {
        for (;;) {
            // The braces follow the descriptor's own field order, both pointers first and then the
            // two lengths, which is not the order runFilter assigns them in.
            Zyn::TransformDescriptor step{bytes.data() + position, output.data(),
                                          final ? 0 : static_cast<std::int32_t>(bytes.size() - position),
                                          static_cast<std::int32_t>(kBufferBytes), final};
            std::int32_t consumed = 0;
            std::int32_t made = 0;
            encoder->transform(step, consumed, made);
            position += static_cast<std::size_t>(consumed);
            // Only the first made bytes belong to this step; the rest of the buffer is left over
            // from earlier ones.
            text.insert(text.end(), output.begin(), output.begin() + made);
            if (consumed == 0 && made == 0)
                break;
        }
    }
    return text;
}

// Bytes per second count the coder's input.
void codeBench(benchmark::State& state, const Zyn::Iid& coder, std::int32_t direction)
{
    const std::vector<std::uint8_t> bytes = sampleBytes(inputBytes());
    const std::vector<std::uint8_t> input = direction == Zyn::kFilterEncode ? bytes : encoded(coder, bytes);
    std::vector<std::uint8_t> output(kBufferBytes);
    for (auto _ : state) {
        // The previous pass ended with the final flag, so each iteration starts with a new filter.
        // Creating it is part of the measured time.
        Zyn::AutoPtr<Zyn::IDataTransformer> filter(Zyn::createStreamFilter(coder, direction));
        benchmark::DoNotOptimize(runFilter(*filter.get(), input, output.data()));
        benchmark::ClobberMemory();
    }
    // When decoding, this counts the encoded text, which is longer than the bytes it yields.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(input.size()));
}

void BM_Base64Encode(benchmark::State& state)
{
    codeBench(state, Zyn::kClassBase64Coder, Zyn::kFilterEncode);
}
BENCHMARK(BM_Base64Encode);

void BM_Base64Decode(benchmark::State& state)
{
    codeBench(state, Zyn::kClassBase64Coder, Zyn::kFilterDecode);
}
BENCHMARK(BM_Base64Decode);

void BM_HexEncode(benchmark::State& state)
{
    codeBench(state, Zyn::kClassHexCoder, Zyn::kFilterEncode);
}
BENCHMARK(BM_HexEncode);

void BM_HexDecode(benchmark::State& state)
{
    codeBench(state, Zyn::kClassHexCoder, Zyn::kFilterDecode);
}
BENCHMARK(BM_HexDecode);

// The baseline: the same input copied through the same 16384-byte buffer.
void BM_MemcpyBaseline(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = sampleBytes(inputBytes());
    std::vector<std::uint8_t> output(kBufferBytes);
    for (auto _ : state) {
        for (std::size_t position = 0; position < bytes.size(); position += kBufferBytes) {
            // The last piece may be short: the full input makes 64 whole pieces, while the smoke
            // input is a single piece of 4,096 bytes.
            const std::size_t n = std::min(kBufferBytes, bytes.size() - position);
            std::memcpy(output.data(), bytes.data() + position, n);
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_MemcpyBaseline);

}  // namespace
