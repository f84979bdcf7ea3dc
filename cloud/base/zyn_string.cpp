#include "cloud/base/zyn_string.h"

#include "cloud/base/interning.h"
#include "cloud/base/unicode_text.h"

#include <new>

namespace Zyn {

// The shared empty text is not counted: it is pointed to without a retain.
String::String() : String(&UnicodeText::sharedEmpty(), Adopted{}) {}

String::String(IString* text, Adopted)
{
    point(text);
}

String::String(const String& other) : String(other.m_text, Adopted{})
{
    m_text->retain();
}

String::String(const char* text, TextEncoding encoding) : String()
{
    appendCString(encoding, text);
}

String& String::operator=(const String& other)
{
    // Retain first, so that assigning a string to itself is safe.
    IString* text = other.m_text;
    text->retain();
    m_text->release();
    point(text);
    return *this;
}

String::~String()
{
    m_text->release();
}

String String::adopt(IString* text)
{
    if (text == nullptr)
        return String();
    return String(text, Adopted{});
}

const String& String::getConstant(const char* literal)
{
    return internedString(literal);
}

void String::point(IString* text)
{
    m_text = text;
    m_charsRef = text->charsField();
}

ustring_view String::view() const
{
    const char16_t* characters = chars();
    return characters != nullptr ? ustring_view(characters) : ustring_view();
}

bool String::isEmpty() const
{
    const char16_t* characters = chars();
    return characters == nullptr || characters[0] == 0;
}

std::int32_t String::length() const
{
    return m_text->length();
}

bool String::detach()
{
    IString* own = m_text;
    if (UnicodeText* text = unicodeText()) {
        if (text->referenceCount() == 1)
            return true;
    } else {
        // Another implementation's object: the count that retaining answers
        // tells whether this value is its only holder.
        const bool sole = own->retain() == 2;
        own->release();
        if (sole)
            return true;
    }
    IString* copy = own->clone();
    if (copy == nullptr)
        return false;
    point(copy);
    own->release();
    return true;
}

void String::clear()
{
    m_text->release();
    point(&UnicodeText::sharedEmpty());
}

String String::subString(std::int32_t index, std::int32_t count) const
{
    return adopt(m_text->subString(index, count));
}

void String::appendDetached(const char16_t* chars, std::int32_t count)
{
    if (count == 0)
        return;
    if (UnicodeText* own = soleUnicodeText()) {
        own->append(chars, count);
    } else if (m_text == &UnicodeText::sharedEmpty()) {
        // The first characters of an empty string go straight into a text of its own.
        if (chars == nullptr || chars[0] == 0)
            return;
        if (auto* made = new (std::nothrow) UnicodeText) {
            made->assign(chars, count);
            point(made);
        }
    } else if (detach()) {
        m_text->append(chars, count);
    }
}

String& String::append(const String& other)
{
    if (other.isEmpty())
        return *this;
    if (UnicodeText* own = soleUnicodeText())
        own->appendString(other.m_text);
    else if (detach())
        m_text->appendString(other.m_text);
    return *this;
}

Result String::appendCString(TextEncoding encoding, const char* text, std::int32_t count)
{
    if (text == nullptr || text[0] == '\0' || count == 0)
        return kResultOk;
    return detach() ? m_text->appendCString(encoding, text, count) : kResultOutOfMemory;
}

Result String::assign(const char16_t* chars, std::int32_t count)
{
    return detach() ? m_text->assign(chars, count) : kResultOutOfMemory;
}

Result String::insert(std::int32_t index, const String& other)
{
    return detach() ? m_text->insert(index, other.m_text) : kResultOutOfMemory;
}

Result String::remove(std::int32_t index, std::int32_t count)
{
    return detach() ? m_text->remove(index, count) : kResultOutOfMemory;
}

Result String::truncate(std::int32_t index)
{
    return detach() ? m_text->truncate(index) : kResultOutOfMemory;
}

void String::trimWhitespace()
{
    if (detach())
        m_text->trimWhitespace();
}

void String::toUppercase()
{
    if (detach())
        m_text->toUppercase();
}

void String::toLowercase()
{
    if (detach())
        m_text->toLowercase();
}

void String::capitalize()
{
    if (detach())
        m_text->capitalize();
}

std::int32_t String::replace(const String& search, const String& replacement, std::int32_t flags)
{
    return detach() ? m_text->replace(search.m_text, replacement.m_text, flags) : 0;
}

void String::toAsciiApproximation()
{
    if (detach())
        m_text->toAsciiApproximation();
}

std::int32_t String::compare(const String& other, std::int32_t flags) const
{
    return m_text->compare(other.m_text, flags);
}

std::int32_t String::indexOf(const String& other, std::int32_t flags) const
{
    return m_text->indexOf(other.m_text, flags);
}

bool String::endsWith(const String& other, bool exactCase) const
{
    const std::int32_t flags = kSearchFromEnd | (exactCase ? 0 : kSearchIgnoreCase);
    const std::int32_t found = m_text->indexOf(other.m_text, flags);
    return found >= 0 && found + other.length() == length();
}

std::uint32_t String::hashCode() const
{
    return m_text->hashCode();
}

const String& getLineEndText(std::int32_t lineFormat)
{
    static const String crLf = String("\r\n");
    static const String cr = String("\r");
    static const String lf = String("\n");
    if (lineFormat == kLineEndCrLf)
        return crLf;
    if (lineFormat == kLineEndCr)
        return cr;
    return lf;
}

}  // namespace Zyn
