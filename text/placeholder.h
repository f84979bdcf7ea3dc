#pragma once
// Filling the numbered marks of a translated message ("Channel %1%").

#include "text/ustring.h"

// The message with its first "%1%" (or mark) replaced by value; a message
// without the mark, or an empty mark, leaves the text as it is.
ustring fillPlaceholder(ustring text, ustring_view value, ustring_view mark = u"%1%");
// The message with every "%1%" replaced by first and every "%2%" by second,
// in one pass: a value that holds a mark is not filled again.
ustring fillPlaceholders(ustring_view text, ustring_view first, ustring_view second);
