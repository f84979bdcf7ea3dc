// Core_packet: the text form of single values (packet-list files, the
// clipboard, the packet inspector and log output).
#include "core/core_packet.h"

#include "text/format.h"
#include "text/text_convert.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Turns one property of a packet into text and parses text back into a property. Reading goes
// through valueToText, which looks up the property's data type and calls the matching typed
// getter, with numeric lists going to listToText; valueToUtf8 and describe build on it. Writing
// goes through setFromText, which validates the property first and then hands numbers to
// setNumberFromText and lists to setListFromText, each of which ends in a typed setter. Text is
// parsed in full before a setter runs, so a parse failure leaves the stored value as it was.
// Parsing is more lenient than printing: "True" is what gets written, but "yes" and "-1" are read
// as true too.
constexpr std::uint32_t kLongListElements = 100;
// Room for the longest text made here: a 64-bit integer takes up to 20 characters, and the "[%lld
// items]" form adds 8 more, plus the terminator.
constexpr std::size_t kNumberTextUnits = 48;

// Write entries in lower case and without surrounding blanks, because the input is trimmed and
// compared without regard to ASCII case. An entry must not also appear in kFalseTexts, since this
// table is searched first and would win.
const char16_t* const kTrueTexts[] = {u"1", u"true", u"-1", u"t", u"yes", u"y"};
const char16_t* const kFalseTexts[] = {u"0", u"false", u"f", u"no", u"n"};

// Folds only A to Z, on both sides, so the result does not depend on the locale: "YES" equals
// "yes", while accented letters must match exactly.
bool equalsIgnoringAsciiCase(ustring_view a, ustring_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i];
        char16_t y = b[i];
        if (x >= u'A' && x <= u'Z')
            x = static_cast<char16_t>(x + (u'a' - u'A'));
        if (y >= u'A' && y <= u'Z')
            y = static_cast<char16_t>(y + (u'a' - u'A'));
        if (x != y)
            return false;
    }
    return true;
}

// A fixed ASCII set, independent of the locale. No byte of a multi-byte UTF-8 character matches,
// so such a character stays inside its token and the number scan then refuses the token.
bool isListSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The format must consume exactly one double. When formatting reports a negative result nothing is
// appended, so text already in out survives.
void appendNumber(ustring& out, const char16_t* format, double value)
{
    char16_t text[kNumberTextUnits];
    if (formatWide(text, kNumberTextUnits, kFormatTruncate, format, value) >= 0)
        out += text;
}

// The value is widened to long long at the call, so it fits "%lld" whatever integer type the
// caller holds. A uint32 of 4294967295 therefore prints as a positive number.
void appendInteger(ustring& out, const char16_t* format, long long value)
{
    char16_t text[kNumberTextUnits];
    if (formatWide(text, kNumberTextUnits, kFormatTruncate, format, value) >= 0)
        out += text;
}

// One stored list element, as text.
void appendElement(ustring& out, std::int32_t data_type, const std::uint8_t* at)
{
    switch (data_type) {
    case kDataTypeInt8List: {
        std::int8_t v = 0;
        // List elements lie packed in the packet's buffer and may not be aligned for their type,
        // so each is copied out with memcpy rather than read through a cast pointer.
        std::memcpy(&v, at, sizeof v);
        appendInteger(out, u"%lld", v);
        break;
    }
    case kDataTypeInt16List: {
        std::int16_t v = 0;
        std::memcpy(&v, at, sizeof v);
        appendInteger(out, u"%lld", v);
        break;
    }
    case kDataTypeInt32List: {
        std::int32_t v = 0;
        std::memcpy(&v, at, sizeof v);
        appendInteger(out, u"%lld", v);
        break;
    }
    case kDataTypeUInt8List:
        appendInteger(out, u"%lld", at[0]);
        break;
    case kDataTypeUInt16List: {
        std::uint16_t v = 0;
        std::memcpy(&v, at, sizeof v);
        appendInteger(out, u"%lld", v);
        break;
    }
    case kDataTypeUInt32List: {
        std::uint32_t v = 0;
        std::memcpy(&v, at, sizeof v);
        appendInteger(out, u"%lld", v);
        break;
    }
    case kDataTypeFloatList: {
        float v = 0;
        std::memcpy(&v, at, sizeof v);
        // Eight significant digits hide float noise: 0.1f prints as "0.1", where nine would give
        // "0.100000001".
        appendNumber(out, u"%.8g", v);
        break;
    }
    default: {  // double list
        double v = 0;
        std::memcpy(&v, at, sizeof v);
        // Doubles are cut to eight digits as well, so the text does not restore the full value:
        // 123456789 becomes "1.2345679e+08".
        appendNumber(out, u"%.8g", v);
        break;
    }
    }
}

