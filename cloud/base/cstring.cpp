#include "cloud/base/cstring.h"

#include "cloud/base/interning.h"
#include "cloud/base/zyn_string.h"
#include "text/format.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace Zyn {

CStringBuffer::~CStringBuffer()
{
    std::free(m_memory);
}

Result CStringBuffer::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidCStringBuffer || iid == kIidUnknown) {
        retain();
        *object = static_cast<ICStringBuffer*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kResultNoInterface;
}

bool CStringBuffer::resize(std::int32_t bytes)
{
    if (bytes <= 0) {
        std::free(m_memory);
        m_memory = nullptr;
        m_capacity = 0;
        return true;
    }
    const std::int32_t capacity = ((bytes + 1) & ~15) + 16;
    if (capacity == m_capacity)
        return true;
    const bool wasEmpty = m_memory == nullptr;
    auto* grown = static_cast<char*>(std::realloc(m_memory, static_cast<std::size_t>(capacity)));
    if (grown == nullptr)
        return false;
    m_memory = grown;
    m_capacity = capacity;
    if (wasEmpty)
        m_memory[0] = '\0';
    m_memory[capacity - 1] = '\0';
    return true;
}

ICStringBuffer* CStringBuffer::clone() const
{
    auto* copy = new (std::nothrow) CStringBuffer;
    if (copy == nullptr)
        return nullptr;
    if (m_memory != nullptr && !copy->setText(m_memory)) {
        copy->release();
        return nullptr;
    }
    return copy;
}

bool CStringBuffer::setText(const char* text)
{
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    if (!resize(static_cast<std::int32_t>(length)))
        return false;
    if (m_memory != nullptr) {
        std::memmove(m_memory, text != nullptr ? text : "", length);
        m_memory[length] = '\0';
    }
    return true;
}

// An empty text points at the literal "": the caller's bytes may not outlive the string.
CString::CString(const char* text) : m_text(text != nullptr && text[0] == '\0' ? "" : text)
{
    if (text != nullptr && text[0] != '\0')
        ensureBuffer();
}

CString::CString(const CString& other) : m_text(other.m_text), m_buffer(other.m_buffer)
{
    if (m_buffer != nullptr)
        m_buffer->retain();
}

CString& CString::operator=(const CString& other)
{
    if (other.m_buffer != nullptr)
        other.m_buffer->retain();
    releaseBuffer();
    m_buffer = other.m_buffer;
    m_text = other.m_text;
    return *this;
}

CString::~CString()
{
    releaseBuffer();
}

void CString::releaseBuffer()
{
    if (m_buffer != nullptr)
        m_buffer->release();
    m_buffer = nullptr;
}

CString CString::view(const char* text)
{
    CString result;
    result.m_text = text;
    return result;
}

const CString& CString::getConstant(const char* literal)
{
    return internedCString(literal);
}

std::int32_t CString::length() const
{
    return m_text != nullptr ? static_cast<std::int32_t>(std::strlen(m_text)) : 0;
}

bool CString::ensureBuffer()
{
    if (m_buffer != nullptr)
        return true;
    auto* buffer = new (std::nothrow) CStringBuffer;
    if (buffer == nullptr)
        return false;
    if (!buffer->setText(m_text)) {
        buffer->release();
        return false;
    }
    m_buffer = buffer;
    m_text = buffer->chars();
    return true;
}

bool CString::detach()
{
    if (!ensureBuffer())
        return false;
    if (m_buffer->retain() == 2) {
        m_buffer->release();
        return true;
    }
    m_buffer->release();
    ICStringBuffer* copy = m_buffer->clone();
    if (copy == nullptr)
        return false;
    m_buffer->release();
    m_buffer = copy;
    m_text = copy->chars();
    return true;
}

bool CString::resize(std::int32_t bytes)
{
    if (!detach() || !m_buffer->resize(bytes))
        return false;
    m_text = m_buffer->chars();
    return true;
}

CString& CString::append(const char* text, std::int32_t count)
{
    if (text == nullptr)
        return *this;
    if (count < 0)
        count = static_cast<std::int32_t>(std::strlen(text));
    if (count <= 0)
        return *this;
    // The text may lie in this string's own buffer.
    const std::string copy(text, static_cast<std::size_t>(count));
    const std::int32_t old = length();
    if (!resize(old + count))
        return *this;
    char* memory = m_buffer->chars();
    std::memcpy(memory + old, copy.data(), copy.size());
    memory[old + count] = '\0';
    return *this;
}

CString& CString::append(const String& text)
{
    return appendString(text, kEncodingAscii);
}

CString& CString::assign(const String& text)
{
    releaseBuffer();
    m_text = nullptr;
    return append(text);
}

CString& CString::appendString(const String& text, TextEncoding encoding)
{
    const std::int32_t units = text.length();
    if (units == 0)
        return *this;
    std::int32_t reserve = 1;
    if (encoding == kEncodingShiftJis || encoding == kEncodingUtf16Be || encoding == kEncodingUtf16Le)
        reserve = 2;
    else if (encoding == kEncodingUtf8)
        reserve = 4;
    const std::int32_t old = length();
    if (!resize(old + reserve * units))
        return *this;
    char* memory = m_buffer->chars();
    memory[old] = '\0';
    if (text.text()->toCString(encoding, memory + old, reserve * units + 1) != kResultOk)
        memory[old] = '\0';
    m_text = memory;
    return *this;
}

CString CString::subString(std::int32_t start, std::int32_t count) const
{
    const std::int32_t total = length();
    if (start < 0 || start >= total)
        return CString();
    if (count < 0 || start + count > total)
        count = total - start;
    CString part;
    part.append(m_text + start, count);
    return part;
}

CString& CString::appendFormat(const char* format, ...)
{
    constexpr std::size_t kFormatBufferBytes = 4096;
    char buffer[kFormatBufferBytes];
    buffer[0] = '\0';
    std::va_list args;
    va_start(args, format);
    const int written = vformatNarrow(buffer, sizeof buffer, format, args);
    va_end(args);
    buffer[kFormatBufferBytes - 1] = '\0';
    if (written > 0)
        append(buffer);
    return *this;
}

}  // namespace Zyn
