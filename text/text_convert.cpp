#include "text/text_convert.h"

#include "text/c_locale.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <locale.h>
#include <stdexcept>
#include <stdlib.h>
#include <vector>

namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr char16_t kHighSurrogateFirst = 0xD800;
constexpr char16_t kLowSurrogateFirst = 0xDC00;
constexpr char16_t kLowSurrogateLast = 0xDFFF;
constexpr std::uint64_t kUint32Limit = 0xFFFFFFFFu;

// ---- UTF-8 -> UTF-16 -------------------------------------------------------

// Decodes in into dest, which must hold in.size() units: no sequence yields
// more units than it has bytes. Returns false at the first bad sequence.
template <typename Unit>
bool decodeUtf8Units(std::string_view in, Unit* dest, std::size_t& written)
{
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const auto* const end = p + in.size();
    Unit* d = dest;
    while (p < end) {
        // Most of the program's text is ASCII: take it eight bytes at a time.
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            if (word & 0x8080808080808080u)
                break;
            for (int i = 0; i < 8; ++i)
                d[i] = static_cast<Unit>(p[i]);
            p += 8;
            d += 8;
        }
        if (p == end)
            break;

        const unsigned lead = *p;
        if (lead < 0x80) {
            *d++ = static_cast<Unit>(lead);
            ++p;
            continue;
        }
        if ((lead & 0x40) == 0)
            return false;  // continuation byte in lead position

        int length;
        char32_t value;
        if ((lead & 0x20) == 0) {
            length = 2;
            value = lead & 0x1F;
        } else if ((lead & 0x10) == 0) {
            length = 3;
            value = lead & 0x0F;
        } else if ((lead & 0x08) == 0) {
            length = 4;
            value = lead & 0x07;
        } else {
            return false;  // 5- and 6-byte forms only carry values above 0x10FFFF
        }
        if (end - p < length)
            return false;
        // Only the top bit of a continuation byte is checked, and overlong
        // forms are taken as they come: stored texts may hold either.
        for (int i = 1; i < length; ++i) {
            const unsigned next = p[i];
            if ((next & 0x80) == 0)
                return false;
            value = (value << 6) | (next & 0x3F);
        }
        p += length;

        if (value <= 0xFFFF) {
            *d++ = static_cast<Unit>(value);
        } else if (value <= kMaxCodePoint) {
            const char32_t offset = value - 0x10000;
            *d++ = static_cast<Unit>(kHighSurrogateFirst + (offset >> 10));
            *d++ = static_cast<Unit>(kLowSurrogateFirst + (offset & 0x3FF));
        } else {
            return false;
        }
    }
    written = static_cast<std::size_t>(d - dest);
    return true;
}

// Tolerant decoding for markup files: a bad or cut sequence gives "?" and
// decoding goes on at the byte that broke it; a zero byte ends the text.
template <typename Emit>
std::size_t decodeUtf8Tolerant(const unsigned char* bytes, std::size_t count, Emit emit)
{
    std::size_t i = 0;
    while (i < count) {
        const unsigned char lead = bytes[i];
        if (lead == 0)
            break;
        if (lead < 0x80) {
            emit(lead);
            ++i;
            continue;
        }
        int extra = 0;
        std::uint32_t c = 0;
        if ((lead & 0x20) == 0) {
            extra = 1;
            c = lead & 0x1F;
        } else if ((lead & 0x10) == 0) {
            extra = 2;
            c = lead & 0x0F;
        } else if ((lead & 0x08) == 0) {
            extra = 3;
            c = lead & 0x07;
        } else {
            emit(u'?');
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool complete = true;
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= count || bytes[j] < 0x80) {
                complete = false;
                break;
            }
            c = (c << 6) | (bytes[j] & 0x3F);
        }
        i = j;  // after a missing continuation byte, decoding goes on at that byte
        if (!complete) {
            emit(u'?');
        } else if (c >= 0x10000) {
            emit(static_cast<char16_t>(0xD800 + (((c - 0x10000) >> 10) & 0x3FF)));
            emit(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            emit(static_cast<char16_t>(c));
        }
    }
    return i;
}

