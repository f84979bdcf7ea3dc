#include "util/app_data_folder.h"

namespace {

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
