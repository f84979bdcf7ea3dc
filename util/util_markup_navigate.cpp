// Util_markup navigation: the three positions, name searches, saved
// positions and tag names.

#include "util/util_markup.h"

#include "util/util_markup_internal.h"
#include "util/util_markup_scan.h"

#include <algorithm>
#include <string>
#include <utility>

using markup_detail::isSpace;

namespace {

// The span of an element's name as tagNameAt reads it.
bool isTagNameStop(char16_t c)
{
    switch (c) {
    case u'\t':
    case u'\n':
    case u'\r':
    case u' ':
    case u'!':
    case u'"':
    case u'\'':
    case u'/':
    case u';':
    case u'<':
    case u'=':
    case u'>':
    case u'?':
    case u'\\':
        return true;
    default:
        return false;
    }
}

// Start and end of the name in the start tag at start.
template <class Ch>
std::pair<std::int32_t, std::int32_t> tagNameSpan(const Ch* t, std::int32_t start, std::int32_t end)
{
    std::int32_t i = start + 1;
    while (i < end && isSpace(t[i]))
        ++i;
    std::int32_t j = i;
    while (j < end && !isTagNameStop(t[j]))
        ++j;
    // A stop character right at the start is taken as a one-unit name, so the span is empty only
    // when the text ends first.
    if (j == i && j < end)
        ++j;
    return {i, j};
}

bool isPathNameChar(char16_t c)
{
    return c != 0 && c != u'/' && c != u'[' && c != u']' && c != u'@' && c != u'=';
}

// Checks a name argument as a path and gives the length of its first name;
// -1 when malformed (or starting with "/").
std::int32_t firstPathName(const char16_t* s)
{
    // Walks the whole path but keeps only the end of its first name: "a/b[2]/@id" gives 1, while
    // "a//b" and "a/" give -1 because each step needs a name.
    std::size_t i = 0;
    if (s[0] == u'/')
        return -1;
    std::int32_t first = -1;
    auto attribName = [&]() {
        const std::size_t from = i;
        while (isPathNameChar(s[i]))
            ++i;
        return i > from;
    };
    for (;;) {
        const std::size_t from = i;
        while (isPathNameChar(s[i]))
            ++i;
        if (i == from)
            return -1;
        if (first < 0)
            first = static_cast<std::int32_t>(std::min<std::size_t>(i, kMarkupMaxDocUnits));
        if (s[i] == u'[') {
            // A bracket such as [3] or [@id] reaches its "]" in this first pass. When another stop
            // character or the terminator comes first, it is read again from open as the attribute
            // form.
            const std::size_t open = ++i;
            while (s[i] != 0 && s[i] != u' ' && s[i] != u'/' && s[i] != u'=' && s[i] != u'[' && s[i] != u']')
                ++i;
            if (s[i] != u']') {
                // The attribute form: [@name], [@name="v"], [@name='v'], [@name=v]
                i = open;
                if (s[i] != u'@')
                    return -1;
                ++i;
                if (!attribName())
                    return -1;
                if (s[i] == u'=') {
                    ++i;
                    // Inside quotes "]" and "/" belong to the value; an unquoted value ends at the
                    // first "]".
                    if (s[i] == u'"' || s[i] == u'\'') {
                        const char16_t quote = s[i++];
                        while (s[i] != 0 && s[i] != quote)
                            ++i;
                        if (s[i] == 0)
                            return -1;
                        ++i;
                    } else {
                        while (s[i] != 0 && s[i] != u']')
                            ++i;
                    }
                }
                if (s[i] != u']')
                    return -1;
            }
            ++i;
        }
        if (s[i] == 0)
            return first;
        if (s[i] != u'/')
            return -1;
        ++i;
        if (s[i] == u'@') {
            ++i;
            if (!attribName() || s[i] != 0)
                return -1;
            return first;
        }
    }
}

}  // namespace

// Follows the nextSibling links from from, or from the element after it when not inclusive. Gives
// 0 when nothing matches or the name is malformed; a null or empty name matches any element.
std::int32_t Util_markup::findSibling(std::int32_t from, bool inclusive, const char16_t* name) const
{
    std::int32_t nameLength = 0;
    std::int32_t argLength = 0;
    if (name != nullptr && name[0] != 0) {
        nameLength = firstPathName(name);
        if (nameLength < 0)
            return 0;
        argLength = static_cast<std::int32_t>(
            std::min<std::size_t>(std::char_traits<char16_t>::length(name), kMarkupMaxDocUnits));
    }
    return withText([&](const auto* t, std::int32_t end) {
        for (std::int32_t e = inclusive ? from : rec(from).nextSibling; e != 0; e = rec(e).nextSibling) {
            if (nameLength == 0)
                return e;
            const auto [i, j] = tagNameSpan(t, rec(e).start, end);
            // The whole argument is the pattern: for "item[2]" a tag "item" matches, since unit 4
            // is "[", but "it" does not, since unit 2 is "e". Brackets and later steps are checked
            // for form only and play no part in the choice.
            if (markup_detail::textNameMatches(t + i, j - i, name, argLength))
                return e;
        }
        return 0;
    });
}