// ---- UTF-16 -> UTF-8 -------------------------------------------------------

// What the encoder does with a unit strict UTF-8 cannot carry: fail, drop
// it, or (keep) write a lone surrogate as its own three-byte form and a zero
// unit as the overlong C0 80, both of which decodeUtf8Units reads back as the
// same unit.
enum class InvalidUnits { fail, drop, keep };

// Appends the UTF-8 form of [p, end) to out. On failure out holds the bytes
// of the units before the bad one.
template <typename Unit>
bool encodeUnitsToUtf8(const Unit* p, const Unit* end, std::string& out, InvalidUnits invalid)
{
    out.clear();
    // At most three bytes per unit: a pair of two units makes four bytes.
    out.resize(static_cast<std::size_t>(end - p) * 3);
    char* const first = out.data();
    char* d = first;
    bool ok = true;
    while (p < end) {
        const char32_t unit = static_cast<char16_t>(*p++);
        char32_t code = unit;
        if (unit >= kLowSurrogateFirst && unit <= kLowSurrogateLast) {
            if (invalid == InvalidUnits::drop)
                continue;
            if (invalid == InvalidUnits::fail) {
                ok = false;
                break;
            }
        } else if (unit >= kHighSurrogateFirst && unit < kLowSurrogateFirst) {
            const char32_t next = p < end ? static_cast<char16_t>(*p) : 0;
            if (next >= kLowSurrogateFirst && next <= kLowSurrogateLast) {
                ++p;
                code = 0x10000 + ((unit - kHighSurrogateFirst) << 10) + (next - kLowSurrogateFirst);
            } else if (invalid == InvalidUnits::drop) {
                continue;
            } else if (invalid == InvalidUnits::fail) {
                ok = false;
                break;
            }
        } else if (unit == 0 && invalid == InvalidUnits::keep) {
            *d++ = static_cast<char>(0xC0);
            *d++ = static_cast<char>(0x80);
            continue;
        }

        if (code < 0x80) {
            *d++ = static_cast<char>(code);
        } else if (code < 0x800) {
            *d++ = static_cast<char>(0xC0 | (code >> 6));
            *d++ = static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            *d++ = static_cast<char>(0xE0 | (code >> 12));
            *d++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *d++ = static_cast<char>(0x80 | (code & 0x3F));
        } else {
            *d++ = static_cast<char>(0xF0 | (code >> 18));
            *d++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            *d++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *d++ = static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    out.resize(static_cast<std::size_t>(d - first));
    return ok;
}

ustring_view upToZero(ustring_view text)
{
    const auto zero = text.find(u'\0');
    return zero == ustring_view::npos ? text : text.substr(0, zero);
}

// ---- Windows-1252 ------------------------------------------------------------

// 0x80..0x9F; every other byte is the code point of the same number. The five
// unassigned bytes map to the control characters of their own number.
constexpr std::array<char16_t, 32> kCp1252HighBlock = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// ---- Numbers -----------------------------------------------------------------

// White space as the C runtime's "C" locale sees it.
bool isSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

std::size_t skipSpace(ustring_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    return i;
}

struct ScannedDecimal {
    bool used = false;  // at least one digit taken
    bool negative = false;
    bool tooLarge = false;  // magnitude beyond the unsigned 32-bit range
    std::uint64_t magnitude = 0;
};

// White space, an optional sign, then decimal digits up to the first
// character that is not one.
ScannedDecimal scanDecimal(ustring_view text)
{
    ScannedDecimal result;
    std::size_t i = skipSpace(text);
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        result.negative = text[i] == u'-';
        ++i;
    }
    for (; i < text.size() && isDigit(text[i]); ++i) {
        result.used = true;
        if (!result.tooLarge) {
            result.magnitude = result.magnitude * 10 + static_cast<unsigned>(text[i] - u'0');
            result.tooLarge = result.magnitude > kUint32Limit;
        }
    }
    return result;
}

// Characters that can stand in a number strtod reads: digits, signs, point,
// exponents, hex digits and the letters and brackets of "inf" and "nan(...)".
bool mayBelongToNumber(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'+' || c == u'-' ||
           c == u'.' || c == u'_' || c == u'(' || c == u')';
}

locale_t cLocale()
{
    return cNumericLocale();
}

// ---- Paths -------------------------------------------------------------------

constexpr char16_t kPathSeparator = u'/';
constexpr const char* kRelativeFromRootedError = "Cannot uncomplete a path relative path from a rooted base";

bool isRooted(ustring_view path)
{
    return !path.empty() && path.front() == kPathSeparator;
}

// The path's elements; repeated and trailing separators make no element.
std::vector<ustring_view> pathElements(ustring_view path)
{
    std::vector<ustring_view> elements;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t stop = path.find(kPathSeparator, start);
        if (stop == ustring_view::npos)
            stop = path.size();
        if (stop > start)
            elements.push_back(path.substr(start, stop - start));
        start = stop + 1;
    }
    return elements;
}

