#include "framework/fixed_strings.h"

#include "text/format.h"

#include <cstring>

namespace Core {

template <int Capacity>
void FixedCString<Capacity>::appendFormat(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    vappendFormat(format, args);
    va_end(args);
}

template <int Capacity>
void FixedCString<Capacity>::vappendFormat(const char* format, std::va_list args)
{
    char scratch[kFormatScratchSize];
    if (vformatNarrow(scratch, sizeof scratch, format, args) < 0)
        return;
    append(scratch, -1);
}

template class FixedCString<256>;
template class FixedCString<128>;
template class FixedCString<64>;
template class FixedCString<32>;

namespace {

int lastIndexOf(const char* text, int length, char c)
{
    for (int i = length - 1; i >= 0; --i) {
        if (text[i] == c)
            return i;
    }
    return -1;
}

}  // namespace

void CString256::appendPathComponent(const char* name)
{
    if (lastChar() != kPathSeparator)
        appendChar(kPathSeparator);
    append(name, -1);
}

void CString256::prependFolder(const char* folder)
{
    CString256 result(folder);
    if (result.lastChar() != kPathSeparator)
        result.appendChar(kPathSeparator);
    result.append(m_text, -1);
    assign(result.c_str());
}

void CString256::removeLastComponent()
{
    truncate(lastIndexOf(m_text, m_length, kPathSeparator));
}

void CString256::getFileName(CString256& target) const
{
    const int slash = lastIndexOf(m_text, m_length, kPathSeparator);
    if (slash == m_length - 1 && m_length > 0)
        return;
    target.assign(m_text + slash + 1);
}

bool CString256::getExtension(CString256& target) const
{
    const int dot = lastIndexOf(m_text, m_length, '.');
    target.assign(dot < 0 ? "" : m_text + dot + 1);
    return !target.isEmpty();
}

void CString256::removeExtension()
{
    const int dot = lastIndexOf(m_text, m_length, '.');
    if (dot > 0)
        truncate(dot);
}

void CString256::setExtension(const char* extension, bool replace)
{
    if (replace)
        truncate(lastIndexOf(m_text, m_length, '.'));
    if (lastChar() != '.')
        appendChar('.');
    append(extension, -1);
}

void CString256::substring(CString256& target, int start, int count) const
{
    if (start < 0 || start >= m_length)
        return;
    const int left = m_length - start;
    target.clear();
    target.append(m_text + start, count < 0 || count > left ? left : count);
}

void CString256::replaceChar(char from, char to)
{
    for (int i = 0; i < m_length; ++i) {
        if (m_text[i] == from)
            m_text[i] = to;
    }
}

void CString256::convertSeparators(int mode)
{
    if (mode == 0)
        replaceChar('/', kPathSeparator);
    else if (mode == 1)
        replaceChar('\\', '/');
}

bool CString256::isRelativePath() const
{
    if (m_length == 0 || std::strcmp(m_text, ".") == 0 || std::strcmp(m_text, "..") == 0)
        return true;
    return std::strncmp(m_text, "./", 2) == 0 || std::strncmp(m_text, "../", 3) == 0;
}

void CString256::makeValidFileName()
{
    static const char kInvalid[] = "?*/\\<>|:\"\t\r\n";
    for (int i = 0; i < m_length; ++i) {
        if (std::strchr(kInvalid, m_text[i]) != nullptr)
            m_text[i] = '_';
    }
}

}  // namespace Core
