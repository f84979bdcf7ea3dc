/*
 * Carries out file system requests on POSIX calls. Methods that take a url turn it into a path
 * with pathOf, where an empty string means that the url names no local path, and failures of the
 * main operations are translated by errorCodeOf and reported with the url. Copies go through a
 * temporary file, and a move falls back on a copy when a rename can't cross volumes. Between
 * beginTransaction and endTransaction, removeFile on the same thread only queues paths in a batch,
 * which endTransaction then removes or discards.
 */
#include "cloud/system/native_file_system.h"

#include "cloud/base/auto_ptr.h"
#include "cloud/base/container.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/object_list.h"
#include "cloud/base/stream.h"
#include "cloud/io/url.h"
#include "cloud/system/native_file_stream.h"
#include "platform/trash.h"
#include "text/text_convert.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <time.h>

#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

namespace Zyn {

namespace {

// An absolute POSIX path for a file url, else "". The root folder is the
// file url without a path.
std::string pathOf(const IUrl& url)
{
    // A url with a host isn't a local path, even if its protocol is.
    if (!url.isNativePath() || !url.getHostName().isEmpty())
        return std::string();
    // Only a folder url may stand for the root; a file url without a path gives "", so a forgotten
    // path can't turn into "/".
    if (url.getPath().isEmpty())
        return url.getType() == kUrlFolder ? std::string("/") : std::string();
    if (url.isRelative())
        return std::string();
    const Url copy(url);
    return copy.getPosixPathString();
}

// Accepts one path component only. A "/" or ".." would lead out of the folder the name is joined
// to, and an embedded zero would cut the path short at c_str().
bool isPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Told each chunk's done fraction; answers false to cancel.
using CopyProgress = bool (*)(void* context, double fraction);

// Copies the regular file's bytes and permissions into the open target.
bool copyBytes(const std::string& from, int target, CopyProgress progress, void* context)
{
    const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return false;
    struct stat info {};
    // The temporary target starts out readable by its owner only, so the source's permissions are
    // put on it here. The mask leaves out the set-id and sticky bits.
    if (::fstat(source, &info) != 0 || !S_ISREG(info.st_mode) || ::fchmod(target, info.st_mode & 0777) != 0) {
        ::close(source);
        return false;
    }
    bool good = true;
    char buffer[65536];
    // The size at opening is the base of the fractions: with full reads, 100000 bytes report
    // 0.65536 and then 1.0.
    const double total = static_cast<double>(info.st_size);
    double copied = 0;
    for (;;) {
        const ssize_t got = ::read(source, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            good = got == 0;
            break;
        }
        ssize_t done = 0;
        // A write may take only part of the chunk, so the rest is offered again until all of it is
        // out.
        while (good && done < got) {
            const ssize_t put = ::write(target, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            good = put > 0;
            done += put > 0 ? put : 0;
        }
        if (!good)
            break;
        copied += static_cast<double>(got);
        if (progress != nullptr && !progress(context, total > 0 ? copied / total : 1.0)) {
            // Gives the caller an errno to report for a cancelled copy; errorCodeOf turns it into
            // kFileErrorUnknown.
            errno = ECANCELED;
            good = false;
            break;
        }
    }
    // The close may change errno, and copyInto still needs the one that belongs to the copy.
    const int saved = errno;
    ::close(source);
    errno = saved;
    return good;
}

// Copies into a new temporary file beside the destination, then puts the
// copy in its place: a failed copy leaves neither a partial file nor a
// changed destination.
bool copyInto(const std::string& from, const std::string& to, CopyProgress progress = nullptr, void* context = nullptr)
{
    // Same folder, so the final rename stays within one file system and replaces the destination
    // in one step. mkostemp writes the unique name into this string, which later calls then use.
    std::string temporary = to + ".partial-XXXXXX";
    const int target = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (target < 0)
        return false;
    const bool copied = copyBytes(from, target, progress, context);
    int saved = errno;
    // Some file systems report a failed write only at the close, so its result decides too whether
    // the copy may replace the destination.
    const bool closed = ::close(target) == 0;
    if (copied && !closed)
        saved = errno;
    // The rename is tried only after a good copy and close. Any failure removes the temporary
    // file, and errno is put back to the first error, as the unlink may change it.
    if (!copied || !closed || ::rename(temporary.c_str(), to.c_str()) != 0) {
        if (copied && closed)
            saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        return false;
    }
    return true;
}

// The caller's progress sink during one copy.
struct SinkProgress {
    IProgressNotify* sink;
};

// Asks for cancellation before passing on the fraction; false makes copyBytes stop after the
// current chunk.
bool tellSink(void* context, double fraction)
{
    IProgressNotify* sink = static_cast<SinkProgress*>(context)->sink;
    if (sink->isCanceled())
        return false;
    sink->setProgress(fraction);
    return true;
}

// The progress interface of an optional sink, with a reference, or null.
IProgressNotify* progressOf(IUnknown* progress)
{
    IProgressNotify* sink = nullptr;
    if (progress != nullptr &&
        progress->queryInterface(kIidProgressNotify, reinterpret_cast<void**>(&sink)) != kResultOk)
        sink = nullptr;
    return sink;
}

// struct tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1. Milliseconds
// are dropped.
DateTime localTimeOf(const struct timespec& time)
{
    struct tm local {};
    const time_t seconds = time.tv_sec;
    ::localtime_r(&seconds, &local);
    DateTime out;
    out.year = local.tm_year + 1900;
    out.month = local.tm_mon + 1;
    out.day = local.tm_mday;
    out.hour = local.tm_hour;
    out.minute = local.tm_min;
    out.second = local.tm_sec;
    out.millisecond = 0;
    return out;
}

// The part after the last slash: "/a/b" gives "b", and "/" gives "".
std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder url's entries as urls, in directory order.
void listEntries(const IUrl& folderUrl, const std::string& path, DIR* folder, std::int32_t mode, ObjectList& list)
{
    while (dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if ((mode & kIterateSkipHidden) != 0 && name[0] == '.')
            continue;
        struct stat info {};
        // stat follows links, so a link to a folder is listed as a folder, and a link whose target
        // is gone is left out.
        if (::stat((path + "/" + name).c_str(), &info) != 0)
            continue;
        // Whatever isn't a folder counts as a file, devices and sockets included.
        const std::int32_t type = S_ISDIR(info.st_mode) ? kUrlFolder : kUrlFile;
        if ((type == kUrlFile && (mode & kIterateFiles) == 0) || (type == kUrlFolder && (mode & kIterateFolders) == 0))
            continue;
        // Starts as a copy of the folder's url and then goes one level down, so the child keeps
        // the protocol.
        auto* child = new (std::nothrow) Url(folderUrl);
        if (child == nullptr)
            continue;
        String childName;
        const std::u16string wide = utf8StringToWide(name);
        childName.append(wide.data(), static_cast<std::int32_t>(wide.size()));
        child->descend(childName, type);
        list.add(child);
    }
}

// A batch of removals, run when the batch ends.
class DeferredFileOperation final : public Object {
public:
    const MetaClass& getMetaClass() const override { return metaClass(); }
    static const MetaClass& metaClass()
    {
        static MetaClass record(&Object::metaClass(), nullptr, "DeferredFileOperation", nullptr);
        return record;
    }

    struct Removal {
        std::string path;
        Url url;
    };
    // Run in the order they were added. The url is kept next to the path so that a failure can be
    // reported with it.
    std::vector<Removal> removals;
};

void reportErrno(int error, const IUrl* url)
{
    FileSystemBase::reportFileError(NativeFileSystem::errorCodeOf(error), url);
}

// Deletes the contents before the folder, as rmdir takes only empty ones. An entry that can't be
// removed doesn't stop the rest, but the result is false.
bool removeTree(const std::string& path)
{
    DIR* folder = ::opendir(path.c_str());
    if (folder == nullptr)
        return false;
    bool good = true;
    while (dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string child = path + "/" + name;
        struct stat info {};
        // lstat looks at a link itself, so a link to a folder is unlinked and the folder it points
        // to is left untouched.
        if (::lstat(child.c_str(), &info) != 0) {
            good = false;
            continue;
        }
        // The call stands before "&& good" so that it still runs after an earlier failure.
        if (S_ISDIR(info.st_mode))
            good = removeTree(child) && good;
        else
            good = ::unlink(child.c_str()) == 0 && good;
    }
    ::closedir(folder);
    return ::rmdir(path.c_str()) == 0 && good;
}

}  // namespace

// Several system errors share one code: a missing file and a path that leads through a non-folder
// are both kFileErrorNotFound. Codes not listed become kFileErrorUnknown.
std::int32_t NativeFileSystem::errorCodeOf(int systemError)
{
    switch (systemError) {
    case ENOENT:
    case ENOTDIR:
        return kFileErrorNotFound;
    case EACCES:
    case EPERM:
        return kFileErrorAccessDenied;
    case EBUSY:
    case ETXTBSY:
        return kFileErrorInUse;
    case EEXIST:
    case ENOTEMPTY:
        return kFileErrorExists;
    case EROFS:
        return kFileErrorWriteProtected;
    case EINVAL:
    case ENAMETOOLONG:
        return kFileErrorInvalidArgument;
    case EMFILE:
    case ENFILE:
        return kFileErrorTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
        return kFileErrorDiskFull;
    default:
        return kFileErrorUnknown;
    }
}

NativeFileSystem& NativeFileSystem::instance()
{
    static NativeFileSystem fileSystem;
    return fileSystem;
}

// Returns the object without counting a reference.
Result NativeFileSystem::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidFileSystem || iid == kIidUnknown) {
        *object = static_cast<IFileSystem*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kResultNoInterface;
}

// An empty path from pathOf isn't checked here; openNativeFileStream refuses it and reports the
// url.
IStream* NativeFileSystem::open(const IUrl& url, std::int32_t mode)
{
    return openNativeFileStream(url, pathOf(url), mode);
}

bool NativeFileSystem::createOneFolder(const IUrl& url)
{
    const std::string path = pathOf(url);
    if (path.empty())
        return false;
    // A name that already exists counts as success, so asking twice for the same folder is no
    // error. The process's umask reduces the 0777.
    if (::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST)
        return true;
    reportErrno(errno, &url);
    return false;
}

// Never touches the root. Outside the trash, rmdir refuses a folder that still has entries, and
// that is reported.
bool NativeFileSystem::removeOneFolder(const IUrl& url, std::int32_t flags)
{
    const std::string path = pathOf(url);
    if (path.empty() || path == "/")
        return false;
    if ((flags & kRemoveToTrash) != 0 ? platform::moveToTrash(path) : ::rmdir(path.c_str()) == 0)
        return true;
    reportErrno(errno, &url);
    return false;
}

bool NativeFileSystem::fileExists(const IUrl& url)
{
    const std::string path = pathOf(url);
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return false;
    // A folder url needs a folder at the path; other urls are satisfied by whatever is there.
    return url.getType() != kUrlFolder || S_ISDIR(info.st_mode);
}

// Uses statx because plain stat has no birth time. File systems that don't keep one leave
// STATX_BTIME out of the returned mask.
bool NativeFileSystem::getFileInfo(FileInfo& info, const IUrl& url)
{
    const std::string path = pathOf(url);
    struct statx details {};
    if (path.empty() || ::statx(AT_FDCWD, path.c_str(), 0,
                                STATX_SIZE | STATX_MTIME | STATX_ATIME | STATX_BTIME | STATX_CTIME, &details) != 0) {
        reportErrno(path.empty() ? EINVAL : errno, &url);
        return false;
    }
    // Only the seconds are carried over, since localTimeOf drops fractions anyway.
    const auto asTime = [](const struct statx_timestamp& stamp) {
        struct timespec time {};
        time.tv_sec = stamp.tv_sec;
        return time;
    };
    info.size = static_cast<std::int64_t>(details.stx_size);
    // Without a birth time, the last status change stands in.
    info.created = localTimeOf(asTime((details.stx_mask & STATX_BTIME) != 0 ? details.stx_btime : details.stx_ctime));
    info.modified = localTimeOf(asTime(details.stx_mtime));
    info.accessed = localTimeOf(asTime(details.stx_atime));
    return true;
}

// The inverse of localTimeOf: March 2024 becomes tm_year 124 and tm_mon 2, read as local time.
bool NativeFileSystem::setFileTime(const IUrl& url, const DateTime& modified)
{
    const std::string path = pathOf(url);
    struct tm local {};
    local.tm_year = modified.year - 1900;
    local.tm_mon = modified.month - 1;
    local.tm_mday = modified.day;
    local.tm_hour = modified.hour;
    local.tm_min = modified.minute;
    local.tm_sec = modified.second;
    // Lets mktime work out whether daylight saving applied on that date; a fixed 0 could shift the
    // time by an hour.
    local.tm_isdst = -1;
    struct timespec times[2]{};
    // The first entry is the access time, which stays as it is; only the modification time
    // changes.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = ::mktime(&local);
    if (path.empty() || ::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
        reportErrno(path.empty() ? EINVAL : errno, &url);
        return false;
    }
    return true;
}

bool NativeFileSystem::removeFile(const IUrl& url, std::int32_t flags)
{
    const std::string path = pathOf(url);
    if (path.empty())
        return false;
    ThreadFileContext& context = ThreadFileContext::forCurrentThread();
    // With a batch open on this thread, true means queued, not removed. The flags play no part
    // then: the mode given to endTransaction picks the trash or a plain unlink for the whole
    // batch.
    if (auto* batch = static_cast<DeferredFileOperation*>(context.batch)) {
        batch->removals.push_back({path, Url(url)});
        return true;
    }
    if ((flags & kRemoveToTrash) != 0 ? platform::moveToTrash(path) : ::unlink(path.c_str()) == 0)
        return true;
    reportErrno(errno, &url);
    return false;
}

IUnknownIterator* NativeFileSystem::newIterator(const IUrl& folderUrl, std::int32_t mode)
{
    AutoPtr<ObjectList> list(static_cast<ObjectList*>(newObjectList()));
    if (!list)
        return nullptr;
    list->setOwnsObjects(true);
    // A url without protocol, host and path asks for the drives, and "/" is the only one. On
    // failure the url is released here, as it never reached the owning list.
    if (folderUrl.getProtocol().isEmpty() && folderUrl.getPath().isEmpty() && folderUrl.getHostName().isEmpty()) {
        auto* drive = new (std::nothrow) Url;
        if (drive != nullptr && drive->fromPosixPath("/", kUrlFolder))
            list->add(drive);
        else if (drive != nullptr)
            drive->release();
    } else {
        const std::string path = pathOf(folderUrl);
        // An unusable url and a folder that can't be opened both give null, while an empty folder
        // gives an iterator with no entries.
        DIR* folder = path.empty() ? nullptr : ::opendir(path.c_str());
        if (folder == nullptr)
            return nullptr;
        listEntries(folderUrl, path, folder, mode, *list.get());
        ::closedir(folder);
    }
    HoldingIterator* iterator = HoldingIterator::create(*list.get());
    if (iterator == nullptr)
        return nullptr;
    return static_cast<IUnknownIterator*>(iterator);
}

// Only a recursive removal that bypasses the trash walks the tree. The root is refused here as
// well, before removeTree could start on it.
bool NativeFileSystem::removeFolder(const IUrl& url, std::int32_t flags)
{
    const std::string path = pathOf(url);
    if (path.empty() || path == "/")
        return false;
    if ((flags & kRemoveToTrash) != 0 || (flags & kRemoveRecursive) == 0)
        return removeOneFolder(url, flags);
    if (removeTree(path))
        return true;
    reportErrno(errno, &url);
    return false;
}

bool NativeFileSystem::getVolumeInfo(VolumeInfo& info, const IUrl&)
{
    // One drive: every path asks the volume of "/".
    info.type = kVolumeLocal;
    info.label = String();
    info.serialNumber = String();
    struct statvfs volume {};
    if (::statvfs("/", &volume) == 0) {
        // Block counts are in units of f_frsize: 1000 blocks of 4096 bytes are 4096000. Free space
        // uses f_bavail, which leaves out the blocks reserved for privileged processes.
        info.totalBytes = static_cast<std::int64_t>(volume.f_blocks) * static_cast<std::int64_t>(volume.f_frsize);
        info.freeBytes = static_cast<std::int64_t>(volume.f_bavail) * static_cast<std::int64_t>(volume.f_frsize);
        char serial[16];
        // The low 32 bits as eight hex digits, padded with zeros: 0x1A2B gives "00001A2B". With
        // its ending zero that takes 9 of the 16 bytes.
        std::snprintf(serial, sizeof serial, "%08lX", static_cast<unsigned long>(volume.f_fsid & 0xFFFFFFFFu));
        info.serialNumber = String(serial);
    }
    return true;
}

// Decided by the name alone, without asking the disk, so it also answers for files that don't
// exist.
bool NativeFileSystem::isHiddenFile(const IUrl& url)
{
    const std::string path = pathOf(url);
    const std::string name = nameOf(path);
    return !name.empty() && name[0] == '.' && name != "." && name != "..";
}

bool NativeFileSystem::isWriteProtected(const IUrl& url)
{
    const std::string path = pathOf(url);
    if (path.empty())
        return FileSystemBase::isWriteProtected(url);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // Nothing exists at the path yet, so the base class decides.
        if (errno == ENOENT || errno == ENOTDIR)
            return FileSystemBase::isWriteProtected(url);
        return true;
    }
    // Checked apart from access(), which grants a privileged user write access even to a file with
    // no write bits.
    if (!S_ISDIR(info.st_mode) && (info.st_mode & 0222) == 0)
        return true;
    return ::access(path.c_str(), W_OK) != 0;
}

