/*
 * Holds the data folder in one process-wide string and builds paths from it by joining text,
 * without checking that they exist. findProgramDataFolder only picks a folder; the caller has to
 * pass it to setAppDataFolder before the path functions give useful results.
 */
#include "util/app_data_folder.h"

#include "text/text_convert.h"

#include <cstdlib>
#include <system_error>

namespace {

// The installed layout: bin/ beside share/scrivo/.
constexpr char kInstalledDataFolder[] = "../share/scrivo";

ustring& folderStore()
{
    static ustring folder;
    return folder;
}

}  // namespace

void setAppDataFolder(const ustring& folder)
{
    folderStore() = folder;
}

ustring appDataFolder()
{
    return folderStore();
}

ustring appDataPath(ustring_view sub, ustring_view file)
{
    ustring path = folderStore();
    // The separator is added only when needed: both "/a" and "/a/" with "Lists" and "x" give
    // "/a/Lists/x".
    if (!path.empty() && path.back() != u'/')
        path += u'/';
    path += sub;
    path += u'/';
    path += file;
    return path;
}

ustring appDataSubfolder(ustring_view sub)
{
    ustring path = folderStore();
    if (!path.empty() && path.back() != u'/')
        path += u'/';
    path += sub;
    return path;
}

std::filesystem::path installedDataFolder(const std::filesystem::path& exeFolder)
{
    if (exeFolder.empty())
        return {};
    // The ".." is resolved on the text alone: /opt/app/bin becomes /opt/app/share/scrivo.
    std::filesystem::path installed = (exeFolder / kInstalledDataFolder).lexically_normal();
    std::error_code error;
    // With the error code, a missing or unreadable folder gives an empty result instead of an
    // exception.
    if (!std::filesystem::is_directory(installed, error))
        return {};
    return installed;
}

ustring findProgramDataFolder(const std::filesystem::path& exeFolder, const ustring& buildTreeFolder)
{
    const std::filesystem::path installed = installedDataFolder(exeFolder);
    if (!installed.empty())
        return utf8StringToWide(installed.string());
    const char* folder = std::getenv("SCRIVO_DATA_FOLDER");
    // A variable set to an empty string counts as unset.
    if (folder != nullptr && folder[0] != 0)
        return utf8StringToWide(folder);
    return buildTreeFolder;
}
