/*
 * Compares and searches UTF-16 text through ICU's root collation, and maps single units and names
 * countries. Comparison and search take their collator from a per-thread cache with one slot per
 * combination of match flags, filled on first use and closed when the thread ends, so they need no
 * lock. Search uses a plain unit scan where printable ASCII allows it and turns to ICU for the
 * rest. The country functions share one helper that turns ICU failures into empty names.
 */
#include "platform/text_locale.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/usearch.h>

#include <algorithm>
#include <array>
#include <climits>

namespace platform {

namespace {

// One root collator per strength setting: exact, ignoring case, ignoring
// diacritics, ignoring both.
class Collators {
public:
    Collators() = default;
    ~Collators()
    {
        for (UCollator* collator : m_collators) {
            if (collator != nullptr)
                ucol_close(collator);
        }
    }
    // A copy would close the same collators a second time.
    Collators(const Collators&) = delete;
    Collators& operator=(const Collators&) = delete;

    UCollator* get(TextMatch match)
    {
        // The flags form a two-bit index: exact is 0, ignoring case 1, ignoring diacritics 2,
        // ignoring both 3.
        const std::size_t index = (match.ignoreCase ? 1 : 0) + (match.ignoreDiacritics ? 2 : 0);
        if (m_collators[index] == nullptr) {
            UErrorCode status = U_ZERO_ERROR;
            UCollator* collator = ucol_open("", &status);
            // Nothing is cached on failure, so the next call tries to open the collator again.
            if (U_FAILURE(status))
                return nullptr;
            // ICU's default tertiary strength tells both accents and case apart. Primary strength
            // drops both, so when case still counts the separate case level brings it back.
            // Secondary strength keeps accents and drops case.
            if (match.ignoreDiacritics) {
                ucol_setStrength(collator, UCOL_PRIMARY);
                if (!match.ignoreCase)
                    ucol_setAttribute(collator, UCOL_CASE_LEVEL, UCOL_ON, &status);
            } else if (match.ignoreCase) {
                ucol_setStrength(collator, UCOL_SECONDARY);
            }
            m_collators[index] = collator;
        }
        return m_collators[index];
    }

private:
    std::array<UCollator*, 4> m_collators{};
};

UCollator* collatorFor(TextMatch match)
{
    thread_local Collators collators;
    return collators.get(match);
}

int32_t lengthOf(ustring_view text)
{
    // ICU takes 32-bit lengths and reads -1 as "NUL-terminated", so an oversized view is clamped
    // instead of wrapping to a negative length.
    return static_cast<int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
}

bool isPrintableAscii(ustring_view text)
{
    // Control characters are left out because the root collation ignores many of them, which a
    // scan by unit would not.
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= 0x20 && c < 0x7F; });
}

char16_t asciiFolded(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

// Printable ASCII has one collation element per unit in the root collation,
// none ignorable and none equal to another but for letter case, so a search
// unit by unit answers as the collation search does.
int findAscii(ustring_view text, ustring_view pattern, bool fromEnd, bool ignoreCase)
{
    if (pattern.size() > text.size())
        return -1;
    const auto equal = [ignoreCase](char16_t a, char16_t b) {
        return ignoreCase ? asciiFolded(a) == asciiFolded(b) : a == b;
    };
    // For "ab" in "abcab" the backward search gives 3 and the forward one 0. The pattern must not
    // be empty here; findInvariant sees to that.
    if (fromEnd) {
        const auto found = std::find_end(text.begin(), text.end(), pattern.begin(), pattern.end(), equal);
        return found == text.end() ? -1 : static_cast<int>(found - text.begin());
    }
    const auto found = std::search(text.begin(), text.end(), pattern.begin(), pattern.end(), equal);
    return found == text.end() ? -1 : static_cast<int>(found - text.begin());
}

UChar32 mappedUnit(char16_t unit, UChar32 mapped)
{
    // A mapping above 0xFFFF needs two units, and the callers' cast to char16_t would cut it to an
    // unrelated character.
    return mapped <= 0xFFFF ? mapped : unit;
}

}  // namespace

int compareInvariant(ustring_view left, ustring_view right, TextMatch match)
{
    UCollator* collator = collatorFor(match);
    // Without a collator the order falls back to plain code units, and match has no effect.
    if (collator == nullptr)
        return left.compare(right) < 0 ? -1 : (left == right ? 0 : 1);
    switch (ucol_strcoll(collator, reinterpret_cast<const UChar*>(left.data()), lengthOf(left),
                         reinterpret_cast<const UChar*>(right.data()), lengthOf(right))) {
    case UCOL_LESS:
        return -1;
    case UCOL_EQUAL:
        return 0;
    default:
        return 1;
    }
}

