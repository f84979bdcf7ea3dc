// JSON text and binary JSON: parsing into an attribute tree and writing one,
// in bytes of document per second.
#include "framework/io/buffer.h"
#include "framework/io/memory_stream.h"
#include "framework/portable/archive_utils.h"
#include "framework/portable/archiver.h"
#include "framework/portable/attributes.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using Core::IO::MemoryStream;
using Core::Portable::Archiver;
using Core::Portable::ArchiveUtils;
using Core::Portable::Attributes;

namespace {

// A settings-like tree of about a megabyte of text.
const Attributes& sampleTree()
{
    // Built on the first call and then shared. The callers first reach it through document(),
    // before their timing loops, so building it isn't measured.
    static const auto tree = [] {
        auto list = std::make_unique<Attributes>();
        // 2,000 items, each mixing integers, a text, a fraction and a queue of ten numbers from
        // -500 to 400, so that no single kind of value decides the result.
        for (int i = 0; i < 2000; ++i) {
            Attributes* item = list->add("item")->makeAttributes(nullptr);
            item->add("id")->setInt(i * 7919);
            item->add("name")->setString("a name of moderate length");
            item->add("gain")->setFloat(0.75 + i * 0.001);
            item->add("enabled")->setInt(i % 2);
            Core::Portable::AttributeQueue* points = item->add("points")->makeQueue();
            for (int j = 0; j < 10; ++j)
                points->appendInt(j * 100 - 500);
        }
        return list;
    }();
    return *tree;
}

std::unique_ptr<MemoryStream> document(Archiver::Format format)
{
    return ArchiveUtils::saveToMemory(sampleTree(), format, 0, nullptr);
}

void writeDocument(benchmark::State& state, Archiver::Format format)
{
    // The temporary document is written for its length alone, before the clock starts. Each format
    // counts its own length, so equal bytes per second in text and binary don't mean equal time
    // for the same tree.
    const std::int64_t bytes = document(format)->getLength();
    for (auto _ : state) {
        // A new stream each round, so the growth of its memory counts as part of writing.
        MemoryStream stream;
        benchmark::DoNotOptimize(Archiver(stream, format).writeAttributes(sampleTree()));
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

void readDocument(benchmark::State& state, Archiver::Format format)
{
    const std::unique_ptr<MemoryStream> source = document(format);
    for (auto _ : state) {
        // A new stream starts each round at the front of the same bytes. The tree is new as well,
        // and its destruction at the end of the round is timed along with the parse.
        MemoryStream view(source->data(), source->getLength());
        Attributes tree;
        benchmark::DoNotOptimize(Archiver(view, format).readAttributes(tree));
    }
    state.SetBytesProcessed(state.iterations() * source->getLength());
}

void BM_JsonTextWrite(benchmark::State& state)
{
    writeDocument(state, Archiver::Format::kJsonFormat);
}

void BM_JsonTextParse(benchmark::State& state)
{
    readDocument(state, Archiver::Format::kJsonFormat);
}

void BM_JsonBinaryWrite(benchmark::State& state)
{
    writeDocument(state, Archiver::Format::kBinaryFormat);
}

void BM_JsonBinaryParse(benchmark::State& state)
{
    readDocument(state, Archiver::Format::kBinaryFormat);
}

// The in-place reader borrows names and texts from the buffer.
void BM_JsonBinaryParseInPlace(benchmark::State& state)
{
    const std::unique_ptr<MemoryStream> source = document(Archiver::Format::kBinaryFormat);
    for (auto _ : state) {
        state.PauseTiming();
        // Each round gets its own buffer, made while the clock is stopped, so that preparing it
        // stays out of the result.
        Core::IO::Buffer copy(source->data(), std::uint32_t(source->getLength()), true);
        state.ResumeTiming();
        // Declared after the buffer and so destroyed before it. This order has to stay, because
        // the tree's names and texts point into the buffer.
        Attributes tree;
        benchmark::DoNotOptimize(ArchiveUtils::loadFromBuffer(tree, copy, Archiver::Format::kBinaryFormat));
    }
    state.SetBytesProcessed(state.iterations() * source->getLength());
}

}  // namespace

BENCHMARK(BM_JsonTextWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonTextParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonBinaryWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonBinaryParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonBinaryParseInPlace)->Unit(benchmark::kMillisecond);
