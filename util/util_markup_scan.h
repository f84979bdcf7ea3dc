#pragma once
// The node scanner of Util_markup, shared between its source files. It reads
// either text form of a document: UTF-16 units (char16_t) or the UTF-8 bytes
// of the lean form (unsigned char). Every character it decides on is ASCII,
// and in valid UTF-8 a byte below 0x80 is always a character of its own, so
// both forms give the same nodes, counted in their own units.

#include "text/format.h"
#include "text/text_convert.h"
#include "util/util_markup_internal.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace markup_detail {

struct ResultAttrib {
    const char16_t* name;
    ustring_view value;
};

// Appends one result element, while the result text is shorter than
// kMarkupMaxResultUnits.
void addResult(ustring& results, const char16_t* name, const ResultAttrib* attribs, int count);

// A span of the text as UTF-16 units.
inline ustring unitsOf(const char16_t* t, std::int32_t length)
{
    return ustring(t, static_cast<std::size_t>(length));
}

inline ustring unitsOf(const unsigned char* t, std::int32_t length)
{
    ustring out;
    utf8ToWideTolerant(std::string_view(reinterpret_cast<const char*>(t), static_cast<std::size_t>(length)), out);
    return out;
}

inline std::int32_t findChar(const char16_t* t, std::int32_t from, std::int32_t end, char16_t c)
{
    if (from >= end)
        return -1;
    const char16_t* hit = std::char_traits<char16_t>::find(t + from, static_cast<std::size_t>(end - from), c);
    return hit ? static_cast<std::int32_t>(hit - t) : -1;
}

inline std::int32_t findChar(const unsigned char* t, std::int32_t from, std::int32_t end, char16_t c)
{
    if (from >= end)
        return -1;
    const void* hit = std::memchr(t + from, static_cast<int>(c), static_cast<std::size_t>(end - from));
    return hit ? static_cast<std::int32_t>(static_cast<const unsigned char*>(hit) - t) : -1;
}

// nameMatches over either text form; the name and the pattern may be of
// different forms when the name is ASCII.
template <class NameCh, class PatternCh>
bool spanMatches(const NameCh* name, std::int32_t nameLength, const PatternCh* pattern, std::int32_t patternLength)
{
    if (patternLength < nameLength)
        return false;
    if (patternLength != nameLength && !isNameContinuation(pattern[nameLength]))
        return false;
    for (std::int32_t i = 0; i < nameLength; ++i) {
        if (pattern[i] != name[i])
            return false;
    }
    return true;
}

// nameMatches of a name in the text (either form) and a pattern in units.
inline bool textNameMatches(const char16_t* name, std::int32_t nameLength, const char16_t* pattern,
                            std::int32_t patternLength)
{
    return nameMatches(name, nameLength, pattern, patternLength);
}

inline bool textNameMatches(const unsigned char* name, std::int32_t nameLength, const char16_t* pattern,
                            std::int32_t patternLength)
{
    bool ascii = true;
    for (std::int32_t i = 0; i < nameLength && ascii; ++i)
        ascii = name[i] < 0x80;
    if (!ascii) {
        const ustring units = unitsOf(name, nameLength);
        return nameMatches(units.data(), static_cast<std::int32_t>(units.size()), pattern, patternLength);
    }
    return spanMatches(name, nameLength, pattern, patternLength);
}

inline bool isBadFirstTagChar(char16_t c)
{
    return c < u':' || c == u';' || c == u'<' || c == u'=' || c == u'>' || c == u'@' || c == u'[' || c == u'\\' ||
           c == u']' || c == u'^' || c == u'`';
}

// End of the name of a start tag, end tag or processing instruction.
template <class Ch>
std::int32_t scanNameEnd(const Ch* t, std::int32_t i, std::int32_t end)
{
    while (i < end && !isSpace(t[i]) && t[i] != u'/' && t[i] != u'>')
        ++i;
    return i;
}

// The first ">" at or after from whose preceding unit is d1 (and the one
// before that d2, when d2 is not 0). Callers start far enough into the node
// that the units looked back at belong to it.
template <class Ch>
std::int32_t findClose(const Ch* t, std::int32_t from, std::int32_t end, char16_t d1, char16_t d2)
{
    for (std::int32_t i = findChar(t, from, end, u'>'); i >= 0; i = findChar(t, i + 1, end, u'>')) {
        if (t[i - 1] == d1 && (d2 == 0 || t[i - 2] == d2))
            return i;
    }
    return -1;
}

enum class BodyEnd { closed, beforeLt, endOfText };

struct BodyScan {
    BodyEnd how;
    std::int32_t at;  // the closing ">", the "<" stopped at, or end
    bool unquotedOpen;  // closed while an unquoted value was open
};

