// Writes the seed corpora of the package and zip reader fuzz targets: the
// package versions plain and compressed, an empty package, and zip files
// stored, deflated, cut before their end record and with a long comment.
// Run by hand when a format changes:
//   cloud_archive_seeds tests/cloud/packages/corpus
#include "cloud/base/auto_ptr.h"
#include "cloud/io/memory_stream.h"
#include "cloud/packages/package_file.h"
#include "cloud/packages/zip_file.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace Zyn;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes textBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Two folders (one hidden, one empty) and three files, one nested, one empty.
void fill(FileArchive& archive)
{
    archive.addData(String("readme"), textBytes("hello archive"))->setTime({2024, 5, 17, 13, 45, 30, 250});
    // Adding a nested path creates its folder as well. The next line looks "docs" up without
    // creating it and uses the result unchecked, so it has to come after this one.
    archive.addData(String("docs/a"), textBytes(std::string(300, 'a')));
    archive.lookUp(String("docs"), true, false)->setFlags(kItemHidden);
    // The last argument asks for the folder to be created when it is missing; the call before
    // passes false and only finds one.
    archive.lookUp(String("empty"), true, true);
    archive.addData(String("zero"), Bytes());
}

// An empty vector is how written() reports a failure, so it counts as an error here.
bool save(const fs::path& file, const Bytes& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closed before the state is tested, since buffered bytes may reach the disk only now and a
    // failure would otherwise go unnoticed.
    out.close();
    if (!out || bytes.empty()) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

// Runs an archive from creation to flush in memory and returns its bytes, or none when creating or
// flushing fails. The setup runs before the filling, so the options are set by the time the items
// are added.
template <typename Archive, typename Setup>
Bytes written(bool filled, const Setup& setup)
{
    AutoPtr<MemoryStream> stream(new MemoryStream);
    AutoPtr<Archive> archive(new Archive);
    if (!archive->createOnStream(*stream.get()))
        return {};
    setup(*archive.get());
    if (filled)
        fill(*archive.get());
    if (!archive->flush())
        return {};
    const auto* memory = static_cast<const std::uint8_t*>(stream->getMemory());
    // Copies the bytes, because the memory belongs to the stream, which is released on return.
    return Bytes(memory, memory + stream->getSize());
}

}  // namespace

// Exits with 2 for wrong usage, 1 if a seed could not be made and 0 otherwise. A failed seed does
// not stop the later ones.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path packages = fs::path(argv[1]) / "package";
    const fs::path zips = fs::path(argv[1]) / "zip";
    fs::create_directories(packages);
    fs::create_directories(zips);
    bool ok = save(packages / "empty.package", written<PackageFile>(false, [](PackageFile&) {}));
    for (std::int32_t version = 1; version <= 3; ++version)
        for (const bool compressed : {false, true}) {
            const std::string name = "v" + std::to_string(version) + (compressed ? "_compressed" : "") + ".package";
            // The save stands to the left of the && so that it runs even after an earlier failure;
            // the other way round the first failure would skip all later seeds.
            ok = save(packages / name, written<PackageFile>(true,
                                                            [&](PackageFile& package) {
                                                                package.setFormatVersion(version);
                                                                package.setCompressed(compressed);
                                                            })) &&
                 ok;
        }
    ok = save(packages / "reserved.package",
              written<PackageFile>(true, [](PackageFile& package) { package.setReservedBlockSize(32); })) &&
         ok;
    for (const bool compressed : {false, true}) {
        const Bytes zip = written<ZipFile>(true, [&](ZipFile& archive) { archive.setCompressed(compressed); });
        ok = save(zips / (compressed ? "deflated.zip" : "stored.zip"), zip) && ok;
        // The size check keeps the subtractions below within the data, also when the archive could
        // not be written and the vector is empty.
        if (!compressed && zip.size() > 22) {
            // Without its end record: the local headers are scanned.
            ok = save(zips / "cut.zip", Bytes(zip.begin(), zip.end() - 10)) && ok;
            // A comment too long for the end-record search.
            Bytes commented = zip;
            const std::uint16_t length = 1500;
            // A zip file without a comment ends with its two-byte comment length, low byte first.
            // For 1500, which is 0x05DC, the bytes are 0xDC and 0x05, and as many characters are
            // appended to match.
            commented[commented.size() - 2] = static_cast<std::uint8_t>(length & 0xFF);
            commented[commented.size() - 1] = static_cast<std::uint8_t>(length >> 8);
            commented.insert(commented.end(), length, 'c');
            ok = save(zips / "comment.zip", commented) && ok;
        }
    }
    return ok ? 0 : 1;
}