ustring_view afterRoot(ustring_view path)
{
    const auto first = path.find_first_not_of(kPathSeparator);
    return first == ustring_view::npos ? ustring_view() : path.substr(first);
}

ustring relativeFromElements(ustring_view path, ustring_view base)
{
    const auto pathParts = pathElements(path);
    const auto baseParts = pathElements(base);
    std::size_t shared = 0;
    while (shared < pathParts.size() && shared < baseParts.size() && pathParts[shared] == baseParts[shared])
        ++shared;

    ustring result;
    auto append = [&result](ustring_view element) {
        if (!result.empty())
            result += kPathSeparator;
        result += element;
    };
    for (std::size_t i = shared; i < baseParts.size(); ++i)
        append(u"..");
    for (std::size_t i = shared; i < pathParts.size(); ++i)
        append(pathParts[i]);
    return result;
}

// ---- XML indentation -----------------------------------------------------------

// +1 per opening tag, -1 per closing tag, 0 per empty element.
int tagBalance(ustring_view line)
{
    int balance = 0;
    bool closing = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == u'<') {
            closing = i + 1 < line.size() && line[i + 1] == u'/';
        } else if (line[i] == u'>') {
            if (closing)
                --balance;
            else if (i == 0 || line[i - 1] != u'/')
                ++balance;
            closing = false;
        }
    }
    return balance;
}

}  // namespace

// ---- UTF-8 and UTF-16 ----------------------------------------------------------

bool utf8ToWide(std::string_view in, ustring& out)
{
    ustring decoded(in.size(), u'\0');
    std::size_t written = 0;
    if (!decodeUtf8Units(in, decoded.data(), written))
        return false;
    decoded.resize(written);
    out.swap(decoded);
    return true;
}

ustring utf8StringToWide(std::string_view in)
{
    ustring out;
    utf8ToWide(in, out);
    return out;
}

ustring utf8CStringToWide(const char* in)
{
    return in == nullptr ? ustring() : utf8StringToWide(std::string_view(in));
}

bool utf8ToUtf16Units(std::string_view in, unit_vector& out)
{
    out.resize(in.size());
    std::size_t written = 0;
    if (!decodeUtf8Units(in, out.data(), written))
        return false;
    out.resize(written);
    return true;
}

bool utf16ToUtf8(const char16_t* begin, const char16_t* end, std::string& out)
{
    return encodeUnitsToUtf8(begin, end, out, InvalidUnits::fail);
}

bool utf16ToUtf8(const unit_vector& in, std::string& out)
{
    return encodeUnitsToUtf8(in.data(), in.data() + in.size(), out, InvalidUnits::fail);
}

bool wideToUtf8(ustring_view in, std::string& out)
{
    const ustring_view text = upToZero(in);
    return encodeUnitsToUtf8(text.data(), text.data() + text.size(), out, InvalidUnits::fail);
}

bool wideToUtf8Checked(ustring_view in, std::string& out)
{
    return encodeUnitsToUtf8(in.data(), in.data() + in.size(), out, InvalidUnits::fail);
}

std::string toUtf8(ustring_view in)
{
    std::string out;
    encodeUnitsToUtf8(in.data(), in.data() + in.size(), out, InvalidUnits::drop);
    return out;
}

