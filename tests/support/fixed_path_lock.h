#pragma once
// A test whose picture shows a fixed path (/tmp/scrivo-...) holds this lock
// while it uses the path: two test processes (ctest -j, two build folders,
// two users) then take turns instead of removing each other's files. The
// lock file sits beside the path, open to every user, and its last holder
// removes it: a holder whose file was removed meanwhile takes the new one.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace test_support {

class FixedPathLock {
public:
    explicit FixedPathLock(const std::filesystem::path& path) : m_lock(path.string() + ".lock")
    {
        for (;;) {
            m_fd = ::open(m_lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (m_fd < 0)
                return;
            ::fchmod(m_fd, 0666);  // another user's run may take it next
            ::flock(m_fd, LOCK_EX);
            struct stat held {};
            struct stat named {};
            if (::fstat(m_fd, &held) == 0 && ::stat(m_lock.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
                held.st_ino == named.st_ino)
                return;
            ::close(m_fd);  // the last holder removed this file: lock the path's new one
        }
    }
    ~FixedPathLock()
    {
        if (m_fd < 0)
            return;
        ::unlink(m_lock.c_str());
        ::close(m_fd);
    }
    FixedPathLock(const FixedPathLock&) = delete;
    FixedPathLock& operator=(const FixedPathLock&) = delete;

private:
    std::string m_lock;
    int m_fd = -1;
};

}  // namespace test_support
