#include "cloud/base/unicode_text.h"

#include "cloud/base/string_tokenizer.h"
#include "cloud/base/zyn_string.h"
#include "platform/text_locale.h"
#include "text/text_convert.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace Zyn {

namespace {

std::int32_t unitCount(const char16_t* chars)
{
    if (chars == nullptr)
        return 0;
    return static_cast<std::int32_t>(std::char_traits<char16_t>::length(chars));
}

ustring_view viewOf(const char16_t* chars)
{
    return chars != nullptr ? ustring_view(chars) : ustring_view();
}

// The other text's characters; a null or foreign text counts as empty.
const char16_t* charsOf(IString* other)
{
    UnicodeText* text = UnicodeText::of(other);
    return text != nullptr ? text->chars() : nullptr;
}

constexpr std::int32_t kStackScratchUnits = 4096;

}  // namespace

char16_t* UnicodeText::newBuffer(std::size_t bytes)
{
    if (bytes <= sizeof m_inline)
        return m_inline;
    return static_cast<char16_t*>(::operator new(bytes, std::nothrow));
}

void UnicodeText::deleteBuffer(char16_t* chars, std::int32_t bytes) const
{
    if (chars != nullptr && chars != m_inline)
        ::operator delete(chars, static_cast<std::size_t>(bytes));
}

UnicodeText::~UnicodeText()
{
    deleteBuffer(m_chars, m_capacity);
}

UnicodeText& UnicodeText::sharedEmpty()
{
    // Never destroyed: in static storage, so it neither outlives an unloaded
    // module as a heap block nor goes before a static that still holds it.
    // Its count stays at 2, so that no holder takes it for its own.
    alignas(UnicodeText) static unsigned char storage[sizeof(UnicodeText)];
    static UnicodeText* const empty = [] {
        auto* text = new (storage) UnicodeText;
        text->retainCount();
        text->m_forever = true;
        return text;
    }();
    return *empty;
}

UnicodeText* UnicodeText::of(IString* text)
{
    if (text == nullptr)
        return nullptr;
    void* object = nullptr;
    if (text->queryInterface(kIidStringPrivate, &object) != kResultOk || object == nullptr)
        return nullptr;
    return static_cast<IStringPrivate*>(object)->implementation();
}

Result UnicodeText::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidString) {
        retain();
        *object = static_cast<IString*>(this);
        return kResultOk;
    }
    if (iid == kIidStringFormat) {
        retain();
        *object = static_cast<IStringFormat*>(this);
        return kResultOk;
    }
    if (iid == kIidStringPrivate) {
        *object = static_cast<IStringPrivate*>(this);
        return kResultOk;
    }
    if (iid == kIidUnknown) {
        retain();
        *object = static_cast<Unknown*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kResultNoInterface;
}

std::int32_t UnicodeText::bufferBytesFor(std::int32_t units)
{
    return ((2 * units + 2) & ~31) + 32;
}

bool UnicodeText::resizeFor(std::int32_t units)
{
    if (units <= 0) {
        freeChars();
        return true;
    }
    if (units > kMaxUnits)
        return false;
    std::int32_t bytes = bufferBytesFor(units);
    if (bytes <= m_capacity)
        return true;
    // A growing buffer at least doubles, so that appends cost amortised constant time;
    // the size stays on the 32-byte steps.
    if (m_capacity > 0) {
        const std::int64_t doubled = 2 * static_cast<std::int64_t>(m_capacity);
        if (doubled > bytes)
            bytes = static_cast<std::int32_t>(std::min<std::int64_t>(doubled, bufferBytesFor(kMaxUnits)));
    }
    char16_t* grown = newBuffer(static_cast<std::size_t>(bytes));
    if (grown == nullptr)
        return false;
    // A text of a few units in the object's own buffer grows there; others move.
    if (m_chars == nullptr) {
        grown[0] = 0;
        m_length = 0;
    } else if (grown != m_chars) {
        std::memcpy(grown, m_chars, (static_cast<std::size_t>(m_length) + 1) * sizeof(char16_t));
        deleteBuffer(m_chars, m_capacity);
    }
    m_chars = grown;
    m_capacity = bytes;
    m_chars[bytes / 2 - 1] = 0;
    return true;
}

