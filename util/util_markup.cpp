// Util_markup: the document, its index, the node scanner and the element-tree
// builder. Navigation and names are in util_markup_navigate.cpp, reading in
// util_markup_read.cpp, editing and the result messages in
// util_markup_write.cpp, bytes and files in util_markup_file.cpp.

#include "util/util_markup.h"

#include "text/format.h"
#include "util/util_markup_internal.h"

#include <algorithm>
#include <cstring>
#include <utility>

using markup_detail::isSpace;
using markup_detail::nameMatches;

struct Util_markup::ResultAttrib {
    const char16_t* name;
    ustring_view value;
};

namespace {

// Records made ready before a parse: one per this many units of text, plus kIndexSlack.
constexpr std::int32_t kUnitsPerRecord = 64;
constexpr std::int32_t kIndexSlack = 8;

bool isBadFirstTagChar(char16_t c)
{
    return c < u':' || c == u';' || c == u'<' || c == u'=' || c == u'>' || c == u'@' || c == u'[' || c == u'\\' ||
           c == u']' || c == u'^' || c == u'`';
}

// End of the name of a start tag, end tag or processing instruction.
std::int32_t scanNameEnd(const char16_t* t, std::int32_t i, std::int32_t end)
{
    while (i < end && !isSpace(t[i]) && t[i] != u'/' && t[i] != u'>')
        ++i;
    return i;
}

std::int32_t findChar(const char16_t* t, std::int32_t from, std::int32_t end, char16_t c)
{
    if (from >= end)
        return -1;
    const char16_t* hit = std::char_traits<char16_t>::find(t + from, static_cast<std::size_t>(end - from), c);
    return hit ? static_cast<std::int32_t>(hit - t) : -1;
}

// The first ">" at or after from whose preceding unit is d1 (and the one
// before that d2, when d2 is not 0). Callers start far enough into the node
// that the units looked back at belong to it.
std::int32_t findClose(const char16_t* t, std::int32_t from, std::int32_t end, char16_t d1, char16_t d2)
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
BodyScan scanTagBody(const char16_t* t, std::int32_t from, std::int32_t end, bool stopAtLt)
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
            if (c == u'"')
                q = Quote::none;
            break;
        case Quote::sq:
            if (c == u'\'')
                q = Quote::none;
            break;
        }
    }
    return {BodyEnd::endOfText, end, false};
}

}  // namespace

bool Util_markup_elem::setTagLengths(std::int32_t startTag, std::int32_t endTag)
{
    if (startTag < 0 || startTag > kMarkupMaxStartTagUnits || endTag < 0 || endTag > kMarkupMaxEndTagUnits)
        return false;
    tagLengths = static_cast<std::uint32_t>(startTag) | (static_cast<std::uint32_t>(endTag) << 22);
    return true;
}

// An empty document from the start, so that every call is safe even before
// the first setDoc (a load that fails early never reaches setDoc).
Util_markup::Util_markup()
{
    parseDoc();
}

Util_markup::~Util_markup() = default;

void Util_markup::releaseIndex()
{
    m_pages.clear();
    m_pageSizes.clear();
    m_capacity = 0;
}

// Grows the index to at least `records`. Every page but the last is full; a
// partial last page is reallocated (records copied) before the next opens.
void Util_markup::reserveRecords(std::int32_t records)
{
    if (records <= m_capacity)
        return;
    const std::int64_t pagesNeeded = (static_cast<std::int64_t>(records) + kPageRecords - 1) / kPageRecords;
    for (std::int64_t p = 0; p < pagesNeeded; ++p) {
        const std::int32_t want =
            p + 1 < pagesNeeded ? kPageRecords : static_cast<std::int32_t>(records - p * kPageRecords);
        if (p < static_cast<std::int64_t>(m_pages.size())) {
            const std::int32_t have = m_pageSizes[p];
            if (have >= want)
                continue;
            auto page = std::make_unique<Util_markup_elem[]>(want);
            std::copy(m_pages[p].get(), m_pages[p].get() + have, page.get());
            m_pages[p] = std::move(page);
            m_pageSizes[p] = want;
        } else {
            if (m_pages.size() == m_pages.capacity())
                m_pages.reserve(static_cast<std::size_t>(pagesNeeded) * 2 + 4);
            m_pages.push_back(std::make_unique<Util_markup_elem[]>(want));
            m_pageSizes.push_back(want);
        }
    }
    m_capacity = records;
}

// A zeroed record, or 0 when the index cannot grow further.
std::int32_t Util_markup::newRecord()
{
    if (m_count == m_capacity) {
        if (m_count >= INT32_MAX)
            return 0;
        const std::int64_t grown = std::max<std::int64_t>(static_cast<std::int64_t>(m_count) + m_count / 2,
                                                          static_cast<std::int64_t>(m_count) + 1);
        reserveRecords(static_cast<std::int32_t>(std::min<std::int64_t>(grown, INT32_MAX)));
    }
    const std::int32_t e = m_count++;
    rec(e) = Util_markup_elem{};
    return e;
}

