#pragma once
// Locale-independent text services: comparison and search in the root
// (invariant) collation, and per-unit case mapping and classes, over ICU.
// Never the process locale. Any thread: each thread keeps its own collators.

#include "text/ustring.h"

#include <string>
#include <vector>

namespace platform {

struct TextMatch {
    bool ignoreCase = false;
    bool ignoreDiacritics = false;
};

// -1, 0 or 1 by the root collation.
int compareInvariant(ustring_view left, ustring_view right, TextMatch match = {});

// Index in units of the first (or, fromEnd, the last) match of pattern in
// text by the root collation, -1 when there is none or either is empty.
int findInvariant(ustring_view text, ustring_view pattern, bool fromEnd, TextMatch match = {});

// One UTF-16 unit at a time; a unit whose mapping leaves the basic plane, and
// every surrogate, maps to itself.
char16_t unitToUpper(char16_t unit);
char16_t unitToLower(char16_t unit);
bool unitIsAlpha(char16_t unit);
bool unitIsAlphaNumeric(char16_t unit);
bool unitIsLower(char16_t unit);
bool unitIsUpper(char16_t unit);
bool unitIsSpace(char16_t unit);

// One locale's country as ICU names it: its code (two letters, a number
// or empty) and its name in English, in the locale's own language and in
// displayLocale's.
struct LocaleCountry {
    ustring code;
    ustring englishName;
    ustring nativeName;
    ustring localizedName;
};

// Each available locale's country, in ICU's order of locales.
std::vector<LocaleCountry> localeCountries(const char* displayLocale);
// ICU's two-letter country codes.
std::vector<std::string> isoCountries();
// The country's English name ("DE": "Germany"); empty when unknown.
ustring countryEnglishName(const char* code);

}  // namespace platform
