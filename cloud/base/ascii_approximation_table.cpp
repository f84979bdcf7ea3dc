// The typographic and accented characters that the ASCII approximation
// replaces, sorted by unit.
#include "cloud/base/unicode_text.h"

#include <algorithm>
#include <array>

namespace Zyn {

namespace {

// One UTF-16 unit and its replacement of one or two ASCII characters, such as "Ae" for 0x00C4.
struct Approximation {
    char16_t unit;
    const char* ascii;
};

// Units must stay in strictly ascending order, or the binary search misses entries. The size must
// match the number of entries: a larger one would append entries with unit 0 and a null text,
// which breaks the order at the end.
constexpr std::array<Approximation, 90> kApproximations = {{
    {0x00AB, "\""}, {0x00B4, "'"},  {0x00BB, "\""}, {0x00C0, "A"},  {0x00C1, "A"},  {0x00C2, "A"},  {0x00C3, "A"},
    {0x00C4, "Ae"}, {0x00C5, "A"},  {0x00C6, "A"},  {0x00C7, "C"},  {0x00C8, "E"},  {0x00C9, "E"},  {0x00CA, "E"},
    {0x00CB, "E"},  {0x00CC, "I"},  {0x00CD, "I"},  {0x00CE, "I"},  {0x00CF, "I"},  {0x00D0, "D"},  {0x00D1, "N"},
    {0x00D2, "O"},  {0x00D3, "O"},  {0x00D4, "O"},  {0x00D5, "O"},  {0x00D6, "Oe"}, {0x00D7, "X"},  {0x00D8, "O"},
    {0x00D9, "U"},  {0x00DA, "U"},  {0x00DB, "U"},  {0x00DC, "Ue"}, {0x00DD, "Y"},  {0x00DF, "ss"}, {0x00E0, "a"},
    {0x00E1, "a"},  {0x00E2, "a"},  {0x00E3, "a"},  {0x00E4, "ae"}, {0x00E5, "a"},  {0x00E6, "a"},  {0x00E7, "c"},
    {0x00E8, "e"},  {0x00E9, "e"},  {0x00EA, "e"},  {0x00EB, "e"},  {0x00EC, "i"},  {0x00ED, "i"},  {0x00EE, "i"},
    {0x00EF, "i"},  {0x00F1, "n"},  {0x00F2, "o"},  {0x00F3, "o"},  {0x00F4, "o"},  {0x00F5, "o"},  {0x00F6, "oe"},
    {0x00F8, "o"},  {0x00F9, "u"},  {0x00FA, "u"},  {0x00FB, "u"},  {0x00FC, "ue"}, {0x02B9, "'"},  {0x02BA, "\""},
    {0x02BC, "'"},  {0x02C8, "'"},  {0x02CB, "`"},  {0x0300, "`"},  {0x0301, "'"},  {0x030B, "\""}, {0x030E, "\""},
    {0x2018, "'"},  {0x2019, "'"},  {0x201A, "'"},  {0x201B, "'"},  {0x201C, "\""}, {0x201D, "\""}, {0x201E, "\""},
    {0x201F, "\""}, {0x2032, "'"},  {0x2033, "\""}, {0x2034, "'"},  {0x2035, "`"},  {0x2036, "\""}, {0x2037, "'"},
    {0x3003, "\""}, {0x301D, "\""}, {0x301E, "\""}, {0x301F, "\""}, {0xFF02, "\""}, {0xFF07, "'"},
}};

}  // namespace

// Null means that the table has no replacement. 0x00E4 finds its own entry and gives "ae"; 0x00DE
// is absent, so the search stops at 0x00DF, the units differ and the answer is null.
const char* asciiApproximationOf(char16_t unit)
{
    const auto found = std::lower_bound(kApproximations.begin(), kApproximations.end(), unit,
                                        [](const Approximation& entry, char16_t key) { return entry.unit < key; });
    // The end test comes first because a unit above 0xFF07 leaves nothing to dereference.
    return found != kApproximations.end() && found->unit == unit ? found->ascii : nullptr;
}

}  // namespace Zyn