std::string wideToUtf8Portable(ustring_view in)
{
    std::string out;
    encodeUnitsToUtf8(in.data(), in.data() + in.size(), out, InvalidUnits::keep);
    return out;
}

bool wideToUnits(ustring_view in, unit_vector& out)
{
    out.assign(in.begin(), in.end());
    return true;
}

unit_vector wideToUnits(ustring_view in)
{
    return unit_vector(in.begin(), in.end());
}

bool utf16UnitsToWide(const unit_vector& in, ustring& out)
{
    out.assign(in.begin(), in.end());
    return true;
}

bool copyWideText(ustring_view in, ustring& out)
{
    out.assign(in);
    return true;
}

bool copyWideToZero(ustring_view in, ustring& out)
{
    out.assign(upToZero(in));
    return true;
}

bool cp1252ToUtf8(const char* text, std::size_t length, std::string& out)
{
    if (text == nullptr)
        return false;
    ustring wide;
    wide.reserve(length);
    for (std::size_t i = 0; i < length && text[i] != '\0'; ++i) {
        wide += cp1252ByteToUnit(static_cast<unsigned char>(text[i]));
    }
    std::string encoded;
    if (!encodeUnitsToUtf8(wide.data(), wide.data() + wide.size(), encoded, InvalidUnits::fail))
        return false;
    out.swap(encoded);
    return true;
}

char16_t cp1252ByteToUnit(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0x9F ? kCp1252HighBlock[byte - 0x80] : static_cast<char16_t>(byte);
}

