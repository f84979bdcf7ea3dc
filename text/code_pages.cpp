// Windows code pages: UTF-8 and 1252 by our own tables, the rest over glibc's
// iconv. Any thread: each call opens its own conversion descriptor.
#include "text/text_convert.h"

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <cstring>

namespace {

constexpr char16_t kReplacementUnit = 0xFFFD;
constexpr char kMissingByte = '?';

// iconv's names for the code pages it serves.
const char* iconvName(std::uint32_t codePage)
{
    switch (codePage) {
    case kCodePageUsAscii:
        return "ANSI_X3.4-1968";
    case kCodePageLatin1:
        return "ISO-8859-1";
    case kCodePageOemUs:
        return "CP437";
    case kCodePageMacRoman:
        return "MACINTOSH";
    case kCodePageShiftJis:
        return "CP932";
    default:
        // Null doubles as the answer "not supported" for isSupportedCodePage and both converters.
        // UTF-8 and 1252 end up here too, so callers test for them first.
        return nullptr;
    }
}

// The wide side of iconv: UTF-16 in the host's byte order, as char16_t lies in memory.
constexpr const char* kWideName = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// Owns one conversion descriptor and closes it on scope exit. Copying is deleted because two
// owners would close the same descriptor twice. iconv_open reports failure as (iconv_t)-1, not
// null, so valid() must be asked before get() is used.
class Iconv {
public:
    Iconv(const char* to, const char* from) : m_handle(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (valid())
            iconv_close(m_handle);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool valid() const { return m_handle != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_handle; }

private:
    iconv_t m_handle;
};

bool decodeWithIconv(const char* name, std::string_view bytes, ustring& out)
{
    Iconv conv(kWideName, name);
    if (!conv.valid())
        return false;
    ustring result;
    char16_t chunk[256];
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    // Each round converts up to 256 units into chunk. A full chunk (E2BIG) is no error: iconv has
    // moved in and inLeft forward, so the next round carries on from there.
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(chunk);
        std::size_t outLeft = sizeof(chunk);
        const std::size_t done = iconv(conv.get(), &in, &inLeft, &outPtr, &outLeft);
        // Goes before the error check, so the text converted ahead of a bad byte stays ahead of
        // its U+FFFD. Code page 932 bytes 41 81 give "A" first, then U+FFFD for the lead byte with
        // nothing after it.
        result.append(chunk, (sizeof(chunk) - outLeft) / sizeof(char16_t));
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // EILSEQ or a cut sequence (EINVAL): one byte becomes U+FFFD.
            result.push_back(kReplacementUnit);
            ++in;
            --inLeft;
            // Back to the initial state, so that the bad sequence does not affect the bytes after
            // it.
            iconv(conv.get(), nullptr, nullptr, nullptr, nullptr);
        }
    }
    // out changes only here, after a full conversion; a failed open leaves it as it was.
    out.swap(result);
    return true;
}

bool encodeWithIconv(const char* name, ustring_view text, std::string& out)
{
    Iconv conv(name, kWideName);
    if (!conv.valid())
        return false;
    std::string result;
    char chunk[512];
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
    std::size_t inLeft = text.size() * sizeof(char16_t);
    while (inLeft > 0) {
        char* outPtr = chunk;
        std::size_t outLeft = sizeof(chunk);
        const std::size_t done = iconv(conv.get(), &in, &inLeft, &outPtr, &outLeft);
        result.append(chunk, sizeof(chunk) - outLeft);
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // A unit the code page lacks, or a lone surrogate: one '?' for
            // the character (two units for a valid pair).
            result.push_back(kMissingByte);
            char16_t unit;
            std::memcpy(&unit, in, sizeof(unit));
            std::size_t skip = sizeof(char16_t);
            // A valid pair is skipped whole: D83D DE00 yields one '?' and moves 4 bytes. D83D
            // before an ordinary letter, or at the end of the text, moves 2, so the letter is
            // still converted.
            if (unit >= 0xD800 && unit <= 0xDBFF && inLeft >= 2 * sizeof(char16_t)) {
                char16_t next;
                std::memcpy(&next, in + sizeof(char16_t), sizeof(next));
                if (next >= 0xDC00 && next <= 0xDFFF)
                    skip = 2 * sizeof(char16_t);
            }
            in += skip;
            inLeft -= skip;
            iconv(conv.get(), nullptr, nullptr, nullptr, nullptr);
        }
    }
    // The shift state's closing bytes, for stateful encodings.
    char* outPtr = chunk;
    std::size_t outLeft = sizeof(chunk);
    iconv(conv.get(), nullptr, nullptr, &outPtr, &outLeft);
    result.append(chunk, sizeof(chunk) - outLeft);
    out.swap(result);
    return true;
}

}  // namespace

bool isSupportedCodePage(std::uint32_t codePage)
{
    // Goes by the name table alone. iconv_open can still refuse a listed name, so callers need the
    // result of the conversion as well.
    return codePage == kCodePageUtf8 || codePage == kCodePageWestern || iconvName(codePage) != nullptr;
}

bool codePageToWide(std::uint32_t codePage, std::string_view bytes, ustring& out)
{
    if (codePage == kCodePageUtf8) {
        // The tolerant decoder stops at a zero byte; the rest is decoded on.
        ustring result;
        ustring part;
        std::size_t at = 0;
        while (at < bytes.size()) {
            // The return value counts the bytes taken, so "ab", a zero and "cd" run as: 2 taken,
            // zero added, at = 3, then "cd".
            at += utf8ToWideTolerant(bytes.substr(at), part);
            result += part;
            if (at < bytes.size() && bytes[at] == '\0') {
                result.push_back(u'\0');
                ++at;
            }
        }
        out.swap(result);
        return true;
    }
    if (codePage == kCodePageWestern) {
        ustring result;
        result.reserve(bytes.size());
        for (const char byte : bytes)
            result.push_back(cp1252ByteToUnit(static_cast<unsigned char>(byte)));
        out.swap(result);
        return true;
    }
    const char* name = iconvName(codePage);
    return name != nullptr && decodeWithIconv(name, bytes, out);
}

bool wideToCodePage(std::uint32_t codePage, ustring_view text, std::string& out)
{
    if (codePage == kCodePageUtf8) {
        out = toUtf8(text);
        return true;
    }
    if (codePage == kCodePageWestern) {
        std::string result;
        result.reserve(text.size());
        for (const char16_t unit : text) {
            // A negative result marks a unit without a byte in 1252. Units are looked up singly,
            // so a surrogate pair is two lookups here, while encodeWithIconv treats it as one
            // character.
            const int byte = cp1252UnitToByte(unit);
            result.push_back(byte < 0 ? kMissingByte : static_cast<char>(byte));
        }
        out.swap(result);
        return true;
    }
    const char* name = iconvName(codePage);
    return name != nullptr && encodeWithIconv(name, text, out);
}