Result UnicodeText::setFromAscii(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return kResultOk;
    const std::size_t n = std::strlen(text);
    const std::size_t bytes = 2 * n + 2;
    char16_t* buffer = newBuffer(bytes);
    if (buffer == nullptr)
        return kResultOutOfMemory;
    for (std::size_t i = 0; i < n; ++i)
        buffer[i] = static_cast<char16_t>(static_cast<std::int16_t>(static_cast<signed char>(text[i])));
    buffer[n] = 0;
    deleteBuffer(m_chars, m_capacity);
    m_chars = buffer;
    m_capacity = static_cast<std::int32_t>(bytes);
    m_length = static_cast<std::int32_t>(n);
    return kResultOk;
}

void UnicodeText::freeChars()
{
    deleteBuffer(m_chars, m_capacity);
    m_chars = nullptr;
    m_capacity = 0;
    m_length = 0;
}

bool UnicodeText::isEmpty() const
{
    return m_chars == nullptr || m_chars[0] == 0;
}

std::int32_t UnicodeText::length() const
{
    return m_length;
}

std::uint16_t UnicodeText::charAt(std::int32_t index) const
{
    if (index < 0 || index >= length())
        return 0;
    return m_chars[index];
}

Result UnicodeText::lockChars(CharsLock& lock) const
{
    lock.chars = m_chars;
    lock.reserved = 0;
    return kResultOk;
}

Result UnicodeText::unlockChars(CharsLock& lock) const
{
    lock = CharsLock{};
    return kResultOk;
}

Result UnicodeText::copyTo(char16_t* buffer, std::int32_t size) const
{
    if (buffer == nullptr || size < 1)
        return kResultInvalidArgument;
    const std::int32_t units = std::min(length() + 1, size);
    if (m_chars != nullptr)
        std::memcpy(buffer, m_chars, static_cast<std::size_t>(units) * sizeof(char16_t));
    else
        buffer[0] = 0;
    buffer[size - 1] = 0;
    return kResultOk;
}

Result UnicodeText::toCString(TextEncoding encoding, char* buffer, std::int32_t size) const
{
    const std::uint32_t codePage = conversionCodePage(encoding);
    if (codePage == 0 || buffer == nullptr || size <= 0)
        return kResultInvalidArgument;
    if (isEmpty()) {
        buffer[0] = 0;
        return kResultOk;
    }
    std::string bytes;
    if (!wideToCodePage(codePage, viewOf(m_chars), bytes))
        return kResultInvalidArgument;
    const bool fits = bytes.size() + 1 <= static_cast<std::size_t>(size);
    const std::size_t written = std::min(bytes.size(), static_cast<std::size_t>(size));
    std::memcpy(buffer, bytes.data(), written);
    if (fits)
        buffer[bytes.size()] = 0;
    buffer[size - 1] = 0;
    return fits ? kResultOk : kResultOutOfMemory;
}

Result UnicodeText::toPascalString(TextEncoding encoding, std::uint8_t* buffer, std::int32_t size) const
{
    if (buffer == nullptr || size <= 0)
        return kResultInvalidArgument;
    const Result result = toCString(encoding, reinterpret_cast<char*>(buffer + 1), size - 1);
    buffer[0] = result == kResultOk ? static_cast<std::uint8_t>(std::min(length(), 254)) : 0;
    return result;
}

std::int32_t UnicodeText::compare(IString* other, std::int32_t flags) const
{
    if (UnicodeText::of(other) == this)
        return 0;
    const platform::TextMatch match{(flags & kCompareIgnoreCase) != 0, (flags & kCompareIgnoreDiacritics) != 0};
    return platform::compareInvariant(viewOf(m_chars), viewOf(charsOf(other)), match);
}

std::int32_t UnicodeText::compareChars(const char16_t* chars, std::int32_t count) const
{
    ustring_view right;
    if (chars != nullptr)
        right = count < 0 ? ustring_view(chars) : ustring_view(chars, static_cast<std::size_t>(count));
    return platform::compareInvariant(viewOf(m_chars), right);
}

