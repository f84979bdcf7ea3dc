// Util_markup reading: element data, attributes and character references.

#include "util/util_markup.h"

#include "util/util_markup_internal.h"
#include "util/util_markup_scan.h"

#include <cstdlib>
#include <utility>

using markup_detail::isSpace;
using markup_detail::textNameMatches;
using markup_detail::unitsOf;

namespace {

// Following units looked at after "&" for the name and its ";".
constexpr int kMaxReferenceUnits = 9;
constexpr long kMaxCodePoint = 0x10FFFF;

void appendCodePoint(ustring& out, std::uint32_t value)
{
    if (value >= 0x10000) {
        // Above U+FFFF the value becomes a surrogate pair of ten bits each: U+1F600 less 0x10000
        // is 0xF600, giving 0xD83D and 0xDE00. The low half needs no subtraction, as the low ten
        // bits of 0x10000 are clear.
        out += static_cast<char16_t>(0xD800 + (((value - 0x10000) >> 10) & 0x3FF));
        out += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
    } else {
        out += static_cast<char16_t>(value);
    }
}

// The character of a reference name (the units between "&" and ";", all
// below 128), or 0 when it is none.
std::uint32_t referenceValue(const char16_t* name, int length)
{
    // decodeMarkupEntities passes at most 8 units, since the ";" must be among the 9 it looks at,
    // so the name and its terminator fit.
    char spelled[kMaxReferenceUnits + 1];
    char folded[kMaxReferenceUnits + 1];
    for (int i = 0; i < length; ++i) {
        const char c = static_cast<char>(name[i]);
        spelled[i] = c;
        folded[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    spelled[length] = folded[length] = 0;
    if (length > 0 && folded[0] == '#') {
        const bool hex = folded[1] == 'x';
        const char* digits = folded + (hex ? 2 : 1);
        char* stop = nullptr;
        // With at most 8 units the number cannot overflow long: "#9999999" and "#xffffff" are the
        // largest, and the range check below refuses both.
        const long value = std::strtol(digits, &stop, hex ? 16 : 10);
        // No digits, 0, and values outside Unicode are not references.
        if (stop == digits || value <= 0 || value > kMaxCodePoint)
            return 0;
        return static_cast<std::uint32_t>(value);
    }
    // The unfolded spelling is passed on, because in the lookup an exact match in case wins.
    return markup_detail::lookupMarkupEntity(spelled, static_cast<std::size_t>(length));
}

// A span of the text with references decoded, appended to out.
void appendDecoded(ustring& out, const char16_t* text, std::int32_t length)
{
    if (std::char_traits<char16_t>::find(text, static_cast<std::size_t>(length), u'&') == nullptr)
        out.append(text, static_cast<std::size_t>(length));
    else
        out += decodeMarkupEntities(text, length);
}

void appendDecoded(ustring& out, const unsigned char* text, std::int32_t length)
{
    // The reference pass below rewrites the whole of out, so it may run only when out was empty
    // before. Otherwise earlier text would be decoded twice: "&amp;lt;", already turned into
    // "&lt;", would end as "<".
    if (!out.empty()) {
        const ustring units = unitsOf(text, length);
        appendDecoded(out, units.data(), static_cast<std::int32_t>(units.size()));
        return;
    }
    // Decoded straight into out, the common case of a value read whole.
    utf8ToWideTolerant(std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)), out);
    if (out.find(u'&') != ustring::npos)
        out = decodeMarkupEntities(out.data(), static_cast<std::int32_t>(out.size()));
}

// Units of a CDATA section between "<![CDATA[" and "]]>".
constexpr std::int32_t kCdataOpenUnits = 9;
constexpr std::int32_t kCdataCloseUnits = 3;

}  // namespace

// Copies plain runs and replaces references in a single pass. What a reference yields is not
// scanned again, so "&amp;lt;" gives "&lt;". A negative length means the text is zero-terminated;
// a null text gives an empty string.
ustring decodeMarkupEntities(const char16_t* text, std::int32_t length)
{
    ustring out;
    if (text == nullptr)
        return out;
    const std::size_t n = length < 0 ? std::char_traits<char16_t>::length(text) : static_cast<std::size_t>(length);
    // Enough for the result: a reference takes at least three units and yields at most two.
    out.reserve(n);
    std::size_t i = 0;
    while (i < n) {
        std::size_t run = i;
        while (run < n && text[run] != u'&')
            ++run;
        out.append(text + i, run - i);
        i = run;
        if (i >= n)
            break;
        // Stays -1 when no ";" is within reach or a non-ASCII unit comes first, which keeps
        // referenceValue's narrowing to char exact. For "&amp;" the ";" is at j = 4, so nameLength
        // is 3 and i moves on by 5.
        int nameLength = -1;
        for (int j = 1; j <= kMaxReferenceUnits && i + j < n; ++j) {
            const char16_t u = text[i + j];
            if (u >= 128)
                break;
            if (u == u';') {
                nameLength = j - 1;
                break;
            }
        }
        const std::uint32_t value = nameLength >= 0 ? referenceValue(text + i + 1, nameLength) : 0;
        // Not a reference: only the "&" is copied and the scan resumes right after it, so "&&lt;"
        // still gives "&<".
        if (value == 0) {
            out += u'&';
            ++i;
            continue;
        }
        appendCodePoint(out, value);
        i += static_cast<std::size_t>(nameLength) + 2;
    }
    return out;
}

