#pragma once
// Byte sizes as stored texts: a number with an optional unit word ("KB",
// "MB", "GB") read into bytes, and bytes written with the English unit words
// whatever the user's language, so that a stored size always reads back.

#include "cloud/base/zyn_string.h"

namespace Zyn {

// The text in ASCII, its first "," taken as the decimal point, a number read
// from the start; "KB", "MB" or "GB" anywhere in it (the first of the three
// found, exact case) multiplies by 1024, 1048576 or 1073741824. False, and
// bytes 0, when the text starts with no number.
bool parseSizeText(const String& text, double& bytes);

// Divided by 1024 while above 1024, at most four times: "%.2f" when divided,
// else the whole number, then a blank and "bytes", "KB", "MB", "GB" or "TB".
String formatSizeText(double bytes);

}  // namespace Zyn