template <typename T>
std::vector<T> convertElements(const std::vector<double>& numbers)
{
    // Relies on setListFromText having range-checked each number first, as an out-of-range cast to
    // an integer type is undefined. A double holds every 32-bit integer exactly, so going through
    // double costs integer lists nothing.
    std::vector<T> values;
    values.reserve(numbers.size());
    for (double n : numbers)
        values.push_back(static_cast<T>(n));  // in range; integers truncate toward zero
    return values;
}

// Longest run of digits readDecimal takes: 18 digits cannot overflow 64 bits.
constexpr std::size_t kMaxPlainDigits = 18;

// " %I64d" of scanNarrow for the plain form, without the scanner: blanks, a
// sign and 1 to kMaxPlainDigits digits, then anything. False, with value
// untouched, for any other text, which the scanner then reads.
bool readDecimal(const std::string& text, long long& value)
{
    std::size_t at = 0;
    // The range from tab to carriage return (9 to 13) plus the space is what the C locale counts
    // as white space, so this skips what the scanner's leading blank would skip.
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    const std::size_t first = at;
    long long magnitude = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - first < kMaxPlainDigits)
        magnitude = magnitude * 10 + (text[at++] - '0');
    // Fails when there is no digit, or when a 19th digit follows and might overflow. Other
    // trailing text is accepted: " -42abc" gives -42, and "12.7" gives 12.
    if (at == first || (at < text.size() && text[at] >= '0' && text[at] <= '9'))
        return false;
    value = negative ? -magnitude : magnitude;
    return true;
}

// "%lf%c" of scanNarrow giving exactly one field, for a token that is all a
// plain integer (a sign and up to 15 digits: exact as a double). False for
// any other token, and for "-0", which the scanner reads as minus zero.
bool readPlainIntegerToken(const std::string& token, double& value)
{
    // Fifteen digits stay below 2 to the power of 53 (9007199254740992), up to which a double
    // represents each integer exactly.
    constexpr std::size_t kMaxExactDigits = 15;
    std::size_t at = 0;
    bool negative = false;
    if (at < token.size() && (token[at] == '-' || token[at] == '+'))
        negative = token[at++] == '-';
    const std::size_t first = at;
    long long magnitude = 0;
    while (at < token.size() && token[at] >= '0' && token[at] <= '9' && at - first < kMaxExactDigits)
        magnitude = magnitude * 10 + (token[at++] - '0');
    // A 16th digit, a decimal point or an exponent stops the loop early, so at is short of the
    // token's end and the scanner takes over. "007" is accepted here as 7.
    if (at == first || at != token.size() || (negative && magnitude == 0))
        return false;
    value = static_cast<double>(negative ? -magnitude : magnitude);
    return true;
}

}  // namespace

// Builds the text in a local and moves it into out at the end, so out is unchanged on failure. The
// caller must pass the info of a numeric list type, since appendElement treats an unlisted type as
// double.
std::int32_t Core_packet::listToText(std::int32_t property_id, const Core_property_info& info, ustring& out,
                                     std::uint32_t flags) const
{
    const std::uint8_t* begin = nullptr;
    const std::uint8_t* end = nullptr;
    std::uint32_t count = 0;
    const std::int32_t status = getRawList(property_id, begin, end, count);
    if (status != kPacketOk)
        return status;
    // A list that is present but empty is reported like an absent one, so callers never get an
    // empty text with kPacketOk from here.
    if (count == 0)
        return kPacketNoValue;
    ustring text;
    // Count-only is tested first and so wins when both flags are set.
    if (flags & kTextListCountOnly) {
        appendInteger(text, u"%lld", count);
    } else if ((flags & kTextCountLongLists) && count > kLongListElements) {
        // A list of exactly 100 elements is still written out, while 101 gives "[101 items]". That
        // summary is for display: setListFromText refuses "[101" as a number.
        appendInteger(text, u"[%lld items]", count);
    } else {
        const auto element_size = static_cast<std::uint32_t>(info.m_element_size);
        for (std::uint32_t i = 0; i < count; ++i) {
            if (i != 0)
                text += u' ';
            // Elements are info.m_element_size bytes apart. The index is widened before
            // multiplying so that, with a 64-bit size_t, the offset does not wrap at 32 bits.
            appendElement(text, info.m_data_type, begin + static_cast<std::size_t>(i) * element_size);
        }
    }
    out = std::move(text);
    return kPacketOk;
}

