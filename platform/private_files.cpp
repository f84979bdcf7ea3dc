#include "platform/private_files.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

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

// The folder mkdtemp made for this process, removed with all it holds when
// the process ends normally. A forked child that exits leaves it to the
// process that made it.
class Made_temporary_folder {
public:
    Made_temporary_folder() = default;
    Made_temporary_folder(const Made_temporary_folder&) = delete;
    Made_temporary_folder& operator=(const Made_temporary_folder&) = delete;
    ~Made_temporary_folder()
    {
        if (!m_path.empty() && m_maker == ::getpid() && isOwnPrivateFolder(m_path.c_str())) {
            std::error_code ignored;
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    const std::filesystem::path& path() const { return m_path; }
    void set(std::filesystem::path path)
    {
        m_path = std::move(path);
        m_maker = ::getpid();
    }

private:
    std::filesystem::path m_path;
    pid_t m_maker = 0;
};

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
    static Made_temporary_folder made;
    const std::lock_guard<std::mutex> hold(lock);
    if (made.path().empty() || !isOwnPrivateFolder(made.path().c_str())) {
        // One that was taken from us or narrowed away is not ours to remove.
        made.set(madeTemporaryFolder());
    }
    return made.path();
}

}  // namespace platform
