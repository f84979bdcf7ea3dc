#pragma once
// The lists of available key maps (the preferences dialog's choices): one
// entry per ".tpk" file of the "Keymaps", "Numpads" and "StepEntryMaps"
// folders of the data folder, in the order of the folder listing, with the
// display name translated in the context "ui_keyboard".

#include "text/ustring.h"
#include "util/util_listed_file.h"

#include <cstdint>
#include <vector>

// Empty the list and fill it; false when the folder cannot be listed.
bool listKeyboardMaps(std::vector<Util_listed_file>& list);
bool listNumpadMaps(std::vector<Util_listed_file>& list);
bool listStepEntryMaps(std::vector<Util_listed_file>& list);

// The index of the map named exactly name, or -1.
std::int32_t keyboardMapIndex(ustring_view name);
std::int32_t numpadMapIndex(ustring_view name);
std::int32_t stepEntryMapIndex(ustring_view name);

// The entry at index of a fresh listing; past the end an entry with index 0
// and empty texts.
Util_listed_file keyboardMapAt(std::uint32_t index);
Util_listed_file numpadMapAt(std::uint32_t index);
Util_listed_file stepEntryMapAt(std::uint32_t index);
