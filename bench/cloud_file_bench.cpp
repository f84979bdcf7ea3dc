// 256 MB through the native file system's copy and a native file stream's
// reads, against std::filesystem::copy_file and a plain read loop on the
// same file, in the same run.
#include "cloud/base/stream.h"
#include "cloud/io/url.h"
#include "cloud/system/native_file_system.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Compares copying and reading one 256 MiB file through the native file system classes with the
// standard library's copy and a bare POSIX read loop. The source file is created on the first
// request for the temporary folder, which each benchmark makes before its timed loop. Copies go to
// a separate target per benchmark, removed afterwards. The program has its own main because the
// folder must outlive all benchmarks and be deleted once they are done.
constexpr std::size_t kFileBytes = 256u * 1024u * 1024u;
constexpr std::size_t kChunk = 1u << 20;

// A temporary folder holding the 256 MB source, made once.
const std::string& folder()
{
    static const std::string path = [] {
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // string; afterwards it holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "cloud-file-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return std::string();
        std::ofstream out(pattern + "/source.bin", std::ios::binary);
        std::vector<char> block(kChunk);
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>(i * 31);
        // The same 1 MiB block is written 256 times. The stream closes when the lambda returns, so
        // the file is complete before a caller gets the path.
        for (std::size_t written = 0; written < kFileBytes; written += kChunk)
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        return pattern;
    }();
    return path;
}

Zyn::Url urlOf(const std::string& path)
{
    Zyn::Url url;
    url.fromPosixPath(path.c_str(), Zyn::kUrlFile);
    return url;
}

void BM_CopyFileNative(benchmark::State& state)
{
    const std::string source = folder() + "/source.bin";
    const std::string target = folder() + "/native-copy.bin";
    for (auto _ : state) {
        // The target comes first here, the reverse of std::filesystem::copy_file below. Both URLs
        // are rebuilt on each iteration, inside the timed part.
        if (!Zyn::NativeFileSystem::instance().copyFile(urlOf(target), urlOf(source), 0, nullptr))
            state.SkipWithError("copy failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
    std::filesystem::remove(target);
}

void BM_CopyFileStd(benchmark::State& state)
{
    const std::string source = folder() + "/source.bin";
    const std::string target = folder() + "/std-copy.bin";
    for (auto _ : state) {
        std::error_code error;
        // From the second iteration on the target exists, and without overwrite_existing the copy
        // would report an error. The error_code form reports failure without throwing.
        std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, error);
        if (error)
            state.SkipWithError("copy failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
    std::filesystem::remove(target);
}

void BM_ReadNativeStream(benchmark::State& state)
{
    const Zyn::Url source = urlOf(folder() + "/source.bin");
    std::vector<char> buffer(kChunk);
    for (auto _ : state) {
        // Opening and releasing the stream are timed, matching the open and close in the plain
        // loop.
        Zyn::IStream* stream = Zyn::NativeFileSystem::instance().openStream(source, Zyn::kOpenRead, nullptr);
        if (stream == nullptr) {
            state.SkipWithError("open failed");
            break;
        }
        std::size_t total = 0;
        // Zero ends the loop as the end of the file. A negative result counts as true in this
        // condition, so the body tests for it before adding to the total.
        while (const std::int32_t got = stream->read(buffer.data(), static_cast<std::int32_t>(buffer.size()))) {
            if (got < 0)
                break;
            total += static_cast<std::size_t>(got);
        }
        stream->release();
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}

void BM_ReadPlainLoop(benchmark::State& state)
{
    const std::string source = folder() + "/source.bin";
    std::vector<char> buffer(kChunk);
    for (auto _ : state) {
        const int descriptor = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
        std::size_t total = 0;
        ssize_t got = 0;
        // Both the end of the file (0) and an error (-1) stop the loop.
        while ((got = ::read(descriptor, buffer.data(), buffer.size())) > 0)
            total += static_cast<std::size_t>(got);
        ::close(descriptor);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}

}  // namespace

// The iteration count is fixed, which bounds the disk traffic: three passes write 768 MiB.
BENCHMARK(BM_CopyFileNative)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CopyFileStd)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadNativeStream)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::error_code error;
    // The error_code form keeps a failed clean-up from throwing out of main.
    std::filesystem::remove_all(folder(), error);
    return 0;
}