// Runs over the rest of a start tag (or of a tag after a syntax error, which
// also stops before any "<"), tracking the quoted values that follow "=".
template <class Ch>
BodyScan scanTagBody(const Ch* t, std::int32_t from, std::int32_t end, bool stopAtLt)
{
    enum class Quote { none, afterEquals, dq, sq, unquoted };
    Quote q = Quote::none;
    for (std::int32_t i = from; i < end; ++i) {
        const char16_t c = t[i];
        if (stopAtLt && c == u'<')
            return {BodyEnd::beforeLt, i, false};
        switch (q) {
        case Quote::none:
            if (c == u'>')
                return {BodyEnd::closed, i, false};
            if (c == u'=')
                q = Quote::afterEquals;
            break;
        case Quote::afterEquals:
            if (isSpace(c))
                break;
            if (c == u'"') {
                q = Quote::dq;
                break;
            }
            if (c == u'\'') {
                q = Quote::sq;
                break;
            }
            q = Quote::unquoted;
            [[fallthrough]];
        case Quote::unquoted:
            if (c == u'>')
                return {BodyEnd::closed, i, true};
            if (isSpace(c))
                q = Quote::none;
            break;
        case Quote::dq:
        case Quote::sq: {
            // Straight to the closing quote.
            const std::int32_t close = findChar(t, i, end, q == Quote::dq ? u'"' : u'\'');
            if (stopAtLt) {
                const std::int32_t lt = findChar(t, i, close < 0 ? end : close, u'<');
                if (lt >= 0)
                    return {BodyEnd::beforeLt, lt, false};
            }
            if (close < 0)
                return {BodyEnd::endOfText, end, false};
            i = close;
            q = Quote::none;
            break;
        }
        }
    }
    return {BodyEnd::endOfText, end, false};
}

// One step inside a document type declaration at i: -2 when t[i] is the
// closing ">", -1 when the text ends first, else where to go on.
template <class Ch>
std::int32_t scanDoctypePart(const Ch* t, std::int32_t i, std::int32_t end, ustring* results)
{
    if (t[i] == u'>')
        return -2;
    if (t[i] != u'<')
        return i + 1;
    auto error = [&](const char16_t* name) {
        if (results != nullptr && results->size() < kMarkupMaxResultUnits) {
            const ustring at = formatWideString(u"%d", i);
            const ResultAttrib attribs[] = {{u"offset", at}};
            addResult(*results, name, attribs, 1);
        }
    };
    auto brokenTag = [&](std::int32_t from) {
        const BodyScan body = scanTagBody(t, from, end, true);
        if (body.how == BodyEnd::endOfText)
            return -1;
        return body.how == BodyEnd::closed ? body.at + 1 : body.at;
    };
    auto after = [](std::int32_t gt) { return gt < 0 ? -1 : gt + 1; };

    if (i + 1 >= end)
        return -1;
    const char16_t n1 = t[i + 1];
    if (n1 == u'!') {
        if (i + 2 >= end)
            return -1;
        const char16_t n2 = t[i + 2];
        if (n2 == u'A' || n2 == u'E' || n2 == u'N') {
            // A nested markup declaration: to the next ">" outside quotes.
            char16_t quote = 0;
            for (std::int32_t j = i + 3; j < end; ++j) {
                const char16_t c = t[j];
                if (quote != 0) {
                    if (c == quote)
                        quote = 0;
                } else if (c == u'"' || c == u'\'') {
                    quote = c;
                } else if (c == u'>') {
                    return j + 1;
                }
            }
            return -1;
        }
        if (n2 == u'-') {
            if (i + 3 >= end)
                return -1;
            if (t[i + 3] == u'-')
                return after(findClose(t, i + 4, end, u'-', u'-'));
            error(u"comment_tag_syntax");
            return brokenTag(i + 3);
        }
        error(u"doctype_tag_syntax");
        return after(findChar(t, i + 2, end, u'>'));
    }
    if (n1 == u'?')
        return after(findClose(t, i + 2, end, u'?', 0));
    if (n1 == u'/')
        return after(findChar(t, i + 2, end, u'>'));
    if (isBadFirstTagChar(n1)) {
        error(u"first_tag_syntax");
        return brokenTag(i + 1);
    }
    const BodyScan body = scanTagBody(t, i + 1, end, false);
    return body.how == BodyEnd::closed ? body.at + 1 : -1;
}

