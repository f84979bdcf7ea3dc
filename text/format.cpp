/*
 * Formats printf-style text for wide and narrow strings and scans narrow text, with numbers in the
 * "C" locale. Formatting writes to a Sink, either a bounded buffer or a growing string; formatInto
 * copies the argument list, switches the locale and runs formatBody. That walks the format once:
 * parseConversion reads one conversion, numbers are rebuilt as a narrow format for snprintf, and
 * text goes through putText or putForeignText. Arguments are taken strictly in format order from a
 * single list, so a conversion that cannot be read ends the run. Scanning rewrites length prefixes
 * and hands over to vsscanf.
 */
#include "text/format.h"

#include "text/c_locale.h"
#include "text/text_convert.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Output of one formatting run: either a bounded buffer (no allocation) or a
// growing string. `total` counts every unit the whole text needs.
template <class Ch>
struct Sink {
    // Used when text is null. Units beyond limit are counted but not stored, so buffer may be null
    // as long as limit is 0.
    Ch* buffer = nullptr;
    std::size_t limit = 0;  // units that may be written to buffer
    std::basic_string<Ch>* text = nullptr;
    std::size_t total = 0;

    void put(Ch c)
    {
        if (text)
            text->push_back(c);
        else if (total < limit)
            buffer[total] = c;
        // Counts dropped units too; comparing total with limit afterwards shows whether the text
        // was cut.
        ++total;
    }
    void put(const Ch* units, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            put(units[i]);
    }
    void pad(std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            put(Ch(' '));
    }
};

struct Conversion {
    // Flags in the order read, copied as they stand into the snprintf format. At most 7 are kept;
    // further ones are dropped, though a '-' still sets leftAlign.
    char flags[8] = {};
    int flagCount = 0;
    bool leftAlign = false;
    // -1 means not given, for width and precision alike. A precision of 0 is different: "%.0s"
    // prints no text.
    int width = -1;
    int precision = -1;
    enum class Length { none, hh, h, l, ll, L, z, j, t } length = Length::none;
    char conversion = 0;
};

template <class Ch>
int unitAt(const Ch* p)
{
    // Without the unsigned cast a byte from 0x80 up could turn negative and pass parseConversion's
    // check for c > 127.
    if constexpr (sizeof(Ch) == 1)
        return static_cast<unsigned char>(*p);
    else
        return static_cast<int>(*p);
}

// Parses the part of a conversion after '%'. Returns the position after it,
// or nullptr for a format this formatter does not take.
template <class Ch>
const Ch* parseConversion(const Ch* p, Conversion& conv, std::va_list& args)
{
    // A leading 0 is a flag, so "%05d" gives the flag '0' and the width 5.
    for (;; ++p) {
        int c = unitAt(p);
        if (c == '-' || c == '+' || c == ' ' || c == '#' || c == '0') {
            if (c == '-')
                conv.leftAlign = true;
            if (conv.flagCount < 7)
                conv.flags[conv.flagCount++] = static_cast<char>(c);
        } else {
            break;
        }
    }
    if (unitAt(p) == '*') {
        int w = va_arg(args, int);
        if (w < 0) {
            conv.leftAlign = true;
            if (conv.flagCount < 7)
                conv.flags[conv.flagCount++] = '-';
            // A negative width means left-aligned, so -8 becomes 8 with a '-' flag. INT32_MIN has
            // no positive counterpart in int, and negating it would overflow.
            w = w == INT32_MIN ? INT32_MAX : -w;
        }
        conv.width = w;
        ++p;
    } else if (unitAt(p) >= '0' && unitAt(p) <= '9') {
        long w = 0;
        while (unitAt(p) >= '0' && unitAt(p) <= '9') {
            w = w * 10 + (unitAt(p) - '0');
            // Stops long digit runs before w can overflow and bounds a width spelled in the
            // format; 100000 itself is still accepted.
            if (w > 100000)
                return nullptr;
            ++p;
        }
        conv.width = static_cast<int>(w);
    }
    if (unitAt(p) == '.') {
        ++p;
        if (unitAt(p) == '*') {
            int prec = va_arg(args, int);
            // A negative precision argument counts as none given, while a lone "." reads as 0
            // below.
            conv.precision = prec < 0 ? -1 : prec;
            ++p;
        } else {
            long prec = 0;
            while (unitAt(p) >= '0' && unitAt(p) <= '9') {
                prec = prec * 10 + (unitAt(p) - '0');
                if (prec > 100000)
                    return nullptr;
                ++p;
            }
            conv.precision = static_cast<int>(prec);
        }
    }
    using L = Conversion::Length;
    switch (unitAt(p)) {
    case 'h':
        ++p;
        conv.length = L::h;
        if (unitAt(p) == 'h') {
            conv.length = L::hh;
            ++p;
        }
        break;
    case 'l':
        ++p;
        conv.length = L::l;
        if (unitAt(p) == 'l') {
            conv.length = L::ll;
            ++p;
        }
        break;
    case 'L':
        conv.length = L::L;
        ++p;
        break;
    case 'w':
        // "%ws", "%wc": wide text, as "%ls" and "%lc".
        if (unitAt(p + 1) != 's' && unitAt(p + 1) != 'S' && unitAt(p + 1) != 'c' && unitAt(p + 1) != 'C')
            return nullptr;
        conv.length = L::l;
        ++p;
        break;
    case 'z':
        conv.length = L::z;
        ++p;
        break;
    case 'j':
        conv.length = L::j;
        ++p;
        break;
    case 't':
        conv.length = L::t;
        ++p;
        break;
    case 'I':
        // "%I64d", "%I32d", and "%Id" (pointer-sized).
        if (unitAt(p + 1) == '6' && unitAt(p + 2) == '4') {
            conv.length = L::ll;
            p += 3;
        } else if (unitAt(p + 1) == '3' && unitAt(p + 2) == '2') {
            conv.length = L::none;
            p += 3;
        } else {
            // "%Id" is read by formatBody as ptrdiff_t, "%Iu" and "%Ix" as size_t.
            conv.length = L::z;
            ++p;
        }
        break;
    default:
        break;
    }
    int c = unitAt(p);
    // The format ended inside a conversion, or the unit is not ASCII and would not fit the cast to
    // char.
    if (c == 0 || c > 127)
        return nullptr;
    conv.conversion = static_cast<char>(c);
    return p + 1;
}