ustring Util_markup::dataAt(std::int32_t elem) const
{
    if (!validElem(elem))
        return ustring();
    const Util_markup_elem& r = rec(elem);
    // Only a leaf with an end tag has data; an element with children, indexed or not, or without
    // an end tag gives an empty string.
    if (r.firstChild != 0 || r.endTagLength() == 0 || (r.flags & kMarkupElemChildrenUnindexed) != 0)
        return ustring();
    // For "<a>xy</a>" at 0 the tags take 3 and 4 of the 9 units, so the content runs from 3 to 5.
    const std::int32_t from = r.start + r.startTagLength();
    const std::int32_t to = r.start + r.length - r.endTagLength();
    if (to <= from)
        return ustring();
    return withText([&](const auto* t, std::int32_t) {
        ustring out;
        // Without a "<" the content is one piece of text, white space included. Otherwise it is
        // cut into nodes, where runs of white space alone (kind 4) and comments add nothing.
        if (markup_detail::findChar(t, from, to, u'<') < 0) {
            appendDecoded(out, t + from, to - from);
            return out;
        }
        for (std::int32_t pos = from; pos < to;) {
            const Util_markup_node node = markup_detail::scanNode(t, pos, to, nullptr);
            if (node.kind == -2)
                break;
            pos = node.start + node.length;
            // CDATA text is copied without decoding. The scanner checks only the "C" after "<![",
            // so "<![C]]>" is a node of 7 units; the length test keeps the subtraction from going
            // below zero.
            if (node.kind == 2) {
                appendDecoded(out, t + node.start, node.length);
            } else if (node.kind == 8 && node.length >= kCdataOpenUnits + kCdataCloseUnits) {
                out += unitsOf(t + node.start + kCdataOpenUnits, node.length - kCdataOpenUnits - kCdataCloseUnits);
            }
        }
        return out;
    });
}

bool Util_markup::scanAttrib(std::int32_t elem, ustring_view name, AttribPlace& place) const
{
    return withText([&](const auto* t, std::int32_t) { return scanAttribIn(t, elem, name, place); });
}

// Token scan of an element's start tag, from the unit after its "<". Quoted
// strings run to the same quote; after "=" a value runs to white space or
// ">"; else a word runs to white space "/" "=" ">" or "?" (an empty word is
// the single unit at hand).
template <class Ch>
bool Util_markup::scanAttribIn(const Ch* t, std::int32_t elem, ustring_view name, AttribPlace& place) const
{
    const Util_markup_elem& r = rec(elem);
    // The scan stops before the tag's closing ">" (or the "/>" of an empty
    // element), so that a stray quote cannot carry it past the tag's end
    // and an attribute is always inserted inside the tag.
    const bool emptyElementTag = r.endTagLength() == 0 && (r.flags & kMarkupElemNoEndTag) == 0;
    // For "<a x="1"/>" of 10 units at 0 this gives 8. An element flagged kMarkupElemNoEndTag has
    // no end tag either, but its start tag closes with a plain ">", so only 1 is taken off.
    const std::int32_t end = r.start + r.startTagLength() - (emptyElementTag ? 2 : 1);
    const std::int32_t nameLength = static_cast<std::int32_t>(name.size());
    enum class Token { quoted, value, word };

    bool first = true;
    bool expectValue = false;
    bool pending = false;  // a matching name waits for its value
    std::int32_t i = r.start + 1;
    std::int32_t lastTokenEnd = i;
    place = AttribPlace{};
    for (;;) {
        while (i < end && isSpace(t[i]))
            ++i;
        if (i >= end)
            break;
        const std::int32_t tokenStart = i;
        std::int32_t contentStart = i;
        std::int32_t contentEnd;
        Token kind;
        const char16_t c = t[i];
        // Quotes are tested before expectValue, so a quoted value comes without its quotes. If the
        // closing quote is absent, the content runs to end.
        if (c == u'"' || c == u'\'') {
            kind = Token::quoted;
            contentStart = i + 1;
            std::int32_t j = contentStart;
            while (j < end && t[j] != c)
                ++j;
            contentEnd = j;
            i = j < end ? j + 1 : end;
        } else if (expectValue) {
            kind = Token::value;
            std::int32_t j = i;
            while (j < end && !isSpace(t[j]) && t[j] != u'>')
                ++j;
            contentEnd = i = j;
        } else {
            kind = Token::word;
            std::int32_t j = i;
            while (j < end && !isSpace(t[j]) && t[j] != u'/' && t[j] != u'=' && t[j] != u'>' && t[j] != u'?')
                ++j;
            // A lone "/", "=", ">" or "?" makes a word of one unit; without this step the scan
            // would not move on.
            if (j == i)
                ++j;
            contentEnd = i = j;
        }

        if (kind == Token::word) {
            if (first) {
                first = false;
                lastTokenEnd = i;
                continue;
            }
            // Leaves the loop with pending as it is, so a matching name just before is still
            // reported below.
            if (c == u'>' || c == u'?' || c == u'/')
                break;
            if (c == u'=') {
                expectValue = true;
                lastTokenEnd = i;
                continue;
            }
            if (pending)
                return true;  // the matching attribute has no value
            expectValue = false;
            if (textNameMatches(t + contentStart, contentEnd - contentStart, name.data(), nameLength)) {
                pending = true;
                place.nameStart = contentStart;
                place.nameEnd = contentEnd;
            }
        } else {
            // For "<a x="1">" at 0 the name spans 3 to 4, the value 6 to 7 and the place, quotes
            // included, 5 to 8.
            if (pending) {
                if (!expectValue)
                    return true;  // a quoted token without "=": no value
                place.hasValue = true;
                place.valueStart = contentStart;
                place.valueEnd = contentEnd;
                place.placeStart = tokenStart;
                place.placeEnd = i;
                return true;
            }
            expectValue = false;
        }
        lastTokenEnd = i;
    }
    if (pending) {
        if (expectValue) {
            // "=" at the very end: an empty value.
            place.hasValue = true;
            place.valueStart = place.valueEnd = place.placeStart = place.placeEnd = end;
        }
        return true;
    }
    // Trailing white space and a "/" that ended the scan are not counted in lastTokenEnd: "<a  >"
    // gives 2, right after the name.
    place.insertAt = lastTokenEnd;
    return false;
}

