#pragma once
// A test whose picture shows a fixed path (/tmp/scrivo-...) holds this lock
// while it uses the path: two test processes (ctest -j, two build folders,
// two users) then take turns instead of removing each other's files. The
// lock file sits beside the path, open to every user.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace test_support {

class FixedPathLock {
public:
    explicit FixedPathLock(const std::filesystem::path& path)
    {
        const std::string lock = path.string() + ".lock";
        m_fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_fd < 0)
            return;
        ::fchmod(m_fd, 0666);  // another user's run may take it next
        ::flock(m_fd, LOCK_EX);
    }
    ~FixedPathLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FixedPathLock(const FixedPathLock&) = delete;
    FixedPathLock& operator=(const FixedPathLock&) = delete;

private:
    int m_fd = -1;
};

}  // namespace test_support
