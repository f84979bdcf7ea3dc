#pragma once
// The interfaces of the framework's text objects. Counts and indexes are
// signed 32-bit and count UTF-16 units.

#include "cloud/base/text_encoding.h"
#include "cloud/base/unknown.h"

#include <cstdint>

namespace Zyn {

class String;
class UnicodeText;
class Variant;

inline constexpr Iid kIidString = iidFromText("{75590D21-D91F-4DD0-B852-EDFEB3DA65D3}");
inline constexpr Iid kIidStringFormat = iidFromText("{2A761BE7-B704-4FDF-BED0-92EBC1CE40DE}");
inline constexpr Iid kIidStringPrivate = iidFromText("{BA41BD76-4A6D-4B84-BBCE-657BAE6A8739}");
inline constexpr Iid kIidStringTokenizer = iidFromText("{EBACB468-B4C9-4D98-8414-23F1F61FC2C4}");

// A UTF-16 buffer of ours standing for the system's counted strings:
// made by createBSTR, freed by freeBSTR.
using Bstr = char16_t*;

struct CharsLock {
    const char16_t* chars = nullptr;
    std::intptr_t reserved = 0;
};

// compare flags
inline constexpr std::int32_t kCompareIgnoreCase = 1;
inline constexpr std::int32_t kCompareIgnoreDiacritics = 4;
// indexOf flags
inline constexpr std::int32_t kSearchIgnoreCase = 1;
inline constexpr std::int32_t kSearchFromEnd = 2;
// tokenize flags
inline constexpr std::int32_t kTokenizeKeepEmpty = 8;
// replace flags
inline constexpr std::int32_t kReplaceIgnoreCase = 1;

class IStringTokenizer;

class IString : public IUnknown {
public:
    virtual bool isEmpty() const = 0;
    virtual std::int32_t length() const = 0;
    virtual std::uint16_t charAt(std::int32_t index) const = 0;
    virtual Result lockChars(CharsLock& lock) const = 0;
    virtual Result unlockChars(CharsLock& lock) const = 0;
    virtual Result copyTo(char16_t* buffer, std::int32_t size) const = 0;
    virtual Result toCString(TextEncoding encoding, char* buffer, std::int32_t size) const = 0;
    virtual Result toPascalString(TextEncoding encoding, std::uint8_t* buffer, std::int32_t size) const = 0;
    virtual std::int32_t compare(IString* other, std::int32_t flags) const = 0;
    virtual std::int32_t compareChars(const char16_t* chars, std::int32_t count) const = 0;
    virtual std::int32_t indexOf(IString* other, std::int32_t flags) const = 0;
    virtual IString* subString(std::int32_t index, std::int32_t count) const = 0;
    virtual IStringTokenizer* tokenize(IString* delimiters, std::int32_t flags) const = 0;
    virtual IString* clone() const = 0;
    virtual Bstr createBSTR() const = 0;
    virtual void freeBSTR(Bstr text) const = 0;
    virtual char16_t* const* charsField() const = 0;
    virtual std::uint32_t hashCode() const = 0;
    virtual Result assign(const char16_t* chars, std::int32_t count) = 0;
    virtual Result appendCString(TextEncoding encoding, const char* text, std::int32_t count) = 0;
    virtual Result appendPascalString(TextEncoding encoding, const std::uint8_t* text) = 0;
    virtual Result append(const char16_t* chars, std::int32_t count) = 0;
    virtual Result appendString(IString* other) = 0;
    virtual Result appendRepeated(IString* other, std::int32_t times) = 0;
    virtual Result appendChars(const char16_t* chars) = 0;
    virtual Result insert(std::int32_t index, IString* other) = 0;
    virtual Result remove(std::int32_t index, std::int32_t count) = 0;
    virtual Result truncate(std::int32_t index) = 0;
    virtual void trimWhitespace() = 0;
    virtual void toUppercase() = 0;
    virtual void toLowercase() = 0;
    virtual void capitalize() = 0;
    virtual std::int32_t replace(IString* search, IString* replacement, std::int32_t flags) = 0;
    virtual void toAsciiApproximation() = 0;

protected:
    ~IString() = default;
};

// Numbers into and out of the text, and the "%(1)" placeholders. The
// parsing operations answer 0 when a number was read and 1 when not, the
// output set to 0 first.
class IStringFormat : public IUnknown {
public:
    virtual Result toFloat(double* value) const = 0;
    virtual Result toInt(std::int64_t* value) const = 0;
    virtual Result toHex(std::int64_t* value) const = 0;
    // The number of arguments filled before the walk stopped.
    virtual std::int32_t scanFormat(IString* format, Variant* args, std::int32_t count) const = 0;
    virtual Result appendInt(std::int64_t value, std::int32_t width) = 0;
    virtual Result appendHex(std::int64_t value, std::int32_t width) = 0;
    virtual Result appendFloat(double value, std::int32_t precision) = 0;
    // All or nothing: kResultFalse for a malformed format or a missing argument.
    virtual Result appendFormat(IString* format, const Variant* args, std::int32_t count) = 0;

protected:
    ~IStringFormat() = default;
};

// From one text object to another; answered without a retain.
class IStringPrivate : public IUnknown {
public:
    virtual UnicodeText* implementation() = 0;

protected:
    ~IStringPrivate() = default;
};

class IStringTokenizer : public IUnknown {
public:
    virtual bool isDone() const = 0;
    // The next token, held until the following call; its ending delimiter
    // (0 for the last) in delimiter. After the end: the empty string and 0.
    virtual const String& nextToken(char16_t* delimiter) = 0;

protected:
    ~IStringTokenizer() = default;
};

}  // namespace Zyn