// Replaces out only when the result is kPacketOk. The flags matter only for numeric lists and ATD
// values.
std::int32_t Core_packet::valueToText(std::int32_t property_id, ustring& out, std::uint32_t flags) const
{
    const Core_property_info* info = propertyInfo(property_id);
    // An unknown property and an absent one both give kPacketNoValue here, before a typed getter
    // can treat the unknown one as an invalid property.
    if (info == nullptr || !hasProperty(property_id))
        return kPacketNoValue;
    const std::int32_t type = info->m_data_type;
    if (isNumericListType(type))
        return listToText(property_id, *info, out, flags);
    switch (type) {
    case kDataTypeBool: {
        bool value = false;
        const std::int32_t status = getBool(property_id, value);
        if (status == kPacketOk)
            out = value ? u"True" : u"False";
        return status;
    }
    case kDataTypeEnum: {
        std::uint16_t code = 0;
        const std::int32_t status = getEnumCode(property_id, code);
        if (status != kPacketOk)
            return status;
        // A stored code with no row in the enum table has no text and fails. The value text is
        // written, not the display text; setFromText accepts both.
        const Core_enum_value* row = enumRowForCode(property_id, code);
        if (row == nullptr)
            return kPacketBadIdTranslation;
        out = row->m_value_text;
        return kPacketOk;
    }
    case kDataTypeInt8:
    case kDataTypeInt16:
    case kDataTypeInt32:
    case kDataTypeUInt8:
    case kDataTypeUInt16: {
        std::int32_t value = 0;
        const std::int32_t status = getInt(property_id, value);
        if (status == kPacketOk) {
            out.clear();
            appendInteger(out, u"%lld", value);
        }
        return status;
    }
    // Handled apart from the other integers because getInt refuses this type: values above
    // 2147483647 do not fit its int32 result.
    case kDataTypeUInt32: {
        std::uint32_t value = 0;
        const std::int32_t status = getUInt32(property_id, value);
        if (status == kPacketOk) {
            out.clear();
            appendInteger(out, u"%lld", value);
        }
        return status;
    }
    case kDataTypeFloat: {
        float value = 0;
        const std::int32_t status = getFloat(property_id, value);
        if (status == kPacketOk) {
            out.clear();
            appendNumber(out, u"%.8g", value);
        }
        return status;
    }
    case kDataTypeDouble: {
        double value = 0;
        const std::int32_t status = getDouble(property_id, value);
        if (status == kPacketOk) {
            out.clear();
            appendNumber(out, u"%.8g", value);
        }
        return status;
    }
    case kDataTypeString:
        return getString(property_id, out);
    case kDataTypeAtd:
    case kDataTypeAtdList: {
        out.clear();
        // Without kTextDescribeAtd the result is an empty text with kPacketOk, so a caller cannot
        // tell from the status that the content was left out.
        if (flags & kTextDescribeAtd) {
            const std::uint32_t bytes = locateProperty(property_id, kLocateElementsLength);
            out = formatWideString(type == kDataTypeAtd ? u"ATD, %d bytes" : u"ATD list, %d bytes",
                                   static_cast<int>(bytes));
        }
        return kPacketOk;
    }
    default:
        return checkStatus(kPacketTypeMismatch, property_id);
    }
}

