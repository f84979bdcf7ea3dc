/*
 * Makes property values of one kind and converts them between kinds. A text on its way to an
 * integer is parsed into a wider integer first and then checked against the target's range, so out
 * is written only once the result is known to fit. Conversion to text goes through toText, which
 * answers for each kind.
 */
#include "ui-win32/dialogs/property_value.h"

#include "text/text_convert.h"

#include <string>

namespace {

// Decimal digits with an optional sign, surrounding blanks allowed.
bool parseWhole(ustring_view text, long long& out)
{
    std::size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    bool negative = false;
    if (begin < end && (text[begin] == u'-' || text[begin] == u'+'))
        negative = text[begin++] == u'-';
    // Empty text, blanks alone and a lone sign all end here as no number.
    if (begin == end)
        return false;
    long long value = 0;
    for (std::size_t i = begin; i < end; ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
        value = value * 10 + (text[i] - u'0');
        // Checked after each digit, so value is at most 4294967295 before the next multiplication
        // and cannot overflow, however long the text. The sign comes later: "-4294967295" passes
        // here and fails convertTo's range test.
        if (value > 0xFFFFFFFFll)
            return false;
    }
    out = negative ? -value : value;
    return true;
}

ustring decimal(long long value)
{
    const std::string digits = std::to_string(value);
    return ustring(digits.begin(), digits.end());
}

}  // namespace

Property_value Property_value::ofInt(std::int32_t value)
{
    Property_value v;
    v.m_kind = Kind::int32;
    v.m_int = value;
    return v;
}

Property_value Property_value::ofUnsigned(std::uint32_t value)
{
    Property_value v;
    v.m_kind = Kind::uint32;
    v.m_unsigned = value;
    return v;
}

Property_value Property_value::ofText(ustring_view text)
{
    Property_value v;
    v.m_kind = Kind::text;
    v.m_text.assign(text);
    return v;
}

ustring Property_value::toText() const
{
    switch (m_kind) {
    case Kind::int32:
        return decimal(m_int);
    case Kind::uint32:
        return decimal(m_unsigned);
    case Kind::text:
        return m_text;
    case Kind::empty:
        break;
    }
    return {};
}

bool Property_value::convertTo(Kind kind, Property_value& out) const
{
    // Tested first, so nothing converts to nothing, and a text is copied without being parsed.
    if (kind == m_kind) {
        out = *this;
        return true;
    }
    // An empty value becomes an empty text of kind text, not a failure.
    if (kind == Kind::text) {
        out = ofText(toText());
        return true;
    }
    if (kind == Kind::empty || m_kind == Kind::empty)
        return false;
    long long number = 0;
    if (m_kind == Kind::text) {
        if (!parseWhole(m_text, number))
            return false;
    } else {
        number = m_kind == Kind::int32 ? m_int : m_unsigned;
    }
    if (kind == Kind::int32) {
        if (number < INT32_MIN || number > INT32_MAX)
            return false;
        out = ofInt(std::int32_t(number));
    } else {
        if (number < 0 || number > UINT32_MAX)
            return false;
        out = ofUnsigned(std::uint32_t(number));
    }
    return true;
}
