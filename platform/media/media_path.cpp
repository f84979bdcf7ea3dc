#include "platform/media/media_session.h"

#include <sys/stat.h>

namespace platform::media {

namespace {

// "name:" at the start, the name as RFC 3986 spells a scheme.
bool startsWithScheme(const std::string& path)
{
    if (path.empty() || !((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z')))
        return false;
    for (std::size_t k = 1; k < path.size(); ++k) {
        const char c = path[k];
        if (c == ':')
            return true;
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum && c != '+' && c != '-' && c != '.')
            return false;
    }
    return false;
}

}  // namespace

Result checkLocalMediaPath(const std::string& path)
{
    if (path.empty() || path.find('\0') != std::string::npos)
        return kFileNotFound;
    if (startsWithScheme(path) || path.rfind("//", 0) == 0 || path.rfind("\\\\", 0) == 0)
        return kUnsupportedScheme;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return kFileNotFound;
    if (!S_ISREG(info.st_mode))
        return kAccessDenied;
    return kOk;
}

}  // namespace platform::media
