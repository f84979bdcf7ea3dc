/*
 * Turns the text of rule attributes into integers, floating-point numbers, pitch codes and flags.
 * The integer readers scan digits by hand, while readSingle and readMidiByte go through
 * readNumber, which narrows the text for from_chars. The numeric readers accept trailing text, so
 * "12abc" reads as 12, but readTrueFalse compares the whole text.
 */
#include "playback/sampler/ply_rules_values.h"

#include "score/values/score_pitch.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace rules_values {

namespace {

bool rulesValuesIsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

ustring_view skipBlanks(ustring_view text)
{
    std::size_t i = 0;
    while (i < text.size() && rulesValuesIsBlank(text[i]))
        ++i;
    return text.substr(i);
}

// The text's leading ASCII characters, narrowed for from_chars, which stops
// where the number ends. No number is longer than the cap.
std::string numberPrefix(ustring_view text)
{
    constexpr std::size_t kLongestNumber = 400;
    std::string out;
    for (char16_t c : text) {
        if (c == 0 || c > 0x7F || out.size() == kLongestNumber)
            break;
        out.push_back(static_cast<char>(c));
    }
    return out;
}

}  // namespace

// Takes no sign, so "-1" and "+1" both fail for want of a leading digit.
bool readInteger(ustring_view text, std::uint32_t& out)
{
    text = skipBlanks(text);
    std::uint64_t value = 0;
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= u'0' && text[digits] <= u'9') {
        value = value * 10 + static_cast<std::uint64_t>(text[digits] - u'0');
        // Checking after each digit keeps value small enough that the next multiplication by ten
        // can't overflow 64 bits, however long the text is.
        if (value > std::numeric_limits<std::uint32_t>::max())
            return false;
        ++digits;
    }
    if (digits == 0)
        return false;
    out = static_cast<std::uint32_t>(value);
    return true;
}

bool readBoundedInteger(ustring_view text, std::int32_t low, std::int32_t high, std::int32_t& out)
{
    text = skipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == u'-' || text[0] == u'+')) {
        negative = text[0] == u'-';
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= u'0' && text[digits] <= u'9') {
        value = value * 10 + (text[digits] - u'0');
        // This only stops a long run of digits from overflowing. The real limits are applied
        // below, once the sign is known.
        if (value > (std::int64_t(1) << 32))
            return false;
        ++digits;
    }
    if (digits == 0)
        return false;
    if (negative)
        value = -value;
    if (value < low || value > high)
        return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

bool readNumber(ustring_view text, double& out)
{
    text = skipBlanks(text);
    std::string narrow = numberPrefix(text);
    std::size_t from = 0;
    // from_chars takes no plus sign.
    if (!narrow.empty() && narrow[0] == '+' && (narrow.size() < 2 || narrow[1] != '-'))
        from = 1;
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(narrow.data() + from, narrow.data() + narrow.size(), value, std::chars_format::general);
    // A number out of double's range is an error too, not only text without a number.
    if (error != std::errc() || end == narrow.data() + from)
        return false;
    out = value;
    return true;
}

bool readSingle(ustring_view text, float& out)
{
    double value = 0.0;
    if (!readNumber(text, value))
        return false;
    out = static_cast<float>(value);
    return true;
}

bool readPitch(ustring_view text, std::uint32_t& out)
{
    Score_pitch pitch;
    if (!pitch.parseName(text))
        return false;
    out = pitch.toCode();
    return true;
}

bool readTrueFalse(ustring_view text, std::uint32_t& out)
{
    if (text == u"true") {
        out = 1;
        return true;
    }
    if (text == u"false") {
        out = 0;
        return true;
    }
    return false;
}

bool readMidiByte(ustring_view text, std::uint32_t& out)
{
    double value = 0.0;
    // The test is written as a negated range because from_chars accepts "nan", which fails both
    // comparisons and is refused this way.
    if (!readNumber(text, value) || !(value >= 0.0 && value <= 127.0))
        return false;
    // The range was checked before truncation, so 126.9 gives 126 but 127.5 is already refused.
    out = static_cast<std::uint32_t>(std::trunc(value));
    return true;
}

}  // namespace rules_values