// Appends the decimal digits of v to out at pos.
void appendNumber(char* out, std::size_t& pos, int v)
{
    char digits[12];
    int n = 0;
    // Digits come out lowest first: 120 is stored as 0, 2, 1 and copied back reversed. The do loop
    // makes 0 print as one digit. v must not be negative.
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0 && n < 11);
    while (n > 0)
        out[pos++] = digits[--n];
}

// Builds the narrow C format of one numeric conversion into out (at least 48
// bytes), without allocating.
void narrowFormat(const Conversion& conv, const char* length, char* out, std::size_t)
{
    // "%-08.3I64d" comes out as "%-08.3lld". The longest result is 33 bytes: the percent sign, 7
    // flags, two numbers of 10 digits, a point, 2 length letters, the conversion and the zero.
    std::size_t pos = 0;
    out[pos++] = '%';
    for (int i = 0; i < conv.flagCount; ++i)
        out[pos++] = conv.flags[i];
    if (conv.width >= 0)
        appendNumber(out, pos, conv.width);
    if (conv.precision >= 0) {
        out[pos++] = '.';
        appendNumber(out, pos, conv.precision);
    }
    while (*length)
        out[pos++] = *length++;
    out[pos++] = conv.conversion;
    out[pos] = 0;
}

// Writes text with the width and precision of conv; precision cuts, width pads.
template <class Ch, class Unit>
void putText(Sink<Ch>& sink, const Conversion& conv, const Unit* text, std::size_t length)
{
    // Cutting comes before padding: "abc" with width 6 and precision 2 gives four spaces and "ab".
    // Padding is spaces even under a '0' flag.
    if (conv.precision >= 0 && length > static_cast<std::size_t>(conv.precision))
        length = static_cast<std::size_t>(conv.precision);
    std::size_t padding = conv.width > 0 && static_cast<std::size_t>(conv.width) > length
                              ? static_cast<std::size_t>(conv.width) - length
                              : 0;
    if (!conv.leftAlign)
        sink.pad(padding);
    for (std::size_t i = 0; i < length; ++i)
        sink.put(static_cast<Ch>(text[i]));
    if (conv.leftAlign)
        sink.pad(padding);
}

