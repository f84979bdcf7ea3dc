// Packing a folder of generated files into a package and into a zip file
// (flush included) and reading every item back, against plain zlib
// compressing and inflating the same bytes in memory, in the same run. All
// at zlib level 1 (compression level 1/9), window bits 15.
#include "bench/bench_scale.h"
#include "cloud/packages/package_file.h"
#include "cloud/packages/zip_file.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Zyn::String;

constexpr float kLevelOne = 1.0f / 9.0f;

std::size_t fileCount()
{
    // The first values of the two size functions give 200 files of 1 MiB, 200 MiB in all; the
    // second give 4 files of 64 KiB, 256 KiB in all.
    return benchSize<std::size_t>(200, 4);
}

std::size_t fileSize()
{
    return benchSize<std::size_t>(1u << 20, 64u << 10);
}

// The bytes depend on the index alone, so the zlib baseline can generate in memory exactly what
// the archives read from disk. The unsigned arithmetic wraps by design of the type.
std::vector<std::uint8_t> fileBytes(std::size_t index)
{
    std::vector<std::uint8_t> data(fileSize());
    std::uint32_t x = static_cast<std::uint32_t>(index) * 2654435761u + 1;
    for (std::size_t i = 0; i < data.size(); ++i) {
        x = x * 1664525 + 1013904223;
        // The top eight bits pick one of the 20 characters and bit 13 may flip its lowest bit,
        // which keeps the alphabet small and the data compressible. For file 0 the first x is
        // 1015568748: its top byte is 60, 60 % 20 is 0, bit 13 is clear, and the byte is 't'.
        data[i] = std::uint8_t("the quick brown fox "[(x >> 24) % 20] ^ ((x >> 13) & 1));
    }
    return data;
}

// The generated files, made once per run and removed at exit.
const fs::path& sourceFolder()
{
    static const fs::path folder = [] {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/cloud_packages_bench.XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            std::abort();
        const fs::path root(pattern);
        // The files get a subfolder of their own because the archives are written beside it, in
        // the parent; an archive in the same folder would be packed into itself.
        fs::create_directories(root / "source");
        for (std::size_t i = 0; i < fileCount(); ++i) {
            const std::vector<std::uint8_t> data = fileBytes(i);
            std::FILE* file = std::fopen((root / "source" / ("f" + std::to_string(i))).c_str(), "wb");
            if (file == nullptr || std::fwrite(data.data(), 1, data.size(), file) != data.size())
                std::abort();
            std::fclose(file);
        }
        // Kept apart from the function's static, which is gone by exit time.
        static const std::string* removed = new std::string(root.string());
        // atexit takes a plain function, so the lambda captures nothing and reaches the path
        // through the static pointer. The error_code overload keeps a failed removal from throwing
        // during exit.
        std::atexit([] {
            std::error_code error;
            fs::remove_all(*removed, error);
        });
        return root / "source";
    }();
    return folder;
}

template <typename Archive>
void packAndRead(benchmark::State& state, const char* name)
{
    // The first call to sourceFolder generates the files, which happens here, before the timed
    // loop.
    const fs::path file = sourceFolder().parent_path() / name;
    std::int64_t packed = 0;
    for (auto _ : state) {
        {
            // The writing archive lives in an inner block, so it is destroyed before the file is
            // measured and opened again by a second archive.
            Archive archive;
            if (!archive.create(file))
                state.SkipWithError("create");
            archive.setCompressed(true);
            archive.setCompressionLevel(kLevelOne);
            archive.addFolder(sourceFolder(), true);
            if (!archive.flush())
                state.SkipWithError("flush");
        }
        packed = static_cast<std::int64_t>(fs::file_size(file));
        Archive archive;
        if (!archive.open(file))
            state.SkipWithError("open");
        std::vector<std::uint8_t> data;
        for (const String& child : archive.listFolder(String())) {
            // The cast is unchecked. It relies on the source folder holding plain files only, with
            // no subfolders among the children.
            const auto* item = static_cast<const Zyn::FileStreamItem*>(archive.lookUp(child, false, false));
            if (item == nullptr || !archive.readItem(*item, data))
                state.SkipWithError("read");
            benchmark::DoNotOptimize(data.data());
        }
    }
    state.counters["packed_ratio"] = static_cast<double>(packed) / static_cast<double>(fileCount() * fileSize());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fileCount() * fileSize()));
}

void BM_PackageFilePackAndRead(benchmark::State& state)
{
    packAndRead<Zyn::PackageFile>(state, "bench.package");
}

void BM_ZipFilePackAndRead(benchmark::State& state)
{
    packAndRead<Zyn::ZipFile>(state, "bench.zip");
}

void BM_PlainZlibPackAndRead(benchmark::State& state)
{
    std::vector<std::vector<std::uint8_t>> files;
    for (std::size_t i = 0; i < fileCount(); ++i)
        files.push_back(fileBytes(i));
    std::int64_t packed = 0;
    for (auto _ : state) {
        packed = 0;
        for (const auto& data : files) {
            // compressBound gives the worst-case size, so the output buffer is large enough;
            // compress2 then replaces size with the length really used, which is what packed adds
            // up.
            uLongf size = compressBound(static_cast<uLong>(data.size()));
            std::vector<std::uint8_t> out(size);
            compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 1);
            packed += static_cast<std::int64_t>(size);
            // uncompress takes the capacity in back and returns the length there; the original
            // size is known, so the buffer fits exactly.
            uLongf back = static_cast<uLongf>(data.size());
            std::vector<std::uint8_t> restored(back);
            uncompress(restored.data(), &back, out.data(), size);
            benchmark::DoNotOptimize(restored.data());
        }
    }
    // This ratio counts the compressed streams alone, while the archives' ratio uses the size of
    // the whole file, including whatever the format adds.
    state.counters["packed_ratio"] = static_cast<double>(packed) / static_cast<double>(fileCount() * fileSize());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fileCount() * fileSize()));
}

// A single iteration is forced, as one pass already covers the whole file set.
BENCHMARK(BM_PlainZlibPackAndRead)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PackageFilePackAndRead)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ZipFilePackAndRead)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