std::int32_t Core_packet::valueToUtf8(std::int32_t property_id, std::string& out, std::uint32_t flags) const
{
    ustring text;
    const std::int32_t status = valueToText(property_id, text, flags);
    if (status == kPacketOk)
        wideToUtf8Checked(text, out);  // an unpaired surrogate ends the text early
    return status;
}

// Trailing text after the number is ignored, so "12 kg" is read as 12. List tokens are stricter
// and must be numbers throughout.
std::int32_t Core_packet::setNumberFromText(std::int32_t property_id, const Core_property_info& info, ustring_view text)
{
    std::string narrow;
    if (!wideToUtf8Checked(text, narrow))
        return kPacketBadParse;
    switch (info.m_data_type) {
    case kDataTypeFloat: {
        float value = 0;
        if (scanNarrow(narrow.c_str(), " %f", &value) != 1)
            return kPacketBadParse;
        return setFloat(property_id, value);
    }
    case kDataTypeDouble: {
        double value = 0;
        if (scanNarrow(narrow.c_str(), " %lf", &value) != 1)
            return kPacketBadParse;
        return setDouble(property_id, value);
    }
    default: {
        // Read wide so that values beyond 32 bits fail the range check
        // rather than wrap; a sign on a uint32 is refused the same way.
        long long value = 0;
        if (!readDecimal(narrow, value) && scanNarrow(narrow.c_str(), " %I64d", &value) != 1)
            return kPacketBadParse;
        // Checking before the casts below is what stops wrapping: 4294967296 would otherwise
        // become 0 in a uint32. Rounding to double affects only magnitudes above 2 to the power of
        // 53, far outside the 32-bit limits.
        const std::int32_t range = checkPropertyRange(property_id, static_cast<double>(value));
        if (range != kPacketOk)
            return checkStatus(range, property_id);
        // Needs its own setter because setInt takes an int32 and could not carry a value such as
        // 3000000000.
        if (info.m_data_type == kDataTypeUInt32)
            return setUInt32(property_id, static_cast<std::uint32_t>(value));
        return setInt(property_id, static_cast<std::int32_t>(value));
    }
    }
}

// Collects all numbers as doubles and stores them in one call at the end, so a bad token in the
// middle leaves the present list unchanged.
std::int32_t Core_packet::setListFromText(std::int32_t property_id, const Core_property_info& info, ustring_view text)
{
    std::string narrow;
    if (!wideToUtf8Checked(trimWhitespace(text), narrow))
        return kPacketBadParse;
    std::vector<double> numbers;
    std::size_t at = 0;
    while (at < narrow.size()) {
        while (at < narrow.size() && isListSeparator(narrow[at]))
            ++at;
        if (at == narrow.size())
            break;
        std::size_t end = at;
        while (end < narrow.size() && !isListSeparator(narrow[end]))
            ++end;
        const std::string token = narrow.substr(at, end - at);
        double value = 0;
        // Catches a character left over after the number. "12x" fills both fields and is refused,
        // and so is "1,2", because a comma is not a separator.
        char extra = 0;
        // Exactly one field: the whole token is a number.
        if (!readPlainIntegerToken(token, value) && scanNarrow(token.c_str(), "%lf%c", &value, &extra) != 1)
            return kPacketBadParse;
        const std::int32_t range = checkPropertyRange(property_id, value);
        if (range != kPacketOk)
            return checkStatus(range, property_id);
        numbers.push_back(value);
        at = end;
    }
    // Blank text is a parse error and does not clear the list.
    if (numbers.empty())
        return kPacketBadParse;
    // The setters copy the vector's bytes as they are, so its element type must match the list
    // type exactly.
    switch (info.m_data_type) {
    case kDataTypeInt8List:
        return setInt8Vector(property_id, convertElements<std::int8_t>(numbers));
    case kDataTypeInt16List:
        return setInt16Vector(property_id, convertElements<std::int16_t>(numbers));
    case kDataTypeInt32List:
        return setInt32Vector(property_id, convertElements<std::int32_t>(numbers));
    case kDataTypeUInt8List:
        return setUInt8Vector(property_id, convertElements<std::uint8_t>(numbers));
    case kDataTypeUInt16List:
        return setUInt16Vector(property_id, convertElements<std::uint16_t>(numbers));
    case kDataTypeUInt32List:
        return setUInt32Vector(property_id, convertElements<std::uint32_t>(numbers));
    case kDataTypeFloatList:
        return setFloatVector(property_id, convertElements<float>(numbers));
    default:
        return setDoubleVector(property_id, numbers);
    }
}

