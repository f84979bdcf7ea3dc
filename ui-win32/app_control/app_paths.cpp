/*
 * Holds the one record of the program's folders and fills it. The record has no lock:
 * createAppFolders() has to finish before other threads read it through appPaths().
 */
#include "ui-win32/app_control/app_paths.h"

#include "platform/known_folders.h"
#include "text/text_convert.h"
#include "util/log.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

AppPaths& appPaths()
{
    static AppPaths paths;
    return paths;
}

ustring userDocumentsFolder()
{
    return utf8StringToWide(platform::userFolder(platform::UserFolder::documents).string());
}

bool createAppFolders(const ustring& product, const ustring& major, const ustring& programDir,
                      const ustring& supportDir)
{
    AppPaths& paths = appPaths();
    paths = AppPaths();
    paths.productName = product;
    paths.majorVersion = major;
    paths.programDir = programDir;
    paths.supportDir = supportDir;
    // An empty support folder must not turn into "/Localization" at the file system's root.
    paths.localizationDir = supportDir.empty() ? ustring() : supportDir + u"/Localization";
    paths.userContentDir = userDocumentsFolder() + u"/" + product;

    const fs::path dataHome = platform::dataHomeFolder();
    // For product "Scrivo" and major "2" this ends in "Scrivo Music/Scrivo 2".
    const fs::path userData = dataHome / toUtf8(kProductUserFolder) / toUtf8(product + u" " + major);
    for (const char16_t* sub : {kLogsFolder, kHistoryFolder}) {
        std::error_code error;
        // Makes missing parents too, and a folder that already exists is no error.
        fs::create_directories(userData / toUtf8(sub), error);
        if (error) {
            logMessage(kLogErrors, u"Error creating local directories at '%s' (%s)",
                       utf8StringToWide(dataHome.string()).c_str(), utf8StringToWide(error.message()).c_str());
            return false;
        }
    }
    // Set after both folders exist, so an empty userDataDir tells of a failure.
    paths.userDataDir = utf8StringToWide(userData.string());
    paths.logsDir = paths.userDataDir + u"/" + kLogsFolder;
    return true;
}