bool NativeFileSystem::getChildType(std::int32_t& type, const IUrl& folder, const String& name)
{
    const std::string path = pathOf(folder);
    const std::string child = toUtf8(name.view());
    if (path.empty() || !isPlainName(child))
        return false;
    struct stat info {};
    // The root already ends in a slash; joining it like other folders would give "//name".
    if (::stat((path == "/" ? path + child : path + "/" + child).c_str(), &info) != 0)
        return false;
    type = S_ISDIR(info.st_mode) ? kChildFolder : kChildFile;
    return true;
}

// Stays within the folder: "/a/b.txt" is cut after its last slash to "/a/", and the new name is
// added. RENAME_NOREPLACE makes the system refuse a name already in use, in the same step as the
// rename.
bool NativeFileSystem::renameFile(const IUrl& url, const String& newName, std::int32_t)
{
    const std::string path = pathOf(url);
    const std::string name = toUtf8(newName.view());
    if (path.empty() || !isPlainName(name))
        return false;
    const std::size_t slash = path.rfind('/');
    const std::string target = path.substr(0, slash + 1) + name;
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    reportErrno(errno, &url);
    return false;
}

bool NativeFileSystem::moveFile(const IUrl& destination, const IUrl& source, std::int32_t flags, IUnknown* progress)
{
    const std::string from = pathOf(source);
    const std::string to = pathOf(destination);
    if (from.empty() || to.empty()) {
        reportErrno(EINVAL, &source);
        return false;
    }
    // The result isn't checked: if the target's folder is still missing, the rename below fails
    // and reports that.
    createFolder(destination);
    // Applied to the source before the move, as a rename carries the permissions along.
    if ((flags & kTransferClearReadOnly) != 0) {
        struct stat info {};
        if (::stat(from.c_str(), &info) == 0)
            ::chmod(from.c_str(), info.st_mode | S_IWUSR);
    }
    const bool keepExisting = (flags & kTransferNoReplace) != 0;
    const int renamed = keepExisting ? ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE)
                                     : ::rename(from.c_str(), to.c_str());
    if (renamed == 0)
        return true;
    // EXDEV means that the two paths lie on different file systems, where no rename works. Only
    // that error leads on to the copy, and only if the caller hasn't asked to stay on one volume.
    if (errno != EXDEV || (flags & kTransferSameVolume) != 0) {
        reportErrno(errno, &source);
        return false;
    }
    struct stat existing {};
    if (keepExisting && ::stat(to.c_str(), &existing) == 0) {
        reportErrno(EEXIST, &source);
        return false;
    }
    // The existing target was ruled out just above, so the flag is dropped. copyFile reports its
    // own failures, and the source is unlinked only after it succeeds; if that unlink fails, both
    // files remain.
    if (!copyFile(destination, source, flags & ~kTransferNoReplace, progress))
        return false;
    if (::unlink(from.c_str()) == 0)
        return true;
    reportErrno(errno, &source);
    return false;
}

