#pragma once
// Internal to the legacy loader: the entries of one folder, names matched
// against the library's patterns, paths joined and logged.

#include "text/ustring.h"

#include <regex>
#include <string>
#include <vector>

namespace xref_walk {

struct Entry {
    std::string name;  // UTF-8
    ustring path;
    bool is_folder = false;
};

bool isFolder(const ustring& path);
// The entries whose name does not begin with ".", sorted by name so that a
// walk is the same on every file system. Empty when the folder cannot be
// listed.
std::vector<Entry> listFolder(const ustring& folder);
ustring join(const ustring& folder, const char16_t* name);

// Searched anywhere in the text, letters matched without regard to case.
std::regex pattern(const char* text);
bool search(const std::string& text, const std::regex& pattern, std::smatch& match);

}  // namespace xref_walk
