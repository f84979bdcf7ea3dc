#include "framework/text/text_writer.h"

namespace Core::Text {

bool TextWriter::writeChar(char c)
{
    m_buffer[m_fill++] = c;
    if (m_fill == kBufferSize)
        return flush();
    return !m_failed;
}

bool TextWriter::writeText(const char* text, bool lineBreak)
{
    if (text != nullptr) {
        for (const char* p = text; *p != 0; ++p)
            writeChar(*p);
    }
    if (lineBreak)
        writeNewline();
    return !m_failed;
}

bool TextWriter::writeNewline()
{
    if (!m_compact) {
        writeChar('\r');
        writeChar('\n');
    }
    return !m_failed;
}

bool TextWriter::writeIndent()
{
    if (!m_compact) {
        for (std::int32_t i = 0; i < m_level; ++i)
            writeChar('\t');
    }
    return !m_failed;
}

bool TextWriter::writeIndentedLine(const char* text)
{
    if (m_level > 0)
        writeIndent();
    return writeText(text, true);
}

bool TextWriter::flush()
{
    if (m_fill > 0 && m_output.writeBytes(m_buffer, m_fill) != m_fill)
        m_failed = true;
    m_fill = 0;
    return !m_failed;
}

}  // namespace Core::Text
