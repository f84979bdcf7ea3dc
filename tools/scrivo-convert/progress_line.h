#pragma once

#include <chrono>
#include <cstdio>
#include <string>

// One line on a terminal that tells how far long work has come: nothing
// until the work has run for `after`, then the line rewritten in place at
// each show, ended by a newline when the work is done. Disabled, it prints
// nothing (stderr is not a terminal). One thread at a time.
class Progress_line {
public:
    static constexpr std::chrono::seconds kAfter{1};

    Progress_line(bool enabled, std::FILE* out = stderr, std::chrono::steady_clock::duration after = kAfter);
    ~Progress_line();
    Progress_line(const Progress_line&) = delete;
    Progress_line& operator=(const Progress_line&) = delete;

    // Shows text once the work has run long enough.
    void show(const std::string& text);
    // Ends the line, if one was shown.
    void finish();

private:
    bool m_enabled;
    std::FILE* m_out;
    std::chrono::steady_clock::time_point m_due;
    bool m_shown = false;
};