Util_markup_elem Util_markup::elemAt(std::int32_t elem) const
{
    if (elem < 0 || elem >= m_count)
        return Util_markup_elem{};
    return rec(elem);
}

bool Util_markup::setDoc(const char16_t* text)
{
    m_result.clear();
    m_saved.clear();
    if (text == nullptr) {
        m_doc.clear();
        m_doc.shrink_to_fit();
        releaseIndex();
    } else {
        const std::size_t length = std::char_traits<char16_t>::length(text);
        if (length > static_cast<std::size_t>(kMarkupMaxDocUnits)) {
            // Offsets are 32-bit: such a text cannot be indexed.
            m_doc.clear();
        } else {
            m_doc.assign(text, length);
        }
    }
    parseDoc();
    const Util_markup_elem& doc = rec(0);
    return (doc.flags & kMarkupDocIllFormed) == 0 && doc.firstChild != 0 && rec(doc.firstChild).nextSibling == 0;
}

void Util_markup::addResult(ustring& results, const char16_t* name, const ResultAttrib* attribs, int count)
{
    if (results.size() >= kMarkupMaxResultUnits)
        return;
    results += u'<';
    results += name;
    for (int i = 0; i < count; ++i) {
        results += u' ';
        results += attribs[i].name;
        results += u"=\"";
        results += escapeMarkupText(attribs[i].value);
        results += u'"';
    }
    results += u"/>";
}

void Util_markup::parseDoc()
{
    m_parent = m_current = m_child = m_nodeKind = 0;
    m_saved.clear();
    m_count = 1;
    const std::int32_t length = static_cast<std::int32_t>(m_doc.size());
    reserveRecords(length / kUnitsPerRecord + kIndexSlack);
    rec(0) = Util_markup_elem{};
    if (length > 0) {
        const std::int32_t first = parseElems(0);
        Util_markup_elem& doc = rec(0);
        doc.length = length;
        if (first == 0) {
            addResult(m_result, u"no_root_element", nullptr, 0);
        } else {
            doc.firstChild = first;
            if (rec(first).nextSibling != 0)
                addResult(m_result, u"root_has_sibling", nullptr, 0);
        }
    }
    m_parent = m_current = m_child = m_nodeKind = 0;
}

void Util_markup::linkLastChild(std::int32_t parentRec, std::int32_t elem)
{
    Util_markup_elem& p = rec(parentRec);
    Util_markup_elem& e = rec(elem);
    e.parent = parentRec;
    e.nextSibling = 0;
    if (p.firstChild == 0) {
        p.firstChild = elem;
        e.prevSibling = elem;
        return;
    }
    Util_markup_elem& first = rec(p.firstChild);
    const std::int32_t last = first.prevSibling;
    rec(last).nextSibling = elem;
    e.prevSibling = last;
    first.prevSibling = elem;
}

