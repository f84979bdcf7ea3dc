#pragma once
// Lists of the files of one folder with a given extension (themes, key maps),
// each with a small id, its path, its name and a translated display name.

#include "text/ustring.h"

#include <cstdint>
#include <vector>

struct Util_listed_file {
    std::int32_t id = 0;
    ustring path;  // folder path joined with the file name
    ustring name;  // the file name without its last extension
    ustring display_name;  // name passed through translate

    // A copy of the name at index; empty when index is past the end.
    static ustring nameAt(const std::vector<Util_listed_file>& list, std::uint32_t index);
};

// Appends the files of folder whose lower-cased extension equals extension
// (with its dot, in lower case: ".tpk"), in the order the folder walk gives,
// with ids 0, 1, 2 ... per call. source_file is the caller's source path; its
// stem is the translation context. False when the folder is missing or not a
// folder (nothing logged), or when reading it fails (logged; entries appended
// so far stay).
bool listFilesByExtension(std::vector<Util_listed_file>& list, const ustring& folder, ustring_view extension,
                          const char* source_file);

// The id of the first entry named exactly name; -1 when there is none.
std::int32_t findIdByName(const std::vector<Util_listed_file>& list, ustring_view name);

// folder/name followed by extension: the file a listed name stands for. Empty
// (the file counts as missing) when name is empty or holds '/', '\', ".."
// or a zero unit, so that a stored name never reaches outside folder.
ustring listedFilePath(ustring_view folder, ustring_view name, ustring_view extension);
