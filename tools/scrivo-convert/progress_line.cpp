/*
 * Rewrites one terminal line by starting each text with a carriage return, and holds back texts
 * that come before the due time.
 */
#include "tools/scrivo-convert/progress_line.h"

Progress_line::Progress_line(bool enabled, std::FILE* out, std::chrono::steady_clock::duration after)
    : m_enabled(enabled), m_out(out), m_due(std::chrono::steady_clock::now() + after)
{}

Progress_line::~Progress_line()
{
    finish();
}

void Progress_line::show(const std::string& text)
{
    if (!m_enabled || std::chrono::steady_clock::now() < m_due)
        return;
    // The trailing space covers the last character of a longer line before.
    std::fprintf(m_out, "\rscrivo-convert: %s ", text.c_str());
    std::fflush(m_out);
    m_shown = true;
}

void Progress_line::finish()
{
    // Makes a second call harmless, such as the destructor's after an explicit finish.
    if (!m_shown)
        return;
    std::fputc('\n', m_out);
    std::fflush(m_out);
    m_shown = false;
}