std::int32_t UnicodeText::indexOf(IString* other, std::int32_t flags) const
{
    const char16_t* pattern = charsOf(other);
    if (isEmpty() || pattern == nullptr || pattern[0] == 0)
        return -1;
    return platform::findInvariant(viewOf(m_chars), viewOf(pattern), (flags & kSearchFromEnd) != 0,
                                   platform::TextMatch{(flags & kSearchIgnoreCase) != 0, false});
}

IString* UnicodeText::subString(std::int32_t index, std::int32_t count) const
{
    const std::int32_t total = length();
    if (count == 0 || index < 0 || index >= total)
        return nullptr;
    if (count < 0)
        count = total - index;
    auto* part = new (std::nothrow) UnicodeText;
    if (part == nullptr)
        return nullptr;
    if (!part->resizeFor(count)) {
        part->release();
        return nullptr;
    }
    const std::int32_t copied = std::min(count, total - index);
    std::memcpy(part->m_chars, m_chars + index, static_cast<std::size_t>(copied) * sizeof(char16_t));
    part->endAt(copied);
    return part;
}

IStringTokenizer* UnicodeText::tokenize(IString* delimiters, std::int32_t flags) const
{
    const char16_t* stops = charsOf(delimiters);
    if (delimiters == nullptr || isEmpty() || stops == nullptr || stops[0] == 0)
        return nullptr;
    return StringTokenizer::create(viewOf(m_chars), viewOf(stops), (flags & kTokenizeKeepEmpty) != 0);
}

IString* UnicodeText::clone() const
{
    auto* copy = new (std::nothrow) UnicodeText;
    if (copy == nullptr)
        return nullptr;
    const std::int32_t units = length();
    if (units > 0) {
        if (!copy->resizeFor(units)) {
            copy->release();
            return nullptr;
        }
        std::memcpy(copy->m_chars, m_chars, static_cast<std::size_t>(units) * sizeof(char16_t));
        copy->endAt(units);
    }
    return copy;
}

Bstr UnicodeText::createBSTR() const
{
    const std::int32_t units = length();
    auto* text = new (std::nothrow) char16_t[static_cast<std::size_t>(units) + 1];
    if (text == nullptr)
        return nullptr;
    if (units > 0)
        std::memcpy(text, m_chars, static_cast<std::size_t>(units) * sizeof(char16_t));
    text[units] = 0;
    return text;
}

void UnicodeText::freeBSTR(Bstr text) const
{
    delete[] text;
}

std::uint32_t UnicodeText::hashCode() const
{
    std::uint32_t h = 0;
    for (const char16_t* unit = m_chars; unit != nullptr && *unit != 0; ++unit)
        h = h * 65599u + *unit;
    return h;
}

Result UnicodeText::assign(const char16_t* chars, std::int32_t count)
{
    if (chars == nullptr || chars[0] == 0 || count == 0) {
        freeChars();
        return kResultOk;
    }
    if (count < 0)
        count = unitCount(chars);
    if (ownsPointer(chars)) {
        const ustring copy(chars, std::min<std::size_t>(static_cast<std::size_t>(count), unitCount(chars)));
        return assign(copy.c_str(), static_cast<std::int32_t>(copy.size()));
    }
    if (length() < count && !resizeFor(count))
        return kResultOutOfMemory;
    // Units after a terminator inside the run would never be read: the copy stops there.
    endAt(copyUnitsBeforeZero(m_chars, chars, count));
    return kResultOk;
}

