#include "text/placeholder.h"

ustring fillPlaceholder(ustring text, ustring_view value, ustring_view mark)
{
    if (mark.empty())
        return text;
    if (const std::size_t at = text.find(mark); at != ustring::npos)
        text.replace(at, mark.size(), value);
    return text;
}
