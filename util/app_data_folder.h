#pragma once
// The program's data folder: the shipped packet files lie in its subfolders
// ("Lists", "Chordlib", ...). The application sets it once at start-up,
// before any other thread runs; after that any thread may read it.

#include "text/ustring.h"

void setAppDataFolder(const ustring& folder);
ustring appDataFolder();
// folder/sub with '/' between them; an empty folder gives "sub".
ustring appDataSubfolder(ustring_view sub);
// folder/sub/file with '/' separators; an empty folder gives "sub/file".
ustring appDataPath(ustring_view sub, ustring_view file);
