#pragma once
// The framework's text object: a counted, zero-terminated UTF-16 buffer
// with its length kept beside it, shared by Zyn::String values copy-on-write. A text
// object may be shared across threads as long as nobody changes it.

#include "cloud/base/string_interfaces.h"

#include <cstring>

namespace Zyn {

// Copies the units before the first zero among the first count, four a step
// while no lane of the word is zero; answers how many were copied.
inline std::int32_t copyUnitsBeforeZero(char16_t* to, const char16_t* from, std::int32_t count)
{
    constexpr std::uint64_t kLow = 0x0001000100010001u;
    constexpr std::uint64_t kHigh = 0x8000800080008000u;
    std::int32_t units = 0;
    for (; units + 4 <= count; units += 4) {
        std::uint64_t word;
        std::memcpy(&word, from + units, sizeof word);
        if (((word - kLow) & ~word & kHigh) != 0)
            break;
        std::memcpy(to + units, &word, sizeof word);
    }
    for (; units < count && from[units] != 0; ++units)
        to[units] = from[units];
    return units;
}

class UnicodeText final : public Unknown, public IString, public IStringFormat, public IStringPrivate {
public:
    UnicodeText() = default;
    ~UnicodeText() override;

    // The one text object without characters that every default String
    // shares; made on first use, kept for the life of the module.
    static UnicodeText& sharedEmpty();
    // The text object behind an IString, or null for another implementation.
    static UnicodeText* of(IString* text);

    Result queryInterface(const Iid& iid, void** object) override;
    // The shared empty text is never counted: it lives as long as the module.
    std::uint32_t retain() override { return m_forever ? foreverCount() : retainCount(); }
    std::uint32_t release() override { return m_forever ? foreverCount() : releaseCount(); }

    // Widens each byte (as a signed byte) to one unit, the buffer sized
    // exactly; a null or empty argument changes nothing.
    Result setFromAscii(const char* text);
    void freeChars();

    const char16_t* chars() const { return m_chars; }
    // append (chars, count > 0) when the text is not empty, the run lies
    // outside the buffer and the buffer needs not grow; false, with nothing
    // changed, otherwise.
    bool appendInPlace(const char16_t* chars, std::int32_t count)
    {
        if (m_length == 0 || chars == nullptr || count <= 0 || count > kMaxUnits || ownsPointer(chars))
            return false;
        const std::int64_t bytes = ((2 * (static_cast<std::int64_t>(m_length) + count) + 2) & ~31) + 32;
        if (bytes > m_capacity)
            return false;
        endAt(m_length + copyUnitsBeforeZero(m_chars + m_length, chars, count));
        return true;
    }
    // The buffer's size in bytes.
    std::int32_t capacity() const { return m_capacity; }

    // IString
    bool isEmpty() const override;
    std::int32_t length() const override;
    std::uint16_t charAt(std::int32_t index) const override;
    Result lockChars(CharsLock& lock) const override;
    Result unlockChars(CharsLock& lock) const override;
    Result copyTo(char16_t* buffer, std::int32_t size) const override;
    Result toCString(TextEncoding encoding, char* buffer, std::int32_t size) const override;
    Result toPascalString(TextEncoding encoding, std::uint8_t* buffer, std::int32_t size) const override;
    std::int32_t compare(IString* other, std::int32_t flags) const override;
    std::int32_t compareChars(const char16_t* chars, std::int32_t count) const override;
    std::int32_t indexOf(IString* other, std::int32_t flags) const override;
    IString* subString(std::int32_t index, std::int32_t count) const override;
    IStringTokenizer* tokenize(IString* delimiters, std::int32_t flags) const override;
    IString* clone() const override;
    Bstr createBSTR() const override;
    void freeBSTR(Bstr text) const override;
    char16_t* const* charsField() const override { return &m_chars; }
    std::uint32_t hashCode() const override;
    Result assign(const char16_t* chars, std::int32_t count) override;
    Result appendCString(TextEncoding encoding, const char* text, std::int32_t count) override;
    Result appendPascalString(TextEncoding encoding, const std::uint8_t* text) override;
    Result append(const char16_t* chars, std::int32_t count) override;
    Result appendString(IString* other) override;
    Result appendRepeated(IString* other, std::int32_t times) override;
    Result appendChars(const char16_t* chars) override;
    Result insert(std::int32_t index, IString* other) override;
    Result remove(std::int32_t index, std::int32_t count) override;
    Result truncate(std::int32_t index) override;
    void trimWhitespace() override;
    void toUppercase() override;
    void toLowercase() override;
    void capitalize() override;
    std::int32_t replace(IString* search, IString* replacement, std::int32_t flags) override;
    void toAsciiApproximation() override;

    // IStringFormat (string_format.cpp)
    Result toFloat(double* value) const override;
    Result toInt(std::int64_t* value) const override;
    Result toHex(std::int64_t* value) const override;
    std::int32_t scanFormat(IString* format, Variant* args, std::int32_t count) const override;
    Result appendInt(std::int64_t value, std::int32_t width) override;
    Result appendHex(std::int64_t value, std::int32_t width) override;
    Result appendFloat(double value, std::int32_t precision) override;
    Result appendFormat(IString* format, const Variant* args, std::int32_t count) override;

    // IStringPrivate
    UnicodeText* implementation() override { return this; }

    // The smallest buffer size that holds n units: ((2n + 2) & ~31) + 32 bytes. A
    // buffer that grows takes at least twice its old size.
    static std::int32_t bufferBytesFor(std::int32_t units);

private:
    // Makes room for n units by the rule above (n <= 0 frees it; it never
    // shrinks); false when the allocation fails, with the old buffer kept.
    bool resizeFor(std::int32_t units);
    bool ownsPointer(const char16_t* chars) const
    {
        return m_chars != nullptr && chars >= m_chars && chars < m_chars + m_capacity / 2;
    }
    // Writes the terminator after the first n units and records n as the length.
    void endAt(std::int32_t units)
    {
        m_chars[units] = 0;
        m_length = units;
    }

    // Keeps the buffer's byte size within an int32.
    static constexpr std::int32_t kMaxUnits = 0x3fffffe0;

    std::uint32_t foreverCount() const { return static_cast<std::uint32_t>(referenceCount()); }
    // A buffer of the smallest size is the object's own; a larger one is a
    // block of the allocator's, given back by its size, which the capacity holds.
    char16_t* newBuffer(std::size_t bytes);
    void deleteBuffer(char16_t* chars, std::int32_t bytes) const;

    char16_t* m_chars = nullptr;
    std::int32_t m_capacity = 0;
    // Units before the terminator; every change of the text goes through this class.
    std::int32_t m_length = 0;
    bool m_forever = false;
    char16_t m_inline[16];
};

// The ASCII text of a unit at or above 128 (one or two characters), or null.
const char* asciiApproximationOf(char16_t unit);

}  // namespace Zyn
