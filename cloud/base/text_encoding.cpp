/*
 * Maps encoding codes to code pages through one switch; codePageOf adds the two UTF-16 pages and a
 * UTF-8 fallback on top of it.
 */
#include "cloud/base/text_encoding.h"

#include "text/text_convert.h"

namespace Zyn {

namespace {

constexpr std::uint32_t kCodePageUtf16Le = 1200;
constexpr std::uint32_t kCodePageUtf16Be = 1201;

}  // namespace

std::uint32_t conversionCodePage(TextEncoding encoding)
{
    switch (encoding) {
    case kEncodingAscii:
        return kCodePageUsAscii;
    case kEncodingLatin1:
        return kCodePageLatin1;
    case kEncodingWindowsWestern:
        return kCodePageWestern;
    case kEncodingOemUs:
        return kCodePageOemUs;
    case kEncodingMacRoman:
        return kCodePageMacRoman;
    case kEncodingShiftJis:
        return kCodePageShiftJis;
    case kEncodingUtf8:
    case kEncodingSystem:
        return kCodePageUtf8;
    // codePageOf takes 0 as the sign for an encoding without a page, so no case above may return
    // it.
    default:
        return 0;
    }
}

std::uint32_t codePageOf(TextEncoding encoding)
{
    // UTF-16 is tested first because conversionCodePage answers 0 for it, which the fallback would
    // turn into UTF-8.
    if (encoding == kEncodingUtf16Le)
        return kCodePageUtf16Le;
    if (encoding == kEncodingUtf16Be)
        return kCodePageUtf16Be;
    const std::uint32_t codePage = conversionCodePage(encoding);
    return codePage != 0 ? codePage : kCodePageUtf8;
}

}  // namespace Zyn