Result UnicodeText::appendCString(TextEncoding encoding, const char* text, std::int32_t count)
{
    if (text == nullptr || text[0] == '\0' || count == 0)
        return kResultOk;
    const std::uint32_t codePage = conversionCodePage(encoding);
    if (codePage == 0)
        return kResultInvalidArgument;
    const std::size_t bytes = count < 0 ? std::strlen(text) : static_cast<std::size_t>(count);
    const std::int32_t old = length();
    if (encoding == kEncodingAscii) {
        // Each byte widened as a signed byte: callers pass 7-bit text.
        if (!resizeFor(old + static_cast<std::int32_t>(bytes)))
            return kResultOutOfMemory;
        for (std::size_t i = 0; i < bytes; ++i)
            m_chars[old + static_cast<std::int32_t>(i)] =
                static_cast<char16_t>(static_cast<std::int16_t>(static_cast<signed char>(text[i])));
        endAt(old + static_cast<std::int32_t>(bytes));
        return kResultOk;
    }
    ustring wide;
    codePageToWide(codePage, std::string_view(text, bytes), wide);
    const auto needed = static_cast<std::int32_t>(wide.size());
    if (needed < 1)
        return kResultUnexpected;
    if (!resizeFor(old + needed))
        return kResultOutOfMemory;
    std::memcpy(m_chars + old, wide.data(), wide.size() * sizeof(char16_t));
    endAt(old + needed);
    return kResultOk;
}

Result UnicodeText::appendPascalString(TextEncoding encoding, const std::uint8_t* text)
{
    if (text == nullptr || text[0] == 0)
        return kResultOk;
    return appendCString(encoding, reinterpret_cast<const char*>(text + 1), text[0]);
}

Result UnicodeText::append(const char16_t* chars, std::int32_t count)
{
    if (isEmpty())
        return assign(chars, count);
    if (chars == nullptr || chars[0] == 0 || count == 0)
        return kResultOk;
    if (count < 0)
        count = unitCount(chars);
    if (ownsPointer(chars)) {
        const ustring copy(chars, std::min<std::size_t>(static_cast<std::size_t>(count), unitCount(chars)));
        return append(copy.c_str(), static_cast<std::int32_t>(copy.size()));
    }
    const std::int32_t old = length();
    if (bufferBytesFor(old + count) > m_capacity && !resizeFor(old + count))
        return kResultOutOfMemory;
    endAt(old + copyUnitsBeforeZero(m_chars + old, chars, count));
    return kResultOk;
}

Result UnicodeText::appendString(IString* other)
{
    if (other == nullptr)
        return kResultOk;
    return append(charsOf(other), -1);
}

Result UnicodeText::appendRepeated(IString* other, std::int32_t times)
{
    const char16_t* chars = charsOf(other);
    if (chars == nullptr || chars[0] == 0 || times <= 0)
        return kResultOk;
    const ustring copy(chars);
    for (std::int32_t i = 0; i < times; ++i) {
        const Result result = append(copy.c_str(), static_cast<std::int32_t>(copy.size()));
        if (result != kResultOk)
            return result;
    }
    return kResultOk;
}

Result UnicodeText::appendChars(const char16_t* chars)
{
    if (chars == nullptr)
        return kResultOk;
    return append(chars, -1);
}

Result UnicodeText::insert(std::int32_t index, IString* other)
{
    UnicodeText* source = UnicodeText::of(other);
    if (source == nullptr)
        return kResultInvalidArgument;
    const ustring inserted(viewOf(source->chars()));
    if (isEmpty())
        return assign(inserted.c_str(), -1);
    if (inserted.empty() || index < 0)
        return kResultOk;
    const std::int32_t old = length();
    if (index >= old)
        return append(inserted.c_str(), -1);
    const auto count = static_cast<std::int32_t>(inserted.size());
    if (!resizeFor(old + count))
        return kResultOutOfMemory;
    std::memmove(m_chars + index + count, m_chars + index,
                 static_cast<std::size_t>(old - index + 1) * sizeof(char16_t));
    std::memcpy(m_chars + index, inserted.data(), inserted.size() * sizeof(char16_t));
    m_length = old + count;
    return kResultOk;
}

Result UnicodeText::remove(std::int32_t index, std::int32_t count)
{
    const std::int32_t total = length();
    if (index < 0)
        return kResultOk;
    if (count < 0)
        count = total - index;
    if (count > 0 && index + count <= total) {
        std::memmove(m_chars + index, m_chars + index + count,
                     static_cast<std::size_t>(total - index - count + 1) * sizeof(char16_t));
        m_length = total - count;
    }
    return kResultOk;
}