// A path copied onto itself is refused by comparing the strings. The flag against replacing is
// tested before the copy starts, since copyInto's rename overwrites.
bool NativeFileSystem::copyFile(const IUrl& destination, const IUrl& source, std::int32_t flags, IUnknown* progress)
{
    const std::string from = pathOf(source);
    const std::string to = pathOf(destination);
    if (from.empty() || to.empty() || from == to) {
        reportErrno(EINVAL, &destination);
        return false;
    }
    createFolder(destination);
    struct stat existing {};
    if ((flags & kTransferNoReplace) != 0 && ::stat(to.c_str(), &existing) == 0) {
        reportErrno(EEXIST, &destination);
        return false;
    }
    IProgressNotify* sink = progressOf(progress);
    SinkProgress told{sink};
    if (sink != nullptr)
        sink->beginProgress();
    const bool copied = copyInto(from, to, sink != nullptr ? &tellSink : nullptr, &told);
    // Saved before the sink is called, because its methods may change errno. The sink gets its
    // endProgress after a failed copy too, and the reference from progressOf is given back here.
    const int error = errno;
    if (sink != nullptr) {
        sink->endProgress();
        sink->release();
    }
    if (!copied) {
        reportErrno(error, &destination);
        return false;
    }
    // Needed because the copy takes over the source's permissions, which may lack the owner's
    // write bit.
    if ((flags & kTransferClearReadOnly) != 0) {
        struct stat info {};
        if (::stat(to.c_str(), &info) == 0)
            ::chmod(to.c_str(), info.st_mode | S_IWUSR);
    }
    return true;
}

