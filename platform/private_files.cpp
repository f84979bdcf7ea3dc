#include "platform/private_files.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace {

constexpr mode_t kPrivateFolderMode = 0700;
constexpr mode_t kOthersBits = 077;
constexpr char kTemporaryPattern[] = "scrivo-XXXXXX";

bool isOwnPrivateFolder(const char* path)
{
    struct stat info {};
    return path != nullptr && path[0] == '/' && ::lstat(path, &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & kOthersBits) == 0;
}

std::filesystem::path madeTemporaryFolder()
{
    std::error_code error;
    std::filesystem::path shared = std::filesystem::temp_directory_path(error);
    if (error)
        shared = "/tmp";
    std::string pattern = (shared / kTemporaryPattern).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern;
}

}  // namespace

bool keepPrivate(const std::filesystem::path& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT;
    if (S_ISLNK(info.st_mode) || (info.st_mode & kOthersBits) == 0)
        return true;
    return ::chmod(path.c_str(), info.st_mode & 07777 & ~kOthersBits) == 0;
}

mode_t newFileMode(const std::filesystem::path& folder)
{
    constexpr mode_t kNewFileMode = 0666;
    struct stat info {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &info) == 0 && (info.st_mode & kOthersBits) == 0)
        return kNewFileMode & ~kOthersBits;
    return kNewFileMode;
}

bool makePrivateFolder(const std::filesystem::path& folder)
{
    if (folder.empty())
        return false;
    std::filesystem::path made;
    for (const std::filesystem::path& part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST)
            return false;
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    return keepPrivate(folder);
}

void keepTreePrivate(const std::filesystem::path& folder)
{
    if (!keepPrivate(folder))
        return;
    std::error_code error;
    std::filesystem::recursive_directory_iterator it(folder, error);
    for (const std::filesystem::recursive_directory_iterator end; !error && it != end; it.increment(error))
        keepPrivate(it->path());
}

std::filesystem::path privateTemporaryFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (isOwnPrivateFolder(runtime))
        return runtime;
    static std::mutex lock;
    static std::filesystem::path made;
    const std::lock_guard<std::mutex> hold(lock);
    if (made.empty() || !isOwnPrivateFolder(made.c_str()))
        made = madeTemporaryFolder();
    return made;
}

}  // namespace platform
