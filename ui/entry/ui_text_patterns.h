#pragma once
// What the readers of typed in-place texts share: patterns compiled once and
// searched in short UTF-8 texts, and numbers read in the C locale. Patterns
// are ECMAScript; a text longer than kMaxPatternTextBytes never matches.
// Any thread once built (patterns are immutable after construction).

#include "text/ustring.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kMaxPatternTextBytes = 256;

class Text_pattern {
public:
    explicit Text_pattern(const std::string& pattern, bool ignore_case = false);
    ~Text_pattern();
    Text_pattern(Text_pattern&&) noexcept;

    // The first match scanning from the start; groups[0] is the match, an
    // unmatched group is empty. False for no match or a text too long.
    bool search(std::string_view text, std::vector<std::string>& groups) const;
    bool matches(std::string_view text) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

namespace typed_numbers {

// The typed text as UTF-8 (units that do not convert become "?").
std::string utf8Of(ustring_view text);
// "%g" scanning: false when no number starts the text.
bool scanFloat(const std::string& text, float& out);
// String to double: 0 when nothing can be read.
double toDouble(std::string_view text);
// The integer conversion that stops at the first non-digit: 0 when none,
// saturated at the int32 limits.
std::int32_t toInt(std::string_view text);
// Digits only; saturated at the uint32 limit.
std::uint32_t toUnsigned(std::string_view digits);

}  // namespace typed_numbers
