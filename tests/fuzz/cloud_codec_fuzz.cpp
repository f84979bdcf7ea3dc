// Feeds arbitrary bytes to the framework's text decoders: the first byte
// picks the decoder (percent-decoding in both modes, the query parser,
// scanFormat, Variant::fromString, the hexadecimal, base32 and base64
// decoders), the rest is its input.
#include "cloud/base/auto_ptr.h"
#include "cloud/base/url_encoder.h"
#include "cloud/base/url_parameters.h"
#include "cloud/base/variant.h"
#include "cloud/base/zyn_string.h"
#include "cloud/io/stream_filter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Latin-1 maps each byte to one character, so any byte sequence is valid text and byte counts can
// serve as limits on what is parsed from it.
Zyn::String textOf(const std::string& bytes)
{
    Zyn::String text;
    text.appendCString(Zyn::kEncodingLatin1, bytes.data(), static_cast<std::int32_t>(bytes.size()));
    return text;
}

void percentDecode(const std::string& bytes, std::int32_t mode)
{
    const Zyn::UrlEncoder encoder(mode);
    // Only a pointer is passed, so the input ends at its first zero byte. Decoding may shorten
    // text, as "%41" becomes "A", but must not lengthen it.
    const Zyn::CString decoded = encoder.decode(Zyn::CString(bytes.c_str()));
    check(decoded.length() <= static_cast<std::int32_t>(bytes.size()));
    const Zyn::String text = textOf(bytes);
    // Encoding what decoding gives reads back the same bytes.
    const Zyn::CString again = encoder.decode(encoder.encode(decoded));
    check(std::string(again.chars()) == decoded.chars());
    // The path forms have no expected result here; they run only to show that they cope with the
    // text.
    encoder.decodePath(text);
    encoder.encodePath(text);
}

void parseQuery(const std::string& bytes)
{
    Zyn::AutoPtr<Zyn::IUrlParameters> list(Zyn::UrlParameters::create());
    if (!list)
        return;
    Zyn::UrlParameters::parse(*list.get(), textOf(bytes), Zyn::UrlEncoder());
    // An entry needs at least one byte of input, so an empty query must give an empty list.
    check(list->countEntries() <= static_cast<std::int32_t>(bytes.size()));
    Zyn::UrlEncoder().encodeParameters(*list.get());
}

void scanAndClassify(const std::string& bytes)
{
    // The input up to the first newline is the format, the rest the text.
    const std::size_t cut = bytes.find('\n');
    const Zyn::String format = textOf(bytes.substr(0, cut));
    // Without a newline the whole input is the format and the text is empty. The test for npos
    // comes first because cut + 1 would then wrap to 0 and reuse the input as text.
    const Zyn::String text = textOf(cut == std::string::npos ? std::string() : bytes.substr(cut + 1));
    std::vector<Zyn::Variant> args(4);
    const std::int32_t filled = text.scanFormat(format, args.data(), 4);
    // Each placeholder that reads a value counts, a repeated argument number too.
    check(filled >= 0 && filled <= format.length() / 3);
    Zyn::String out;
    // Formats with the arguments as the scan left them, so unfilled ones are used too.
    out.appendFormat(format, args.data(), 4);
    Zyn::Variant value;
    value.fromString(text);
    Zyn::String form;
    value.toString(form);
    value.toInt();
}

// Drives a decoder in two phases: first it is offered the remaining input until it makes no more
// progress, then it is called as final with no input to give out what it still holds. The output
// buffer is small, so longer inputs take many steps.
void decodeWith(const Zyn::Iid& coder, const std::string& bytes)
{
    Zyn::AutoPtr<Zyn::IDataTransformer> decoder(Zyn::createStreamFilter(coder, Zyn::kFilterDecode));
    if (!decoder)
        return;
    std::uint8_t output[16];
    std::size_t position = 0;
    std::size_t produced = 0;
    for (bool final : {false, true}) {
        for (;;) {
            Zyn::TransformDescriptor step;
            step.input = reinterpret_cast<const std::uint8_t*>(bytes.data()) + position;
            step.inputLength = final ? 0 : static_cast<std::int32_t>(bytes.size() - position);
            step.output = output;
            step.outputCapacity = static_cast<std::int32_t>(sizeof output);
            step.final = final;
            std::int32_t consumed = 0;
            std::int32_t made = 0;
            decoder->transform(step, consumed, made);
            // Five bytes is the largest group, what eight base32 characters decode to.
            check(consumed >= 0 && made >= 0 && made <= 5);
            position += static_cast<std::size_t>(consumed);
            produced += static_cast<std::size_t>(made);
            // The only way out of the loop: a step that neither reads nor writes would repeat
            // forever.
            if (consumed == 0 && made == 0)
                break;
        }
    }
    // Characters outside the alphabet must be consumed as well, or the decoder would be stuck on
    // them.
    check(position == bytes.size());
    // No coder makes more bytes than it reads characters.
    check(produced <= bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    // The remainder makes every first byte valid: 10 % 7 is 3, so 10 picks scanFormat. Only
    // remainder 6 reaches the default. A one-byte input runs its decoder on empty data.
    switch (data[0] % 7) {
    case 0:
        percentDecode(bytes, Zyn::UrlEncoder::kUrlMode);
        break;
    case 1:
        percentDecode(bytes, Zyn::UrlEncoder::kFormMode);
        break;
    case 2:
        parseQuery(bytes);
        break;
    case 3:
        scanAndClassify(bytes);
        break;
    case 4:
        decodeWith(Zyn::kClassHexCoder, bytes);
        break;
    case 5:
        decodeWith(Zyn::kClassBase32Coder, bytes);
        break;
    default:
        decodeWith(Zyn::kClassBase64Coder, bytes);
        break;
    }
    return 0;
}