template <class Ch>
std::size_t zeroLength(const Ch* s)
{
    std::size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

// The text argument of the other width: "%S" in a wide format, "%s"/"%S"
// crossing widths in a narrow one.
template <class Ch>
void putForeignText(Sink<Ch>& sink, const Conversion& conv, const void* arg)
{
    // The argument must end in a zero even when a precision is given: all of it is converted, and
    // putText then cuts the converted units.
    if constexpr (sizeof(Ch) == 2) {
        const char* s = arg ? static_cast<const char*>(arg) : "(null)";
        ustring wide;
        if (!utf8ToWide(s, wide)) {
            // Not UTF-8: take the bytes as Latin-1 rather than lose the text.
            for (const char* q = s; *q; ++q)
                wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*q)));
        }
        putText(sink, conv, wide.data(), wide.size());
    } else {
        const char16_t* s = arg ? static_cast<const char16_t*>(arg) : u"(null)";
        std::string narrow = toUtf8(ustring_view(s, zeroLength(s)));
        putText(sink, conv, narrow.data(), narrow.size());
    }
}

template <class Ch>
bool formatBody(Sink<Ch>& sink, const Ch* format, std::va_list& args)
{
    using L = Conversion::Length;
    const Ch* p = format;
    char cformat[64];
    char number[512];
    while (*p) {
        if (unitAt(p) != '%') {
            sink.put(*p++);
            continue;
        }
        ++p;
        if (unitAt(p) == '%') {
            sink.put(Ch('%'));
            ++p;
            continue;
        }
        Conversion conv;
        p = parseConversion(p, conv, args);
        if (!p)
            return false;
        // Stays negative unless snprintf ran. The character and text cases write to the sink
        // themselves and continue past the check below.
        int written = -1;
        switch (conv.conversion) {
        case 'd':
        case 'i': {
            switch (conv.length) {
            case L::ll:
                narrowFormat(conv, "ll", cformat, sizeof cformat);
                written = std::snprintf(number, sizeof number, cformat, va_arg(args, long long));
                break;
            case L::l:
                narrowFormat(conv, "l", cformat, sizeof cformat);
                written = std::snprintf(number, sizeof number, cformat, va_arg(args, long));
                break;
            case L::z:
            case L::t:
                // Letter and va_arg type must match: t with ptrdiff_t here, z with size_t in the
                // unsigned group. This is how "%Id" and "%zd" get a signed pointer-sized value.
                narrowFormat(conv, "t", cformat, sizeof cformat);
                written = std::snprintf(number, sizeof number, cformat, va_arg(args, std::ptrdiff_t));
                break;
            case L::j:
                narrowFormat(conv, "j", cformat, sizeof cformat);
                written = std::snprintf(number, sizeof number, cformat, va_arg(args, std::intmax_t));
                break;
            case L::hh:
                narrowFormat(conv, "", cformat, sizeof cformat);
                // Small integers arrive promoted to int. The cast cuts the value to its width and
                // no length letter is needed: 300 under "%hhd" prints 44.
                written = std::snprintf(number, sizeof number, cformat, static_cast<signed char>(va_arg(args, int)));
                break;
            case L::h:
                narrowFormat(conv, "", cformat, sizeof cformat);
                written = std::snprintf(number, sizeof number, cformat, static_cast<short>(va_arg(args, int)));
                break;
            default:
                narrowFormat(conv, "", cformat, sizeof cformat);
                written = std::snprintf(number, sizeof number, cformat, va_arg(args, int));
                break;
            }
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            switch (conv.length) {
            case L::ll:
                narrowFormat(conv, "ll", cformat, sizeof cformat);
                written = std::snprintf(number, sizeof number, cformat, va_arg(args, unsigned long long));
                break;
            case L::l:
                narrowFormat(conv, "l", cformat, sizeof cformat);
                written = std::snprintf(number, sizeof number, cformat, va_arg(args, unsigned long));
                break;
            case L::z:
            case L::t:
                narrowFormat(conv, "z", cformat, sizeof cformat);
                written = std::snprintf(number, sizeof number, cformat, va_arg(args, std::size_t));
                break;
            case L::j:
                narrowFormat(conv, "j", cformat, sizeof cformat);
                written = std::snprintf(number, sizeof number, cformat, va_arg(args, std::uintmax_t));
                break;
            case L::hh:
                narrowFormat(conv, "", cformat, sizeof cformat);
                written = std::snprintf(number, sizeof number, cformat,
                                        static_cast<unsigned char>(va_arg(args, unsigned int)));
                break;
            case L::h:
                narrowFormat(conv, "", cformat, sizeof cformat);
                written = std::snprintf(number, sizeof number, cformat,
                                        static_cast<unsigned short>(va_arg(args, unsigned int)));
                break;
            default:
                narrowFormat(conv, "", cformat, sizeof cformat);
                written = std::snprintf(number, sizeof number, cformat, va_arg(args, unsigned int));
                break;
            }
            break;
        }
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            // long double is passed differently from double, so only L may fetch it; float
            // arguments arrive as double.
            if (conv.length == L::L) {
                narrowFormat(conv, "L", cformat, sizeof cformat);
                written = std::snprintf(number, sizeof number, cformat, va_arg(args, long double));
            } else {
                narrowFormat(conv, "", cformat, sizeof cformat);
                written = std::snprintf(number, sizeof number, cformat, va_arg(args, double));
            }
            break;
        case 'p':
            narrowFormat(conv, "", cformat, sizeof cformat);
            written = std::snprintf(number, sizeof number, cformat, va_arg(args, void*));
            break;
        case 'c':
        case 'C': {
            // "%c" is a character of the format's own width; "%C" of the other.
            unsigned int c = va_arg(args, unsigned int);
            // In a narrow format "%c" and "%lC" are own, while "%C" and "%lc" are a wide unit
            // converted to UTF-8. A wide format takes the unit directly in all these cases.
            bool own = (conv.conversion == 'c') != (conv.length == L::l && sizeof(Ch) == 1);
            if (sizeof(Ch) == 2 || own) {
                Ch unit = static_cast<Ch>(c);
                putText(sink, conv, &unit, 1);
            } else {
                char16_t wide[2] = {static_cast<char16_t>(c), 0};
                putForeignText(sink, conv, wide);
            }
            continue;
        }
        case 's':
        case 'S': {
            const void* arg = va_arg(args, const void*);
            // In a wide format "%s", "%ls" and "%ws" take wide text, "%S" and "%hs" take 8-bit
            // text. In a narrow one "%s" takes 8-bit text, "%S", "%ls" and "%ws" wide text.
            bool own = (conv.conversion == 's') && !(conv.length == L::l && sizeof(Ch) == 1);
            if (sizeof(Ch) == 2 && conv.conversion == 's' && conv.length == L::h)
                own = false;  // "%hs": 8-bit text in a wide format
            if (own) {
                const Ch* s = arg ? static_cast<const Ch*>(arg) : nullptr;
                if (!s) {
                    static const Ch nullText[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
                    s = nullText;
                }
                std::size_t n = 0;
                while (s[n] && (conv.precision < 0 || n < static_cast<std::size_t>(conv.precision)))
                    ++n;
                putText(sink, conv, s, n);
            } else {
                putForeignText(sink, conv, arg);
            }
            continue;
        }
        default:
            return false;  // "%n" and unknown conversions
        }
        if (written < 0)
            return false;
        // snprintf returns the full length even when it had to cut, so the count is held to the
        // 511 characters number really contains.
        std::size_t n =
            static_cast<std::size_t>(written) < sizeof number ? static_cast<std::size_t>(written) : sizeof number - 1;
        for (std::size_t i = 0; i < n; ++i)
            sink.put(static_cast<Ch>(static_cast<unsigned char>(number[i])));
    }
    return true;
}

// va_list is an array type on some ABIs; a local copy can be passed by reference.
template <class Ch>
bool formatInto(Sink<Ch>& sink, const Ch* format, std::va_list argsIn)
{
    std::va_list args;
    // The caller's list is left unmoved, so it may be used again after the call.
    va_copy(args, argsIn);
    // Lives until the return, so snprintf writes '.' as the decimal point and the thread then gets
    // its former locale back.
    const CLocaleScope numbers;
    bool ok = formatBody(sink, format, args);
    va_end(args);
    return ok;
}

template <class Ch>
std::basic_string<Ch> formatToString(const Ch* format, std::va_list args)
{
    std::basic_string<Ch> text;
    if (!format)
        return text;
    Sink<Ch> sink;
    sink.text = &text;
    // A format that fails part way still yields the text before the failing conversion: "a%nb"
    // gives "a".
    formatInto(sink, format, args);
    return text;
}

}  // namespace

