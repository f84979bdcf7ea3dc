// Util_markup: the document, its index, the node scanner and the element-tree
// builder. Navigation and names are in util_markup_navigate.cpp, reading in
// util_markup_read.cpp, editing and the result messages in
// util_markup_write.cpp, bytes and files in util_markup_file.cpp.

#include "util/util_markup.h"

#include "text/format.h"
#include "text/text_convert.h"
#include "util/util_markup_internal.h"
#include "util/util_markup_scan.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

using markup_detail::addResult;
using markup_detail::ResultAttrib;
using markup_detail::unitsOf;

namespace {

// Records made ready before a parse: one per this many units of text, plus kIndexSlack.
constexpr std::int32_t kUnitsPerRecord = 64;
constexpr std::int32_t kIndexSlack = 8;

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

// Raises the capacity to at least `records`. Pages are opened only when a
// record on them is handed out (newRecord), each as large as the capacity
// allows up to a full page, so a capacity that a parse never uses costs no
// memory. Growing never moves a record to a new number.
void Util_markup::reserveRecords(std::int32_t records)
{
    m_capacity = std::max(m_capacity, records);
}

// Makes the page of record e hold it: a new page, or a partial page grown
// (records copied) to what the capacity asks of it.
void Util_markup::openPageFor(std::int32_t e)
{
    const std::size_t p = static_cast<std::size_t>(e >> kPageShift);
    const std::int32_t slot = e & (kPageRecords - 1);
    if (p < m_pages.size() && slot < m_pageSizes[p])
        return;
    const std::int64_t fromPage = static_cast<std::int64_t>(m_capacity) - static_cast<std::int64_t>(p) * kPageRecords;
    const std::int32_t want = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(fromPage, static_cast<std::int64_t>(slot) + 1, kPageRecords));
    auto page = std::make_unique<Util_markup_elem[]>(static_cast<std::size_t>(want));
    if (p < m_pages.size()) {
        std::copy(m_pages[p].get(), m_pages[p].get() + m_pageSizes[p], page.get());
        m_pages[p] = std::move(page);
        m_pageSizes[p] = want;
        return;
    }
    // Every page before this one is full: records are handed out in order.
    if (m_pages.size() == m_pages.capacity())
        m_pages.reserve(m_pages.size() * 2 + 4);
    m_pages.push_back(std::move(page));
    m_pageSizes.push_back(want);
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
    openPageFor(e);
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
    if (text == nullptr) {
        m_result.clear();
        m_saved.clear();
        dropText();
        m_doc.shrink_to_fit();
        releaseIndex();
        parseDoc();
        return wellFormed();
    }
    return adoptText(ustring(text));
}

bool Util_markup::adoptText(ustring text)
{
    m_result.clear();
    m_saved.clear();
    dropText();
    // Offsets are 32-bit: a longer text cannot be indexed.
    if (text.size() <= static_cast<std::size_t>(kMarkupMaxDocUnits))
        m_doc = std::move(text);
    parseDoc();
    return wellFormed();
}

bool Util_markup::setDocUtf8(std::string text)
{
    const std::size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    if (text.size() <= static_cast<std::size_t>(kMarkupMaxDocUnits) &&
        markup_detail::isStrictUtf8(text.data(), text.size())) {
        m_result.clear();
        m_saved.clear();
        dropText();
        m_bytes = std::move(text);
        m_lean = true;
        parseDoc();
        if (wellFormed())
            return true;
        // The results must count UTF-16 units: parsed again in that form.
        text = std::move(m_bytes);
    }
    ustring units;
    utf8ToWideTolerant(text, units);
    text = std::string();
    // As setDoc reads it: up to the first zero unit (an overlong form gives one).
    const std::size_t zeroUnit = units.find(u'\0');
    if (zeroUnit != ustring::npos)
        units.resize(zeroUnit);
    return adoptText(std::move(units));
}

void Util_markup::releaseTextBefore(std::int32_t offset)
{
    if (!m_lean || offset <= 0)
        return;
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0)
        return;
    const std::uintptr_t page = static_cast<std::uintptr_t>(pageSize);
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(m_bytes.data());
    const std::uintptr_t end = begin + std::min(static_cast<std::size_t>(offset), m_bytes.size());
    // Whole pages inside the text only: the allocator's own words lie around it.
    const std::uintptr_t from = std::max((begin + page - 1) / page * page, begin + m_releasedBytes);
    const std::uintptr_t to = end / page * page;
    if (to <= from)
        return;
    if (madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED) == 0) {
        m_releasedBytes = to - begin;
    }
}

