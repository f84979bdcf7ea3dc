// The framework's look-ups and strings against the standard library in the
// same run: interned constants and class creation by name against
// std::unordered_map, and append, compare and search against std::u16string.

#include "cloud/base/class_list.h"
#include "cloud/base/object.h"
#include "cloud/base/zyn_string.h"

#include "bench_scale.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// About as many names as the library registers.
constexpr int kNames = 90;

// Built once and kept until exit, so the c_str() pointers handed out by the benchmarks stay valid.
// The multiplier spreads the numbers: FrameworkClass0, FrameworkClass7919, and so on up to
// FrameworkClass704791, all distinct.
const std::vector<std::string>& names()
{
    static const std::vector<std::string> list = [] {
        std::vector<std::string> result;
        for (int i = 0; i < kNames; ++i)
            result.push_back("FrameworkClass" + std::to_string(i * 7919));
        return result;
    }();
    return list;
}

void BM_GetConstant(benchmark::State& state)
{
    // Asks for every name once before timing, so the loop measures finding constants that exist
    // rather than making them.
    for (const std::string& name : names())
        Zyn::String::getConstant(name.c_str());
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&Zyn::String::getConstant(names()[i].c_str()));
        i = (i + 1) % names().size();
    }
}
BENCHMARK(BM_GetConstant);

void BM_GetConstantBaseline(benchmark::State& state)
{
    // Filled with all the names beforehand, which is why the loop may dereference the result of
    // find() without comparing it with end().
    std::unordered_map<std::string, Zyn::String> table;
    for (const std::string& name : names())
        table.emplace(name, Zyn::String(name.c_str()));
    std::size_t i = 0;
    for (auto _ : state) {
        // The key is built from the literal, as a lookup by const char* must.
        benchmark::DoNotOptimize(&table.find(names()[i].c_str())->second);
        i = (i + 1) % names().size();
    }
}
BENCHMARK(BM_GetConstantBaseline);

// The factory for both creation benchmarks. As the object made is the same, the difference between
// them is the way from a name to this function.
Zyn::Object* makeObject()
{
    return Zyn::newPlainObject();
}

void BM_CreateObjectByName(benchmark::State& state)
{
    // A deque doesn't move its elements when it grows at the end, so a record keeps its address
    // after the list has been given it; a vector would relocate them. It is declared before the
    // list and so outlives it.
    std::deque<Zyn::MetaClass> records;
    Zyn::ClassList list;
    for (const std::string& name : names()) {
        records.emplace_back(&Zyn::Object::metaClass(), &makeObject, name.c_str(), nullptr);
        list.add(records.back());
    }
    std::size_t i = 0;
    for (auto _ : state) {
        Zyn::Object* object = list.createObject(names()[i].c_str());
        // Creation and release are both timed, here and in the baseline, so no objects pile up
        // over the iterations.
        object->release();
        i = (i + 1) % names().size();
    }
}
BENCHMARK(BM_CreateObjectByName);

void BM_CreateObjectByNameBaseline(benchmark::State& state)
{
    std::unordered_map<std::string, Zyn::ObjectFactory> table;
    for (const std::string& name : names())
        table.emplace(name, &makeObject);
    std::size_t i = 0;
    for (auto _ : state) {
        // The trailing call runs the stored factory, so this covers the look-up and the creation,
        // as createObject() does.
        Zyn::Object* object = table.find(names()[i].c_str())->second();
        object->release();
        i = (i + 1) % names().size();
    }
}
BENCHMARK(BM_CreateObjectByNameBaseline);

// A title built from a few runs, and a long text: appends across many of the
// buffer's 32-byte steps, which must cost amortised constant time each.
void BM_Append(benchmark::State& state)
{
    for (auto _ : state) {
        // Starts from an empty string in each iteration, so the growth of the buffer is measured
        // again. A run is 9 UTF-16 units, or 18 bytes: 10 runs come to 180 bytes and cross five
        // 32-byte boundaries, 10000 runs come to 180,000 bytes.
        Zyn::String text;
        for (std::int64_t i = 0; i < state.range(0); ++i)
            text.append(u"Violin I ", 9);
        benchmark::DoNotOptimize(text.chars());
    }
}
BENCHMARK(BM_Append)->Arg(10)->Arg(100)->Arg(benchSize(1000, 10))->Arg(benchSize(10000, 10));

void BM_AppendBaseline(benchmark::State& state)
{
    for (auto _ : state) {
        std::u16string text;
        for (std::int64_t i = 0; i < state.range(0); ++i)
            text.append(u"Violin I ", 9);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_AppendBaseline)->Arg(10)->Arg(100)->Arg(benchSize(1000, 10))->Arg(benchSize(10000, 10));

// Neighbours in this list are what the compare benchmarks pair up, so its order matters. The first
// two part at their seventh character, while the second and third already differ at their second.
const std::vector<std::u16string>& titles()
{
    static const std::vector<std::u16string> list = {
        u"Allegro ma non troppo", u"Allegretto", u"Andante cantabile", u"Adagio", u"Allegro moderato",
        u"Scherzo: Presto",       u"Menuetto",   u"Rondo alla turca",  u"Largo",  u"Allegro vivace",
    };
    return list;
}

// Passes the length along with the text, so the string is copied whole without a search for its
// terminator.
Zyn::String framework(const std::u16string& text)
{
    Zyn::String result;
    result.append(text.c_str(), static_cast<std::int32_t>(text.size()));
    return result;
}

void BM_Compare(benchmark::State& state)
{
    std::vector<Zyn::String> strings;
    for (const std::u16string& title : titles())
        strings.push_back(framework(title));
    std::size_t i = 0;
    for (auto _ : state) {
        // Compares each title with the next, and the last, at index 9, with the first. Those two
        // share the eight characters of "Allegro " before they differ.
        benchmark::DoNotOptimize(strings[i].compare(strings[(i + 1) % strings.size()]));
        i = (i + 1) % strings.size();
    }
}
BENCHMARK(BM_Compare);

void BM_CompareBaseline(benchmark::State& state)
{
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(titles()[i].compare(titles()[(i + 1) % titles().size()]));
        i = (i + 1) % titles().size();
    }
}
BENCHMARK(BM_CompareBaseline);

// The word searched for stands at the very end and none of the titles has a capital F, so a search
// has to go through the whole text before it finds its one match.
std::u16string searchedText()
{
    std::u16string text;
    for (int i = 0; i < benchSize(100, 2); ++i)
        text += titles()[static_cast<std::size_t>(i) % titles().size()] + u", ";
    return text + u"Finale";
}

void BM_Search(benchmark::State& state)
{
    const Zyn::String text = framework(searchedText());
    const Zyn::String pattern("Finale");
    for (auto _ : state)
        benchmark::DoNotOptimize(text.indexOf(pattern));
}
BENCHMARK(BM_Search);

// Looks for a word with letters beyond ASCII, placed after the text that BM_Search uses. The text
// is 8 units longer, so the two results can be read side by side.
void BM_SearchAccented(benchmark::State& state)
{
    const Zyn::String text = framework(searchedText() + u" – Größe");
    Zyn::String pattern;
    pattern.append(u"Größe");
    for (auto _ : state)
        benchmark::DoNotOptimize(text.indexOf(pattern));
}
BENCHMARK(BM_SearchAccented);

// Searches the same text for the same word as BM_Search; the accented search has no counterpart
// here.
void BM_SearchBaseline(benchmark::State& state)
{
    const std::u16string text = searchedText();
    for (auto _ : state)
        benchmark::DoNotOptimize(text.find(u"Finale"));
}
BENCHMARK(BM_SearchBaseline);

}  // namespace
