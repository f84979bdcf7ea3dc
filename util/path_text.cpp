#include "util/path_text.h"

#include "text/text_convert.h"

std::filesystem::path pathFromWide(ustring_view text)
{
    return std::filesystem::path(toUtf8(text));
}

ustring pathDisplayText(const std::filesystem::path& path)
{
    const std::string& bytes = path.native();
    ustring text;
    if (utf8ToWide(bytes, text))
        return text;
    // A path holds no zero byte, where the tolerant decoder would end.
    utf8ToWideTolerant(bytes, text);
    return text;
}
