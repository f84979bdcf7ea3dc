/*
 * Answers the framework's questions about files and folders with direct POSIX and stdio calls,
 * turning each failure into false, 0, an empty path or the end of a walk. The file system object
 * holds no state, so one shared instance serves the process. A folder walk does keep state: the
 * first step opens the folder, later steps read on from there, and the destructor closes it. The
 * clock functions at the end belong together, as both count in nanoseconds.
 */
#include "framework/platform/file_system.h"

#include "platform/known_folders.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Core::Platform {

namespace {

// An environment variable, or the empty text when it is missing or empty.
const char* environmentText(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

void assignPath(CString256& path, const std::filesystem::path& folder)
{
    // The temporary string lives until the end of this statement, long enough for assign to read
    // its text.
    path.assign(folder.string().c_str());
}

}  // namespace

// Standard folders on this platform:
//   temp               $TMPDIR, else /tmp
//   user data          $XDG_DATA_HOME when absolute, else ~/.local/share
//   shared data        the first folder of $XDG_DATA_DIRS, else /usr/local/share
//   user applications  ~/.local/lib
//   applications       /usr/local/lib
//   app                the folder of the running executable
//   common files       /usr/lib
//   user home          $HOME, else the password database's entry
//   working            the current folder
void PosixFileSystem::getLocation(CString256& path, FolderType type)
{
    switch (type) {
    case FolderType::kTempFolder:
        path.assign(environmentText("TMPDIR"));
        // A missing and an empty TMPDIR both arrive here as the empty text, so both get the
        // default.
        if (path.isEmpty())
            path.assign("/tmp");
        break;
    case FolderType::kUserDataFolder:
        assignPath(path, platform::dataHomeFolder());
        break;
    case FolderType::kSharedDataFolder: {
        const char* dirs = environmentText("XDG_DATA_DIRS");
        int length = 0;
        // Stops at the first colon or the end: "/usr/share:/opt" gives length 10 and so
        // "/usr/share". A list that begins with a colon gives length 0 and falls to the default.
        while (dirs[length] != 0 && dirs[length] != ':')
            ++length;
        path.clear();
        path.append(dirs, length);
        if (path.isEmpty())
            path.assign("/usr/local/share");
        break;
    }
    case FolderType::kUserApplicationsFolder:
        assignPath(path, platform::homeFolder());
        // An unknown home stays an empty answer; the suffix alone would not name an absolute
        // folder.
        if (!path.isEmpty())
            path.appendPathComponent(".local/lib");
        break;
    case FolderType::kApplicationsFolder:
        path.assign("/usr/local/lib");
        break;
    case FolderType::kAppFolder:
        assignPath(path, platform::executableFolder());
        break;
    case FolderType::kCommonFilesFolder:
        path.assign("/usr/lib");
        break;
    case FolderType::kUserHomeFolder:
        assignPath(path, platform::homeFolder());
        break;
    case FolderType::kWorkingFolder: {
        // Sized to the longest text a path can hold plus its terminator. getcwd fails on a longer
        // folder name, so the answer is then empty, not cut short.
        char folder[CString256::kMaxLength + 1];
        path.assign(getcwd(folder, sizeof folder) != nullptr ? folder : "");
        break;
    }
    default:
        break;
    }
}

bool PosixFileSystem::makeDirectory(const char* path)
{
    // The process's umask takes bits away from 0777. A folder that already exists answers false.
    return path != nullptr && mkdir(path, 0777) == 0;
}

bool PosixFileSystem::fileExists(const char* path)
{
    if (path == nullptr)
        return false;
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

bool PosixFileSystem::isDirectory(const char* path)
{
    struct stat info {};
    // stat follows links, so a link to a folder counts as a folder.
    return path != nullptr && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

std::int64_t PosixFileSystem::getModifiedTime(const char* path)
{
    struct stat info {};
    if (path == nullptr || stat(path, &info) != 0)
        return 0;
    return std::int64_t(info.st_mtime);
}

bool PosixFileSystem::removeFile(const char* path)
{
    return path != nullptr && unlink(path) == 0;
}

bool PosixFileSystem::removeDirectory(const char* path)
{
    return path != nullptr && rmdir(path) == 0;
}

bool PosixFileSystem::renameFile(const char* from, const char* to)
{
    return from != nullptr && to != nullptr && std::rename(from, to) == 0;
}

bool PosixFileSystem::setFileSize(const char* path, std::int64_t size)
{
    if (path == nullptr || size <= 0)
        return false;
    return truncate(path, off_t(size)) == 0;
}

bool PosixFileSystem::discardFile(const char*)
{
    return false;
}

bool PosixFileSystem::reservedQuery()
{
    return false;
}

IFileSystem& getFileSystem()
{
    // The language initialises a local static once, even when several threads make the first call
    // together.
    static PosixFileSystem fileSystem;
    return fileSystem;
}

PosixFileIterator::~PosixFileIterator()
{
    // Null when next was never called or the folder could not be opened.
    if (m_handle != nullptr)
        closedir(static_cast<DIR*>(m_handle));
}

bool PosixFileIterator::next(FileIteratorEntry& entry)
{
    // A flag of its own, not a test of the handle, so that a folder that failed to open is not
    // tried again on each call.
    if (!m_started) {
        m_started = true;
        m_handle = opendir(m_folder.c_str());
    }
    if (m_handle == nullptr)
        return false;
    const dirent* found = readdir(static_cast<DIR*>(m_handle));
    if (found == nullptr || found->d_name[0] == 0)
        return false;
    entry.name.assign(found->d_name);
    entry.isHidden = found->d_name[0] == '.';
    // The type in the entry usually saves a stat call; file systems that don't supply it report
    // DT_UNKNOWN. Each branch sets isDirectory, since the caller may pass the same entry again and
    // again.
    if (found->d_type == DT_DIR) {
        entry.isDirectory = true;
    } else if (found->d_type == DT_UNKNOWN || found->d_type == DT_LNK) {
        // Links are followed, as the folder bit of a status query would be.
        CString256 full(m_folder.c_str());
        full.appendPathComponent(found->d_name);
        struct stat info {};
        // A link whose target is gone fails the stat and counts as no folder.
        entry.isDirectory = stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    } else {
        entry.isDirectory = false;
    }
    return true;
}

namespace {

constexpr double kTicksPerSecond = 1e9;  // nanoseconds of CLOCK_MONOTONIC

}  // namespace

double ticksToSeconds(std::int64_t ticks)
{
    static const double reciprocal = 1.0 / kTicksPerSecond;
    return double(ticks) * reciprocal;
}

std::int64_t readPerformanceCounter()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Must keep the scale of kTicksPerSecond: 2 s and 500 ns give 2000000500. The clock's start is
    // arbitrary, so only differences between two readings mean anything.
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace Core::Platform
