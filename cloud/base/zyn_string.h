#pragma once
// Zyn::String: a two-word value over a shared text object, changed
// copy-on-write. A String value itself must not be changed by two threads at
// once; two Strings sharing a text object may, since each change detaches.

#include "cloud/base/string_interfaces.h"
#include "cloud/base/unicode_text.h"
#include "text/ustring.h"

#include <cstdint>
#include <typeinfo>

namespace Zyn {

class String {
public:
    // The shared empty text object.
    String();
    String(const String& other);
    // Empty, then the 8-bit text appended from the encoding.
    explicit String(const char* text, TextEncoding encoding = kEncodingAscii);
    String& operator=(const String& other);
    ~String();

    // Takes over the caller's reference of a text object; null gives the empty string.
    static String adopt(IString* text);
    // The interned string of a literal: one object per text for the life of the module.
    static const String& getConstant(const char* literal);

    IString* text() const { return m_text; }
    // The characters without a virtual call: null or zero-terminated UTF-16.
    const char16_t* chars() const { return *m_charsRef; }
    // Toward text/ and platform/.
    ustring_view view() const;

    bool isEmpty() const;
    std::int32_t length() const;

    // Makes the text object this string's own; false when the copy could not be made.
    bool detach();
    void clear();

    String subString(std::int32_t index, std::int32_t count) const;
    // Nothing when count is 0; count < 0: up to the terminator.
    String& append(const char16_t* chars, std::int32_t count = -1)
    {
        if (UnicodeText* own = soleUnicodeText()) {
            if (!own->appendInPlace(chars, count))
                own->append(chars, count);
        } else {
            appendDetached(chars, count);
        }
        return *this;
    }
    String& append(const String& other);
    Result appendCString(TextEncoding encoding, const char* text, std::int32_t count = -1);
    Result assign(const char16_t* chars, std::int32_t count = -1);
    Result insert(std::int32_t index, const String& other);
    Result remove(std::int32_t index, std::int32_t count);
    Result truncate(std::int32_t index);
    void trimWhitespace();
    void toUppercase();
    void toLowercase();
    void capitalize();
    std::int32_t replace(const String& search, const String& replacement, std::int32_t flags = 0);
    void toAsciiApproximation();

    // Numbers through the text's IStringFormat (string_format.cpp): true
    // when a number was read, the output 0 otherwise.
    bool toFloat(double& value) const;
    bool toInt(std::int64_t& value) const;
    bool toHex(std::int64_t& value) const;
    std::int32_t scanFormat(const String& format, Variant* args, std::int32_t count) const;
    // The argument is copied for the call, holding its own reference when it holds one.
    Result appendFormat(const String& format, const Variant& argument);
    Result appendFormat(const String& format, const Variant* args, std::int32_t count);
    Result appendNumber(std::int64_t value);
    Result appendHex(std::int64_t value, std::int32_t width);
    // precision < 0: every digit ("%.50g").
    Result appendFloat(double value, std::int32_t precision);

    std::int32_t compare(const String& other, std::int32_t flags = 0) const;
    std::int32_t indexOf(const String& other, std::int32_t flags = 0) const;
    // The other string ends this one (exactCase false: ignoring case).
    bool endsWith(const String& other, bool exactCase) const;
    std::uint32_t hashCode() const;

private:
    struct Adopted {};
    String(IString* text, Adopted);
    void point(IString* text);
    // The text object when it is ours, else null. The type records are
    // compared by address: a second record of the same type from another
    // module gives null, and the caller's general path.
    UnicodeText* unicodeText() const
    {
        return &typeid(*m_text) == &typeid(UnicodeText) ? static_cast<UnicodeText*>(m_text) : nullptr;
    }
    // The text object when it is ours and this value its only holder, else
    // null. A count of 1 cannot rise meanwhile: only this value holds it.
    UnicodeText* soleUnicodeText() const
    {
        UnicodeText* text = unicodeText();
        return text != nullptr && text->referenceCount() == 1 ? text : nullptr;
    }
    void appendDetached(const char16_t* chars, std::int32_t count);

    IString* m_text;
    char16_t* const* m_charsRef;
};

// Line formats of text files and the XML writer.
inline constexpr std::int32_t kLineEndNone = 0;
inline constexpr std::int32_t kLineEndCrLf = 1;
inline constexpr std::int32_t kLineEndCr = 2;
inline constexpr std::int32_t kLineEndLf = 3;

// CR LF for 1, CR for 2, LF for any other format; built once, on first use.
const String& getLineEndText(std::int32_t lineFormat);

}  // namespace Zyn