std::int32_t Util_markup::parseElems(std::int32_t parentRec)
{
    struct Open {
        std::int32_t elem;
        std::int32_t nameStart;
        std::int32_t nameLength;
    };
    std::vector<Open> stack;
    stack.reserve(7);
    std::int32_t container = parentRec;
    std::int32_t firstCreated = 0;
    const char16_t* t = m_doc.data();
    const std::int32_t end = static_cast<std::int32_t>(m_doc.size());

    auto markIllFormed = [&]() { rec(parentRec).flags |= kMarkupDocIllFormed; };
    auto offsetText = [](std::int32_t v) { return formatWideString(u"%d", v); };

    auto resultsFull = [&]() { return m_result.size() >= kMarkupMaxResultUnits; };

    // Repairs the open elements above stack index `keep` (innermost first):
    // each keeps its start tag only, and its children follow it as siblings.
    // The children of the whole run end up under the element at `keep` (or
    // parentRec), so each child list is spliced there once, outermost first:
    // every element's child list ends with the next element of the run.
    auto unendAbove = [&](std::int32_t keep, std::int32_t offset2) {
        const std::int32_t top = static_cast<std::int32_t>(stack.size()) - 1;
        if (top <= keep)
            return;
        markIllFormed();
        for (std::int32_t j = top; j > keep; --j) {
            Util_markup_elem& u = rec(stack[j].elem);
            u.length = u.startTagLength();
            u.setTagLengths(u.startTagLength(), 0);
            u.flags |= kMarkupElemNoEndTag;
            if (!resultsFull()) {
                const ustring offset = offsetText(u.start);
                const ustring second = offsetText(offset2);
                const ResultAttrib attribs[] = {
                    {u"tagname", ustring_view(t + stack[j].nameStart, static_cast<std::size_t>(stack[j].nameLength))},
                    {u"offset", offset},
                    {u"offset2", second},
                };
                addResult(m_result, u"unended_start_tag", attribs, 3);
            }
        }
        const std::int32_t target = rec(stack[keep + 1].elem).parent;
        for (std::int32_t j = keep + 1; j <= top; ++j) {
            const std::int32_t ue = stack[j].elem;
            Util_markup_elem& u = rec(ue);
            const std::int32_t firstChild = u.firstChild;
            if (firstChild == 0)
                continue;
            const std::int32_t lastChild = rec(firstChild).prevSibling;
            for (std::int32_t c = firstChild; c != 0; c = rec(c).nextSibling)
                rec(c).parent = target;
            u.firstChild = 0;
            // u is the last child of target here: it was the newest element there.
            u.nextSibling = firstChild;
            rec(firstChild).prevSibling = ue;
            rec(rec(target).firstChild).prevSibling = lastChild;
        }
        stack.resize(static_cast<std::size_t>(keep + 1));
        container = target;
    };

    std::int32_t pos = 0;
    for (;;) {
        const Util_markup_node node = scanNode(pos, end, &m_result);
        if (node.kind == -2)
            break;
        pos = node.start + node.length;
        switch (node.kind) {
        case 1: {
            if (node.length > kMarkupMaxStartTagUnits) {
                const ustring offset = offsetText(node.start);
                const ResultAttrib attribs[] = {{u"type", u"start_tag"}, {u"offset", offset}};
                addResult(m_result, u"tag_too_long", attribs, 2);
                markIllFormed();
                break;
            }
            if (!node.empty && static_cast<std::int32_t>(stack.size()) >= kMarkupMaxDepth) {
                markIllFormed();
                if (!resultsFull()) {
                    const ustring offset = offsetText(node.start);
                    const ResultAttrib attribs[] = {{u"offset", offset}};
                    addResult(m_result, u"nesting_too_deep", attribs, 1);
                }
                break;
            }
            const std::int32_t e = newRecord();
            if (e == 0) {
                markIllFormed();
                break;
            }
            Util_markup_elem& r = rec(e);
            r.start = node.start;
            r.setTagLengths(node.length, 0);
            linkLastChild(container, e);
            if (firstCreated == 0 && container == parentRec)
                firstCreated = e;
            if (node.empty) {
                r.length = node.length;
            } else {
                stack.push_back({e, node.nameStart, node.nameLength});
                container = e;
            }
            break;
        }
        case 0: {
            if (node.length > kMarkupMaxEndTagUnits) {
                const ustring offset = offsetText(node.start);
                const ResultAttrib attribs[] = {{u"type", u"end_tag"}, {u"offset", offset}};
                addResult(m_result, u"tag_too_long", attribs, 2);
                markIllFormed();
                break;
            }
            std::int32_t found = -1;
            for (std::int32_t k = static_cast<std::int32_t>(stack.size()) - 1; k >= 0; --k) {
                if (nameMatches(t + node.nameStart, node.nameLength, t + stack[k].nameStart, stack[k].nameLength)) {
                    found = k;
                    break;
                }
            }
            if (found < 0) {
                markIllFormed();
                if (resultsFull())
                    break;
                const ustring offset = offsetText(node.start);
                const ResultAttrib attribs[] = {
                    {u"tagname", ustring_view(t + node.nameStart, static_cast<std::size_t>(node.nameLength))},
                    {u"offset", offset},
                };
                addResult(m_result, u"lone_end_tag", attribs, 2);
                break;
            }
            unendAbove(found, node.start + 1);
            Util_markup_elem& r = rec(stack.back().elem);
            r.length = node.start + node.length - r.start;
            r.setTagLengths(r.startTagLength(), node.length);
            container = r.parent;
            stack.pop_back();
            break;
        }
        case -1:
            markIllFormed();
            break;
        default:
            break;
        }
    }
    unendAbove(-1, end);
    return firstCreated;
}

Util_markup_node Util_markup::scanNode(std::int32_t offset, std::int32_t end, ustring* results) const
{
    Util_markup_node n;
    n.start = offset;
    if (offset >= end) {
        n.kind = -2;
        return n;
    }
    const char16_t* t = m_doc.data();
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
            const std::int32_t next = scanDoctypePart(i, end, results);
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

// One step inside a document type declaration at i: -2 when t[i] is the
// closing ">", -1 when the text ends first, else where to go on.
std::int32_t Util_markup::scanDoctypePart(std::int32_t i, std::int32_t end, ustring* results) const
{
    const char16_t* t = m_doc.data();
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
