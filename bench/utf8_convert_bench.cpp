// UTF-8 -> UTF-16 conversion of a 1 MB text, against a memcpy of the same
// bytes as the baseline of the run.

#include "text/text_convert.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Converts two texts of exactly this many bytes, one mixed and one pure ASCII, and copies the
// mixed one with memcpy for comparison. Each text is built once, on first use and outside the
// timed loops. Every benchmark reports the UTF-8 bytes it read, so the rates compare directly.
constexpr std::size_t kTextBytes = 1 << 20;

// Mostly ASCII words, with accented Latin, CJK and an occasional symbol
// outside the BMP, as titles, lyrics and instrument names mix them.
const std::string& mixedText()
{
    static const std::string text = [] {
        // Every piece ends in a blank, which the trimming below relies on.
        const std::vector<std::string> pieces = {
            "Allegro ",      "ma non troppo ",     "Violin I ",          "Pno. ",
            "rit. ",         "\xC3\xA9t\xC3\xA9 ", "Fl\xC3\xBCgelhorn ", "\xE6\xAD\x8C\xE8\xA9\x9E ",
            "\xE2\x99\xAF ", "\xF0\x9D\x84\x9E ",
        };
        // A fixed seed, so that runs with the same standard library convert the same text.
        std::mt19937 random(1234);
        // One weight per piece, in the same order. They add up to 103, so the four-byte symbol
        // comes about once in 103 picks.
        std::discrete_distribution<std::size_t> pick({20, 20, 20, 20, 10, 4, 4, 2, 2, 1});
        std::string result;
        while (result.size() < kTextBytes)
            result += pieces[pick(random)];
        // Cut back to whole pieces so the text stays valid UTF-8.
        while (result.size() > kTextBytes) {
            // The search starts before the closing blank, so every pass drops one word: "Pno. rit.
            // " has 10 bytes, the blank found is at 4, and "Pno. " stays. A cut after a blank
            // cannot split a multi-byte character.
            const auto lastBlank = result.find_last_of(' ', result.size() - 2);
            result.resize(lastBlank + 1);
        }
        // Fills the few bytes lost by the cut with dots, to reach the exact size.
        result.resize(kTextBytes, '.');
        return result;
    }();
    return text;
}

const std::string& asciiText()
{
    static const std::string text = [] {
        std::string result;
        while (result.size() < kTextBytes)
            result += "Allegro ma non troppo, Violin I, Pno., rit. ";
        // May cut inside a word, which is still valid UTF-8 because each character here is one
        // byte.
        result.resize(kTextBytes);
        return result;
    }();
    return text;
}

void runUtf8ToWide(benchmark::State& state, const std::string& text)
{
    // Kept outside the loop, so later passes write into the same string.
    ustring wide;
    for (auto _ : state) {
        if (!utf8ToWide(text, wide))
            state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(wide.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void BM_MemcpyBaseline(benchmark::State& state)
{
    const std::string& text = mixedText();
    std::vector<char> copy(text.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), text.data(), text.size());
        benchmark::DoNotOptimize(copy.data());
        // Makes the compiler treat the copied bytes as read, so it cannot drop the memcpy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void BM_Utf8ToWideMixed(benchmark::State& state)
{
    runUtf8ToWide(state, mixedText());
}

void BM_Utf8ToWideAscii(benchmark::State& state)
{
    runUtf8ToWide(state, asciiText());
}

// Takes the same text as BM_Utf8ToWideMixed, so the two differ in the conversion called and its
// output type.
void BM_Utf8ToUtf16UnitsMixed(benchmark::State& state)
{
    const std::string& text = mixedText();
    unit_vector units;
    for (auto _ : state) {
        if (!utf8ToUtf16Units(text, units))
            state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(units.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

}  // namespace

BENCHMARK(BM_MemcpyBaseline);
BENCHMARK(BM_Utf8ToWideMixed);
BENCHMARK(BM_Utf8ToWideAscii);
BENCHMARK(BM_Utf8ToUtf16UnitsMixed);