bool NativeFileSystem::getWorkingDirectory(IUrl& url)
{
    char buffer[4096];
    // Fails for a path that doesn't fit the 4096 bytes with its ending zero.
    if (::getcwd(buffer, sizeof buffer) == nullptr)
        return false;
    return url.fromPosixPath(buffer, kUrlFolder);
}

// The working directory belongs to the process, so this changes how relative paths resolve on all
// its threads.
bool NativeFileSystem::setWorkingDirectory(const IUrl& url)
{
    const std::string path = pathOf(url);
    return !path.empty() && ::chdir(path.c_str()) == 0;
}

// One batch per thread, without nesting: a second call before endTransaction answers false and
// leaves the open batch alone.
bool NativeFileSystem::beginTransaction()
{
    ThreadFileContext& context = ThreadFileContext::forCurrentThread();
    if (context.batch != nullptr)
        return false;
    context.batch = new (std::nothrow) DeferredFileOperation;
    return context.batch != nullptr;
}

bool NativeFileSystem::endTransaction(std::int32_t mode, IProgressNotify* progress)
{
    ThreadFileContext& context = ThreadFileContext::forCurrentThread();
    auto* batch = static_cast<DeferredFileOperation*>(context.batch);
    if (batch == nullptr)
        return false;
    // Cleared before the removals run, so a removeFile called from the progress sink acts at once
    // and doesn't grow the vector this loop is walking.
    context.batch = nullptr;
    if (mode != kTransactionDiscard) {
        if (progress != nullptr)
            progress->beginProgress();
        const std::size_t count = batch->removals.size();
        for (std::size_t i = 0; i < count; ++i) {
            // Cancelling keeps the removals already done and drops the rest.
            if (progress != nullptr && progress->isCanceled())
                break;
            const DeferredFileOperation::Removal& removal = batch->removals[i];
            const bool removed =
                mode == kTransactionToTrash ? platform::moveToTrash(removal.path) : ::unlink(removal.path.c_str()) == 0;
            // A failure is reported and the loop goes on; the result of endTransaction doesn't
            // show it.
            if (!removed)
                reportErrno(errno, &removal.url);
            if (progress != nullptr)
                progress->setProgress(static_cast<double>(i + 1) / static_cast<double>(count));
        }
        if (progress != nullptr)
            progress->endProgress();
    }
    batch->release();
    return true;
}

}  // namespace Zyn
