#pragma once
// A numeric locale whose decimal separator is ',', built for the test
// process with localedef into a private folder, so that tests of "C"-locale
// number handling run on every machine, whatever locales it has installed.

#include <string>

namespace test_locale {

// Switches the process's LC_NUMERIC to the comma locale for its lifetime and
// restores the previous one. The first use builds the locale (a fraction of
// a second); error() tells why it could not.
class CommaNumericScope {
public:
    CommaNumericScope();
    ~CommaNumericScope();
    CommaNumericScope(const CommaNumericScope&) = delete;
    CommaNumericScope& operator=(const CommaNumericScope&) = delete;

    // The comma locale is in force.
    bool ready() const { return m_active && m_error.empty(); }
    const std::string& error() const { return m_error; }

private:
    std::string m_previous;
    std::string m_error;
    bool m_active = false;
};

}  // namespace test_locale