std::int32_t Core_packet::setFromText(std::int32_t property_id, ustring_view text)
{
    const std::int32_t valid = validatePacketProperty(m_type, property_id);
    if (valid != kPacketOk)
        return valid;
    // Dereferenced without a null check, relying on validatePacketProperty above to have refused
    // unknown ids. Keep that call first.
    const Core_property_info& info = *propertyInfo(property_id);
    const std::int32_t type = info.m_data_type;
    if (isNumericListType(type))
        return setListFromText(property_id, info, text);
    switch (type) {
    case kDataTypeBool: {
        const ustring trimmed = trimWhitespace(text);
        for (const char16_t* t : kTrueTexts) {
            if (equalsIgnoringAsciiCase(trimmed, t))
                return setBool(property_id, true);
        }
        for (const char16_t* t : kFalseTexts) {
            if (equalsIgnoringAsciiCase(trimmed, t))
                return setBool(property_id, false);
        }
        return kPacketBadParse;
    }
    case kDataTypeEnum: {
        // An enum with no value table accepts the text with kPacketOk and stores nothing.
        if (info.m_values == nullptr)
            return kPacketOk;
        const ustring trimmed = trimWhitespace(text);
        // Code 0 ends the table. Unlike the bool texts, these must match in case, against either
        // the value text or the display text.
        for (const Core_enum_value* row = info.m_values; row->m_code != 0; ++row) {
            if (trimmed == row->m_value_text || trimmed == row->m_display_text)
                return setEnumCode(property_id, row->m_code);
        }
        return kPacketBadIdTranslation;
    }
    case kDataTypeInt8:
    case kDataTypeInt16:
    case kDataTypeInt32:
    case kDataTypeUInt8:
    case kDataTypeUInt16:
    case kDataTypeUInt32:
    case kDataTypeFloat:
    case kDataTypeDouble:
        return setNumberFromText(property_id, info, text);
    case kDataTypeString:
        // Passed on untrimmed, so leading and trailing blanks remain part of the string.
        return setStringFromWide(property_id, text);
    case kDataTypeAtd:
    case kDataTypeAtdList:
        // ATD values cannot be set from text. The text is ignored and the call succeeds, so
        // reading back a description from valueToText does not fail.
        return kPacketOk;
    default:
        return checkStatus(kPacketTypeMismatch, property_id);
    }
}

// setFromText returns some failures, such as kPacketBadParse, without passing them to checkStatus.
// This variant sends each failure there together with the property id.
std::int32_t Core_packet::setFromTextOrThrow(std::int32_t property_id, ustring_view text)
{
    const std::int32_t status = setFromText(property_id, text);
    return status != kPacketOk ? checkStatus(status, property_id) : status;
}

std::int32_t Core_packet::describe(std::string& out, const char* separator, const char* terminator) const
{
    const Core_packet_type_info* type = packetTypeInfo(m_type);
    if (type == nullptr)
        return kPacketInvalidType;
    // Cleared only once the packet type is known, so an invalid type leaves out as it was.
    out.clear();
    std::string name;
    wideToUtf8(type->m_name, name);
    out += name;
    out += " packet";
    std::vector<const Core_relation_info*> rows;
    listPropertyRows(kListPresentRows, rows);
    for (const Core_relation_info* row : rows) {
        // Null selects the default, while an empty string really means no separator. With the
        // defaults each property goes on its own indented line, as "name: value".
        out += separator != nullptr ? separator : "\n  ";
        wideToUtf8(propertyInfo(row->m_property_id)->m_name, name);
        out += name;
        out += ": ";
        std::string value;
        const std::int32_t status = valueToUtf8(row->m_property_id, value, kTextDescribeAtd);
        // On failure out keeps the text built so far, without the terminator.
        if (status != kPacketOk)
            return status;
        out += value;
    }
    out += terminator != nullptr ? terminator : "\n";
    return kPacketOk;
}
