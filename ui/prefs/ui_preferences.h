#pragma once
// The interface preferences' built-in tables (id, name stored in the file,
// default), their file "UI_preferences.tpk" in the user's application folder
// (one "Preference" packet per table row: name and value in decimal), the
// process-wide copy's load and save, and the list of interface themes (the
// ".tpk" files of the data folder's "Themes").

#include "text/ustring.h"
#include "ui-interface/ui_toolkit_preferences.h"
#include "util/util_listed_file.h"

#include <cstdint>
#include <optional>
#include <vector>

class Core_packet_list;

inline constexpr char16_t kInterfacePreferencesFileName[] = u"UI_preferences.tpk";
inline constexpr char16_t kThemesFolder[] = u"Themes";

// Flag preference ids.
inline constexpr std::int32_t kPrefBounceSoundCloud = 1;
inline constexpr std::int32_t kPrefStateSoundCloudLoggedIn = 2;
inline constexpr std::int32_t kPrefClearSpecialUpperVoice = 3;
inline constexpr std::int32_t kPrefClearSpecialLowerVoice = 4;
inline constexpr std::int32_t kPrefClearSpecialIncludeHiddenStaffs = 5;
inline constexpr std::int32_t kPrefScoreAutoScroll = 21;
inline constexpr std::int32_t kPrefScoreScrollWithPlayback = 22;
// Integer preference ids.
inline constexpr std::int32_t kPrefBounceFormat = 1;
inline constexpr std::int32_t kPrefBounceMode = 2;
inline constexpr std::int32_t kPrefBounceTargets = 3;

// The tables themselves are the name tables' `uiBoolPreferenceTable` and
// `uiCodePreferenceTable`.

// Empties both maps, then sets every table row to its default.
void resetInterfacePreferences(UI_preferences& preferences);
// Reset, then the file of folder (the user's application folder) over the
// defaults; a missing or unreadable file leaves the defaults, silently.
void loadInterfacePreferences(UI_preferences& preferences, const ustring& folder);
// Writes the table rows (22 flags, then 3 integers) to the file of folder
// through a temporary file. A failed write is not reported to the user;
// false when it failed.
bool saveInterfacePreferences(const UI_preferences& preferences, const ustring& folder);
// The packets of a preferences file, in order, over preferences: a name in
// either table whose value parses sets that preference.
void applyInterfacePreferencePackets(UI_preferences& preferences, const Core_packet_list& packets);
// A decimal integer after optional white space and a sign, from the start of
// text; text after it is ignored; beyond 32 bits the nearest limit. None
// without a digit.
std::optional<std::int32_t> parsePreferenceValue(ustring_view text);

// The default of the row with that id; false or 0 without one.
bool defaultFlagPreference(std::int32_t id);
std::int32_t defaultIntegerPreference(std::int32_t id);

// The process-wide copy, loaded and saved under its lock.
void loadSharedInterfacePreferences(const ustring& folder);
bool saveSharedInterfacePreferences(const ustring& folder);

// Empties the list and fills it with one entry per ".tpk" file of the data
// folder's "Themes" (display names in the context "ui_preferences"); false
// when the folder cannot be listed.
bool listThemes(std::vector<Util_listed_file>& list);
// <data folder>/Themes/<name>.tpk; empty when the name cannot name a file
// of that folder.
ustring themeFile(ustring_view name);
