#pragma once
// What the Preferences dialog's source files share: the translation context
// of the dialog, "%1%" filling and the folder lists of the General page.

#include "text/ustring.h"
#include "util/util_listed_file.h"

#include <cstdint>
#include <vector>

// The dialog's source, whose stem is the catalogue of its texts.
extern const char* const kPrefsSource;
ustring prefsText(const char16_t* message);
// The entries of the key-map, numeric-pad, step-entry or theme list (by the
// list's control id), read afresh.
std::vector<Util_listed_file> prefsFolderList(std::int32_t listId);