void Util_markup::dropText()
{
    m_doc.clear();
    m_bytes = std::string();
    m_releasedBytes = 0;
    m_wideCopy = ustring();
    m_lean = false;
}

bool Util_markup::wellFormed() const
{
    const Util_markup_elem& doc = rec(0);
    return (doc.flags & kMarkupDocIllFormed) == 0 && doc.firstChild != 0 && rec(doc.firstChild).nextSibling == 0;
}

const ustring& Util_markup::docText() const
{
    if (!m_lean)
        return m_doc;
    if (m_wideCopy.empty())
        utf8ToWideTolerant(m_bytes, m_wideCopy);
    return m_wideCopy;
}

ustring Util_markup::docHead(std::size_t units) const
{
    if (!m_lean || !m_wideCopy.empty())
        return docText().substr(0, units);
    // A unit takes at most 3 bytes (a pair of them 4): the prefix cut at a
    // character start holds `units` whole units when the text is longer.
    std::size_t cut = std::min(m_bytes.size(), units * 3 + 4);
    while (cut < m_bytes.size() && cut > 0 && (static_cast<unsigned char>(m_bytes[cut]) & 0xC0) == 0x80)
        --cut;
    ustring head;
    utf8ToWideTolerant(std::string_view(m_bytes).substr(0, cut), head);
    head.resize(std::min(head.size(), units));
    return head;
}

// The lean form turned into UTF-16 for an edit. A lean document is well
// formed, and both forms give the same tree, so record numbers, positions
// and saved positions stay as they were.
void Util_markup::makeWide()
{
    if (!m_lean)
        return;
    ustring units;
    utf8ToWideTolerant(m_bytes, units);
    const std::int32_t parent = m_parent;
    const std::int32_t current = m_current;
    const std::int32_t child = m_child;
    const std::int32_t nodeKind = m_nodeKind;
    auto saved = std::move(m_saved);
    dropText();
    m_doc = std::move(units);
    parseDoc();
    m_parent = parent;
    m_current = current;
    m_child = child;
    m_nodeKind = nodeKind;
    m_saved = std::move(saved);
}

