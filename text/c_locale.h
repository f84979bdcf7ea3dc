#pragma once
// Number formatting and scanning in the "C" locale, whatever the process's
// LC_NUMERIC says: the decimal point is always '.'.

#include <locale.h>

// The "C" locale object, made once; null when the C library could not make it.
locale_t cNumericLocale();

// Makes the calling thread use the "C" locale until the scope ends, then
// restores what it used before. Any thread; never allocates.
class CLocaleScope {
public:
    CLocaleScope();
    ~CLocaleScope();
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous = static_cast<locale_t>(nullptr);
};
