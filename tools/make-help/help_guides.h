#pragma once
// The PDF guides of the Help menu, drawn from the shipped keyboard map: the
// shortcuts guide lists every binding, the quick reference the one-key
// bindings, and the user guide says where the two are and how a score is
// entered. make-help writes them into resources/Help/.

#include "text/ustring.h"

#include <filesystem>
#include <string>
#include <vector>

struct Help_line {
    ustring keys;  // "Ctrl+Shift+A", "Esc", "q"
    ustring action;  // the action's name
};

// One line per binding of the keyboard map, in its order; with oneKeyOnly
// the bindings of a single key without Shift or Ctrl. False with the reason.
bool keyboardHelpLines(bool oneKeyOnly, std::vector<Help_line>& lines, ustring& error);

// The files' names in the "Help" folder.
inline constexpr const char* kUserGuideFile = "Help.pdf";
inline constexpr const char* kQuickReferenceFile = "Quick Reference Guide_en-US.pdf";
inline constexpr const char* kShortcutsFile = "Shortcuts_en-US.pdf";

// Writes the three guides into folder (which must exist). False with the
// reason in error.
bool writeHelpGuides(const std::filesystem::path& folder, ustring& error);