int vformatWide(char16_t* buffer, std::size_t capacity, std::size_t maxCount, const char16_t* format, std::va_list args)
{
    if (!buffer || capacity == 0)
        return -1;
    // From here on buffer is terminated on each return, even for a null format.
    buffer[0] = 0;
    if (!format)
        return -1;
    Sink<char16_t> sink;
    sink.buffer = buffer;
    // One unit is held back for the zero. With capacity 4, "abcd" leaves "abc" in buffer and
    // returns -1, while "abc" returns 3.
    sink.limit = capacity - 1;
    if (maxCount != kFormatTruncate && maxCount < sink.limit)
        sink.limit = maxCount;
    bool ok = formatInto(sink, format, args);
    std::size_t end = sink.total < sink.limit ? sink.total : sink.limit;
    buffer[end] = 0;
    if (!ok || sink.total > sink.limit)
        return -1;
    return static_cast<int>(sink.total);
}

int formatWide(char16_t* buffer, std::size_t capacity, std::size_t maxCount, const char16_t* format, ...)
{
    std::va_list args;
    va_start(args, format);
    int result = vformatWide(buffer, capacity, maxCount, format, args);
    va_end(args);
    return result;
}

ustring vformatWideString(const char16_t* format, std::va_list args)
{
    return formatToString(format, args);
}

