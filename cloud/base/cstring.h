#pragma once
// Zyn::CString: 8-bit text as a character pointer with an optional shared,
// counted byte buffer. Without a buffer the text is a view of characters
// owned by somebody else.

#include "cloud/base/text_encoding.h"
#include "cloud/base/unknown.h"

#include <cstdint>

namespace Zyn {

class String;

inline constexpr Iid kIidCStringBuffer = iidFromText("{793CF11A-ED86-4913-930E-080D8F39150D}");

class ICStringBuffer : public IUnknown {
public:
    virtual bool resize(std::int32_t bytes) = 0;
    virtual char* chars() = 0;
    // A new buffer with a copy of the characters, count 1; null when memory runs out.
    virtual ICStringBuffer* clone() const = 0;

protected:
    ~ICStringBuffer() = default;
};

class CStringBuffer final : public Unknown, public ICStringBuffer {
public:
    CStringBuffer() = default;
    ~CStringBuffer() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    // n <= 0 frees the memory; else the capacity becomes ((n + 1) & ~15) + 16.
    bool resize(std::int32_t bytes) override;
    char* chars() override { return m_memory; }
    ICStringBuffer* clone() const override;

    // Resized to the text's length, the text copied with its terminator.
    bool setText(const char* text);
    std::int32_t capacity() const { return m_capacity; }

private:
    char* m_memory = nullptr;
    std::int32_t m_capacity = 0;
};

class CString {
public:
    CString() = default;
    // A non-empty text is copied into a new buffer at once; an empty one
    // leaves the caller's characters alone.
    CString(const char* text);  // NOLINT: 8-bit literals convert, as the framework writes them
    CString(const CString& other);
    CString& operator=(const CString& other);
    ~CString();

    // A view of characters someone else owns, no buffer.
    static CString view(const char* text);
    // The interned constant of a literal; it lives for the life of the module.
    static const CString& getConstant(const char* literal);

    // The characters; "" when there are none.
    const char* chars() const { return m_text != nullptr ? m_text : ""; }
    const char* text() const { return m_text; }
    ICStringBuffer* buffer() const { return m_buffer; }
    std::int32_t length() const;
    bool isEmpty() const { return m_text == nullptr || m_text[0] == '\0'; }

    bool ensureBuffer();
    bool detach();
    // count < 0: up to the terminator; nothing for count <= 0 after that.
    CString& append(const char* text, std::int32_t count = -1);
    // The string's ASCI conversion after the current text.
    CString& append(const String& text);
    CString& assign(const String& text);
    // Bytes per character reserved by encoding; UTF-16 is refused and the text stays.
    CString& appendString(const String& text, TextEncoding encoding);
    CString& fromString(const String& text, TextEncoding encoding) { return appendString(text, encoding); }
    // printf formatting (text/format's formatter) of at most 4095 characters,
    // cut silently; a bad format appends nothing.
    CString& appendFormat(const char* format, ...);
    // Empty when start < 0 or past the end; a negative or overlong length: to the end.
    CString subString(std::int32_t start, std::int32_t length) const;
    // Detaches, then room for bytes characters and the terminator.
    bool resize(std::int32_t bytes);
    bool reserve(std::int32_t bytes) { return resize(bytes); }

private:
    void releaseBuffer();

    const char* m_text = nullptr;
    ICStringBuffer* m_buffer = nullptr;
};

}  // namespace Zyn
