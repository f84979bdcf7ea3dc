// Feeds bytes to the Guitar Zuv file layer: the first byte picks GP3, GP4 or
// GP5, the rest is the file. The read must never crash, hang or throw.
#include "convert/file_reader_gp.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

// Larger inputs are skipped to keep the fuzzer quick.
constexpr std::size_t kMaxInput = 1 << 18;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size > kMaxInput)
        return 0;
    std::unique_ptr<File_reader_gp> reader;
    switch (data[0] % 3) {
    case 0: reader = std::make_unique<File_reader_gp3>(); break;
    case 1: reader = std::make_unique<File_reader_gp4>(); break;
    default: reader = std::make_unique<File_reader_gp5>(); break;
    }
    std::FILE* stream = fmemopen(const_cast<std::uint8_t*>(data + 1), size - 1, "rb");
    if (stream == nullptr)
        return 0;
    File_gp_song song;
    reader->read(stream, song);
    std::fclose(stream);
    return 0;
}