ustring formatWideString(const char16_t* format, ...)
{
    std::va_list args;
    va_start(args, format);
    ustring text = vformatWideString(format, args);
    va_end(args);
    return text;
}

int vformatNarrow(char* buffer, std::size_t capacity, const char* format, std::va_list args)
{
    if (!format)
        return -1;
    Sink<char> sink;
    sink.buffer = buffer;
    // Capacity 0 stores nothing and just measures, so buffer may then be null.
    sink.limit = capacity > 0 ? capacity - 1 : 0;
    bool ok = formatInto(sink, format, args);
    if (buffer && capacity > 0)
        buffer[sink.total < sink.limit ? sink.total : sink.limit] = 0;
    // Unlike vformatWide, a cut text is no failure: the full length is returned, so "abcd" with
    // capacity 4 leaves "abc" and returns 4.
    return ok ? static_cast<int>(sink.total) : -1;
}

int formatNarrow(char* buffer, std::size_t capacity, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    int result = vformatNarrow(buffer, capacity, format, args);
    va_end(args);
    return result;
}

std::string vformatNarrowString(const char* format, std::va_list args)
{
    return formatToString(format, args);
}

std::string formatNarrowString(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    std::string text = vformatNarrowString(format, args);
    va_end(args);
    return text;
}

int printToFile(std::FILE* stream, const char* format, ...)
{
    if (!stream)
        return -1;
    std::va_list args;
    va_start(args, format);
    // The text is built in full before the first write. A null format gives an empty text, so
    // nothing is written.
    std::string text = vformatNarrowString(format, args);
    va_end(args);
    std::size_t written = std::fwrite(text.data(), 1, text.size(), stream);
    // ferror stays set until cleared, so an error from an earlier write also makes this call
    // return -1.
    if (written != text.size() || std::ferror(stream))
        return -1;
    return static_cast<int>(written);
}

int vscanNarrow(const char* text, const char* format, std::va_list args)
{
    if (!text || !format)
        return EOF;
    // glibc's sscanf with the 64-bit length spelled its way.
    std::string cformat;
    for (const char* p = format; *p; ++p) {
        cformat.push_back(*p);
        if (*p != '%')
            continue;
        // Both signs are copied together; otherwise the second would be taken for the start of a
        // conversion.
        if (p[1] == '%') {
            cformat.push_back(*++p);
            continue;
        }
        // p stays on the last unit copied and p[1] looks ahead. "%*4I64d" becomes "%*4lld".
        while (p[1] == '*' || (p[1] >= '0' && p[1] <= '9'))
            cformat.push_back(*++p);
        if (p[1] == 'I' && p[2] == '6' && p[3] == '4') {
            cformat += "ll";
            // Leaves p on the prefix's last digit; the loop's ++p then reaches the conversion
            // letter. "%I32d" becomes "%d" the same way.
            p += 3;
        } else if (p[1] == 'I' && p[2] == '3' && p[3] == '2') {
            p += 3;
        } else if (p[1] == 'n') {
            return EOF;  // no "%n": a scan never writes positions
        }
    }
    std::va_list copy;
    va_copy(copy, args);
    const CLocaleScope numbers;
    int result = std::vsscanf(text, cformat.c_str(), copy);
    va_end(copy);
    return result;
}

int scanNarrow(const char* text, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    int result = vscanNarrow(text, format, args);
    va_end(args);
    return result;
}
