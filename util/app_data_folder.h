#pragma once
// The program's data folder: the shipped packet files lie in its subfolders
// ("Lists", "Chordlib", ...). The application sets it once at start-up,
// before any other thread runs; after that any thread may read it.

#include "text/ustring.h"

#include <filesystem>

void setAppDataFolder(const ustring& folder);
ustring appDataFolder();
// folder/sub with '/' between them; an empty folder gives "sub".
ustring appDataSubfolder(ustring_view sub);
// folder/sub/file with '/' separators; an empty folder gives "sub/file".
ustring appDataPath(ustring_view sub, ustring_view file);

// <exeFolder>/../share/scrivo when that is a folder, else empty.
std::filesystem::path installedDataFolder(const std::filesystem::path& exeFolder);
// Where the program and its tools find their data: <exe>/../share/scrivo when
// that is a folder (an installed program, which then opens nothing of the
// tree it was built from), else $SCRIVO_DATA_FOLDER when it is set, else
// buildTreeFolder (the build's own runs). exeFolder is the folder of the
// running executable.
ustring findProgramDataFolder(const std::filesystem::path& exeFolder, const ustring& buildTreeFolder);