int cp1252UnitToByte(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return unit;
    for (std::size_t i = 0; i < kCp1252HighBlock.size(); ++i) {
        if (kCp1252HighBlock[i] == unit)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

// ---- Four-character keys ----------------------------------------------------------

std::uint32_t fourCharCodeFromText(ustring_view text)
{
    std::uint32_t key = 0;
    const std::size_t count = text.size() < 4 ? text.size() : 4;
    for (std::size_t i = 0; i < count; ++i)
        key = (key << 8) + (text[i] & 0xFFu);
    return key;
}

ustring fourCharCodeToText(std::uint32_t key)
{
    ustring text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        // Bytes of 0x80 and above, which no key of the program holds, come out as Latin-1.
        const auto byte = static_cast<char16_t>((key >> shift) & 0xFFu);
        if (byte != 0)
            text += byte;
    }
    return text;
}

// ---- Numbers and booleans ------------------------------------------------------------

bool parseDouble(ustring_view text, double& out)
{
    if (text.empty())
        return false;
    // strtod reads 8-bit text: hand it the run of characters that could
    // belong to the number, under the "C" locale so the decimal point is ".".
    std::string number;
    for (std::size_t i = skipSpace(text); i < text.size() && mayBelongToNumber(text[i]); ++i)
        number += static_cast<char>(text[i]);
    const locale_t locale = cLocale();
    if (number.empty() || locale == static_cast<locale_t>(nullptr))
        return false;
    char* stop = nullptr;
    const double value = strtod_l(number.c_str(), &stop, locale);
    if (stop == number.c_str())
        return false;
    out = value;
    return true;
}

bool parseFloat(ustring_view text, float& out)
{
    double value = 0;
    if (!parseDouble(text, value))
        return false;
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    if (value > kFloatMax)
        out = std::numeric_limits<float>::infinity();
    else if (value < -kFloatMax)
        out = -std::numeric_limits<float>::infinity();
    else
        out = static_cast<float>(value);
    return true;
}

bool parseInt(ustring_view text, std::int32_t& out)
{
    if (text.empty())
        return false;
    const ScannedDecimal scanned = scanDecimal(text);
    // A value beyond the unsigned range is refused rather than read as 0xFFFFFFFF.
    if (!scanned.used || scanned.tooLarge)
        return false;
    std::uint32_t value = static_cast<std::uint32_t>(scanned.magnitude);
    if (scanned.negative)
        value = 0u - value;  // modulo 2^32, as the C runtime's unsigned conversion
    out = static_cast<std::int32_t>(value);
    return true;
}

bool parseIntInRange(ustring_view text, std::int32_t& out, std::int32_t min, std::int32_t max)
{
    if (text.empty())
        return false;
    const ScannedDecimal scanned = scanDecimal(text);
    if (!scanned.used)
        return false;
    constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();
    // Saturates at the signed 32-bit limits.
    std::int64_t value = 0;
    if (scanned.negative)
        value = scanned.tooLarge ? kLowest : std::max(kLowest, -static_cast<std::int64_t>(scanned.magnitude));
    else
        value = scanned.tooLarge ? kHighest : std::min(kHighest, static_cast<std::int64_t>(scanned.magnitude));
    if (value < min || value > max)
        return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

namespace {

bool equalsIgnoringCase(ustring_view text, std::string_view word)
{
    if (text.size() != word.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != static_cast<char16_t>(word[i]))
            return false;
    }
    return true;
}

}  // namespace

bool parseBool(ustring_view text, bool& out)
{
    if (text.empty())
        return false;
    for (const char* word : {"true", "yes", "1"}) {
        if (equalsIgnoringCase(text, word)) {
            out = true;
            return true;
        }
    }
    for (const char* word : {"false", "no", "0"}) {
        if (equalsIgnoringCase(text, word)) {
            out = false;
            return true;
        }
    }
    return false;
}

// ---- Letters ------------------------------------------------------------------------

bool isAllUpperLetters(ustring_view text)
{
    for (const char16_t c : text) {
        if (c < u'A' || c > u'Z')
            return false;
    }
    return true;
}

void toUpperText(ustring& text)
{
    for (char16_t& c : text) {
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    }
}

// ---- Paths --------------------------------------------------------------------------

ustring makeRelativePath(const ustring& path, const ustring& base)
{
    const bool pathRooted = isRooted(path);
    const bool baseRooted = isRooted(base);
    if (pathRooted) {
        // Only one root exists here ("/"), so differing roots mean a relative base.
        if (!baseRooted)
            return path;
        return relativeFromElements(afterRoot(path), afterRoot(base));
    }
    if (baseRooted)
        throw std::runtime_error(kRelativeFromRootedError);
    return relativeFromElements(path, base);
}

// ---- XML text -------------------------------------------------------------------------

ustring indentXmlText(ustring_view xml)
{
    constexpr ustring_view kDeclaration = u"<?xml";
    ustring result;
    result.reserve(xml.size() + xml.size() / 8);
    int depth = 0;
    std::size_t start = 0;
    while (true) {
        // Every CR and every LF ends a line, so CR LF leaves an empty line between.
        std::size_t stop = xml.find_first_of(u"\r\n", start);
        if (stop == ustring_view::npos)
            stop = xml.size();
        const ustring_view line = xml.substr(start, stop - start);

        const int balance = line.starts_with(kDeclaration) ? 0 : tagBalance(line);
        const int indent = balance < 0 ? depth + balance : depth;
        for (int i = 0; i < indent; ++i)
            result += u'\t';
        result += line;
        result += u'\n';
        depth = balance > 0 ? indent + balance : indent;

        if (stop == xml.size())
            break;
        start = stop + 1;
    }
    return result;
}

// ---- Messages -----------------------------------------------------------------------------

void setTwoPartMessage(ustring& target, ustring_view first, ustring_view second)
{
    ustring message;
    message.reserve(first.size() + 1 + second.size());
    message += first;
    message += u' ';
    message += second;
    target.swap(message);
}

std::size_t utf8ToWideTolerant(std::string_view in, ustring& out)
{
    out.clear();
    out.reserve(in.size());
    return decodeUtf8Tolerant(reinterpret_cast<const unsigned char*>(in.data()), in.size(),
                              [&out](char16_t c) { out.push_back(c); });
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

locale_t cNumericLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

CLocaleScope::CLocaleScope()
{
    const locale_t locale = cNumericLocale();
    if (locale != static_cast<locale_t>(nullptr))
        m_previous = uselocale(locale);
}

CLocaleScope::~CLocaleScope()
{
    if (m_previous != static_cast<locale_t>(nullptr))
        uselocale(m_previous);
}
