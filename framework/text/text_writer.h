#pragma once
// Core::Text::TextWriter: buffered text output to a stream in blocks of
// 4096 bytes, with tab indentation and CR LF line breaks that the compact
// form leaves out. One thread.

#include "framework/io/stream.h"

#include <cstdint>

namespace Core::Text {

class TextWriter {
public:
    static constexpr std::int32_t kBufferSize = 4096;

    explicit TextWriter(IO::Stream& output) : m_output(output) {}
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    void setCompact(bool compact) { m_compact = compact; }
    bool isCompact() const { return m_compact; }

    // Each answers false once a flush has failed.
    bool writeChar(char c);
    bool writeText(const char* text, bool lineBreak = false);
    bool writeNewline();
    bool writeIndent();
    bool writeIndentedLine(const char* text);
    // Writes the waiting bytes. False when this or any earlier flush lost
    // bytes, so one check at the end tells whether the whole text arrived.
    bool flush();

protected:
    std::int32_t m_level = 0;

private:
    IO::Stream& m_output;
    char m_buffer[kBufferSize];
    std::int32_t m_fill = 0;
    bool m_compact = false;
    bool m_failed = false;
};

}  // namespace Core::Text
