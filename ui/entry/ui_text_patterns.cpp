// Patterns over short typed texts, and C-locale numbers.
#include "ui/entry/ui_text_patterns.h"

#include "text/format.h"
#include "text/text_convert.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <regex>

// Wraps std::regex for short typed texts and turns typed digits into numbers. The regex type lives
// behind this struct, so the header need not include <regex>. A typed text goes through utf8Of
// first, then Text_pattern::search, and the captured groups go on to the number readers.
struct Text_pattern::Impl {
    std::regex regex;
};

Text_pattern::Text_pattern(const std::string& pattern, bool ignore_case) : m_impl(std::make_unique<Impl>())
{
    auto flags = std::regex::ECMAScript;
    if (ignore_case)
        flags |= std::regex::icase;
    // A malformed pattern throws std::regex_error here, at construction, not during a search.
    m_impl->regex.assign(pattern, flags);
}

// Defined here because destroying the unique_ptr needs the complete Impl.
Text_pattern::~Text_pattern() = default;
Text_pattern::Text_pattern(Text_pattern&&) noexcept = default;

bool Text_pattern::search(std::string_view text, std::vector<std::string>& groups) const
{
    groups.clear();
    // The limit is in bytes, so letters outside ASCII use it up sooner; groups is already empty on
    // this return.
    if (text.size() > kMaxPatternTextBytes)
        return false;
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_search(text.begin(), text.end(), match, m_impl->regex))
        return false;
    for (std::size_t i = 0; i < match.size(); ++i)
        groups.push_back(match[i].matched ? match[i].str() : std::string());
    return true;
}

bool Text_pattern::matches(std::string_view text) const
{
    std::vector<std::string> groups;
    return search(text, groups);
}

namespace typed_numbers {

std::string utf8Of(ustring_view text)
{
    ustring clean(text);
    for (std::size_t i = 0; i < clean.size(); ++i) {
        const char16_t c = clean[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        const bool low = c >= 0xDC00 && c <= 0xDFFF;
        // A proper surrogate pair is stepped over whole; a lone half or a NUL becomes "?".
        if (high && i + 1 < clean.size() && clean[i + 1] >= 0xDC00 && clean[i + 1] <= 0xDFFF) {
            ++i;
            continue;
        }
        if (high || low || c == 0)
            clean[i] = u'?';
    }
    std::string out;
    wideToUtf8Checked(clean, out);
    return out;
}

bool scanFloat(const std::string& text, float& out)
{
    float value = 0.0f;
    if (scanNarrow(text.c_str(), "%g", &value) != 1)
        return false;
    out = value;
    return true;
}

double toDouble(std::string_view text)
{
    // std::from_chars rejects a leading plus sign, which typed texts may carry.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number beyond the range of double also gives 0.
    return result.ec == std::errc() ? value : 0.0;
}

std::int32_t toInt(std::string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    std::int64_t value = 0;
    // The running value is held at 2^32, beyond both int32 limits, so a long digit string cannot
    // overflow int64 and still saturates below.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), std::int64_t{1} << 32);
    value = negative ? -value : value;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

std::uint32_t toUnsigned(std::string_view digits)
{
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            break;
        value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(c - '0'),
                                        std::numeric_limits<std::uint32_t>::max());
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace typed_numbers