// Repeated calls walk the siblings, each starting after m_current, or at the parent's first child
// when there is no current element. A failed search leaves the positions as they were.
bool Util_markup::findElem(const char16_t* name)
{
    std::int32_t found = 0;
    if (m_current != 0) {
        found = findSibling(m_current, false, name);
    } else {
        const std::int32_t first = rec(m_parent).firstChild;
        if (first != 0)
            found = findSibling(first, true, name);
    }
    if (found == 0)
        return false;
    m_current = found;
    m_parent = rec(found).parent;
    m_child = 0;
    m_nodeKind = 1;
    return true;
}

// Works one level below findElem, with m_child as the cursor. Without a current element it first
// moves to one, and that move stays even when no child is found.
bool Util_markup::findChildElem(const char16_t* name)
{
    if (m_current == 0 && !findElem(nullptr))
        return false;
    std::int32_t found = 0;
    if (m_child != 0) {
        found = findSibling(m_child, false, name);
    } else {
        const std::int32_t first = rec(m_current).firstChild;
        if (first != 0)
            found = findSibling(first, true, name);
    }
    if (found == 0)
        return false;
    m_child = found;
    m_current = rec(found).parent;
    m_parent = rec(m_current).parent;
    m_nodeKind = 1;
    return true;
}

// Shifts the positions down one level. If no child was selected, m_current becomes 0 and the next
// findElem begins with the new parent's first child; otherwise it goes on after the selected one.
bool Util_markup::intoElem()
{
    if (m_current == 0 || m_nodeKind != 1)
        return false;
    m_parent = m_current;
    m_current = m_child;
    m_child = 0;
    m_nodeKind = m_current != 0 ? 1 : 0;
    return true;
}

// The reverse of intoElem: the element left becomes the child, so findChildElem goes on after it.
bool Util_markup::outOfElem()
{
    if (m_parent == 0)
        return false;
    m_child = m_current;
    m_current = m_parent;
    m_parent = rec(m_current).parent;
    m_nodeKind = 1;
    return true;
}

bool Util_markup::savePos(const char16_t* name, std::int32_t map)
{
    if (name == nullptr)
        return false;
    SavedPos pos;
    // Only the deepest position set is stored, with a kind telling which it was; restorePos
    // rebuilds the others from the parent links. A name already used in the same map is
    // overwritten.
    if (m_child != 0) {
        pos = {m_child, 2};
    } else if (m_current != 0) {
        pos = {m_current, 1};
    } else {
        pos = {m_parent, 0};
    }
    m_saved[map][ustring(name)] = pos;
    return true;
}

bool Util_markup::restorePos(const char16_t* name, std::int32_t map)
{
    if (name == nullptr)
        return false;
    // Looked up with find, not [], so an unknown map or name adds no entry; the positions then
    // stay unchanged.
    const auto table = m_saved.find(map);
    if (table == m_saved.end())
        return false;
    const auto entry = table->second.find(ustring(name));
    if (entry == table->second.end())
        return false;
    const std::int32_t c = entry->second.elem;
    switch (entry->second.kind) {
    case 2:
        m_child = c;
        m_current = rec(c).parent;
        m_parent = rec(m_current).parent;
        break;
    case 1:
        m_current = c;
        m_parent = rec(c).parent;
        m_child = 0;
        break;
    default:
        m_parent = c;
        m_current = 0;
        m_child = 0;
        break;
    }
    // Kind 0 restores a place without a current element, where intoElem refuses until an element
    // is found.
    m_nodeKind = m_current != 0 ? 1 : 0;
    return true;
}

ustring Util_markup::tagNameAt(std::int32_t elem) const
{
    if (!validElem(elem))
        return ustring();
    return withText([&](const auto* t, std::int32_t end) {
        const auto [i, j] = tagNameSpan(t, rec(elem).start, end);
        return markup_detail::unitsOf(t + i, j - i);
    });
}

ustring Util_markup::nodeName() const
{
    return tagNameAt(m_current);
}
