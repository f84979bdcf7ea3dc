#include "util/message_text.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr std::size_t kEscapeUnits = 4;  // "\x1b"
constexpr char16_t kEllipsis[] = u"...";
constexpr std::size_t kEllipsisUnits = 3;

bool isControl(char16_t c)
{
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Letters and digits of ASCII and anything beyond Latin-1's symbols: a quote
// mark between two of them is an apostrophe, not a quotation.
bool isWordUnit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c >= 0xC0;
}

// The closing mark of an opening one, or 0 when c opens no quotation.
char16_t closingMark(char16_t c)
{
    switch (c) {
    case u'\'':
    case u'"':
        return c;
    case 0x201C:  // left double quotation mark
        return 0x201D;
    case 0x2018:  // left single quotation mark
        return 0x2019;
    default:
        return 0;
    }
}

// The units the safe form of text[i] takes; eaten, the input units it stands for.
std::size_t measureAt(const char16_t* text, std::size_t length, std::size_t i, std::size_t& eaten)
{
    const char16_t c = text[i];
    eaten = 1;
    if (isControl(c))
        return kEscapeUnits;
    if (isHighSurrogate(c) && i + 1 < length && isLowSurrogate(text[i + 1])) {
        eaten = 2;
        return 2;
    }
    return 1;
}

class Safe_writer {
public:
    Safe_writer(char16_t* out, std::size_t capacity) : m_out(out), m_room(capacity - 1) {}

    // The safe form of text[i], whole or not at all; false when it does not fit.
    bool put(const char16_t* text, std::size_t length, std::size_t i, std::size_t& eaten)
    {
        const std::size_t units = measureAt(text, length, i, eaten);
        if (m_written + units > m_room)
            return false;
        const char16_t c = text[i];
        if (isControl(c)) {
            constexpr char16_t kHex[] = u"0123456789abcdef";
            m_out[m_written++] = u'\\';
            m_out[m_written++] = u'x';
            m_out[m_written++] = kHex[(c >> 4) & 0xF];
            m_out[m_written++] = kHex[c & 0xF];
        } else if (eaten == 2) {
            m_out[m_written++] = c;
            m_out[m_written++] = text[i + 1];
        } else {
            m_out[m_written++] = isHighSurrogate(c) || isLowSurrogate(c) ? kReplacement : c;
        }
        return true;
    }

    bool putPlain(const char16_t* units, std::size_t count)
    {
        if (m_written + count > m_room)
            return false;
        for (std::size_t k = 0; k < count; ++k)
            m_out[m_written++] = units[k];
        return true;
    }

    std::size_t finish()
    {
        m_out[m_written] = 0;
        return m_written;
    }

private:
    char16_t* m_out;
    std::size_t m_room;
    std::size_t m_written = 0;
};

// The index of the mark that closes a quotation opening at i; 0 when text[i]
// opens none (it stands after a letter, or nothing closes it).
std::size_t quotationEnd(const char16_t* text, std::size_t length, std::size_t i)
{
    const char16_t close = closingMark(text[i]);
    if (close == 0 || (i > 0 && isWordUnit(text[i - 1])))
        return 0;
    for (std::size_t j = i + 1; j < length; ++j) {
        if (text[j] == close && (j + 1 == length || !isWordUnit(text[j + 1])))
            return j;
    }
    return 0;
}

// The safe form; quotations are cut only when shorten is set.
std::size_t safeTextInto(const char16_t* text, std::size_t length, char16_t* out, std::size_t capacity,
                         bool shorten) noexcept
{
    if (capacity == 0 || out == nullptr)
        return 0;
    Safe_writer writer(out, capacity);
    std::size_t i = 0;
    while (i < length) {
        std::size_t eaten = 1;
        const std::size_t end = shorten ? quotationEnd(text, length, i) : 0;
        if (end == 0) {
            if (!writer.put(text, length, i, eaten))
                break;
            i += eaten;
            continue;
        }
        // A quotation: its safe form whole when short enough, else what fits
        // before "..." within the limit; then its closing mark.
        std::size_t units = 0;
        for (std::size_t k = i + 1; k < end; k += eaten)
            units += measureAt(text, length, k, eaten);
        const bool cut = units > kMessageQuoteMaxUnits;
        const std::size_t keep = cut ? kMessageQuoteMaxUnits - kEllipsisUnits : units;
        if (!writer.put(text, length, i, eaten))
            break;
        bool full = false;
        std::size_t kept = 0;
        for (std::size_t k = i + 1; k < end && !full; k += eaten) {
            const std::size_t next = measureAt(text, length, k, eaten);
            if (kept + next > keep)
                break;
            full = !writer.put(text, length, k, eaten);
            kept += next;
        }
        if (full || (cut && !writer.putPlain(kEllipsis, kEllipsisUnits)) || !writer.put(text, length, end, eaten))
            break;
        i = end + 1;
    }
    return writer.finish();
}

ustring safeText(ustring_view text, bool shorten)
{
    // Each unit grows to at most an escape.
    ustring out(text.size() * kEscapeUnits + 1, u'\0');
    out.resize(safeTextInto(text.data(), text.size(), out.data(), out.size(), shorten));
    return out;
}

}  // namespace

std::size_t messageTextInto(const char16_t* text, std::size_t length, char16_t* out, std::size_t capacity) noexcept
{
    return safeTextInto(text, length, out, capacity, true);
}

ustring messageText(ustring_view text)
{
    return safeText(text, true);
}

ustring escapedText(ustring_view text)
{
    return safeText(text, false);
}
