#pragma once
// Reading a parsed markup document by element index, as the MusicXML
// reader does: children in order, the forward search for a named child,
// texts and attributes. Index 0 stands for no element.

#include "text/ustring.h"
#include "util/util_markup.h"

#include <cstdint>

class Conv_xml {
public:
    explicit Conv_xml(const Util_markup& markup) : m_markup(markup) {}

    // The document's first element, or 0.
    std::int32_t root() const { return m_markup.elemAt(0).firstChild; }
    std::int32_t firstChild(std::int32_t elem) const { return elem == 0 ? 0 : m_markup.elemAt(elem).firstChild; }
    std::int32_t next(std::int32_t elem) const { return elem == 0 ? 0 : m_markup.elemAt(elem).nextSibling; }
    ustring name(std::int32_t elem) const { return elem == 0 ? ustring() : m_markup.tagNameAt(elem); }
    bool is(std::int32_t elem, ustring_view tag) const { return elem != 0 && m_markup.tagNameAt(elem) == tag; }
    ustring text(std::int32_t elem) const { return elem == 0 ? ustring() : m_markup.dataAt(elem); }
    ustring attr(std::int32_t elem, const char16_t* attribute) const
    {
        return elem == 0 ? ustring() : m_markup.attribAt(elem, attribute);
    }
    // The first child named tag after the child `after` (0: from the first).
    std::int32_t child(std::int32_t parent, ustring_view tag, std::int32_t after = 0) const
    {
        for (std::int32_t e = after != 0 ? next(after) : firstChild(parent); e != 0; e = next(e)) {
            if (is(e, tag))
                return e;
        }
        return 0;
    }
    ustring childText(std::int32_t parent, ustring_view tag) const { return text(child(parent, tag)); }

private:
    const Util_markup& m_markup;
};

// Searches for named children forward: each search starts after the child
// found last, so children count only in the order the schema gives them.
class Conv_xml_forward {
public:
    Conv_xml_forward(const Conv_xml& xml, std::int32_t parent) : m_xml(xml), m_parent(parent) {}
    std::int32_t find(ustring_view tag)
    {
        const std::int32_t found = m_xml.child(m_parent, tag, m_last);
        if (found != 0)
            m_last = found;
        return found;
    }

private:
    const Conv_xml& m_xml;
    std::int32_t m_parent;
    std::int32_t m_last = 0;
};

// Trimmed of white space at both ends.
ustring convTrim(ustring_view text);
