// Feeds bytes to the Tapelog session reader as the whole file: the XML
// decoding, the session lists, the metapart and the Mixdown part after them.
// It must never crash, hang or throw.
#include "convert/conv_tapelog_reader.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"
#include "util/util_markup.h"

#include <cstddef>
#include <cstdint>

namespace {

// Larger inputs are skipped to keep the fuzzer quick.
constexpr std::size_t kMaxInput = 1 << 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxInput)
        return 0;
    static const bool lists = [] {
        setAppDataFolder(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
        return true;
    }();
    (void)lists;
    Util_markup markup;
    ustring error;
    if (!decodeMarkupBytes(reinterpret_cast<const char*>(data), size, markup, error))
        return 0;
    Conv_tapelog_reader reader;
    Score_document document;
    reader.readMarkup(document, markup, u"session");
    return 0;
}
