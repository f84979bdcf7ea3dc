// The object hash table and the byte hash against the standard library in
// the same run: find among 1,000, 10,000 and 100,000 elements against
// std::unordered_set (with its own hash and with the elements' byte hash),
// and the hash of 16 bytes and 4 KB against std::hash<std::string_view>.

#include "cloud/base/object_hash_table.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

// Equal by key, hashed by the key's bytes, as the keyed tables do.
class Keyed : public Zyn::Object {
public:
    explicit Keyed(std::int64_t key) : m_key(key) {}
    bool equals(const Zyn::Object& other) const override { return static_cast<const Keyed&>(other).m_key == m_key; }
    std::uint32_t getHashCode(std::uint32_t size) const override
    {
        return (Zyn::hashBytes(&m_key, sizeof m_key) & 0x7FFFFFFFu) % size;
    }

private:
    std::int64_t m_key;
};

std::int64_t keyAt(std::int64_t i)
{
    return i * 2654435761LL;
}

void BM_ObjectHashTableFind(benchmark::State& state)
{
    const auto count = static_cast<std::int64_t>(state.range(0));
    std::vector<std::unique_ptr<Keyed>> elements;
    Zyn::ObjectHashTable table;
    for (std::int64_t i = 0; i < count; ++i) {
        elements.push_back(std::make_unique<Keyed>(keyAt(i)));
        table.add(elements.back().get());
    }
    std::vector<std::unique_ptr<Keyed>> keys;
    for (std::int64_t i = 0; i < 256; ++i)
        keys.push_back(std::make_unique<Keyed>(keyAt((i * 7919) % count)));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.find(*keys[i++ & 255]));
    }
    for (auto& element : elements)
        table.remove(element.get());
}
BENCHMARK(BM_ObjectHashTableFind)->Arg(1000)->Arg(10000)->Arg(100000);

// Finds of 256 spread keys in a standard set of as many keys as the table.
template <typename Hash>
void findInUnorderedSet(benchmark::State& state)
{
    const auto count = static_cast<std::int64_t>(state.range(0));
    std::unordered_set<std::int64_t, Hash> set;
    for (std::int64_t i = 0; i < count; ++i)
        set.insert(keyAt(i));
    std::vector<std::int64_t> keys;
    for (std::int64_t i = 0; i < 256; ++i)
        keys.push_back(keyAt((i * 7919) % count));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(set.find(keys[i++ & 255]));
    }
}

void BM_UnorderedSetFind(benchmark::State& state)
{
    findInUnorderedSet<std::hash<std::int64_t>>(state);
}
BENCHMARK(BM_UnorderedSetFind)->Arg(1000)->Arg(10000)->Arg(100000);

// The same set hashing each key with the elements' byte hash: what is left of
// the object table's cost is its own storage.
struct KeyBytesHash {
    std::size_t operator()(std::int64_t key) const { return Zyn::hashBytes(&key, sizeof key) & 0x7FFFFFFFu; }
};

void BM_UnorderedSetSameHashFind(benchmark::State& state)
{
    findInUnorderedSet<KeyBytesHash>(state);
}
BENCHMARK(BM_UnorderedSetSameHashFind)->Arg(1000)->Arg(10000)->Arg(100000);

std::string bytes(std::size_t count)
{
    std::string text(count, '\0');
    for (std::size_t i = 0; i < count; ++i)
        text[i] = static_cast<char>('a' + i % 26);
    return text;
}

void BM_HashBytes(benchmark::State& state)
{
    const std::string text = bytes(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Zyn::hashBytes(text.data(), text.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_HashBytes)->Arg(16)->Arg(4096);

void BM_StdHashStringView(benchmark::State& state)
{
    const std::string text = bytes(static_cast<std::size_t>(state.range(0)));
    const std::hash<std::string_view> hash;
    for (auto _ : state) {
        benchmark::DoNotOptimize(hash(std::string_view(text)));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_StdHashStringView)->Arg(16)->Arg(4096);

}  // namespace
