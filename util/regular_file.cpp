/*
 * Tells regular files from the other things a path can name, and opens only the former. The path
 * checks use stat, while the opener examines the descriptor it already holds; both take their
 * wording from one function of the mode bits, where an empty text means a regular file.
 */
#include "util/regular_file.h"

#include "text/text_convert.h"
#include "util/util_localization.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ustring reasonForMode(mode_t mode)
{
    if (S_ISREG(mode))
        return ustring();
    if (S_ISDIR(mode))
        return translate(u"It is a folder, not a file.", __FILE__);
    if (S_ISFIFO(mode))
        return translate(u"It is a named pipe (FIFO), not a file.", __FILE__);
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return translate(u"It is a device, not a file.", __FILE__);
    if (S_ISSOCK(mode))
        return translate(u"It is a socket, not a file.", __FILE__);
    return translate(u"It is not a regular file.", __FILE__);
}

}  // namespace

ustring notRegularFileReason(const std::string& path)
{
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return ustring();
    return reasonForMode(info.st_mode);
}

ustring notRegularFileReason(const ustring& path)
{
    std::string name;
    if (!wideToUtf8Checked(path, name))
        return ustring();
    return notRegularFileReason(name);
}

int openRegularFileForReading(const std::string& path, ustring& reason)
{
    reason.clear();
    // Non-blocking, so that opening a FIFO with no writer returns at once.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Saved first, because making the text may change errno, which the caller reads.
        const int error = errno;
        reason = utf8CStringToWide(std::strerror(error));
        errno = error;
        return -1;
    }
    struct stat info {};
    // Asked of the descriptor, so the answer concerns the very file that was opened, even if the
    // path has since been renamed.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        // The struct starts zeroed, so a mode of 0 means fstat itself failed.
        reason = info.st_mode == 0 ? utf8CStringToWide(std::strerror(errno)) : reasonForMode(info.st_mode);
        ::close(fd);
        errno = error;
        return -1;
    }
    // Only the open had to be non-blocking; the caller gets ordinary blocking reads.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}
