/*
 * Turns a class identifier and a direction into a newly allocated filter. Zlib has a class for
 * each direction, while the three text codings share one encoder and one decoder class, told apart
 * by a TextCoding value.
 */
#include "cloud/io/stream_filter.h"

#include "cloud/io/text_coder.h"
#include "cloud/io/zlib_transformer.h"

#include <new>

namespace Zyn {

IDataTransformer* createStreamFilter(const Iid& classId, std::int32_t direction)
{
    // Checked before the identifier, so that below here a direction other than encode can only be
    // decode.
    if (direction != kFilterDecode && direction != kFilterEncode)
        return nullptr;
    if (classId == kClassZlibFilter) {
        if (direction == kFilterEncode)
            return new (std::nothrow) ZlibCompressor;
        return new (std::nothrow) ZlibDecompressor;
    }
    TextCoding coding;
    if (classId == kClassHexCoder)
        coding = TextCoding::hexadecimal;
    else if (classId == kClassBase32Coder)
        coding = TextCoding::base32;
    else if (classId == kClassBase64Coder)
        coding = TextCoding::base64;
    else
        return nullptr;
    if (direction == kFilterEncode)
        return new (std::nothrow) TextEncoder(coding);
    return new (std::nothrow) TextDecoder(coding);
}

}  // namespace Zyn
