// The text object's IStringFormat: numbers written and read through the
// one formatter and scanner of text/ (in the "C" locale), the "%(n)"
// placeholders, and the String operations over them.

#include "cloud/base/auto_ptr.h"
#include "cloud/base/character_class.h"
#include "cloud/base/unicode_text.h"
#include "cloud/base/variant.h"
#include "cloud/base/zyn_string.h"
#include "text/format.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <string>

namespace Zyn {

namespace {

// Numbers are read from and written into 256-byte buffers (255 characters).
constexpr std::int32_t kNumberBufferBytes = 256;
// Literal units of appendFormat are collected in blocks of this many.
constexpr std::int32_t kLiteralBlockUnits = 256;
constexpr std::int32_t kNoWidth = -1;

enum class PlaceholderType { none, integer, hex, floating, text };

struct Placeholder {
    PlaceholderType type = PlaceholderType::none;
    std::int32_t argument = 0;  // 1-based; 0 is no argument
    std::int32_t width = kNoWidth;
};

PlaceholderType typeNamed(const std::string& name)
{
    if (name == "int" || name == "i")
        return PlaceholderType::integer;
    if (name == "hex" || name == "x")
        return PlaceholderType::hex;
    if (name == "float" || name == "f")
        return PlaceholderType::floating;
    if (name == "string" || name == "s")
        return PlaceholderType::text;
    return PlaceholderType::none;
}

bool isDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

// Decimal digits from position on, saturating rather than overflowing.
std::int32_t readDecimal(ustring_view format, std::size_t& position)
{
    std::int64_t value = 0;
    while (position < format.size() && isDigit(format[position])) {
        value =
            std::min<std::int64_t>(value * 10 + (format[position] - u'0'), std::numeric_limits<std::int32_t>::max());
        ++position;
    }
    return static_cast<std::int32_t>(value);
}

// Reads a placeholder whose '%' stands before position; position ends after
// its ')'. False for a malformed one (the format ends before ')').
bool readPlaceholder(ustring_view format, std::size_t& position, Placeholder& out)
{
    std::string name;
    while (position < format.size() && format[position] != u'(') {
        const char16_t unit = format[position++];
        name.push_back(unit > 254 ? '?' : static_cast<char>(unit));
    }
    if (position >= format.size())
        return false;
    ++position;
    out.type = typeNamed(name);
    out.argument = readDecimal(format, position);
    out.width = kNoWidth;
    if (position < format.size() && format[position] == u':') {
        ++position;
        if (position < format.size() && isDigit(format[position]))
            out.width = readDecimal(format, position);
    }
    while (position < format.size() && format[position] != u')')
        ++position;
    if (position >= format.size())
        return false;
    ++position;
    return true;
}

ustring_view unitsOf(IString* text)
{
    UnicodeText* object = UnicodeText::of(text);
    if (object == nullptr || object->chars() == nullptr)
        return {};
    return ustring_view(object->chars());
}

// The text's first 255 characters as ASCII.
void numberText(const UnicodeText& text, char (&buffer)[kNumberBufferBytes])
{
    buffer[0] = '\0';
    text.toCString(kEncodingAscii, buffer, kNumberBufferBytes);
}

Result appendNumberText(UnicodeText& text, const char* format, std::int64_t value)
{
    char buffer[kNumberBufferBytes];
    formatNarrow(buffer, sizeof buffer, format, static_cast<long long>(value));
    return text.appendCString(kEncodingAscii, buffer, -1);
}

// "%0<width>I64<conversion>" for width >= 1, else "%I64<conversion>".
Result appendWideNumber(UnicodeText& text, std::int64_t value, std::int32_t width, char conversion)
{
    char format[32];
    if (width >= 1)
        formatNarrow(format, sizeof format, "%%0%dI64%c", width, conversion);
    else
        formatNarrow(format, sizeof format, "%%I64%c", conversion);
    return appendNumberText(text, format, value);
}

std::int64_t integerOf(const Variant& argument)
{
    if (argument.kind() == Variant::kInt)
        return argument.intValue();
    if (argument.kind() == Variant::kFloat)
        return static_cast<std::int64_t>(argument.floatValue());
    return 0;
}

double floatOf(const Variant& argument)
{
    if (argument.kind() == Variant::kFloat)
        return argument.floatValue();
    if (argument.kind() == Variant::kInt)
        return static_cast<double>(argument.intValue());
    return 0.0;
}

Result appendPlaceholder(UnicodeText& out, const Placeholder& placeholder, const Variant& argument)
{
    switch (placeholder.type) {
    case PlaceholderType::integer:
        return out.appendInt(integerOf(argument), placeholder.width);
    case PlaceholderType::hex:
        return out.appendHex(integerOf(argument), placeholder.width);
    case PlaceholderType::floating:
        return out.appendFloat(floatOf(argument), placeholder.width);
    case PlaceholderType::text: {
        // A number or object adds its textual form.
        String text;
        argument.toString(text);
        return out.appendString(text.text());
    }
    case PlaceholderType::none:
        break;
    }
    switch (argument.kind()) {
    case Variant::kInt:
        return out.appendInt(argument.intValue(), placeholder.width);
    case Variant::kFloat:
        return out.appendFloat(argument.floatValue(), placeholder.width);
    case Variant::kString:
        return argument.stringValue() != nullptr ? out.appendString(argument.stringValue()) : kResultOk;
    default:
        return kResultOk;
    }
}

// Whether a unit belongs to a number of the placeholder's type.
bool fitsNumber(PlaceholderType type, char16_t unit)
{
    if (isDigit(unit))
        return true;
    if (type == PlaceholderType::hex)
        return (unit >= u'A' && unit <= u'F') || (unit >= u'a' && unit <= u'f');
    if (type == PlaceholderType::floating)
        return unit == u'+' || unit == u'-' || unit == u'.' || unit == u'E' || unit == u'e';
    return false;
}

// Reads one placeholder's value from text at position into argument; false stops the walk.
bool scanPlaceholder(ustring_view text, std::size_t& position, const Placeholder& placeholder, Variant& argument)
{
    const std::size_t start = position;
    if (placeholder.type == PlaceholderType::text) {
        const CharacterClass& classes = CharacterClass::instance();
        std::size_t end = position;
        while (end < text.size() && !classes.isWhitespace(text[end]) &&
               (placeholder.width < 0 || end - start < static_cast<std::size_t>(placeholder.width)))
            ++end;
        String taken;
        taken.append(text.data() + start, static_cast<std::int32_t>(end - start));
        argument.setString(taken);
        argument.share();
        position = end;
        return true;
    }
    std::string number;
    if (position < text.size() && (text[position] == u'+' || text[position] == u'-'))
        number.push_back(static_cast<char>(text[position++]));
    const std::size_t digits = position;
    while (position < text.size() && fitsNumber(placeholder.type, text[position]))
        number.push_back(static_cast<char>(text[position++]));
    // A sign alone is no number.
    if (position == digits) {
        position = start;
        return false;
    }
    if (placeholder.type == PlaceholderType::floating) {
        double value = 0;
        if (scanNarrow(number.c_str(), "%lf", &value) != 1)
            return false;
        argument.setFloat(value);
        return true;
    }
    long long value = 0;
    const char* format = placeholder.type == PlaceholderType::hex ? "%I64x" : "%I64d";
    if (scanNarrow(number.c_str(), format, &value) != 1)
        return false;
    argument.setInt64(value);
    return true;
}

}  // namespace

Result UnicodeText::toFloat(double* value) const
{
    if (value == nullptr)
        return kResultFalse;
    *value = 0;
    char buffer[kNumberBufferBytes];
    numberText(*this, buffer);
    for (char& c : buffer) {
        if (c == '\0')
            break;
        if (c == ',') {
            c = '.';
            break;
        }
    }
    double read = 0;
    if (scanNarrow(buffer, "%lf", &read) != 1)
        return kResultFalse;
    *value = read;
    return kResultOk;
}

Result UnicodeText::toInt(std::int64_t* value) const
{
    if (value == nullptr)
        return kResultFalse;
    *value = 0;
    char buffer[kNumberBufferBytes];
    numberText(*this, buffer);
    const char* p = buffer;
    while (*p == ' ')
        ++p;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    if (*p < '0' || *p > '9')
        return kResultFalse;
    // Accumulated in 64 bits; an overlong number wraps as the original does.
    std::uint64_t accumulated = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        accumulated = accumulated * 10 + static_cast<std::uint64_t>(*p - '0');
    if (negative)
        accumulated = 0 - accumulated;
    *value = static_cast<std::int64_t>(accumulated);
    return kResultOk;
}

Result UnicodeText::toHex(std::int64_t* value) const
{
    if (value == nullptr)
        return kResultFalse;
    *value = 0;
    char buffer[kNumberBufferBytes];
    numberText(*this, buffer);
    unsigned long long read = 0;
    if (scanNarrow(buffer, "%I64x", &read) != 1)
        return kResultFalse;
    *value = static_cast<std::int64_t>(read);
    return kResultOk;
}

Result UnicodeText::appendInt(std::int64_t value, std::int32_t width)
{
    return appendWideNumber(*this, value, width, 'd');
}

Result UnicodeText::appendHex(std::int64_t value, std::int32_t width)
{
    return appendWideNumber(*this, value, width, 'X');
}

Result UnicodeText::appendFloat(double value, std::int32_t precision)
{
    char buffer[kNumberBufferBytes];
    if (precision < 0) {
        formatNarrow(buffer, sizeof buffer, "%.50g", value);
        return appendCString(kEncodingAscii, buffer, -1);
    }
    // Rounded at the precision with halves away from zero; a scale that
    // overflows leaves the value as it is (it has no digits that far).
    const double scale = std::pow(10.0, precision);
    const double scaled = value * scale;
    const double rounded = std::isfinite(scaled) ? std::round(scaled) / scale : value;
    char format[32];
    formatNarrow(format, sizeof format, "%%.0%dlf", precision);
    formatNarrow(buffer, sizeof buffer, format, rounded);
    return appendCString(kEncodingAscii, buffer, -1);
}

Result UnicodeText::appendFormat(IString* format, const Variant* args, std::int32_t count)
{
    if (format == nullptr)
        return kResultInvalidArgument;
    AutoPtr<UnicodeText> collected(new (std::nothrow) UnicodeText);
    if (!collected)
        return kResultOutOfMemory;
    const ustring_view units = unitsOf(format);
    char16_t block[kLiteralBlockUnits];
    std::int32_t held = 0;
    const auto flush = [&] {
        if (held > 0)
            collected->append(block, held);
        held = 0;
    };
    std::size_t position = 0;
    while (position < units.size()) {
        const char16_t unit = units[position++];
        if (unit == u'%' && position < units.size() && units[position] == u'%') {
            ++position;
        } else if (unit == u'%') {
            Placeholder placeholder;
            if (!readPlaceholder(units, position, placeholder))
                return kResultFalse;
            if (placeholder.argument < 1 || placeholder.argument > count || args == nullptr)
                return kResultFalse;
            flush();
            if (appendPlaceholder(*collected.get(), placeholder, args[placeholder.argument - 1]) != kResultOk)
                return kResultFalse;
            continue;
        }
        block[held++] = unit;
        if (held == kLiteralBlockUnits)
            flush();
    }
    flush();
    if (collected->isEmpty())
        return kResultOk;
    return appendString(collected.get()) == kResultOk ? kResultOk : kResultFalse;
}

std::int32_t UnicodeText::scanFormat(IString* format, Variant* args, std::int32_t count) const
{
    if (format == nullptr || isEmpty())
        return 0;
    const ustring_view pattern = unitsOf(format);
    const ustring_view text(m_chars);
    std::int32_t filled = 0;
    std::size_t position = 0;
    std::size_t read = 0;
    while (position < pattern.size()) {
        char16_t unit = pattern[position++];
        if (unit == u'%' && position < pattern.size() && pattern[position] == u'%') {
            ++position;
        } else if (unit == u'%') {
            Placeholder placeholder;
            if (!readPlaceholder(pattern, position, placeholder))
                break;
            if (placeholder.argument < 1 || placeholder.argument > count || args == nullptr)
                break;
            Variant& argument = args[placeholder.argument - 1];
            argument.clear();
            if (!scanPlaceholder(text, read, placeholder, argument))
                break;
            ++filled;
            continue;
        }
        if (read >= text.size() || text[read] != unit)
            break;
        ++read;
    }
    return filled;
}

namespace {

AutoPtr<IStringFormat> formatOf(IString* text)
{
    void* object = nullptr;
    if (text->queryInterface(kIidStringFormat, &object) != kResultOk)
        return AutoPtr<IStringFormat>();
    return AutoPtr<IStringFormat>(static_cast<IStringFormat*>(object));
}

}  // namespace

bool String::toFloat(double& value) const
{
    value = 0;
    const AutoPtr<IStringFormat> format = formatOf(m_text);
    return format && format->toFloat(&value) == kResultOk;
}

bool String::toInt(std::int64_t& value) const
{
    value = 0;
    const AutoPtr<IStringFormat> format = formatOf(m_text);
    return format && format->toInt(&value) == kResultOk;
}

bool String::toHex(std::int64_t& value) const
{
    value = 0;
    const AutoPtr<IStringFormat> format = formatOf(m_text);
    return format && format->toHex(&value) == kResultOk;
}

std::int32_t String::scanFormat(const String& format, Variant* args, std::int32_t count) const
{
    const AutoPtr<IStringFormat> formatter = formatOf(m_text);
    return formatter ? formatter->scanFormat(format.m_text, args, count) : 0;
}

Result String::appendFormat(const String& format, const Variant& argument)
{
    const Variant copy = argument;
    return appendFormat(format, &copy, 1);
}

Result String::appendFormat(const String& format, const Variant* args, std::int32_t count)
{
    if (!detach())
        return kResultOutOfMemory;
    const AutoPtr<IStringFormat> formatter = formatOf(m_text);
    return formatter ? formatter->appendFormat(format.m_text, args, count) : kResultNoInterface;
}

Result String::appendNumber(std::int64_t value)
{
    if (!detach())
        return kResultOutOfMemory;
    const AutoPtr<IStringFormat> formatter = formatOf(m_text);
    return formatter ? formatter->appendInt(value, kNoWidth) : kResultNoInterface;
}

Result String::appendHex(std::int64_t value, std::int32_t width)
{
    if (!detach())
        return kResultOutOfMemory;
    const AutoPtr<IStringFormat> formatter = formatOf(m_text);
    return formatter ? formatter->appendHex(value, width) : kResultNoInterface;
}

Result String::appendFloat(double value, std::int32_t precision)
{
    if (!detach())
        return kResultOutOfMemory;
    const AutoPtr<IStringFormat> formatter = formatOf(m_text);
    return formatter ? formatter->appendFloat(value, precision) : kResultNoInterface;
}

}  // namespace Zyn
