#include "platform/safe_file.h"

#include "platform/private_files.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Mode of a file that did not exist before; open() takes the umask off.
constexpr mode_t kNewFileMode = 0666;
// Fresh temporary names tried before open() gives up.
constexpr int kFreshNameAttempts = 64;
constexpr std::size_t kCopyBlockBytes = 65536;

// link() answers these where the file system keeps no hard links.
bool linksUnsupported(int error)
{
    return error == EPERM || error == EXDEV || error == EMLINK || error == ENOTSUP || error == ENOSYS;
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// 0 when target may be replaced: missing, or a regular file the caller may
// write. exists and mode describe it.
int checkTarget(const std::filesystem::path& target, bool& exists, mode_t& mode)
{
    exists = false;
    mode = kNewFileMode;
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0)
        return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(info.st_mode))
        return EISDIR;
    if (!S_ISREG(info.st_mode))
        return EINVAL;
    // A rename would replace a file the user made read-only; refuse as an
    // in-place write would.
    if (::access(target.c_str(), W_OK) != 0)
        return errno;
    exists = true;
    mode = info.st_mode & 07777;
    return 0;
}

int syncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    // Some file systems cannot sync a folder; their renames are as durable
    // as they get.
    return error == EINVAL ? 0 : error;
}

std::filesystem::path freshTemporaryName(const std::filesystem::path& target)
{
    static std::atomic<unsigned> counter{0};
    return target.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
}

}  // namespace

SafeFileWriter::SafeFileWriter(std::filesystem::path target, std::filesystem::path temporary,
                               std::filesystem::path backup)
    : m_target(std::move(target)), m_temporary(std::move(temporary)), m_backup(std::move(backup)),
      m_named_temporary(!m_temporary.empty())
{}

SafeFileWriter::~SafeFileWriter()
{
    abandon();
}

bool SafeFileWriter::fail(Step step, int error)
{
    m_failed_step = step;
    m_error = error != 0 ? error : EIO;
    return false;
}

void SafeFileWriter::discardTemporary()
{
    if (m_named_temporary || m_temporary.empty())
        return;
    ::unlink(m_temporary.c_str());
    m_temporary.clear();
}

bool SafeFileWriter::open()
{
    abandon();
    m_failed_step = Step::none;
    m_error = 0;
    if (!m_target.has_filename())
        return fail(Step::target, m_target.empty() ? ENOENT : EISDIR);
    bool exists = false;
    mode_t mode = kNewFileMode;
    if (const int error = checkTarget(m_target, exists, mode); error != 0)
        return fail(Step::target, error);

    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    const mode_t createMode = exists ? kNewFileMode : newFileMode(m_target.parent_path());
    int fd = -1;
    if (m_named_temporary) {
        // Made afresh, so a link planted at the name is never followed.
        if (::unlink(m_temporary.c_str()) != 0 && errno != ENOENT)
            return fail(Step::open, errno);
        fd = ::open(m_temporary.c_str(), kFlags, createMode);
    } else {
        for (int attempt = 0; attempt < kFreshNameAttempts; ++attempt) {
            m_temporary = freshTemporaryName(m_target);
            fd = ::open(m_temporary.c_str(), kFlags, createMode);
            if (fd >= 0 || errno != EEXIST)
                break;
        }
    }
    if (fd < 0) {
        const int error = errno;
        if (!m_named_temporary)
            m_temporary.clear();
        return fail(Step::open, error);
    }
    if (exists)
        ::fchmod(fd, mode);
    m_file = ::fdopen(fd, "wb");
    if (m_file == nullptr) {
        const int error = errno;
        ::close(fd);
        ::unlink(m_temporary.c_str());
        if (!m_named_temporary)
            m_temporary.clear();
        return fail(Step::open, error);
    }
    return true;
}

