#pragma once
// The framework's fixed-capacity 8-bit texts: the characters live inline,
// the text is always terminated and every operation cuts silently at the
// capacity. CString256 holds paths and file names and knows the path
// operations; the separator is '/' on this platform.

#include <cstdarg>
#include <cstdint>
#include <cstring>

namespace Core {

inline constexpr char kPathSeparator = '/';

template <int Capacity>
class FixedCString {
public:
    static constexpr int kMaxLength = Capacity - 1;

    FixedCString() { m_text[0] = 0; }
    explicit FixedCString(const char* text) { assign(text); }

    const char* c_str() const { return m_text; }
    char* data() { return m_text; }
    int length() const { return m_length; }
    bool isEmpty() const { return m_length == 0; }
    char lastChar() const { return m_length > 0 ? m_text[m_length - 1] : 0; }

    void assign(const char* text)
    {
        clear();
        append(text, -1);
    }
    // Leaves the old text when the new one is empty.
    void assignIfNotEmpty(const char* text)
    {
        if (text != nullptr && text[0] != 0)
            assign(text);
    }
    // count -1 appends the whole text.
    void append(const char* text, int count = -1)
    {
        if (text == nullptr)
            return;
        int n = 0;
        const int room = kMaxLength - m_length;
        for (; n < room && (count < 0 || n < count) && text[n] != 0; ++n)
            m_text[m_length + n] = text[n];
        m_length += n;
        m_text[m_length] = 0;
    }
    void appendChar(char c)
    {
        if (m_length < kMaxLength) {
            m_text[m_length++] = c;
            m_text[m_length] = 0;
        }
    }
    // printf-style through the program's formatter; what does not fit is cut.
    void appendFormat(const char* format, ...);
    void vappendFormat(const char* format, std::va_list args);

    void clear()
    {
        m_length = 0;
        m_text[0] = 0;
    }
    void truncate(int length)
    {
        if (length >= 0 && length < m_length) {
            m_length = length;
            m_text[length] = 0;
        }
    }
    // Re-reads the length after the text was written through data().
    void updateLength()
    {
        m_text[kMaxLength] = 0;
        m_length = int(std::strlen(m_text));
    }

    bool operator==(const char* text) const { return text != nullptr && std::strcmp(m_text, text) == 0; }

protected:
    int m_length = 0;
    char m_text[Capacity];
};

// Formats through a scratch text of this size before appending.
inline constexpr int kFormatScratchSize = 4096;

class CString256 : public FixedCString<256> {
public:
    CString256() = default;
    explicit CString256(const char* text) : FixedCString<256>(text) {}

    // Appends a separator unless the text already ends with one, then name.
    void appendPathComponent(const char* name);
    void prependFolder(const char* folder);
    // Cuts at the last separator (the separator goes).
    void removeLastComponent();
    // The text after the last separator; target unchanged when the text ends
    // with a separator.
    void getFileName(CString256& target) const;
    // The text after the last '.'; answers whether it is not empty.
    bool getExtension(CString256& target) const;
    // Cuts at the last '.' unless that is the first character.
    void removeExtension();
    void setExtension(const char* extension, bool replace);
    // count -1 copies everything from start.
    void substring(CString256& target, int start, int count) const;
    void replaceChar(char from, char to);
    // Mode 0: '/' to the native separator; mode 1: '\' to '/'.
    void convertSeparators(int mode);
    // True for "", ".", "..", and texts that begin with "./" or "../".
    bool isRelativePath() const;
    void makeValidFileName();
};

class CString128 : public FixedCString<128> {
public:
    CString128() = default;
    explicit CString128(const char* text) : FixedCString<128>(text) {}
};

class CString64 : public FixedCString<64> {
public:
    CString64() = default;
    explicit CString64(const char* text) : FixedCString<64>(text) {}
};

class CString32 : public FixedCString<32> {
public:
    CString32() = default;
    explicit CString32(const char* text) : FixedCString<32>(text) {}
};

extern template class FixedCString<256>;
extern template class FixedCString<128>;
extern template class FixedCString<64>;
extern template class FixedCString<32>;

}  // namespace Core
