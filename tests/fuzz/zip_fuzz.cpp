// Feeds bytes to the zip package as an archive in memory, as a file read on
// demand and as a file loaded whole, and opens every member. The three
// must agree on every result, and a member that opens must deliver exactly
// the size its directory entry gives.
#include "framework/io/stream.h"
#include "framework/portable/zip_package.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

using Core::Portable::ZipPackage;

namespace {

// Inputs above this are skipped: a member may inflate to 1032 times the
// archive's size, and the fuzzer should stay quick.
constexpr std::size_t kMaxInput = 1 << 16;

struct Outcome {
    bool opened = false;
    std::vector<std::string> names;
    std::vector<int> errors;
    std::vector<std::string> contents;
};

[[noreturn]] void failWith(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

std::string readAll(Core::IO::Stream& stream)
{
    std::string out;
    char chunk[4096];
    for (std::int32_t n; (n = stream.readBytes(chunk, sizeof chunk)) > 0;)
        out.append(chunk, std::size_t(n));
    return out;
}

std::string flippedCase(const char* name)
{
    std::string out(name);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return out;
}

Outcome walk(ZipPackage& package, bool opened)
{
    Outcome outcome;
    outcome.opened = opened;
    for (const ZipPackage::Entry& entry : package.getEntries()) {
        outcome.names.emplace_back(entry.name.c_str());
        std::unique_ptr<Core::IO::Stream> stream = package.openEntry(entry);
        outcome.errors.push_back(int(package.getLastError()));
        if (stream == nullptr) {
            outcome.contents.emplace_back();
            continue;
        }
        outcome.contents.push_back(readAll(*stream));
        if (outcome.contents.back().size() != entry.uncompressedSize)
            failWith("a member delivered another size than its entry gives");
        if (package.exists(entry.name.c_str()) != Core::Portable::FilePackage::isValidName(entry.name.c_str()) ||
            package.exists(flippedCase(entry.name.c_str()).c_str()) != package.exists(entry.name.c_str()))
            failWith("look-up disagrees with the directory");
    }
    std::uint32_t size = 0;
    package.openFirstEntry(size);
    return outcome;
}

bool same(const Outcome& a, const Outcome& b)
{
    return a.opened == b.opened && a.names == b.names && a.errors == b.errors && a.contents == b.contents;
}

// One memory-backed file for the whole run, reopened by path for each input.
int archiveFile()
{
    static const int descriptor = memfd_create("zip_fuzz", 0);
    return descriptor;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxInput)
        return 0;
    std::vector<std::uint8_t> bytes(data, data + size);  // the package may view them writably

    ZipPackage inMemory;
    const Outcome memory = walk(inMemory, inMemory.openMemory(bytes.data(), std::int32_t(bytes.size())));

    const int descriptor = archiveFile();
    if (descriptor < 0 || ftruncate(descriptor, 0) != 0 ||
        (size > 0 && pwrite(descriptor, data, size, 0) != ssize_t(size)))
        failWith("cannot write the archive file");
    const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    for (bool intoMemory : {false, true}) {
        ZipPackage fromFile;
        const Outcome file = walk(fromFile, fromFile.openFile(path.c_str(), intoMemory));
        if (!same(memory, file))
            failWith("the archive reads differently from memory and from a file");
    }
    return 0;
}