Result UnicodeText::truncate(std::int32_t index)
{
    if (index < 0 || index >= length())
        return kResultInvalidArgument;
    endAt(index);
    return kResultOk;
}

void UnicodeText::trimWhitespace()
{
    const auto isSpace = [](char16_t c) { return c == 9 || c == 10 || c == 13 || c == 32; };
    std::int32_t end = length();
    std::int32_t begin = 0;
    while (begin < end && isSpace(m_chars[begin]))
        ++begin;
    while (end > begin && isSpace(m_chars[end - 1]))
        --end;
    if (begin == 0 && end == length())
        return;
    std::memmove(m_chars, m_chars + begin, static_cast<std::size_t>(end - begin) * sizeof(char16_t));
    endAt(end - begin);
}

void UnicodeText::toUppercase()
{
    for (char16_t* unit = m_chars; unit != nullptr && *unit != 0; ++unit)
        *unit = platform::unitToUpper(*unit);
}

void UnicodeText::toLowercase()
{
    for (char16_t* unit = m_chars; unit != nullptr && *unit != 0; ++unit)
        *unit = platform::unitToLower(*unit);
}

void UnicodeText::capitalize()
{
    char16_t previous = u' ';
    for (char16_t* unit = m_chars; unit != nullptr && *unit != 0; ++unit) {
        const char16_t original = *unit;
        if (platform::unitIsLower(original) && !platform::unitIsAlpha(previous))
            *unit = platform::unitToUpper(original);
        previous = original;
    }
}

std::int32_t UnicodeText::replace(IString* search, IString* replacement, std::int32_t flags)
{
    UnicodeText* searchText = UnicodeText::of(search);
    UnicodeText* replacementText = UnicodeText::of(replacement);
    if (searchText == nullptr || replacementText == nullptr || isEmpty() || searchText->isEmpty())
        return 0;
    const platform::TextMatch match{(flags & kReplaceIgnoreCase) != 0, false};
    const ustring pattern(viewOf(searchText->chars()));
    const ustring with(viewOf(replacementText->chars()));
    const ustring original(viewOf(m_chars));
    int found = platform::findInvariant(original, pattern, false, match);
    if (found < 0)
        return 0;
    ustring result;
    std::size_t from = 0;
    std::int32_t replaced = 0;
    while (found >= 0) {
        result.append(original, from, static_cast<std::size_t>(found) - from);
        result += with;
        ++replaced;
        from = static_cast<std::size_t>(found) + pattern.size();
        if (from >= original.size())
            break;
        const int next = platform::findInvariant(ustring_view(original).substr(from), pattern, false, match);
        found = next < 0 ? -1 : next + static_cast<int>(from);
    }
    if (from < original.size())
        result.append(original, from);
    if (assign(result.c_str(), static_cast<std::int32_t>(result.size())) != kResultOk)
        return 0;
    return replaced;
}

void UnicodeText::toAsciiApproximation()
{
    const std::int32_t units = length();
    if (units == 0)
        return;
    const std::size_t scratchUnits = 2 * static_cast<std::size_t>(units) + 1;
    char16_t stackScratch[kStackScratchUnits];
    ustring heapScratch;
    char16_t* scratch = stackScratch;
    if (scratchUnits > static_cast<std::size_t>(kStackScratchUnits)) {
        heapScratch.resize(scratchUnits);
        scratch = heapScratch.data();
    }
    std::size_t out = 0;
    bool changed = false;
    for (std::int32_t i = 0; i < units; ++i) {
        const char16_t unit = m_chars[i];
        const char* ascii = unit >= 128 ? asciiApproximationOf(unit) : nullptr;
        if (ascii == nullptr) {
            scratch[out++] = unit;
            continue;
        }
        changed = true;
        for (; *ascii != '\0'; ++ascii)
            scratch[out++] = static_cast<char16_t>(*ascii);
    }
    if (changed)
        assign(scratch, static_cast<std::int32_t>(out));
}

}  // namespace Zyn