bool SafeFileWriter::commit()
{
    if (m_file == nullptr)
        return fail(Step::write, EBADF);
    std::FILE* file = m_file;
    m_file = nullptr;
    errno = 0;
    int error = 0;
    if (std::fflush(file) != 0 || std::ferror(file))
        error = errno != 0 ? errno : EIO;
    if (error == 0 && ::fsync(::fileno(file)) != 0)
        error = errno;
    if (std::fclose(file) != 0 && error == 0)
        error = errno != 0 ? errno : EIO;
    if (error != 0) {
        discardTemporary();
        return fail(Step::write, error);
    }
    if (!m_backup.empty() && !keepBackup()) {
        discardTemporary();
        return false;
    }
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        error = errno;
        discardTemporary();
        return fail(Step::replace, error);
    }
    if (!m_named_temporary)
        m_temporary.clear();
    if (const int sync_error = syncFolder(m_target.parent_path()); sync_error != 0)
        return fail(Step::syncFolder, sync_error);
    return true;
}

void SafeFileWriter::abandon()
{
    if (m_file == nullptr)
        return;
    std::fclose(m_file);
    m_file = nullptr;
    discardTemporary();
}

// The rename alone keeps the target whole; the backup is the copy of the
// old target that a caller may keep beside the new one.
bool SafeFileWriter::keepBackup()
{
    struct stat target {};
    if (::stat(m_target.c_str(), &target) != 0)
        return errno == ENOENT || fail(Step::backup, errno);
    struct stat existing {};
    if (::lstat(m_backup.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            return fail(Step::backup, EISDIR);
        if (!S_ISREG(existing.st_mode))
            return fail(Step::backup, EEXIST);
        // The target itself (a save stopped before its rename), or an older
        // copy left by one stopped after it: kept either way.
        return true;
    }
    if (errno != ENOENT)
        return fail(Step::backup, errno);
    if (::linkat(AT_FDCWD, m_target.c_str(), AT_FDCWD, m_backup.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    int error = errno;
    if (!linksUnsupported(error))
        return fail(Step::backup, error);
    return copyFileChecked(m_target, m_backup, error) || fail(Step::backup, error);
}

bool replaceFileContents(const std::filesystem::path& target, const void* data, std::size_t size, int* error)
{
    SafeFileWriter writer(target);
    bool ok = writer.open();
    int failure = writer.error();
    if (ok && size != 0 && std::fwrite(data, 1, size, writer.file()) != size) {
        failure = errno != 0 ? errno : EIO;
        writer.abandon();
        ok = false;
    } else if (ok) {
        ok = writer.commit();
        failure = writer.error();
    }
    if (error != nullptr)
        *error = ok ? 0 : failure;
    return ok;
}

bool copyFileChecked(const std::filesystem::path& from, const std::filesystem::path& to, int& error)
{
    error = 0;
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        error = errno;
        return false;
    }
    struct stat source {};
    if (::fstat(in, &source) != 0 || !S_ISREG(source.st_mode)) {
        error = S_ISDIR(source.st_mode) ? EISDIR : EINVAL;
        ::close(in);
        return false;
    }
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, source.st_mode & 07777);
    if (out < 0) {
        error = errno;
        ::close(in);
        return false;
    }
    const auto block = std::make_unique<char[]>(kCopyBlockBytes);
    off_t copied = 0;
    for (;;) {
        const ssize_t got = ::read(in, block.get(), kCopyBlockBytes);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || (got > 0 && !writeAll(out, block.get(), static_cast<std::size_t>(got)))) {
            error = errno != 0 ? errno : EIO;
            break;
        }
        if (got == 0)
            break;
        copied += got;
    }
    if (error == 0 && ::fsync(out) != 0)
        error = errno;
    struct stat written {};
    if (error == 0 && (::fstat(out, &written) != 0 || written.st_size != source.st_size || copied != source.st_size))
        error = EIO;
    if (::close(out) != 0 && error == 0)
        error = errno;
    ::close(in);
    if (error != 0)
        ::unlink(to.c_str());
    return error == 0;
}

}  // namespace platform
