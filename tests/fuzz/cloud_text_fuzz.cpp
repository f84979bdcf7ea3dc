// Feeds arbitrary bytes to the framework string's 8-bit conversions: the first
// byte picks the encoding (every accepted one and a refused one), the rest is
// appended with a count and up to the terminator, converted back and tokenized.
#include "cloud/base/auto_ptr.h"
#include "cloud/base/unicode_text.h"
#include "cloud/base/zyn_string.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr Zyn::TextEncoding kEncodings[] = {
    Zyn::kEncodingAscii, Zyn::kEncodingLatin1,   Zyn::kEncodingWindowsWestern,
    Zyn::kEncodingOemUs, Zyn::kEncodingMacRoman, Zyn::kEncodingShiftJis,
    Zyn::kEncodingUtf8,  Zyn::kEncodingSystem,   Zyn::kEncodingUtf16Le,
};

void check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const Zyn::TextEncoding encoding = kEncodings[data[0] % std::size(kEncodings)];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    Zyn::String counted("prefix");
    const Zyn::Result result = counted.appendCString(encoding, bytes.data(), static_cast<std::int32_t>(bytes.size()));
    check(counted.length() >= 6);
    check(counted.view().substr(0, 6) == u"prefix");
    // An empty text changes nothing before the encoding is looked at.
    const bool empty = bytes.empty() || bytes[0] == '\0';
    if (encoding == Zyn::kEncodingUtf16Le)
        check(counted.length() == 6 && result == (empty ? Zyn::kResultOk : Zyn::kResultInvalidArgument));

    Zyn::String terminated;
    terminated.appendCString(encoding, bytes.c_str(), -1);
    check(terminated.length() <= static_cast<std::int32_t>(bytes.size()));

    for (const std::int32_t room : {1, 3, 64}) {
        std::string buffer(static_cast<std::size_t>(room), 'x');
        // A refused encoding writes nothing; any other call ends the buffer.
        if (counted.text()->toCString(encoding, buffer.data(), room) != Zyn::kResultInvalidArgument)
            check(buffer[static_cast<std::size_t>(room) - 1] == '\0');
    }
    std::uint8_t pascal[300];
    counted.text()->toPascalString(encoding, pascal, sizeof(pascal));

    Zyn::AutoPtr<Zyn::IStringTokenizer> tokenizer(counted.text()->tokenize(Zyn::String(" ,\n").text(), 8));
    for (int i = 0; tokenizer && !tokenizer->isDone() && i < 1000; ++i) {
        char16_t delimiter = 0;
        check(tokenizer->nextToken(&delimiter).length() <= counted.length());
    }
    Zyn::String approximated = counted;
    approximated.toAsciiApproximation();
    approximated.capitalize();
    return 0;
}
