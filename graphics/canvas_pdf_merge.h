#pragma once
// Joins PDF documents that the PDF surface wrote (classic cross-reference
// table, one flat page tree) into one document with all their pages in
// order. Each part keeps its own objects (fonts included), renumbered; the
// first part's header and document information are kept. Any thread.

#include <string>
#include <string_view>
#include <vector>

// False, with `error` set, when a part is not of that form; `out` is then
// unspecified.
bool mergePdfDocuments(const std::vector<std::string_view>& parts, std::string& out, std::string& error);