void markup_detail::addResult(ustring& results, const char16_t* name, const ResultAttrib* attribs, int count)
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
    m_indexedElem = 0;
    m_indexedFrom = 0;
    // Only a lean text, which is kept when well formed, is parsed shallow: an
    // ill-formed one is parsed again in UTF-16, whole, to be repaired.
    m_shallow = m_lean && (m_indexDepth > 0 || !m_unindexedName.empty());
    const std::int32_t depthLimit = m_shallow ? m_indexDepth : 0;
    const bool byName = m_shallow && !m_unindexedName.empty();
    const std::int32_t length = textLength();
    reserveRecords((m_shallow ? 0 : length / kUnitsPerRecord) + kIndexSlack);
    openPageFor(0);
    rec(0) = Util_markup_elem{};
    if (length > 0) {
        const std::int32_t first =
            withText([&](const auto* t, std::int32_t end) { return parseElems(t, 0, end, 0, depthLimit, byName); });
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

bool Util_markup::indexChildren(std::int32_t elem)
{
    if (!validElem(elem))
        return false;
    if ((rec(elem).flags & kMarkupElemChildrenUnindexed) == 0)
        return rec(elem).firstChild != 0;
    releaseChildren();
    const Util_markup_elem r = rec(elem);
    const std::int32_t from = r.start + r.startTagLength();
    const std::int32_t to = r.start + r.length - r.endTagLength();
    m_indexedElem = elem;
    m_indexedFrom = m_count;
    // The parse of the whole text gave the results already.
    ustring results;
    std::swap(results, m_result);
    withText([&](const auto* t, std::int32_t) { return parseElems(t, from, to, elem, 0, false); });
    std::swap(results, m_result);
    rec(elem).flags &= ~kMarkupElemChildrenUnindexed;
    return rec(elem).firstChild != 0;
}

void Util_markup::releaseChildren()
{
    if (m_indexedElem == 0)
        return;
    const std::int32_t elem = m_indexedElem;
    const std::int32_t from = m_indexedFrom;
    m_indexedElem = 0;
    Util_markup_elem& r = rec(elem);
    r.firstChild = 0;
    r.flags |= kMarkupElemChildrenUnindexed;
    m_count = from;
    if (m_parent >= from || m_current >= from) {
        m_parent = r.parent;
        m_current = elem;
        m_child = 0;
        m_nodeKind = 1;
    } else if (m_child >= from) {
        m_child = 0;
    }
    for (auto& [map, names] : m_saved) {
        for (auto it = names.begin(); it != names.end();) {
            if (it->second.elem >= from)
                it = names.erase(it);
            else
                ++it;
        }
    }
}

template <class Ch>
std::int32_t Util_markup::parseElems(const Ch* t, std::int32_t begin, std::int32_t end, std::int32_t parentRec,
                                     std::int32_t depthLimit, bool byName)
{
    struct Open {
        std::int32_t elem;
        std::int32_t nameStart;
        std::int32_t nameLength;
        bool holdsUnindexed = false;  // named m_unindexedName, its content left out
    };
    const bool shallow = depthLimit > 0 || byName;
    auto isUnindexedName = [&](std::int32_t nameStart, std::int32_t nameLength) {
        if (!byName || static_cast<std::size_t>(nameLength) != m_unindexedName.size())
            return false;
        for (std::int32_t i = 0; i < nameLength; ++i) {
            if (static_cast<std::uint32_t>(t[nameStart + i]) !=
                static_cast<unsigned char>(m_unindexedName[static_cast<std::size_t>(i)]))
                return false;
        }
        return true;
    };
    std::vector<Open> stack;
    stack.reserve(7);
    std::int32_t container = parentRec;
    std::int32_t firstCreated = 0;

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
        if (shallow) {
            // Not repaired: the text is parsed again whole.
            stack.resize(static_cast<std::size_t>(keep + 1));
            container = keep >= 0 && stack[keep].elem != 0 ? stack[keep].elem : parentRec;
            return;
        }
        for (std::int32_t j = top; j > keep; --j) {
            Util_markup_elem& u = rec(stack[j].elem);
            u.length = u.startTagLength();
            u.setTagLengths(u.startTagLength(), 0);
            u.flags |= kMarkupElemNoEndTag;
            if (!resultsFull()) {
                const ustring offset = offsetText(u.start);
                const ustring second = offsetText(offset2);
                const ustring tagname = unitsOf(t + stack[j].nameStart, stack[j].nameLength);
                const ResultAttrib attribs[] = {
                    {u"tagname", tagname},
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

    std::int32_t pos = begin;
    for (;;) {
        const Util_markup_node node = markup_detail::scanNode(t, pos, end, &m_result);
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
            const bool leftOut = (depthLimit > 0 && static_cast<std::int32_t>(stack.size()) >= depthLimit) ||
                                 (byName && !stack.empty() && (stack.back().elem == 0 || stack.back().holdsUnindexed));
            if (leftOut) {
                // Left to indexChildren; the name is kept to match the end tag.
                if (stack.back().elem != 0)
                    rec(stack.back().elem).flags |= kMarkupElemChildrenUnindexed;
                if (!node.empty)
                    stack.push_back({0, node.nameStart, node.nameLength});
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
                stack.push_back({e, node.nameStart, node.nameLength, isUnindexedName(node.nameStart, node.nameLength)});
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
                if (markup_detail::spanMatches(t + node.nameStart, node.nameLength, t + stack[k].nameStart,
                                               stack[k].nameLength)) {
                    found = k;
                    break;
                }
            }
            if (found < 0) {
                markIllFormed();
                if (resultsFull())
                    break;
                const ustring offset = offsetText(node.start);
                const ustring tagname = unitsOf(t + node.nameStart, node.nameLength);
                const ResultAttrib attribs[] = {
                    {u"tagname", tagname},
                    {u"offset", offset},
                };
                addResult(m_result, u"lone_end_tag", attribs, 2);
                break;
            }
            unendAbove(found, node.start + 1);
            const std::int32_t closed = stack.back().elem;
            stack.pop_back();
            if (closed != 0) {
                Util_markup_elem& r = rec(closed);
                r.length = node.start + node.length - r.start;
                r.setTagLengths(r.startTagLength(), node.length);
                container = r.parent;
            }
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
