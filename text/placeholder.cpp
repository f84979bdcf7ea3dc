#include "text/placeholder.h"

ustring fillPlaceholder(ustring text, ustring_view value, ustring_view mark)
{
    if (mark.empty())
        return text;
    if (const std::size_t at = text.find(mark); at != ustring::npos)
        text.replace(at, mark.size(), value);
    return text;
}

ustring fillPlaceholders(ustring_view text, ustring_view first, ustring_view second)
{
    ustring filled;
    filled.reserve(text.size() + first.size() + second.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 2 < text.size() && text[i + 2] == u'%' &&
            (text[i + 1] == u'1' || text[i + 1] == u'2')) {
            filled += text[i + 1] == u'1' ? first : second;
            i += 2;
        } else {
            filled += text[i];
        }
    }
    return filled;
}
