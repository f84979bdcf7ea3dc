// Util_markup editing (elements and attributes, with the index patched in
// place), escaping and the message made from the result document.

#include "util/util_markup.h"

#include "text/format.h"
#include "util/util_markup_internal.h"

#include <algorithm>

using markup_detail::isSpace;

namespace {

constexpr char16_t kLineEnd[] = u"\r\n";
constexpr std::int32_t kLineEndUnits = 2;
// Spare units reserved whenever an edit outgrows the text's capacity.
constexpr std::size_t kTextGrowthSlack = 128;

}  // namespace

ustring escapeMarkupText(ustring_view text)
{
    ustring out;
    out.reserve(text.size() + text.size() / 10 + 7);
    for (const char16_t c : text) {
        switch (c) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        case u'"':
            out += u"&quot;";
            break;
        case u'\'':
            out += u"&apos;";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

// Replaces `replaced` units at offset with text. False, and nothing changed,
// when the document would outgrow its limit.
bool Util_markup::insertText(std::int32_t offset, std::int32_t replaced, ustring_view text)
{
    const std::int64_t newLength =
        static_cast<std::int64_t>(m_doc.size()) - replaced + static_cast<std::int64_t>(text.size());
    if (newLength > kMarkupMaxDocUnits)
        return false;
    const std::size_t length = static_cast<std::size_t>(newLength);
    if (length > m_doc.capacity())
        m_doc.reserve(length + length / 2 + kTextGrowthSlack);
    m_doc.replace(static_cast<std::size_t>(offset), static_cast<std::size_t>(replaced), text);
    return true;
}

// Links elem under parentRec right after `after`, or, when after is 0, after
// the last child (as the first child when there is none).
void Util_markup::linkElem(std::int32_t elem, std::int32_t after, std::int32_t parentRec)
{
    if (after == 0 && rec(parentRec).firstChild != 0)
        after = rec(rec(parentRec).firstChild).prevSibling;
    Util_markup_elem& e = rec(elem);
    e.parent = parentRec;
    if (after != 0) {
        Util_markup_elem& a = rec(after);
        e.nextSibling = a.nextSibling;
        if (a.nextSibling != 0)
            rec(a.nextSibling).prevSibling = elem;
        else
            rec(rec(parentRec).firstChild).prevSibling = elem;
        a.nextSibling = elem;
        e.prevSibling = after;
        return;
    }
    Util_markup_elem& p = rec(parentRec);
    const std::int32_t former = p.firstChild;
    p.firstChild = elem;
    if (former != 0) {
        e.nextSibling = former;
        e.prevSibling = rec(former).prevSibling;
        rec(former).prevSibling = elem;
    } else {
        e.nextSibling = 0;
        e.prevSibling = elem;
    }
}

// Adds delta to the start of every element after elem in document order
// (elem's own children too when asked) and to the length of every ancestor,
// record 0 included.
void Util_markup::shiftOffsets(std::int32_t elem, std::int32_t delta, bool withChildren)
{
    auto shiftSubtree = [&](std::int32_t root) {
        std::int32_t e = root;
        for (;;) {
            rec(e).start += delta;
            if (rec(e).firstChild != 0) {
                e = rec(e).firstChild;
                continue;
            }
            while (e != root && rec(e).nextSibling == 0)
                e = rec(e).parent;
            if (e == root)
                break;
            e = rec(e).nextSibling;
        }
    };
    if (withChildren) {
        for (std::int32_t c = rec(elem).firstChild; c != 0; c = rec(c).nextSibling)
            shiftSubtree(c);
    }
    std::int32_t e = elem;
    for (;;) {
        for (std::int32_t s = rec(e).nextSibling; s != 0; s = rec(s).nextSibling)
            shiftSubtree(s);
        e = rec(e).parent;
        rec(e).length += delta;
        if (e == 0)
            break;
    }
}

bool Util_markup::addElem(const char16_t* name, std::int32_t flags)
{
    if (name == nullptr || m_shallow)
        return false;
    makeWide();
    const bool lineBreaks = (flags & kMarkupNoLineBreak) == 0;
    if (std::char_traits<char16_t>::length(name) + 3 > static_cast<std::size_t>(kMarkupMaxStartTagUnits))
        return false;
    ustring tag = u"<";
    tag += name;
    tag += u"/>";
    if (tag.size() > static_cast<std::size_t>(kMarkupMaxStartTagUnits))
        return false;
    const std::int32_t tagUnits = static_cast<std::int32_t>(tag.size());

    const std::int32_t parentRec = m_parent;
    const std::int32_t after = m_current;
    // The parent becomes (or is) an open element; the reader refuses open
    // elements nested deeper than kMarkupMaxDepth, so the writer does too.
    std::int32_t depth = 0;
    for (std::int32_t a = parentRec; a != 0 && depth <= kMarkupMaxDepth; a = rec(a).parent)
        ++depth;
    if (depth > kMarkupMaxDepth)
        return false;
    const Util_markup_elem p = rec(parentRec);
    const bool parentEmpty = parentRec != 0 && p.startTagLength() == p.length;
    const std::int32_t docUnits = static_cast<std::int32_t>(m_doc.size());

    std::int32_t offset = 0;
    std::int32_t replaced = 0;
    std::int32_t elemStart = 0;
    std::int32_t parentStartTag = p.startTagLength();
    std::int32_t parentEndTag = p.endTagLength();
    ustring written;
    if (after == 0 && parentEmpty) {
        // Open the parent: "<p/>" becomes "<p>" CR LF child CR LF "</p>".
        // The end tag carries the name the parser matches end tags against
        // (up to white space, "/" or ">"); tagNameAt stops earlier, at ";" or
        // "<" for example, and such an end tag would not close the element.
        const std::int32_t nameStart = p.start + 1;
        std::int32_t nameEnd = nameStart;
        while (nameEnd < docUnits && !isSpace(m_doc[nameEnd]) && m_doc[nameEnd] != u'/' && m_doc[nameEnd] != u'>')
            ++nameEnd;
        const ustring parentName =
            m_doc.substr(static_cast<std::size_t>(nameStart), static_cast<std::size_t>(nameEnd - nameStart));
        parentEndTag = static_cast<std::int32_t>(parentName.size()) + 3;
        if (parentEndTag > kMarkupMaxEndTagUnits)
            return false;
        if ((p.flags & kMarkupElemNoEndTag) == 0) {
            // The "/" of "/>"; a run of them ("<b//>") goes whole, or the
            // tag would still read as an empty element.
            replaced = 1;
            while (p.start + p.length - 2 - replaced > nameStart && m_doc[p.start + p.length - 2 - replaced] == u'/')
                ++replaced;
            offset = p.start + p.length - 1 - replaced;
            parentStartTag -= replaced;
        } else {
            offset = p.start + p.length - 1;  // before the ">"
        }
        written.append(u">");
        if (lineBreaks)
            written += kLineEnd;
        elemStart = offset + static_cast<std::int32_t>(written.size());
        written += tag;
        if (lineBreaks)
            written += kLineEnd;
        written += u"</";
        written += parentName;
    } else {
        offset = after != 0 ? rec(after).start + rec(after).length : p.start + p.length - p.endTagLength();
        if (lineBreaks) {
            std::int32_t i = offset;
            while (i < docUnits && isSpace(m_doc[i]))
                ++i;
            if (i == docUnits || m_doc[i] == u'<')
                offset = i;
        }
        if (after == 0 && parentRec != 0 && p.endTagLength() > 0 && p.length - p.endTagLength() == p.startTagLength() &&
            lineBreaks) {
            // An element with an end tag and nothing inside: the child goes on its own line.
            offset = p.start + p.startTagLength();
            written.append(kLineEnd);
            elemStart = offset + kLineEndUnits;
        } else {
            elemStart = offset;
        }
        written += tag;
        if (lineBreaks)
            written += kLineEnd;
    }

    const std::int64_t newLength =
        static_cast<std::int64_t>(docUnits) - replaced + static_cast<std::int64_t>(written.size());
    if (newLength > kMarkupMaxDocUnits)
        return false;
    const std::int32_t e = newRecord();
    if (e == 0)
        return false;
    insertText(offset, replaced, written);

    Util_markup_elem& r = rec(e);
    r.start = elemStart;
    r.length = tagUnits;
    r.setTagLengths(tagUnits, 0);
    if (after == 0 && parentEmpty) {
        Util_markup_elem& opened = rec(parentRec);
        opened.setTagLengths(parentStartTag, parentEndTag);
        opened.flags &= ~kMarkupElemNoEndTag;
    }
    linkElem(e, after, parentRec);
    shiftOffsets(e, static_cast<std::int32_t>(written.size()) - replaced, false);

    m_current = e;
    m_child = 0;
    m_nodeKind = 1;
    return true;
}

bool Util_markup::setAttribAt(std::int32_t elem, const char16_t* name, const char16_t* value, std::int32_t flags)
{
    (void)flags;  // every caller passes 0
    if (!validElem(elem) || m_nodeKind != 1 || name == nullptr || name[0] == 0 || m_shallow)
        return false;
    makeWide();
    const ustring_view raw = value != nullptr ? ustring_view(value) : ustring_view();
    // Escaping only lengthens the value: refuse early what cannot fit.
    if (raw.size() > static_cast<std::size_t>(kMarkupMaxStartTagUnits - rec(elem).startTagLength()))
        return false;
    const ustring escaped = escapeMarkupText(raw);
    AttribPlace place;
    std::int32_t offset = 0;
    std::int32_t replaced = 0;
    ustring written;
    if (scanAttrib(elem, ustring_view(name), place)) {
        if (place.hasValue) {
            offset = place.placeStart;
            replaced = place.placeEnd - place.placeStart;
            written.append(u"\"");
        } else {
            // An attribute written without a value ("<input checked>") gets one after its name.
            offset = place.nameEnd;
            written.append(u"=\"");
        }
    } else {
        // Never inside the name that end tags are matched against ("<r?b/>"
        // has the name "r?b" there, while the attribute scan stops at "?").
        const std::int32_t tagEnd = rec(elem).start + rec(elem).startTagLength();
        std::int32_t nameEnd = rec(elem).start + 1;
        while (nameEnd < tagEnd && !isSpace(m_doc[nameEnd]) && m_doc[nameEnd] != u'/' && m_doc[nameEnd] != u'>')
            ++nameEnd;
        offset = std::max(place.insertAt, nameEnd);
        written.append(u" ");
        written += name;
        written += u"=\"";
    }
    written += escaped;
    written += u'"';

    const std::int64_t delta = static_cast<std::int64_t>(written.size()) - replaced;
    const Util_markup_elem r = rec(elem);
    if (r.startTagLength() + delta > kMarkupMaxStartTagUnits)
        return false;
    if (!insertText(offset, replaced, written))
        return false;
    const std::int32_t d = static_cast<std::int32_t>(delta);
    Util_markup_elem& changed = rec(elem);
    changed.setTagLengths(r.startTagLength() + d, r.endTagLength());
    changed.length += d;
    shiftOffsets(elem, d, true);
    return true;
}

bool Util_markup::setAttribIntAt(std::int32_t elem, const char16_t* name, std::int32_t value, std::int32_t flags)
{
    const ustring text = formatWideString(u"%d", value);
    return setAttribAt(elem, name, text.c_str(), flags);
}

ustring Util_markup::describeResults() const
{
    if (m_result.empty())
        return ustring();
    Util_markup results;
    results.setDoc(m_result.c_str());
    if (!results.findElem(nullptr))
        return ustring();
    const std::int32_t e = results.currentElem();
    const ustring name = results.nodeName();
    const ustring tagname = results.attribAt(e, u"tagname");
    const ustring offset = results.attribAt(e, u"offset");
    const ustring offset2 = results.attribAt(e, u"offset2");
    const ustring syntaxAt = u"tag syntax error at offset " + offset;
    if (name == u"root_has_sibling")
        return u"root element has sibling";
    if (name == u"no_root_element")
        return u"no root element";
    if (name == u"lone_end_tag")
        return u"lone end tag '" + tagname + u"' at offset " + offset;
    if (name == u"unended_start_tag")
        return u"start tag '" + tagname + u"' at offset " + offset + u" expecting end tag at offset " + offset2;
    if (name == u"first_tag_syntax")
        return syntaxAt + u" expecting tag name / ! or ?";
    if (name == u"exclamation_tag_syntax")
        return syntaxAt + u" expecting 'DOCTYPE' [ or -";
    if (name == u"doctype_tag_syntax")
        return syntaxAt + u" expecting markup declaration";
    if (name == u"comment_tag_syntax")
        return syntaxAt + u" expecting - to begin comment";
    if (name == u"cdata_section_syntax")
        return syntaxAt + u" expecting 'CDATA'";
    if (name == u"unterminated_tag_syntax")
        return u"unterminated tag at offset " + offset;
    if (name == u"tag_too_long")
        return u"tag too long at offset " + offset;
    if (name == u"nesting_too_deep")
        return u"elements nested too deeply at offset " + offset;
    return ustring();
}