int findInvariant(ustring_view text, ustring_view pattern, bool fromEnd, TextMatch match)
{
    // Ruled out before either search: std::search would report an empty pattern as found at 0.
    if (text.empty() || pattern.empty())
        return -1;
    if (!match.ignoreDiacritics && isPrintableAscii(text) && isPrintableAscii(pattern))
        return findAscii(text, pattern, fromEnd, match.ignoreCase);
    UCollator* collator = collatorFor(match);
    if (collator == nullptr)
        return -1;
    UErrorCode status = U_ZERO_ERROR;
    UStringSearch* search = usearch_openFromCollator(reinterpret_cast<const UChar*>(pattern.data()), lengthOf(pattern),
                                                     reinterpret_cast<const UChar*>(text.data()), lengthOf(text),
                                                     collator, nullptr, &status);
    if (U_FAILURE(status))
        return -1;
    const int32_t found = fromEnd ? usearch_last(search, &status) : usearch_first(search, &status);
    // Closing the search leaves the collator open, since the cache still owns it.
    usearch_close(search);
    return U_FAILURE(status) || found == USEARCH_DONE ? -1 : found;
}

char16_t unitToUpper(char16_t unit)
{
    return static_cast<char16_t>(mappedUnit(unit, u_toupper(unit)));
}

char16_t unitToLower(char16_t unit)
{
    return static_cast<char16_t>(mappedUnit(unit, u_tolower(unit)));
}

bool unitIsAlpha(char16_t unit)
{
    return u_isalpha(unit);
}

bool unitIsAlphaNumeric(char16_t unit)
{
    return u_isalnum(unit);
}

bool unitIsLower(char16_t unit)
{
    return u_islower(unit);
}

bool unitIsUpper(char16_t unit)
{
    return u_isupper(unit);
}

bool unitIsSpace(char16_t unit)
{
    return u_isspace(unit);
}

namespace {

ustring displayCountry(const char* locale, const char* display)
{
    UChar buffer[256] = {};
    UErrorCode status = U_ZERO_ERROR;
    // ICU is offered 255 of the 256 units, so the zeroed last one stays a terminator. A longer
    // name comes back as an overflow error and gives an empty string.
    const int32_t length = uloc_getDisplayCountry(locale, display, buffer, 255, &status);
    if (U_FAILURE(status) || length <= 0)
        return {};
    return ustring(reinterpret_cast<const char16_t*>(buffer), static_cast<std::size_t>(std::min(length, 255)));
}

}  // namespace

std::vector<LocaleCountry> localeCountries(const char* displayLocale)
{
    std::vector<LocaleCountry> countries;
    const int32_t count = uloc_countAvailable();
    for (int32_t i = 0; i < count; ++i) {
        const char* locale = uloc_getAvailable(i);
        if (locale == nullptr)
            continue;
        LocaleCountry country;
        char code[64] = {};
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = uloc_getCountry(locale, code, sizeof code - 1, &status);
        // A locale without a country keeps its entry, with an empty code. Going through unsigned
        // char keeps a byte above 127 from being sign-extended.
        if (U_SUCCESS(status) && length > 0)
            for (int32_t j = 0; j < length && code[j] != 0; ++j)
                country.code.push_back(static_cast<char16_t>(static_cast<unsigned char>(code[j])));
        country.englishName = displayCountry(locale, "en");
        country.nativeName = displayCountry(locale, locale);
        country.localizedName = displayCountry(locale, displayLocale);
        countries.push_back(std::move(country));
    }
    return countries;
}

std::vector<std::string> isoCountries()
{
    std::vector<std::string> codes;
    // ICU ends this list with a null pointer.
    for (const char* const* code = uloc_getISOCountries(); code != nullptr && *code != nullptr; ++code)
        codes.emplace_back(*code);
    return codes;
}

ustring countryEnglishName(const char* code)
{
    if (code == nullptr)
        return {};
    // ICU reads the country out of a locale id, so the code is put behind the undetermined
    // language: "DE" becomes "und_DE".
    const std::string locale = std::string("und_") + code;
    return displayCountry(locale.c_str(), "en");
}

}  // namespace platform
