// Decodes arbitrary bytes one character at a time as UTF-8 and as UTF-16 in
// both byte orders: every step stays inside the bytes, and every character
// decoded encodes to a form that decodes to the same code point.
#include "text/utf_steps.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void walkUtf8(const unsigned char* bytes, std::size_t size)
{
    std::size_t at = 0;
    while (at < size) {
        char32_t codePoint = 0;
        const int step = decodeUtf8(bytes + at, size - at, codePoint);
        check(step >= -1 && step <= 6 && static_cast<std::size_t>(step > 0 ? step : 0) <= size - at);
        if (step <= 0) {
            ++at;
            continue;
        }
        unsigned char out[6] = {};
        const int length = encodeUtf8(codePoint, out);
        char32_t back = 0;
        check(length > 0 && decodeUtf8(out, static_cast<std::size_t>(length), back) == length && back == codePoint);
        at += static_cast<std::size_t>(step);
    }
}

void walkUtf16(const unsigned char* bytes, std::size_t size, bool bigEndian)
{
    std::size_t at = 0;
    while (at < size) {
        char32_t codePoint = 0;
        const int step = decodeUtf16(bytes + at, size - at, bigEndian, codePoint);
        check(step == -1 || step == 0 || step == 2 || step == 4);
        check(static_cast<std::size_t>(step > 0 ? step : 0) <= size - at);
        if (step <= 0) {
            at += 2;
            continue;
        }
        unsigned char out[4] = {};
        const int length = encodeUtf16(codePoint, bigEndian, out);
        char32_t back = 0;
        check(length == step && decodeUtf16(out, static_cast<std::size_t>(length), bigEndian, back) == length &&
              back == codePoint);
        at += static_cast<std::size_t>(step);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    walkUtf8(data, size);
    walkUtf16(data, size, false);
    walkUtf16(data, size, true);
    return 0;
}
