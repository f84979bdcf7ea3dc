// Re-indenting a markup text by the elements open at each line.
#include "util/util_markup.h"

namespace {

struct Tag_counts {
    std::int32_t opens = 0;
    std::int32_t closes = 0;
};

// Tags that open and close elements on one line. Declarations, processing
// instructions, comments and self-closing tags count for nothing.
Tag_counts countTags(ustring_view line)
{
    Tag_counts counts;
    std::size_t at = 0;
    while ((at = line.find(u'<', at)) != ustring_view::npos) {
        const std::size_t end = line.find(u'>', at + 1);
        const char16_t next = at + 1 < line.size() ? line[at + 1] : u'\0';
        if (next == u'?' || next == u'!') {
        } else if (next == u'/') {
            ++counts.closes;
        } else if (end == ustring_view::npos || line[end - 1] != u'/') {
            // A tag cut off at the line's end still opens its element.
            ++counts.opens;
        }
        if (end == ustring_view::npos)
            break;
        at = end + 1;
    }
    return counts;
}

}  // namespace

ustring indentMarkupText(ustring_view text)
{
    ustring out;
    out.reserve(text.size() + text.size() / 8);
    std::int32_t open = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(u"\r\n", start);
        if (end == ustring_view::npos)
            end = text.size();
        const ustring_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty())
            continue;
        const Tag_counts counts = countTags(line);
        const std::int32_t after = open + counts.opens - counts.closes;
        std::int32_t indent = counts.closes > counts.opens ? after : open;
        if (indent < 0)
            indent = 0;
        out.append(static_cast<std::size_t>(indent), u'\t');
        out.append(line);
        out.push_back(u'\n');
        open = after < 0 ? 0 : after;
    }
    return out;
}
