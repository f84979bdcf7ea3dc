// The translation table against std::unordered_map in the same run: a
// catalogue of 10,000 entries loaded from MO bytes (against filling the map
// with the same texts), and 1,000,000 look-ups of its keys per iteration.

#include "bench_scale.h"
#include "cloud/base/auto_ptr.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/translation_table.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Built on the first call and shared by the table and the map, so both hold the same texts. The
// keys are distinct, from "Message number 0" and "Message number 7919" onwards, and the largest
// product, 9999 times 7919, still fits an int.
const Pairs& catalogueTexts()
{
    static const Pairs pairs = [] {
        Pairs made;
        const int count = benchSize(10000, 100);
        for (int i = 0; i < count; ++i)
            made.emplace_back("Message number " + std::to_string(i * 7919), "Meldung Nummer " + std::to_string(i));
        return made;
    }();
    return pairs;
}

// An MO catalogue in the reader's byte order: header, both descriptor tables, the strings.
std::vector<unsigned char> moBytes(const Pairs& pairs)
{
    const auto count = static_cast<std::uint32_t>(pairs.size());
    // The header is seven 32-bit words, and a descriptor is two: a length and an offset. For two
    // pairs the source descriptors start at 28, the translations' at 44 and the strings at 60.
    const std::uint32_t sources = 28;
    const std::uint32_t translations = sources + count * 8;
    const std::uint32_t strings = translations + count * 8;
    // The last two words give the size and offset of a hash table; a size of 0 says there is none.
    std::vector<std::uint32_t> words = {Zyn::TranslationTable::kMagic, 0, count, sources, translations, 0, 0};
    std::string text;
    for (int side = 0; side < 2; ++side) {
        for (const auto& [source, translation] : pairs) {
            const std::string& one = side == 0 ? source : translation;
            // The length leaves out the terminating zero, which is stored all the same. The offset
            // is taken before the text is appended, so it points at the string's first byte.
            words.push_back(static_cast<std::uint32_t>(one.size()));
            words.push_back(strings + static_cast<std::uint32_t>(text.size()));
            text += one;
            text.push_back('\0');
        }
    }
    std::vector<unsigned char> bytes(words.size() * 4);
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Writes the low byte first whatever the host's order: 28 becomes 1C 00 00 00.
        for (int b = 0; b < 4; ++b)
            bytes[i * 4 + static_cast<std::size_t>(b)] = static_cast<unsigned char>(words[i] >> (8 * b));
    }
    // The words take 28 + 16 * count bytes, which equals strings, so the offsets written above
    // hold only if the text follows directly.
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

// The caller owns the table returned and must release it; the stream goes with its AutoPtr at the
// end.
Zyn::TranslationTable* loadedTable(const std::vector<unsigned char>& bytes)
{
    auto* table = new Zyn::TranslationTable;
    Zyn::AutoPtr<Zyn::MemoryStream> stream(new Zyn::MemoryStream);
    stream->write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    // Writing leaves the position at the end, so without the seek the load would find nothing to
    // read.
    stream->seek(0, Zyn::kSeekSet);
    table->load(stream.get(), nullptr);
    return table;
}

void BM_TranslationTableLoad(benchmark::State& state)
{
    // The catalogue is encoded before timing. An iteration still includes copying the bytes into a
    // new stream, as well as the parsing.
    const std::vector<unsigned char> bytes = moBytes(catalogueTexts());
    for (auto _ : state) {
        Zyn::TranslationTable* table = loadedTable(bytes);
        benchmark::DoNotOptimize(table);
        table->release();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(catalogueTexts().size()));
}
BENCHMARK(BM_TranslationTableLoad);

void BM_UnorderedMapFill(benchmark::State& state)
{
    for (auto _ : state) {
        std::unordered_map<std::string, std::u16string> map;
        // Widening the translations byte by byte gives the right UTF-16 because they are plain
        // ASCII; accented texts would need a real conversion.
        for (const auto& [source, translation] : catalogueTexts())
            map.emplace(source, std::u16string(translation.begin(), translation.end()));
        benchmark::DoNotOptimize(map);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(catalogueTexts().size()));
}
BENCHMARK(BM_UnorderedMapFill);

std::int64_t lookUpCount()
{
    return benchSize<std::int64_t>(1000000, 1000);
}

void BM_TranslationTableLookUp(benchmark::State& state)
{
    Zyn::AutoPtr<Zyn::TranslationTable> table(loadedTable(moBytes(catalogueTexts())));
    const Pairs& pairs = catalogueTexts();
    for (auto _ : state) {
        for (std::int64_t i = 0; i < lookUpCount(); ++i) {
            Zyn::String out;
            // The keys are taken in order and wrap round, so 1,000,000 look-ups over 10,000
            // entries ask for each one 100 times. All of them exist, so misses aren't measured.
            table->getTranslation(out, nullptr, pairs[static_cast<std::size_t>(i) % pairs.size()].first.c_str());
            benchmark::DoNotOptimize(out.chars());
        }
    }
    state.SetItemsProcessed(state.iterations() * lookUpCount());
}
BENCHMARK(BM_TranslationTableLookUp)->Unit(benchmark::kMillisecond);

void BM_UnorderedMapLookUp(benchmark::State& state)
{
    // Filled before the loop, so only finding is timed.
    std::unordered_map<std::string, std::u16string> map;
    for (const auto& [source, translation] : catalogueTexts())
        map.emplace(source, std::u16string(translation.begin(), translation.end()));
    const Pairs& pairs = catalogueTexts();
    for (auto _ : state) {
        for (std::int64_t i = 0; i < lookUpCount(); ++i) {
            // A look-up by the C text, as the table gets it.
            const auto found = map.find(pairs[static_cast<std::size_t>(i) % pairs.size()].first.c_str());
            // The result needs no check against end(), as the keys come from the list that filled
            // the map. The text is read in place, whereas the table's version fills a string for
            // each look-up.
            benchmark::DoNotOptimize(found->second.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * lookUpCount());
}
BENCHMARK(BM_UnorderedMapLookUp)->Unit(benchmark::kMillisecond);

}  // namespace
