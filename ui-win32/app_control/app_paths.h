#pragma once
// The program's folders, filled once at start-up by createAppFolders and read
// by every part that builds a path below them (any thread after start-up).
// Paths are joined with '/' and never cut.

#include "text/ustring.h"

inline constexpr char16_t kProductUserFolder[] = u"Scrivo Music";
inline constexpr char16_t kLogsFolder[] = u"Logs";
inline constexpr char16_t kHistoryFolder[] = u"History";

struct AppPaths {
    ustring productName;
    ustring majorVersion;
    // The program's data folder (its "Support" folder when installed).
    ustring supportDir;
    ustring localizationDir;
    // <data home>/Scrivo Music/<product> <major>
    ustring userDataDir;
    ustring logsDir;
    ustring programDir;
    // <documents folder>/<product>
    ustring userContentDir;
};

AppPaths& appPaths();

// The user's documents folder: XDG_DOCUMENTS_DIR of user-dirs.dirs in the
// configuration home, else ~/Documents.
ustring userDocumentsFolder();

// Clears the record and fills it; creates the user-data folder with its
// "Logs" and "History" folders. When a folder cannot be made, logs "Error
// creating local directories at '%s' (%s)" and stops: userDataDir and
// logsDir stay empty. False then.
bool createAppFolders(const ustring& product, const ustring& major, const ustring& programDir,
                      const ustring& supportDir);