// Reads one node of t at offset. results: where problems are reported, or
// null to scan quietly.
template <class Ch>
Util_markup_node scanNode(const Ch* t, std::int32_t offset, std::int32_t end, ustring* results)
{
    Util_markup_node n;
    n.start = offset;
    if (offset >= end) {
        n.kind = -2;
        return n;
    }
    const char16_t c = t[offset];
    if (c != u'<') {
        std::int32_t i = offset;
        if (isSpace(c)) {
            while (i < end && isSpace(t[i]))
                ++i;
            if (i == end || t[i] == u'<') {
                n.kind = 4;
                n.length = i - offset;
                return n;
            }
        }
        const std::int32_t lt = findChar(t, i, end, u'<');
        n.kind = 2;
        n.length = (lt < 0 ? end : lt) - offset;
        return n;
    }

    auto offsetText = [&]() { return formatWideString(u"%d", offset); };
    auto unterminated = [&](const char16_t* type) {
        if (results != nullptr && results->size() < kMarkupMaxResultUnits) {
            const ustring at = offsetText();
            const ResultAttrib attribs[] = {{u"type", type}, {u"offset", at}};
            addResult(*results, u"unterminated_tag_syntax", attribs, 2);
        }
        n.kind = -1;
        n.length = end - offset;
        return n;
    };
    auto closedAt = [&](std::int32_t kind, std::int32_t gt) {
        n.kind = kind;
        n.length = gt + 1 - offset;
        return n;
    };
    // A syntax error: the rest is read as a broken tag from resume on.
    auto syntaxError = [&](const char16_t* name, std::int32_t resume) {
        if (results != nullptr && results->size() < kMarkupMaxResultUnits) {
            const ustring at = offsetText();
            const ResultAttrib attribs[] = {{u"offset", at}};
            addResult(*results, name, attribs, 1);
        }
        const BodyScan body = scanTagBody(t, resume, end, true);
        if (body.how == BodyEnd::endOfText)
            return unterminated(u"tag");
        n.kind = -1;
        n.length = (body.how == BodyEnd::closed ? body.at + 1 : body.at) - offset;
        return n;
    };

    const std::int32_t p = offset + 1;
    if (p >= end)
        return unterminated(u"tag");
    const char16_t d = t[p];
    if (d == u'/') {
        n.nameStart = p + 1;
        n.nameLength = scanNameEnd(t, p + 1, end) - n.nameStart;
        const std::int32_t gt = findChar(t, n.nameStart + n.nameLength, end, u'>');
        return gt < 0 ? unterminated(u"end_tag") : closedAt(0, gt);
    }
    if (d == u'?') {
        n.nameStart = p + 1;
        n.nameLength = scanNameEnd(t, p + 1, end) - n.nameStart;
        const std::int32_t gt = findClose(t, p + 1, end, u'?', 0);
        return gt < 0 ? unterminated(u"processing_instruction") : closedAt(16, gt);
    }
    if (d == u'!') {
        const std::int32_t q = p + 1;
        if (q >= end)
            return unterminated(u"tag");
        const char16_t e = t[q];
        if (e == u'-') {
            if (q + 1 >= end)
                return unterminated(u"tag");
            if (t[q + 1] != u'-')
                return syntaxError(u"comment_tag_syntax", q + 1);
            const std::int32_t gt = findClose(t, q + 2, end, u'-', u'-');
            return gt < 0 ? unterminated(u"comment") : closedAt(32, gt);
        }
        if (e == u'[') {
            if (q + 1 >= end)
                return unterminated(u"tag");
            if (t[q + 1] != u'C')
                return syntaxError(u"cdata_section_syntax", q + 1);
            const std::int32_t gt = findClose(t, q + 2, end, u']', u']');
            return gt < 0 ? unterminated(u"cdata_section") : closedAt(8, gt);
        }
        if (e != u'D')
            return syntaxError(u"exclamation_tag_syntax", q);
        std::int32_t i = q + 1;
        while (i < end) {
            const std::int32_t next = scanDoctypePart(t, i, end, results);
            if (next == -2)
                return closedAt(64, i);
            if (next < 0)
                break;
            i = next;
        }
        return unterminated(u"document_type");
    }
    if (isBadFirstTagChar(d))
        return syntaxError(u"first_tag_syntax", p);

    n.nameStart = p;
    n.nameLength = scanNameEnd(t, p, end) - p;
    const BodyScan body = scanTagBody(t, p, end, false);
    if (body.how != BodyEnd::closed)
        return unterminated(u"start_tag");
    const std::int32_t gt = body.at;
    const char16_t before = t[gt - 2];
    n.empty = t[gt - 1] == u'/' && !(body.unquotedOpen && !isSpace(before) && before != u'"' && before != u'\'');
    return closedAt(1, gt);
}

}  // namespace markup_detail