ustring Util_markup::attribAt(std::int32_t elem, const char16_t* name) const
{
    if (!validElem(elem) || name == nullptr || m_nodeKind != 1)
        return ustring();
    AttribPlace place;
    if (!scanAttrib(elem, ustring_view(name), place))
        return ustring();
    // An attribute without a value gives its own name, as "checked" for "<input checked>", which
    // tells it from a missing one.
    const std::int32_t from = place.hasValue ? place.valueStart : place.nameStart;
    const std::int32_t to = place.hasValue ? place.valueEnd : place.nameEnd;
    return withText([&](const auto* t, std::int32_t) {
        ustring out;
        appendDecoded(out, t + from, to - from);
        return out;
    });
}

std::vector<ustring> Util_markup::attribNamesAt(std::int32_t elem) const
{
    std::vector<ustring> names;
    if (!validElem(elem) || m_nodeKind != 1)
        return names;
    withText([&](const auto* t, std::int32_t) {
        // The tokens of scanAttribIn: a word before "=" or another word is a name.
        const Util_markup_elem& r = rec(elem);
        // The bound and the token rules have to stay in step with scanAttribIn, or a name listed
        // here might not be found by attribAt.
        const bool emptyElementTag = r.endTagLength() == 0 && (r.flags & kMarkupElemNoEndTag) == 0;
        const std::int32_t end = r.start + r.startTagLength() - (emptyElementTag ? 2 : 1);
        bool first = true;
        bool expectValue = false;
        for (std::int32_t i = r.start + 1;;) {
            while (i < end && isSpace(t[i]))
                ++i;
            if (i >= end)
                break;
            const char16_t c = t[i];
            std::int32_t j = i + 1;
            if (c == u'"' || c == u'\'') {
                while (j < end && t[j] != c)
                    ++j;
                i = j < end ? j + 1 : end;
                expectValue = false;
                continue;
            }
            // An unquoted value is skipped up to white space, so the "/" and "=" in x=a/b=c do not
            // start new tokens.
            if (expectValue) {
                j = i;
                while (j < end && !isSpace(t[j]) && t[j] != u'>')
                    ++j;
                i = j;
                expectValue = false;
                continue;
            }
            j = i;
            while (j < end && !isSpace(t[j]) && t[j] != u'/' && t[j] != u'=' && t[j] != u'>' && t[j] != u'?')
                ++j;
            if (j == i)
                ++j;
            if (first) {
                first = false;
            } else if (c == u'>' || c == u'?' || c == u'/') {
                break;
            } else if (c == u'=') {
                expectValue = true;
            } else {
                // Names are listed in the order of the tag, repeated ones and those without a
                // value included, with references decoded.
                ustring name;
                appendDecoded(name, t + i, j - i);
                names.push_back(std::move(name));
            }
            i = j;
        }
        return 0;
    });
    return names;
}
