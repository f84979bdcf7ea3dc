// Feeds bytes to the MusicXML reader: a first byte 'z' hands the rest to it
// as a compressed (.mxl) archive in memory, anything else as the text of a
// plain file. The walk and the assembly must never crash, hang or throw.
// The shipped lists are the data folder, so that words meet the expressions.
#include "convert/conv_musicxml_reader.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"
#include "util/util_markup.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Larger inputs are skipped to keep the fuzzer quick.
constexpr std::size_t kMaxInput = 1 << 18;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool data_folder_set = (setAppDataFolder(utf8StringToWide(SCRIVO_RESOURCES_FOLDER)), true);
    (void)data_folder_set;
    if (size == 0 || size > kMaxInput)
        return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    Conv_musicxml_reader reader;
    Util_markup markup;
    Conv_musicxml_reader::indexMeasuresOnRequest(markup);
    if (data[0] == 'z') {
        if (!reader.openCompressedMemory(bytes, markup))
            return 0;
    } else {
        ustring error;
        if (!decodeMarkupBytes(bytes.data(), bytes.size(), markup, error))
            return 0;
    }
    Score_document document;
    reader.readMarkup(document, markup);
    return 0;
}
