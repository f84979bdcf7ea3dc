// Feeds bytes to the Guitar Zuv import: the first byte picks GP3, GP4 or GP5,
// the rest is the file, which the file layer reads and the conversion turns
// into a score with the shipped lists. It must never crash, hang or throw.
#include "convert/conv_gp_reader.h"
#include "score/document/score_document.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"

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
    static const bool lists = [] {
        setAppDataFolder(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
        return true;
    }();
    (void)lists;
    std::unique_ptr<Conv_gp_reader> reader;
    switch (data[0] % 3) {
    case 0:
        reader = std::make_unique<Conv_gp3_reader>();
        break;
    case 1:
        reader = std::make_unique<Conv_gp4_reader>();
        break;
    default:
        reader = std::make_unique<Conv_gp5_reader>();
        break;
    }
    std::FILE* stream = fmemopen(const_cast<std::uint8_t*>(data + 1), size - 1, "rb");
    if (stream == nullptr)
        return 0;
    Score_document document;
    reader->readStream(document, stream);
    std::fclose(stream);
    return 0;
}
